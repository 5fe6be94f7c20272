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

void PutFloat(CReplayPacket* packet, int32_t offset, float value)
{
    std::memcpy(reinterpret_cast<uint8_t*>(packet) + offset, &value, sizeof(value));
}

void PutInt(CReplayPacket* packet, int32_t offset, int32_t value)
{
    std::memcpy(reinterpret_cast<uint8_t*>(packet) + offset, &value, sizeof(value));
}

float GetFloat(const CReplayPacket& packet, int32_t offset)
{
    float value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&packet) + offset, sizeof(value));
    return value;
}

int32_t GetInt(const CReplayPacket& packet, int32_t offset)
{
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&packet) + offset, sizeof(value));
    return value;
}

CReplayPacket MakePacket(EReplayPacket id, int16_t size)
{
    CReplayPacket packet{};
    packet.m_Header.m_Size = size;
    packet.m_Header.m_Id = static_cast<int32_t>(id);
    CReplay::StampPacketTime(&packet.m_Header);
    return packet;
}
} // namespace

void CBall::SetPosition(float x, float y, float z)
{
    if (CanRecord())
    {
        CReplayPacket packet = MakePacket(EReplayPacket::BallSetPosition, 24);
        PutFloat(&packet, 12, x);
        PutFloat(&packet, 16, y);
        PutFloat(&packet, 20, z);
        m_pReplay->AddPacket(&packet.m_Header);
    }
    m_Flying = false;
    CPlacedModel::SetPosition(x, y, z);
    if (!m_InPlay)
        m_Scale = 0.8f;
    if (m_pFrame)
    {
        RwMatrixUpdate(RwFrameGetMatrix(m_pFrame));
        RwFrameUpdateObjects(m_pFrame);
    }
}

void CBall::SetBallDirectionVector(float x, float z)
{
    if (CanRecord())
    {
        CReplayPacket packet = MakePacket(EReplayPacket::BallSetBallDirection, 20);
        PutFloat(&packet, 12, x);
        PutFloat(&packet, 16, z);
        m_pReplay->AddPacket(&packet.m_Header);
    }
    m_Direction = {x, 0.0f, z};
}

