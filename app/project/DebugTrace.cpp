/*
 * Hands out one process-wide CXFile that callers must not delete.
 */
#include "DebugTrace.h"
#include <memory>

CXFile* GetDebugTrace()
{
    static std::unique_ptr<CXFile> trace(new CXFile());
    return trace.get();
}
