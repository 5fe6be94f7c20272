/*
 * Keeps the last error, turns error codes into names and sends debug text to a replaceable
 * handler. An error goes through _rwErrorReport, which stores it in s_LastError, builds one line
 * of text and passes that to Deliver. RwDebugMessageSend joins the path at Deliver and leaves the
 * last error alone. Names come from the built-in table for plug-in 0 and from tables that plug-ins
 * register for other IDs.
 */
#include "platform/kit/rw_error.h"

#include <cstdarg>

#include "platform/rt/rt.h"

namespace
{

struct CodeName
{
    RwInt32 code;
    const char* name;
};

constexpr CodeName kCoreNames[] = {
    {E_RW_NOERROR, "E_RW_NOERROR"},
    {E_RW_BADENGINESTATE, "E_RW_BADENGINESTATE"},
    {E_RW_BADOPEN, "E_RW_BADOPEN"},
    {E_RW_BADPARAM, "E_RW_BADPARAM"},
    {E_RW_BADVERSION, "E_RW_BADVERSION"},
    {E_RW_DEVICEERROR, "E_RW_DEVICEERROR"},
    {E_RW_INVIMAGEDEPTH, "E_RW_INVIMAGEDEPTH"},
    {E_RW_INVIMAGEFORMAT, "E_RW_INVIMAGEFORMAT"},
    {E_RW_INVIMAGESIZE, "E_RW_INVIMAGESIZE"},
    {E_RW_INVRASTERDEPTH, "E_RW_INVRASTERDEPTH"},
    {E_RW_INVRASTERFORMAT, "E_RW_INVRASTERFORMAT"},
    {E_RW_INVRASTERSIZE, "E_RW_INVRASTERSIZE"},
    {E_RW_NOMEM, "E_RW_NOMEM"},
    {E_RW_PLUGINNOTINIT, "E_RW_PLUGINNOTINIT"},
    {E_RW_PLUGININIT, "E_RW_PLUGININIT"},
    {E_RW_RANGE, "E_RW_RANGE"},
    {E_RW_WRITE, "E_RW_WRITE"},
    {E_RW_READ, "E_RW_READ"},
    {E_RW_INVSTREAMACCESSTYPE, "E_RW_INVSTREAMACCESSTYPE"},
    {E_RW_INVSTREAMTYPE, "E_RW_INVSTREAMTYPE"},
    {E_RW_FRAMECYCLE, "E_RW_FRAMECYCLE"},
    {E_RW_PLUGINFULL, "E_RW_PLUGINFULL"},
    {E_RW_ENDOFSTREAM, "E_RW_ENDOFSTREAM"},
};

struct PluginNames
{
    RwUInt32 pluginID;
    const RwChar* const* names;
    RwInt32 count;
};

constexpr int kMaxPluginNameTables = 32;
// Only the pointer to the names is kept, so a registered array must stay alive while it can be
// looked up. The first s_NumPluginNames entries are in use, at most one per plug-in ID.
PluginNames s_PluginNames[kMaxPluginNameTables];
int s_NumPluginNames = 0;

RwError s_LastError = {0, E_RW_NOERROR};
RwDebugHandler s_Handler = nullptr;
// A handler that reports errors of its own would otherwise recurse for ever.
int s_SendDepth = 0;
constexpr int kMaxSendDepth = 4;

void Deliver(RwDebugType type, const char* text)
{
    // A handler that reports from inside itself nests up to four deep; a fifth message is dropped
    // and reaches neither the handler nor the log.
    if (s_SendDepth >= kMaxSendDepth)
        return;
    ++s_SendDepth;
    if (s_Handler)
        s_Handler(type, text);
    else
        rt::PlatformLog("%s\n", text);
    --s_SendDepth;
}

void FormatErrorName(char* out, size_t size, RwUInt32 pluginID, RwInt32 code)
{
    // Null means the code has no known name; the number is then printed in hex, with the plug-in
    // ID added unless it is 0.
    const char* name = _rwErrorGetName(pluginID, code);
    if (name)
        rt::CopyBounded(out, size, name);
    else if (pluginID == 0)
        rt::FormatBounded(out, size, "error 0x%08x", static_cast<unsigned>(code));
    else
        rt::FormatBounded(out, size, "plug-in 0x%x error 0x%08x", static_cast<unsigned>(pluginID),
                          static_cast<unsigned>(code));
}

} // namespace

