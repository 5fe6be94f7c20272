// Reading and writing the chunks of a character file.
//
// Clump record (416 bytes): name[80], file[80], path[256].
// Character record: (>=125) i32 clump count; name[80]; (<=125) source
// path[256] (>=114) and model file[80] (>=118); (>=126) clump count x
// name[80]; (>=120) i32 extra value, extra text[80].
// Sequence record (612 bytes in version 130): name[80]; (>=114) source[256];
// (>=119) file[80]; f32 duration; (>=110) f32 start, end; i32 kind, moving;
// contact: f32 time, c16, c20, c24, c28, c32, (>=108) position xyz, (128)
// 4 skipped bytes, (>=129) c12, c4, c8; (<117) two more contact records that
// are dropped; f32 motion xyz; (>=116) i32 loops; (>=109) f32 stride; (>=106)
// f32 spare; (>=107) f32 height offset; events: (>=127) four f32, else
// (>=117) event 0 and (>=124) event 1; (>=111) i32 ball-window flag and three
// windows {i32 enabled, f32 start, end, (>=123) velocity xyz else its y};
// (>=112) i32 root-spline flag (112..114: a spline chunk may follow);
// (>=130) i32 facial flag.
#include "assets/char_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

#include "core/trace.h"
#include "assets/chunk_stream.h"
#include "assets/spline_stream.h"

namespace
{
constexpr uint32_t TRACE_CHARFILE = 0x8u;
// Payload bytes read at a time, so that a false size in a header costs no
// more memory than the stream really holds.
constexpr uint32_t READ_PIECE = 65536;

// A length of 150000 is read as 65536, 65536 and 18928 bytes. A zero length succeeds with an empty
// payload. After a failure the vector still holds the partial data, so callers must go by the
// result and not by the size.
bool ReadPayload(RwStream* stream, uint32_t length, std::vector<uint8_t>* payload)
{
    payload->clear();
    while (payload->size() < length)
    {
        const uint32_t piece =
            std::min<uint32_t>(READ_PIECE, length - static_cast<uint32_t>(payload->size()));
        const size_t at = payload->size();
        payload->resize(at + piece);
        if (RwStreamRead(stream, payload->data() + at, piece) != piece)
            return false;
    }
    return true;
}

// Reads fields from a payload; a read past its end fails this and every
// later read.
class CFieldReader
{
public:
    // Borrows the bytes: the payload vector must not be resized or refilled while the reader is in
    // use.
    CFieldReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    bool Ok() const { return m_Ok; }
    // Reports nothing left after a failure, so size checks made against it fail too.
    size_t Remaining() const { return m_Ok ? m_Size - m_Position : 0; }
    // Does no bounds check; callers compare Remaining with the bytes they want to look at first.
    const uint8_t* Here() const { return m_Data + m_Position; }

    bool Take(size_t bytes)
    {
        // m_Position never exceeds m_Size, so the subtraction cannot wrap, whereas adding a huge
        // `bytes` to the position could.
        if (!m_Ok || bytes > m_Size - m_Position)
            return m_Ok = false;
        m_Position += bytes;
        return true;
    }
    void I32(int32_t& value)
    {
        // Take has already moved the position, hence the step back by 4. On failure the value
        // keeps what the caller put there, which is why counts start at -1 before they are read.
        if (Take(4))
            value = static_cast<int32_t>(ChunkGetU32(m_Data + m_Position - 4));
    }
    void F32(float& value)
    {
        if (Take(4))
            value = ChunkGetReal(m_Data + m_Position - 4);
    }
    void F32s(float* values, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            F32(values[i]);
    }
    // A fixed text field of `size` bytes; always terminated.
    void Text(char* out, size_t size)
    {
        if (!Take(size))
            return;
        memcpy(out, m_Data + m_Position - size, size);
        // The last byte is given up for the terminator, so a field of 80 bytes yields at most 79
        // characters.
        out[size - 1] = '\0';
    }
    void Skip(size_t bytes) { Take(bytes); }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
    bool m_Ok = true;
};

// Writes fields into a payload, mirroring CFieldReader.
class CFieldWriter
{
public:
    std::vector<uint8_t> m_Bytes;

