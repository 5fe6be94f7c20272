// The kit's last-error record and its debug channel.
//
// Every error recorded also goes out through the debug channel as an error
// message "<function>: <error name> <details>". Messages go to the handler
// installed with RwDebugSetHandler, or to the platform log when none is.
#pragma once

#include "platform/kit/rw_types.h"

// A recorded error: the plug-in that set it (0 for the core) and its code.
// Core codes with the top bit set are common to the whole kit; codes without
// it belong to the core's own areas.
struct RwError
{
    RwUInt32 pluginID;
    RwInt32 errorCode;
};

// Core error codes. The values of E_RW_BADVERSION, E_RW_NOMEM, E_RW_READ and
// E_RW_ENDOFSTREAM are part of the data readers' contract.
inline constexpr RwInt32 E_RW_NOERROR = static_cast<RwInt32>(0x80000000);
inline constexpr RwInt32 E_RW_BADENGINESTATE = static_cast<RwInt32>(0x80000001);
inline constexpr RwInt32 E_RW_BADOPEN = static_cast<RwInt32>(0x80000002);
inline constexpr RwInt32 E_RW_BADPARAM = static_cast<RwInt32>(0x80000003);
inline constexpr RwInt32 E_RW_BADVERSION = static_cast<RwInt32>(0x80000004);
inline constexpr RwInt32 E_RW_DEVICEERROR = static_cast<RwInt32>(0x80000005);
inline constexpr RwInt32 E_RW_INVIMAGEDEPTH = static_cast<RwInt32>(0x80000006);
inline constexpr RwInt32 E_RW_INVIMAGEFORMAT = static_cast<RwInt32>(0x80000007);
inline constexpr RwInt32 E_RW_INVIMAGESIZE = static_cast<RwInt32>(0x80000008);
inline constexpr RwInt32 E_RW_INVRASTERDEPTH = static_cast<RwInt32>(0x80000009);
inline constexpr RwInt32 E_RW_INVRASTERFORMAT = static_cast<RwInt32>(0x8000000A);
inline constexpr RwInt32 E_RW_INVRASTERSIZE = static_cast<RwInt32>(0x8000000B);
inline constexpr RwInt32 E_RW_NOMEM = static_cast<RwInt32>(0x80000013);
inline constexpr RwInt32 E_RW_PLUGINNOTINIT = static_cast<RwInt32>(0x80000014);
inline constexpr RwInt32 E_RW_PLUGININIT = static_cast<RwInt32>(0x80000015);
inline constexpr RwInt32 E_RW_RANGE = static_cast<RwInt32>(0x80000016);
inline constexpr RwInt32 E_RW_WRITE = static_cast<RwInt32>(0x80000019);
inline constexpr RwInt32 E_RW_READ = static_cast<RwInt32>(0x8000001A);
inline constexpr RwInt32 E_RW_INVSTREAMACCESSTYPE = 1;
inline constexpr RwInt32 E_RW_INVSTREAMTYPE = 2;
inline constexpr RwInt32 E_RW_FRAMECYCLE = 3;
inline constexpr RwInt32 E_RW_PLUGINFULL = 4;
inline constexpr RwInt32 E_RW_ENDOFSTREAM = 5;

// Records the error (copied) and sends "RwErrorSet: <error name>" as an error
// message. Returns code.
RwError* RwErrorSet(RwError* code);
// Copies the last error into code and clears the record (a later get gives
// plug-in 0, E_RW_NOERROR). Returns code.
RwError* RwErrorGet(RwError* code);

// Records the error and sends "<function>: <error name> <details>" with the
// details formatted from format (which may be null for none). The readers of
// the data formats report through this.
void _rwErrorReport(const RwChar* function, RwUInt32 pluginID, RwInt32 code, const RwChar* format, ...)
    __attribute__((format(printf, 4, 5)));
// Names the codes of a plug-in for the messages: names[i] is the name of
// code i (the top bit of a code is ignored). The table must outlive its use;
// at most 32 plug-ins register names. Returns false when the table is full.
RwBool _rwErrorRegisterNames(RwUInt32 pluginID, const RwChar* const* names, RwInt32 count);
// The name of an error code, or null when it has none.
const RwChar* _rwErrorGetName(RwUInt32 pluginID, RwInt32 code);

// ---- Debug channel -----------------------------------------------------------

enum RwDebugType : RwInt32
{
    rwNADEBUGTYPE = 0,
    rwDEBUGASSERT = 1,
    rwDEBUGERROR = 2,
    rwDEBUGMESSAGE = 3,
};

// Receives each message with its type; text is a finished line without "\n",
// to be used as it stands (not as a format).
typedef void (*RwDebugHandler)(RwDebugType type, const RwChar* text);

// Installs the handler (null restores the platform log); returns the one it
// replaces (null when none was installed).
RwDebugHandler RwDebugSetHandler(RwDebugHandler handler);
// Sends "<sender>: <message>" (the message alone when sender is null or
// empty); assertions are prefixed with "<file>(<line>): ". The text is cut at
// 1023 characters.
void RwDebugMessageSend(RwDebugType type, const RwChar* file, RwInt32 line, const RwChar* sender,
                        const RwChar* message);
