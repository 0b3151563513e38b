// The woodblock, near-infrared, oil and ink-wash products in the running main component on
// the test display: each style chosen over a photograph and rendered, one of
// its sliders moved, the result saved through the save panel and the
// settings saved as a preset. Screenshots go beside the test binary, in
// "screenshots/".

#include "AppAlertTestSupport.h"
#include "AppTestSupport.h"

#include "app/GenericAppDocument.h"
#include "app/SxSavePanel.h"
#include "core/ImageCodec.h"
#include "core/SxPendingWrites.h"
#include "effects/inkwash/StylizedWatercolor.h"
#include "layers/Layer.h"
#include "tools/SelectiveMaskWizard.h"
#include "ui/controls/SxSlider.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using apptest::FreshHome;
using apptest::findNamed;
using testsupport::runUntil;

namespace
{
// A copy of the picture the document view shows.
std::unique_ptr<SxImageRgbaBytes> shownPicture(GenericAppComponent& component)
{
    auto* view = component.getDocumentView();
    if (view == nullptr || view->displayedImage == nullptr)
        return nullptr;
    return std::unique_ptr<SxImageRgbaBytes>(view->displayedImage->clone());
}

bool samePixels(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height
           && std::memcmp(a.data, b.data, 4 * (size_t) a.width * (size_t) a.height) == 0;
}
}

TEST(CarvoGlowchromeOnScreen, EachStyleRendersAdjustsAndSaves)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    FreshHome home("carvo-glowchrome-on-screen");
    auto* component = new SingleAppComponent();
    component->startUp();
    component->buildUserInterface();
    component->setSize(1280, 800);
    juce::DocumentWindow window("Varn Pack", juce::Colours::black, 0);
    window.setUsingNativeTitleBar(false);
    window.setTitleBarHeight(0);
    window.setContentOwned(component, true);
    window.setTopLeftPosition(0, 0);
    window.setVisible(true);

    const auto photo = testsupport::testDataFolder().getChildFile("coffee.png");
    std::unique_ptr<SxImageRgbaBytes> original(ImageCodec::readFile(photo, nullptr));
    ASSERT_NE(original, nullptr);
    component->openImageFile(photo, false);
    const auto rendered = [] { return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr; };
    ASSERT_TRUE(runUntil(rendered));
    component->timerCallback(1000);
    component->enableControls();

    const auto saved = home.home.getChildFile("saved");
    saved.createDirectory();

    struct Case
    {
        const char* category;
        int style;
        const char* name;
        const char* slider;
    };
    for (const Case c : { Case { "Carvo Prent", 0, "Multi-Color", "outlineStrengthSlider" },
                          Case { "Carvo Prent", 1, "Multi-Block", "outlineStrengthSlider" },
                          Case { "Glowchrome", 0, "Glowchrome", "contrastOutsideSlider" },
                          Case { "Glowchrome", 1, "Extreme NIR", "detailsSlider" },
                          Case { "Pictora - Oil", 0, "Oil", "depthSlider" },
                          Case { "Pictora - Oil", 1, "Impressionism", "contrastSlider" },
                          Case { "Pictora - Sumiko", 0, "Abstract", "strengthSlider" },
                          Case { "Pictora - Sumiko", 1, "Stylized", "outlineSlider" } })
    {
        SCOPED_TRACE(c.name);
        if (component->getCurrentCategoryName() != c.category)
            component->selectCategoryByName(c.category, c.style, true);
        else
            component->selectEffect(c.style, true);
        Layer* style = component->getCurrentCategory().styles[c.style];
        ASSERT_NE(style, nullptr);
        ASSERT_EQ(style->getStyleName(), juce::String(c.name));
        // No render, save or activity under way, and the style drawn.
        const auto settled = [&] {
            return rendered() && ! component->isRendering() && ! component->isFullSizeRenderRunning()
                   && component->areControlsEnabled() && ! style->needsRender();
        };
        // What still differs from a settled style, for a wait that expires.
        const auto unsettled = [&] {
            juce::StringArray open;
            if (! rendered())
                open.add("a preview render thread remains");
            if (component->isRendering())
                open.add("\"Rendering...\" stays");
            if (component->isFullSizeRenderRunning())
                open.add("a full-size render runs");
            if (! component->areControlsEnabled())
                open.add("the controls are off");
            if (style->needsRender())
                open.add("the style waits for a render");
            for (auto* child : component->getChildren())
                if (child->getName() == GenericAppComponent::kRenderFailedAlertName)
                    open.add("a render failed");
            return open.joinIntoString(", ").toStdString();
        };
        ASSERT_TRUE(runUntil(settled)) << unsettled();
        auto before = shownPicture(*component);
        ASSERT_NE(before, nullptr);
        // The preview is rendered over the working copy of the photograph.
        const SxImageRgbaBytes* working = component->getWorkingImage();
        ASSERT_NE(working, nullptr);
        EXPECT_FALSE(samePixels(*before, *working)) << "the style changed the photograph";

        // A slider of the page moved to the other end of its range.
        juce::Slider* slider = nullptr;
        for (auto* page : style->getMainTabs())
            if (auto* row = page != nullptr ? findNamed(*page, c.slider) : nullptr)
                if (auto* sx = dynamic_cast<SxSlider*>(row))
                    slider = sx->slider;
        ASSERT_NE(slider, nullptr) << c.slider;
        ASSERT_TRUE(slider->isShowing());
        // The style's output before the move, taken while no render runs: the
        // move starts one at once, which writes the output as it goes.
        ASSERT_NE(style->outputImage, nullptr);
        const std::unique_ptr<SxImageRgbaBytes> output(style->outputImage->clone());
        slider->setValue(slider->getValue() < 0.5 ? 1.0 : 0.0, juce::sendNotificationSync);
        // The style renders again with the new value (its own output), and the
        // view shows a new picture.
        ASSERT_TRUE(runUntil([&] {
            return settled() && style->outputImage != nullptr && ! samePixels(*style->outputImage, *output);
        })) << (settled() ? std::string("settled with the output of before") : unsettled()) << "; "
            << c.slider << " at " << slider->getValue();
        ASSERT_TRUE(runUntil([&] {
            auto now = shownPicture(*component);
            return now != nullptr && ! samePixels(*now, *before);
        }));
        EXPECT_TRUE(testsupport::grabScreen(juce::String(c.name).replaceCharacter(' ', '-')).isValid());

        // The full-size result through the save panel.
        component->saveOrApplyImage();
        auto* panel = apptest::findChildOfType<SxSavePanel>(*component);
        ASSERT_NE(panel, nullptr);
        panel->setDirectory(saved);
        panel->setNameFieldStringValue(juce::String(c.name) + ".png");
        panel->confirmSave();
        SxPendingWrites::waitForAll();
        testsupport::runUntil([&] { return apptest::findChildOfType<SxSavePanel>(*component) == nullptr; });
        std::unique_ptr<SxImageRgbaBytes> written(
            ImageCodec::readFile(saved.getChildFile(juce::String(c.name) + ".png"), nullptr));
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->width, original->width);
        EXPECT_EQ(written->height, original->height);
        EXPECT_FALSE(samePixels(*written, *original));

        // The settings as a preset of the style's folder.
        component->savePreset("On Screen", false);
        SxPendingWrites::waitForAll();
        ASSERT_TRUE(runUntil(settled)) << unsettled();
        EXPECT_TRUE(home.dataFolder()
                        .getChildFile("EffectPresets")
                        .getChildFile(style->getStyleLongName())
                        .getChildFile("On Screen.pre")
                        .existsAsFile());
    }
}

