/*
 * Tests the free helper functions, the notification centre and the hardware class through their
 * public calls, with literal inputs and expected results. The name test feeds real typeid names of
 * the global classes to stripLengthDigits, so those classes must stay outside namespaces and keep
 * their exact lengths. The rectangle tests copy every input into a local array, because the
 * helpers write the result over their first argument. The stopwatch and notification tests work on
 * process-wide state, a current logger and a shared centre.
 */
#include "core/Helpers.h"
#include "core/NotificationsManager.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/UIDeviceHardware.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <thread>
#include <typeinfo>
#include <vector>

// Global classes whose names are 9, 10, 99 and 100 letters long.
class Ninechars {};
class Tenletters {};
class Watercolor {};
class Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa {};
class Bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb {};

namespace
{
juce::String typeNameOf(const std::type_info& info)
{
    return juce::String(info.name());
}
}

TEST(Helpers, StripLengthDigitsOnRealTypeNames)
{
    // The Itanium C++ ABI, followed by GCC and Clang, names a global class by its length and then
    // its letters: "9Ninechars" loses one digit, "10Tenletters" two.
    EXPECT_EQ(stripLengthDigits(typeNameOf(typeid(Ninechars))), "Ninechars");
    EXPECT_EQ(stripLengthDigits(typeNameOf(typeid(Tenletters))), "Tenletters");
    EXPECT_EQ(stripLengthDigits(typeNameOf(typeid(Watercolor))), "Watercolor");
    EXPECT_EQ(stripLengthDigits("10Watercolor"), "Watercolor");

    const juce::String name99 = typeNameOf(typeid(Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa));
    // Two digits and 99 letters make 101. If the compiler names types in another way, the test
    // stops here, as the checks below would prove nothing.
    ASSERT_EQ(name99.length(), 101);
    EXPECT_EQ(stripLengthDigits(name99).length(), 99);
    EXPECT_TRUE(stripLengthDigits(name99).startsWith("Aaaa"));

    const juce::String name100 = typeNameOf(typeid(Bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb));
    ASSERT_EQ(name100.length(), 103);
    EXPECT_EQ(stripLengthDigits(name100).length(), 100);
    EXPECT_TRUE(stripLengthDigits(name100).startsWith("Bbbb"));

    EXPECT_EQ(stripLengthDigits(""), "");
}

