// Undo and redo in the running main component across products, and the brush
// a product switch makes current, on the test display. Screenshots go beside
// the test binary, in "screenshots/".

#include "AppTestSupport.h"

#include "app/GenericAppDocument.h"
#include "core/SxExactFloatScope.h"
#include "effects/rain/RainScreen.h"
#include "layers/LayerSaveOptions.h"
#include "tools/SxBrushTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using testsupport::runUntil;
using apptest::FreshHome;

namespace
{
bool previewRendered()
{
    return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr;
}

// The main component at the application's start size with a photograph open.
struct OpenPhotograph
{
    explicit OpenPhotograph(const char* homeName) : home(homeName)
    {
        // The pointer off the window: a preset thumbnail under it would open
        // its hover label, which outlives the window in a test.
        juce::Desktop::setMousePosition({ 1900, 1060 });
        apptest::showInWindow(window, component, 1024, 660);
        component->openImageFile(testsupport::testDataFolder().getChildFile("chelsea.png"), false);
        runUntil(previewRendered);
        component->timerCallback(1000);
        component->enableControls();
    }
    ~OpenPhotograph() { window.clearContentComponent(); }

    int productIndex(const char* name) { return component->getCategoryNames().indexOf(name); }

    FreshHome home;
    SingleAppComponent* component = new SingleAppComponent();
    juce::DocumentWindow window { "Varn Pack", juce::Colours::black, 0 };
};

// What the user saw after a step: the product, the style and the preview's bytes.
struct Seen
{
    int product = -1;
    Layer* style = nullptr;
    juce::String settings;
    std::vector<uint8_t> preview;
};

Seen seen(SingleAppComponent& component)
{
    Seen now;
    now.product = component.getCurrentCategoryIndex();
    now.style = component.getLayerManager()->getFirstEffectLayer();
    if (now.style != nullptr)
    {
        const SxExactFloatScope exact;
        SxPropertySet set;
        const LayerSaveOptions options { 1, 0, 0, 0 };
        now.style->saveParameters(set, &options);
        now.settings = set.toXml()->toString();
    }
    if (const SxImageRgbaBytes* preview = component.previewImage.get())
        now.preview.assign(preview->data, preview->data + preview->byteCount());
    return now;
}

// The number of preview bytes that differ (all of them when the sizes differ).
size_t differingBytes(const Seen& a, const Seen& b)
{
    if (a.preview.size() != b.preview.size())
        return std::max(a.preview.size(), b.preview.size());
    size_t count = 0;
    for (size_t i = 0; i < a.preview.size(); ++i)
        count += a.preview[i] != b.preview[i] ? 1 : 0;
    return count;
}

void expectSeen(SingleAppComponent& component, const Seen& expected)
{
    const Seen now = seen(component);
    EXPECT_EQ(now.product, expected.product);
    EXPECT_EQ(now.style, expected.style);
    EXPECT_EQ(now.settings, expected.settings);
    EXPECT_EQ(differingBytes(now, expected), 0u);
}
}

// Five recorded states over three products (three product switches, a
// randomised comic, a style switch inside the third product): undo walks back
// through each of them and redo forward again, and every step shows exactly
// the product, style, settings and preview bytes the user saw when it was
// recorded. The products' renders give the same bytes every time (styles
// with a vignette draw fresh noise for it on every render).
TEST(UndoOnScreen, UndoAndRedoAcrossProductsRestoreWhatWasSeen)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    OpenPhotograph app("undo-on-screen");
    auto* component = app.component;
    ASSERT_NE(component->previewImage.get(), nullptr);

    std::vector<Seen> recorded;
    const auto step = [&](const std::function<void()>& change) {
        change();
        ASSERT_TRUE(runUntil(previewRendered));
        recorded.push_back(seen(*component));
    };
    const int comics = app.productIndex("Benzik");
    const int snow = app.productIndex("Flurrion");
    const int lines = app.productIndex("Zingline");
    ASSERT_TRUE(comics >= 0 && snow >= 0 && lines >= 0);
    step([&] { component->selectCategory(comics, 0, true); });
    step([&] { component->randomizeCurrentEffect(); });
    step([&] { component->selectCategory(snow, 0, true); });
    step([&] { component->selectCategory(lines, 0, true); });
    step([&] { component->selectEffectAndRefresh(1); });
    ASSERT_EQ(recorded.size(), 5u);
    EXPECT_EQ(component->getProjects().getUndoStore().getPosition(), 4);
    EXPECT_NE(recorded[0].settings, recorded[1].settings);
    EXPECT_NE(recorded[0].preview, recorded[1].preview);
    EXPECT_NE(recorded[3].preview, recorded[4].preview);

    for (int i = 3; i >= 0; --i)
    {
        SCOPED_TRACE("undo to " + std::to_string(i));
        component->undo();
        ASSERT_TRUE(runUntil(previewRendered));
        expectSeen(*component, recorded[(size_t) i]);
    }
    // The oldest kept state: undo changes nothing more.
    component->undo();
    ASSERT_TRUE(runUntil(previewRendered));
    expectSeen(*component, recorded[0]);
    EXPECT_EQ(component->getCurrentCategoryName(), "Benzik");
    ASSERT_TRUE(testsupport::grabScreen("undo-restored-sunday-comics").isValid());

    for (int i = 1; i <= 4; ++i)
    {
        SCOPED_TRACE("redo to " + std::to_string(i));
        component->redo();
        ASSERT_TRUE(runUntil(previewRendered));
        expectSeen(*component, recorded[(size_t) i]);
    }
    // Undo and redo recorded nothing of their own.
    EXPECT_EQ(component->getProjects().getUndoStore().getPosition(), 4);
    EXPECT_EQ(component->getProjects().getUndoStore().getNewest(), 4);
}

// A product switch that makes a brush current shows it at once: the brush
// knows the document before it is switched on, so its ring cursor is on the
// photograph, and its button shows the pressed image.
TEST(UndoOnScreen, TheBrushAProductSwitchMakesCurrentShowsAtOnce)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    OpenPhotograph app("brush-on-switch");
    auto* component = app.component;
    GenericAppDocument* view = component->getDocumentView();
    ASSERT_NE(view, nullptr);

    component->selectCategory(app.productIndex("Drizzlon"), 0, true);
    auto* style = dynamic_cast<RainScreen*>(component->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE(style, nullptr);
    SxBrushTool* brush = style->brushPanel.brushOnTool;
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(component->currentTool, brush);
    EXPECT_TRUE(brush->isActive());
    EXPECT_EQ(brush->document, view);
    EXPECT_TRUE(brush->getNormalImage() == brush->downImage);
    EXPECT_FALSE(view->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));
    ASSERT_TRUE(runUntil(previewRendered));
    ASSERT_TRUE(testsupport::grabScreen("rain-showers-brush-current").isValid());
}
