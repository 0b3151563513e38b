/*
 * Exercises the news feed from the downloaded list to the entries, counts and files it leaves
 * behind, using a loopback server and a temporary data folder. A test sets server routes, calls
 * run() for each start of the application and inspects the controller it returns. Controllers are
 * new for each run, so anything carried from one start to the next has to come from the files on
 * disk. The server, the recorded callbacks and the data folder belong to the fixture and last for
 * the whole test. Further tests check a single entry and the size of the pop-over without any
 * download.
 */
#include "outreach/OutreachRecords.h"
#include "outreach/SxNewsController.h"
#include "outreach/SxNewsControllerCallback.h"
#include "outreach/SxNewsObject.h"
#include "outreach/SxNewsPopoverComboBox.h"
#include "outreach/SxSetupNewsObjects.h"
#include "ui/SxColorComponent.h"

#include "OutreachTestSupport.h"
#include "common/LoopbackHttpServer.h"
#include "ui/AppDataTestServices.h"
#include "ui/MainAreaTestServices.h"

#include <gtest/gtest.h>

using testsupport::LoopbackHttpServer;

namespace
{
// Keeps each reported pair of entry count and unviewed count in order, so a test can check both
// the latest report and how many were made.
struct RecordingCallback : SxNewsControllerCallback
{
    juce::Array<std::pair<int, int>> counts;
    juce::StringArray opened;
    void newsCountChanged(int count, int unviewed) override { counts.add({ count, unviewed }); }
    void openNewsURL(const juce::String& address) override { opened.add(address); }
};

struct NewsFeedTest : ::testing::Test
{
    AppDataTestServices services { "News" };
    LoopbackHttpServer server;
    RecordingCallback callback;

    // Members are constructed in declaration order, so the settings and the server exist here. The
    // address must be stored before a controller starts its feed, or it would not ask this server.
    NewsFeedTest() { services.getSettings().setValue("newsListAddress", server.address("/news_inapp/desktop.newslist")); }

    void serveList(const juce::StringArray& names)
    {
        juce::StringArray lines;
        for (const auto& name : names)
            lines.add(server.address("/news/" + name + ".xml"));
        // Two line ends close the list, so it contains a blank line that must not produce an
        // entry.
        server.setRoute("/news_inapp/desktop.newslist", lines.joinIntoString("\n") + "\n\n");
    }
    // Entry "<name>.xml" with its picture "<name>.png" (width = 10 x newsID).
    void serveEntry(const juce::String& name, int newsID, const juce::StringPairArray& extra = {})
    {
        juce::StringPairArray values;
        values.set("newsID", juce::String(newsID));
        values.set("imageURL", server.address("/news/" + name + ".png"));
        values.set("navigateToURL", "https://www.varnolt.example/news/" + name);
        // Added last on purpose: a key in extra replaces the default set above, which is how a
        // test supplies a bad imageURL or navigateToURL.
        values.addArray(extra);
        server.setRoute("/news/" + name + ".xml", outreachtest::record(values));
        // The width tells which entry a picture belongs to: newsID 3 gives 30 pixels. The lower
        // bound of 1 keeps the picture from being empty when the id is 0.
        server.setRoute("/news/" + name + ".png", 200, outreachtest::png(10 * juce::jmax(1, newsID), 40));
    }

    // One start of the application: the cache at once, the download, then the completion step.
    std::unique_ptr<SxNewsController> run()
    {
        auto controller = std::make_unique<SxNewsController>();
        controller->callback = &callback;
        // The callback has to be in place before this call, otherwise counts reported during the
        // start would be lost.
        controller->startNewsFeed();
        if (controller->setupThread != nullptr)
            controller->setupThread->waitForThreadToExit(-1);
        // The completion step is run by hand. Without the cancel, a message still in the queue
        // could run it a second time later and add another count report.
        controller->cancelPendingUpdate();
        controller->handleAsyncUpdate();
        return controller;
    }

