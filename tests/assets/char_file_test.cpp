#include "assets/char_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/rt/rt.h"

#include "assets/chunk_stream.h"
#include "tests/core/pak_fixture.h"
#include "tests/assets/asset_test_support.h"

using namespace assets_test;

namespace
{

CCharClumpData* AddClumpRecord(CCharFile& file, const char* name, const char* model, const char* path)
{
    auto record = std::make_unique<CCharClumpData>();
    rt::CopyBounded(record->m_Name, sizeof record->m_Name, name);
    rt::CopyBounded(record->m_File, sizeof record->m_File, model);
    rt::CopyBounded(record->m_Path, sizeof record->m_Path, path);
    record->m_Owner = &file;
    file.m_ClumpRecords.push_back(std::move(record));
    return file.m_ClumpRecords.back().get();
}

CCharacterData* AddCharacter(CCharFile& file, const char* name, std::initializer_list<const char*> clumps)
{
    auto character = std::make_unique<CCharacterData>();
    rt::CopyBounded(character->m_Name, sizeof character->m_Name, name);
    for (const char* clump : clumps)
    {
        CCharName entry = {};
        rt::CopyBounded(entry.data(), entry.size(), clump);
        character->m_ClumpNames.push_back(entry);
    }
    character->m_Owner = &file;
    file.m_Characters.push_back(std::move(character));
    return file.m_Characters.back().get();
}

// A sequence whose every stored value differs (seed keeps sequences apart).
CSequenceData* AddSequence(CCharFile& file, const char* name, float seed)
{
    auto s = std::make_unique<CSequenceData>();
    rt::CopyBounded(s->m_Name, sizeof s->m_Name, name);
    rt::FormatBounded(s->m_Source, sizeof s->m_Source, "C:\\anims\\%s.max", name);
    rt::FormatBounded(s->m_File, sizeof s->m_File, "%s.anm", name);
    float v = seed;
    auto next = [&v] { return v += 0.25f; };
    s->m_Duration = next();
    s->m_StartTime = next();
    s->m_EndTime = next();
    s->m_Kind = 3;
    s->m_Moving = 1;
    for (float* field : {&s->m_Contact.m_Time,
                         &s->m_Contact.m_C4,
                         &s->m_Contact.m_C8,
                         &s->m_Contact.m_C12,
                         &s->m_Contact.m_C16,
                         &s->m_Contact.m_C20,
                         &s->m_Contact.m_C24,
                         &s->m_Contact.m_C28,
                         &s->m_Contact.m_C32,
                         &s->m_Contact.m_Position[0],
                         &s->m_Contact.m_Position[1],
                         &s->m_Contact.m_Position[2],
                         &s->m_Motion[0],
                         &s->m_Motion[1],
                         &s->m_Motion[2],
                         &s->m_Stride,
                         &s->m_Spare,
                         &s->m_HeightOffset,
                         &s->m_EventTimes[0],
                         &s->m_EventTimes[1],
                         &s->m_EventTimes[2],
                         &s->m_EventTimes[3]})
        *field = next();
    s->m_Loops = 1;
    s->m_BallWindowFlag = 1;
    for (CBallWindow& window : s->m_BallWindows)
    {
        window.m_Enabled = 1;
        window.m_StartTime = next();
        window.m_EndTime = next();
        for (float& axis : window.m_Velocity)
            axis = next();
    }
    s->m_RootSpline = 1;
    s->m_Facial = 1;
    file.m_Sequences.push_back(std::move(s));
    return file.m_Sequences.back().get();
}

void ExpectSameSequence(const CSequenceData& a, const CSequenceData& b)
{
    EXPECT_STREQ(a.m_Name, b.m_Name);
    EXPECT_STREQ(a.m_Source, b.m_Source);
    EXPECT_STREQ(a.m_File, b.m_File);
    EXPECT_EQ(a.m_Duration, b.m_Duration);
    EXPECT_EQ(a.m_StartTime, b.m_StartTime);
    EXPECT_EQ(a.m_EndTime, b.m_EndTime);
    EXPECT_EQ(a.m_Kind, b.m_Kind);
    EXPECT_EQ(a.m_Moving, b.m_Moving);
    EXPECT_EQ(memcmp(&a.m_Contact, &b.m_Contact, sizeof a.m_Contact), 0);
    EXPECT_EQ(memcmp(a.m_Motion, b.m_Motion, sizeof a.m_Motion), 0);
    EXPECT_EQ(a.m_Stride, b.m_Stride);
    EXPECT_EQ(a.m_Spare, b.m_Spare);
    EXPECT_EQ(a.m_HeightOffset, b.m_HeightOffset);
    EXPECT_EQ(memcmp(a.m_EventTimes, b.m_EventTimes, sizeof a.m_EventTimes), 0);
    EXPECT_EQ(a.m_BallWindowFlag, b.m_BallWindowFlag);
    EXPECT_EQ(memcmp(a.m_BallWindows, b.m_BallWindows, sizeof a.m_BallWindows), 0);
    EXPECT_EQ(a.m_Loops, b.m_Loops);
    EXPECT_EQ(a.m_RootSpline, b.m_RootSpline);
    EXPECT_EQ(a.m_Facial, b.m_Facial);
    EXPECT_EQ(a.m_TimeScale, 1.0f);
}

// Two models, two characters (one of both models) and two sequences.
void MakeSample(CCharFile& file)
{
    AddClumpRecord(file, "PLAYER", "player.dff", "C:\\art\\player.max");
    AddClumpRecord(file, "RACKET", "racket.dff", "C:\\art\\racket.max");
    CCharacterData* player = AddCharacter(file, "PLAYER", {"PLAYER", "RACKET"});
    player->m_ExtraValue = 7;
    rt::CopyBounded(player->m_ExtraText, sizeof player->m_ExtraText, "extra");
    AddCharacter(file, "UMPIRE", {"PLAYER"});
    AddSequence(file, "SERVE", 1.0f);
    AddSequence(file, "VOLLEY", 50.0f);
}

std::vector<uint8_t> WriteBytes(const CCharFile& file, int32_t version)
{
    WriteStream out;
    EXPECT_TRUE(file.Write(out, version));
    return out.Finish();
}

bool ReadBytes(CCharFile& file, const std::vector<uint8_t>& bytes)
{
    ReadStream in(bytes);
    return file.Read(in, "DATA\\");
}

Bytes VersionChunk(const char* text)
{
    Bytes version;
    version.Text(text).Zeros(10 - strlen(text));
    return Bytes().Chunk(chrID_VERSION, version);
}

class AssetsCharFileTest : public AssetTest
{
protected:
    CCapturedTrace m_Trace;
};

TEST_F(AssetsCharFileTest, RoundTripsClumpsCharactersAndSequences)
{
    CCharFile file;
    MakeSample(file);
    const std::vector<uint8_t> bytes = WriteBytes(file, CHAR_FILE_VERSION);
    // Version, clump, character and sequence chunks, in that order; a
    // sequence record of this version takes 612 bytes.
    EXPECT_EQ(GetU32(bytes, 0), chrID_VERSION);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 12), "1.30");
    EXPECT_EQ(GetU32(bytes, 22), chrID_CHARCLUMPDATA);
    EXPECT_EQ(GetU32(bytes, 26), 4u + 2 * CHAR_CLUMP_RECORD_SIZE);
    const size_t sequenceChunk = bytes.size() - (12 + 4 + 2 * 612);
    EXPECT_EQ(GetU32(bytes, sequenceChunk), chrID_SEQUENCEDATA);

    CCharFile back;
    ASSERT_TRUE(ReadBytes(back, bytes));
    ASSERT_EQ(back.m_ClumpRecords.size(), 2u);
    EXPECT_STREQ(back.m_ClumpRecords[1]->m_Name, "RACKET");
    EXPECT_STREQ(back.m_ClumpRecords[1]->m_File, "racket.dff");
    EXPECT_STREQ(back.m_ClumpRecords[1]->m_Path, "C:\\art\\racket.max");
    EXPECT_STREQ(back.m_ClumpRecords[1]->m_Folder, "DATA\\");
    EXPECT_EQ(back.m_ClumpRecords[1]->m_Owner, &back);
    ASSERT_EQ(back.m_Characters.size(), 2u);
    const CCharacterData& player = *back.m_Characters[0];
    EXPECT_STREQ(player.m_Name, "PLAYER");
    ASSERT_EQ(player.m_ClumpNames.size(), 2u);
    EXPECT_STREQ(player.m_ClumpNames[1].data(), "RACKET");
    EXPECT_EQ(player.m_ExtraValue, 7);
    EXPECT_STREQ(player.m_ExtraText, "extra");
    EXPECT_EQ(player.m_Owner, &back);
    ASSERT_EQ(back.m_Sequences.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        ExpectSameSequence(*back.m_Sequences[i], *file.m_Sequences[i]);
    EXPECT_EQ(WriteBytes(back, CHAR_FILE_VERSION), bytes);

    const std::string log = m_Trace.Take();
    for (const char* line : {"Found version chunk: 130\n", "Found character clump data chunk\n",
                             "Found character data chunk\n", "Found sequence data chunk\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(AssetsCharFileTest, FindsByNameIgnoringCase)
{
    CCharFile file;
    MakeSample(file);
    EXPECT_EQ(file.FindChar("umpire"), 1);
    EXPECT_EQ(file.FindChar("Nobody"), -1);
    EXPECT_EQ(file.FindSequence("volley"), 1);
    EXPECT_EQ(file.FindSequence("LOB"), -1);
    EXPECT_EQ(file.FindClumpRecord("racket"), file.m_ClumpRecords[1].get());
    EXPECT_EQ(file.GetClump("nothing"), nullptr);
    EXPECT_EQ(file.GetCharacterAtomic(0, 0), nullptr);
    EXPECT_EQ(file.GetCharacterAtomic(5, 0), nullptr);

    file.RegisterCharByName("umpire");
    file.RegisterCharByName("nobody");
    file.RegisterChar(7);
    EXPECT_EQ(file.m_Characters[0]->m_Registered, 0);
    EXPECT_EQ(file.m_Characters[1]->m_Registered, 1);
    file.RegisterChar(0);
    file.UnregisterAllChars();
    EXPECT_EQ(file.m_Characters[0]->m_Registered + file.m_Characters[1]->m_Registered, 0);
}

TEST_F(AssetsCharFileTest, VersionTextDecidesWhatIsRead)
{
    CCharFile sample;
    MakeSample(sample);
    std::vector<uint8_t> bytes = WriteBytes(sample, CHAR_FILE_VERSION);
    // "1.3" is version 130 too.
    bytes[15] = 0;
    CCharFile short13;
    ASSERT_TRUE(ReadBytes(short13, bytes));
    EXPECT_EQ(short13.m_Sequences.size(), 2u);

    bytes[14] = '3';
    bytes[15] = '1';
    CCharFile later;
    EXPECT_FALSE(ReadBytes(later, bytes));
    EXPECT_NE(m_Trace.Take().find("CCharFile needs updating: chr file has later version\n"),
              std::string::npos);
    EXPECT_TRUE(later.m_Sequences.empty());

    // Without a version chunk nothing is read, and that is no failure.
    CCharFile none;
    std::vector<uint8_t> noVersion(bytes.begin() + 22, bytes.end());
    EXPECT_TRUE(ReadBytes(none, noVersion));
    EXPECT_TRUE(none.m_Characters.empty());
    EXPECT_TRUE(none.m_Sequences.empty());

    // An empty version text is version 0, the oldest layout.
    CCharFile empty;
    EXPECT_TRUE(ReadBytes(empty, Bytes().Chunk(chrID_VERSION, Bytes()).Data()));
    EXPECT_NE(m_Trace.Take().find("Found version chunk: 0\n"), std::string::npos);
}

// Every version writes the fields it has and reads them back; the fields it
// lacks take their defaults.
TEST_F(AssetsCharFileTest, EveryVersionReadsWhatItWrites)
{
    for (int32_t version = 100; version <= CHAR_FILE_VERSION; ++version)
    {
        SCOPED_TRACE(version);
        CCharFile file;
        MakeSample(file);
        CCharFile back;
        ASSERT_TRUE(ReadBytes(back, WriteBytes(file, version)));
        ASSERT_EQ(back.m_Sequences.size(), 2u);
        ASSERT_EQ(back.m_Characters.size(), 2u);
        const CSequenceData& want = *file.m_Sequences[0];
        const CSequenceData& got = *back.m_Sequences[0];
        EXPECT_STREQ(got.m_Name, want.m_Name);
        EXPECT_STREQ(got.m_Source, version >= 114 ? want.m_Source : "");
        EXPECT_STREQ(got.m_File, version >= 119 ? want.m_File : "");
        EXPECT_EQ(got.m_Duration, want.m_Duration);
        EXPECT_EQ(got.m_StartTime, version >= 110 ? want.m_StartTime : 0.0f);
        EXPECT_EQ(got.m_EndTime, version >= 110 ? want.m_EndTime : want.m_Duration);
        EXPECT_EQ(got.m_Contact.m_Time, want.m_Contact.m_Time);
        EXPECT_EQ(got.m_Contact.m_C32, want.m_Contact.m_C32);
        EXPECT_EQ(got.m_Contact.m_Position[2], version >= 108 ? want.m_Contact.m_Position[2] : 0.0f);
        EXPECT_EQ(got.m_Contact.m_C4, version >= 129 ? want.m_Contact.m_C4 : 0.0f);
        EXPECT_EQ(got.m_Motion[2], want.m_Motion[2]);
        EXPECT_EQ(got.m_Loops, version >= 116 ? 1 : 0);
        EXPECT_EQ(got.m_Stride, version >= 109 ? want.m_Stride : 0.0f);
        EXPECT_EQ(got.m_Spare, version >= 106 ? want.m_Spare : 0.0f);
        EXPECT_EQ(got.m_HeightOffset, version >= 107 ? want.m_HeightOffset : 0.0f);
        EXPECT_EQ(got.m_EventTimes[0], version >= 117 ? want.m_EventTimes[0] : 0.0f);
        EXPECT_FLOAT_EQ(got.m_EventTimes[1],
                        version >= 124 ? want.m_EventTimes[1] : want.m_Contact.m_Time - 0.3f);
        EXPECT_EQ(got.m_EventTimes[3], version >= 127 ? want.m_EventTimes[3] : 0.0f);
        EXPECT_EQ(got.m_BallWindowFlag, version >= 111 ? 1 : 0);
        EXPECT_EQ(got.m_BallWindows[2].m_EndTime, version >= 111 ? want.m_BallWindows[2].m_EndTime : 0.0f);
        EXPECT_EQ(got.m_BallWindows[2].m_Velocity[1],
                  version >= 111 ? want.m_BallWindows[2].m_Velocity[1] : 0.0f);
        EXPECT_EQ(got.m_BallWindows[2].m_Velocity[0],
                  version >= 123 ? want.m_BallWindows[2].m_Velocity[0] : 0.0f);
        EXPECT_EQ(got.m_RootSpline, version >= 115 ? 1 : 0);
        EXPECT_EQ(got.m_Facial, version >= 130 ? 1 : 0);
        EXPECT_STREQ(back.m_Sequences[1]->m_Name, "VOLLEY");

        const CCharacterData& player = *back.m_Characters[0];
        EXPECT_STREQ(player.m_Name, "PLAYER");
        EXPECT_EQ(player.m_ExtraValue, version >= 120 ? 7 : 0);
        if (version >= 126)
        {
            ASSERT_EQ(back.m_ClumpRecords.size(), 2u);
            EXPECT_STREQ(player.m_ClumpNames[1].data(), "RACKET");
        }
        else
        {
            // Old files make a record per character model from the
            // character's own name.
            ASSERT_EQ(player.m_ClumpNames.size(), version == 125 ? 2u : 1u);
            EXPECT_STREQ(player.m_ClumpNames[0].data(), "PLAYER");
            const CCharClumpData* record = back.FindClumpRecord("PLAYER");
            ASSERT_NE(record, nullptr);
            EXPECT_STREQ(record->m_File, version >= 118 ? "player.dff" : "");
            EXPECT_STREQ(record->m_Path, version >= 114 ? "C:\\art\\player.max" : "");
            EXPECT_STREQ(record->m_Folder, "DATA\\");
            EXPECT_NE(back.FindClumpRecord("UMPIRE"), nullptr);
        }
    }
}

TEST_F(AssetsCharFileTest, OldCharacterOfTwoModelsNamesItsSecondModel)
{
    CCharFile file;
    MakeSample(file);
    CCharFile back;
    ASSERT_TRUE(ReadBytes(back, WriteBytes(file, 125)));
    ASSERT_EQ(back.m_ClumpRecords.size(), 3u); // PLAYER, PLAYER1, UMPIRE
    const CCharClumpData* second = back.FindClumpRecord("PLAYER1");
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->m_File, "PLAYER1.dff");
    EXPECT_STREQ(second->m_Path, "C:\\art\\PLAYER1.dff");
    EXPECT_STREQ(back.m_Characters[0]->m_ClumpNames[1].data(), "PLAYER1");
}

// A file of one hand-made chunk. The chunks are searched in their order
// from where the last one ended, so files of 126 on get an empty clump
// chunk first and sequences an empty character chunk.
std::vector<uint8_t> FileOf(const char* version, uint32_t type, const Bytes& payload)
{
    Bytes file = VersionChunk(version);
    if (strcmp(version, "1.30") == 0 && type != chrID_CHARCLUMPDATA)
        file.Chunk(chrID_CHARCLUMPDATA, Bytes().I32(0));
    if (type == chrID_SEQUENCEDATA)
        file.Chunk(chrID_CHARACTERDATA, Bytes().I32(0));
    file.Chunk(type, payload);
    return file.Data();
}

TEST_F(AssetsCharFileTest, BadCountsLeaveTheChunkOut)
{
    struct CCase
    {
        const char* m_Name;
        uint32_t m_Type;
        Bytes m_Payload;
    };
    Bytes oneClumpName;
    oneClumpName.I32(1).Text("A").Zeros(79).Zeros(84);
    const CCase cases[] = {
        {"negative clump records", chrID_CHARCLUMPDATA, Bytes().I32(-1)},
        {"clump records beyond the payload", chrID_CHARCLUMPDATA,
         Bytes().I32(2).Zeros(CHAR_CLUMP_RECORD_SIZE)},
        {"negative characters", chrID_CHARACTERDATA, Bytes().I32(-3)},
        {"characters beyond the payload", chrID_CHARACTERDATA, Bytes().I32(1000).Zeros(200)},
        {"clump names beyond the payload", chrID_CHARACTERDATA, Bytes().I32(1).I32(100000).Zeros(80 + 84)},
        {"negative clump names", chrID_CHARACTERDATA, Bytes().I32(1).I32(-1).Zeros(80 + 84)},
        {"negative sequences", chrID_SEQUENCEDATA, Bytes().I32(-1)},
        {"sequences beyond the payload", chrID_SEQUENCEDATA, Bytes().I32(2).Zeros(612 + 611)},
        {"an empty payload", chrID_SEQUENCEDATA, Bytes()},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        CCharFile file;
        EXPECT_TRUE(ReadBytes(file, FileOf("1.30", c.m_Type, c.m_Payload)));
        EXPECT_TRUE(file.m_ClumpRecords.empty());
        EXPECT_TRUE(file.m_Characters.empty());
        EXPECT_TRUE(file.m_Sequences.empty());
        EXPECT_NE(m_Trace.Take().find("Bad "), std::string::npos);
    }
    // An old character may not make more clump records than a character has.
    CCharFile old;
    EXPECT_TRUE(ReadBytes(
        old, FileOf("1.25", chrID_CHARACTERDATA,
                    Bytes().I32(1).I32(CHAR_MAX_OLD_CLUMPS + 1).Text("X").Zeros(79 + 256 + 80 + 84))));
    EXPECT_TRUE(old.m_ClumpRecords.empty());
    EXPECT_TRUE(old.m_Characters.empty());
}

TEST_F(AssetsCharFileTest, TextFieldsAreAlwaysTerminated)
{
    Bytes record;
    record.I32(1)
        .I32(1)
        .Text(std::string(80, 'N'))
        .Text(std::string(80, 'C'))
        .I32(0)
        .Text(std::string(80, 'E'));
    CCharFile file;
    ASSERT_TRUE(ReadBytes(file, FileOf("1.30", chrID_CHARACTERDATA, record)));
    ASSERT_EQ(file.m_Characters.size(), 1u);
    EXPECT_EQ(std::string(file.m_Characters[0]->m_Name), std::string(79, 'N'));
    EXPECT_EQ(std::string(file.m_Characters[0]->m_ClumpNames[0].data()), std::string(79, 'C'));
    EXPECT_EQ(std::string(file.m_Characters[0]->m_ExtraText), std::string(79, 'E'));

    // Old names that fill their field still make bounded model names.
    Bytes old;
    old.I32(1)
        .I32(2)
        .Text(std::string(80, 'L'))
        .Text("C:\\a\\b.max")
        .Zeros(256 - 10)
        .Zeros(80)
        .I32(0)
        .Zeros(80);
    CCharFile oldFile;
    ASSERT_TRUE(ReadBytes(oldFile, FileOf("1.25", chrID_CHARACTERDATA, old)));
    ASSERT_EQ(oldFile.m_ClumpRecords.size(), 2u);
    EXPECT_EQ(std::string(oldFile.m_ClumpRecords[1]->m_Name), std::string(79, 'L'));
    EXPECT_EQ(strlen(oldFile.m_ClumpRecords[1]->m_File), 79u);
    EXPECT_EQ(std::string(oldFile.m_ClumpRecords[1]->m_Path).substr(0, 5), "C:\\a\\");
}

// Versions 112 to 114 may store a spline chunk right after a record whose
// root-spline flag is set; only a spline header at that very place counts.
TEST_F(AssetsCharFileTest, InlineSplineIsTakenOnlyWhereItStands)
{
    CCharFile sample;
    MakeSample(sample);
    const std::vector<uint8_t> plain = WriteBytes(sample, 113);
    CCharFile noSpline;
    ASSERT_TRUE(ReadBytes(noSpline, plain));
    ASSERT_EQ(noSpline.m_Sequences.size(), 2u);
    EXPECT_EQ(noSpline.m_Sequences[0]->m_RootSpline, 0);
    EXPECT_STREQ(noSpline.m_Sequences[1]->m_Name, "VOLLEY");

    // The sequence chunk comes last: a count and two records, each ending
    // with its root-spline flag.
    size_t chunk = 0;
    while (GetU32(plain, chunk) != chrID_SEQUENCEDATA)
        chunk += 12 + GetU32(plain, chunk + 4);
    const std::vector<uint8_t> head(plain.begin(), plain.begin() + static_cast<ptrdiff_t>(chunk));
    const std::vector<uint8_t> payload(plain.begin() + static_cast<ptrdiff_t>(chunk) + 12, plain.end());
    const size_t recordSize = (payload.size() - 4) / 2;
    auto withFlag = [&](const Bytes& afterFirst)
    {
        Bytes records;
        records.Raw(payload.data(), 4 + recordSize - 4).I32(1).Append(afterFirst);
        records.Raw(payload.data() + 4 + recordSize, recordSize);
        Bytes file;
        file.Raw(head.data(), head.size()).Chunk(chrID_SEQUENCEDATA, records);
        return file.Data();
    };

    // Flag set, but no spline here: the flag is cleared and nothing eaten.
    CCharFile missing;
    ASSERT_TRUE(ReadBytes(missing, withFlag(Bytes())));
    ASSERT_EQ(missing.m_Sequences.size(), 2u);
    EXPECT_EQ(missing.m_Sequences[0]->m_RootSpline, 0);
    ExpectSameSequence(*missing.m_Sequences[1], *noSpline.m_Sequences[1]);

    // A spline chunk right after the record is consumed with it.
    Bytes spline;
    spline.Chunk(rwID_SPLINE,
                 Bytes().Chunk(rwID_STRUCT, Bytes().I32(2).I32(1).F32(0).F32(0).F32(0).F32(1).F32(1).F32(1)));
    CCharFile present;
    ASSERT_TRUE(ReadBytes(present, withFlag(spline)));
    ASSERT_EQ(present.m_Sequences.size(), 2u);
    ExpectSameSequence(*present.m_Sequences[1], *noSpline.m_Sequences[1]);
}

} // namespace
