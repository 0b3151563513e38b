/*
 * Checks the two image caches, which keep names and images in parallel lists and can empty
 * themselves by a JUCE timer. addImage takes over the caller's reference when it lists an image,
 * and clear(), also reached through the timer callback, gives that reference up. The tracked
 * subclasses set a flag in their destructor, so a test can see exactly when an image goes away.
 */
#include "core/SxColorImageCache.h"
#include "core/SxGrayImageCache.h"

#include <gtest/gtest.h>

namespace
{
// A mask that records its destruction.
class TrackedMask : public SxImageAlphaByte
{
public:
    TrackedMask(bool& destroyedFlag) : SxImageAlphaByte(4, 3), destroyed(destroyedFlag) {}
    ~TrackedMask() override { destroyed = true; }
    // Refers to a bool in the test, which must outlive the mask because the destructor writes to
    // it.
    bool& destroyed;
};

class TrackedImage : public SxImageRgbaBytes
{
public:
    TrackedImage(bool& destroyedFlag) : SxImageRgbaBytes(2, 2), destroyed(destroyedFlag) {}
    ~TrackedImage() override { destroyed = true; }
    bool& destroyed;
};
}

TEST(ImageCache, FreshCacheIsEmptyWithTimerOff)
{
    SxGrayImageCache gray;
    EXPECT_FALSE(gray.flushTimerEnabled);
    EXPECT_EQ(gray.flushInterval, 10000);
    EXPECT_TRUE(gray.names.isEmpty());
    EXPECT_TRUE(gray.images.isEmpty());
    EXPECT_EQ(gray.findImage("Chalk1.png"), nullptr);
    EXPECT_FALSE(gray.isTimerRunning(0));

    SxColorImageCache colour;
    EXPECT_FALSE(colour.flushTimerEnabled);
    EXPECT_EQ(colour.flushInterval, 10000);
    EXPECT_TRUE(colour.names.isEmpty());
}

TEST(ImageCache, FindAddAndExactNames)
{
    SxGrayImageCache cache;
    bool firstGone = false, secondGone = false, otherCaseGone = false;
    auto* first = new TrackedMask(firstGone);
    auto* second = new TrackedMask(secondGone);
    auto* otherCase = new TrackedMask(otherCaseGone);

    cache.addImage(first, "Chalk");
    EXPECT_EQ(cache.findImage("Chalk"), first);

    // The name holds an image already: nothing changes, the offer stays the caller's.
    cache.addImage(second, "Chalk");
    EXPECT_EQ(cache.names.size(), 1);
    EXPECT_EQ(cache.findImage("Chalk"), first);
    // An unchanged count of 1 shows that the refused image was not retained, so the caller still
    // has to release it, as happens at the end.
    EXPECT_EQ(second->getReferenceCount(), 1);

    // Letter case matters.
    EXPECT_EQ(cache.findImage("chalk"), nullptr);
    cache.addImage(otherCase, "chalk");
    EXPECT_EQ(cache.findImage("chalk"), otherCase);
    EXPECT_EQ(cache.findImage("Chalk"), first);
    EXPECT_EQ(cache.names, juce::StringArray({ "Chalk", "chalk" }));

    cache.clear();
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(otherCaseGone);
    EXPECT_FALSE(secondGone);
    EXPECT_EQ(cache.findImage("Chalk"), nullptr);
    EXPECT_TRUE(cache.names.isEmpty());
    EXPECT_TRUE(cache.images.isEmpty());
    second->release();
    EXPECT_TRUE(secondGone);
}

TEST(ImageCache, ClearReleasesWithoutDestroyingSharedImages)
{
    SxGrayImageCache cache;
    bool sharedGone = false;
    auto* shared = new TrackedMask(sharedGone);
    // The count is now 2. Since addImage takes over a reference and adds none, clear() leaves 1,
    // which belongs to this test.
    shared->retain(); // a second holder besides the cache
    cache.addImage(shared, "Shared");
    cache.clear();
    EXPECT_FALSE(sharedGone);
    EXPECT_EQ(shared->getReferenceCount(), 1);
    shared->release();
    EXPECT_TRUE(sharedGone);

    // Destroying a cache frees its lists but leaves the images it still holds.
    bool heldGone = false;
    auto* held = new TrackedMask(heldGone);
    {
        SxGrayImageCache scoped;
        scoped.addImage(held, "Held");
    }
    EXPECT_FALSE(heldGone);
    // The destructor gives up no references, so an owner who wants the images gone must call
    // clear() before destroying the cache.
    EXPECT_EQ(held->getReferenceCount(), 1);
    held->release();
    EXPECT_TRUE(heldGone);
}

TEST(ImageCache, NullImageIsNotListed)
{
    SxGrayImageCache cache;
    cache.addImage(nullptr, "Missing");
    EXPECT_TRUE(cache.names.isEmpty());

    bool gone = false;
    auto* mask = new TrackedMask(gone);
    // The name must still be free after the null offer; had it been listed, this image would be
    // refused.
    cache.addImage(mask, "Missing");
    EXPECT_EQ(cache.findImage("Missing"), mask);
    cache.clear();
    EXPECT_TRUE(gone);
}

TEST(ImageCache, TimerCallbackClears)
{
    SxGrayImageCache gray;
    bool maskGone = false;
    gray.addImage(new TrackedMask(maskGone), "A");
    gray.timerCallback(0);
    EXPECT_TRUE(maskGone);
    EXPECT_EQ(gray.findImage("A"), nullptr);

    SxColorImageCache colour;
    bool imageGone = false;
    // Filled by hand, one name for each image, because the lists must stay in step.
    colour.names.add("B");
    colour.images.add(new TrackedImage(imageGone));
    // The callback clears whatever timer id it is given, 0 above and 7 here.
    colour.timerCallback(7);
    EXPECT_TRUE(imageGone);
    EXPECT_TRUE(colour.names.isEmpty());
    EXPECT_TRUE(colour.images.isEmpty());
}

TEST(ImageCache, EnabledFlushTimerRestartsOnUseAndStopsOnClear)
{
    SxGrayImageCache cache;
    cache.flushTimerEnabled = true;
    // Set before the first addImage, which starts the timer with this interval.
    cache.flushInterval = 2500;
    bool gone = false;
    cache.addImage(new TrackedMask(gone), "A");
    EXPECT_TRUE(cache.isTimerRunning(0));
    EXPECT_EQ(cache.getTimerInterval(0), 2500);
    // Stopped by hand, so that only the lookup below can have started it again.
    cache.stopTimer(0);
    EXPECT_NE(cache.findImage("A"), nullptr);
    EXPECT_TRUE(cache.isTimerRunning(0));
    cache.clear();
    EXPECT_FALSE(cache.isTimerRunning(0));
    EXPECT_TRUE(gone);
}
