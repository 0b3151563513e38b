/*
 * Exercises the outreach code, much of it against an HTTP server on the loopback interface:
 * bounded downloads and picture decoding, newsletter sign-ups, the paged wizard and the share
 * panel. The sign-up tests store the server's address under newsletterAddress, so that requests
 * from the thread, the dialog and the wizard all arrive where their raw text can be read back.
 * SubmitEmailThread works in the background, so finishAll has to come before the requests are
 * counted. Dialogs and wizards move and close over time, so the tests wait with runUntil before
 * they look at the final state.
 */
#include "core/SxURL.h"
#include "outreach/NewsletterSignup.h"
#include "outreach/OutreachAppServices.h"
#include "outreach/OutreachFetch.h"
#include "outreach/ProShareObject.h"
#include "outreach/SubmitEmailThread.h"
#include "outreach/SxEmailSignupDialog.h"
#include "outreach/SxInfoWizardController.h"
#include "outreach/SxProShareController.h"
#include "outreach/SxProShareDialogCallback.h"
#include "ui/SxColorComponent.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/SxScroller.h"

#include "common/LoopbackHttpServer.h"
#include "common/Waits.h"
#include "ui/AppDataTestServices.h"
#include "ui/MainAreaTestServices.h"

#include <gtest/gtest.h>

using testsupport::LoopbackHttpServer;

namespace
{
// The query parameters of a raw request, decoded.
juce::StringPairArray queryOf(const juce::String& request)
{
    // Takes what lies between the first and the last space of the request line: "GET
    // /p?email=a%2Bb HTTP/1.1" gives "/p?email=a%2Bb".
    const juce::String target = request.upToFirstOccurrenceOf("\r\n", false, false)
                                    .fromFirstOccurrenceOf(" ", false, false)
                                    .upToLastOccurrenceOf(" ", false, false);
    juce::StringPairArray values;
    for (const auto& pair : juce::StringArray::fromTokens(target.fromFirstOccurrenceOf("?", false, false), "&", {}))
        values.set(juce::URL::removeEscapeChars(pair.upToFirstOccurrenceOf("=", false, false)),
                   juce::URL::removeEscapeChars(pair.fromFirstOccurrenceOf("=", false, false)));
    return values;
}

// Lists the names as they were sent, joined by commas, without decoding them. A repeated name
// would show up twice here, while queryOf keeps one value per name.
juce::String parameterOrder(const juce::String& request)
{
    juce::StringArray names;
    const juce::String query = request.upToFirstOccurrenceOf(" HTTP/", false, false).fromFirstOccurrenceOf("?", false, false);
    for (const auto& pair : juce::StringArray::fromTokens(query, "&", {}))
        names.add(pair.upToFirstOccurrenceOf("=", false, false));
    return names.joinIntoString(",");
}

// Points the sign-up address at the loopback server. The constructor body runs after both members
// exist, and the destructor body runs before they go, so submissions are finished while the server
// and the settings are still there.
struct SignUpTest : ::testing::Test
{
    AppDataTestServices services { "SignUp" };
    LoopbackHttpServer server;
    SignUpTest() { services.getSettings().setValue("newsletterAddress", server.address("/style/js/newsletterparams.php")); }
    ~SignUpTest() override { SubmitEmailThread::finishAll(); }
};
}

