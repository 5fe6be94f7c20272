/*
 * Keeps timed packets of varying size in a ring of bytes and finds them again. AddPacket drops
 * whole packets from the start until the new one fits, then Write copies it in at the end.
 * GetPacket reads one packet and returns the position of the next, which is how the searches and
 * the report walk the ring. Equal start and end mean an empty ring, so at least one byte is left
 * free. A ring without a buffer has size 0 and refuses both reading and writing.
 */
#include "match/replay.h"

#include <cstring>

#include "platform/rt/rt.h"

#include "core/allocator.h"
#include "app/tennis_app.h"
#include "core/trace.h"

namespace
{
constexpr uint32_t TRACE_REPLAY = 0x200000u;

// Shared by all CReplay objects. It stops AddPacket and Write, while reading goes on working.
bool s_RecordingDisabled = false;

struct CReplayPacketName
{
    int32_t m_Id;
    const char* m_Name;
};

// The ids have gaps, such as 7 and 15, so the table is searched by id and not indexed.
constexpr CReplayPacketName REPLAY_PACKET_NAMES[] = {
    {.m_Id = 1, .m_Name = "End Of Replay"},
    {.m_Id = 2, .m_Name = "CBall::SetPosition"},
    {.m_Id = 3, .m_Name = "CBall::SetBallDirection"},
    {.m_Id = 4, .m_Name = "CBall::SetVelocity"},
    {.m_Id = 5, .m_Name = "CBall::SetRestitution"},
    {.m_Id = 6, .m_Name = "CBall::Launch"},
    {.m_Id = 8, .m_Name = "CBall::AdjustFlightPath"},
    {.m_Id = 9, .m_Name = "CBall::ShowFloorCollision"},
    {.m_Id = 10, .m_Name = "CBall::PointOver"},
    {.m_Id = 11, .m_Name = "DUMP"},
    {.m_Id = 12, .m_Name = "Stop"},
    {.m_Id = 13, .m_Name = "Play"},
    {.m_Id = 14, .m_Name = "SetPosition"},
    {.m_Id = 16, .m_Name = "SetDirection"},
    {.m_Id = 17, .m_Name = "SetTargetRotation"},
    {.m_Id = 18, .m_Name = "SetTargetSpeed"},
    {.m_Id = 19, .m_Name = "SetAnim"},
    {.m_Id = 20, .m_Name = "ReplaceAnim"},
    {.m_Id = 21, .m_Name = "AddAnim"},
    {.m_Id = 22, .m_Name = "SetSkelBlendRatio"},
    {.m_Id = 23, .m_Name = "SetSpeed"},
    {.m_Id = 24, .m_Name = "SetStaticBlend"},
    {.m_Id = 25, .m_Name = "Slide"},
};

// One report line for a packet whose header has already been checked.
void ReportPacket(const CReplayPacket& packet)
{
    const CReplayPacketHeader& h = packet.m_Header;
    const float t = h.m_Time;
    const int size = h.m_Size;
    const CReplayPacket& p = packet;
    // Offsets count from the start of the packet, header included. A case that prints its name
    // through the lookup needs its id in REPLAY_PACKET_NAMES, since the lookup returns null for
    // others.
    switch (static_cast<EReplayPacket>(h.m_Id))
    {
    case EReplayPacket::BallSetPosition:
    case EReplayPacket::SetPosition:
        Trace(0, TRACE_REPLAY, "Packet ID: %s, time: %.3f, size: %d: %.4f %.4f %.4f\n",
              GetReplayPacketName(h.m_Id), t, size, GetPacketFloat(p, 12), GetPacketFloat(p, 16),
              GetPacketFloat(p, 20));
        return;
    case EReplayPacket::BallSetBallDirection:
    case EReplayPacket::BallSetVelocity:
    case EReplayPacket::BallAdjustFlightPath:
        Trace(0, TRACE_REPLAY, "Packet ID: %s, time: %.3f, size: %d: %.4f %.4f\n",
              GetReplayPacketName(h.m_Id), t, size, GetPacketFloat(p, 12), GetPacketFloat(p, 16));
        return;
    case EReplayPacket::BallSetRestitution:
    case EReplayPacket::SetDirection:
    case EReplayPacket::SetTargetRotation:
    case EReplayPacket::SetTargetSpeed:
    case EReplayPacket::SetSkelBlendRatio:
    case EReplayPacket::SetSpeed:
        Trace(0, TRACE_REPLAY, "Packet ID: %s, time: %.3f, size: %d: %.4f\n", GetReplayPacketName(h.m_Id), t,
              size, GetPacketFloat(p, 12));
        return;
    case EReplayPacket::BallLaunch:
        Trace(
            0, TRACE_REPLAY,
            "Packet ID: CBall::Launch, time: %.3f, size: %d: angle=%.4f speed=%.4f spin=%.4f spinAngle=%.4f "
            "fromEnd=%d restitution=%.4f\n",
            t, size, GetPacketFloat(p, 32), GetPacketFloat(p, 36), GetPacketFloat(p, 40),
            GetPacketFloat(p, 44), GetPacketInt(p, 48), GetPacketFloat(p, 52));
        return;
    case EReplayPacket::BallShowFloorCollision:
    {
        // The flag takes only two bytes at offset 12; the floats after it start at 16.
        uint16_t in;
        memcpy(&in, reinterpret_cast<const uint8_t*>(&p) + 12, sizeof(in));
        Trace(0, TRACE_REPLAY,
              "Packet ID: CBall::ShowFloorCollision, time: %.3f, size: %d: %.4f %.4f in:%d\n", t, size,
              GetPacketFloat(p, 16), GetPacketFloat(p, 20), in);
        return;
    }
    case EReplayPacket::Play:
    case EReplayPacket::ReplaceAnim:
        Trace(0, TRACE_REPLAY, "Packet ID: %s, time: %.3f, size: %d: %d\n", GetReplayPacketName(h.m_Id), t,
              size, GetPacketInt(p, 12));
        return;
    case EReplayPacket::AddAnim:
        Trace(0, TRACE_REPLAY, "Packet ID: AddAnim, time: %.3f, size: %d: %d %.4f\n", t, size,
              GetPacketInt(p, 12), GetPacketFloat(p, 16));
        return;
    case EReplayPacket::SetAnim:
        Trace(0, TRACE_REPLAY, "Packet ID: SetAnim, time: %.3f, size: %d: %d %.4f %.4f %.4f %.4f %.4f\n", t,
              size, GetPacketInt(p, 12), GetPacketFloat(p, 16), GetPacketFloat(p, 20), GetPacketFloat(p, 24),
              GetPacketFloat(p, 28), GetPacketFloat(p, 32));
        return;
    case EReplayPacket::Slide:
        Trace(0, TRACE_REPLAY, "Packet ID: Slide, time: %.3f, size: %d: %.4f %.4f %.4f %.4f\n", t, size,
              GetPacketFloat(p, 12), GetPacketFloat(p, 16), GetPacketFloat(p, 20), GetPacketFloat(p, 24));
        return;
    case EReplayPacket::EndOfReplay:
    case EReplayPacket::BallPointOver:
    case EReplayPacket::Dump:
    case EReplayPacket::Stop:
    case EReplayPacket::SetStaticBlend:
        Trace(0, TRACE_REPLAY, "Packet ID: %s, time: %.3f, size: %d\n", GetReplayPacketName(h.m_Id), t, size);
        return;
    default:
        break;
    }
    char line[TRACE_LINE_SIZE];
    size_t length = 0;
    length += rt::FormatBounded(line, sizeof(line), "Packet ID: %d, time: %f, size: %d:", h.m_Id, t, size);
    // The types in an unknown packet cannot be told, so each word is shown both as hex and as a
    // float. One to three odd bytes at the end are left out: a payload of 6 bytes prints one word.
    for (int32_t offset = REPLAY_HEADER_SIZE; offset + 4 <= size; offset += 4)
    {
        uint32_t word;
        memcpy(&word, reinterpret_cast<const uint8_t*>(&p) + offset, sizeof(word));
        length += rt::FormatBounded(line + length, sizeof(line) - length, " %08x (%.4f)", word,
                                    static_cast<double>(GetPacketFloat(p, offset)));
    }
    Trace(0, TRACE_REPLAY, "%s\n", line);
}
} // namespace

