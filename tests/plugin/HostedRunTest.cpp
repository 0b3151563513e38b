/*
 * Runs the filter from start to finish through a simulated host and then looks at what each side
 * was left with: the host's pixels, recorded text and result codes, the request copy and log
 * written by the fake application, and the files in the exchange folder. A test sets the image and
 * the recorded text first, then calls useApplication, then host.run(). That order matters, because
 * useApplication clears the old log and gate and queues the clock steps that the run will pass
 * through. Expected requests are built with the same put helpers in the order of the request's
 * fields, so a changed field order shows up here.
 */
#include "HostedRunFixture.h"

#include <csignal>
#include <cstring>

using namespace plugintest;

namespace
{
// The process id the fake application logged.
pid_t loggedPid(const std::string& log)
{
    // rfind with position 0 can match only at the start of the line, so it serves as a prefix
    // test. "pid 812" gives 812, since substr(4) skips the word and the blank.
    for (const auto& line : readLines(log))
        if (line.rfind("pid ", 0) == 0)
            return (pid_t) std::stol(line.substr(4));
    // A log without such a line gives -1, which processGone turns down before calling kill: a pid
    // of -1 would address every process the caller may signal.
    return -1;
}

// Signal 0 delivers nothing and just tests whether the process exists. ESRCH is required because
// kill also fails with EPERM for a process that is there. An ended child that was not waited for
// still counts as existing, so true also means it has been reaped.
bool processGone(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}
}

TEST_F(HostedRun, AnAppliedResultReplacesTheHostImageAndIsRecorded)
{
    // 3 x 2 pixels with 3 planes make 18 bytes: 11, 48, 85 and so on. No byte equals its own
    // inverse, as 255 is odd, so a sample the run failed to replace is noticed.
    const Bytes original = pattern(3, 2, 3);
    host.setImage(3, 2, 3, 1, filterModeRGBColor, original);
    // The zero in the middle would cut the block to three bytes if the profile were handled as a C
    // string.
    const Bytes profile = { 'i', 'c', 'c', 0, 1, 2 };
    host.setProfile(profile);
    // plugInDialogDisplay makes the run interactive, so "<old/>" must not reach the application,
    // and afterwards the returned text must stand in its place.
    host.setRecordedText(std::string("<old/>"), plugInDialogDisplay);
    useApplication("apply", "<settings>new</settings>");

    const SimulatedHost::Run run = host.run();
    EXPECT_EQ(run.start, 0);
    EXPECT_EQ(run.lastContinue, 0);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(host.imagePixels(), inverted(original));
    EXPECT_EQ(host.recordedText(), "<settings>new</settings>");
    EXPECT_EQ(host.descriptorParameters.recordInfo, 0);

    // The launch: one argument, "Photoshop" directly followed by the folder.
    const auto lines = readLines(logPath);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "arg " + fakeApplicationPath());
    EXPECT_EQ(lines[2], "arg Photoshop" + home.exchangeFolder());

    // The request, byte for byte: an interactive run carries no settings text.
    Bytes expected;
    putText(expected, "Stormtone");
    putInt(expected, 0);
    // A row is 3 pixels of 3 planes, 9 bytes, plus the padding the host adds at its end.
    const int32_t rowBytes = 3 * 3 + host.rowPadding;
    // Value 0 is the highest plane, 4 and 5 are the right and bottom edges, 6 is the image mode
    // and 7 the row bytes. Values 8 to 13 describe the mask and stay zero without a selection.
    for (int32_t value : { 2, 0, 0, 0, 3, 2, (int32_t) filterModeRGBColor, rowBytes, 0, 0, 0, 0, 0, 0 })
        putInt(expected, value);
    putBlock(expected, profile.data(), profile.size());
    Bytes rows;
    for (int y = 0; y < 2; ++y)
    {
        // Row 1 takes bytes 9 to 17 of the original. The padding travels along as zeros, so the
        // block is longer than the bare pixels.
        rows.insert(rows.end(), original.begin() + y * 9, original.begin() + y * 9 + 9);
        rows.insert(rows.end(), (size_t) host.rowPadding, 0);
    }
    putBlock(expected, rows.data(), rows.size());
    // With no selection the mask block shrinks to a length of zero.
    putInt(expected, 0);
    EXPECT_EQ(readFile(logPath + ".request"), expected);

    // An interactive run leaves none of the four files behind; a silent one keeps the action data,
    // as the replay test below shows.
    for (const char* name : { ".VarnImg.dat", ".VarnFlag.dat", ".VarnData.dat", ".VarnActionData.dat" })
        EXPECT_FALSE(exchangeFileExists(name)) << name;
    // The globals handle and the new descriptor; the profile is the host's own.
    EXPECT_EQ(host.liveHandles(), 3u);
}