    static juce::Array<int> idsOf(const SxNewsController& controller)
    {
        juce::Array<int> ids;
        for (auto* entry : controller.newsObjects)
            ids.add(entry->newsID);
        return ids;
    }
    juce::StringArray cachedNames(const SxNewsController& controller) const
    {
        juce::StringArray names;
        for (const auto& file : controller.getCacheFolder().findChildFiles(juce::File::findFiles, true, "*"))
            names.add(file.getFileName());
        // A folder search returns files in no fixed order, so the names are sorted to make them
        // comparable.
        names.sort(false);
        return names;
    }
};
}

TEST_F(NewsFeedTest, EntriesAreShownNewestFirstCachedAndCountedUntilViewed)
{
    serveList({ "1", "2", "3" });
    serveEntry("1", 1);
    serveEntry("2", 2);
    serveEntry("3", 3);

    auto first = run();
    // The list names 1, 2, 3, so this order comes from the ids and not from the list.
    EXPECT_EQ(idsOf(*first), juce::Array<int>({ 3, 2, 1 }));
    EXPECT_EQ(first->newsObjects[0]->button->getName(), "mainImageButton");
    EXPECT_EQ(first->newsObjects[0]->image.getWidth(), 30);
    ASSERT_EQ(callback.counts.size(), 1);
    EXPECT_EQ(callback.counts[0], std::make_pair(3, 3));
    EXPECT_EQ(cachedNames(*first), juce::StringArray("1.newsObject", "2.newsObject", "3.newsObject"));
    // The first controller is gone before the next start, so the entries found then can only come
    // from the cache files.
    first.reset();

    // Next start: the cached entries, nothing fetched again, even a record changed on the server.
    serveEntry("2", 99);
    const int before = server.getRequests().size();
    auto second = run();
    // Only the list is requested again. A fetched record or picture would raise the difference
    // above 1.
    EXPECT_EQ(server.getRequestedPaths().size() - before, 1);
    EXPECT_EQ(server.getRequestedPaths()[before], "/news_inapp/desktop.newslist");
    EXPECT_EQ(idsOf(*second), juce::Array<int>({ 3, 2, 1 }));
    // Index 1 holds id 2, hence 10 x 2 = 20 pixels. Had the changed record been fetched, its id 99
    // would have moved it to the front.
    EXPECT_EQ(second->newsObjects[1]->image.getWidth(), 20);
    EXPECT_EQ(callback.counts.getLast(), std::make_pair(3, 3));

    // Opening the pop-over marks everything viewed; its dismissal clears the badge.
    mainarea::MainArea area;
    juce::Component newsButton("newsButton");
    area.main.addAndMakeVisible(newsButton);
    newsButton.setBounds(900, 5, 30, 30);
    second->controlChanged(&newsButton);
    ASSERT_NE(second->popover, nullptr);
    EXPECT_EQ(second->popover->getName(), "newsPopoverBox");
    // Opening writes the viewed record but still reports three unviewed entries; the count falls
    // to 0 only with the dismissal below.
    EXPECT_EQ(callback.counts.getLast(), std::make_pair(3, 3));
    second->popoverControlChanged(second->popover.get(), nullptr);
    EXPECT_EQ(callback.counts.getLast(), std::make_pair(3, 0));
    SxPropertySet viewed;
    ASSERT_TRUE(OutreachRecords::read(second->getViewedRecordFile(), viewed));
    // The record has one flag per entry, keyed by the id followed by "Viewed".
    EXPECT_TRUE(viewed.getBoolValue("1Viewed") && viewed.getBoolValue("2Viewed") && viewed.getBoolValue("3Viewed"));

    // A chosen row opens that entry's page.
    second->popoverItemChosen(second->popover.get(), 0);
    EXPECT_EQ(callback.opened, juce::StringArray("https://www.varnolt.example/news/3"));
    second.reset();
    area.main.removeChildComponent(&newsButton);

    // A new controller reports nothing unviewed, which shows that the flags are read back from
    // disk.
    auto third = run();
    EXPECT_EQ(callback.counts.getLast(), std::make_pair(3, 0));
}