TEST(OutreachFetch, AnswersCountOnlyWhenTheyAreWholeWithinTheLimitAnd2xx)
{
    LoopbackHttpServer server;
    // A repeating alphabet rather than one repeated byte, so the comparison of the bodies also
    // notices bytes that are lost or out of order.
    juce::MemoryBlock big(5000);
    for (size_t i = 0; i < big.getSize(); ++i)
        big[i] = (char) ('a' + i % 26);
    server.setRoute("/ok", 200, big);
    server.setRoute("/slow", 200, big, true);
    server.setRoute("/missing", 404, juce::MemoryBlock("gone", 4));
    server.setRoute("/error", 500, {});

    struct Case
    {
        const char* path;
        int limit;
        bool ok;
        int status;
    };
    // The body has 5000 bytes: a limit of 5000 still accepts it, 4999 refuses it as a whole. The
    // refused answer keeps its status of 200, so the status alone doesn't tell whether a body was
    // delivered.
    for (const auto& c : { Case { "/ok", 5000, true, 200 }, Case { "/ok", 4999, false, 200 }, Case { "/slow", 5000, true, 200 },
                           Case { "/missing", 5000, false, 404 }, Case { "/error", 5000, false, 500 } })
    {
        SCOPED_TRACE(c.path + juce::String(" ") + juce::String(c.limit));
        juce::MemoryBlock body;
        // Starts at a value no answer has, which shows that get writes the status on failure too.
        int status = -1;
        EXPECT_EQ(OutreachFetch::get(SxURL(server.address(c.path)).withLimits(5000, c.limit), body, &status), c.ok);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(body, c.ok ? big : juce::MemoryBlock());
    }
    // One request for each case: a refused or failed answer is not asked for again.
    EXPECT_EQ(server.getRequests().size(), 5);
    EXPECT_TRUE(server.getRequests()[0].startsWith("GET /ok HTTP/1.1\r\n"));

    // Only web addresses are asked; a server that is down gives nothing.
    juce::MemoryBlock body;
    for (const auto* address : { "file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "" })
        EXPECT_FALSE(OutreachFetch::get(SxURL(address), body)) << address;
    EXPECT_EQ(server.getRequests().size(), 5);
    juce::String down;
    {
        // This server lives just long enough to give out an address; after the block nothing
        // listens on its port, so the connection fails.
        LoopbackHttpServer gone;
        down = gone.address("/x");
    }
    int status = -1;
    EXPECT_FALSE(OutreachFetch::get(SxURL(down).withLimits(2000, 100), body, &status));
    // Zero stands for no HTTP answer at all, in contrast to the 404 and 500 above.
    EXPECT_EQ(status, 0);
}

TEST(OutreachFetch, PicturesAreDecodedWithinTheSideLimit)
{
    // The limit holds for width and height separately: 8192 passes, and 8193 fails on either side
    // even though the picture is a single pixel thick.
    for (const auto& [width, height, ok] : { std::tuple<int, int, bool>(8192, 1, true), std::tuple<int, int, bool>(8193, 1, false),
                                             std::tuple<int, int, bool>(1, 8193, false) })
    {
        juce::Image image(juce::Image::RGB, width, height, true);
        juce::MemoryOutputStream out;
        // Encoding a real PNG makes the side length the one thing that can cause a refusal.
        juce::PNGImageFormat().writeImageToStream(image, out);
        const juce::Image decoded = OutreachFetch::decodeImage(out.getData(), out.getDataSize());
        EXPECT_EQ(decoded.isValid(), ok) << width << " x " << height;
    }
    // 13 is the length of the text without its closing NUL. Bytes in no known picture format give
    // an invalid image.
    EXPECT_FALSE(OutreachFetch::decodeImage("not a picture", 13).isValid());
}

TEST_F(SignUpTest, TheRequestIsAGetWithEmailThenMessage)
{
    SubmitEmailThread::start("a+b@example.org", "InApp Email Signup:Varn Pack");
    // The thread sends in the background; without this wait the request might not have reached the
    // server yet.
    SubmitEmailThread::finishAll();
    ASSERT_EQ(server.getRequests().size(), 1);
    const juce::String request = server.getRequests()[0];
    EXPECT_TRUE(request.startsWith("GET /style/js/newsletterparams.php?")) << request;
    // The order is checked on the raw query because the lookups by name below would pass with the
    // parameters swapped.
    EXPECT_EQ(parameterOrder(request), "email,message");
    EXPECT_EQ(queryOf(request)["email"], "a+b@example.org");
    EXPECT_EQ(queryOf(request)["message"], "InApp Email Signup:Varn Pack");
    EXPECT_TRUE(LoopbackHttpServer::bodyOf(request).isEmpty());
    EXPECT_EQ(SubmitEmailThread::getNumRunning(), 0);

    // The status code decides whether a sign-up counts.
    server.setRoute("/style/js/newsletterparams.php", 503, {});
    // send returns the status code to its caller directly, so no finishAll is needed here.
    EXPECT_EQ(NewsletterSignup::send("x@example.org", "m"), 503);
    EXPECT_FALSE(NewsletterSignup::succeeded(503));
    EXPECT_TRUE(NewsletterSignup::succeeded(204));
}

// Runs the dialog twice, confirmed and cancelled, against one server. The single request expected
// after the loop therefore proves both that Return sends once and that Escape sends nothing.
TEST_F(SignUpTest, DialogSendsOnReturnOnceAndNothingOnEscape)
{
    mainarea::MainArea area;
    for (const bool confirm : { true, false })
    {
        SCOPED_TRACE(confirm ? "Return" : "Escape");
        // The dialog goes away by itself after sliding out; the safe pointer turns null at that
        // moment, which the wait at the end of the pass relies on.
        juce::Component::SafePointer<SxEmailSignupDialog> dialog(new SxEmailSignupDialog(&area.main));
        EXPECT_EQ(dialog->getName(), "EmailSignup");
        // With a height of 200, a top of -201 puts the bottom edge at -1, just above the visible
        // area, from where the dialog slides down.
        EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(362, -201, 300, 200));
        EXPECT_TRUE(area.presented.contains(dialog.getComponent()));
        // Reaching -25 is not enough: the animator must also have let go of the dialog before the
        // test goes on to use it.
        ASSERT_TRUE(testsupport::runUntil([&] { return dialog->getY() == -25 && ! dialog->animator.isAnimating(dialog); }));
        EXPECT_EQ(dialog->addressField->getName(), "presetNameBox");
        EXPECT_EQ(dialog->okButton->getBounds(), juce::Rectangle<int>(155, 137, 71, 22));
        EXPECT_EQ(dialog->cancelButton->getBounds(), juce::Rectangle<int>(74, 137, 71, 22));

        // Inserted as typed text, so the field's length limit applies: 300 characters are cut to
        // 254.
        dialog->addressField->insertTextAtCaret(juce::String::repeatedString("a", 300));
        EXPECT_EQ(dialog->addressField->getText().length(), 254);
        dialog->addressField->setText("me+news@example.org");
        EXPECT_TRUE(dialog->keyPressed(juce::KeyPress(confirm ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey)));
        // A second press while it slides out is ignored.
        dialog->buttonClicked(dialog->okButton);
        // The first choice stands. In the Escape pass the late click on the OK button must not
        // turn the cancellation into a sign-up.
        EXPECT_EQ(dialog->clickedButton, confirm ? dialog->okButton : dialog->cancelButton);
        EXPECT_TRUE(area.dismissed.contains(dialog.getComponent()));
        ASSERT_TRUE(testsupport::runUntil([&] { return dialog == nullptr; }));
        // Waits inside the loop, so that a request wrongly sent by this pass is counted below too.
        SubmitEmailThread::finishAll();
    }
    ASSERT_EQ(server.getRequests().size(), 1);
    EXPECT_EQ(queryOf(server.getRequests()[0])["email"], "me+news@example.org");
    EXPECT_EQ(queryOf(server.getRequests()[0])["message"], "InApp Email Signup:" + services.getApplicationFolderName());
}

namespace
{
// The fixture is itself the application service the wizard calls, and records info pages and
// opened addresses instead of showing them. It is registered only during its own lifetime, so no
// pointer to a finished test stays behind.
struct WizardTest : ::testing::Test, OutreachAppServices
{
    AppDataTestServices services { "Wizard" };
    mainarea::MainArea area;
    juce::StringArray opened;
    int infoPages = 0;

    WizardTest() { OutreachAppServices::setInstance(this); }
    ~WizardTest() override { OutreachAppServices::setInstance(nullptr); }
    void showInfoPage() override { ++infoPages; }
    void openUrl(const juce::String& address) override { opened.add(address); }

    juce::Array<juce::Image> pages(int count)
    {
        juce::Array<juce::Image> result;
        for (int i = 0; i < count; ++i)
            result.add(juce::Image(juce::Image::RGB, 680, 477, true));
        return result;
    }
    // Returns the first wizard among the children of the main area, or null. A test can use null
    // both for a wizard that was not opened and for one that has closed.
    SxInfoWizardController* findWizard()
    {
        for (auto* child : area.main.getChildren())
            if (auto* wizard = dynamic_cast<SxInfoWizardController*>(child))
                return wizard;
        return nullptr;
    }
    // Calls mouseDown directly with a made-up left click, so neither a real pointer nor the
    // component's place on the screen matters. The position is relative to the wizard.
    static void clickAt(SxInfoWizardController& wizard, int x, int y)
    {
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), { (float) x, (float) y },
                                     juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, &wizard, &wizard,
                                     juce::Time::getCurrentTime(), { (float) x, (float) y }, juce::Time::getCurrentTime(), 1, false);
        wizard.mouseDown(event);
    }
};
}

