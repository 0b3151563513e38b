/*
 * Checks how two launches sharing a folder and a name settle which is first, and how the later one
 * passes its paths on. The first holds a lock and listens on a socket file; the second is refused
 * the lock and sends instead. Paths arrive through a callback, so the test waits for them after
 * sending.
 */
#include "app/SxSingleInstance.h"
#include "common/TestSupport.h"
#include "common/Waits.h"

#include <gtest/gtest.h>

TEST(SingleInstance, ASecondLaunchHandsItsPathsToTheFirst)
{
    const auto folder = testsupport::makeScratchFolder("single-instance");
    SxSingleInstance first(folder, "Varn Pack");
    juce::Array<juce::StringArray> received;
    first.onPathsReceived = [&](const juce::StringArray& paths) { received.add(paths); };
    ASSERT_TRUE(first.becomeFirstInstance());
    EXPECT_TRUE(first.getSocketFile().exists());

    SxSingleInstance second(folder, "Varn Pack");
    EXPECT_FALSE(second.becomeFirstInstance());
    // The space and the two-byte UTF-8 letters must arrive unchanged, without splitting a path.
    const juce::StringArray paths { "/photos/a b.jpg", "/photos/\xc3\xa9t\xc3\xa9.png" };
    ASSERT_TRUE(second.sendToFirstInstance(paths));
    // A launch without paths still sends a message, which arrives as an empty list.
    ASSERT_TRUE(second.sendToFirstInstance({}));

    ASSERT_TRUE(testsupport::runUntil([&] { return received.size() >= 2; }));
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0], paths);
    EXPECT_TRUE(received[1].isEmpty());
    folder.deleteRecursively();
}

TEST(SingleInstance, TheLockIsFreeAgainOnceTheFirstInstanceEnds)
{
    const auto folder = testsupport::makeScratchFolder("single-instance-again");
    {
        SxSingleInstance first(folder, "Varn Pack");
        ASSERT_TRUE(first.becomeFirstInstance());
    }
    // The inner scope has destroyed the first instance, and its socket file must have gone with
    // it.
    EXPECT_FALSE(folder.getChildFile("Varn Pack.socket").exists());

    SxSingleInstance next(folder, "Varn Pack");
    EXPECT_TRUE(next.becomeFirstInstance());
    // Nobody listens in another folder.
    SxSingleInstance elsewhere(folder.getChildFile("other"), "Varn Pack");
    EXPECT_FALSE(elsewhere.sendToFirstInstance({ "/a.jpg" }));

    // Where no lock can be made the application still starts.
    const auto blocker = folder.getChildFile("a file");
    ASSERT_TRUE(blocker.create());
    SxSingleInstance unlockable(blocker.getChildFile("Varn Pack"), "Varn Pack");
    EXPECT_TRUE(unlockable.becomeFirstInstance());
    folder.deleteRecursively();
}
