/*
 * Runs the plug-in library in a simulated host with the real application executable behind it. An
 * environment variable names the executable, the host offers a photograph together with recorded
 * settings, and a single run has to hand back the changed pixels and a new record. The checks then
 * cover the result codes, the image, the recorded text and the exchange files.
 */
#include "PluginTestSupport.h"
#include "SimulatedHost.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <cstdlib>
#include <dlfcn.h>

using namespace plugintest;

// The real application behind the plug-in: a recorded action replays the
// black-and-white style on a photograph and the result comes back.
TEST(EndToEnd, AReplayedActionAppliesTheRecordedStyleAndReturnsTheResult)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    ScratchHome home;
    SimulatedHost host;
    ASSERT_TRUE(host.loadLibrary(VARN_TEST_PLUGIN_LIBRARY)) << dlerror();
    ::setenv("VARN_PACK_APPLICATION", VARN_PACK_EXECUTABLE, 1);

    const cv::Mat photo = cv::imread(std::string(VARN_TESTDATA_DIR) + "/chelsea.png", cv::IMREAD_COLOR);
    ASSERT_FALSE(photo.empty());
    Bytes pixels;
    for (int y = 0; y < photo.rows; ++y)
        for (int x = 0; x < photo.cols; ++x)
        {
            // OpenCV stores a pixel as blue, green, red; the host's RGB image needs the reverse.
            const uint8_t* bgr = photo.ptr<uint8_t>(y) + 3 * x;
            pixels.insert(pixels.end(), { bgr[2], bgr[1], bgr[0] });
        }
    host.setImage(photo.cols, photo.rows, 3, 1, filterModeRGBColor, pixels);
    // The settings of a full black-and-white mix without a tone.
    host.setRecordedText(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist><dict>"
                                     "<key>EffectName</key><string>Black &amp; White</string>"
                                     "<key>saturationOutsideStrength</key><string>1</string>"
                                     "<key>toneColorStrength</key><string>0</string>"
                                     "<key>grainStrength</key><string>0</string></dict></plist>"),
                         plugInDialogDontDisplay);

    const SimulatedHost::Run run = host.run();
    ::unsetenv("VARN_PACK_APPLICATION");
    EXPECT_EQ(run.start, 0);
    EXPECT_EQ(run.lastContinue, 0);
    EXPECT_TRUE(run.finished);

    // Black and white: every pixel grey, and not the photograph unchanged.
    const Bytes& result = host.imagePixels();
    // The loop below indexes the result in steps of three, so the size is settled first.
    ASSERT_EQ(result.size(), pixels.size());
    size_t grey = 0;
    // Each comparison adds 0 or 1, so the sum is the number of pixels with three equal channels.
    for (size_t i = 0; i < result.size(); i += 3)
        grey += result[i] == result[i + 1] && result[i + 1] == result[i + 2];
    EXPECT_EQ(grey, result.size() / 3);
    EXPECT_NE(result, pixels);

    const auto recorded = host.recordedText();
    ASSERT_TRUE(recorded.has_value());
    EXPECT_NE(recorded->find("<key>EffectName</key>"), std::string::npos);
    EXPECT_NE(recorded->find("Black &amp; White"), std::string::npos);
    // The replayed settings were the style's when it applied.
    const size_t key = recorded->find("<key>saturationOutsideStrength</key>");
    ASSERT_NE(key, std::string::npos);
    // The value follows its key; 8 is the length of "<string>". It is compared as a number, so "1"
    // and "1.0" both pass.
    const size_t value = recorded->find("<string>", key) + 8;
    EXPECT_DOUBLE_EQ(std::atof(recorded->substr(value, recorded->find("</string>", value) - value).c_str()), 1.0);
    // A completed run must leave none of its exchange files behind.
    for (const char* name : { ".VarnImg.dat", ".VarnFlag.dat", ".VarnData.dat" })
        EXPECT_FALSE(fileExists(home.exchangeFile(name))) << name;
}