void CBall::SetBallDirectionRads(float radians)
{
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

void CBall::WriteNetContactPacket(const RwV3d& position, const RwV3d& velocity, int32_t side, int32_t kind)
{
    CReplayPacket packet = MakePacket(EReplayPacket::BallNetContact, 44);
    PutFloat(&packet, 12, position.x);
    PutFloat(&packet, 16, position.y);
    PutFloat(&packet, 20, position.z);
    PutFloat(&packet, 24, velocity.x);
    PutFloat(&packet, 28, velocity.y);
    PutFloat(&packet, 32, velocity.z);
    PutInt(&packet, 36, side);
    PutInt(&packet, 40, kind);
    m_pReplay->AddPacket(&packet.m_Header);
}

void CBall::WriteFloorCollisionPacket(bool in, float x, float z)
{
    if (!CanRecord())
        return;
    CReplayPacket packet = MakePacket(EReplayPacket::BallShowFloorCollision, 24);
    const uint16_t flag = in ? 1 : 0;
    std::memcpy(reinterpret_cast<uint8_t*>(&packet) + 12, &flag, sizeof(flag));
    PutFloat(&packet, 16, x);
    PutFloat(&packet, 20, z);
    m_pReplay->AddPacket(&packet.m_Header);
}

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

void CBall::ApplyReplayPacket(const CReplayPacket& packet, int32_t next)
{
    switch (static_cast<EReplayPacket>(packet.m_Header.m_Id))
    {
    case EReplayPacket::BallSetPosition:
    {
        SetPosition(GetFloat(packet, 12), GetFloat(packet, 16), GetFloat(packet, 20));
        // A ball carried in a hand gets the velocity of two position packets
        // of different frames; packets of one frame share their time.
        CReplayPacket following;
        if (next >= 0 && m_pReplay->GetPacket(&following, next) >= 0 &&
            following.m_Header.m_Id == static_cast<int32_t>(EReplayPacket::BallSetPosition))
        {
            const float dt = following.m_Header.m_Time - packet.m_Header.m_Time;
            if (dt > 0.0f && dt < 1.0f / 30.0f)
            {
                m_Velocity = {(GetFloat(following, 12) - m_Position.x) / dt,
                              (GetFloat(following, 16) - m_Position.y) / dt,
                              (GetFloat(following, 20) - m_Position.z) / dt};
            }
        }
        break;
    }
    case EReplayPacket::BallSetBallDirection:
        m_Direction = {GetFloat(packet, 12), 0.0f, GetFloat(packet, 16)};
        break;
    case EReplayPacket::BallSetVelocity:
    {
        const float horizontal = GetFloat(packet, 12);
        m_Velocity = {m_Direction.x * horizontal, GetFloat(packet, 16), m_Direction.z * horizontal};
        break;
    }
    case EReplayPacket::BallLaunch:
        m_Position = {GetFloat(packet, 12), GetFloat(packet, 16), GetFloat(packet, 20)};
        m_Direction = {GetFloat(packet, 24), 0.0f, GetFloat(packet, 28)};
        Launch(0, GetFloat(packet, 32), GetFloat(packet, 36), GetFloat(packet, 40), GetFloat(packet, 44),
               GetInt(packet, 48), -1, GetFloat(packet, 52), 0);
        break;
    case EReplayPacket::BallNetContact:
        if (m_pNet)
        {
            RwV3d position = {GetFloat(packet, 12), GetFloat(packet, 16), GetFloat(packet, 20)};
            RwV3d velocity = {GetFloat(packet, 24), GetFloat(packet, 28), GetFloat(packet, 32)};
            m_pNet->BallContact(&position, &velocity, GetInt(packet, 40), true, GetInt(packet, 36));
        }
        m_NetTouchedInFlight = true;
        break;
    case EReplayPacket::BallAdjustFlightPath:
        AdjustFlightPath(GetFloat(packet, 12), GetFloat(packet, 16));
        break;
    case EReplayPacket::BallShowFloorCollision:
    {
        uint16_t in;
        std::memcpy(&in, reinterpret_cast<const uint8_t*>(&packet) + 12, sizeof(in));
        gc_Court.SetGroundMarker(GetFloat(packet, 16), GetFloat(packet, 20), in != 0);
        break;
    }
    case EReplayPacket::BallPointOver:
        GetTennisApp()->m_ReplayAutoEnd = 1.0f;
        break;
    default:
        break;
    }
}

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
        if (packet.m_Header.m_Time > m_ReplayTime)
        {
            Process(m_ReplayTime - last);
            return true;
        }
        m_pReplay->SetCursor(next);
        Process(packet.m_Header.m_Time - last);
        last = packet.m_Header.m_Time;
        ApplyReplayPacket(packet, next);
    }
}

void CBall::SeekReplay(float time)
{
    if (!m_pReplay)
        return;
    m_ReplayTime = time;
    int32_t position = m_pReplay->GetStart();
    int32_t launch = -1;
    float launchTime = 0.0f;
    CReplayPacket packet;
    for (;;)
    {
        const int32_t next = m_pReplay->GetPacket(&packet, position);
        if (next < 0 || packet.m_Header.m_Time > time)
            break;
        if (packet.m_Header.m_Id == static_cast<int32_t>(EReplayPacket::BallLaunch))
        {
            launch = position;
            launchTime = packet.m_Header.m_Time;
        }
        position = next;
    }
    m_pReplay->SetCursor(launch >= 0 ? launch : m_pReplay->GetStart());
    m_ReplayTime = launch >= 0 ? launchTime : 0.0f;
    ProcessReplay(time - m_ReplayTime);
}

float CBall::GetFirstLaunchTime() const
{
    if (m_pReplay)
    {
        CReplayPacket packet;
        int32_t position = m_pReplay->GetStart();
        for (;;)
        {
            const int32_t next = m_pReplay->GetPacket(&packet, position);
            if (next < 0)
                break;
            if (packet.m_Header.m_Id == static_cast<int32_t>(EReplayPacket::BallLaunch))
                return packet.m_Header.m_Time;
            position = next;
        }
    }
    return GetTennisApp()->GetGameTime();
}
