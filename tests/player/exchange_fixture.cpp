/*
 * Puts a headless singles match on top of the player fixture and steps it until a condition holds.
 */
#include "tests/player/exchange_fixture.h"

#include "court/court.h"
#include "player/player_sequences.h"

namespace playertest
{

void CExchangeTest::SetUp()
{
    CPlayerFigureTest::SetUp();
    gc_Court.Reset();
    // The search reads each stroke's speed range.
    LoadPlayerSequenceData();
}

void CExchangeTest::TearDown()
{
    m_Match.reset();
    CPlayerFigureTest::TearDown();
}

void CExchangeTest::StartMatch(int32_t difficulty)
{
    // The old match must go first: its destructor clears the teams and resets the shared ball, and
    // make_unique would build the new match before the assignment destroyed the old one.
    m_Match.reset();
    Bind();
    const CPlayerProfile* roster[2] = {};
    m_Match = std::make_unique<CHeadlessMatch>(
        &m_File, roster,
        CMatchSettings{
            .m_Singles = true, .m_SetsPerMatch = 3, .m_GamesPerSet = 6, .m_Difficulty = difficulty});
}

bool CExchangeTest::RunUntil(const std::function<bool()>& done, int32_t frames)
{
    for (int32_t i = 0; i < frames; ++i)
    {
        Frame();
        if (done())
            return true;
    }
    return false;
}

} // namespace playertest
