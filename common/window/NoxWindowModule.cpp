// The class library's resources (its dialog templates and bitmaps) join the
// process's resource chain when the library is loaded.
#include "CmnDefs.h"

namespace {
struct ResourceModule
{
    HMODULE module = nullptr;
    ResourceModule()
    {
        ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             (LPCWSTR)&Anchor, &module);
        if (module)
            AfxRegisterResourceModule(module);
    }
    ~ResourceModule()
    {
        if (module)
            AfxUnregisterResourceModule(module);
    }
    static void Anchor() {}
};
ResourceModule g_resourceModule;
} // namespace
