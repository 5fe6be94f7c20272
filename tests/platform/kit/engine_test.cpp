/*
 * Exercises the kit's engine life cycle, memory table, plug-in registries, error record and debug
 * messages. The engine is one global object, so a test takes it through part of init, open, start,
 * stop, close and terminate, and the fixture's teardown walks it the rest of the way down.
 * Callbacks are plain functions and report through globals: the allocators into g_Counts, the
 * message handler into g_Messages, the plug-in callbacks into g_Tally. The fixtures clear these
 * before the test bodies that read them. KitPluginTest starts from an initialised but unopened
 * engine, the state in which plug-ins can be registered.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kit/kit.h"

namespace
{

// Counts the kit's allocations and releases through a memory table.
struct Counts
{
    int mallocs = 0;
    int frees = 0;
    int reallocs = 0;
    int callocs = 0;
};
Counts g_Counts;
int g_CountingFrees = 0;

void* CountMalloc(size_t size)
{
    ++g_Counts.mallocs;
    return malloc(size);
}
void CountFree(void* mem)
{
    ++g_Counts.frees;
    free(mem);
}
void* CountRealloc(void* mem, size_t size)
{
    ++g_Counts.reallocs;
    return realloc(mem, size);
}
void* CountCalloc(size_t count, size_t size)
{
    ++g_Counts.callocs;
    return calloc(count, size);
}
// Frees nothing, as the game's shutdown release does.
std::vector<void*> g_Kept;
// Parks the block in g_Kept instead of releasing it, so a test can count the call while the memory
// stays valid. TearDown does the real free.
void KeepingFree(void* mem)
{
    ++g_CountingFrees;
    g_Kept.push_back(mem);
}

// The entries go by position: malloc, free, realloc, calloc.
const RwMemoryFunctions kCountingMemory = {CountMalloc, CountFree, CountRealloc, CountCalloc};

// Messages are held as std::string, so the captured text does not depend on the sender's buffer
// staying alive.
std::vector<std::pair<RwDebugType, std::string>> g_Messages;
void CaptureMessage(RwDebugType type, const RwChar* text)
{
    g_Messages.emplace_back(type, text);
}

// Leaves the engine uninitialised, so each test picks its own init arguments, or runs without an
// engine as the error and debug tests do.
class KitEngineTest : public ::testing::Test
{
protected:
    // The counters are zeroed before any init, so allocations made by RwEngineInit itself would
    // show up in a test's totals.
    void SetUp() override
    {
        g_Counts = {};
        g_Messages.clear();
        RwDebugSetHandler(CaptureMessage);
    }
    void TearDown() override
    {
        // Bring the engine down from wherever the test left it.
        RwEngineStop();
        RwEngineClose();
        RwEngineTerminate();
        // This must follow the close, because the device cannot be changed while the engine is
        // open.
        kit::SetDevice(nullptr);
        RwDebugSetHandler(nullptr);
        for (void* mem : g_Kept)
            free(mem);
        // The kept blocks are released only after terminate, so nothing in the engine can still be
        // using them.
        g_Kept.clear();
    }
};

TEST_F(KitEngineTest, FullLifeCycleWalksTheDevice)
{
    kit::NullDevice device;
    ASSERT_TRUE(kit::SetDevice(&device));
    // Only the address of this variable matters. It stands for a window handle that the device
    // should hand back unchanged.
    int window = 0;
    RwEngineOpenParams params = {&window};

    ASSERT_TRUE(RwEngineInit(&kCountingMemory, rwENGINEINITNOFREELISTS, 0x600000));
    ASSERT_TRUE(RwEngineOpen(&params));
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.GetDisplay(), &window);
    EXPECT_FALSE(kit::SetDevice(nullptr)); // not while open

    ASSERT_EQ(RwEngineGetNumSubSystems(), 1);
    RwSubSystemInfo info;
    ASSERT_NE(RwEngineGetSubSystemInfo(&info, 0), nullptr);
    EXPECT_STREQ(info.name, "Null device");
    EXPECT_EQ(RwEngineGetCurrentSubSystem(), 0);
    EXPECT_TRUE(RwEngineSetSubSystem(0));

    // The default NullDevice offers four modes. Mode 0 is windowed and mode 2 is 800x600x32
    // exclusive, so the two lookups cover both values of the flag.
    ASSERT_EQ(RwEngineGetNumVideoModes(), 4);
    EXPECT_EQ(RwEngineGetCurrentVideoMode(), 0);
    RwVideoMode mode;
    ASSERT_NE(RwEngineGetVideoModeInfo(&mode, 0), nullptr);
    EXPECT_EQ(mode.flags & rwVIDEOMODEEXCLUSIVE, 0u);
    ASSERT_NE(RwEngineGetVideoModeInfo(&mode, 2), nullptr);
    EXPECT_EQ(mode.width, 800);
    EXPECT_EQ(mode.height, 600);
    EXPECT_EQ(mode.depth, 32);
    EXPECT_EQ(mode.flags & rwVIDEOMODEEXCLUSIVE, 1u);
    EXPECT_TRUE(RwEngineSetVideoMode(2));
    EXPECT_EQ(RwEngineGetCurrentVideoMode(), 2);

    ASSERT_TRUE(RwEngineStart());
    EXPECT_TRUE(device.IsStarted());
    EXPECT_TRUE(RwResourcesEmptyArena());
    EXPECT_FALSE(RwEngineSetVideoMode(1)); // only between open and start
    EXPECT_EQ(RwEngineGetVersion(), 0x33002);

    EXPECT_TRUE(RwEngineStop());
    EXPECT_FALSE(device.IsStarted());
    EXPECT_TRUE(RwEngineClose());
    EXPECT_FALSE(device.IsOpen());
    EXPECT_TRUE(RwEngineTerminate());
}

// Each entry point must refuse to run in the wrong state, and the refusal must be readable
// afterwards through RwErrorGet.
TEST_F(KitEngineTest, CallsOutOfOrderFailWithBadEngineState)
{
    EXPECT_FALSE(RwEngineOpen(nullptr));
    EXPECT_FALSE(RwEngineStart());
    EXPECT_EQ(RwEngineGetNumVideoModes(), -1);
    RwError error;
    RwErrorGet(&error);
    EXPECT_EQ(error.pluginID, 0u);
    EXPECT_EQ(error.errorCode, E_RW_BADENGINESTATE);

    ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
    EXPECT_FALSE(RwEngineInit(nullptr, 0, 0));
    // The second terminate runs only if the first succeeds, so this checks that two in a row
    // cannot both succeed.
    EXPECT_FALSE(RwEngineTerminate() && RwEngineTerminate());
}

// No device is set, so the open has to work with what the kit falls back on.
TEST_F(KitEngineTest, BadModeAndSubsystemIndicesAreRefused)
{
    ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
    ASSERT_TRUE(RwEngineOpen(nullptr));
    RwVideoMode mode;
    RwSubSystemInfo info;
    // The indices are one below the range, one past a four-mode list, and far outside it.
    for (RwInt32 index : {-1, 4, 1000})
    {
        EXPECT_EQ(RwEngineGetVideoModeInfo(&mode, index), nullptr) << index;
        EXPECT_FALSE(RwEngineSetVideoMode(index)) << index;
    }
    EXPECT_EQ(RwEngineGetSubSystemInfo(&info, 1), nullptr);
    EXPECT_FALSE(RwEngineSetSubSystem(-1));
    RwError error;
    RwErrorGet(&error);
    // RwErrorGet gives the latest error, here the one from RwEngineSetSubSystem(-1).
    EXPECT_EQ(error.errorCode, E_RW_BADPARAM);
}

TEST_F(KitEngineTest, DeviceWithOtherModesAnswersForThem)
{
    const RwVideoMode modes[] = {{800, 600, 32, 0, 0, 0}, {320, 240, 16, rwVIDEOMODEEXCLUSIVE, 60, 0}};
    kit::NullDevice device(modes, 2);
    ASSERT_TRUE(kit::SetDevice(&device));
    ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
    ASSERT_TRUE(RwEngineOpen(nullptr));
    ASSERT_EQ(RwEngineGetNumVideoModes(), 2);
    RwVideoMode mode;
    ASSERT_NE(RwEngineGetVideoModeInfo(&mode, 1), nullptr);
    EXPECT_EQ(mode.width, 320);
    EXPECT_EQ(mode.depth, 16);
    // The device is a local and is destroyed when the body ends, before TearDown runs. Without
    // this close the engine would still be open on a dead device.
    EXPECT_TRUE(RwEngineClose()); // before the device goes
}

TEST_F(KitEngineTest, MemoryTableIsLookedUpAtEveryCall)
{
    ASSERT_TRUE(RwEngineInit(&kCountingMemory, 1, 0x600000));
    void* block = RwMalloc(16);
    ASSERT_NE(block, nullptr);
    // A count of exactly 1 also shows that init took nothing through rwmalloc.
    EXPECT_EQ(g_Counts.mallocs, 1);

    // The game swaps the release function after init; the kit must use the
    // new one from then on.
    RwOsGetMemoryInterface()->rwfree = KeepingFree;
    RwFree(block);
    EXPECT_EQ(g_CountingFrees, 1);
    EXPECT_EQ(g_Counts.frees, 0);

    RwFrame* frame = RwFrameCreate();
    ASSERT_NE(frame, nullptr);
    // A frame is one calloc block, so creating it adds one calloc and destroying it adds one
    // release.
    EXPECT_EQ(g_Counts.callocs, 1);
    RwFrameDestroy(frame);
    EXPECT_EQ(g_CountingFrees, 2);
    // The replaced CountFree must never be reached again, for raw blocks or for frames.
    EXPECT_EQ(g_Counts.frees, 0);
}

// Null entries in the caller's table are filled by the kit, so a program may override just the
// functions it cares about.
TEST_F(KitEngineTest, EngineInitCopiesTheTableAndFillsGaps)
{
    RwMemoryFunctions partial = {CountMalloc, nullptr, nullptr, nullptr};
    ASSERT_TRUE(RwEngineInit(&partial, 0, 0));
    partial.rwmalloc = nullptr; // the kit keeps its own copy
    RwFree(RwMalloc(8));
    EXPECT_EQ(g_Counts.mallocs, 1);
    // The release went to the kit's own default, since CountFree was never in this table.
    EXPECT_EQ(g_Counts.frees, 0);
    EXPECT_NE(RwOsGetMemoryInterface()->rwfree, nullptr);
}

TEST_F(KitEngineTest, MatricesAreSixteenByteAligned)
{
    ASSERT_TRUE(RwEngineInit(&kCountingMemory, 0, 0));
    // Several matrices are held at once because a single block could land on a 16-byte boundary by
    // chance.
    RwMatrix* matrices[5];
    for (RwMatrix*& matrix : matrices)
    {
        matrix = RwMatrixCreate();
        ASSERT_NE(matrix, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(matrix) % 16, 0u);
        EXPECT_EQ(matrix->flags, rwMATRIXTYPEORTHONORMAL | rwMATRIXINTERNALIDENTITY);
    }
    for (RwMatrix* matrix : matrices)
        RwMatrixDestroy(matrix);
    // Five allocations and five releases for five matrices: alignment costs no extra block and
    // none is lost.
    EXPECT_EQ(g_Counts.mallocs, 5);
    EXPECT_EQ(g_Counts.frees, 5);
}

// ---- Plug-in registries -------------------------------------------------------

struct Tally
{
    int constructed = 0;
    int destroyed = 0;
    int copied = 0;
};
Tally g_Tally;

// Leaves a recognisable value at the plug-in's offset, so a test can prove that the constructor
// was given the right place in the object.
void* ConstructTag(void* object, RwInt32 offset, RwInt32)
{
    ++g_Tally.constructed;
    *RWPLUGINOFFSET(RwUInt32, object, offset) = 0xC0FFEE;
    return object;
}
void* DestructTag(void* object, RwInt32, RwInt32)
{
    ++g_Tally.destroyed;
    return object;
}
// Writes the source value plus one, so a copied tag differs from a constructed one: 0xC0FFEE
// becomes 0xC0FFEF.
void* CopyTag(void* dst, const void* src, RwInt32 offset, RwInt32)
{
    ++g_Tally.copied;
    *RWPLUGINOFFSET(RwUInt32, dst, offset) = *RWPLUGINOFFSETCONST(RwUInt32, src, offset) + 1;
    return dst;
}
// A null return is how a constructor reports failure, which makes creation of the whole object
// fail.
void* FailingConstructor(void*, RwInt32, RwInt32)
{
    return nullptr;
}

class KitPluginTest : public KitEngineTest
{
protected:
    void SetUp() override
    {
        // The base setup goes first so that the message handler is in place before the engine
        // starts up.
        KitEngineTest::SetUp();
        g_Tally = {};
        ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
    }
};

TEST_F(KitPluginTest, FramePluginDataLivesAtItsOffset)
{
    RwInt32 first = RwFrameRegisterPlugin(4, 0x11E, ConstructTag, DestructTag, CopyTag);
    RwInt32 second = RwFrameRegisterPlugin(12, 0x999, nullptr, nullptr, nullptr);
    // Plug-in data lies behind the RwFrame fields, and the next check keeps the second plug-in
    // clear of the first one's 4 bytes.
    ASSERT_GE(first, static_cast<RwInt32>(sizeof(RwFrame)));
    EXPECT_GE(second, first + 4);
    EXPECT_EQ(first % 16, 0);
    EXPECT_EQ(RwFrameGetPluginOffset(0x11E), first);
    EXPECT_EQ(RwFrameGetPluginOffset(0x12345), -1);

    RwFrame* frame = RwFrameCreate();
    ASSERT_NE(frame, nullptr);
    // The second plug-in has null callbacks, which are allowed and simply skipped, so one frame
    // gives a tally of 1.
    EXPECT_EQ(g_Tally.constructed, 1);
    EXPECT_EQ(*RWPLUGINOFFSET(RwUInt32, frame, first), 0xC0FFEEu);
    RwFrameDestroy(frame);
    EXPECT_EQ(g_Tally.destroyed, 1);
}

// Registering changes the size of later frames, so it is refused while a frame exists and allowed
// again once the last one is destroyed. After open it is refused for good, even with no frames
// alive.
TEST_F(KitPluginTest, RegistrationIsRefusedWhenItCannotHold)
{
    ASSERT_GE(RwFrameRegisterPlugin(4, 0x11E, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(RwFrameRegisterPlugin(4, 0x11E, nullptr, nullptr, nullptr), -1); // twice
    EXPECT_EQ(RwFrameRegisterPlugin(-4, 0x200, nullptr, nullptr, nullptr), -1);

    RwFrame* frame = RwFrameCreate();
    EXPECT_EQ(RwFrameRegisterPlugin(4, 0x201, nullptr, nullptr, nullptr), -1); // objects exist
    RwFrameDestroy(frame);
    EXPECT_GE(RwFrameRegisterPlugin(4, 0x201, nullptr, nullptr, nullptr), 0);

    ASSERT_TRUE(RwEngineOpen(nullptr));
    EXPECT_EQ(RwFrameRegisterPlugin(4, 0x202, nullptr, nullptr, nullptr), -1); // after open
    RwError error;
    RwErrorGet(&error);
    EXPECT_EQ(error.errorCode, E_RW_BADENGINESTATE);
}

TEST_F(KitPluginTest, StreamCallbacksNeedAnAttachedPlugin)
{
    // Lambdas without captures convert to the plain function pointers that the registry stores.
    auto read = [](RwStream* stream, RwInt32, void*, RwInt32, RwInt32) { return stream; };
    auto always = [](void*, RwInt32, RwInt32) -> RwBool { return true; };
    // Stream callbacks attach to an existing entry and do not create one, so an unknown id gives
    // -1. Once the plug-in is registered, the same call returns its offset.
    EXPECT_EQ(RwFrameRegisterPluginStream(0x11E, read, nullptr, nullptr), -1);
    RwInt32 offset = RwFrameRegisterPlugin(4, 0x11E, nullptr, nullptr, nullptr);
    EXPECT_EQ(RwFrameRegisterPluginStream(0x11E, read, nullptr, nullptr), offset);
    EXPECT_EQ(RwFrameSetStreamAlwaysCallBack(0x11E, always), offset);

    const RwPluginRegistry* registry = _rwPluginRegistryGet(rwPLUGINCLASSFRAME);
    ASSERT_EQ(_rwPluginRegistryGetNumEntries(registry), 1);
    const RwPluginEntry* entry = _rwPluginRegistryFindEntry(registry, 0x11E);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry, _rwPluginRegistryGetEntry(registry, 0));
    EXPECT_NE(entry->readCB, nullptr);
    EXPECT_NE(entry->alwaysCB, nullptr);
    // The rights callback was never set, so it must still be null after the other two were
    // attached.
    EXPECT_EQ(entry->rightsCB, nullptr);
}

TEST_F(KitPluginTest, FailedConstructorUndoesTheOthers)
{
    RwFrameRegisterPlugin(4, 0x301, ConstructTag, DestructTag, nullptr);
    RwFrameRegisterPlugin(4, 0x302, FailingConstructor, DestructTag, nullptr);
    EXPECT_EQ(RwFrameCreate(), nullptr);
    EXPECT_EQ(g_Tally.constructed, 1);
    // Only 0x301 was constructed, so only its destructor may run. Calling the destructor of the
    // failed 0x302 as well would make this 2.
    EXPECT_EQ(g_Tally.destroyed, 1);
}

TEST_F(KitPluginTest, TerminateEmptiesTheRegistries)
{
    ASSERT_GE(RwFrameRegisterPlugin(4, 0x11E, nullptr, nullptr, nullptr), 0);
    ASSERT_GE(RwEngineRegisterPlugin(8, 0x102, ConstructTag, DestructTag), 0);
    ASSERT_TRUE(RwEngineTerminate());
    ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
    EXPECT_EQ(RwFrameGetPluginOffset(0x11E), -1);
    EXPECT_EQ(RwEngineGetPluginOffset(0x102), -1);
    EXPECT_GE(RwFrameRegisterPlugin(4, 0x11E, nullptr, nullptr, nullptr), 0);
}

TEST_F(KitPluginTest, EnginePluginDataLivesFromStartToStop)
{
    RwInt32 offset = RwEngineRegisterPlugin(8, 0x102, ConstructTag, DestructTag);
    ASSERT_GE(offset, 0);
    ASSERT_TRUE(RwEngineOpen(nullptr));
    // The engine instance, which carries the plug-in data, does not exist between open and start.
    // It is built by start and gone after stop.
    EXPECT_EQ(RwEngineGetInstance(), nullptr);
    ASSERT_TRUE(RwEngineStart());
    ASSERT_NE(RwEngineGetInstance(), nullptr);
    EXPECT_EQ(*RWPLUGINOFFSET(RwUInt32, RwEngineGetInstance(), offset), 0xC0FFEEu);
    EXPECT_EQ(g_Tally.constructed, 1);
    ASSERT_TRUE(RwEngineStop());
    EXPECT_EQ(g_Tally.destroyed, 1);
    EXPECT_EQ(RwEngineGetInstance(), nullptr);
}

// ---- Errors and the debug channel ---------------------------------------------

TEST_F(KitEngineTest, ErrorsAreRecordedAndSentAsMessages)
{
    RwError error = {0, E_RW_READ};
    RwErrorSet(&error);
    ASSERT_EQ(g_Messages.size(), 1u);
    EXPECT_EQ(g_Messages[0].first, rwDEBUGERROR);
    EXPECT_EQ(g_Messages[0].second, "RwErrorSet: E_RW_READ");

    _rwErrorReport("RwStreamFindChunk", 0, E_RW_BADVERSION,
                   "Version 0x%x is newer than rwLIBRARYCURRENTVERSION 0x%x", 0x33003, 0x33002);
    ASSERT_EQ(g_Messages.size(), 2u);
    EXPECT_EQ(g_Messages[1].second, "RwStreamFindChunk: E_RW_BADVERSION Version 0x33003 is newer than "
                                    "rwLIBRARYCURRENTVERSION 0x33002");

    RwError got;
    // The second error replaced the first, so only E_RW_BADVERSION is left. Reading it also clears
    // the record, and the next read returns E_RW_NOERROR.
    RwErrorGet(&got);
    EXPECT_EQ(got.pluginID, 0u);
    EXPECT_EQ(got.errorCode, static_cast<RwInt32>(0x80000004));
    RwErrorGet(&got);
    EXPECT_EQ(got.errorCode, E_RW_NOERROR);
}

// The hex literals do not fit a signed 32-bit integer, so they are cast to compare with the
// negative codes. E_RW_ENDOFSTREAM lacks the high bit and stays a small positive number.
TEST_F(KitEngineTest, ErrorCodesKeepTheirNumbers)
{
    EXPECT_EQ(E_RW_BADVERSION, static_cast<RwInt32>(0x80000004));
    EXPECT_EQ(E_RW_NOMEM, static_cast<RwInt32>(0x80000013));
    EXPECT_EQ(E_RW_READ, static_cast<RwInt32>(0x8000001A));
    EXPECT_EQ(E_RW_ENDOFSTREAM, 5);
}

TEST_F(KitEngineTest, PluginErrorsUseTheirRegisteredNames)
{
    static const RwChar* const kNames[] = {"E_RP_SPLINE_NONE", "E_RP_SPLINE_INVTYPE"};
    ASSERT_TRUE(_rwErrorRegisterNames(0x102, kNames, 2));
    // Without its high bit the code is 1, which selects the second registered name. Code 9 lies
    // beyond the two names, so the message falls back to plug-in id and number, and its null
    // format adds no text.
    _rwErrorReport("RpSplineRead", 0x102, static_cast<RwInt32>(0x80000001), "type %d", 7);
    _rwErrorReport("RpSplineRead", 0x102, 9, nullptr);
    ASSERT_EQ(g_Messages.size(), 2u);
    EXPECT_EQ(g_Messages[0].second, "RpSplineRead: E_RP_SPLINE_INVTYPE type 7");
    EXPECT_EQ(g_Messages[1].second, "RpSplineRead: plug-in 0x102 error 0x00000009");
}

TEST_F(KitEngineTest, DebugMessagesCarryTheSenderAndType)
{
    RwDebugMessageSend(rwDEBUGMESSAGE, "skelpc", 71, "ZUL PS2", "Debugging Initialized");
    RwDebugMessageSend(rwDEBUGASSERT, "frame.cpp", 12, "RwFrameCreate", "broken");
    // The text is passed on as it is, not used as a format, so the %d must survive. With no sender
    // there is no prefix either.
    RwDebugMessageSend(rwDEBUGMESSAGE, nullptr, 0, nullptr, "plain %d");
    ASSERT_EQ(g_Messages.size(), 3u);
    EXPECT_EQ(g_Messages[0].first, rwDEBUGMESSAGE);
    EXPECT_EQ(g_Messages[0].second, "ZUL PS2: Debugging Initialized");
    EXPECT_EQ(g_Messages[1].first, rwDEBUGASSERT);
    // An assert shows file and line before the function name, while the plain message above shows
    // only the function.
    EXPECT_EQ(g_Messages[1].second, "frame.cpp(12): RwFrameCreate: broken");
    EXPECT_EQ(g_Messages[2].second, "plain %d");

    // Setting a handler returns the previous one. With none set, messages no longer reach
    // g_Messages and the count stays at 3.
    EXPECT_EQ(RwDebugSetHandler(nullptr), CaptureMessage);
    RwDebugMessageSend(rwDEBUGMESSAGE, nullptr, 0, nullptr, "to the platform log");
    EXPECT_EQ(g_Messages.size(), 3u);
}

} // namespace