float GetPacketFloat(const CReplayPacket& packet, int32_t offset)
{
    float value;
    // Copying the bytes avoids the alignment and aliasing trouble of reading through a cast
    // pointer. The offset is not checked; four bytes from it must lie inside the packet.
    memcpy(&value, reinterpret_cast<const uint8_t*>(&packet) + offset, sizeof(value));
    return value;
}

int32_t GetPacketInt(const CReplayPacket& packet, int32_t offset)
{
    int32_t value;
    memcpy(&value, reinterpret_cast<const uint8_t*>(&packet) + offset, sizeof(value));
    return value;
}

void PutPacketFloat(CReplayPacket* packet, int32_t offset, float value)
{
    memcpy(reinterpret_cast<uint8_t*>(packet) + offset, &value, sizeof(value));
}

void PutPacketInt(CReplayPacket* packet, int32_t offset, int32_t value)
{
    memcpy(reinterpret_cast<uint8_t*>(packet) + offset, &value, sizeof(value));
}

const char* GetReplayPacketName(int32_t id)
{
    for (const CReplayPacketName& entry : REPLAY_PACKET_NAMES)
    {
        if (entry.m_Id == id)
            return entry.m_Name;
    }
    return nullptr;
}

CReplay::CReplay(int32_t size)
{
    Resize(size);
}

