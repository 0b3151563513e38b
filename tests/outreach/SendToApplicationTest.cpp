/*
 * These tests drive the path from finding applications to handing one of them a picture: desktop
 * entries are read, a free file name is picked, a PNG is written and the chosen program is
 * started. The fixture points the home and data folders into a scratch folder and serves as the
 * application services itself, so the controller gets its picture, file name and identifier from
 * the test. Programs are replaced by a shell script that writes down its arguments, and the tests
 * wait for that record. Tests of naming, PNG content and the machine model need no fixture.
 */
#include "core/SxImageRgbaBytes.h"
#include "core/SxLauncher.h"
#include "outreach/DesktopEntry.h"
#include "outreach/OutreachAppServices.h"
#include "outreach/OutreachDialogs.h"
#include "outreach/SaveFileActivityWindow.h"
#include "outreach/SxProShareApplicationFinder.h"
#include "outreach/SxProShareSendToAppController.h"

#include "common/TestSupport.h"
#include "common/Waits.h"
#include "ui/AppDataTestServices.h"
#include "ui/MainAreaTestServices.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <cstdlib>

#include <sys/stat.h>

namespace
{
// A home, data folders and Pictures folder of the test's own, with desktop
// entries whose program records its arguments.
struct SendToTest : ::testing::Test, OutreachAppServices
{
    // Must stay the first member: the paths below are built from it, and members are initialised
    // in the order they are declared.
    juce::File scratch = testsupport::makeScratchFolder("SendTo");
    juce::File home = scratch.getChildFile("home");
    juce::File applications = home.getChildFile(".local/share/applications");
    // The space in the name is deliberate, since it makes an Exec line fail unless its quotes are
    // honoured.
    juce::File recorder = scratch.getChildFile("record args");
    juce::File recorded = scratch.getChildFile("recorded.txt");
    juce::String savedHome;
    std::unique_ptr<AppDataTestServices> services;
    juce::File opened = juce::File("/photos/Sunset.jpg");

    void SetUp() override
    {
        savedHome = juce::SystemStats::getEnvironmentVariable("HOME", {});
        ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_DATA_HOME", home.getChildFile(".local/share").getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_DATA_DIRS", scratch.getChildFile("no-system-data").getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_CONFIG_HOME", home.getChildFile(".config").getFullPathName().toRawUTF8(), 1);
        applications.createDirectory();
        // The script writes the argument count, then one argument per line, into a .part file and
        // renames it at the end. A test polling for the final name therefore never reads a
        // half-written record. The explicit "\n" line ending matters, because a carriage return
        // after /bin/sh would stop the script from starting.
        recorder.replaceWithText("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + recorded.getFullPathName() + ".part\"\nmv \""
                                 + recorded.getFullPathName() + ".part\" \"" + recorded.getFullPathName() + "\"\n",
                                 false, false, "\n");
        ::chmod(recorder.getFullPathName().toRawUTF8(), 0755);
        services = std::make_unique<AppDataTestServices>("SendTo");
        // The fixture is registered as a plain pointer, so TearDown has to clear it before the
        // fixture is destroyed.
        OutreachAppServices::setInstance(this);
    }
    void TearDown() override
    {
        OutreachAppServices::setInstance(nullptr);
        services.reset();
        ::setenv("HOME", savedHome.toRawUTF8(), 1);
        scratch.deleteRecursively();
    }

    // Text in extra is appended as it is, so each line in it needs its own newline. %f marks where
    // the picture's path goes.
    void writeEntry(const juce::String& id, const juce::String& name, const juce::String& extra = {})
    {
        applications.getChildFile(id).replaceWithText("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=\""
                                                      + recorder.getFullPathName() + "\" --open %f\n" + extra);
    }

    // The search to its end.
    std::unique_ptr<SxProShareSendToAppController> search()
    {
        auto controller = std::make_unique<SxProShareSendToAppController>(this);
        // The search finishes some time after construction. EXPECT is used because ASSERT cannot
        // be used in a function that returns a value.
        EXPECT_TRUE(testsupport::runUntil([&] { return controller->hasFinishedSearch(); }, 10000));
        return controller;
    }

    // What the recording program got, once it has run.
    juce::StringArray recordedArguments()
    {
        // A timeout is not reported here: the missing file reads as empty text, the list comes
        // back empty and the caller's comparison fails.
        testsupport::runUntil([&] { return recorded.existsAsFile(); }, 10000);
        juce::StringArray lines;
        lines.addLines(recorded.loadFileAsString());
        lines.removeEmptyStrings(false);
        return lines;
    }

