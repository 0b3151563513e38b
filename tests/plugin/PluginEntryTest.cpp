/*
 * Calls the plug-in's entry point one selector at a time and checks the result codes and the state
 * left in the host's record. Most tests break one condition, call start, and expect an error code,
 * empty rectangles and no request flag in the exchange folder. Start is expected to fail before a
 * wait window is created, so no fake application is set up. What was broken is put back before the
 * next call, or its failure could hide the one being tested.
 */
#include "HostedRunFixture.h"
#include "plugin/Globals.h"

#include <filesystem>

using namespace plugintest;

namespace
{
// Compares field by field with a zeroed rectangle. A failed start has to leave all three empty, so
// that the host is not left with an area still asked for.
bool rectsCleared(const VarnFilterRecord& r)
{
    const VarnRect16 empty {};
    const auto same = [&](const VarnRect16& a) {
        return a.top == empty.top && a.left == empty.left && a.bottom == empty.bottom && a.right == empty.right;
    };
    return same(r.inRect) && same(r.outRect) && same(r.maskRect);
}

// Stands in for a host that has run out of memory.
VarnHandle failingNewHandle(int32_t)
{
    return nullptr;
}
}

TEST_F(HostedRun, SelectorsKeepOneGlobalsRecordAcrossCalls)
{
    host.setImage(2, 2, 3, 1, filterModeRGBColor, pattern(2, 2, 3));

    VarnAboutRecord about { (int32_t) sizeof(VarnAboutRecord), VARN_FILTER_INTERFACE_VERSION, &host.basicSuite };
    // 7 is a marker: about must leave the result alone, and a 0 written there would be noticed.
    int16_t result = 7;
    PluginMain(filterSelectorAbout, &about, &host.data, &result);
    EXPECT_EQ(sSPBasic, &host.basicSuite);
    EXPECT_EQ(host.data, 0) << "about makes no record";
    EXPECT_EQ(result, 7);

    // The plain 9 goes through the same path as the two named selectors and has to succeed as
    // well.
    for (int selector : { (int) filterSelectorParameters, (int) filterSelectorPrepare, 9 })
        EXPECT_EQ(host.call((int16_t) selector), 0) << selector;
    const intptr_t record = host.data;
    ASSERT_NE(record, 0);
    // The host's data value holds a handle, and the globals lie in the bytes of that handle, so
    // they are read in place.
    const auto* kept = reinterpret_cast<const Globals*>(reinterpret_cast<VarnHandle>(record)->bytes.data());
    EXPECT_EQ(kept->actionText, nullptr);
    EXPECT_EQ(kept->actionTextLength, 0);
    EXPECT_EQ(kept->filterRecordPtr, &host.record);
    EXPECT_EQ(host.call(filterSelectorPrepare), 0);
    // A second prepare must find the existing record; a new value here would mean that the first
    // one was lost.
    EXPECT_EQ(host.data, record);
    EXPECT_EQ(fxImgPath, home.exchangeFile(".VarnImg.dat"));
    EXPECT_EQ(fxActionDataPath, home.exchangeFile(".VarnActionData.dat"));
}

TEST_F(HostedRun, RecordsThatCannotBeUsedAreRefused)
{
    host.setImage(2, 2, 3, 1, filterModeRGBColor, pattern(2, 2, 3));
    host.record.version = VARN_FILTER_INTERFACE_VERSION + 1;
    EXPECT_EQ(host.call(filterSelectorStart), varnParamErr);
    // The version is made valid again so that the next refusal can come just from the failed
    // allocation.
    host.record.version = VARN_FILTER_INTERFACE_VERSION;

    host.handleProcs.newProc = &failingNewHandle;
    EXPECT_EQ(host.call(filterSelectorPrepare), varnMemFullErr);
    EXPECT_EQ(host.data, 0);
}