    void I32(int32_t value)
    {
        // The offset is kept instead of a pointer, because the resize may move the buffer.
        const size_t at = m_Bytes.size();
        m_Bytes.resize(at + 4);
        ChunkPutU32(m_Bytes.data() + at, static_cast<uint32_t>(value));
    }
    void F32(float value)
    {
        const size_t at = m_Bytes.size();
        m_Bytes.resize(at + 4);
        ChunkPutReal(m_Bytes.data() + at, value);
    }
    void F32s(const float* values, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            F32(values[i]);
    }
    void Text(const char* text, size_t size)
    {
        const size_t at = m_Bytes.size();
        m_Bytes.resize(at + size, 0);
        // Only the string's own characters are copied, so the source may be shorter than the
        // field, as the empty texts from Write are. The cap at size - 1 leaves at least one zero
        // at the end.
        const size_t length = strnlen(text, size - 1);
        memcpy(m_Bytes.data() + at, text, length);
    }
    // Writes zeros where the reader passes over bytes, so that the shared transfer code keeps both
    // sides at the same offset.
    void Skip(size_t bytes) { m_Bytes.resize(m_Bytes.size() + bytes, 0); }
};

// Bytes of a sequence record of `version`, except an inline spline.
uint32_t SequenceRecordSize(int32_t version)
{
    // Has to follow TransferSequence field by field, as the reader checks the record count against
    // it. The 4 is the duration, the 8 the kind and moving values. Version 130 adds up as 92 + 256
    // + 80 + 8 + 48 + 12 + 4 + 12 + 16 + 76 + 4 + 4 = 612.
    uint32_t size = SEQUENCE_NAME_SIZE + 4 + 8;
    size += version >= 114 ? SEQUENCE_SOURCE_SIZE : 0;
    size += version >= 119 ? SEQUENCE_FILE_SIZE : 0;
    size += version >= 110 ? 8 : 0;
    // Six floats make the 24. Version 128 gives 24 + 12 + 4 = 40 bytes and version 129 gives 24 +
    // 12 + 12 = 48, since the skipped bytes exist in 128 alone.
    uint32_t contact = 24 + (version >= 108 ? 12 : 0) + (version == 128 ? 4 : 0) + (version >= 129 ? 12 : 0);
    size += version < 117 ? 3 * contact : contact;
    size += 12;
    size += version >= 116 ? 4 : 0;
    size += (version >= 109 ? 4 : 0) + (version >= 106 ? 4 : 0) + (version >= 107 ? 4 : 0);
    if (version >= 127)
        size += 16;
    else
        size += (version >= 117 ? 4 : 0) + (version >= 124 ? 4 : 0);
    if (version >= 111)
        size += 4 + SEQUENCE_NUM_BALL_WINDOWS * (12 + (version >= 123 ? 12 : 4));
    size += version >= 112 ? 4 : 0;
    size += version >= 130 ? 4 : 0;
    return size;
}

// The smallest character record of `version` (no clump names).
uint32_t CharacterRecordMinSize(int32_t version)
{
    // Clump names are left out because their number is known only once the record is being read;
    // ReadChunks checks them there. Version 130 gives 4 + 80 + 4 + 80 = 168 bytes, version 125
    // gives 4 + 80 + 256 + 80 + 4 + 80 = 504.
    uint32_t size = (version >= 125 ? 4 : 0) + CHAR_NAME_SIZE;
    if (version <= 125)
        size += (version >= 114 ? CHAR_PATH_SIZE : 0) + (version >= 118 ? CHAR_NAME_SIZE : 0);
    size += version >= 120 ? 4 + CHAR_NAME_SIZE : 0;
    return size;
}

// Moves a sequence record's fields between the file and memory. IO is
// CFieldReader or CFieldWriter; fields a version lacks are passed over.
template <class IO, class Seq> void TransferContact(IO& io, Seq& contact, int32_t version)
{
    // The order of these calls is the file layout, for reading and writing alike.
    io.F32(contact.m_Time);
    io.F32(contact.m_C16);
    io.F32(contact.m_C20);
    io.F32(contact.m_C24);
    io.F32(contact.m_C28);
    io.F32(contact.m_C32);
    if (version >= 108)
        io.F32s(contact.m_Position, 3);
    if (version == 128)
        io.Skip(4);
    if (version >= 129)
    {
        io.F32(contact.m_C12);
        io.F32(contact.m_C4);
        io.F32(contact.m_C8);
    }
}

// One function serves both directions: Seq is deduced as const when writing. It ends before the
// root-spline flag, because an inline spline may follow that flag on reading but is not written;
// both callers handle the flag and the facial value themselves, in that order.
template <class IO, class Seq> void TransferSequence(IO& io, Seq& s, int32_t version)
{
    io.Text(s.m_Name, sizeof s.m_Name);
    if (version >= 114)
        io.Text(s.m_Source, sizeof s.m_Source);
    if (version >= 119)
        io.Text(s.m_File, sizeof s.m_File);
    io.F32(s.m_Duration);
    if (version >= 110)
    {
        io.F32(s.m_StartTime);
        io.F32(s.m_EndTime);
    }
    io.I32(s.m_Kind);
    io.I32(s.m_Moving);
    TransferContact(io, s.m_Contact, version);
    if (version < 117)
    {
        // Works on a copy so that reading the two extra contacts does not overwrite the one that
        // is kept. When writing, the same copy fills both places with the kept contact.
        CContactData dropped = s.m_Contact;
        TransferContact(io, dropped, version);
        TransferContact(io, dropped, version);
    }
    io.F32s(s.m_Motion, 3);
    if (version >= 116)
        io.I32(s.m_Loops);
    if (version >= 109)
        io.F32(s.m_Stride);
    if (version >= 106)
        io.F32(s.m_Spare);
    if (version >= 107)
        io.F32(s.m_HeightOffset);
    if (version >= 127)
    {
        io.F32s(s.m_EventTimes, SEQUENCE_NUM_EVENTS);
    }
    else
    {
        // Versions 117 to 123 hold event 0 only and 124 to 126 hold events 0 and 1. Older ones
        // hold none, and the entries not read keep their values.
        if (version >= 117)
            io.F32(s.m_EventTimes[0]);
        if (version >= 124)
            io.F32(s.m_EventTimes[1]);
    }
    if (version >= 111)
    {
        io.I32(s.m_BallWindowFlag);
        for (auto& window : s.m_BallWindows)
        {
            io.I32(window.m_Enabled);
            io.F32(window.m_StartTime);
            io.F32(window.m_EndTime);
            // Before version 123 only the y velocity is stored; on reading, x and z keep what the
            // record was created with.
            if (version >= 123)
                io.F32s(window.m_Velocity, 3);
            else
                io.F32(window.m_Velocity[1]);
        }
    }
}

// A spline chunk stored inside a sequence record of versions 112 to 114.
// Only a spline header at the reader's position counts (searching further
// would take the following records for chunks); otherwise nothing is read.
// True when the sequence got its spline.
bool ReadInlineSpline(CFieldReader& in, CSequenceData* sequence)
{
    // The size test comes first: it makes the header fields readable and keeps the subtraction
    // below from wrapping.
    if (in.Remaining() < rwCHUNKHEADERSIZE || ChunkGetU32(in.Here()) != rwID_SPLINE ||
        !ChunkVersionAccepted(ChunkStampVersion(ChunkGetU32(in.Here() + 8))))
        return false;
    const uint32_t length = ChunkGetU32(in.Here() + 4);
    if (length > in.Remaining() - rwCHUNKHEADERSIZE)
        return false;
    // The memory stream begins behind the header, where the spline reader expects to start. The
    // cast only meets the field's type, as the stream is opened for reading.
    RwMemory memory = {const_cast<RwUInt8*>(in.Here()) + rwCHUNKHEADERSIZE, length};
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
    if (!stream)
        return false;
    sequence->m_Spline = RpSplineStreamRead(stream);
    RwStreamClose(stream, nullptr);
    // Moves on by the length in the header, however much the spline reader used and even if it
    // failed, so that the next field is found in the right place.
    in.Skip(rwCHUNKHEADERSIZE + length);
    if (!sequence->m_Spline)
        Trace(0, TRACE_CHARFILE, "Bad spline in sequence %s\n", sequence->m_Name);
    return sequence->m_Spline != nullptr;
}

// The header needs the payload's size, which is why each chunk is built in memory before it is
// written. An empty payload is a header alone.
bool WriteChunk(RwStream* stream, uint32_t type, const std::vector<uint8_t>& payload)
{
    return RwStreamWriteChunkHeader(stream, type, static_cast<RwUInt32>(payload.size())) &&
           (payload.empty() || RwStreamWrite(stream, payload.data(), static_cast<RwUInt32>(payload.size())));
}

} // namespace

