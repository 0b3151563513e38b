/*
 * Drives the paged info overlay through its own handlers and checks its page index, its controls
 * and its removal. A test creates an SxInfoWizardController while a TestMainServices object
 * supplies the main component, then calls mouseDown, buttonClicked or filesDropped directly, so no
 * real input is needed. Closing only posts the deletion, so tests hold a SafePointer and let
 * messages run through deletedSoon. AppRecorder takes the application's place where the overlay
 * calls out to it. The last test has no overlay and looks only at the sign-up request.
 */
#include "core/SxAppServices.h"
#include "outreach/NewsletterSignup.h"
#include "outreach/OutreachAppServices.h"
#include "outreach/SxInfoWizardController.h"
#include "outreach/SxInfoWizardControllerEmailThread.h"
#include "ui/UiTestHelpers.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/controls/SxThreeImageButton.h"

#include <gtest/gtest.h>

namespace
{
// Installs itself as the application services for its own lifetime. The destructor sets null and
// not an earlier instance, so two recorders must not overlap.
struct AppRecorder : OutreachAppServices
{
    int infoPages = 0;
    juce::StringArray opened;
    juce::StringArray dropped;
    AppRecorder() { OutreachAppServices::setInstance(this); }
    ~AppRecorder() override { OutreachAppServices::setInstance(nullptr); }
    void showInfoPage() override { ++infoPages; }
    void openUrl(const juce::String& address) override { opened.add(address); }
    bool isInterestedInFileDrag(const juce::StringArray&) override { return true; }
    void filesDropped(const juce::StringArray& files, int, int) override { dropped.addArray(files); }
};

juce::Array<juce::Image> pages(int count)
{
    juce::Array<juce::Image> list;
    // Hues step by a quarter, so up to four pages differ in colour; a fifth would wrap round to
    // the first hue.
    for (int i = 0; i < count; ++i)
        list.add(uitest::solidImage(68, 48, juce::Colour::fromHSV((float) i / 4.0f, 0.7f, 0.8f, 1.0f)));
    return list;
}

// Lets the posted deletions run.
bool deletedSoon(const juce::Component::SafePointer<SxInfoWizardController>& overlay)
{
    return testsupport::runUntil([&] { return overlay == nullptr; });
}

juce::String freshKey()
{
    // A random key keeps a flag stored by another test from suppressing the overlay.
    return "test" + juce::String(juce::Random::getSystemRandom().nextInt64());
}

juce::MouseEvent clickAt(juce::Component& c, int x, int y)
{
    return uitest::mouseEvent(&c, { x, y }, 0, { x, y });
}
}

TEST(InfoWizard, OpensOncePerKeyUnlessForced)
{
    uitest::TestMainServices main;
    const juce::String key = freshKey();
    // An overlay that is not to be shown deletes itself, so a raw pointer could dangle here.
    juce::Component::SafePointer<SxInfoWizardController> first(
        new SxInfoWizardController(pages(1), key, false, {}, { 680.0f, 477.0f }, false));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParentComponent(), &main.main);
    // The default passed is true, so reading false proves that opening stored the flag.
    EXPECT_FALSE(SxAppServices::get().getSettings().getBoolValue(SxInfoWizardController::shouldOpenKey(key), true));
    EXPECT_EQ(first->getHeight(), 477 + 35);
    first->dismiss();
    EXPECT_TRUE(deletedSoon(first));

    juce::Component::SafePointer<SxInfoWizardController> second(
        new SxInfoWizardController(pages(1), key, false, {}, { 680.0f, 477.0f }, false));
    // The deletion may or may not have run yet, so both a null pointer and an overlay without a
    // parent are accepted.
    EXPECT_TRUE(second == nullptr || second->getParentComponent() == nullptr);
    EXPECT_TRUE(deletedSoon(second));
    EXPECT_EQ(main.main.getNumChildComponents(), 1); // only the document

    juce::Component::SafePointer<SxInfoWizardController> forced(
        new SxInfoWizardController(pages(1), key, true, {}, { 680.0f, 477.0f }, false));
    EXPECT_EQ(forced->getParentComponent(), &main.main);
    // Nothing dismissed this overlay and a parent component does not delete its children, so the
    // test does it.
    delete forced.getComponent();
}

