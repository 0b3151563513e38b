#include "core/GenerationLock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace
{
using Value = std::shared_ptr<int>;

// One kept value behind a GenerationLock.
struct Store
{
    GenerationLock guard;
    Value kept;

    Value findOrMake(GenerationLock::AfterClear afterClear, const std::function<Value()>& make)
    {
        return guard.findOrMake(
            afterClear, [&] { return kept; }, make,
            [&](Value made) {
                kept = made;
                return made;
            });
    }
    void clear()
    {
        const juce::ScopedLock held(guard.getLock());
        kept.reset();
        guard.countClearLocked();
    }
};
}

// A value made across a clear is never kept; where another thread kept one
// after the clear, the mode says which of the two the caller gets.
TEST(GenerationLock, AValueMadeAcrossAClearIsNotKept)
{
    const struct
    {
        GenerationLock::AfterClear afterClear;
        int given;
    } cases[] = { { GenerationLock::AfterClear::giveMade, 1 }, { GenerationLock::AfterClear::giveKept, 2 } };
    for (const auto& c : cases)
    {
        Store store;
        const Value given = store.findOrMake(c.afterClear, [&] {
            store.clear();
            store.findOrMake(c.afterClear, [] { return std::make_shared<int>(2); });
            return std::make_shared<int>(1);
        });
        ASSERT_NE(given, nullptr);
        EXPECT_EQ(*given, c.given);
        ASSERT_NE(store.kept, nullptr);
        EXPECT_EQ(*store.kept, 2);

        // A clear alone: the made value serves the caller and nothing is kept.
        store.clear();
        const Value alone = store.findOrMake(c.afterClear, [&] {
            store.clear();
            return std::make_shared<int>(3);
        });
        ASSERT_NE(alone, nullptr);
        EXPECT_EQ(*alone, 3);
        EXPECT_EQ(store.kept, nullptr);
    }
}

// make runs without the lock: another thread can take it meanwhile.
TEST(GenerationLock, MakeRunsWithoutTheLock)
{
    Store store;
    bool otherTookIt = false;
    const Value given = store.findOrMake(GenerationLock::AfterClear::giveMade, [&] {
        std::thread other([&] {
            otherTookIt = store.guard.getLock().tryEnter();
            if (otherTookIt)
                store.guard.getLock().exit();
        });
        other.join();
        return std::make_shared<int>(4);
    });
    EXPECT_TRUE(otherTookIt);
    EXPECT_EQ(store.kept, given);
}
