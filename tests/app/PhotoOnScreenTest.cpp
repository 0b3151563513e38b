// A photograph chosen in the real open panel, shown fitted and rendered in a
// window on the test display.

#include "PipelineTestSupport.h"

#include <gtest/gtest.h>

using apptest::FreshHome;

namespace
{
// Searches depth first and tests the root before its children. The first match is returned, or
// null when there is none.
juce::Component* findByClass(juce::Component& root, const std::function<bool(juce::Component&)>& matches)
{
    if (matches(root))
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findByClass(*child, matches))
            return found;
    return nullptr;
}
}

TEST(PhotoOnScreen, TheOpenPanelOpensAPhotographShownFittedAndRendered)
{
    if (!testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    FreshHome home("photo-on-screen");
    const auto photo = testsupport::testDataFolder().getChildFile("coffee.png");
    auto* component = new SingleAppComponent();
    component->setSize(1100, 800);
    component->startUp();
    // Makes the panel start in the photograph's folder; it is set after startUp and before the
    // panel opens.
    component->getMainSettingsFile()->setValue("LastDirectory", photo.getParentDirectory().getFullPathName());
    juce::DocumentWindow window("Varn Pack", juce::Colours::black, 0);
    window.setUsingNativeTitleBar(true);
    // The window now owns the component and deletes it, so the test never does.
    window.setContentOwned(component, true);
    window.setVisible(true);

    // Inside the panel's modal loop: type the photograph's name and press Open.
    bool panelShown = false;
    // Queued beforehand because chooseImageToOpen blocks in the modal loop, which is where this
    // runs. The captured references stay valid, as the locals outlive that loop.
    juce::MessageManager::callAsync([&] {
        auto* box = dynamic_cast<juce::FileChooserDialogBox*>(juce::Component::getCurrentlyModalComponent());
        if (box == nullptr)
            return;
        panelShown = true;
        auto* browser = dynamic_cast<juce::FileBrowserComponent*>(
            findByClass(*box, [](juce::Component& c) { return dynamic_cast<juce::FileBrowserComponent*>(&c) != nullptr; }));
        // A failed assertion here leaves only the lambda, not the test.
        ASSERT_NE(browser, nullptr);
        browser->setFileName(photo.getFileName());
        // A double click on a file is how the browser reports a final choice, and this ends the
        // dialog.
        browser->fileDoubleClicked(photo);
    });
    component->chooseImageToOpen();
    ASSERT_TRUE(panelShown);
    ASSERT_EQ(component->imagePath, photo.getFullPathName());

    // The first preview completes through its message.
    ASSERT_TRUE(testsupport::runUntil([] { return GenericAppComponent::getInstance()->getCurrentPreviewRender() == nullptr; }));

    auto* document = component->getDocumentView();
    auto* working = component->getWorkingImage();
    ASSERT_NE(working, nullptr);
    EXPECT_EQ(document->displayedImage.get(), component->previewImage.get());
    // The smaller ratio wins, so the whole picture fits with a margin of 5 percent. A view 1000
    // pixels wide and an image 1425 wide, for instance, give 0.95 x 1000 / 1425 = 0.667.
    const float fitted = juce::jmin(0.95f * (float) document->getWidth() / (float) working->width,
                                    0.95f * (float) document->getHeight() / (float) working->height);
    EXPECT_FLOAT_EQ(document->zoom, fitted);

    // On screen: the view's centre shows the photograph's centre.
    const auto shot = window.createComponentSnapshot(window.getLocalBounds(), true);
    // The document's bounds are relative to its parent, so the component's offset in the window is
    // added to match the snapshot.
    const auto centre = document->getBounds().getCentre() + component->getPosition();
    const auto seen = shot.getPixelAt(centre.x, centre.y);
    const auto image = document->viewToImage(SxStrokePoint((float) document->getWidth() / 2.0f,
                                                           (float) document->getHeight() / 2.0f));
    // Packed pixels hold red in bits 8 to 15, green in 16 to 23 and blue in the top byte. The
    // tolerance of 24 allows for the picture being drawn scaled.
    const uint32_t expected = working->getPixel((int) image.x, (int) image.y);
    EXPECT_NEAR(seen.getRed(), (int) ((expected >> 8) & 0xff), 24);
    EXPECT_NEAR(seen.getGreen(), (int) ((expected >> 16) & 0xff), 24);
    EXPECT_NEAR(seen.getBlue(), (int) (expected >> 24), 24);

    // Deletes the owned component while the window still exists.
    window.clearContentComponent();
}