TEST_F(WizardTest, OpensOncePerKeyAndPagesThrough)
{
    new SxInfoWizardController(pages(3), "tips", false, {}, { 680.0f, 477.0f }, false);
    auto* wizard = findWizard();
    ASSERT_NE(wizard, nullptr);
    // The page is 680 x 477 and a bar of 35 is added below it, which gives the height of 512. Half
    // the width, 340, is taken off the centre at 384.
    EXPECT_EQ(wizard->getBounds(), juce::Rectangle<int>(384 - 340, 250 - 230, 680, 512));
    // The default passed here is true, so false proves that opening the wizard stored the entry.
    EXPECT_FALSE(services.getSettings().getBoolValue("SxInfoWizardControllerShouldOpen_tips", true));
    ASSERT_EQ(wizard->pageDots.size(), 3);
    // The bounds expressions compute in floating point: 340 - 47 / 2 = 316.5 lands at 316.
    EXPECT_EQ(wizard->pageHolder->getBounds(), juce::Rectangle<int>(316, 512 - 35, 47, 35));
    // Three dots of 9 fill the holder's width of 47: the last one starts at 38 and ends at 47.
    EXPECT_EQ(wizard->pageDots[2]->getBounds(), juce::Rectangle<int>(38, 11, 9, 9));
    EXPECT_EQ(wizard->rightButton->getBounds(), juce::Rectangle<int>(629, 477, 41, 30));
    EXPECT_FALSE(wizard->leftButton->isEnabled());

    // The bar does not turn pages; the page area does, and the last click closes.
    clickAt(*wizard, 300, 500);
    EXPECT_EQ(wizard->pageIndex, 0);
    clickAt(*wizard, 300, 200);
    clickAt(*wizard, 300, 200);
    EXPECT_EQ(wizard->pageIndex, 2);
    EXPECT_TRUE(wizard->leftButton->isEnabled());
    EXPECT_FALSE(wizard->rightButton->isEnabled());
    // Calling the handler directly gets round the button's disabled state, so the handler itself
    // must stop at the last page, index 2.
    wizard->buttonClicked(wizard->rightButton);
    EXPECT_EQ(wizard->pageIndex, 2);
    clickAt(*wizard, 300, 200);
    EXPECT_TRUE(testsupport::runUntil([&] { return findWizard() == nullptr; }));
    EXPECT_TRUE(area.dismissed.size() >= 1);

    // Not again for the same key unless forced.
    new SxInfoWizardController(pages(3), "tips", false, {}, { 680.0f, 477.0f }, false);
    EXPECT_EQ(findWizard(), nullptr);
    // Forced open despite the stored entry. A single page needs neither dots nor arrows, so those
    // members stay null.
    new SxInfoWizardController(pages(1), "tips", true, "INFOPAGE", { 680.0f, 477.0f }, true);
    wizard = findWizard();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->pageHolder, nullptr);
    EXPECT_EQ(wizard->leftButton, nullptr);
    ASSERT_NE(wizard->urlButton, nullptr);
    EXPECT_EQ(wizard->urlButton->getBounds(), juce::Rectangle<int>(680 - 161, 512 - 31, 100, 23));
    wizard->buttonClicked(wizard->urlButton);
    EXPECT_EQ(infoPages, 1);
    // The same button serves both kinds of target: INFOPAGE went to showInfoPage, a web address
    // goes to openUrl.
    wizard->moreInfoTarget = "https://www.varnolt.example/tips";
    wizard->buttonClicked(wizard->urlButton);
    EXPECT_EQ(opened, juce::StringArray("https://www.varnolt.example/tips"));
    // The only page is also the last one, so one click on it closes the wizard.
    clickAt(*wizard, 10, 10);
    EXPECT_TRUE(testsupport::runUntil([&] { return findWizard() == nullptr; }));
}

