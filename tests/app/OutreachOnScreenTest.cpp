// The outreach pieces in the running main window, with screenshots beside the
// test binary (in "screenshots/"): the news button and its pop-over fed by a
// loopback server, the share dialog at the save button, and the sign-up dialog.

#include "AppTestSupport.h"

#include "app/AppGlobals.h"
#include "app/VarnMainWindow.h"
#include "common/LoopbackHttpServer.h"
#include "outreach/SxEmailSignupDialog.h"
#include "outreach/SxNewsController.h"
#include "outreach/SxNewsPopoverComboBox.h"
#include "outreach/SxProShareController.h"
#include "outreach/VarnOutreachServices.h"
#include "presets/PresetManager.h"
#include "ui/SxColorComponent.h"
#include "ui/controls/SxNotifyButton.h"
#include "ui/lists/SxCallOutBox.h"

#include <gtest/gtest.h>

using apptest::dispatchUntil;
using apptest::takeScreenshot;
using apptest::FreshHome;
using apptest::RecordingComponent;
using apptest::TestApplication;
using testsupport::LoopbackHttpServer;

namespace
{
// A news picture: a coloured band with a headline.
juce::MemoryBlock newsPicture(juce::Colour colour, const juce::String& headline)
{
    juce::Image image(juce::Image::RGB, 750, 254, true);
    juce::Graphics g(image);
    g.setGradientFill(juce::ColourGradient(colour, 0, 0, colour.darker(0.8f), 750, 254, false));
    g.fillAll();
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(56.0f, juce::Font::bold));
    g.drawText(headline, image.getBounds().reduced(30), juce::Justification::centredLeft);
    // The picture is encoded into memory, as the server hands it out as the body of a response.
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

juce::String record(int newsID, const juce::String& imageURL)
{
    // Goes through SxPropertySet so that the XML has the form that class writes, with no
    // hand-written markup to keep in step.
    SxPropertySet set;
    set.setInt("newsID", newsID);
    set.setString("imageURL", imageURL);
    set.setString("navigateToURL", "https://www.varnolt.example/news/" + juce::String(newsID));
    return set.toXml()->toString();
}

template <typename T>
T* findFirst(juce::Component& root)
{
    // Searches depth first: a child is tested before its own descendants, and those before its
    // next sibling. The root itself is not tested, and null means no match.
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<T*>(child))
            return typed;
        if (auto* inner = findFirst<T>(*child))
            return inner;
    }
    return nullptr;
}
}

