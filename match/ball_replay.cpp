// The ball's placing calls, its replay packets and their playback. A packet's
// payload fields follow its 12-byte header at the offsets of the packet
// table, little-endian.
#include <cmath>
#include <cstring>

#include "app/tennis_app.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/net.h"
#include "match/replay.h"

namespace
{
constexpr float TWO_PI = 6.2831855f;

// Gives a zeroed packet with its header filled and the time stamped. The size covers header and
// payload, so a packet with three floats has 12 + 12 = 24.
CReplayPacket MakePacket(EReplayPacket id, int16_t size)
{
    CReplayPacket packet{};
    packet.m_Header.m_Size = size;
    packet.m_Header.m_Id = static_cast<int32_t>(id);
    CReplay::StampPacketTime(&packet.m_Header);
    return packet;
}
} // namespace

// Places the ball by hand and ends any flight. The frame is updated here, so the move does not
// wait for UpdateModel.
void CBall::SetPosition(float x, float y, float z)
{
    if (CanRecord())
    {
        CReplayPacket packet = MakePacket(EReplayPacket::BallSetPosition, 24);
        PutPacketFloat(&packet, 12, x);
        PutPacketFloat(&packet, 16, y);
        PutPacketFloat(&packet, 20, z);
        m_pReplay->AddPacket(&packet.m_Header);
    }
    m_Flying = false;
    CPlacedModel::SetPosition(x, y, z);
    // A ball in play keeps the scale it has.
    if (!m_InPlay)
        m_Scale = 0.8f;
    if (m_pFrame)
    {
        RwMatrixUpdate(RwFrameGetMatrix(m_pFrame));
        RwFrameUpdateObjects(m_pFrame);
    }
}

// SetBallDirectionRads and SetBallDirection both end up here, so a turn is recorded once whichever
// of them is called.
void CBall::SetBallDirectionVector(float x, float z)
{
    if (CanRecord())
    {
        CReplayPacket packet = MakePacket(EReplayPacket::BallSetBallDirection, 20);
        PutPacketFloat(&packet, 12, x);
        PutPacketFloat(&packet, 16, z);
        m_pReplay->AddPacket(&packet.m_Header);
    }
    m_Direction = {x, 0.0f, z};
}

void CBall::SetBallDirectionRads(float radians)
{
    // Brings the angle back by one turn at most; more is not needed, as sine and cosine repeat. An
    // angle of 0 points along +x and 90 degrees along +z.
    if (radians < 0.0f)
        radians += TWO_PI;
    if (radians >= TWO_PI)
        radians -= TWO_PI;
    SetBallDirectionVector(std::cos(radians), std::sin(radians));
}

void CBall::SetBallDirection(float degrees)
{
    SetBallDirectionRads(degrees * 0.017453292f);
}

// Does not test for recording, so a caller must make sure that m_pReplay is set.
void CBall::WriteNetContactPacket(const RwV3d& position, const RwV3d& velocity, int32_t side, int32_t kind)
{
    CReplayPacket packet = MakePacket(EReplayPacket::BallNetContact, 44);
    PutPacketFloat(&packet, 12, position.x);
    PutPacketFloat(&packet, 16, position.y);
    PutPacketFloat(&packet, 20, position.z);
    PutPacketFloat(&packet, 24, velocity.x);
    PutPacketFloat(&packet, 28, velocity.y);
    PutPacketFloat(&packet, 32, velocity.z);
    PutPacketInt(&packet, 36, side);
    PutPacketInt(&packet, 40, kind);
    m_pReplay->AddPacket(&packet.m_Header);
}

void CBall::WriteFloorCollisionPacket(bool in, float x, float z)
{
    if (!CanRecord())
        return;
    CReplayPacket packet = MakePacket(EReplayPacket::BallShowFloorCollision, 24);
    // The flag takes two bytes at offset 12 and the next two stay zero, which puts the floats at
    // 16 and 20. ApplyReplayPacket reads it back at the same width.
    const uint16_t flag = in ? 1 : 0;
    std::memcpy(reinterpret_cast<uint8_t*>(&packet) + 12, &flag, sizeof(flag));
    PutPacketFloat(&packet, 16, x);
    PutPacketFloat(&packet, 20, z);
    m_pReplay->AddPacket(&packet.m_Header);
}

// The packet is a bare header: its id and time say all there is.
void CBall::RecordEndOfReplay()
{
    if (!m_Recording || !m_pReplay)
        return;
    CReplayPacket packet = MakePacket(EReplayPacket::EndOfReplay, REPLAY_HEADER_SIZE);
    m_pReplay->AddPacket(&packet.m_Header);
}

void CBall::PointOver()
{
    if (!m_pReplay)
        return;
    CReplayPacket packet = MakePacket(EReplayPacket::BallPointOver, REPLAY_HEADER_SIZE);
    m_pReplay->AddPacket(&packet.m_Header);
}