bool CCharFile::Read(RwStream* stream, const char* folder)
{
    // The records grow in containers: memory running out there fails the
    // read, as a C-style reader's failed allocation would.
    try
    {
        return ReadChunks(stream, folder);
    }
    catch (const std::bad_alloc&)
    {
        Trace(0, TRACE_CHARFILE, "Out of memory reading %s\n", m_Path);
        return false;
    }
}

// Chunks are taken in file order because the search only goes forward. Characters and sequences
// are gathered in local lists and kept only if every record of the chunk is good, so a damaged
// chunk costs its own records and not the others. Damage is logged and still returns true; false
// is for a version that is too new.
bool CCharFile::ReadChunks(RwStream* stream, const char* folder)
{
    RwUInt32 length = 0;
    if (!RwStreamFindChunk(stream, chrID_VERSION, &length, nullptr))
        return true;
    std::vector<uint8_t> payload;
    if (!ReadPayload(stream, length, &payload))
    {
        Trace(0, TRACE_CHARFILE, "Character file version chunk is short\n");
        return true;
    }
    // One byte longer than the field and zeroed, so a version text that fills all ten bytes still
    // ends for strtod.
    char text[CHAR_VERSION_TEXT_SIZE + 1] = {};
    if (!payload.empty())
        memcpy(text, payload.data(), std::min<size_t>(payload.size(), CHAR_VERSION_TEXT_SIZE));
    // Adding 0.5 before truncating absorbs the rounding of the product: "1.14" gives 114 even if
    // the multiplication lands just below it. Text that is not a number gives 0 and so the oldest
    // layout.
    const int32_t version = rt::TruncateToInt(strtod(text, nullptr) * 100.0 + 0.5);
    Trace(5, TRACE_CHARFILE, "Found version chunk: %d\n", version);
    if (version > CHAR_FILE_VERSION)
    {
        Trace(0, TRACE_CHARFILE, "CCharFile needs updating: chr file has later version\n");
        return false;
    }

    if (version >= 126 && RwStreamFindChunk(stream, chrID_CHARCLUMPDATA, &length, nullptr))
    {
        Trace(5, TRACE_CHARFILE, "Found character clump data chunk\n");
        int32_t count = -1;
        if (ReadPayload(stream, length, &payload))
        {
            CFieldReader in(payload.data(), payload.size());
            in.I32(count);
            // The product is taken in 64 bits: a count of 10324441 needs 4294967456 bytes, which
            // 32 bits would turn into 160 and let pass. Once this holds, the loop cannot run out
            // of data and needs no check per record.
            if (!in.Ok() || count < 0 ||
                static_cast<uint64_t>(count) * CHAR_CLUMP_RECORD_SIZE > in.Remaining())
            {
                Trace(0, TRACE_CHARFILE, "Bad clump record count %d in %s\n", count, m_Path);
            }
            else
            {
                for (int32_t i = 0; i < count; ++i)
                {
                    auto record = std::make_unique<CCharClumpData>();
                    in.Text(record->m_Name, sizeof record->m_Name);
                    in.Text(record->m_File, sizeof record->m_File);
                    in.Text(record->m_Path, sizeof record->m_Path);
                    rt::CopyBounded(record->m_Folder, sizeof record->m_Folder, folder);
                    // The record points back to this object, which therefore has to stay at its
                    // address; the class forbids copying.
                    record->m_Owner = this;
                    m_ClumpRecords.push_back(std::move(record));
                }
            }
        }
    }

    if (RwStreamFindChunk(stream, chrID_CHARACTERDATA, &length, nullptr))
    {
        Trace(5, TRACE_CHARFILE, "Found character data chunk\n");
        std::vector<std::unique_ptr<CCharacterData>> characters;
        // Clump records that old versions describe inside their characters; held back until the
        // whole chunk has proved good.
        std::vector<std::unique_ptr<CCharClumpData>> made;
        bool good = ReadPayload(stream, length, &payload);
        int32_t count = -1;
        // After a short payload the reader gets size 0, so the count stays -1 and the chunk is
        // rejected.
        CFieldReader in(payload.data(), good ? payload.size() : 0);
        in.I32(count);
        good = good && in.Ok() && count >= 0 &&
               static_cast<uint64_t>(count) * CharacterRecordMinSize(version) <= in.Remaining();
        for (int32_t i = 0; good && i < count; ++i)
        {
            auto character = std::make_unique<CCharacterData>();
            character->m_Owner = this;
            // Versions before 125 store no count and have one model per character.
            int32_t clumps = 1;
            if (version >= 125)
                in.I32(clumps);
            in.Text(character->m_Name, sizeof character->m_Name);
            if (!in.Ok() || clumps < 0)
            {
                good = false;
                break;
            }
            if (version <= 125)
            {
                char source[CHAR_PATH_SIZE] = {};
                char model[CHAR_NAME_SIZE] = {};
                if (version >= 114)
                    in.Text(source, sizeof source);
                if (version >= 118)
                    in.Text(model, sizeof model);
                // The further clumps of an old record are made up from its name and take no bytes
                // in the file, so the payload size cannot limit them and a fixed maximum must.
                if (clumps > CHAR_MAX_OLD_CLUMPS)
                {
                    good = false;
                    break;
                }
                char sourceFolder[CHAR_PATH_SIZE] = {};
                for (int32_t k = 0; k < clumps; ++k)
                {
                    auto record = std::make_unique<CCharClumpData>();
                    record->m_Owner = this;
                    // Only the first model is stored. Character "MAN" with source "art\man.dff"
                    // and 3 clumps gives records MAN, MAN1 and MAN2; the second has file
                    // "MAN1.dff" and path "art\MAN1.dff".
                    if (k == 0)
                    {
                        rt::CopyBounded(record->m_Name, sizeof record->m_Name, character->m_Name);
                        rt::CopyBounded(record->m_File, sizeof record->m_File, model);
                        rt::CopyBounded(record->m_Path, sizeof record->m_Path, source);
                        const char* last = strrchr(source, '\\');
                        // The bound is the folder with its separator plus a terminator, or 1 for
                        // an empty folder: in "art\man.dff" the separator is at 3, so 5 bytes are
                        // allowed.
                        rt::CopyBounded(sourceFolder, last ? static_cast<size_t>(last - source) + 2 : 1,
                                        source);
                    }
                    else
                    {
                        rt::FormatBounded(record->m_Name, sizeof record->m_Name, "%s%d", character->m_Name,
                                          k);
                        rt::FormatBounded(record->m_File, sizeof record->m_File, "%s%d.dff",
                                          character->m_Name, k);
                        rt::FormatBounded(record->m_Path, sizeof record->m_Path, "%s%s%d.dff", sourceFolder,
                                          character->m_Name, k);
                    }
                    // The character is tied to its model by this text alone, so it must equal the
                    // record's name for FindClumpRecord to find it.
                    CCharName name = {};
                    rt::CopyBounded(name.data(), name.size(), record->m_Name);
                    character->m_ClumpNames.push_back(name);
                    made.push_back(std::move(record));
                }
            }
            else
            {
                // Checked before the loop so that a false count cannot make the name list grow
                // beyond what the payload can hold.
                if (static_cast<uint64_t>(clumps) * CHAR_NAME_SIZE > in.Remaining())
                {
                    good = false;
                    break;
                }
                for (int32_t k = 0; k < clumps; ++k)
                {
                    CCharName name = {};
                    in.Text(name.data(), name.size());
                    character->m_ClumpNames.push_back(name);
                }
            }
            if (version >= 120)
            {
                in.I32(character->m_ExtraValue);
                in.Text(character->m_ExtraText, sizeof character->m_ExtraText);
            }
            good = in.Ok();
            characters.push_back(std::move(character));
        }
        if (good)
        {
            m_Characters = std::move(characters);
            // These are appended, while the character list above is replaced as a whole.
            for (auto& record : made)
                m_ClumpRecords.push_back(std::move(record));
            // Records made from characters were created without a folder and get it here.
            if (!made.empty())
                for (auto& record : m_ClumpRecords)
                    rt::CopyBounded(record->m_Folder, sizeof record->m_Folder, folder);
        }
        else
        {
            Trace(0, TRACE_CHARFILE, "Bad character records in %s\n", m_Path);
        }
    }

    if (RwStreamFindChunk(stream, chrID_SEQUENCEDATA, &length, nullptr))
    {
        Trace(5, TRACE_CHARFILE, "Found sequence data chunk\n");
        std::vector<std::unique_ptr<CSequenceData>> sequences;
        bool good = ReadPayload(stream, length, &payload);
        int32_t count = -1;
        CFieldReader in(payload.data(), good ? payload.size() : 0);
        in.I32(count);
        good = good && in.Ok() && count >= 0 &&
               static_cast<uint64_t>(count) * SequenceRecordSize(version) <= in.Remaining();
        for (int32_t i = 0; good && i < count; ++i)
        {
            auto sequence = std::make_unique<CSequenceData>();
            TransferSequence(in, *sequence, version);
            // These versions have no start and end fields, so the end is taken from the duration.
            if (version < 110)
                sequence->m_EndTime = sequence->m_Duration;
            // An event 1 that is absent or stored as zero is placed 0.3 before the contact: a
            // contact at 1.2 puts it at 0.9.
            if (version < 127 && sequence->m_EventTimes[1] == 0.0f)
                sequence->m_EventTimes[1] = sequence->m_Contact.m_Time - 0.3f;
            if (version >= 112)
                in.I32(sequence->m_RootSpline);
            // For these versions the flag is replaced by whether a spline was really obtained;
            // from 115 on it stays as stored.
            if (version >= 112 && version <= 114 && sequence->m_RootSpline)
                sequence->m_RootSpline = ReadInlineSpline(in, sequence.get()) ? 1 : 0;
            if (version >= 130)
                in.I32(sequence->m_Facial);
            good = in.Ok();
            sequences.push_back(std::move(sequence));
        }
        if (good)
        {
            m_Sequences = std::move(sequences);
        }
        else
        {
            Trace(0, TRACE_CHARFILE, "Bad sequence records in %s\n", m_Path);
            // A sequence read before the bad one may already own an inline spline, which has to be
            // released before the list goes. Discarded characters need no such step, as they hold
            // only names and values so far.
            for (auto& sequence : sequences)
                sequence->DestroyAssets();
        }
    }
    return true;
}