TEST(Helpers, MinMaxNaNRules)
{
    const float nan = std::nanf("");
    // The result depends on argument order: a NaN in first place gives way to the number, a NaN in
    // second place is returned. A plain a > b ? a : b behaves so, because comparisons with NaN are
    // false; std::fmax would fail the next check.
    EXPECT_EQ(minFloat(nan, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(maxFloat(1.0f, nan)));
    EXPECT_EQ(maxFloat(nan, 1.0f), 1.0f);
    EXPECT_EQ(maxInt(3, -2), 3);
    EXPECT_EQ(minInt(3, -2), -2);
    EXPECT_EQ(maxDouble(0.5, 0.25), 0.5);
    EXPECT_EQ(minDouble(0.5, 0.25), 0.25);
}

TEST(Helpers, CpuCountIsCached)
{
    // Threads that race for the first call all get the framework's count, and
    // so does every later call.
    const int expected = juce::SystemStats::getNumCpus();
    // The vector gets its full size before any thread starts, since each thread keeps a reference
    // to its element. No CPU count is -1, so an unfilled slot would show.
    std::vector<int> answers(8, -1);
    std::vector<std::thread> threads;
    for (auto& answer : answers)
        threads.emplace_back([&answer] { answer = getCpuCount(); });
    for (auto& thread : threads)
        thread.join();
    for (const int answer : answers)
        EXPECT_EQ(answer, expected);
    EXPECT_EQ(getCpuCount(), expected);
}

TEST(Helpers, StopwatchLine)
{
    EXPECT_EQ(formatElapsedLine(0.25, "render"), "Total: 0.250000 render");

    // Each stopwatch logs one line: its own elapsed seconds with six decimals.
    struct CapturingLogger : juce::Logger
    {
        juce::StringArray lines;
        void logMessage(const juce::String& message) override { lines.add(message); }
    } logger;
    juce::Logger::setCurrentLogger(&logger);
    const int64_t start = tic();
    tic2();
    tocLog("first pass");
    toc2Log("second pass");
    // The logger lives in this stack frame and JUCE keeps only a pointer to it, so it is taken off
    // before the assertions, which may leave the function early.
    juce::Logger::setCurrentLogger(nullptr);

    EXPECT_GT(start, 0);
    ASSERT_EQ(logger.lines.size(), 2);
    const std::regex line(R"(Total: (\d+\.\d{6}) (first|second) pass)");
    for (int i = 0; i < 2; ++i)
    {
        std::smatch match;
        // The match results point into this string, so it needs a name and must live as long as
        // they are read.
        const std::string text = logger.lines[i].toStdString();
        ASSERT_TRUE(std::regex_match(text, match, line)) << text;
        EXPECT_EQ(match[2], i == 0 ? "first" : "second");
        const double seconds = std::stod(match[1]);
        EXPECT_GE(seconds, 0.0);
        EXPECT_LT(seconds, 60.0); // elapsed since the start, not since the epoch
    }
}

TEST(Helpers, ClipRectToBounds)
{
    const float bounds[4] = { 0, 0, 99, 49 };
    struct Case { float in[4]; float out[4]; };
    // Edges are left, top, right, bottom. The inverted and the all-zero rectangle come back as the
    // whole bounds; the others are clamped edge by edge, so one beyond the lower right corner
    // collapses to 99, 49, 99, 49.
    const Case cases[] = {
        { { 50000, 50000, -50000, -50000 }, { 0, 0, 99, 49 } },
        { { 0, 0, 0, 0 }, { 0, 0, 99, 49 } },
        { { -10, -10, 200, 200 }, { 0, 0, 99, 49 } },
        { { 10, 5, 20, 6 }, { 10, 5, 20, 6 } },
        { { 150, 60, 170, 80 }, { 99, 49, 99, 49 } },
        { { -30, -30, -20, -20 }, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        float r[4] = { c.in[0], c.in[1], c.in[2], c.in[3] };
        clipRectToBounds(r, bounds);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r[i], c.out[i]) << c.in[0] << " " << i;
    }
}

TEST(Helpers, UnionRectIgnoresTheEmptyValue)
{
    struct Case { float r[4]; float other[4]; float out[4]; };
    // Against 50000 and -50000, min and max always pick the other operand here. In the last case
    // top is min(0, -5) = -5 and right is max(10, 20) = 20.
    const Case cases[] = {
        { { 50000, 50000, -50000, -50000 }, { 3, 4, 5, 6 }, { 3, 4, 5, 6 } },
        { { 3, 4, 5, 6 }, { 50000, 50000, -50000, -50000 }, { 3, 4, 5, 6 } },
        { { 0, 0, 10, 10 }, { 5, -5, 20, 8 }, { 0, -5, 20, 10 } },
    };
    for (const auto& c : cases)
    {
        float r[4] = { c.r[0], c.r[1], c.r[2], c.r[3] };
        unionRect(r, c.other);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r[i], c.out[i]) << c.r[0] << " " << i;
    }
}

TEST(Helpers, CopyGrayFromRgba)
{
    SxImageRgbaBytes image(2, 1);
    image.setPixel(SxImageRgbaBytes::packPixel(0, 10, 20, 31), 0, 0);
    image.setPixel(SxImageRgbaBytes::packPixel(255, 255, 255, 254), 1, 0);
    SxImageAlphaByte mask(7, 7);
    // A wrong size and a stale value show that the copy resizes the mask and overwrites it.
    mask.data[0] = 99;
    copyGrayFromRgba(mask, image);
    EXPECT_EQ(mask.width, 2);
    EXPECT_EQ(mask.height, 1);
    // The truncated mean of the colours: (10 + 20 + 31) / 3 = 20.33 gives 20, and 764 / 3 = 254.67
    // gives 254, not 255. The alpha of 0 plays no part.
    EXPECT_EQ(mask.data[0], 20);
    EXPECT_EQ(mask.data[1], 254);
}

TEST(Helpers, DetectSubjectMaskAnswersFalse)
{
    SxImageRgbaBytes image(2, 2);
    SxImageAlphaByte mask(2, 2);
    EXPECT_FALSE(detectSubjectMask(&image, &mask, "u2netp"));
    EXPECT_EQ(mask.data[0], 0);
}

namespace
{
juce::String lastNotification;
void onNotification(const juce::String& text) { lastNotification = text; }
}

TEST(Helpers, PlatformClasses)
{
    auto& centre = NotificationsManager::sharedInstance();
    EXPECT_EQ(&centre, &NotificationsManager::sharedInstance());
    EXPECT_EQ(NotificationsManager::sharedInstance().operator->(), &centre);
    centre.registerForNotificationName("test.name", &onNotification);
    // Posted before the matching name, while the global string is still empty, so a callback run
    // for the wrong name would be seen.
    centre.postNotificationWithName("other.name", "ignored");
    EXPECT_EQ(lastNotification, "");
    centre.postNotificationWithName("test.name", "hello");
    EXPECT_EQ(lastNotification, "hello");
    EXPECT_EQ(centre.callback(), &onNotification);

    UIDeviceHardware hardware;
    EXPECT_TRUE(hardware.platform().isNotEmpty());
    EXPECT_TRUE(hardware.platformString().isNotEmpty());
}