namespace
{
template <typename T>
T* findBelow(juce::Component& root)
{
    if (auto* found = dynamic_cast<T*>(&root))
        return found;
    for (auto* child : root.getChildren())
        if (auto* found = findBelow<T>(*child))
            return found;
    return nullptr;
}
}

// Choosing "Mask" on the stylized ink-wash page without a traced mask slides
// the selective-mask wizard in over the page, without a render; a deleted
// wizard is no longer the style's.
TEST(CarvoGlowchromeOnScreen, StylizedMaskAreaOpensTheWizard)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    FreshHome home("inkwash-mask-on-screen");
    auto* component = new SingleAppComponent();
    component->startUp();
    component->buildUserInterface();
    component->setSize(1280, 800);
    juce::DocumentWindow window("Varn Pack", juce::Colours::black, 0);
    window.setUsingNativeTitleBar(false);
    window.setTitleBarHeight(0);
    window.setContentOwned(component, true);
    window.setTopLeftPosition(0, 0);
    window.setVisible(true);
    component->openImageFile(testsupport::testDataFolder().getChildFile("coffee.png"), false);
    const auto rendered = [] { return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr; };
    ASSERT_TRUE(runUntil(rendered));
    component->timerCallback(1000);
    component->enableControls();
    component->selectCategoryByName("Pictora - Sumiko", 1, true);
    auto* style = dynamic_cast<StylizedWatercolor*>(component->getCurrentCategory().styles[1]);
    ASSERT_NE(style, nullptr);
    ASSERT_TRUE(runUntil([&] { return rendered() && ! component->isRendering() && ! style->needsRender(); }));

    auto* segment = findNamed(*style->getMainTabs()[0], "insideColorSegmentControl");
    ASSERT_NE(segment, nullptr);
    style->selectiveMask.clear();
    style->mInsideColor = 4;
    style->controlChanged(segment);
    ASSERT_NE(style->maskWizard, nullptr);
    EXPECT_FALSE(style->needsRender());
    ASSERT_TRUE(runUntil([&] { return findBelow<SelectiveMaskWizard>(*component) != nullptr; }));
    ASSERT_TRUE(runUntil(rendered));
    ASSERT_TRUE(testsupport::grabScreen("Stylized-selective-mask").isValid());

    // Escape takes the wizard out without a word to the style; deleted, it is
    // no longer the style's.
    auto* wizard = findBelow<SelectiveMaskWizard>(*component);
    EXPECT_TRUE(wizard->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(findBelow<SelectiveMaskWizard>(*component), nullptr);
    delete wizard;
    EXPECT_EQ(style->maskWizard, nullptr);
}