// The recorded text is handed over only when the play info asks for no dialog and there is a text
// to hand over. The last two rows each take away one of these conditions.
TEST_F(HostedRun, ASilentReplayHandsTheRecordedTextToTheApplication)
{
    struct Case
    {
        int16_t playInfo;
        bool withText;
        bool passed;
    };
    const Case cases[] = {
        { plugInDialogDontDisplay, true, true },
        { plugInDialogSilent, true, true },
        { plugInDialogDisplay, true, false },
        { plugInDialogDontDisplay, false, false },
    };
    for (const auto& c : cases)
    {
        // The trace number holds the play info in front and the text flag as its last digit, 1
        // with text and 0 without.
        SCOPED_TRACE(c.playInfo * 10 + c.withText);
        std::remove(logPath.c_str());
        // The first two rows leave this file behind, and the third expects it to be absent, so it
        // has to go before each run.
        std::remove(home.exchangeFile(".VarnActionData.dat").c_str());
        host.setImage(2, 2, 3, 1, filterModeRGBColor, pattern(2, 2, 3));
        host.setRecordedText(c.withText ? std::optional<std::string>("<recorded/>") : std::nullopt, c.playInfo);
        useApplication("apply", "");
        const SimulatedHost::Run run = host.run();
        EXPECT_EQ(run.lastContinue, 0);

        Bytes head;
        putText(head, "Stormtone");
        if (c.passed)
            putText(head, "<recorded/>");
        else
            putInt(head, 0);
        const Bytes request = readFile(logPath + ".request");
        // The prefix below is cut out with iterators, so a shorter request must stop the test
        // here. The bytes after the prefix are compared in full by the test above.
        ASSERT_GE(request.size(), head.size());
        EXPECT_EQ(Bytes(request.begin(), request.begin() + (long) head.size()), head);
        EXPECT_EQ(exchangeFileExists(".VarnActionData.dat"), c.passed);
        if (c.passed)
        {
            const std::string text = "<recorded/>";
            // The file holds the bare characters, without the length that goes with the text in
            // the request.
            EXPECT_EQ(readFile(home.exchangeFile(".VarnActionData.dat")), Bytes(text.begin(), text.end()));
        }
        // The host's descriptor was read and consumed; an empty returned text records nothing.
        EXPECT_FALSE(host.hasDescriptor());
    }
}

TEST_F(HostedRun, WithoutDescriptorProceduresNothingIsReadOrRecorded)
{
    host.setImage(2, 2, 3, 1, filterModeRGBColor, pattern(2, 2, 3));
    host.setRecordedText(std::string("<recorded/>"), plugInDialogDontDisplay);
    // The play info and the text would call for a silent replay, so the missing procedures alone
    // account for the empty text in the request.
    host.descriptorParameters.readDescriptorProcs = nullptr;
    useApplication("apply", "<applied/>");
    const SimulatedHost::Run run = host.run();
    EXPECT_EQ(run.lastContinue, 0);
    Bytes head;
    putText(head, "Stormtone");
    putInt(head, 0);
    const Bytes request = readFile(logPath + ".request");
    ASSERT_GE(request.size(), head.size());
    EXPECT_EQ(Bytes(request.begin(), request.begin() + (long) head.size()), head);
    // The host's own descriptor stays as it was.
    EXPECT_EQ(host.recordedText(), "<recorded/>");
}