CReplay::~CReplay()
{
    Clear();
}

// Starts an empty record and forgets the old one. m_Size is set only once the allocation has
// succeeded, so after a failure the other methods see a ring of size 0. The earlier block is not
// released here, nor in Clear; only the pointer is dropped.
void CReplay::Resize(int32_t size)
{
    m_Size = 0;
    m_Buffer = nullptr;
    if (size > 0)
    {
        m_Buffer = static_cast<uint8_t*>(AllocateFromCDBuffer(static_cast<uint32_t>(size)));
        if (m_Buffer)
            m_Size = size;
        else
            Trace(0, TRACE_REPLAY, "CReplay: no room for a record of %d bytes\n", size);
    }
    Reset();
}

void CReplay::Clear()
{
    m_Size = 0;
    m_Buffer = nullptr;
    Reset();
}

void CReplay::Reset()
{
    m_Start = 0;
    m_End = 0;
    m_Cursor = 0;
}

void CReplay::DisableRecording()
{
    s_RecordingDisabled = true;
}

void CReplay::EnableRecording()
{
    s_RecordingDisabled = false;
}

bool CReplay::IsRecordingDisabled()
{
    return s_RecordingDisabled;
}

// AddPacket stores the time as it finds it, so a packet must be stamped before it is added.
void CReplay::StampPacketTime(CReplayPacketHeader* header)
{
    header->m_Time = GetTennisApp()->GetGameTime();
}

// With size 100, start 30 and end 80 the difference is -50, so 50 bytes are free. Start equal to
// end gives the whole size, because that state means empty.
int32_t CReplay::FreeBytes() const
{
    int32_t free = m_Start - m_End;
    if (free < 1)
        free += m_Size;
    return free;
}

// Counts forward from the position to the end, across the wrap: with size 100, position 90 and end
// 20 it gives 30. At the end itself it gives 0, which is what stops a walk.
int32_t CReplay::BytesFrom(int32_t position) const
{
    int32_t available = m_End - position;
    if (available < 0)
        available += m_Size;
    return available;
}

int32_t CReplay::GetUsed() const
{
    return BytesFrom(m_Start);
}

// The caller must make sure that size is no more than the bytes in use, or the start would pass
// the end and the ring would look almost full.
void CReplay::Take(int32_t size)
{
    m_Start = (m_Start + size) % m_Size;
}

bool CReplay::AddPacket(const CReplayPacketHeader* packet)
{
    if (s_RecordingDisabled || m_Size <= 0)
        return false;
    const int32_t n = packet->m_Size;
    // A packet as large as the ring could not fit even after everything was dropped, since one
    // byte has to stay free.
    if (n < REPLAY_HEADER_SIZE || n > REPLAY_MAX_PACKET_SIZE || n >= m_Size)
    {
        Trace(0, TRACE_REPLAY, "CReplay::AddPacket: packet of %d bytes refused (record of %d)\n", n, m_Size);
        return false;
    }
    // With size 100, start 0, end 90 and a packet of 20, only 10 bytes are free. Dropping an
    // oldest packet of 24 moves the start to 24 and frees 34, so the loop ends and the packet is
    // written.
    while (n >= FreeBytes())
    {
        CReplayPacketHeader oldest;
        const int32_t used = GetUsed();
        // The size found in the ring decides how far the start moves. A size of 0 would keep the
        // loop running forever, and one beyond the used bytes would carry the start past the end.
        if (!Read(&oldest, m_Start, REPLAY_HEADER_SIZE) || oldest.m_Size < REPLAY_HEADER_SIZE ||
            oldest.m_Size > REPLAY_MAX_PACKET_SIZE || oldest.m_Size > used)
        {
            Trace(0, TRACE_REPLAY, "CReplay::AddPacket: damaged record (start %d, end %d) - emptied\n",
                  m_Start, m_End);
            Reset();
            break;
        }
        Take(oldest.m_Size);
    }
    return Write(packet, n);
}

