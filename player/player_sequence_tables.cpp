// The player sequence tables as the program carries them: the names of the
// player sequences, the 148 sequence definitions, the 64 facial animations,
// the shot parameters of the strokes and the keywords of the two scripts;
// and the working copies that loading edits.
#include "player/player_sequences.h"

#include <algorithm>
#include <array>

#include "player/player.h"

namespace
{
// The names are built while compiling, by a lambda that is called on the spot.
// PLAYER_SEQUENCE_LIST calls the macro once per entry, and each call becomes one assignment, so
// the text and its number come from the same entry and cannot drift apart. A number outside 0 to
// NUM_SEQUENCES - 1 would index past the array, which a constant expression may not do, so the
// build stops there. If two entries shared a number, the later one would win without any message.
constexpr std::array<const char*, NUM_SEQUENCES> SEQUENCE_NAMES = []
{
    // The empty braces set every slot to nullptr before the list is applied. The list need not
    // cover every number, and a number it leaves out keeps nullptr, which FindPlayerSequenceName
    // passes on as "no name". Without the braces such a slot would be uninitialised and could not
    // be part of a constexpr result.
    std::array<const char*, NUM_SEQUENCES> names = {};
#define PLAYER_SEQUENCE_NAME(name, number) names[number] = #name;
    PLAYER_SEQUENCE_LIST(PLAYER_SEQUENCE_NAME)
#undef PLAYER_SEQUENCE_NAME
    return names;
}();

// In this order: a name look-up takes the first row. Three animations serve
// two rows each ("run", "301 - Bounce", "506 - swagger doh"); the names are
// the move-set file's, spaces and all.
// clang-format off
constexpr std::array<CSequenceDefinition, PLAYER_NUM_DEFINITIONS> SEQUENCE_DEFINITIONS = {{
    {.m_Sequence = seqJUMPUP, .m_Animation = "jump up", .m_Speed = 1.0f}, // 0
    {.m_Sequence = seqRAISECUP, .m_Animation = "raise cup", .m_MoodFlags = 0x8, .m_Speed = 1.0f}, // 1
    {.m_Sequence = seqSITRACKET, .m_Animation = "423 - sit in chair racket", .m_MoodFlags = 0x20000000, .m_Speed = 1.0f}, // 2
    {.m_Sequence = seqSITBAG, .m_Animation = "424 - sit in chair bag", .m_MoodFlags = 0x20000000, .m_Speed = 1.0f}, // 3
    {.m_Sequence = seqSTARTRUNFORWARD, .m_Animation = "311 - start run forward", .m_Speed = 2.0f}, // 4
    {.m_Sequence = seqSTOPRUNLEFT, .m_Animation = "510 - come out of run left", .m_Speed = 1.0f}, // 5
    {.m_Sequence = seqSTOPRUNRIGHT, .m_Animation = "511 -  come out of run right", .m_Speed = 1.0f}, // 6
    {.m_Sequence = 15, .m_Animation = "come out of run into a puff", .m_Speed = 1.0f}, // 7
    {.m_Sequence = seqSTANDLOBFORELOW, .m_Animation = "202 - stand lob fore low", .m_ShotFlags = 0x50041, .m_Speed = 1.0f}, // 8
    {.m_Sequence = seqDOUBLEBACKLOWSTRETCH, .m_Animation = "244 - double back low stretch", .m_ShotFlags = 0x40102, .m_Speed = 1.0f}, // 9
    {.m_Sequence = seqVANTORFOREHAND, .m_Animation = "303 - vantor forehand", .m_ShotFlags = 0x30001, .m_Speed = 1.0f}, // 10
    {.m_Sequence = seqFOREHANDVERYLOW, .m_Animation = "315 - forehand very low", .m_ShotFlags = 0x10001, .m_Speed = 1.0f}, // 11
    {.m_Sequence = seqTOPFOREHIGHRUN, .m_Animation = "330 - topspin forehand high run", .m_ShotFlags = 0x101, .m_Speed = 1.0f}, // 12
    {.m_Sequence = seqTOPFORELOWRUN, .m_Animation = "331 - topspin forehand low run", .m_ShotFlags = 0x101, .m_Speed = 1.0f}, // 13
    {.m_Sequence = seqSLICEBACKHIGHRUN, .m_Animation = "332 - slice backhand high run", .m_ShotFlags = 0x10a, .m_Speed = 1.0f}, // 14
    {.m_Sequence = seqSLICEBACKLOWRUN, .m_Animation = "333 - slice backhand low run", .m_ShotFlags = 0x10a, .m_Speed = 1.0f}, // 15
    {.m_Sequence = seqFOREHANDDIVE, .m_Animation = "344 - forehand dive", .m_ShotFlags = 0x301, .m_Speed = 1.0f}, // 16
    {.m_Sequence = seqBACKHANDDIVE, .m_Animation = "344 - backhand dive", .m_ShotFlags = 0x302, .m_Speed = 1.0f}, // 17
    {.m_Sequence = seqSTEPFOREMIDHIGH, .m_Animation = "206 - top fore mid high step", .m_ShotFlags = 0x4001, .m_Speed = 1.0f}, // 18
    {.m_Sequence = seqRUNROTATELEFT, .m_Animation = "280 - fast running left", .m_Speed = 1.0f}, // 19
    {.m_Sequence = seqRUNROTATERIGHT, .m_Animation = "280 - fast running rotate", .m_Speed = 1.0f}, // 20
    {.m_Sequence = seqRUNABOUTTURNLEFT, .m_Animation = "282 - 180 off right foot", .m_Speed = 1.0f}, // 21
    {.m_Sequence = seqRUNABOUTTURNRIGHT, .m_Animation = "282 - 180 off left foot", .m_Speed = 1.0f}, // 22
    {.m_Sequence = seqWAIT, .m_Animation = "wait", .m_MoodFlags = 0x2000, .m_Speed = 1.2f}, // 23
    {.m_Sequence = seqRECEIVING, .m_Animation = "289 - ready", .m_Speed = 1.0f}, // 24
    {.m_Sequence = seqSWAY, .m_Animation = "375 - sway", .m_Speed = 1.0f}, // 25
    {.m_Sequence = seqSWAY1, .m_Animation = "wait 02", .m_Speed = 1.0f}, // 26
    {.m_Sequence = seqSWAY2, .m_Animation = "341 - waiting", .m_Speed = 1.0f}, // 27
    {.m_Sequence = seqCROUCH, .m_Animation = "289 - ready 2", .m_Speed = 1.0f}, // 28
    {.m_Sequence = seqSWAYINRALLY, .m_Animation = "sway", .m_Speed = 1.0f}, // 29
    {.m_Sequence = seqSWAYHITRIGHT, .m_Animation = "375b - sway arm out right", .m_Speed = 1.0f}, // 30
    {.m_Sequence = seqSWAYHITLEFT, .m_Animation = "375c - sway hand out left", .m_Speed = 1.0f}, // 31
    {.m_Sequence = seqSWAYJUMPFORWARD, .m_Animation = "sway jump 4ward", .m_Speed = 1.0f}, // 32
    {.m_Sequence = seqSWAYLOOKRIGHT, .m_Animation = "420 - wait for partner serve", .m_Speed = 1.0f}, // 33
    {.m_Sequence = seqSWAYLOOKLEFT, .m_Animation = "420l - wait for partner serve", .m_Speed = 1.0f}, // 34
    {.m_Sequence = seqDUCK, .m_Animation = "421 - duck move", .m_Speed = 1.0f}, // 35
    {.m_Sequence = seqUPFROMDUCK, .m_Animation = "422 - up from duck", .m_Speed = 1.0f}, // 36
    {.m_Sequence = seqSMACKDIRTOFFFEET, .m_Animation = "smack dirt off feet", .m_Speed = 2.5f}, // 37
    {.m_Sequence = seqWALK, .m_Animation = "run", .m_Speed = 1.0f}, // 38
    {.m_Sequence = seqDASH, .m_Animation = "run", .m_Speed = 1.0f}, // 39
    {.m_Sequence = seqDASHLEFT, .m_Animation = "runleft", .m_Speed = 1.0f}, // 40
    {.m_Sequence = seqDASHRIGHT, .m_Animation = "runright", .m_Speed = 1.0f}, // 41
    {.m_Sequence = seqDASHBACK, .m_Animation = "runback", .m_Speed = 1.0f}, // 42
    {.m_Sequence = seqSTEPLEFT, .m_Animation = "346 - sidesteps left", .m_Speed = 1.0f}, // 43
    {.m_Sequence = seqSTEPRIGHT, .m_Animation = "345 - sidesteps right", .m_Speed = 1.0f}, // 44
    {.m_Sequence = seqBOUNCE, .m_Animation = "301 - Bounce", .m_Speed = 1.0f}, // 45
    {.m_Sequence = seqBOUNCE2, .m_Animation = "303 - bounce also with racket", .m_Speed = 1.0f}, // 46
    {.m_Sequence = seqBOUNCE3, .m_Animation = "305 - Bounce", .m_Speed = 1.0f}, // 47
    {.m_Sequence = seqBOUNCE4, .m_Animation = "301 - Bounce", .m_Speed = 1.0f}, // 48
    {.m_Sequence = seqSERVE, .m_Animation = "268 - serve bounce 2", .m_ShotFlags = 0x800, .m_Speed = 1.0f}, // 49
    {.m_Sequence = seqSERVE2, .m_Animation = "302 - serve", .m_ShotFlags = 0x800, .m_Speed = 2.0f}, // 50
    {.m_Sequence = seqSERVE3, .m_Animation = "304 - serve", .m_ShotFlags = 0x800, .m_Speed = 1.0f}, // 51
    {.m_Sequence = seqSERVE4, .m_Animation = "306 - serve", .m_ShotFlags = 0x800, .m_Speed = 1.0f}, // 52
    {.m_Sequence = seqSTUMBLERIGHT, .m_Animation = "296 - stumble 1", .m_Speed = 1.0f}, // 53
    {.m_Sequence = seqSTUMBLELEFT, .m_Animation = "296 - stumble 2", .m_Speed = 1.0f}, // 54
    {.m_Sequence = seqBACKHIGH, .m_Animation = "314 - high double back", .m_ShotFlags = 0x10002, .m_Speed = 1.0f}, // 55
    {.m_Sequence = seqBACKMID, .m_Animation = "313 - mid double back", .m_ShotFlags = 0x10002, .m_Speed = 1.0f}, // 56
    {.m_Sequence = seqBACKLOW, .m_Animation = "312 - low double back", .m_ShotFlags = 0x10002, .m_Speed = 1.0f}, // 57
    {.m_Sequence = seqDOUBLEBACKLOW, .m_Animation = "321 - double backhand low", .m_ShotFlags = 0x10002, .m_Speed = 1.0f}, // 58
    {.m_Sequence = seqDOUBLEBACKMID, .m_Animation = "322 - double backhand mid", .m_ShotFlags = 0x10002, .m_Speed = 1.0f}, // 59
    {.m_Sequence = seqDOUBLEBACKHIGH, .m_Animation = "323 - double backhand high", .m_ShotFlags = 0x10002, .m_Speed = 1.1f}, // 60
    {.m_Sequence = seqFORELOW, .m_Animation = "315 - forehand low", .m_ShotFlags = 0x10001, .m_Speed = 1.0f}, // 61
    {.m_Sequence = seqFOREMID, .m_Animation = "316 - forehand mid", .m_ShotFlags = 0x10001, .m_Speed = 1.0f}, // 62
    {.m_Sequence = seqFOREHIGH, .m_Animation = "317 - forehand high", .m_ShotFlags = 0x50001, .m_Speed = 1.0f}, // 63
    {.m_Sequence = seqSTEPFORELOW, .m_Animation = "203 - top fore low step", .m_ShotFlags = 0x4001, .m_Speed = 1.0f}, // 64
    {.m_Sequence = seqSTEPFOREMID, .m_Animation = "206 - top fore mid step", .m_ShotFlags = 0x4001, .m_Speed = 1.0f}, // 65
    {.m_Sequence = seqSTEPFOREHIGH, .m_Animation = "209 - top fore high step", .m_ShotFlags = 0x4001, .m_Speed = 1.0f}, // 66
    {.m_Sequence = seqSTRETCHFORELOW, .m_Animation = "204 - top fore low stretch", .m_ShotFlags = 0x8001, .m_Speed = 1.0f}, // 67
    {.m_Sequence = seqSTRETCHFOREMID, .m_Animation = "207 - top fore mid stretch", .m_ShotFlags = 0x8001, .m_Speed = 1.0f}, // 68
    {.m_Sequence = seqSTRETCHFOREHIGH, .m_Animation = "210 - top fore high stretch", .m_ShotFlags = 0x8001, .m_Speed = 1.0f}, // 69
    {.m_Sequence = seqSTEPBACKLOW, .m_Animation = "233 - topspin back low step", .m_ShotFlags = 0x4002, .m_Speed = 1.0f}, // 70
    {.m_Sequence = seqSTEPBACKMID, .m_Animation = "236 - topspin back mid step", .m_ShotFlags = 0x4002, .m_Speed = 1.0f}, // 71
    {.m_Sequence = seqSTEPBACKHIGH, .m_Animation = "239 - topspin back high step", .m_ShotFlags = 0x4002, .m_Speed = 1.0f}, // 72
    {.m_Sequence = seqSTRETCHBACKLOW, .m_Animation = "234 - topspin back low stretch", .m_ShotFlags = 0x4002, .m_Speed = 1.0f}, // 73
    {.m_Sequence = seqSTRETCHBACKMID, .m_Animation = "237 - topspin back mid stretch", .m_ShotFlags = 0x8002, .m_Speed = 1.0f}, // 74
    {.m_Sequence = seqSTRETCHBACKHIGH, .m_Animation = "240 - top back high stretch", .m_ShotFlags = 0x8002, .m_Speed = 1.0f}, // 75
    {.m_Sequence = seqSTEPDOUBLEBACKLOW, .m_Animation = "242 - double backhand low step", .m_ShotFlags = 0x4002, .m_Speed = 1.0f}, // 76
    {.m_Sequence = seqSTEPDOUBLEBACKMID, .m_Animation = "245 - double back mid step", .m_ShotFlags = 0x4002, .m_Speed = 1.0f}, // 77
    {.m_Sequence = seqSTEPDOUBLEBACKHIGH, .m_Animation = "248 - double back high step", .m_ShotFlags = 0x4002, .m_Speed = 1.0f}, // 78
    {.m_Sequence = seqSTRETCHDOUBLEBACKLOW, .m_Animation = "243 - double back low stretch", .m_ShotFlags = 0x8002, .m_Speed = 1.0f}, // 79
    {.m_Sequence = seqSTRETCHDOUBLEBACKMID, .m_Animation = "246 - double back mid stretch", .m_ShotFlags = 0x8002, .m_Speed = 1.0f}, // 80
    {.m_Sequence = seqSTRETCHDOUBLEBACKHIGH, .m_Animation = "249 - double back high stretch", .m_ShotFlags = 0x8002, .m_Speed = 1.0f}, // 81
    {.m_Sequence = seqFOREVOLLEYLOW, .m_Animation = "324 - volley forehand low", .m_ShotFlags = 0x10005, .m_Speed = 1.0f}, // 82
    {.m_Sequence = seqFOREVOLLEYMID, .m_Animation = "325 - volley forehand mid", .m_ShotFlags = 0x10005, .m_Speed = 1.0f}, // 83
    {.m_Sequence = seqFOREVOLLEYHIGH, .m_Animation = "326 - volley forehand high", .m_ShotFlags = 0x10005, .m_Speed = 1.0f}, // 84
    {.m_Sequence = seqBACKVOLLEYLOW, .m_Animation = "327 - volley backhand low", .m_ShotFlags = 0x10006, .m_Speed = 1.0f}, // 85
    {.m_Sequence = seqBACKVOLLEYMID, .m_Animation = "328 - volley backhand mid", .m_ShotFlags = 0x10006, .m_Speed = 1.0f}, // 86
    {.m_Sequence = seqBACKVOLLEYHIGH, .m_Animation = "329 - volley backhand high", .m_ShotFlags = 0x10006, .m_Speed = 1.0f}, // 87
    {.m_Sequence = seqBODYLOW, .m_Animation = "253 - body shot low", .m_ShotFlags = 0x400, .m_Speed = 1.0f}, // 88
    {.m_Sequence = seqBODYMID, .m_Animation = "254 - body shot mid stand", .m_ShotFlags = 0x400, .m_Speed = 1.0f}, // 89
    {.m_Sequence = seqBODYHIGH, .m_Animation = "255 - body shot high stand", .m_ShotFlags = 0x400, .m_Speed = 1.0f}, // 90
    {.m_Sequence = seqDROPFORE, .m_Animation = "334 - dropshot forehand", .m_ShotFlags = 0x40021, .m_Speed = 1.0f}, // 91
    {.m_Sequence = seqDROPBACK, .m_Animation = "335 - dropshot backhand", .m_ShotFlags = 0x40022, .m_Speed = 1.0f}, // 92
    {.m_Sequence = seqBACKSLICELOW, .m_Animation = "318 - backhand low slice", .m_ShotFlags = 0x1000a, .m_Speed = 1.0f}, // 93
    {.m_Sequence = seqBACKSLICEMID, .m_Animation = "319 - backhand mid slice", .m_ShotFlags = 0x1000a, .m_Speed = 1.0f}, // 94
    {.m_Sequence = seqBACKSLICEHIGH, .m_Animation = "320 - backhand high slice", .m_ShotFlags = 0x1000a, .m_Speed = 1.0f}, // 95
    {.m_Sequence = seqSTRETCHBACKSLICELOW, .m_Animation = "215 - Slice Back Low Step", .m_ShotFlags = 0x800a, .m_Speed = 1.0f}, // 96
    {.m_Sequence = seqSTRETCHBACKSLICEMID, .m_Animation = "218 - Slice back mid step", .m_ShotFlags = 0x800a, .m_Speed = 1.0f}, // 97
    {.m_Sequence = seqSTRETCHBACKSLICEHIGH, .m_Animation = "221 - Slice back high step", .m_ShotFlags = 0x800a, .m_Speed = 1.0f}, // 98
    {.m_Sequence = seqSTEPBACKSLICELOW, .m_Animation = "216 - Slice back low stretch", .m_ShotFlags = 0x400a, .m_Speed = 1.0f}, // 99
    {.m_Sequence = seqSTEPBACKSLICEMID, .m_Animation = "219 - Slice back mid stretch", .m_ShotFlags = 0x400a, .m_Speed = 1.0f}, // 100
    {.m_Sequence = seqSTEPBACKSLICEHIGH, .m_Animation = "222 - slice back high stretch", .m_ShotFlags = 0x400a, .m_Speed = 1.0f}, // 101
    {.m_Sequence = seqRUNFORESLICELOW, .m_Animation = "214 - slice fore low run", .m_ShotFlags = 0x109, .m_Speed = 1.0f}, // 102
    {.m_Sequence = seqRUNBACKSLICELOW, .m_Animation = "217 - Slice back low run", .m_ShotFlags = 0x10a, .m_Speed = 1.0f}, // 103
    {.m_Sequence = seqRUNBACKSLICEMID, .m_Animation = "220 - Slice back mid run", .m_ShotFlags = 0x10a, .m_Speed = 1.0f}, // 104
    {.m_Sequence = seqRUNBACKSLICEHIGH, .m_Animation = "223 - Slice back high run", .m_ShotFlags = 0x10a, .m_Speed = 1.0f}, // 105
    {.m_Sequence = seqRUNDOUBLEBACKSLICEMID, .m_Animation = "247 - double back mid run", .m_ShotFlags = 0x10a, .m_Speed = 1.0f}, // 106
    {.m_Sequence = seqRUNDOUBLEBACKSLICEHIGH, .m_Animation = "250 - double back high run", .m_ShotFlags = 0x10a, .m_Speed = 1.0f}, // 107
    {.m_Sequence = seqRUNFORETOPLOW, .m_Animation = "205 - top fore low run", .m_ShotFlags = 0x111, .m_Speed = 1.0f}, // 108
    {.m_Sequence = seqRUNFORETOPMID, .m_Animation = "208 - top fore mid run", .m_ShotFlags = 0x111, .m_Speed = 1.0f}, // 109
    {.m_Sequence = seqRUNFORETOPHIGH, .m_Animation = "211 - top fore high run", .m_ShotFlags = 0x111, .m_Speed = 1.0f}, // 110
    {.m_Sequence = seqRUNBACKTOPMID, .m_Animation = "238 - top back mid run", .m_ShotFlags = 0x112, .m_Speed = 1.0f}, // 111
    {.m_Sequence = seqRUNBACKTOPHIGH, .m_Animation = "241 - top back high run", .m_ShotFlags = 0x112, .m_Speed = 1.0f}, // 112
    {.m_Sequence = seqSMASH, .m_Animation = "251 - Smash", .m_ShotFlags = 0x40081, .m_Speed = 1.0f}, // 113
    {.m_Sequence = seqSMASHRUNBACK, .m_Animation = "252 - Run back smash", .m_ShotFlags = 0x40081, .m_Speed = 1.0f}, // 114
    {.m_Sequence = seqSMASHBACK, .m_Animation = "301 - backhand smash", .m_ShotFlags = 0x40082, .m_Speed = 1.0f}, // 115
    {.m_Sequence = seqWON1, .m_Animation = "500 - won point-waving to crowd (MAX4)", .m_MoodFlags = 0x1008, .m_Speed = 1.2f, .m_Facial = 19, .m_StarFacial = 57}, // 116
    {.m_Sequence = seqWON2, .m_Animation = "501 - won point-waving to crowd2", .m_MoodFlags = 0x1008, .m_Speed = 1.2f, .m_Facial = 20, .m_StarFacial = 58}, // 117
    {.m_Sequence = seqWON3, .m_Animation = "502 - won point-waving to crowd3", .m_MoodFlags = 0x1008, .m_Speed = 1.2f, .m_Facial = 21, .m_StarFacial = 59}, // 118
    {.m_Sequence = seqWON4, .m_Animation = "503 - won point-waving to crowd4", .m_MoodFlags = 0x1008, .m_Speed = 1.2f, .m_Facial = 22, .m_StarFacial = 60}, // 119
    {.m_Sequence = 169, .m_Animation = "punch the air", .m_Speed = 1.0f}, // 120
    {.m_Sequence = seqLOST1, .m_Animation = "506 - swagger", .m_MoodFlags = 0x220, .m_Speed = 1.2f, .m_Facial = 25, .m_StarFacial = 63}, // 121
    {.m_Sequence = seqCINEWALK2, .m_Animation = "506 - swagger doh", .m_MoodFlags = 0x220, .m_Speed = 1.2f, .m_Facial = 36, .m_StarFacial = 36}, // 122
    {.m_Sequence = seqCINEWALK3, .m_Animation = "506 - swagger left", .m_MoodFlags = 0x220, .m_Speed = 1.2f, .m_Facial = 35, .m_StarFacial = 35}, // 123
    {.m_Sequence = seqCINEWALK4, .m_Animation = "506 - swagger right", .m_MoodFlags = 0x220, .m_Speed = 1.2f, .m_Facial = 34, .m_StarFacial = 34}, // 124
    {.m_Sequence = seqCINEWALK5, .m_Animation = "506 - swagger shrug", .m_MoodFlags = 0x220, .m_Speed = 1.2f, .m_Facial = 33, .m_StarFacial = 33}, // 125
    {.m_Sequence = seqCINEWALK6, .m_Animation = "506 - swagger doh", .m_MoodFlags = 0x1001a0, .m_Speed = 1.2f, .m_Facial = 36, .m_StarFacial = 36}, // 126
    {.m_Sequence = seqCINEWALK7, .m_Animation = "506 - swagger arms", .m_MoodFlags = 0x1820, .m_Speed = 1.2f, .m_Facial = 37, .m_StarFacial = 37}, // 127
    {.m_Sequence = seqLOST2, .m_Animation = "507 - swagger-lost", .m_MoodFlags = 0x100, .m_Speed = 1.2f, .m_Facial = 26, .m_StarFacial = 64}, // 128
    {.m_Sequence = seqLOST3, .m_Animation = "508 - swagger-lost2", .m_MoodFlags = 0x100, .m_Speed = 1.2f, .m_Facial = 27, .m_StarFacial = 65}, // 129
    {.m_Sequence = seqLOST4, .m_Animation = "509 - swagger-lost3", .m_MoodFlags = 0x40100, .m_Speed = 1.2f, .m_Facial = 28, .m_StarFacial = 66}, // 130
    {.m_Sequence = seqTRIUMPH, .m_Animation = "triumph 2", .m_MoodFlags = 0x800, .m_Speed = 1.2f, .m_Facial = 2, .m_StarFacial = 40}, // 131
    {.m_Sequence = seqDISGUST, .m_Animation = "259 - disgust", .m_MoodFlags = 0x80, .m_Speed = 1.2f, .m_Facial = 1, .m_StarFacial = 39}, // 132
    {.m_Sequence = seqWONMATCH, .m_Animation = "260 - triumph", .m_MoodFlags = 0x1000, .m_Speed = 1.2f, .m_Facial = 31, .m_StarFacial = 31}, // 133
    {.m_Sequence = seqDISGUST2, .m_Animation = "disgust", .m_MoodFlags = 0x80, .m_Speed = 1.2f, .m_Facial = 29, .m_StarFacial = 67}, // 134
    {.m_Sequence = seqBOW, .m_Animation = "274 - bow", .m_MoodFlags = 0x4, .m_Speed = 1.2f, .m_Facial = 4, .m_StarFacial = 42}, // 135
    {.m_Sequence = seqWALKAWAY, .m_Animation = "266 - long walk", .m_MoodFlags = 0x800, .m_Speed = 1.2f, .m_Facial = 3, .m_StarFacial = 41}, // 136
    {.m_Sequence = seqHEADINHANDS, .m_Animation = "head in hands", .m_MoodFlags = 0x40180, .m_Speed = 1.2f, .m_Facial = 30, .m_StarFacial = 68}, // 137
    {.m_Sequence = seqRUBHEAD, .m_Animation = "275 - rub head", .m_MoodFlags = 0x180, .m_Speed = 1.2f, .m_Facial = 5, .m_StarFacial = 43}, // 138
    {.m_Sequence = seqWAITFAULT, .m_Animation = "504 - wait for serve - fault - walk away", .m_MoodFlags = 0xc0000, .m_Speed = 1.2f, .m_Facial = 24, .m_StarFacial = 62}, // 139
    {.m_Sequence = seqWAITWON, .m_Animation = "505 - won point-walk", .m_MoodFlags = 0x210800, .m_Speed = 1.2f, .m_Facial = 23, .m_StarFacial = 61}, // 140
    {.m_Sequence = seqWAVE1, .m_Animation = "429 - wave to crowd", .m_MoodFlags = 0xa, .m_Speed = 1.2f, .m_Facial = 18, .m_StarFacial = 56}, // 141
    {.m_Sequence = seqWALKAWAY1, .m_Animation = "416 - turn walk standard 04", .m_MoodFlags = 0x4020, .m_Speed = 1.2f, .m_Facial = 16, .m_StarFacial = 54}, // 142
    {.m_Sequence = seqWALKAWAY2, .m_Animation = "415 - turn walk standard 03", .m_MoodFlags = 0x820, .m_Speed = 1.2f, .m_Facial = 15, .m_StarFacial = 53}, // 143
    {.m_Sequence = seqWALKAWAY3, .m_Animation = "414 - turn walk standard 02", .m_MoodFlags = 0x40020, .m_Speed = 1.2f, .m_Facial = 14, .m_StarFacial = 52}, // 144
    {.m_Sequence = seqWALKAWAY4, .m_Animation = "413 - turn walk standard 01", .m_MoodFlags = 0x40020, .m_Speed = 1.2f, .m_Facial = 13, .m_StarFacial = 51}, // 145
    {.m_Sequence = seqMISSEDLEFT1, .m_Animation = "412 - look left ball past 2", .m_MoodFlags = 0x1a4000, .m_Speed = 1.2f, .m_Facial = 12, .m_StarFacial = 50}, // 146
    {.m_Sequence = seqMISSEDRIGHT, .m_Animation = "410 - look right ball past", .m_MoodFlags = 0x1a8000, .m_Speed = 1.2f, .m_Facial = 11, .m_StarFacial = 49}, // 147
}};

// Facial numbers 0, 44 to 48, 56 and 69 have no animation.
constexpr std::array<CFacialDefinition, PLAYER_NUM_FACIALS> FACIAL_DEFINITIONS = {{
    {1, "259 - disgust -facial"},
    {2, "260 - triumph - facial"},
    {3, "266 - long walk - facial"},
    {4, "274 - bow - facial"},
    {5, "275 - rub head - facial"},
    {6, "349 - slap partners hand - facial"},
    {7, "350 - slap hand from above - facial"},
    {8, "351 - slap hand from side - facial"},
    {9, "351 - slap hand side - facial"},
    {10, "352 - partners slap down - facial"},
    {11, "410 - look right ball past - facial"},
    {12, "412 - look left ball past 2 - facial"},
    {13, "413 - turn walk standard 01 - facial"},
    {14, "414 - turn walk standard 02 - facial"},
    {15, "415 - turn walk standard 03 - facial"},
    {16, "416 - turn walk standard 04 - facial"},
    {17, "427 - wave to crowd 2 - facial"},
    {18, "429 - wave to crowd - facial"},
    {19, "500 - won point-waving to crowd - facial"},
    {20, "501 - won point-waving to crowd2 - facial"},
    {21, "502 - won point-waving to crowd3 - facial"},
    {22, "503 - won point-waving to crowd4 - facial"},
    {24, "504 - wait for serve - fault - walk away - facial"},
    {23, "505 - won point-walk - facial"},
    {25, "506 - swagger - facial"},
    {26, "507 - swagger-lost - facial"},
    {27, "508 - swagger-lost2 - facial"},
    {28, "509 - swagger-lost3 - facial"},
    {29, "disgust - facial"},
    {30, "head in hands - facial"},
    {31, "triumph 2 - facial"},
    {38, "run2 - facial"},
    {32, "506 - swagger wipe - facial"},
    {33, "506 - swagger shrug - facial"},
    {34, "506 - swagger right - facial"},
    {35, "506 - swagger left - facial"},
    {36, "506 - swagger doh - facial"},
    {37, "506 - swagger arms - facial"},
    {39, "259 - disgust - vantor facial"},
    {40, "260 - triumph - vantor facial"},
    {41, "266 - long walk - vantor facial"},
    {42, "274 - bow - vantor facial"},
    {43, "275 - rub head - vantor facial"},
    {49, "410 - look right ball past - vantor facial"},
    {50, "412 - look left ball past 2 - vantor facial"},
    {51, "413 - turn walk standard 01 - vantor facial"},
    {52, "414 - turn walk standard 02 - vantor facial"},
    {53, "415 - turn walk standard 03 - vantor facial"},
    {54, "416 - turn walk standard 04 - vantor facial"},
    {55, "429 - wave to crowd - vantor facial"},
    {57, "500 - won point-waving to crowd - vantor facial"},
    {58, "501 - won point-waving to crowd2 - vantor facial"},
    {59, "502 - won point-waving to crowd3 - vantor facial"},
    {60, "503 - won point-waving to crowd4 - vantor facial"},
    {62, "504 - wait for serve - fault - walk away - vantor facial"},
    {61, "505 - won point-walk - vantor facial"},
    {63, "506 - swagger - vantor facial"},
    {64, "507 - swagger-lost - vantor facial"},
    {65, "508 - swagger-lost2 - vantor facial"},
    {66, "509 - swagger-lost3 - vantor facial"},
    {67, "disgust - vantor facial"},
    {68, "head in hands - vantor facial"},
    {70, "aaargh1"},
    {71, "aaargh2"},
}};

// Columns: sequence, power increase back and front, minimum and maximum
// speed, maximum vertical angle, minimum and maximum horizontal angle.
constexpr std::array<CShotParameters, PLAYER_NUM_SHOT_PARAMETERS> SHOT_PARAMETERS = {{
    {seqFOREHIGH, 3.0f, 1.5f, 25.0f, 55.0f, 5.0f, -0.2f, 0.08f},
    {seqSTEPFOREHIGH, 3.0f, 1.5f, 25.0f, 55.0f, 5.0f, -0.2f, 0.08f},
    {seqSTRETCHFOREHIGH, 3.0f, 1.5f, 25.0f, 55.0f, 5.0f, -0.2f, 0.08f},
    {seqFOREHIGHTOP, 3.0f, 1.5f, 25.0f, 55.0f, 5.0f, -0.2f, 0.08f},
    {seqSTEPFOREHIGHTOP, 3.0f, 1.5f, 25.0f, 55.0f, 5.0f, -0.2f, 0.08f},
    {seqSTRETCHFOREHIGHTOP, 3.0f, 1.5f, 25.0f, 55.0f, 5.0f, -0.2f, 0.08f},
    {seqRUNFORETOPHIGH, 3.0f, 1.5f, 25.0f, 55.0f, 5.0f, -0.2f, 0.08f},
    {seqFOREMID, 3.1f, 1.5f, 25.0f, 55.0f, 12.0f, -0.2f, 0.08f},
    {seqSTEPFOREMID, 3.1f, 1.5f, 25.0f, 55.0f, 12.0f, -0.2f, 0.08f},
    {seqSTRETCHFOREMID, 3.1f, 1.5f, 25.0f, 55.0f, 12.0f, -0.2f, 0.08f},
    {seqFOREMIDTOP, 3.1f, 1.5f, 25.0f, 55.0f, 12.0f, -0.2f, 0.08f},
    {seqSTEPFOREMIDTOP, 3.1f, 1.5f, 25.0f, 55.0f, 12.0f, -0.2f, 0.08f},
    {seqSTRETCHFOREMIDTOP, 3.1f, 1.5f, 25.0f, 55.0f, 12.0f, -0.2f, 0.08f},
    {seqRUNFORETOPMID, 3.1f, 1.5f, 25.0f, 55.0f, 12.0f, -0.2f, 0.08f},
    {seqFORELOW, 2.6f, 1.0f, 22.0f, 50.0f, 17.0f, -0.2f, 0.08f},
    {seqSTEPFORELOW, 2.6f, 1.0f, 22.0f, 50.0f, 17.0f, -0.2f, 0.08f},
    {seqSTRETCHFORELOW, 2.6f, 1.0f, 22.0f, 50.0f, 17.0f, -0.2f, 0.08f},
    {seqFORELOWTOP, 2.6f, 1.0f, 22.0f, 50.0f, 17.0f, -0.2f, 0.08f},
    {seqSTEPFORELOWTOP, 2.6f, 1.0f, 22.0f, 50.0f, 17.0f, -0.2f, 0.08f},
    {seqSTRETCHFORELOWTOP, 2.6f, 1.0f, 22.0f, 50.0f, 17.0f, -0.2f, 0.08f},
    {seqRUNFORETOPLOW, 2.6f, 1.0f, 22.0f, 50.0f, 17.0f, -0.2f, 0.08f},
    {seqFOREVOLLEYHIGH, 1.8f, 0.5f, 14.0f, 30.0f, 30.0f, -0.2f, 0.08f},
    {seqFOREVOLLEYMID, 1.8f, 0.5f, 14.0f, 30.0f, 30.0f, -0.2f, 0.08f},
    {seqFOREVOLLEYLOW, 1.8f, 0.5f, 14.0f, 30.0f, 30.0f, -0.2f, 0.08f},
    {seqSTRETCHFOREVOLLEYHIGH, 1.8f, 0.5f, 14.0f, 30.0f, 30.0f, -0.2f, 0.08f},
    {seqSTRETCHFOREVOLLEYMID, 1.8f, 0.5f, 14.0f, 30.0f, 30.0f, -0.2f, 0.08f},
    {seqSTRETCHFOREVOLLEYLOW, 1.8f, 0.5f, 14.0f, 30.0f, 30.0f, -0.2f, 0.08f},
    {seqFORESLICEHIGH, 2.7f, 1.0f, 25.0f, 50.0f, 5.0f, -0.2f, 0.08f},
    {seqSTRETCHFORESLICEHIGH, 2.7f, 1.0f, 25.0f, 50.0f, 5.0f, -0.2f, 0.08f},
    {seqSTEPFORESLICEHIGH, 2.7f, 1.0f, 25.0f, 50.0f, 5.0f, -0.2f, 0.08f},
    {seqSTEPFOREMIDHIGH, 2.7f, 1.0f, 25.0f, 50.0f, 5.0f, -0.2f, 0.08f},
    {seqFORESLICEMID, 2.7f, 1.0f, 25.0f, 50.0f, 12.0f, -0.2f, 0.08f},
    {seqSTRETCHFORESLICEMID, 2.7f, 1.0f, 25.0f, 50.0f, 12.0f, -0.2f, 0.08f},
    {seqSTEPFORESLICEMID, 2.7f, 1.0f, 25.0f, 50.0f, 12.0f, -0.2f, 0.08f},
    {seqSTANDLOBFORELOW, 2.7f, 1.0f, 25.0f, 50.0f, 12.0f, -0.2f, 0.08f},
    {seqVANTORFOREHAND, 2.7f, 1.0f, 25.0f, 50.0f, 12.0f, -0.2f, 0.08f},
    {seqFOREHANDVERYLOW, 2.7f, 1.0f, 25.0f, 50.0f, 12.0f, -0.2f, 0.08f},
    {seqFORESLICELOW, 2.7f, 1.0f, 25.0f, 50.0f, 17.0f, -0.2f, 0.08f},
    {seqSTRETCHFORESLICELOW, 2.7f, 1.0f, 25.0f, 50.0f, 17.0f, -0.2f, 0.08f},
    {seqSTEPFORESLICELOW, 2.7f, 1.0f, 25.0f, 50.0f, 17.0f, -0.2f, 0.08f},
    {seqRUNFORESLICELOW, 2.7f, 1.0f, 25.0f, 50.0f, 17.0f, -0.2f, 0.08f},
    {seqTOPFOREHIGHRUN, 3.2f, 1.0f, 25.0f, 55.0f, 5.0f, -0.2f, 0.08f},
    {seqTOPFORELOWRUN, 3.2f, 1.0f, 25.0f, 55.0f, 12.0f, -0.2f, 0.08f},
    {seqBACKHIGH, 2.9f, 1.2f, 25.0f, 50.0f, 5.0f, -0.08f, 0.2f},
    {seqSTEPBACKHIGH, 2.9f, 1.2f, 25.0f, 50.0f, 5.0f, -0.08f, 0.2f},
    {seqSTRETCHBACKHIGH, 2.9f, 1.2f, 25.0f, 50.0f, 5.0f, -0.08f, 0.2f},
    {seqBACKMID, 2.9f, 1.2f, 25.0f, 50.0f, 12.0f, -0.08f, 0.2f},
    {seqSTEPBACKMID, 2.9f, 1.2f, 25.0f, 50.0f, 12.0f, -0.08f, 0.2f},
    {seqSTRETCHBACKMID, 2.9f, 1.2f, 25.0f, 50.0f, 12.0f, -0.08f, 0.2f},
    {seqBACKLOW, 2.5f, 1.3f, 20.0f, 40.0f, 17.0f, -0.08f, 0.2f},
    {seqSTEPBACKLOW, 2.5f, 1.8f, 20.0f, 40.0f, 17.0f, -0.08f, 0.2f},
    {seqSTRETCHBACKLOW, 2.5f, 1.1f, 20.0f, 40.0f, 17.0f, -0.08f, 0.2f},
    {seqDOUBLEBACKLOW, 3.0f, 1.4f, 27.0f, 55.0f, 5.0f, -0.08f, 0.2f},
    {seqDOUBLEBACKMID, 3.0f, 1.4f, 27.0f, 55.0f, 12.0f, -0.08f, 0.2f},
    {seqDOUBLEBACKHIGH, 2.6f, 1.0f, 22.0f, 45.0f, 17.0f, -0.08f, 0.2f},
    {seqSTEPDOUBLEBACKHIGH, 3.2f, 1.4f, 27.0f, 55.0f, 5.0f, -0.08f, 0.2f},
    {seqSTRETCHDOUBLEBACKHIGH, 3.2f, 1.4f, 27.0f, 55.0f, 5.0f, -0.08f, 0.2f},
    {seqSTEPDOUBLEBACKMID, 3.2f, 1.4f, 27.0f, 55.0f, 12.0f, -0.08f, 0.2f},
    {seqSTRETCHDOUBLEBACKMID, 3.2f, 1.4f, 27.0f, 55.0f, 12.0f, -0.08f, 0.2f},
    {seqSTEPDOUBLEBACKLOW, 2.7f, 1.0f, 22.0f, 45.0f, 17.0f, -0.08f, 0.2f},
    {seqSTRETCHDOUBLEBACKLOW, 2.7f, 1.0f, 22.0f, 45.0f, 17.0f, -0.08f, 0.2f},
    {seqBACKVOLLEYHIGH, 1.8f, 0.5f, 14.0f, 30.0f, 30.0f, -0.08f, 0.2f},
    {seqBACKVOLLEYMID, 1.8f, 0.5f, 14.0f, 30.0f, 30.0f, -0.08f, 0.2f},
    {seqBACKVOLLEYLOW, 1.8f, 0.5f, 14.0f, 30.0f, 30.0f, -0.08f, 0.2f},
    {seqSTRETCHBACKVOLLEYHIGH, 1.8f, 0.5f, 14.0f, 30.0f, 30.0f, -0.08f, 0.2f},
    {seqSTRETCHBACKVOLLEYMID, 1.8f, 0.5f, 14.0f, 30.0f, 30.0f, -0.08f, 0.2f},
    {seqSTRETCHBACKVOLLEYLOW, 1.8f, 0.5f, 14.0f, 30.0f, 30.0f, -0.08f, 0.2f},
    {seqDOUBLEBACKLOWSTRETCH, 3.2f, 1.0f, 22.0f, 55.0f, 17.0f, -0.08f, 0.2f},
    {seqDOUBLEBACKHIGHTOP, 3.0f, 1.4f, 25.0f, 50.0f, 5.0f, -0.08f, 0.2f},
    {seqSTEPDOUBLEBACKHIGHTOP, 3.0f, 1.4f, 25.0f, 50.0f, 5.0f, -0.08f, 0.2f},
    {seqSTRETCHDOUBLEBACKHIGHTOP, 3.0f, 1.4f, 25.0f, 50.0f, 5.0f, -0.08f, 0.2f},
    {seqRUNBACKTOPHIGH, 3.0f, 1.4f, 25.0f, 50.0f, 5.0f, -0.08f, 0.2f},
    {seqDOUBLEBACKMIDTOP, 3.0f, 1.4f, 25.0f, 50.0f, 12.0f, -0.08f, 0.2f},
    {seqSTEPDOUBLEBACKMIDTOP, 3.0f, 1.4f, 25.0f, 50.0f, 12.0f, -0.08f, 0.2f},
    {seqSTRETCHDOUBLEBACKMIDTOP, 3.0f, 1.4f, 25.0f, 50.0f, 12.0f, -0.08f, 0.2f},
    {seqRUNBACKTOPMID, 3.0f, 1.4f, 25.0f, 50.0f, 12.0f, -0.08f, 0.2f},
    {seqDOUBLEBACKLOWTOP, 2.5f, 1.0f, 20.0f, 40.0f, 17.0f, -0.08f, 0.2f},
    {seqSTEPDOUBLEBACKLOWTOP, 2.5f, 1.0f, 20.0f, 40.0f, 17.0f, -0.08f, 0.2f},
    {seqSTRETCHDOUBLEBACKLOWTOP, 2.5f, 1.0f, 20.0f, 40.0f, 17.0f, -0.08f, 0.2f},
    {seqRUNBACKTOPLOW, 2.5f, 1.0f, 20.0f, 40.0f, 17.0f, -0.08f, 0.2f},
    {seqBACKSLICEHIGH, 2.7f, 1.1f, 25.0f, 50.0f, 5.0f, -0.08f, 0.2f},
    {seqRUNBACKSLICEHIGH, 2.7f, 1.1f, 25.0f, 50.0f, 5.0f, -0.08f, 0.2f},
    {seqBACKSLICEMID, 2.7f, 1.1f, 25.0f, 50.0f, 12.0f, -0.08f, 0.2f},
    {seqRUNBACKSLICEMID, 2.7f, 1.1f, 25.0f, 50.0f, 12.0f, -0.08f, 0.2f},
    {seqSLICEBACKHIGHRUN, 2.7f, 1.1f, 25.0f, 50.0f, 12.0f, -0.08f, 0.2f},
    {seqSLICEBACKLOWRUN, 2.7f, 1.1f, 25.0f, 50.0f, 12.0f, -0.08f, 0.2f},
    {seqBACKSLICELOW, 2.7f, 1.1f, 25.0f, 50.0f, 17.0f, -0.08f, 0.2f},
    {seqRUNBACKSLICELOW, 2.7f, 1.1f, 25.0f, 50.0f, 17.0f, -0.08f, 0.2f},
    {seqSTRETCHBACKSLICEHIGH, 2.7f, 1.0f, 25.0f, 50.0f, 5.0f, -0.08f, 0.2f},
    {seqSTEPBACKSLICEHIGH, 2.7f, 1.0f, 25.0f, 50.0f, 5.0f, -0.08f, 0.2f},
    {seqRUNDOUBLEBACKSLICEHIGH, 2.7f, 1.0f, 25.0f, 50.0f, 5.0f, -0.08f, 0.2f},
    {seqSTRETCHBACKSLICEMID, 2.7f, 1.0f, 25.0f, 50.0f, 12.0f, -0.08f, 0.2f},
    {seqSTEPBACKSLICEMID, 2.7f, 1.0f, 25.0f, 50.0f, 12.0f, -0.08f, 0.2f},
    {seqRUNDOUBLEBACKSLICEMID, 2.7f, 1.0f, 25.0f, 50.0f, 12.0f, -0.08f, 0.2f},
    {seqSTRETCHBACKSLICELOW, 2.7f, 1.0f, 25.0f, 50.0f, 17.0f, -0.08f, 0.2f},
    {seqSTEPBACKSLICELOW, 2.7f, 1.0f, 25.0f, 50.0f, 17.0f, -0.08f, 0.2f},
    {seqRUNDOUBLEBACKSLICELOW, 2.7f, 1.0f, 25.0f, 50.0f, 17.0f, -0.08f, 0.2f},
    {seqBODYHIGH, 1.95f, 0.9f, 7.0f, 70.0f, 14.0f, -0.12f, 0.12f},
    {seqBODYMID, 1.95f, 0.9f, 7.0f, 70.0f, 17.0f, -0.12f, 0.12f},
    {seqBODYLOW, 1.95f, 0.9f, 7.0f, 70.0f, 17.0f, -0.12f, 0.12f},
    {seqSTANDINGLOB, 3.0f, 1.2f, 20.0f, 50.0f, 40.0f, -0.25f, 0.25f},
    {seqSTRETCHINGLOB, 3.0f, 1.2f, 20.0f, 50.0f, 35.0f, -0.25f, 0.25f},
    {seqSTEPPINGLOB, 3.0f, 1.2f, 20.0f, 50.0f, 30.0f, -0.25f, 0.25f},
    {seqSMASH, 4.0f, 3.0f, 30.0f, 100.0f, 3.0f, -0.3f, 0.3f},
    {seqSMASHRUNBACK, 4.0f, 3.0f, 30.0f, 100.0f, 3.0f, -0.3f, 0.3f},
    {seqSMASHBACK, 4.0f, 3.0f, 30.0f, 100.0f, 3.0f, -0.3f, 0.3f},
    {seqDROPFORE, 1.95f, 1.05f, 7.0f, 70.0f, 15.0f, -1.0f, 1.0f},
    {seqDROPBACK, 1.95f, 1.05f, 7.0f, 70.0f, 15.0f, -1.0f, 1.0f},
    {seqSTUMBLELEFT, 1.9f, 1.2f, 15.0f, 25.0f, 40.0f, -0.1f, 0.1f},
    {seqSTUMBLERIGHT, 1.9f, 1.2f, 15.0f, 25.0f, 40.0f, -0.1f, 0.1f},
    {seqFOREHANDDIVE, 1.95f, 1.05f, 7.0f, 70.0f, 15.0f, -0.2f, 0.08f},
    {seqBACKHANDDIVE, 1.95f, 1.05f, 7.0f, 70.0f, 15.0f, -0.08f, 0.2f},
    {-1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
}};

// clang-format on

constexpr std::array<CInfCommand, PLAYER_NUM_KEYWORDS + 1> KEYWORDS = {{
    {KEYWORD_SEQUENCE, "SEQUENCE"},
    {KEYWORD_SPEED, "SPEED"},
    {KEYWORD_MINSPEED, "MINSPEED"},
    {KEYWORD_MAXSPEED, "MAXSPEED"},
    {KEYWORD_SHOT_SEQUENCE, "SHOT_SEQUENCE"},
    {KEYWORD_POWER_INCREASE_BACK, "POWER_INCREASE_BACK"},
    {KEYWORD_POWER_INCREASE_FRONT, "POWER_INCREASE_FRONT"},
    {KEYWORD_MINIMUM_SPEED, "MINIMUM_SPEED"},
    {KEYWORD_MAXIMUM_SPEED, "MAXIMUM_SPEED"},
    {KEYWORD_MAXIMUM_VERTICAL_ANGLE, "MAXIMUM_VERTICAL_ANGLE"},
    {KEYWORD_MINIMUM_HORIZONTAL_ANGLE, "MINIMUM_HORIZONTAL_ANGLE"},
    {KEYWORD_MAXIMUM_HORIZONTAL_ANGLE, "MAXIMUM_HORIZONTAL_ANGLE"},
    {INF_END_OF_TABLE, nullptr},
}};

// The working copy starts equal to SEQUENCE_DEFINITIONS row for row and is the one
// FindSequenceDefinition searches, so an edit here changes later look-ups while the constant table
// keeps the starting values. Row i of both arrays describes the same sequence until an edit
// changes it, so assigning the constant row i to the working row i undoes an edit. The constant
// table must stay declared above this line, since it is the initialiser.
std::array<CSequenceDefinition, PLAYER_NUM_DEFINITIONS> s_Definitions = SEQUENCE_DEFINITIONS;
// The closing row with sequence -1 is copied along with the strokes, so it counts towards the size
// of this array as well. FindShotParameters stops at the end of the array and not at that row, but
// other code that walks the copy will meet it. An edit stays in force until something writes over
// it, because the copy is made once, when the program starts.
std::array<CShotParameters, PLAYER_NUM_SHOT_PARAMETERS> s_ShotParameters = SHOT_PARAMETERS;
} // namespace

// Gives the definitions as they were before any edit. Use GetPlayerSequenceDefinitions for the
// values in force: after a speed has been changed there, this table still shows the old one, for
// example 2.0 for seqSERVE2 in row 50. That makes it the reference to compare with or restore
// from.
std::span<const CSequenceDefinition> GetSequenceDefinitionTable()
{
    // The array converts to a span without copying a row. It has static storage, so the span and
    // pointers into it stay valid for the whole run, and the const element type keeps callers from
    // writing to the constant table.
    return SEQUENCE_DEFINITIONS;
}

// Gives the facial animations with their numbers. Unlike the definitions and the shot parameters
// they have no working copy, so every caller sees the same fixed rows. The m_Facial and
// m_StarFacial members of a sequence definition hold numbers of this kind.
std::span<const CFacialDefinition> GetFacialDefinitionTable()
{
    // A facial number is not a position in this span. The numbering starts at 1, has gaps and is
    // not in order: index 0 holds number 1, index 22 holds 24, and index 31 holds 38. A caller has
    // to search the rows for the number it wants, and has to cope with finding none.
    return FACIAL_DEFINITIONS;
}

// Gives the shot parameters before any edit, the counterpart of GetPlayerShotParameters. Strokes
// that share values still have a row each, so that one can be tuned alone. Forehand and backhand
// rows mostly mirror their horizontal angles: seqFOREMID runs from -0.2 to 0.08 and seqBACKMID
// from -0.08 to 0.2.
std::span<const CShotParameters> GetShotParameterTable()
{
    // The size of the span includes the closing row, whose sequence is -1 and whose other values
    // are all zero. A caller that walks the whole span must skip that row or stop at it, or it
    // will treat it as a stroke with no power and no speed.
    return SHOT_PARAMETERS;
}

// One keyword table holds the words of both scripts. SEQUENCE and SHOT_SEQUENCE are separate
// entries, as are MINSPEED and MINIMUM_SPEED, so a word has to be matched as a whole: looking for
// SEQUENCE anywhere inside a word would also hit SHOT_SEQUENCE. A new keyword needs its row before
// the closing one and a matching rise in PLAYER_NUM_KEYWORDS.
const CInfCommand* GetPlayerSequenceKeywords()
{
    // Only a pointer to the first row is returned, so the length is lost and a reader must stop at
    // the row with INF_END_OF_TABLE, whose text is nullptr. The array is sized PLAYER_NUM_KEYWORDS
    // + 1 to make room for that row. Without it a search for an unknown word would run past the
    // end of the array. The check for the end has to come before the text is used.
    return KEYWORDS.data();
}

// Turns a sequence number into its identifier as text by indexing SEQUENCE_NAMES directly, so the
// cost is the same for every number. The result is nullptr both for a number out of range and for
// one inside the range that the list does not name, and the caller cannot tell the two apart. It
// must test the result before printing or comparing it. The text is a string literal, so nobody
// frees it and it stays valid for the whole run.
const char* FindPlayerSequenceName(int32_t sequence)
{
    // Both bounds are tested on the signed value before the cast. Converted first, -1 would become
    // a huge size_t and index far outside the array. The upper test is strict because the last
    // slot is NUM_SEQUENCES - 1: NUM_SEQUENCES itself gives nullptr.
    return sequence >= 0 && sequence < NUM_SEQUENCES ? SEQUENCE_NAMES[static_cast<size_t>(sequence)]
                                                     : nullptr;
}

// Gives write access to the definitions that FindSequenceDefinition reads. Changes take effect for
// the next look-up, and a pointer handed out earlier shows them too, because it points into the
// same rows. Keep the rows in their order when editing: a walk from the front for the animation
// "run" stops at row 38, seqWALK, and does not reach row 39, seqDASH, although both play it.
// Changing m_Sequence alters which number a row answers to.
std::span<CSequenceDefinition> GetPlayerSequenceDefinitions()
{
    // The span refers to the array itself and not to a copy, so a write through it is an edit of
    // the shared table. Rows can be overwritten but not added or removed, as the array has a fixed
    // size, and for the same reason its rows never move in memory.
    return s_Definitions;
}

// Gives write access to all the shot parameters at once, where FindShotParameters gives one row.
// Both reach the same storage, so an edit made through one is seen through the other. No relation
// between the columns is checked here: whoever writes a row has to keep its minimum speed at or
// below its maximum, and likewise the two horizontal angles.
std::span<CShotParameters> GetPlayerShotParameters()
{
    // As in the constant table, the last row is the one with sequence -1, and it lies inside the
    // span. Code that edits every row should leave it alone, since a reader that stops at -1
    // depends on it. It is also no spare row for a new stroke, because using it would leave the
    // table without an end mark.
    return s_ShotParameters;
}

// Finds the parameters of one stroke in the working copy, by a walk from the front to the first
// row with that sequence. The result is nullptr for a sequence that has none, and that is a normal
// answer: seqJUMPUP and even seqSERVE have a definition but no row here. The pointer is not const,
// so writing through it edits the table for everyone. It belongs to the table and must not be
// freed.
CShotParameters* FindShotParameters(int32_t sequence)
{
    // This test keeps the closing row from being found. Without it a sequence of -1 would walk
    // past all the strokes, match the row {-1, 0.0f, ...} and return it, and the caller would get
    // zero power, zero speeds and zero angles instead of nullptr. The upper bound turns away
    // numbers that are no sequence at all before any row is looked at.
    if (sequence < 0 || sequence >= NUM_SEQUENCES)
        return nullptr;
    // The last argument is a projection: each row's m_Sequence is compared with the number, so no
    // lambda is needed. For seqSMASHBACK the walk ends at the row with power increases 4.0 and 3.0
    // and speeds from 30.0 to 100.0. A sequence without a row costs a walk through the whole
    // array. If an edit gave two rows the same sequence, the second would no longer be reached.
    const auto row = std::ranges::find(s_ShotParameters, sequence, &CShotParameters::m_Sequence);
    // The end iterator refers to no row, so it must be tested before it is dereferenced. The &*
    // turns the iterator into a plain pointer, which is needed because a standard library may make
    // array iterators a class of their own that does not convert to one.
    return row == s_ShotParameters.end() ? nullptr : &*row;
}

// Finds the definition of one sequence in the working copy, so it returns edited values and not
// those of GetSequenceDefinitionTable. The pointer is const, which leaves changes to
// GetPlayerSequenceDefinitions. A valid sequence number is no promise of a row: seqFOREHIGHTOP has
// shot parameters but no row of its own in the definitions, so callers have to handle nullptr. The
// two look-ups are independent, and a hit in one says nothing about the other.
const CSequenceDefinition* FindSequenceDefinition(int32_t sequence)
{
    // There is no range test as in FindShotParameters, because this table has no closing row that
    // a bad number could match. With the definitions as they start out, -1 is compared with all
    // 148 rows, matches none and ends as nullptr. That would change if a row with -1 were added as
    // an end mark, and a test would then be needed here too. The search runs on the number and not
    // on the row index: seqWALK is found in row 38 whatever its own value is.
    const auto row = std::ranges::find(s_Definitions, sequence, &CSequenceDefinition::m_Sequence);
    // The address is that of the row inside s_Definitions. It stays usable for the whole run, but
    // it is a view and not a snapshot: a caller that needs the values from before a later edit has
    // to copy the row.
    return row == s_Definitions.end() ? nullptr : &*row;
}