// Chunks go out one after another, so a failure leaves those already written in the stream.
bool CCharFile::Write(RwStream* stream, int32_t version) const
{
    if (version > CHAR_FILE_VERSION)
        return false;
    CFieldWriter text;
    char versionText[CHAR_VERSION_TEXT_SIZE];
    // The two-digit padding matters: 105 must become "1.05", since "1.5" would be read back as
    // 150.
    rt::FormatBounded(versionText, sizeof versionText, "%d.%02d", version / 100, version % 100);
    text.Text(versionText, sizeof versionText);
    if (!WriteChunk(stream, chrID_VERSION, text.m_Bytes))
        return false;

    if (version >= 126)
    {
        CFieldWriter out;
        out.I32(static_cast<int32_t>(m_ClumpRecords.size()));
        for (const auto& record : m_ClumpRecords)
        {
            out.Text(record->m_Name, sizeof record->m_Name);
            out.Text(record->m_File, sizeof record->m_File);
            out.Text(record->m_Path, sizeof record->m_Path);
        }
        if (!WriteChunk(stream, chrID_CHARCLUMPDATA, out.m_Bytes))
            return false;
    }

    CFieldWriter characters;
    characters.I32(static_cast<int32_t>(m_Characters.size()));
    for (const auto& character : m_Characters)
    {
        const int32_t clumps = static_cast<int32_t>(character->m_ClumpNames.size());
        if (version >= 125)
            characters.I32(clumps);
        characters.Text(character->m_Name, sizeof character->m_Name);
        if (version <= 125)
        {
            // Old layouts have room for one model's path and file. From the count in version 125
            // the reader makes up the others by name, while earlier versions keep just this one.
            // If the name has no record, empty texts hold the place of the fields.
            const CCharClumpData* first =
                clumps > 0 ? FindClumpRecord(character->m_ClumpNames[0].data()) : nullptr;
            if (version >= 114)
                characters.Text(first ? first->m_Path : "", CHAR_PATH_SIZE);
            if (version >= 118)
                characters.Text(first ? first->m_File : "", CHAR_NAME_SIZE);
        }
        else
        {
            for (const CCharName& name : character->m_ClumpNames)
                characters.Text(name.data(), name.size());
        }
        if (version >= 120)
        {
            characters.I32(character->m_ExtraValue);
            characters.Text(character->m_ExtraText, sizeof character->m_ExtraText);
        }
    }
    if (!WriteChunk(stream, chrID_CHARACTERDATA, characters.m_Bytes))
        return false;

    CFieldWriter sequences;
    sequences.I32(static_cast<int32_t>(m_Sequences.size()));
    for (const auto& sequence : m_Sequences)
    {
        // The const reference makes TransferSequence take its const form, so writing cannot alter
        // the sequence.
        const CSequenceData& fields = *sequence;
        TransferSequence(sequences, fields, version);
        // Splines live in their own files; the versions that stored them
        // inline get none.
        if (version >= 112)
            sequences.I32(version <= 114 ? 0 : fields.m_RootSpline);
        if (version >= 130)
            sequences.I32(sequence->m_Facial);
    }
    return WriteChunk(stream, chrID_SEQUENCEDATA, sequences.m_Bytes);
}

bool CCharFile::Write(const char* path, int32_t version) const
{
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, path);
    if (!stream)
        return false;
    const bool written = Write(stream, version);
    // Close stands first so that it runs even after a failed write, and its own failure counts as
    // well. An incomplete file is left in place.
    return RwStreamClose(stream, nullptr) && written;
}