TEST_F(HostedRun, QuittingWithoutApplyingIsACancel)
{
    const Bytes original = pattern(4, 3, 4);
    host.setImage(4, 3, 4, 1, filterModeRGBColor, original);
    host.setRecordedText(std::string("<old/>"), plugInDialogDisplay);
    // A result flag left by an earlier run must not end the wait early.
    writeFile(home.exchangeFile(".VarnData.dat"), { 32, 0, 0, 0 });
    useApplication("quit");

    const SimulatedHost::Run run = host.run();
    EXPECT_EQ(run.start, 0);
    EXPECT_EQ(run.lastContinue, varnUserCanceledErr);
    EXPECT_EQ(host.imagePixels(), original);
    // The old text was taken from the host at the start, and a cancel records nothing in its
    // place.
    EXPECT_FALSE(host.recordedText().has_value());
    // The application watch starts 5 s after the launch and ends the window within a second.
    EXPECT_GE(services.window.closedAt, 5.5);
    // The launch at 0.3 s plus 5 s gives 5.3 s, and the next check falls inside these bounds. A
    // stale flag taken for a result would have closed the window much earlier.
    EXPECT_LT(services.window.closedAt, 6.5);
    EXPECT_TRUE(services.window.alerts.empty());
}

TEST_F(HostedRun, DamagedResultsAreCutOrRefused)
{
    const Bytes original = pattern(5, 4, 3);

    // A longer pixel block fills the host's buffer and no more.
    host.setImage(5, 4, 3, 1, filterModeRGBColor, original);
    useApplication("oversized");
    SimulatedHost::Run run = host.run();
    EXPECT_EQ(run.lastContinue, 0);
    EXPECT_EQ(host.imagePixels(), inverted(original));
    EXPECT_EQ(host.recordedText(), "<settings/>");

    // Counts beyond the end of the file: a cancel that leaves the image alone.
    host.setImage(5, 4, 3, 1, filterModeRGBColor, original);
    // Drops the text recorded by the first run, so that the last check speaks for the second run
    // alone.
    host.descriptorParameters.descriptor = nullptr;
    useApplication("badcounts");
    run = host.run();
    EXPECT_EQ(run.lastContinue, varnUserCanceledErr);
    EXPECT_EQ(host.imagePixels(), original);
    EXPECT_FALSE(host.hasDescriptor());
}

TEST_F(HostedRun, ACancelEndsAnApplicationThatIgnoresTheTerminationSignal)
{
    const Bytes original = pattern(2, 2, 3);
    host.setImage(2, 2, 3, 1, filterModeRGBColor, original);
    useApplication("stubborn");
    // "No" first changes nothing; "Yes" ends the application and the window.
    services.closeRequests = { 3.0, 4.0 };
    // Answers pair with close requests in order: the one at 3 s gets "No", the one at 4 s "Yes".
    services.answers = { false, true };

    const SimulatedHost::Run run = host.run();
    EXPECT_EQ(run.lastContinue, varnUserCanceledErr);
    EXPECT_EQ(host.imagePixels(), original);
    ASSERT_EQ(services.window.questions.size(), 2u);
    EXPECT_EQ(services.window.questions[0], "Are You Sure You Want To Quit? | This will cancel the plugin and close "
                                            "the plugin application. | Yes | No");
    // SIGKILL cannot be caught or logged, so this line proves that the application was first given
    // the chance to end by itself.
    EXPECT_TRUE(waitForLogLine(logPath, "TERM"));
    EXPECT_TRUE(processGone(loggedPid(logPath)));
    // SIGTERM at 4 s, SIGKILL 5 s later; the next check then closes the window.
    EXPECT_GE(services.window.closedAt, 9.0);
    EXPECT_LT(services.window.closedAt, 10.5);
}