TEST_F(WizardTest, SignUpCountsOnlyAfterA2xxAnswer)
{
    LoopbackHttpServer server;
    services.getSettings().setValue("newsletterAddress", server.address("/style/js/newsletterparams.php"));
    // The failing status has to come first: the signed-up setting outlives the pass, so after a
    // success the check for false could no longer hold.
    for (const int status : { 500, 200 })
    {
        SCOPED_TRACE(status);
        server.setRoute("/style/js/newsletterparams.php", status, {});
        // Forced, because the second pass uses the same key again.
        new SxInfoWizardController(pages(2), "signup", true, {}, { 680.0f, 477.0f }, false);
        juce::Component::SafePointer<SxInfoWizardController> wizard(findWizard());
        ASSERT_NE(wizard, nullptr);
        // The test supplies the sign-up controls itself, since the pages made here are plain
        // pictures. They must be in place before buttonClicked compares its argument with
        // submitButton.
        wizard->signUpField = new juce::TextEditor();
        wizard->submitButton = new juce::TextButton("submitButton");
        wizard->signUpExtra = new juce::Label();
        for (auto* part : { static_cast<juce::Component*>(wizard->signUpField), static_cast<juce::Component*>(wizard->submitButton),
                            wizard->signUpExtra })
            wizard->addAndMakeVisible(part);
        wizard->signUpField->setText("reader@example.org");
        wizard->buttonClicked(wizard->submitButton);
        // Read straight after the click without waiting, so the wizard must have the server's
        // answer by the time buttonClicked returns.
        EXPECT_EQ(services.getSettings().getBoolValue("SxInfoWizardPageSignedUp", false), status == 200);
        EXPECT_EQ(popuptest::findNamed<juce::Component>(*wizard, "sxInfoWizardFadeMessage") != nullptr, status == 200);
        wizard->dismiss();
        // The old wizard has to be gone before the next pass, as findWizard returns the first one
        // it meets.
        ASSERT_TRUE(testsupport::runUntil([&] { return wizard == nullptr; }));
    }
    ASSERT_EQ(server.getRequests().size(), 2);
    EXPECT_EQ(queryOf(server.getRequests()[1])["email"], "reader@example.org");
    // The wizard sends the bare folder name, while the dialog puts "InApp Email Signup:" in front
    // of it.
    EXPECT_EQ(queryOf(server.getRequests()[1])["message"], services.getApplicationFolderName());
}

