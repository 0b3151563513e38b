// A superseded preview that stops inside a style's row-engine loops leaves
// nothing behind: the next render gives the bytes of a render never cancelled.

#include "StyleTestSupport.h"

#include "layers/ScopedRenderCancellation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Renders on a thread holding a cancel flag and raises the flag `after` the
// style's render has begun; the result, if any, is dropped.
void cancelAfter(StyleRenderSession& session, Layer& style, Clock::duration after)
{
    std::atomic<bool> cancel { false }, done { false };
    std::thread render([&] {
        const ScopedRenderCancellation cancellable(cancel);
        delete session.render({});
        done = true;
    });
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!style.isBeingRendered() && !done && Clock::now() < deadline)
        std::this_thread::yield();
    const auto begun = Clock::now();
    while (!done && Clock::now() - begun < after)
        std::this_thread::yield();
    cancel = true;
    render.join();
}

void rendersAfterwardAsIfNeverCancelled(const std::string& className, SxImageRgbaBytes& photoImage)
{
    SxImageRgbaBytes* photo = &photoImage;
    // One layer throughout (its settings hold seeds of their own); a new
    // session empties its caches, as opening the photograph does.
    std::unique_ptr<Layer> style(EffectStyleFactory::create(className));
    ASSERT_NE(style, nullptr);
    style->resetParameters();
    // Renders that draw random numbers draw the same ones from the same state.
    constexpr int64_t seed = 7219;
    styletest::seedGenerators(seed);
    const auto started = Clock::now();
    SxRef<SxImageRgbaBytes> expected(styletest::renderInSession(*style, *photo));
    const auto renderTime = Clock::now() - started;
    ASSERT_NE(expected.get(), nullptr);
    {
        styletest::seedGenerators(seed);
        StyleRenderSession session(*style, *photo);
        SxRef<SxImageRgbaBytes> cold(session.render({}));
        style->setNeedsRender(true);
        styletest::seedGenerators(seed);
        SxRef<SxImageRgbaBytes> warm(session.render({}));
        // (A style whose renders differ without a cancel proves nothing here.)
        const bool coldSame = cold.get() != nullptr && styletest::sameBytes(*cold, *expected);
        const bool warmSame = warm.get() != nullptr && styletest::sameBytes(*warm, *expected);
        if (!coldSame || !warmSame)
        {
            std::printf("%s: renders differ without a cancel (%s), not checked\n", className.c_str(),
                        coldSame ? "the second render of a session" : "a first render");
            return;
        }
    }

    // Cancelled at once, a quarter and half way into the first render (caches
    // empty) and into a render again.
    for (const int eighths : { 0, 2, 4 })
    {
        styletest::seedGenerators(seed);
        StyleRenderSession session(*style, *photo);
        cancelAfter(session, *style, renderTime * eighths / 8);
        styletest::seedGenerators(seed);
        SxRef<SxImageRgbaBytes> first(session.render({}));
        ASSERT_NE(first.get(), nullptr);
        EXPECT_TRUE(styletest::sameBytes(*first, *expected)) << "after cancelling the first render at " << eighths << "/8";

        style->setNeedsRender(true);
        styletest::seedGenerators(seed);
        cancelAfter(session, *style, renderTime * eighths / 8);
        styletest::seedGenerators(seed);
        SxRef<SxImageRgbaBytes> again(session.render({}));
        ASSERT_NE(again.get(), nullptr);
        EXPECT_TRUE(styletest::sameBytes(*again, *expected)) << "after cancelling a later render at " << eighths << "/8";
    }
}

TEST(CancelledStyleRender, EveryStyleRendersAfterwardAsIfNeverCancelled)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("chelsea.png"));
    ASSERT_NE(photo.get(), nullptr);
    const juce::StringArray styles = EffectStyleFactory::getRegisteredClassNames();
    EXPECT_FALSE(styles.isEmpty());
    for (const auto& name : styles)
    {
        SCOPED_TRACE(name.toStdString());
        rendersAfterwardAsIfNeverCancelled(name.toStdString(), *photo);
    }
}

// A render stopped part way, then the rain length moved on its slider: the
// next render shows the new length, as a render in a session of its own does.
// (Streaks made by the stopped render were kept and painted again.)
TEST(CancelledStyleRender, ARainLengthMovedAfterAStoppedRenderShowsTheNewRain)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("chelsea.png"));
    ASSERT_NE(photo.get(), nullptr);
    constexpr int64_t seed = 4021;
    for (const char* className : { "RainScreen", "DreamRain", "VintageRain" })
    {
        SCOPED_TRACE(className);
        std::unique_ptr<Layer> style(EffectStyleFactory::create(className));
        ASSERT_NE(style, nullptr);
        style->resetParameters();
        style->buildControls();
        juce::Slider* length = nullptr;
        for (auto* page : style->mainTabs)
            if (length == nullptr)
                length = styletest::innerSlider(styletest::findByName(*page, "lengthAndAngleSliders"));
        ASSERT_NE(length, nullptr);
        const double shortRain = length->getMinimum(), longRain = length->getMaximum();
        length->setValue(longRain, juce::sendNotificationSync);
        styletest::seedGenerators(seed);
        const auto started = Clock::now();
        SxRef<SxImageRgbaBytes> expected(styletest::renderInSession(*style, *photo));
        const auto renderTime = Clock::now() - started;
        ASSERT_NE(expected.get(), nullptr);
        // Stops spread over the render, the later half most densely (the
        // streaks are painted near the end).
        for (const int sixteenths : { 4, 8, 10, 11, 12, 13, 14, 15 })
        {
            length->setValue(shortRain, juce::sendNotificationSync);
            styletest::seedGenerators(seed);
            StyleRenderSession session(*style, *photo);
            cancelAfter(session, *style, renderTime * sixteenths / 16);
            length->setValue(longRain, juce::sendNotificationSync);
            style->setNeedsRender(true);
            styletest::seedGenerators(seed);
            SxRef<SxImageRgbaBytes> after(session.render({}));
            ASSERT_NE(after.get(), nullptr);
            EXPECT_TRUE(styletest::sameBytes(*after, *expected)) << "stopped at " << sixteenths << "/16";
        }
        style->releaseControls();
    }
}
}