// Writes all n bytes or none.
bool CReplay::Write(const void* bytes, int32_t n)
{
    if (s_RecordingDisabled || m_Size <= 0 || n <= 0)
        return false;
    if (m_Start < 0 || m_Start >= m_Size || m_End < 0 || m_End >= m_Size)
    {
        Trace(0, TRACE_REPLAY, "Illegal buffer pointers\n");
        return false;
    }
    // Filling the last free byte would bring the end onto the start, and the full ring would read
    // as empty.
    if (n >= FreeBytes())
        return false;
    const auto* source = static_cast<const uint8_t*>(bytes);
    // The copy is split at the edge of the buffer. With size 100, end 90 and n = 20, ten bytes go
    // to 90..99 and ten to 0..9, and the end becomes 10. Without a wrap the second copy has length
    // 0.
    const int32_t first = (n < m_Size - m_End) ? n : m_Size - m_End;
    memcpy(m_Buffer + m_End, source, static_cast<size_t>(first));
    memcpy(m_Buffer, source + first, static_cast<size_t>(n - first));
    m_End = (m_End + n) % m_Size;
    return true;
}

bool CReplay::Read(void* out, int32_t position, int32_t n) const
{
    // Refuses a read that would run past the recorded end. Reading does not move the start, so
    // packets stay in the ring.
    if (m_Size <= 0 || n <= 0 || position < 0 || position >= m_Size || BytesFrom(position) < n)
        return false;
    auto* dest = static_cast<uint8_t*>(out);
    const int32_t first = (n < m_Size - position) ? n : m_Size - position;
    memcpy(dest, m_Buffer + position, static_cast<size_t>(first));
    memcpy(dest + first, m_Buffer, static_cast<size_t>(n - first));
    return true;
}

// Reads the header to learn the size, then the whole packet from the same position. The result may
// equal m_End; the next call from there finds no header and returns -1, as it does for a damaged
// packet.
int32_t CReplay::GetPacket(CReplayPacket* out, int32_t position) const
{
    if (!Read(&out->m_Header, position, REPLAY_HEADER_SIZE))
        return -1;
    const int32_t size = out->m_Header.m_Size;
    if (size > REPLAY_MAX_PACKET_SIZE)
        DebugPrintf("GetPacket: size = %d\n", size);
    // The size must be checked before the second read, which would otherwise write beyond the
    // packet that out points to.
    if (size < REPLAY_HEADER_SIZE || size > REPLAY_MAX_PACKET_SIZE || !Read(out, position, size))
        return -1;
    return (position + size) % m_Size;
}

// Stops at the first packet later than time, so it relies on times that do not fall from start to
// end. With matching packets at 1.0, 2.0 and 3.0 and a time of 2.5 it returns the second. Without
// a match it returns -1 and a packet time of 0.
int32_t CReplay::FindLastPacket(int32_t id, float time, float* packetTime) const
{
    int32_t found = -1;
    *packetTime = 0.0f;
    int32_t position = m_Start;
    CReplayPacket packet;
    for (;;)
    {
        const int32_t next = GetPacket(&packet, position);
        if (next < 0 || packet.m_Header.m_Time > time)
            return found;
        if (packet.m_Header.m_Id == id)
        {
            found = position;
            *packetTime = packet.m_Header.m_Time;
        }
        position = next;
    }
}

// On success after is the position behind the match, ready for reading on. On failure it is where
// the walk stopped, and packetTime is left as it was.
int32_t CReplay::FindFirstPacket(int32_t id, float* packetTime, int32_t* after) const
{
    int32_t position = m_Start;
    CReplayPacket packet;
    for (;;)
    {
        const int32_t next = GetPacket(&packet, position);
        if (next < 0)
        {
            *after = position;
            return -1;
        }
        if (packet.m_Header.m_Id == id)
        {
            *packetTime = packet.m_Header.m_Time;
            *after = next;
            return position;
        }
        position = next;
    }
}

// Pulls the end back over a closing marker so that further packets follow the last real one.
// Packets cannot be walked backwards, so the last header-sized bytes are tested as a header, and
// both id and size must match.
void CReplay::DropEndOfReplay()
{
    if (GetUsed() < REPLAY_HEADER_SIZE)
        return;
    int32_t last = m_End - REPLAY_HEADER_SIZE;
    if (last < 0)
        last += m_Size;
    CReplayPacketHeader header;
    if (Read(&header, last, REPLAY_HEADER_SIZE) &&
        header.m_Id == static_cast<int32_t>(EReplayPacket::EndOfReplay) &&
        header.m_Size == REPLAY_HEADER_SIZE)
        m_End = last;
}

void CReplay::Report() const
{
    Trace(0, TRACE_REPLAY, "Report on CReplay: buffer size = %d, buffer start = %d, buffer end = %d\n",
          m_Size, m_Start, m_End);
    CReplayPacket packet;
    int32_t position = m_Start;
    while (position != m_End)
    {
        const int32_t next = GetPacket(&packet, position);
        // A damaged packet gives no next position, so the report ends there.
        if (next < 0)
            break;
        ReportPacket(packet);
        position = next;
    }
}