    // Each call allocates a new picture and keeps no pointer to it. Bytes run alpha, red, green,
    // blue; the highest red is 30 * 6 = 180 and the highest green 40 * 4 = 160, so nothing wraps
    // and each pixel shows its position.
    SxImageRgbaBytes* renderFullSize() override
    {
        auto* picture = new SxImageRgbaBytes(7, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
            {
                uint8_t* p = picture->rowPointer(y) + 4 * x;
                p[0] = 255;
                p[1] = (uint8_t) (30 * x);
                p[2] = (uint8_t) (40 * y);
                p[3] = 99;
            }
        return picture;
    }
    juce::File getOpenedImageFile() override { return opened; }
    juce::String getBundleIdentifier() override { return "com.varnolt.VarnPackMac"; }
};

struct CapturedWarnings : OutreachDialogs
{
    juce::StringArray messages;
    void showWarning(const juce::String& message, const juce::String&) override { messages.add(message); }
};
}

TEST(SendToFiles, FreeNamesCountUpWithoutASpace)
{
    const juce::File folder = testsupport::makeScratchFolder("SendToNames");
    for (const auto& [base, names] :
         { std::pair<juce::String, juce::StringArray>("Sunset", { "Sunset.png", "Sunset(1).png", "Sunset(2).png" }),
           std::pair<juce::String, juce::StringArray>("", { ".png", "(1).png", "(2).png" }) })
        for (const auto& name : names)
        {
            const juce::File next = SaveFileActivityWindow::freeFileFor(folder, base);
            EXPECT_EQ(next.getFileName(), name);
            // Creating the file takes the name, which pushes the next call on to the following
            // number.
            next.replaceWithText("x");
        }
    folder.deleteRecursively();
}

TEST(SendToFiles, ThePngHoldsThePicture)
{
    const juce::File folder = testsupport::makeScratchFolder("SendToPng");
    // An opaque picture is expected back with three channels, a half-transparent one with four.
    for (const uint8_t alpha : { (uint8_t) 255, (uint8_t) 128 })
    {
        SxImageRgbaBytes picture(33, 17);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 33; ++x)
            {
                uint8_t* p = picture.rowPointer(y) + 4 * x;
                p[0] = alpha;
                p[1] = (uint8_t) (7 * x);
                p[2] = (uint8_t) (15 * y);
                p[3] = (uint8_t) (x ^ y);
            }
        const juce::File file = folder.getChildFile("p" + juce::String(alpha) + ".png");
        ASSERT_TRUE(SaveFileActivityWindow::writePicture(picture, file));
        // IMREAD_UNCHANGED keeps the alpha channel, which the default mode would drop.
        const cv::Mat read = cv::imread(file.getFullPathName().toStdString(), cv::IMREAD_UNCHANGED);
        ASSERT_EQ(read.cols, 33);
        ASSERT_EQ(read.rows, 17);
        ASSERT_EQ(read.channels(), alpha == 255 ? 3 : 4);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 33; ++x)
            {
                const uint8_t* p = read.ptr<uint8_t>(y) + read.channels() * x;
                // OpenCV orders channels blue, green, red, so index 2 is red. Opaque pixels must
                // match exactly; with alpha 128 a difference of 2 is allowed.
                EXPECT_NEAR(p[2], 7 * x % 256, alpha == 255 ? 0 : 2);
                EXPECT_NEAR(p[1], 15 * y % 256, alpha == 255 ? 0 : 2);
                if (alpha != 255)
                    EXPECT_EQ(p[3], alpha);
            }
    }
    // The parent folder is not created on the way: writing fails and leaves nothing behind.
    EXPECT_FALSE(SaveFileActivityWindow::writePicture(SxImageRgbaBytes(4, 4), folder.getChildFile("missing/x.png")));
    EXPECT_FALSE(folder.getChildFile("missing/x.png").exists());
    folder.deleteRecursively();
}

TEST_F(SendToTest, ExecGetsThePathAsOneArgument)
{
    writeEntry("viewer.desktop", "Viewer");
    DesktopEntry entry;
    ASSERT_TRUE(entry.read(applications.getChildFile("viewer.desktop")));
    EXPECT_TRUE(entry.opensFiles());
    // A space, a command substitution and a quote would all be changed by a shell, so the path
    // must arrive untouched as a single argument. The picture itself need not exist.
    const juce::File picture = scratch.getChildFile("my pictures/$(touch X) it's.png");
    EXPECT_EQ(entry.argumentsToOpen(picture),
              juce::StringArray(recorder.getFullPathName(), "--open", picture.getFullPathName()));
}