TEST_F(NewsFeedTest, TheLastListDecidesWhatStaysCached)
{
    serveList({ "1", "2", "3" });
    for (int i = 1; i <= 3; ++i)
        serveEntry(juce::String(i), i);
    // The returned controller is destroyed at once; only the filled cache matters here.
    run();

    // An entry the list no longer names loses its cache file.
    serveList({ "1", "3" });
    auto controller = run();
    EXPECT_EQ(idsOf(*controller), juce::Array<int>({ 3, 1 }));
    EXPECT_EQ(cachedNames(*controller), juce::StringArray("1.newsObject", "3.newsObject"));

    // A list that cannot be fetched (missing, oversized) clears the cache; the viewed record stays.
    juce::Component newsButton("newsButton");
    mainarea::MainArea area;
    area.main.addAndMakeVisible(newsButton);
    // Opens the pop-over just to have the viewed record written, since the loop below expects to
    // find that file.
    controller->controlChanged(&newsButton);
    controller.reset();
    area.main.removeChildComponent(&newsButton);
    // The empty block marks the missing list, answered with 404. The other has 1048577 bytes, one
    // more than 1 MiB, and is answered with 200.
    for (const juce::MemoryBlock& list : { juce::MemoryBlock(), juce::MemoryBlock((1 << 20) + 1, true) })
    {
        serveList({ "1", "3" });
        // Fills the cache again in each round, so that the failing list always has entries to
        // clear.
        run();
        server.setRoute("/news_inapp/desktop.newslist", list.isEmpty() ? 404 : 200, list);
        controller = run();
        EXPECT_TRUE(controller->newsObjects.isEmpty());
        EXPECT_EQ(callback.counts.getLast(), std::make_pair(0, 0));
        EXPECT_EQ(cachedNames(*controller), juce::StringArray("News.plist"));
    }
}

TEST_F(NewsFeedTest, ListLinesNamingNoSafeFileOrNoWebAddressAreSkipped)
{
    serveEntry("7", 7);
    serveEntry("8", 8, outreachtest::pairs({ { "imageURL", "file:///etc/hostname" } }));
    serveEntry("9", 9, outreachtest::pairs({ { "navigateToURL", "file:///etc/passwd" } }));
    // Of these lines only 7 and 9 give entries. "...xml" without its extension leaves "..", "a b"
    // contains a space, and the file: and ftp: lines are not web addresses. Entry 8 has a usable
    // address, but its picture is a file: address. The last line leads to the name 7 once more,
    // because the query is not part of the name.
    server.setRoute("/news_inapp/desktop.newslist",
                    server.address("/news/7.xml") + "\n" + server.address("/a/...xml") + "\n" + server.address("/news/a b.xml")
                        + "\nfile:///etc/5.xml\nftp://127.0.0.1/6.xml\n" + server.address("/news/8.xml") + "\n"
                        + server.address("/news/9.xml") + "\n" + server.address("/news/7.xml?copy") + "\n");
    auto controller = run();
    EXPECT_EQ(idsOf(*controller), juce::Array<int>({ 9, 7 }));
    // Shows how far each line got: 8 stops after its record, with no picture request. The repeated
    // 7 is downloaded a second time, yet leaves one entry and one cache file.
    EXPECT_EQ(server.getRequestedPaths(),
              juce::StringArray({ "/news_inapp/desktop.newslist", "/news/7.xml", "/news/7.png", "/news/8.xml", "/news/9.xml",
                                  "/news/9.png", "/news/7.xml", "/news/7.png" }));
    EXPECT_EQ(cachedNames(*controller), juce::StringArray("7.newsObject", "9.newsObject"));

    // A page that is no web address is not opened.
    controller->popoverItemChosen(nullptr, 0);
    // Row 0 is entry 9, whose navigateToURL is a file: address.
    EXPECT_TRUE(callback.opened.isEmpty());
}