TEST(InfoWizard, PagesTurnByButtonsAndClicks)
{
    uitest::TestMainServices main;
    auto* overlay = new SxInfoWizardController(pages(3), freshKey(), true, {}, { 680.0f, 477.0f }, false);
    juce::Component::SafePointer<SxInfoWizardController> alive(overlay);
    ASSERT_NE(overlay->leftButton, nullptr);
    EXPECT_EQ(overlay->pageDots.size(), 3);
    EXPECT_EQ(overlay->pageDots[1]->getName(), "PageButton1");
    EXPECT_EQ(overlay->pageDots[2]->getX() - overlay->pageDots[1]->getX(), 19);
    EXPECT_FALSE(overlay->leftButton->isEnabled());
    EXPECT_TRUE(overlay->rightButton->isEnabled());

    // A click in the button bar changes nothing.
    overlay->mouseDown(clickAt(*overlay, 300, overlay->getHeight() - 10));
    // The click was at y = 512 - 10 = 502, inside the 35 pixel strip below the 477 pixel page.
    EXPECT_EQ(overlay->pageIndex, 0);
    overlay->mouseDown(clickAt(*overlay, 300, 100));
    EXPECT_EQ(overlay->pageIndex, 1);
    EXPECT_TRUE(overlay->leftButton->isEnabled());
    overlay->buttonClicked(overlay->leftButton);
    EXPECT_EQ(overlay->pageIndex, 0);
    // The button is disabled by now, but a direct call bypasses that, so the handler itself has to
    // stop at page 0.
    overlay->buttonClicked(overlay->leftButton);
    EXPECT_EQ(overlay->pageIndex, 0);
    overlay->mouseDown(clickAt(*overlay, 300, 100));
    overlay->mouseDown(clickAt(*overlay, 300, 100));
    EXPECT_EQ(overlay->pageIndex, 2);
    EXPECT_FALSE(overlay->rightButton->isEnabled());
    // On the last page, index 2 of 3, a click closes the overlay where it would otherwise turn the
    // page.
    overlay->mouseDown(clickAt(*overlay, 300, 100));
    EXPECT_TRUE(deletedSoon(alive));
}

TEST(InfoWizard, OnePageHasNoDotsAndClosesOnAClick)
{
    uitest::TestMainServices main;
    auto* overlay = new SxInfoWizardController(pages(1), freshKey(), true, {}, { 680.0f, 477.0f }, false);
    juce::Component::SafePointer<SxInfoWizardController> alive(overlay);
    // With a single page the navigation controls are not created at all, so code using these
    // pointers must allow for null.
    EXPECT_EQ(overlay->leftButton, nullptr);
    EXPECT_EQ(overlay->rightButton, nullptr);
    EXPECT_EQ(overlay->pageHolder, nullptr);
    overlay->mouseDown(clickAt(*overlay, 200, 200));
    EXPECT_TRUE(deletedSoon(alive));
}

TEST(InfoWizard, MoreInfoOpensTheInfoPageOrAnAddress)
{
    uitest::TestMainServices main;
    AppRecorder app;
    for (const char* target : { "INFOPAGE", "https://example.org/tips" })
    {
        auto* overlay = new SxInfoWizardController(pages(2), freshKey(), true, target, { 680.0f, 477.0f }, true);
        ASSERT_NE(overlay->urlButton, nullptr);
        EXPECT_TRUE(overlay->urlButton->isVisible());
        overlay->buttonClicked(overlay->urlButton);
        // The button neither turns the page nor counts as a click on it.
        EXPECT_EQ(overlay->pageIndex, 0);
        delete overlay;
    }
    EXPECT_EQ(app.infoPages, 1);
    EXPECT_EQ(app.opened, juce::StringArray { "https://example.org/tips" });

    auto* hidden = new SxInfoWizardController(pages(2), freshKey(), true, {}, { 680.0f, 477.0f }, true);
    // An empty target still creates the button but hides it.
    EXPECT_FALSE(hidden->urlButton->isVisible());
    // Files dropped on the overlay close it and go to the main component.
    juce::Component::SafePointer<SxInfoWizardController> alive(hidden);
    EXPECT_TRUE(hidden->isInterestedInFileDrag({ "/photos/cat.png" }));
    hidden->filesDropped({ "/photos/cat.png" }, 10, 10);
    // Checked before any message runs: the files are handed on within filesDropped, while the
    // deletion comes later.
    EXPECT_EQ(app.dropped, juce::StringArray { "/photos/cat.png" });
    EXPECT_TRUE(deletedSoon(alive));
}

TEST(InfoWizard, TheSignUpRequestCarriesTheAddressAndMessage)
{
    SxInfoWizardControllerEmailThread thread("someone@example.org", "Varn Pack");
    EXPECT_EQ(thread.getThreadName(), "SxInfoWizardControllerEmailThread");
    // The thread is not started here; its two fields only feed the request builder.
    const SxURL url = NewsletterSignup::request(thread.address, thread.message);
    EXPECT_EQ(url.getParameterNames(), (juce::StringArray { "email", "message" }));
    EXPECT_EQ(url.getParameterValues(), (juce::StringArray { "someone@example.org", "Varn Pack" }));
    EXPECT_TRUE(url.getAddress().startsWith("https://") || url.getAddress().startsWith("http://"));
}
