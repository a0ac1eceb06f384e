// Stand-in for lef60.dll, the toolkit's message library: it keeps the four
// callbacks and hands every displayed text to the matching one.
#include "StLibLog.h"

// The int a callback returns is passed back to whoever displayed the text.
typedef int (*ST_TEXT_CALLBACK)(const char* text);

namespace {
// Null until set, as statics start at zero; a text without a callback is then only logged.
ST_TEXT_CALLBACK s_Error, s_Warning, s_Message, s_Progress;

// Replaces the previous callback; passing null removes it.
int Set(ST_TEXT_CALLBACK& slot, ST_TEXT_CALLBACK callback, const char* name)
{
    slot = callback;
    StLog("%s(%s)", name, callback ? "callback" : "null");
    return 1;
}

// Logs first, so the line precedes anything the callback logs itself. Without a callback the
// result is 0.
int Show(ST_TEXT_CALLBACK slot, const char* text, const char* name)
{
    StLog("%s(%s)", name, StQuote(text).c_str());
    return slot ? slot(text) : 0;
}
} // namespace

ST_EXPORT int LSetErrorCallBack(ST_TEXT_CALLBACK callback) { return Set(s_Error, callback, "LSetErrorCallBack"); }
ST_EXPORT int LSetWarningCallBack(ST_TEXT_CALLBACK callback) { return Set(s_Warning, callback, "LSetWarningCallBack"); }
ST_EXPORT int LSetMessageCallBack(ST_TEXT_CALLBACK callback) { return Set(s_Message, callback, "LSetMessageCallBack"); }
ST_EXPORT int LSetProgressCallBack(ST_TEXT_CALLBACK callback)
{
    return Set(s_Progress, callback, "LSetProgressCallBack");
}
// The programming core looks up the display functions by these exported names, so renaming one
// silently drops its texts.
ST_EXPORT int LDisplayError(const char* text) { return Show(s_Error, text, "LDisplayError"); }
ST_EXPORT int LDisplayWarning(const char* text) { return Show(s_Warning, text, "LDisplayWarning"); }
ST_EXPORT int LDisplayMessage(const char* text) { return Show(s_Message, text, "LDisplayMessage"); }
ST_EXPORT int LDisplayProgress(const char* text) { return Show(s_Progress, text, "LDisplayProgress"); }
// The path is only recorded; no file is opened there.
ST_EXPORT int LOpenLog(const char* path)
{
    StLog("LOpenLog(%s)", StQuote(path).c_str());
    return 1;
}
ST_EXPORT int LTraceLog(const char* text)
{
    StLog("LTraceLog(%s)", StQuote(text).c_str());
    return 1;
}
ST_EXPORT int LCloseLog()
{
    StLog("LCloseLog()");
    return 1;
}
// The options are recorded and change nothing about the logging.
ST_EXPORT int LSetLogOptions(int options)
{
    StLog("LSetLogOptions(%d)", options);
    return 1;
}
