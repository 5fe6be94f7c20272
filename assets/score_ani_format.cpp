/*
 * Decodes and checks the header of a scoreboard animation file from raw bytes, without reading the
 * frames. Size, count and lengths are tested in that order, because each test relies on the one
 * before; on failure the total stays 0.
 */
#include "assets/score_ani_format.h"

namespace
{

int32_t ReadInt32(const uint8_t* bytes)
{
    // Assembling the value byte by byte works for any alignment and host byte order.
    const uint32_t value =
        uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
    return static_cast<int32_t>(value);
}

} // namespace

bool DecodeScoreAniHeader(const uint8_t* bytes, uint64_t fileSize, CScoreAniHeader* header,
                          const char** reason)
{
    *header = {};
    if (fileSize < SCORE_ANI_HEADER_SIZE)
    {
        *reason = "the file is shorter than its header";
        return false;
    }
    header->m_Count = ReadInt32(bytes);
    for (int32_t i = 0; i < SCORE_ANI_MAX_ANIMATIONS; ++i)
    {
        header->m_Lengths[i] = ReadInt32(bytes + SCORE_ANI_LENGTHS_OFFSET + 4 * i);
        header->m_SecondTable[i] = ReadInt32(bytes + SCORE_ANI_SECOND_OFFSET + 4 * i);
    }
    if (header->m_Count < 0 || header->m_Count > SCORE_ANI_MAX_ANIMATIONS)
    {
        *reason = "the animation count is outside 0..128";
        return false;
    }
    // 64 bits hold even 128 lengths of the largest int32 times the frame size without overflow.
    uint64_t total = 0;
    for (int32_t i = 0; i < header->m_Count; ++i)
    {
        if (header->m_Lengths[i] < 0)
        {
            *reason = "an animation has fewer than 0 frames";
            return false;
        }
        total += static_cast<uint64_t>(header->m_Lengths[i]);
    }
    // The subtraction cannot wrap, since shorter files were turned away above.
    if (total * SCORE_ANI_FRAME_SIZE > fileSize - SCORE_ANI_HEADER_SIZE)
    {
        *reason = "the frames run past the end of the file";
        return false;
    }
    header->m_TotalFrames = static_cast<uint32_t>(total);
    return true;
}