TEST_F(SendToTest, TheViewerComesFirstThenTheMakersApplicationsOnce)
{
    // This name sorts last, so its first place in the result can only come from the setting.
    writeEntry("viewer.desktop", "Zed Viewer");
    writeEntry("com.varnolt.Sketch.desktop", "Varnolt Sketch");
    writeEntry("com.varnolt.Ink.desktop", "Varnolt Ink", "Icon=" + scratch.getChildFile("ink.png").getFullPathName() + "\n");
    // Repeats a display name under another id; the result must hold that name once.
    writeEntry("varnolt-sketch-copy.desktop", "Varnolt Sketch");
    // This id equals the fixture's own bundle identifier, and the application must not offer
    // itself.
    writeEntry("com.varnolt.VarnPackMac.desktop", "Varn Pack");
    writeEntry("com.varnolt.Hidden.desktop", "Varnolt Hidden", "NoDisplay=true\nHidden=true\n");
    writeEntry("unrelated.desktop", "Other");
    const auto icon = juce::Image(juce::Image::ARGB, 16, 12, true);
    {
        // The inner scope closes the stream, so the icon is complete on disk before the search
        // begins.
        juce::FileOutputStream out(scratch.getChildFile("ink.png"));
        juce::PNGImageFormat().writeImageToStream(icon, out);
    }
    services->getSettings().setValue("sendToImageViewer", "viewer.desktop");

    auto controller = search();
    juce::StringArray ids;
    for (const auto& file : controller->applications)
        ids.add(file.getFileName());
    EXPECT_EQ(ids, juce::StringArray("viewer.desktop", "com.varnolt.Ink.desktop", "com.varnolt.Sketch.desktop"));
    EXPECT_EQ(controller->applicationNames, juce::StringArray("Zed Viewer", "Varnolt Ink", "Varnolt Sketch"));
    // Icons are looked up by the full path of the desktop entry, and an unknown path gives an
    // invalid image.
    const auto inkIcon = controller->getApplicationIcon(controller->applications[1].getFullPathName());
    ASSERT_TRUE(inkIcon.isValid());
    EXPECT_EQ(inkIcon.getWidth(), 16);
    EXPECT_FALSE(controller->getApplicationIcon("/elsewhere").isValid());
}

TEST_F(SendToTest, AChoiceWritesANewPngAndOpensItWithTheApplication)
{
    writeEntry("viewer.desktop", "Viewer");
    services->getSettings().setValue("sendToImageViewer", "viewer.desktop");
    mainarea::MainArea area;
    auto controller = search();
    ASSERT_EQ(controller->applications.size(), 1);

    // Menu ids start at 100, so with one application 101 is just past the end and must do nothing.
    controller->sendToMenuItemChosen(101);
    EXPECT_FALSE(recorded.exists());

    const juce::File folder = home.getChildFile("Pictures/Varnolt");
    controller->sendToMenuItemChosen(100);
    const auto arguments = recordedArguments();
    EXPECT_EQ(arguments, juce::StringArray("2", "--open", folder.getChildFile("Sunset.png").getFullPathName()));
    EXPECT_TRUE(area.presented.contains(controller.get()));
    EXPECT_TRUE(area.dismissed.contains(controller.get()));
    const cv::Mat read = cv::imread(folder.getChildFile("Sunset.png").getFullPathName().toStdString(), cv::IMREAD_UNCHANGED);
    ASSERT_EQ(read.cols, 7);
    // The last pixel, x = 6 and y = 4, has red 180, green 160 and blue 99, listed here in blue,
    // green, red order.
    EXPECT_EQ(read.at<cv::Vec3b>(4, 6), cv::Vec3b(99, 160, 180));

    // Without this the next wait would end at once on the old record.
    recorded.deleteFile();
    controller->sendToMenuItemChosen(100);
    // Sunset.png remains from the first choice, so the second gets (1). Index 2 follows the count
    // and --open.
    EXPECT_EQ(recordedArguments()[2], folder.getChildFile("Sunset(1).png").getFullPathName());

    // A folder that cannot be made: an alert, nothing opened.
    CapturedWarnings warnings;
    OutreachDialogs::setInstance(&warnings);
    recorded.deleteFile();
    folder.deleteRecursively();
    // A plain file at the folder's path makes creating the folder fail.
    folder.replaceWithText("in the way");
    controller->sendToMenuItemChosen(100);
    // Cleared before the local warnings object goes out of scope.
    OutreachDialogs::setInstance(nullptr);
    EXPECT_EQ(warnings.messages, juce::StringArray("Send To Failed"));
    // Any program started by mistake would have finished recording by now, so the missing file
    // really shows that none ran.
    SxLauncher::waitForStartedPrograms();
    EXPECT_FALSE(recorded.exists());
}

TEST(SendToMachine, ModelIsNeverEmpty)
{
    const juce::String model = SxProShareSendToAppController::getMachineModel();
    EXPECT_TRUE(model.isNotEmpty());
    const juce::File dmi("/sys/devices/virtual/dmi/id/product_name");
    // Some machines have no product name to read, or a blank one, and then a fixed name is
    // expected.
    if (! dmi.existsAsFile() || dmi.loadFileAsString().trim().isEmpty())
        EXPECT_EQ(model, "Apple");
    else
        EXPECT_EQ(model, dmi.loadFileAsString().trim());
}
