/*
 * Runs the notification check against a loopback server and a temporary data folder. A check looks
 * at stored reminders first and at the feed only when there are none, and it presents at most one
 * call-out. Tests put a reminder or a feed in place, call check() and then look at the
 * controller's calloutBox and currentNotification. What was shown before is kept in a record file,
 * so repeated checks within a test influence each other. The scaling of pictures is tested
 * separately with plain numbers.
 */
#include "core/Base64Blocks.h"
#include "outreach/OutreachRecords.h"
#include "outreach/SxAdvertisementCallback.h"
#include "outreach/SxAdvertisementClass.h"
#include "outreach/SxSetupVarnNotifications.h"
#include "outreach/SxVarnNotification.h"
#include "ui/SxComponent.h"
#include "ui/lists/SxCallOutBox.h"

#include "OutreachTestSupport.h"
#include "common/LoopbackHttpServer.h"
#include "common/Waits.h"
#include "ui/AppDataTestServices.h"
#include "ui/MainAreaTestServices.h"

#include <gtest/gtest.h>

using testsupport::LoopbackHttpServer;

namespace
{
// Always permits showing, so whether a call-out appears depends on the notification alone.
struct RecordingCallback : SxAdvertisementCallback
{
    juce::StringArray opened;
    bool canShowAdvertisement() override { return true; }
    void openAdvertisementURL(const juce::String& address) override { opened.add(address); }
};

struct NotificationsTest : ::testing::Test
{
    AppDataTestServices services { "Notifications" };
    LoopbackHttpServer server;
    mainarea::MainArea area;
    juce::Component productsButton { "productsButton" };
    RecordingCallback callback;
    // Declared last and so destroyed first, while the callback, the button and the main area it
    // works with still exist.
    SxAdvertisementClass controller;

    NotificationsTest()
    {
        services.getSettings().setValue("notificationFeedAddress", server.address("/notify/Linux.varnNotification"));
        controller.callback = &callback;
        area.main.addAndMakeVisible(productsButton);
        productsButton.setBounds(300, 2, 80, 30);
    }
    ~NotificationsTest() override
    {
        // The call-out has to go before the button it was shown at is taken off the main area.
        controller.closeNotification();
        area.main.removeChildComponent(&productsButton);
    }

    void serveFeed(const juce::String& id, int width, int height, const juce::String& blacklist = {})
    {
        juce::StringPairArray values;
        // An empty id leaves the key out of the record altogether, which is the "no id" case.
        if (id.isNotEmpty())
            values.set("notificationID", id);
        values.set("imageURL", server.address("/notify/picture.png"));
        values.set("navigateToURL", "https://www.varnolt.example/offer");
        values.set("blacklist", blacklist);
        server.setRoute("/notify/Linux.varnNotification", outreachtest::record(values));
        server.setRoute("/notify/picture.png", 200, outreachtest::png(width, height));
    }

    // One check through to its completion step.
    void check()
    {
        controller.startNotificationCheck();
        // There is no thread when the start was refused, for example because a call-out is already
        // open.
        if (controller.checkThread != nullptr)
            controller.checkThread->waitForThreadToExit(-1);
        // Drops the queued completion and runs it directly, so it happens once and before check()
        // returns.
        controller.cancelPendingUpdate();
        controller.handleAsyncUpdate();
    }

    void writeReminder(const juce::String& id, juce::Colour colour)
    {
        SxPropertySet set;
        set.setString("notificationID", id);
        set.setString("navigateToURL", "https://www.varnolt.example/" + id);
        // A reminder is a pair of files with the same stem: the record here and the picture
        // written below.
        ASSERT_TRUE(OutreachRecords::write(controller.getReminderFolder().getChildFile(id + ".varnNotification"), set));
        const auto picture = outreachtest::png(200, 100, colour);
        ASSERT_TRUE(controller.getReminderFolder().getChildFile(id + ".varnPicture").replaceWithData(picture.getData(), picture.getSize()));
    }
};
}

