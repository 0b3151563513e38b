/*
 * Checks how a cached image is handed between a render and whoever empties the cache. A render
 * calls retain, which returns the stored image or null and notes the slot's generation in takenAt,
 * and later passes that number to publish. A drop in between makes the number out of date, so
 * publish refuses the image. Reference counts show who holds what.
 */
#include "core/SxImageAlphaByte.h"
#include "effects/shared/CacheSlots.h"

#include <gtest/gtest.h>

namespace
{
// A slot with its lock and generation, as a style keeps them.
struct Slot
{
    juce::SpinLock lock;
    SxRef<SxImageAlphaByte> image;
    uint32_t generation = 0;

    ~Slot() { cacheslots::drop(lock, image, generation); }
};

TEST(CacheSlots, SlotHoldsOneReferenceUntilDroppedOrReplaced)
{
    SxRef<SxImageAlphaByte> first(new SxImageAlphaByte(2, 2));
    SxRef<SxImageAlphaByte> second(new SxImageAlphaByte(2, 2));
    Slot slot;
    uint32_t takenAt = 0;
    SxRef<SxImageAlphaByte> none(cacheslots::retain(slot.lock, slot.image, slot.generation, takenAt));
    EXPECT_FALSE(none);

    cacheslots::publish(slot.lock, slot.image, slot.generation, takenAt, first.get());
    EXPECT_EQ(slot.image.get(), first.get());
    // One reference is the test's own, the other the slot's.
    EXPECT_EQ(first->getReferenceCount(), 2);

    {
        SxRef<SxImageAlphaByte> held(cacheslots::retain(slot.lock, slot.image, slot.generation, takenAt));
        EXPECT_EQ(held.get(), first.get());
        EXPECT_EQ(first->getReferenceCount(), 3);
    }
    EXPECT_EQ(first->getReferenceCount(), 2);

    cacheslots::publish(slot.lock, slot.image, slot.generation, takenAt, second.get());
    EXPECT_EQ(slot.image.get(), second.get());
    EXPECT_EQ(first->getReferenceCount(), 1) << "the replaced image is released";
    EXPECT_EQ(second->getReferenceCount(), 2);

    cacheslots::drop(slot.lock, slot.image, slot.generation);
    EXPECT_EQ(slot.image, nullptr);
    EXPECT_EQ(second->getReferenceCount(), 1);
}

TEST(CacheSlots, ImageBuiltBeforeADropIsNotStored)
{
    SxRef<SxImageAlphaByte> stale(new SxImageAlphaByte(2, 2));
    SxRef<SxImageAlphaByte> kept(new SxImageAlphaByte(2, 2));
    Slot slot;
    uint32_t takenAt = 0;
    // The null result is thrown away; the call is made for the number it writes to takenAt.
    SxRef<SxImageAlphaByte>(cacheslots::retain(slot.lock, slot.image, slot.generation, takenAt));
    cacheslots::publish(slot.lock, slot.image, slot.generation, takenAt, kept.get());

    uint32_t renderTookAt = 0;
    // This stands for a render that starts before the drop and publishes after it. The temporary
    // gives its reference back at once, so the counts below see only the slot.
    SxRef<SxImageAlphaByte>(cacheslots::retain(slot.lock, slot.image, slot.generation, renderTookAt));
    cacheslots::drop(slot.lock, slot.image, slot.generation);
    cacheslots::publish(slot.lock, slot.image, slot.generation, renderTookAt, stale.get());
    EXPECT_EQ(slot.image, nullptr);
    EXPECT_EQ(stale->getReferenceCount(), 1) << "a refused image is not retained";
    EXPECT_EQ(kept->getReferenceCount(), 1);
}
}