TEST(OutreachOnScreen, NewsShareAndSignUpInTheMainWindow)
{
    // Windows and screenshots need a display, so without one the test is skipped and not failed.
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    FreshHome home("outreach-on-screen");
    LoopbackHttpServer server;
    // The entries are numbered from 1 and the arrays from 0, so entry 3 is the green "Ink wash
    // tips". The pixel check on the pop-over relies on this order.
    const juce::Colour colours[] = { juce::Colour(200, 60, 40), juce::Colour(40, 120, 200), juce::Colour(60, 160, 80) };
    const char* headlines[] = { "Winter brushes", "New paper pack", "Ink wash tips" };
    juce::StringArray list;
    for (int i = 1; i <= 3; ++i)
    {
        // Each record points to its picture on the same loopback server, so both are fetched
        // locally.
        server.setRoute("/news/" + juce::String(i) + ".xml", record(i, server.address("/news/" + juce::String(i) + ".png")));
        server.setRoute("/news/" + juce::String(i) + ".png", 200, newsPicture(colours[i - 1], headlines[i - 1]));
        list.add(server.address("/news/" + juce::String(i) + ".xml"));
    }
    // The list holds one record address per line, with entry 3 last.
    server.setRoute("/news_inapp/desktop.newslist", list.joinIntoString("\n"));

    // The addresses are settings of the main settings file.
    {
        // Written and saved in a scope of its own before the main window starts, so the addresses
        // are on disk by then.
        const auto file = GenericAppComponent::mainSettingsFileFor("Varn Pack");
        // The home is fresh, so the folder for the settings may not exist yet.
        file.getParentDirectory().createDirectory();
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile settings(file, options);
        settings.setValue("newsListAddress", server.address("/news_inapp/desktop.newslist"));
        settings.setValue("notificationFeedAddress", "");
        ASSERT_TRUE(settings.save());
    }

    VarnOutreachServices outreach;
    // Installed before the window starts and cleared only after it has closed, because the
    // instance is a local object of this test.
    OutreachServices::setInstance(&outreach);
    auto& application = TestApplication::get();
    RecordingComponent* component = apptest::startMainWindow(application);
    ASSERT_NE(component, nullptr);

    // The news arrive: the button shows with the three unviewed entries.
    auto* newsButton = dynamic_cast<SxNotifyButton*>(component->newsButton);
    ASSERT_NE(newsButton, nullptr);
    // The news come over HTTP, so the message loop has to run until the button appears.
    ASSERT_TRUE(dispatchUntil([&] { return newsButton->isVisible(); }));
    EXPECT_EQ(newsButton->getCount(), 3);
    takeScreenshot("outreach-news-button");

    // triggerClick only posts the click; the pop-over appears while dispatchUntil runs. The
    // condition tests the pop-over for null before asking for its call-out.
    newsButton->triggerClick();
    SxNewsController* news = component->newsController;
    ASSERT_TRUE(dispatchUntil([&] { return news->popover != nullptr && news->popover->getCallOut() != nullptr; }));
    auto* popover = dynamic_cast<SxNewsPopoverComboBox*>(news->popover.get());
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(popover->content->getHeight(), 381);
    EXPECT_TRUE(popover->getCallOut()->isShowing());
    const auto newsShot = takeScreenshot("outreach-news-popover");
    ASSERT_TRUE(newsShot.isValid());
    // The row's screen position is used directly as a pixel position in the shot, which therefore
    // has to start at the screen's origin.
    const auto rowCentre = popover->getRow(0)->getScreenBounds().getCentre();
    const auto seen = newsShot.getPixelAt(rowCentre.x, rowCentre.y);
    // Channels are compared with each other, not with exact values, because the band fades to a
    // darker shade. Entry 3 is green-dominant (60, 160, 80), while the other two have red or blue
    // as their strongest channel.
    EXPECT_GT(seen.getGreen(), seen.getRed()) << "the newest entry (green) comes first";
    EXPECT_GT(seen.getGreen(), seen.getBlue());
    popover->getCallOut()->dismiss();
    // The count falls from 3 to 0 once the entries have been shown, and the wait allows for that
    // happening after the dismissal.
    ASSERT_TRUE(dispatchUntil([&] { return newsButton->getCount() == 0; }));

    // The share dialog at the save button, with a photograph open.
    ASSERT_NE(component->savePhotoButton, nullptr);
    // The save button is used only after a photograph is open and the controls are enabled; a
    // click on a disabled button would bring up no dialog.
    component->openTestPhotograph();
    component->enableControls();
    ASSERT_TRUE(component->savePhotoButton->isEnabled());
    component->savePhotoButton->triggerClick();
    ASSERT_TRUE(dispatchUntil([&] { return component->shareCallOut != nullptr && component->shareCallOut->isShowing(); }));
    EXPECT_TRUE(component->sharePanel->built);
    EXPECT_EQ(component->sharePanel->getWidth(), 280);
    takeScreenshot("outreach-share-panel");
    // The panel's built flag is checked straight after closing, while the call-out may go away
    // later in the message loop.
    component->closeShareDialog();
    EXPECT_FALSE(component->sharePanel->built);
    // Only a wait, with its result unchecked, so that the call-out has a chance to go before the
    // next dialog opens.
    dispatchUntil([&] { return component->shareCallOut == nullptr; });

    // The sign-up dialog slides down from the top edge.
    component->shareMenuItemChosen(11);
    auto* dialog = findFirst<SxEmailSignupDialog>(*component);
    ASSERT_NE(dialog, nullptr);
    // Both conditions are needed: the position alone could match while the slide is still running.
    // At rest the top 25 pixels lie above the parent's edge.
    ASSERT_TRUE(dispatchUntil([&] { return dialog->getY() == -25 && ! dialog->animator.isAnimating(dialog); }));
    dialog->addressField->setText("reader@example.org");
    takeScreenshot("outreach-signup");
    // The key goes straight to the dialog, so the test does not depend on the window having
    // keyboard focus.
    dialog->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(dispatchUntil([&] { return findFirst<SxEmailSignupDialog>(*component) == nullptr; }));

    // The window closes while the outreach services are still installed, so closing can still use
    // them.
    apptest::closeMainWindow(application);
    OutreachServices::setInstance(nullptr);
}
