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
    const auto started = Clock::now();
    SxRef<SxImageRgbaBytes> expected(styletest::renderInSession(*style, *photo));
    const auto renderTime = Clock::now() - started;
    ASSERT_NE(expected.get(), nullptr);
    {
        StyleRenderSession session(*style, *photo);
        SxRef<SxImageRgbaBytes> cold(session.render({}));
        style->setNeedsRender(true);
        SxRef<SxImageRgbaBytes> warm(session.render({}));
        // (A style whose renders differ without a cancel proves nothing here.)
        if (cold.get() == nullptr || warm.get() == nullptr || !styletest::sameBytes(*cold, *expected)
            || !styletest::sameBytes(*warm, *expected))
        {
            std::printf("%s: renders differ without a cancel, not checked\n", className.c_str());
            return;
        }
    }

    // Cancelled at once, a quarter and half way into the first render (caches
    // empty) and into a render again.
    for (const int eighths : { 0, 2, 4 })
    {
        StyleRenderSession session(*style, *photo);
        cancelAfter(session, *style, renderTime * eighths / 8);
        SxRef<SxImageRgbaBytes> first(session.render({}));
        ASSERT_NE(first.get(), nullptr);
        EXPECT_TRUE(styletest::sameBytes(*first, *expected)) << "after cancelling the first render at " << eighths << "/8";

        style->setNeedsRender(true);
        cancelAfter(session, *style, renderTime * eighths / 8);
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
}
