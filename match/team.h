// One side of a match: one player in singles and in practice, two in
// doubles. It holds its court end and which of its players serves and which
// receives, passes the rules' point-flow calls to its players, runs its
// players every frame and, for a side with a computer player, judges each
// incoming shot once so that its computer players leave a ball going out.
// It points to its players and owns none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kit/kit.h"

class CBall;
class CPlayer;

// Room for two full roster names and the separator between them.
inline constexpr size_t TEAM_NAME_SIZE = 2 * 32 + 4;

class CTeam
{
public:
    CTeam();
    virtual ~CTeam();
    CTeam(const CTeam&) = delete;
    CTeam& operator=(const CTeam&) = delete;

    // A third player is ignored.
    void AddPlayer(CPlayer* player);
    void Clear();
    void SetCourtEnd(int32_t end);
    int32_t GetCourtEnd() const { return m_CourtEnd; }
    void SetActiveBall(CBall* ball);
    CBall* GetBall() const { return m_pBall; }
    void SetOpponent(CTeam* team) { m_pOpponent = team; }
    CTeam* GetOpponent() const { return m_pOpponent; }

    int32_t GetNumPlayers() const { return m_NumPlayers; }
    CPlayer* GetPlayer(int32_t i) const;
    CPlayer* GetServer() const { return GetPlayer(m_ServerIndex); }
    CPlayer* GetReceiver() const { return GetPlayer(m_ReceiverIndex); }
    int32_t GetServerIndex() const { return m_ServerIndex; }
    int32_t GetReceiverIndex() const { return m_ReceiverIndex; }
    // The other player of this side in doubles; null for a player of the
    // other side and in singles.
    CPlayer* GetPartner(const CPlayer* player) const;
    bool HasPlayer(int32_t playerIndex) const;
    void NextServer();
    void NextReceiver();

    // "Name" in singles, "Name / Name" in doubles, empty without players;
    // one shared buffer, valid until the next call.
    const char* GetDisplayName() const;
    // "Short" or "Short & Short", in a second shared buffer.
    const char* GetShortName() const;
    // The box around the players' reference positions (zero size in
    // singles); false without players.
    bool GetBounds(RwBBox* box) const;
    // The single player's point or the midpoint of two; null without
    // players. One shared vector.
    const RwV3d* GetCentre() const;

    // Point flow, applied to every player of this side.
    void BallLaunched();
    void BallOutOfPlay();
    void SkipToGame();
    void PrepareNextServe();
    bool ArePlayersReady() const;
    void SetPlayersReady(bool ready);
    void SetCameraSide(bool side);
    bool AllInMatchMode() const;
    void StartServe();
    void EnterRally();
    void GetReadyToServe(int32_t box);
    void GetReadyToReceive(int32_t box);
    bool IsShotPending() const { return m_ShotPending; }

    void Update(float dt);

    // Counters the score display raises and shows.
    int32_t m_MatchPoints = 0;
    int32_t m_SetPoints = 0;
    int32_t m_BreakPoints = 0;
    int32_t m_Advantages = 0;

private:
    bool HasComputerPlayer() const;
    // The other side of the court for a doubles partner: 0 and 1 swap, any
    // other value gives -1.
    static int32_t OtherSide(int32_t box);

    int32_t m_ServerIndex = 0;
    int32_t m_ReceiverIndex = 0;
    int32_t m_CourtEnd = -1;
    bool m_ShotPending = false;
    CBall* m_pBall = nullptr;
    CPlayer* m_pPlayers[2] = {};
    int32_t m_NumPlayers = 0;
    CTeam* m_pOpponent = nullptr;
    int32_t m_Turn = 0;
};