// The longer side becomes 512 and the other is scaled with it, rounding down: 300 x 900 gives 300
// * 512 / 900 = 170. Small pictures are enlarged, so 100 x 50 becomes 512 x 256, and 1000 x 3
// gives 1536 / 1000 = 1.
TEST(NotificationFit, IntoASquareOf512WithIntegerDivision)
{
    struct Case
    {
        int w, h, shownW, shownH;
    };
    for (const auto& c : { Case { 1024, 512, 512, 256 }, Case { 300, 900, 170, 512 }, Case { 100, 50, 512, 256 },
                           Case { 513, 513, 512, 512 }, Case { 1000, 3, 512, 1 } })
    {
        EXPECT_EQ(SxAdvertisementClass::fittedSize(c.w, c.h), juce::Point<int>(c.shownW, c.shownH)) << c.w << " x " << c.h;
    }
}

TEST_F(NotificationsTest, ANewNotificationIsShownOnceAtTheProductsButton)
{
    serveFeed("spring-offer", 300, 900);
    check();
    ASSERT_NE(controller.calloutBox, nullptr);
    ASSERT_NE(controller.notificationHolder, nullptr);
    // The picture fits as 170 x 512, and the holder is one pixel larger in each direction.
    EXPECT_EQ(controller.notificationHolder->getWidth(), 171);
    EXPECT_EQ(controller.notificationHolder->getHeight(), 513);
    EXPECT_TRUE(area.presented.contains(controller.calloutBox));
    EXPECT_EQ(controller.currentNotification->button->getName(), "mainImageButton");
    EXPECT_EQ(controller.currentNotification->button->getBounds(), juce::Rectangle<int>(0, 0, 171, 513));

    // A check while one is on screen is ignored.
    const int requests = server.getRequests().size();
    // Called directly and not through check(), so that the thread pointer can be seen to stay
    // null.
    controller.startNotificationCheck();
    EXPECT_EQ(controller.checkThread, nullptr);
    EXPECT_EQ(server.getRequests().size(), requests);

    // A click opens the page and records the id.
    controller.currentNotification->button->triggerClick();
    // triggerClick only posts the click, so messages must run until the page is opened and the
    // call-out is gone.
    testsupport::runUntil([&] { return ! callback.opened.isEmpty() && controller.calloutBox == nullptr; });
    EXPECT_EQ(callback.opened, juce::StringArray("https://www.varnolt.example/offer"));
    EXPECT_EQ(controller.calloutBox, nullptr);
    SxPropertySet shown;
    ASSERT_TRUE(OutreachRecords::read(controller.getShownRecordFile(), shown));
    EXPECT_TRUE(shown.getBoolValue("spring-offer"));

    // Shown before: the picture is not downloaded again and nothing appears.
    const int before = server.getRequests().size();
    check();
    EXPECT_EQ(controller.calloutBox, nullptr);
    // The feed has to be read again, as the id is only known from it; the one request shows that
    // the picture was skipped.
    EXPECT_EQ(server.getRequestedPaths().size() - before, 1);
    EXPECT_EQ(server.getRequestedPaths()[server.getRequestedPaths().size() - 1], "/notify/Linux.varnNotification");
}

TEST_F(NotificationsTest, DismissingRecordsTheNotificationWithoutOpeningIt)
{
    serveFeed("n2", 1024, 512);
    check();
    ASSERT_NE(controller.calloutBox, nullptr);
    EXPECT_EQ(controller.notificationHolder->getWidth(), 513);
    EXPECT_EQ(controller.notificationHolder->getHeight(), 257);
    // Passing the call-out itself as the sender is the way a dismissal arrives, as opposed to a
    // click on the picture.
    controller.controlChanged(controller.calloutBox);
    testsupport::runUntil([&] { return controller.calloutBox == nullptr; });
    testsupport::runPendingMessages();
    EXPECT_EQ(controller.calloutBox, nullptr);
    EXPECT_TRUE(callback.opened.isEmpty());
    // The notification object outlives its call-out, so its id can still be looked up.
    EXPECT_TRUE(controller.wasNotificationShown(controller.currentNotification.get()));
}