RwError* RwErrorSet(RwError* code)
{
    if (code == nullptr)
        return nullptr;
    _rwErrorReport("RwErrorSet", code->pluginID, code->errorCode, nullptr);
    return code;
}

RwError* RwErrorGet(RwError* code)
{
    if (code == nullptr)
        return nullptr;
    *code = s_LastError;
    // Reading clears the record, so a second call with no new error in between yields plug-in 0
    // and E_RW_NOERROR.
    s_LastError = {0, E_RW_NOERROR};
    return code;
}

void _rwErrorReport(const RwChar* function, RwUInt32 pluginID, RwInt32 code, const RwChar* format, ...)
{
    // Stored before Deliver runs, so that a handler calling RwErrorGet sees the error it is being
    // told about.
    s_LastError = {pluginID, code};

    char name[96];
    FormatErrorName(name, sizeof name, pluginID, code);
    char details[768] = "";
    if (format)
    {
        va_list args;
        va_start(args, format);
        rt::FormatBoundedV(details, sizeof details, format, args);
        va_end(args);
    }
    char text[1024];
    // With no details the separator is empty as well, giving "RwErrorSet: E_RW_NOMEM" without a
    // trailing space.
    rt::FormatBounded(text, sizeof text, "%s: %s%s%s", function ? function : "", name, details[0] ? " " : "",
                      details);
    Deliver(rwDEBUGERROR, text);
}

RwBool _rwErrorRegisterNames(RwUInt32 pluginID, const RwChar* const* names, RwInt32 count)
{
    for (int i = 0; i < s_NumPluginNames; ++i)
    {
        if (s_PluginNames[i].pluginID == pluginID)
        {
            // Registering an ID again replaces its table in place, which works even when all 32
            // entries are taken.
            s_PluginNames[i] = {pluginID, names, count};
            return true;
        }
    }
    if (s_NumPluginNames == kMaxPluginNameTables)
        return false;
    s_PluginNames[s_NumPluginNames++] = {pluginID, names, count};
    return true;
}

const RwChar* _rwErrorGetName(RwUInt32 pluginID, RwInt32 code)
{
    if (pluginID == 0)
    {
        for (const CodeName& entry : kCoreNames)
        {
            if (entry.code == code)
                return entry.name;
        }
        return nullptr;
    }
    // The top bit is masked off to get the table index: code 0x80000003 reads names[3].
    RwUInt32 index = static_cast<RwUInt32>(code) & 0x7FFFFFFFu;
    for (int i = 0; i < s_NumPluginNames; ++i)
    {
        const PluginNames& table = s_PluginNames[i];
        if (table.pluginID == pluginID && table.names && index < static_cast<RwUInt32>(table.count))
            return table.names[index];
    }
    return nullptr;
}

RwDebugHandler RwDebugSetHandler(RwDebugHandler handler)
{
    // The old handler is returned so that a caller can put it back later. Setting null sends
    // messages to the platform log.
    RwDebugHandler previous = s_Handler;
    s_Handler = handler;
    return previous;
}

void RwDebugMessageSend(RwDebugType type, const RwChar* file, RwInt32 line, const RwChar* sender,
                        const RwChar* message)
{
    char prefix[288] = "";
    // File and line appear for assertions only; for other types they are ignored.
    if (type == rwDEBUGASSERT)
        rt::FormatBounded(prefix, sizeof prefix, "%s(%d): ", file ? file : "", static_cast<int>(line));
    char text[1024];
    if (sender && sender[0])
        rt::FormatBounded(text, sizeof text, "%s%s: %s", prefix, sender, message ? message : "");
    else
        rt::FormatBounded(text, sizeof text, "%s%s", prefix, message ? message : "");
    Deliver(type, text);
}