TEST_F(HostedRun, AHostWithoutOneOfTheFourProceduresIsCancelled)
{
    for (int missing = 0; missing < 4; ++missing)
    {
        SCOPED_TRACE(missing);
        // The copy is taken while all four pointers are still set. Restoring it at the end of the
        // pass means that one procedure is missing at a time.
        VarnFilterRecord saved = host.record;
        host.setImage(2, 2, 3, 1, filterModeRGBColor, pattern(2, 2, 3));
        if (missing == 0)
            host.record.abortProc = nullptr;
        if (missing == 1)
            host.record.progressProc = nullptr;
        if (missing == 2)
            host.record.advanceState = nullptr;
        if (missing == 3)
            host.record.displayPixels = nullptr;
        EXPECT_EQ(host.call(filterSelectorStart), varnUserCanceledErr);
        EXPECT_TRUE(rectsCleared(host.record));
        EXPECT_FALSE(exchangeFileExists(".VarnImg.dat"));
        EXPECT_FALSE(exchangeFileExists(".VarnFlag.dat"));
        host.record = saved;
    }
    EXPECT_EQ(services.windowsCreated, 0);
}

TEST_F(HostedRun, FailuresBeforeTheLaunchLeaveNoRequestFlag)
{
    host.setImage(3, 3, 3, 1, filterModeRGBColor, pattern(3, 3, 3));

    // Blocks above INT32_MAX: out of memory, nothing written.
    host.reportedRowBytes = INT32_MAX / 2;
    // INT32_MAX / 2 is 1073741823, and three rows of that make 3221225469 bytes, more than an
    // int32 length can hold.
    EXPECT_EQ(host.call(filterSelectorStart), varnMemFullErr);
    EXPECT_TRUE(rectsCleared(host.record));
    EXPECT_FALSE(exchangeFileExists(".VarnImg.dat"));
    host.reportedRowBytes = 0;

    // The folder cannot be made: open failure.
    writeFile(home.path() + "/.config", { 'x' });
    // A plain file stands where the .config folder is needed, so the folders below it cannot be
    // created.
    EXPECT_EQ(host.call(filterSelectorStart), varnOpenErr);
    EXPECT_TRUE(rectsCleared(host.record));
    std::filesystem::remove(home.path() + "/.config");

    // Writes that fail: write failure, and the partial request is gone.
    std::filesystem::create_directories(home.exchangeFolder());
    // /dev/full can be opened but fails each write with "no space left", which separates the write
    // error from the open error.
    std::filesystem::create_symlink("/dev/full", home.exchangeFile(".VarnImg.dat"));
    EXPECT_EQ(host.call(filterSelectorStart), varnWriteErr);
    EXPECT_TRUE(rectsCleared(host.record));
    // is_symlink looks at the link itself, so this shows that the entry in the exchange folder was
    // removed.
    EXPECT_FALSE(std::filesystem::is_symlink(home.exchangeFile(".VarnImg.dat")));
    EXPECT_FALSE(exchangeFileExists(".VarnFlag.dat"));

    // The request flag cannot be created.
    std::filesystem::create_directories(home.exchangeFile(".VarnFlag.dat"));
    // A folder already has the flag's name, so the flag cannot be opened as a file for writing.
    EXPECT_EQ(host.call(filterSelectorStart), varnOpenErr);
    EXPECT_TRUE(rectsCleared(host.record));
    EXPECT_EQ(services.windowsCreated, 0);
}

TEST_F(HostedRun, ScalingAndFixedPointHelpers)
{
    host.setImage(2, 2, 3, 1, filterModeRGBColor, pattern(2, 2, 3));
    ASSERT_EQ(host.call(filterSelectorPrepare), 0);
    VarnRect16 rect { -3, 5, 20000, 100 };
    ScaleShortRect(rect, 2.5);
    // Results are cut toward zero: -7.5 becomes -7 and 12.5 becomes 12. 20000 * 2.5 is 50000,
    // which does not fit 16 bits and is held at 32767.
    EXPECT_EQ(rect.top, -7);
    EXPECT_EQ(rect.left, 12);
    EXPECT_EQ(rect.bottom, 32767);
    EXPECT_EQ(rect.right, 250);
    rect = { 0, 0, -20000, 0 };
    ScaleShortRect(rect, 3.0);
    // The lower end is held in the same way: -60000 becomes -32768 and does not wrap round to a
    // positive number.
    EXPECT_EQ(rect.bottom, -32768);
    EXPECT_EQ(ConvertLongToFixed(1), 0x10000);
    // The whole number sits in the upper 16 bits, so -2 becomes -131072, which is 0xFFFE0000 as a
    // bit pattern.
    EXPECT_EQ(ConvertLongToFixed(-2), (VarnFixed) 0xFFFE0000);
}
