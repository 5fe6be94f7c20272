// The replay recording of one moving thing (a character or a ball): a ring
// buffer of timed packets in which the oldest whole packets are dropped to
// make room for new ones. Its memory comes from the bump buffer and is never
// returned; the bump buffer is reset at the start of every match.
//
// A packet is one byte string of at most 272 bytes: a 12-byte little-endian
// header (16-bit total size, 2 spare bytes, 32-bit float time of the
// application clock, 32-bit packet id) and its payload. Packets may wrap
// around the end of the buffer.
#pragma once

#include <cstdint>

inline constexpr int32_t REPLAY_HEADER_SIZE = 12;
inline constexpr int32_t REPLAY_MAX_PACKET_SIZE = 272;
// Capacity a character takes when it starts recording with size 0.
inline constexpr int32_t REPLAY_DEFAULT_CHARACTER_SIZE = 49152;
// Capacity of each player's and each official's recording.
inline constexpr int32_t REPLAY_CHARACTER_SIZE = 65536;

enum class EReplayPacket : int32_t
{
    EndOfReplay = 1,
    BallSetPosition = 2,
    BallSetBallDirection = 3,
    BallSetVelocity = 4,
    BallSetRestitution = 5,
    BallLaunch = 6,
    BallNetContact = 7,
    BallAdjustFlightPath = 8,
    BallShowFloorCollision = 9,
    BallPointOver = 10,
    Dump = 11,
    Stop = 12,
    Play = 13,
    SetPosition = 14,
    RotationOffset = 15,
    SetDirection = 16,
    SetTargetRotation = 17,
    SetTargetSpeed = 18,
    SetAnim = 19,
    ReplaceAnim = 20,
    AddAnim = 21,
    SetSkelBlendRatio = 22,
    SetSpeed = 23,
    SetStaticBlend = 24,
    Slide = 25,
};

struct CReplayPacketHeader
{
    int16_t m_Size; // total bytes, header included: 12..272
    uint16_t m_Spare;
    float m_Time; // seconds of the application clock
    int32_t m_Id; // an EReplayPacket value
};
static_assert(sizeof(CReplayPacketHeader) == REPLAY_HEADER_SIZE);

// A whole packet as it is written and read. Payload fields are stored in the
// order their packet lists them, little-endian.
struct CReplayPacket
{
    CReplayPacketHeader m_Header;
    uint8_t m_Payload[REPLAY_MAX_PACKET_SIZE - REPLAY_HEADER_SIZE];
};
static_assert(sizeof(CReplayPacket) == REPLAY_MAX_PACKET_SIZE);

class CReplay
{
public:
    // Takes `size` bytes from the bump buffer. When the bump buffer cannot
    // give them (or size is not positive) the record has size 0: it refuses
    // every write and read until it is resized.
    explicit CReplay(int32_t size);
    ~CReplay();
    CReplay(const CReplay&) = delete;
    CReplay& operator=(const CReplay&) = delete;

    // A new buffer of that size from the bump buffer; positions 0.
    void Resize(int32_t size);
    // Size and positions 0 (the bytes stay in the bump buffer).
    void Clear();
    // Positions 0, buffer kept: the record is empty.
    void Reset();

    // One switch for every record: while disabled nothing is written.
    static void DisableRecording();
    static void EnableRecording();
    static bool IsRecordingDisabled();

    // Writes the application clock's time into the header.
    static void StampPacketTime(CReplayPacketHeader* header);
    // Appends the packet (its size from its header), dropping the oldest
    // whole packets until it fits with one byte to spare. A packet whose size
    // is not 12..272 or not below the ring's size is refused. False when
    // nothing was written.
    bool AddPacket(const CReplayPacketHeader* packet);

    // Appends n bytes at the end. False while recording is disabled, when n
    // is not positive, or unless the bytes fit with at least one byte left
    // free (a full ring must never read as empty).
    bool Write(const void* bytes, int32_t n);
    // Copies n bytes from `position` (wrapping). False when fewer than n
    // bytes lie between position and the end, or position is not in the ring.
    bool Read(void* out, int32_t position, int32_t n) const;
    // Copies the packet at `position` into `out` (at most 272 bytes) and
    // returns the position of the next packet; -1 at the end of the record
    // or when the header there is damaged (size below 12, above 272 or past
    // the end), which ends the record for its reader.
    int32_t GetPacket(CReplayPacket* out, int32_t position) const;
    // The position of the last packet of `id` (an EReplayPacket value) from
    // start up to the first packet later than `time`, with its time in
    // *packetTime; -1 (and *packetTime 0) when there is none.
    int32_t FindLastPacket(int32_t id, float time, float* packetTime) const;
    // The position of the first packet of `id` from start, with its time in
    // *packetTime and the position after it in *after; -1 when there is none
    // (*after then the position where the search ended).
    int32_t FindFirstPacket(int32_t id, float* packetTime, int32_t* after) const;
    // Takes a trailing End Of Replay packet off again; nothing otherwise.
    void DropEndOfReplay();
    // Lists the record and every packet in it to the log.
    void Report() const;

    int32_t GetSize() const { return m_Size; }
    int32_t GetStart() const { return m_Start; }
    int32_t GetEnd() const { return m_End; }
    int32_t GetCursor() const { return m_Cursor; }
    void SetCursor(int32_t position) { m_Cursor = position; }
    bool IsEmpty() const { return m_Start == m_End; }
    // Bytes held between start and end.
    int32_t GetUsed() const;

private:
    int32_t FreeBytes() const;
    int32_t BytesFrom(int32_t position) const;
    void Take(int32_t size);

    int32_t m_Size = 0;
    uint8_t* m_Buffer = nullptr;
    int32_t m_Start = 0;
    int32_t m_End = 0;
    int32_t m_Cursor = 0;
};

// A payload field of a packet at its byte offset from the packet's start
// (12 is the first after the header); offsets lie within the 272 bytes.
float GetPacketFloat(const CReplayPacket& packet, int32_t offset);
int32_t GetPacketInt(const CReplayPacket& packet, int32_t offset);
void PutPacketFloat(CReplayPacket* packet, int32_t offset, float value);
void PutPacketInt(CReplayPacket* packet, int32_t offset, int32_t value);

// The report's name of a packet id; null for the unnamed ids and unknown
// ones.
const char* GetReplayPacketName(int32_t id);
