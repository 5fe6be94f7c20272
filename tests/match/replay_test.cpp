/*
 * Checks the replay record, a ring of bytes holding packets of varying size, and the snapshot
 * packet that stores a whole animation state. AddPacket drops the oldest packets until the new one
 * fits, while Write stores raw bytes and refuses when there is no room. Reading starts at GetStart
 * and follows the position that GetPacket returns until it meets GetEnd or a negative value. The
 * records take their memory from one shared buffer and obey one recording switch, so the fixture
 * resets both around the tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/allocator.h"
#include "app/tennis_app.h"
#include "match/replay.h"
#include "match/replay_snapshot.h"

namespace
{
class MatchReplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateCDBuffer());
        ResetCDBuffer();
        CReplay::EnableRecording();
    }
    // The switch belongs to the class, so a test that stopped half way with recording disabled
    // would otherwise silence the records of later tests.
    void TearDown() override { CReplay::EnableRecording(); }

    // A packet whose payload bytes count up from `seed`.
    static CReplayPacket MakePacket(int32_t size, int32_t id, float time, uint8_t seed)
    {
        CReplayPacket packet{};
        packet.m_Header.m_Size = static_cast<int16_t>(size);
        packet.m_Header.m_Time = time;
        packet.m_Header.m_Id = id;
        // Bounded by the payload array as well as by the size, so an oversized packet can be asked
        // for without writing past the array. A size at or below the header's fills nothing.
        for (int32_t i = 0;
             i < size - REPLAY_HEADER_SIZE && i < static_cast<int32_t>(sizeof(packet.m_Payload)); ++i)
            packet.m_Payload[i] = static_cast<uint8_t>(seed + i);
        return packet;
    }

    // Every packet from start to end, in order.
    static std::vector<CReplayPacket> ReadAll(const CReplay& replay)
    {
        std::vector<CReplayPacket> packets;
        // The walk ends early at a packet that cannot be read, so a damaged record gives a shorter
        // list and not an endless loop.
        int32_t position = replay.GetStart();
        while (position != replay.GetEnd())
        {
            CReplayPacket packet;
            position = replay.GetPacket(&packet, position);
            if (position < 0)
                break;
            packets.push_back(packet);
        }
        return packets;
    }
};
} // namespace

TEST_F(MatchReplayTest, TakesItsMemoryFromTheBumpBuffer)
{
    CReplay ball(4096);
    CReplay player(REPLAY_CHARACTER_SIZE);
    EXPECT_EQ(GetCDBufferUsed(), 4096u + 65536u);
    EXPECT_EQ(player.GetSize(), REPLAY_CHARACTER_SIZE);
    EXPECT_TRUE(player.IsEmpty());

    // The two records above already hold 69632 bytes, so a request for the whole buffer cannot be
    // met. The record then has size 0 instead of failing in its constructor.
    CReplay tooBig(static_cast<int32_t>(CD_BUFFER_SIZE));
    EXPECT_EQ(tooBig.GetSize(), 0);
}

TEST_F(MatchReplayTest, PacketsReadBackInOrderAcrossTheWrap)
{
    CReplay replay(100);
    for (int i = 0; i < 10; ++i)
    {
        CReplayPacket packet = MakePacket(24, 2, 0.1f * static_cast<float>(i), static_cast<uint8_t>(i * 16));
        ASSERT_TRUE(replay.AddPacket(&packet.m_Header));
    }
    // Four 24-byte packets fit in 100 bytes with one to spare; the newest four
    // remain, whole, the last of them wrapping around the buffer's end.
    std::vector<CReplayPacket> packets = ReadAll(replay);
    ASSERT_EQ(packets.size(), 4u);
    for (int k = 0; k < 4; ++k)
    {
        const int i = 6 + k;
        CReplayPacket expected =
            MakePacket(24, 2, 0.1f * static_cast<float>(i), static_cast<uint8_t>(i * 16));
        // Only the 24 stored bytes are compared, the 12-byte header and 12 of payload. Packet 8
        // starts at 8 * 24 mod 100 = 92 and runs on to byte 16, so one of the four is joined from
        // two pieces.
        EXPECT_EQ(memcmp(&packets[k], &expected, 24), 0) << "packet " << i;
    }
    EXPECT_EQ(replay.GetUsed(), 96);
}

TEST_F(MatchReplayTest, DropsOnlyAsManyOldPacketsAsNeeded)
{
    CReplay replay(200);
    const int32_t sizes[] = {40, 12, 60, 16, 50};
    for (int i = 0; i < 5; ++i)
    {
        CReplayPacket packet = MakePacket(sizes[i], 20 + i, 0.0f, 0);
        ASSERT_TRUE(replay.AddPacket(&packet.m_Header));
    }
    // 40 + 12 + 60 + 16 + 50 = 178, which leaves 22 bytes free. Dropping the first packet raises
    // that to 62, enough for the next one.
    EXPECT_EQ(replay.GetUsed(), 178);
    // 30 more bytes need 31 free: only the oldest 40-byte packet goes.
    CReplayPacket packet = MakePacket(30, 30, 0.0f, 0);
    ASSERT_TRUE(replay.AddPacket(&packet.m_Header));
    std::vector<CReplayPacket> packets = ReadAll(replay);
    ASSERT_EQ(packets.size(), 5u);
    EXPECT_EQ(packets.front().m_Header.m_Id, 21);
    EXPECT_EQ(packets.back().m_Header.m_Id, 30);
}

TEST_F(MatchReplayTest, AFullRingNeverReadsAsEmpty)
{
    // One byte more than the packet, the smallest ring that can hold it: equal start and end mean
    // empty, so a ring filled to the last byte would look like one with nothing in it.
    CReplay replay(25);
    CReplayPacket packet = MakePacket(24, 3, 1.0f, 7);
    ASSERT_TRUE(replay.AddPacket(&packet.m_Header));
    EXPECT_FALSE(replay.IsEmpty());
    EXPECT_EQ(replay.GetUsed(), 24);
    // The last free byte is never written.
    const uint8_t one = 1;
    EXPECT_FALSE(replay.Write(&one, 1));
    // Unlike Write, AddPacket makes room: the first packet is dropped for the second, and one is
    // left.
    ASSERT_TRUE(replay.AddPacket(&packet.m_Header));
    EXPECT_EQ(ReadAll(replay).size(), 1u);
}

TEST_F(MatchReplayTest, RefusesPacketsThatCanNeverFit)
{
    struct Case
    {
        int32_t m_RingSize;
        int32_t m_PacketSize;
        bool m_Written;
    };
    // The limits on both sides: a packet needs one byte less than the ring (99 of 100), at most
    // 272 bytes however large the ring is, and at least its own 12-byte header.
    const Case cases[] = {
        {.m_RingSize = 100, .m_PacketSize = 99, .m_Written = true},
        {.m_RingSize = 100, .m_PacketSize = 100, .m_Written = false},
        {.m_RingSize = 1000, .m_PacketSize = 272, .m_Written = true},
        {.m_RingSize = 1000, .m_PacketSize = 273, .m_Written = false},
        {.m_RingSize = 1000, .m_PacketSize = 11, .m_Written = false},
        {.m_RingSize = 1000, .m_PacketSize = 0, .m_Written = false},
    };
    for (const Case& c : cases)
    {
        CReplay replay(c.m_RingSize);
        CReplayPacket packet = MakePacket(REPLAY_MAX_PACKET_SIZE, 5, 0.0f, 0);
        // The size is set after the packet is built, so AddPacket has to judge the header's claim
        // while the memory behind it stays valid.
        packet.m_Header.m_Size = static_cast<int16_t>(c.m_PacketSize);
        EXPECT_EQ(replay.AddPacket(&packet.m_Header), c.m_Written) << c.m_RingSize << " / " << c.m_PacketSize;
        EXPECT_EQ(replay.IsEmpty(), !c.m_Written);
    }
}

TEST_F(MatchReplayTest, ARecordOfSizeZeroRefusesEverything)
{
    CReplay replay(0);
    CReplayPacket packet = MakePacket(12, 1, 0.0f, 0);
    EXPECT_FALSE(replay.AddPacket(&packet.m_Header));
    EXPECT_FALSE(replay.Write(&packet, 12));
    EXPECT_FALSE(replay.Read(&packet, 0, 1));
    EXPECT_EQ(replay.GetPacket(&packet, 0), -1);
    // These two return nothing to check; the test is that they come back from a record with no
    // memory.
    replay.DropEndOfReplay();
    replay.Report();

    // Resize gives the empty record a real ring, and the packet refused above is then accepted.
    replay.Resize(64);
    EXPECT_TRUE(replay.AddPacket(&packet.m_Header));
}

TEST_F(MatchReplayTest, DamagedHeadersEndTheRecordAndAreDroppedWithoutSpinning)
{
    CReplay replay(100);
    CReplayPacket bad = MakePacket(24, 2, 0.0f, 0);
    bad.m_Header.m_Size = 500;
    // Write does not look at the header, so it can plant a size that AddPacket would refuse. 500
    // is above the largest packet; the 4 further down is smaller than a header.
    ASSERT_TRUE(replay.Write(&bad, 24));
    CReplayPacket out;
    EXPECT_EQ(replay.GetPacket(&out, 0), -1);

    bad.m_Header.m_Size = 4;
    ASSERT_TRUE(replay.Write(&bad, 24));
    EXPECT_EQ(replay.GetPacket(&out, 24), -1);

    // Making room would drop the damaged packet: the ring is emptied instead.
    CReplayPacket big = MakePacket(80, 6, 0.0f, 1);
    // 48 bytes are used and 52 free, but 80 need 81. The oldest packet claims 500 bytes, so its
    // size cannot show where the next one begins.
    ASSERT_TRUE(replay.AddPacket(&big.m_Header));
    std::vector<CReplayPacket> packets = ReadAll(replay);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].m_Header.m_Id, 6);
}

TEST_F(MatchReplayTest, DropEndOfReplayTakesOffOnlyATrailingEndOfReplay)
{
    CReplay replay(100);
    CReplayPacket position = MakePacket(24, 2, 0.0f, 0);
    CReplayPacket end = MakePacket(12, 1, 0.0f, 0);
    ASSERT_TRUE(replay.AddPacket(&position.m_Header));
    // The last packet is a position packet here, so the call must leave the end at 24.
    replay.DropEndOfReplay();
    EXPECT_EQ(replay.GetEnd(), 24);

    ASSERT_TRUE(replay.AddPacket(&end.m_Header));
    replay.DropEndOfReplay();
    EXPECT_EQ(replay.GetEnd(), 24);

    // Across the wrap: 24 + 24 + 24 + 24 then the End Of Replay wraps the end.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(replay.AddPacket(&position.m_Header));
    // The end stands at 96 with 4 bytes free, so the oldest packet goes first and the 12 new bytes
    // run from 96 round to 8.
    ASSERT_TRUE(replay.AddPacket(&end.m_Header));
    // Steps back over the 12 bytes just written; adding 100 keeps the remainder from going
    // negative: (8 - 12 + 100) % 100 = 96.
    const int32_t before = (replay.GetEnd() - 12 + 100) % 100;
    replay.DropEndOfReplay();
    EXPECT_EQ(replay.GetEnd(), before);
    EXPECT_EQ(ReadAll(replay).back().m_Header.m_Id, 2);
}

TEST_F(MatchReplayTest, NothingIsWrittenWhileRecordingIsDisabled)
{
    CReplay replay(100);
    CReplayPacket packet = MakePacket(24, 2, 0.0f, 0);
    CReplay::DisableRecording();
    EXPECT_FALSE(replay.AddPacket(&packet.m_Header));
    EXPECT_FALSE(replay.Write(&packet, 24));
    EXPECT_TRUE(replay.IsEmpty());
    CReplay::EnableRecording();
    EXPECT_TRUE(replay.AddPacket(&packet.m_Header));
}

TEST_F(MatchReplayTest, PacketsAreStampedWithTheApplicationClock)
{
    GetTennisApp()->m_GameTime = 12.5f;
    CReplayPacketHeader header{};
    CReplay::StampPacketTime(&header);
    EXPECT_EQ(header.m_Time, 12.5f);
    GetTennisApp()->m_GameTime = 0.0f;
}

TEST_F(MatchReplayTest, ReportListsEveryKindOfPacket)
{
    CReplay replay(4096);
    for (int id = 1; id <= 26; ++id)
    {
        // Kind 11 is the snapshot and gets its full 272 bytes. All 26 packets come to 25 * 56 +
        // 272 = 1672 bytes, so none is dropped before the report.
        CReplayPacket packet = MakePacket(id == 11 ? 272 : 56, id, 0.5f, 3);
        ASSERT_TRUE(replay.AddPacket(&packet.m_Header));
    }
    replay.Report();
    EXPECT_STREQ(GetReplayPacketName(19), "SetAnim");
    // Kind 7 has no name, yet the report above met such a packet and had to cope with the null.
    EXPECT_EQ(GetReplayPacketName(7), nullptr);
}

TEST_F(MatchReplayTest, SnapshotsAreEncodedAtTheirOffsetsAndDecodedEqual)
{
    CReplaySnapshot snapshot{};
    for (int32_t c = 0; c < REPLAY_SNAPSHOT_CHANNELS; ++c)
    {
        CReplayChannelRecord& r = snapshot.m_Channels[c];
        const float f = static_cast<float>(c);
        // Several fields vary with the channel number, so channels swapped or written at the wrong
        // stride show up in the comparison.
        r = {.m_Sequence = 10 + c,
             .m_SecondSequence = -1,
             .m_MixRatio = 0.5f + f,
             .m_RangeStart = 0.1f,
             .m_RangeEnd = 0.9f,
             .m_Time = 1.25f * f,
             .m_PreviousTime = 1.0f * f,
             .m_Frozen = static_cast<uint8_t>(c & 1),
             .m_Weight = 0.25f * f,
             .m_BlendTime = 0.3f,
             .m_Speed = 1.5f,
             .m_RootYaw = -90.0f + f};
    }
    snapshot.m_RingFirst = 2;
    snapshot.m_RingCount = 3;
    snapshot.m_Position = {1.5f, 0.0f, -11.0f};
    snapshot.m_RotationOffset = 180.0f;
    snapshot.m_TargetRotation = 45.0f;
    snapshot.m_CurrentRotation = 30.0f;
    snapshot.m_Direction = -170.0f;
    snapshot.m_TargetSpeed = 5.5f;
    snapshot.m_PropTilt = 0.2f;
    snapshot.m_LookMode = 4;
    snapshot.m_LookTargetSet = 1;
    snapshot.m_PlayMode = 1;
    snapshot.m_FacialSequence = 70;
    snapshot.m_FacialSpeed = 1.0f;
    snapshot.m_FacialTime = 0.75f;

    CReplayPacket packet;
    EncodeReplaySnapshot(snapshot, 3.5f, &packet);
    EXPECT_EQ(packet.m_Header.m_Size, 272);
    EXPECT_EQ(packet.m_Header.m_Id, 11);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&packet);
    float x;
    // The layout is tested by raw byte offset, since an encoder and decoder with the same mistake
    // would still agree with each other. Copying the bytes out avoids reading a float through a
    // byte pointer.
    memcpy(&x, bytes + 212, 4);
    EXPECT_EQ(x, 1.5f);
    int32_t playMode;
    memcpy(&playMode, bytes + 256, 4);
    EXPECT_EQ(playMode, 1);
    int32_t secondChannelSequence;
    memcpy(&secondChannelSequence, bytes + 12 + 48, 4);
    // Channel records are 48 bytes apart after the 12-byte header, so this is the sequence of
    // channel 1, which is 10 + 1.
    EXPECT_EQ(secondChannelSequence, 11);
    EXPECT_EQ(bytes[252], 1);

    // Through a ring that wraps it, and back.
    CReplay replay(400);
    CReplayPacket filler = MakePacket(200, 2, 0.0f, 0);
    ASSERT_TRUE(replay.AddPacket(&filler.m_Header));
    // 272 bytes need 273 free and only 200 are, so the filler is dropped. The snapshot then runs
    // from byte 200 past the end at 400 to byte 72.
    ASSERT_TRUE(replay.AddPacket(&packet.m_Header));
    CReplayPacket read;
    ASSERT_GE(replay.GetPacket(&read, replay.GetStart()), 0);
    CReplaySnapshot decoded{};
    ASSERT_TRUE(DecodeReplaySnapshot(read, &decoded));
    for (int32_t c = 0; c < REPLAY_SNAPSHOT_CHANNELS; ++c)
    {
        const CReplayChannelRecord& a = decoded.m_Channels[c];
        const CReplayChannelRecord& b = snapshot.m_Channels[c];
        EXPECT_EQ(a.m_Sequence, b.m_Sequence);
        EXPECT_EQ(a.m_SecondSequence, b.m_SecondSequence);
        // Exact comparison is right for these floats: they are stored and read back, not
        // recalculated.
        EXPECT_EQ(a.m_MixRatio, b.m_MixRatio);
        EXPECT_EQ(a.m_RangeStart, b.m_RangeStart);
        EXPECT_EQ(a.m_RangeEnd, b.m_RangeEnd);
        EXPECT_EQ(a.m_Time, b.m_Time);
        EXPECT_EQ(a.m_PreviousTime, b.m_PreviousTime);
        EXPECT_EQ(a.m_Frozen, b.m_Frozen);
        EXPECT_EQ(a.m_Weight, b.m_Weight);
        EXPECT_EQ(a.m_BlendTime, b.m_BlendTime);
        EXPECT_EQ(a.m_Speed, b.m_Speed);
        EXPECT_EQ(a.m_RootYaw, b.m_RootYaw) << "channel " << c;
    }
    EXPECT_EQ(decoded.m_Position.z, -11.0f);
    EXPECT_EQ(decoded.m_Direction, -170.0f);
    EXPECT_EQ(decoded.m_LookMode, 4);
    EXPECT_EQ(decoded.m_FacialSequence, 70);
    EXPECT_EQ(decoded.m_FacialTime, 0.75f);

    // A packet of another kind is refused, not read as a snapshot.
    EXPECT_FALSE(DecodeReplaySnapshot(filler, &decoded));
}
