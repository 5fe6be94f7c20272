// The commentator's speech table: 27 categories (0..26) of 30 slots each; a
// slot holds a sample name or is empty, and the names of a category fill its
// first slots. The named slots, taken in table order (category 0 first, slot
// 0 first), are the commentary lines 0..225: the sound back end lists one
// "comm\<name>.wav" for each, so line n is the same recording on both sides.
// This header and its source use nothing else of the game, so a data tool
// can build them in to learn the names of the recordings.
#pragma once

#include <cstdint>

inline constexpr int32_t SPEECH_CATEGORIES = 27;
inline constexpr int32_t SPEECH_SLOTS = 30;
inline constexpr int32_t SPEECH_ENTRIES = SPEECH_CATEGORIES * SPEECH_SLOTS;
inline constexpr int32_t COMMENTARY_LINES = 226;

// The name of table entry `entry` (category x 30 + slot); null for an empty
// slot or an entry outside 0..809.
const char* GetSpeechTableName(int32_t entry);
// The sample name of commentary line 0..225, null outside; the lines in
// order are the recordings the speech archive holds.
const char* GetCommentaryLineName(int32_t line);