TEST_F(HostedRun, FinishEndsAnApplicationStillRunningAndKeepsTheActionData)
{
    host.setImage(2, 2, 3, 1, filterModeRGBColor, pattern(2, 2, 3));
    host.setRecordedText(std::string("<recorded/>"), plugInDialogDontDisplay);
    useApplication("linger");

    // The application wrote its result but stays: the host gives up after a few calls.
    const SimulatedHost::Run run = host.run(5);
    EXPECT_EQ(run.start, 0);
    EXPECT_EQ(run.continues, 5);
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(processGone(loggedPid(logPath)));
    for (const char* name : { ".VarnImg.dat", ".VarnFlag.dat", ".VarnData.dat" })
        EXPECT_FALSE(exchangeFileExists(name)) << name;
    EXPECT_TRUE(exchangeFileExists(".VarnActionData.dat"));
    EXPECT_FALSE(host.recordedText().has_value());
}

TEST_F(HostedRun, AHostRefusingAllPlanesGetsAThreePlaneRequest)
{
    const Bytes original = pattern(2, 2, 4);
    host.setImage(2, 2, 4, 1, filterModeRGBColor, original);
    host.refuseAbovePlanes = 3;
    useApplication("apply");

    const SimulatedHost::Run run = host.run();
    EXPECT_EQ(run.lastContinue, 0);
    ASSERT_GE(host.requestedPlanes().size(), 2u);
    // All four planes are asked for first. After the refusal the request is repeated with three,
    // the most this host grants.
    EXPECT_EQ(host.requestedPlanes()[0], 4);
    EXPECT_EQ(host.requestedPlanes()[1], 3);
    const Bytes request = readFile(logPath + ".request");
    int32_t inHiPlane = -1;
    // The name field takes 14 bytes and the zero text length 4, so the header values begin at byte
    // 18. Planes count from 0, which makes 2 the highest of three.
    std::memcpy(&inHiPlane, request.data() + 14 + 4, 4);
    EXPECT_EQ(inHiPlane, 2);
    // Only the three colour planes came back inverted; alpha stays.
    Bytes expected = original;
    // Samples lie interleaved, four to a pixel, so indexes 3, 7, 11 and 15 are the alpha bytes.
    for (size_t i = 0; i < expected.size(); ++i)
        if (i % 4 != 3)
            expected[i] = (uint8_t) (255 - expected[i]);
    EXPECT_EQ(host.imagePixels(), expected);
}

TEST_F(HostedRun, ASelectionTravelsAsTheMaskBlock)
{
    host.setImage(3, 2, 3, 1, filterModeRGBColor, pattern(3, 2, 3));
    // The rectangle is given as top, left, bottom, right: one row from column 1 up to but not
    // including 3, hence two mask bytes.
    host.setSelection({ 1, 1, 2, 3 }, { 9, 8 });
    useApplication("apply");
    host.run();

    const Bytes request = readFile(logPath + ".request");
    Bytes tail;
    putInt(tail, 2 + host.rowPadding);
    Bytes maskRow = { 9, 8 };
    maskRow.insert(maskRow.end(), (size_t) host.rowPadding, 0);
    Bytes maskBlock;
    putBlock(maskBlock, maskRow.data(), maskRow.size());
    ASSERT_GT(request.size(), maskBlock.size());
    // The mask block closes the request, so it can be compared from the end without working out
    // the sizes of the blocks before it.
    EXPECT_EQ(Bytes(request.end() - (long) maskBlock.size(), request.end()), maskBlock);
    // haveMask 1 and the mask rectangle left, top, right, bottom.
    int32_t header[14];
    std::memcpy(header, request.data() + 14 + 4, sizeof(header));
    EXPECT_EQ(header[8], 1);
    EXPECT_EQ(header[9], 1);
    EXPECT_EQ(header[10], 1);
    EXPECT_EQ(header[11], 3);
    EXPECT_EQ(header[12], 2);
    EXPECT_EQ(header[13], 2 + host.rowPadding);
}
