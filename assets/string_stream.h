// STRING chunks (type 0x02): the text's bytes, a NUL, zero padding to a
// multiple of 4. A UNICODESTRING chunk (0x13, 16-bit units of which the low
// byte is kept) is accepted where a string is read.
#pragma once

#include "platform/kit/rw_types.h"

struct RwStream;

// Reads the next STRING or UNICODESTRING chunk, skipping other chunks first;
// every header passed, found or skipped, must carry a version inside the
// window (E_RW_BADVERSION). With a null buffer one is allocated (free it with
// _rwStringDestroy); a caller's buffer of bufferSize bytes must hold the text
// and its NUL, else the read fails with E_RW_READ. The result is always
// terminated. Null on failure, with nothing left allocated.
RwChar* _rwStringStreamFindAndRead(RwChar* buffer, RwUInt32 bufferSize, RwStream* stream);
// Writes text (null writes the empty text) as a STRING chunk with its header.
const RwChar* _rwStringStreamWrite(const RwChar* text, RwStream* stream);
// Payload bytes of the STRING chunk of text: its length + 4, rounded down to
// a multiple of 4.
RwInt32 _rwStringStreamGetSize(const RwChar* text);
// Frees a buffer the reader allocated.
RwBool _rwStringDestroy(RwChar* text);