TEST_F(NotificationsTest, NothingIsShownWithoutIdOrPictureOrWhenBlacklisted)
{
    struct Case
    {
        const char* what;
        std::function<void()> serve;
    };
    // Each case breaks one condition. In "other,,more" it is the empty item between the commas
    // that blocks the notification, as an empty item matches any identifier.
    const Case cases[] = {
        { "no id", [&] { serveFeed({}, 100, 50); } },
        { "blacklisted fragment", [&] { serveFeed("a", 100, 50, "other, VarnPack "); } },
        { "empty item", [&] { serveFeed("b", 100, 50, "other,,more"); } },
        { "picture not an image", [&] { serveFeed("c", 100, 50); server.setRoute("/notify/picture.png", "<html/>"); } },
        { "picture too large",
          [&] {
              // serveFeed sets both routes, so it must run before the picture route is replaced.
              serveFeed("d", 100, 50);
              // This is 16777217 bytes, one more than 16 MiB.
              server.setRoute("/notify/picture.png", 200, juce::MemoryBlock((16 << 20) + 1, true));
          } },
        { "feed missing", [&] { serveFeed("e", 100, 50); server.setRoute("/notify/Linux.varnNotification", 404, {}); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.serve();
        check();
        EXPECT_EQ(controller.calloutBox, nullptr);
    }
    // The counter-check: a blacklist that does not match lets the notification through, on the
    // same controller that turned down the cases above.
    serveFeed("f", 100, 50, "other.app");
    check();
    EXPECT_NE(controller.calloutBox, nullptr);
}

TEST_F(NotificationsTest, RemindersComeFirstAndAreConsumed)
{
    writeReminder("r1", juce::Colours::red);
    writeReminder("r2", juce::Colours::blue);
    // With the feed missing, whatever appears must come from the reminders.
    server.setRoute("/notify/Linux.varnNotification", 404, {});

    juce::StringArray seen;
    for (int i = 0; i < 2; ++i)
    {
        check();
        ASSERT_NE(controller.calloutBox, nullptr);
        seen.add(controller.currentNotification->notificationID);
        EXPECT_EQ(controller.notificationHolder->getWidth(), 513);
        // The call-out is still open here, so both files are removed when the reminder is shown
        // and not when it is closed.
        EXPECT_FALSE(controller.getReminderFolder().getChildFile(seen[i] + ".varnNotification").exists());
        EXPECT_FALSE(controller.getReminderFolder().getChildFile(seen[i] + ".varnPicture").exists());
        controller.closeNotification();
        testsupport::runPendingMessages();
    }
    // The order in which the two reminders are taken is not fixed, so the ids are sorted before
    // comparing.
    seen.sort(false);
    EXPECT_EQ(seen, juce::StringArray("r1", "r2"));
    // While reminders were waiting, the feed was not even requested.
    EXPECT_TRUE(server.getRequests().isEmpty());

    // Then the feed.
    check();
    EXPECT_EQ(controller.calloutBox, nullptr);
    EXPECT_EQ(server.getRequestedPaths(), juce::StringArray("/notify/Linux.varnNotification"));
}

TEST_F(NotificationsTest, ReminderIdsNamingNoSafeFileTouchNoOtherFile)
{
    // A record whose id is a path: its picture is not read, and marking it
    // shown deletes nothing outside the reminder folder.
    const juce::File victim = services.getApplicationDataFolder().getChildFile("victim.varnPicture");
    const auto picture = outreachtest::png(40, 20);
    ASSERT_TRUE(victim.getParentDirectory().createDirectory());
    ASSERT_TRUE(victim.replaceWithData(picture.getData(), picture.getSize()));
    SxPropertySet set;
    // Joined to the reminder folder with the picture extension, this id would lead to
    // victim.varnPicture one level above it.
    set.setString("notificationID", "../victim");
    // The picture is carried inside the record, so the notification can appear without a picture
    // file.
    set.setString("image", encodeBase64Block(picture.getData(), picture.getSize()));
    ASSERT_TRUE(OutreachRecords::write(controller.getReminderFolder().getChildFile("x.varnNotification"), set));

    check();
    ASSERT_NE(controller.calloutBox, nullptr);
    // The 40 x 20 picture from the record was enlarged to 512 x 256, plus one pixel.
    EXPECT_EQ(controller.notificationHolder->getWidth(), 513);
    controller.closeNotification();
    EXPECT_TRUE(victim.existsAsFile());
}