// Carries out one packet on the ball. The position after it, next, serves just to look ahead from
// one BallSetPosition to another and does not move the cursor.
void CBall::ApplyReplayPacket(const CReplayPacket& packet, int32_t next)
{
    switch (static_cast<EReplayPacket>(packet.m_Header.m_Id))
    {
    case EReplayPacket::BallSetPosition:
    {
        // Comes first because the velocity below is measured from the m_Position it sets.
        SetPosition(GetPacketFloat(packet, 12), GetPacketFloat(packet, 16), GetPacketFloat(packet, 20));
        // A ball carried in a hand gets the velocity of two position packets
        // of different frames; packets of one frame share their time.
        CReplayPacket following;
        if (next >= 0 && m_pReplay->GetPacket(&following, next) >= 0 &&
            following.m_Header.m_Id == static_cast<int32_t>(EReplayPacket::BallSetPosition))
        {
            const float dt = following.m_Header.m_Time - packet.m_Header.m_Time;
            // A gap of 1/30 s or more is not taken as one movement, and the velocity stays as it
            // was. A step of 0.05 in 1/60 s gives a velocity of 3.
            if (dt > 0.0f && dt < 1.0f / 30.0f)
            {
                m_Velocity = {(GetPacketFloat(following, 12) - m_Position.x) / dt,
                              (GetPacketFloat(following, 16) - m_Position.y) / dt,
                              (GetPacketFloat(following, 20) - m_Position.z) / dt};
            }
        }
        break;
    }
    case EReplayPacket::BallSetBallDirection:
        m_Direction = {GetPacketFloat(packet, 12), 0.0f, GetPacketFloat(packet, 16)};
        break;
    case EReplayPacket::BallSetVelocity:
    {
        // The packet holds the level speed and the vertical one; the level speed is spread along
        // m_Direction, so the direction's packet must have been applied before.
        const float horizontal = GetPacketFloat(packet, 12);
        m_Velocity = {m_Direction.x * horizontal, GetPacketFloat(packet, 16), m_Direction.z * horizontal};
        break;
    }
    case EReplayPacket::BallLaunch:
        // Set directly, as SetPosition would also clear m_Flying and could reset the scale. Both
        // fields are in place before Launch, and playback launches again from the recorded values.
        m_Position = {GetPacketFloat(packet, 12), GetPacketFloat(packet, 16), GetPacketFloat(packet, 20)};
        m_Direction = {GetPacketFloat(packet, 24), 0.0f, GetPacketFloat(packet, 28)};
        Launch(0, GetPacketFloat(packet, 32), GetPacketFloat(packet, 36), GetPacketFloat(packet, 40),
               GetPacketFloat(packet, 44), GetPacketInt(packet, 48), -1, GetPacketFloat(packet, 52), 0);
        break;
    case EReplayPacket::BallNetContact:
        if (m_pNet)
        {
            // The net gets the recorded contact in local copies, so whatever it writes to them
            // does not reach the ball.
            RwV3d position = {GetPacketFloat(packet, 12), GetPacketFloat(packet, 16),
                              GetPacketFloat(packet, 20)};
            RwV3d velocity = {GetPacketFloat(packet, 24), GetPacketFloat(packet, 28),
                              GetPacketFloat(packet, 32)};
            m_pNet->BallContact(&position, &velocity, GetPacketInt(packet, 40), true,
                                GetPacketInt(packet, 36));
        }
        m_NetTouchedInFlight = true;
        break;
    case EReplayPacket::BallAdjustFlightPath:
        AdjustFlightPath(GetPacketFloat(packet, 12), GetPacketFloat(packet, 16));
        break;
    case EReplayPacket::BallShowFloorCollision:
    {
        uint16_t in;
        std::memcpy(&in, reinterpret_cast<const uint8_t*>(&packet) + 12, sizeof(in));
        gc_Court.SetGroundMarker(GetPacketFloat(packet, 16), GetPacketFloat(packet, 20), in != 0);
        break;
    }
    case EReplayPacket::BallPointOver:
        GetTennisApp()->m_ReplayAutoEnd = 1.0f;
        break;
    default:
        break;
    }
}

// Moves the ball up to each packet's time before applying it, so packets act at their own moments
// within a frame. From 1.000 with dt 0.016 and a packet at 1.005, it processes 0.005, applies the
// packet and processes the other 0.011. It returns false when no packet is left.
bool CBall::ProcessReplay(float dt)
{
    if (!m_pReplay)
        return false;
    float last = m_ReplayTime;
    m_ReplayTime += dt;
    for (;;)
    {
        const int32_t position = m_pReplay->GetCursor();
        CReplayPacket packet;
        const int32_t next = m_pReplay->GetPacket(&packet, position);
        if (next < 0)
            return false;
        // This packet is still to come: the cursor stays on it for the next call.
        if (packet.m_Header.m_Time > m_ReplayTime)
        {
            Process(m_ReplayTime - last);
            return true;
        }
        // Moved on before the packet is applied, so each one is read once.
        m_pReplay->SetCursor(next);
        Process(packet.m_Header.m_Time - last);
        last = packet.m_Header.m_Time;
        ApplyReplayPacket(packet, next);
    }
}

// The ball's place in mid-flight follows from its launch, so seeking goes back to the BallLaunch
// packet that was found, or to the start if there is none, and plays forward to the time asked
// for.
void CBall::SeekReplay(float time)
{
    if (!m_pReplay)
        return;
    float launchTime = 0.0f;
    const int32_t launch =
        m_pReplay->FindLastPacket(static_cast<int32_t>(EReplayPacket::BallLaunch), time, &launchTime);
    m_pReplay->SetCursor(launch >= 0 ? launch : m_pReplay->GetStart());
    m_ReplayTime = launchTime;
    // ProcessReplay adds this difference to m_ReplayTime, which therefore ends at time.
    ProcessReplay(time - m_ReplayTime);
}

// Without a replay or a recorded launch the present game time is returned instead.
float CBall::GetFirstLaunchTime() const
{
    float time = 0.0f;
    int32_t after = 0;
    if (m_pReplay &&
        m_pReplay->FindFirstPacket(static_cast<int32_t>(EReplayPacket::BallLaunch), &time, &after) >= 0)
        return time;
    return GetTennisApp()->GetGameTime();
}