// Lists are split at commas, and an item matches if, trimmed and regardless of case, it occurs in
// the identifier. An empty item matches too: "other.app," blocks the entry through the nothing
// after its comma. A whitelist that is not empty must have a match, and an entry without a picture
// address is not shown under any lists.
TEST(NewsEntry, BlackAndWhiteListsMatchFragmentsOfTheBundleIdentifier)
{
    struct Case
    {
        const char* blacklist;
        const char* whitelist;
        const char* imageURL;
        bool shown;
    };
    // The bundle identifier is "com.varnolt.VarnPackMac".
    const Case cases[] = {
        { "", "", "https://x/1.png", true },
        { "  VARNPACKMAC ", "", "https://x/1.png", false },
        { "other.app", "", "https://x/1.png", true },
        { "other.app,", "", "https://x/1.png", false },
        { "", "foo, varnolt.varnpack", "https://x/1.png", true },
        { "", "foo,bar", "https://x/1.png", false },
        { "", "", "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.blacklist) + " | " + c.whitelist + " | " + c.imageURL);
        SxNewsObject entry("https://x/1.xml", nullptr, nullptr);
        entry.blacklistString = c.blacklist;
        entry.whitelistString = c.whitelist;
        entry.imageURL = c.imageURL;
        EXPECT_EQ(entry.isEligible(), c.shown);
    }
    EXPECT_EQ(SxNewsObject::entryNameOf("https://h/news/1234.xml?x=1"), "1234");
    // Only leading digits count, and a name without them gives 0.
    EXPECT_EQ(SxNewsObject::entryNumberOf("12ab"), 12);
    EXPECT_EQ(SxNewsObject::entryNumberOf("ab12"), 0);
}

TEST(NewsEntry, CacheRecordKeepsThePictureAsJpeg)
{
    SxNewsObject entry("https://x/42.xml", nullptr, nullptr);
    entry.newsID = 42;
    entry.imageURL = "https://x/42.png";
    entry.navigateToURL = "https://x/42";
    entry.image = juce::Image(juce::Image::RGB, 64, 32, true);
    entry.image.clear({ 0, 0, 64, 32 }, juce::Colour(200, 40, 40));
    SxPropertySet set;
    entry.saveToPropertySet(set);
    const juce::String text = set.getValue("image");
    juce::MemoryBlock bytes;
    ASSERT_TRUE(bytes.fromBase64Encoding(text));
    // The text form of a JUCE MemoryBlock starts with the byte count and a dot.
    EXPECT_EQ(text.upToFirstOccurrenceOf(".", false, false), juce::String((int) bytes.getSize()));
    ASSERT_GT(bytes.getSize(), 2u);
    // A JPEG stream begins with the bytes FF D8.
    EXPECT_EQ((uint8_t) bytes[0], 0xff);
    EXPECT_EQ((uint8_t) bytes[1], 0xd8);

    // Built with an empty address, so the newsURL checked below must come from the record.
    SxNewsObject loaded({}, nullptr, nullptr);
    loaded.loadFromPropertySet(set);
    EXPECT_EQ(loaded.newsURL, "https://x/42.xml");
    ASSERT_TRUE(loaded.image.isValid());
    EXPECT_EQ(loaded.image.getWidth(), 64);
    // JPEG loses some precision, so the red value of 200 may be off by up to 6.
    EXPECT_NEAR(loaded.image.getPixelAt(30, 15).getRed(), 200, 6);
}

TEST(NewsPopover, RowsOf127UpTo450)
{
    mainarea::MainArea area;
    juce::Component anchor("newsButton");
    area.main.addAndMakeVisible(anchor);
    anchor.setBounds(900, 5, 30, 30);
    // One row gives 127 and three give 381. Five would need 635, so the visible height stops at
    // the 450 passed to the constructor.
    for (const auto& [rows, height] : { std::pair<int, int>(1, 127), std::pair<int, int>(3, 381), std::pair<int, int>(5, 450) })
    {
        SxNewsPopoverComboBox popover("newsPopoverBox", 375, 450, false);
        popover.setRowHeight(127);
        for (int i = 0; i < rows; ++i)
            popover.addImageItem({}, juce::Image(juce::Image::ARGB, 375, 127, true));
        popover.showPopover(&anchor);
        ASSERT_NE(popover.content, nullptr);
        EXPECT_EQ(popover.content->getWidth(), 375);
        EXPECT_EQ(popover.content->getHeight(), height);
        auto* inside = popuptest::findNamed<juce::Component>(*popover.content, "SxLayoutComponentScrollerInsideComponent");
        ASSERT_NE(inside, nullptr);
        // The inner component keeps its full height, 635 for five rows, which leaves the part
        // above 450 to be scrolled.
        EXPECT_EQ(inside->getHeight(), rows * 127);
    }
    area.main.removeChildComponent(&anchor);
}