namespace
{
struct RecordingOwner : SxProShareDialogCallback
{
    juce::Array<int> chosen;
    int closeRequests = 0;
    void shareMenuItemChosen(int id) override { chosen.add(id); }
    void closeShareDialog() override { ++closeRequests; }
};

// Looks at direct children only and keeps their order, on which the indexed checks below depend.
juce::Array<juce::Component*> childrenNamed(juce::Component& parent, const juce::String& name)
{
    juce::Array<juce::Component*> found;
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            found.add(child);
    return found;
}
}

TEST(SharePanel, SectionsAndEntriesFollowTheRowLayout)
{
    RecordingOwner owner;
    SxProShareController panel(&owner);
    panel.setSize(280, 1640);
    // Clearing a panel that was never built must be harmless.
    panel.clearDialog();
    EXPECT_FALSE(panel.built);

    panel.buildDialog();
    ASSERT_NE(panel.scroller, nullptr);
    EXPECT_EQ(panel.scroller->getName(), "SxProShareControllerScroller");
    EXPECT_EQ(panel.scroller->getComponentID(), "scrollerComponent");
    panel.addSectionHeader("Save");
    panel.addShareItem("Save", {}, 0);
    panel.addSectionHeader("Send To...");
    panel.addShareItem("Viewer", juce::Image(juce::Image::ARGB, 57, 57, true), 150);

    auto& content = *panel.content;
    EXPECT_EQ(content.getWidth(), 280);
    // The content ends 5 below the next free position: 143 + 5 = 148.
    EXPECT_EQ(content.getHeight(), 148);
    EXPECT_EQ(panel.nextY, 143);
    const auto titles = childrenNamed(content, "SxShareDialogButtonLabel");
    // Two, not four: the entries' labels carry the same name but sit inside their row buttons,
    // where childrenNamed doesn't look.
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0]->getBounds(), juce::Rectangle<int>(5, -2, 260, 20));
    EXPECT_EQ(titles[1]->getBounds(), juce::Rectangle<int>(5, 73, 260, 20));
    const auto separators = childrenNamed(content, "shareSeparator");
    ASSERT_EQ(separators.size(), 4);
    // Each section has a line under its title and an indented one under its entry, all ending at x
    // = 270. The second section repeats the first 75 lower: 18 becomes 93 and 60 becomes 135.
    const juce::Rectangle<int> expectedSeparators[] = { { 10, 18, 260, 1 }, { 23, 60, 247, 1 }, { 10, 93, 260, 1 }, { 23, 135, 247, 1 } };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(separators[i]->getBounds(), expectedSeparators[i]) << i;
    // A row button is named after its entry's id, here 150.
    auto* row = dynamic_cast<SxImageButton*>(childrenNamed(content, "150").getFirst());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getBounds(), juce::Rectangle<int>(20, 98, 240, 32));
    EXPECT_EQ(childrenNamed(*row, "SxShareDialogButtonLabel")[0]->getBounds(), juce::Rectangle<int>(36, 7, 190, 20));
    ASSERT_EQ(panel.entries.size(), 2u);
    EXPECT_EQ(panel.entries[1]->name, "Viewer");
    EXPECT_EQ(panel.entries[1]->id, 150);

    row->triggerClick();
    // triggerClick delivers the click through the message loop, so the callback arrives only while
    // messages are handled.
    testsupport::runUntil([&] { return ! owner.chosen.isEmpty(); });
    EXPECT_EQ(owner.chosen, juce::Array<int>({ 150 }));
    EXPECT_TRUE(panel.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    // Escape counts only without modifiers; with Shift the key is left unhandled and the owner
    // hears nothing.
    EXPECT_FALSE(panel.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(owner.closeRequests, 1);
    EXPECT_EQ(owner.chosen.size(), 1);

    panel.clearDialog();
    EXPECT_EQ(panel.scroller, nullptr);
    EXPECT_EQ(panel.content, nullptr);
    EXPECT_TRUE(panel.entries.empty());
    // Back at the starting position of 8, so that a rebuilt panel lays out its rows from the top
    // again.
    EXPECT_EQ(panel.nextY, 8);
    EXPECT_FALSE(panel.built);
    EXPECT_EQ(panel.getNumChildComponents(), 0);

    ProShareObject blank;
    EXPECT_EQ(blank.name, "Blank");
    EXPECT_EQ(blank.icon.getWidth(), 57);
    EXPECT_EQ(blank.id, 0);
}
