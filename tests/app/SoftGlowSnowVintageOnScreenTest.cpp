// The soft-glow photo, snow and vintage products in the running main
// component on the test display: a photograph, the product and a style, a
// factory preset, a control change, the saved image and a saved preset. One
// screenshot per product goes beside the test binary, in "screenshots/".

#include "AppAlertTestSupport.h"
#include "AppTestSupport.h"

#include "app/SxSavePanel.h"
#include "core/ImageCodec.h"
#include "core/SxPendingWrites.h"
#include "layers/Layer.h"

#include "../ui/UiTestHelpers.h"

#include <gtest/gtest.h>

using testsupport::runUntil;
using apptest::FreshHome;

namespace
{
// Searches depth first, starting with the root itself, and returns the first match. If a name
// occurs twice, the one in the earlier branch wins; no match gives null.
juce::Component* findByName(juce::Component& root, const juce::String& name)
{
    if (root.getName() == name)
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findByName(*child, name))
            return found;
    return nullptr;
}

bool renderFinished()
{
    return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr;
}
}

TEST(SoftGlowSnowVintageOnScreen, EachProductPreviewsChangesAndSaves)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    FreshHome home("softglow-snow-vintage-on-screen");
    auto* component = new SingleAppComponent();
    juce::DocumentWindow window("Varn Pack", juce::Colours::black, 0);
    apptest::showInWindow(window, component, 1280, 800);

    const auto photos = home.home.getChildFile("photos");
    photos.createDirectory();
    const auto photo = photos.getChildFile("coffee.png");
    // The products save their images into this folder, so the photograph is copied here and the
    // test data stays unchanged.
    ASSERT_TRUE(testsupport::testDataFolder().getChildFile("coffee.png").copyFileTo(photo));
    component->openImageFile(photo, false);
    ASSERT_TRUE(runUntil(renderFinished));
    component->timerCallback(1000);
    component->enableControls();

    // The style is an index into the category's styles, the preset must exist in that style's
    // preset folder, and the control is a component name on one of its pages. The category also
    // names the saved image: "Softheart" gives "Softheart.png".
    const struct
    {
        const char* category;
        int style;
        const char* preset;
        const char* control;
        const char* shot;
    } products[] = { { "Softheart", 9, "Day Dream 04.pre", "focusSlider", "softheart" },
                     { "Flurrion", 0, "Blizzard1.pre", "contrastSlider", "flurrion" },
                     { "Yesterview", 1, "Antique 04.pre", "fadeOutSlider", "yesterview" } };
    for (const auto& p : products)
    {
        // All products run through the same lines, so a failure message needs the category to tell
        // them apart.
        SCOPED_TRACE(p.category);
        component->selectCategoryByName(p.category, p.style, true);
        ASSERT_TRUE(runUntil(renderFinished));
        Layer* layer = component->getCurrentCategory().styles[p.style];
        ASSERT_NE(layer, nullptr);

        // A factory preset.
        const auto preset = Layer::getEffectPresetFolder(*layer).getChildFile(p.preset);
        ASSERT_TRUE(preset.existsAsFile()) << preset.getFullPathName();
        component->loadPreset(preset);
        // Loading may leave either timer running. One that runs is fired now, so the render it may
        // ask for has begun before the wait below; one that was not started is left alone.
        for (int timer : { 500, 3005 })
            if (component->isTimerRunning(timer))
                component->timerCallback(timer);
        ASSERT_TRUE(runUntil(renderFinished));

        // A control of the page: moved, reported, rendered.
        juce::Component* control = nullptr;
        // Entries in the tab list can be null. Once a control is found the remaining pages are no
        // longer searched.
        for (auto* page : layer->getMainTabs())
            if (page != nullptr && control == nullptr)
                control = findByName(*page, p.control);
        ASSERT_NE(control, nullptr) << p.control;
        // The named control is a wrapper around the real slider, which is looked for among its
        // direct children; the first one found is used.
        for (auto* child : control->getChildren())
            if (auto* inner = dynamic_cast<juce::Slider*>(child))
            {
                // The value is set silently and the layer is then told by hand, first of the new
                // value and then of the change that calls for a render. With a notification as
                // well, listeners could handle the same move twice.
                inner->setValue(0.8, juce::dontSendNotification);
                layer->sliderValueChanged(inner);
                layer->controlChanged(inner);
                break;
            }
        ASSERT_TRUE(runUntil(renderFinished));
        // The screenshot is taken after the render, so it shows the moved control's effect.
        EXPECT_TRUE(testsupport::grabScreen(p.shot).isValid());

        // The image, saved beside the photograph.
        component->saveOrApplyImage();
        auto* panel = apptest::findChildOfType<SxSavePanel>(*component);
        ASSERT_NE(panel, nullptr);
        const juce::String saved = juce::String(p.category) + ".png";
        panel->setNameFieldStringValue(saved);
        panel->confirmSave();
        SxPendingWrites::waitForAll();
        testsupport::runUntil([&] { return apptest::findChildOfType<SxSavePanel>(*component) == nullptr; });
        // The file must exist before it is decoded; the panel closing is not proof enough of that.
        ASSERT_TRUE(runUntil([&] { return photos.getChildFile(saved).existsAsFile(); }));
        std::unique_ptr<SxImageRgbaBytes> written(ImageCodec::readFile(photos.getChildFile(saved), nullptr));
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->width, 600);

        // And a preset of the changed settings.
        component->savePreset("Mine", false);
        // The preset may still be in the queue when savePreset returns, so the writes are finished
        // before the file is looked for.
        SxPendingWrites::waitForAll();
        EXPECT_TRUE(Layer::getEffectPresetFolder(*layer).getChildFile("Mine.pre").existsAsFile());
    }
    // The window deletes the component only after the last product, since all of them share it and
    // the one opened photograph.
    window.clearContentComponent();
}
