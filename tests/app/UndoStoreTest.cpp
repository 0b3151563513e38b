#include "app/SxUndo.h"

#include <gtest/gtest.h>

namespace
{
SxPropertySet state(int value)
{
    SxPropertySet set;
    set.setInt("value", value);
    return set;
}

int valueOf(const SxPropertySet* set)
{
    return set != nullptr ? set->getIntValue("value", -1) : -100;
}
}

TEST(UndoStore, KeepsTheLastFiveStatesAndStepsBetweenThem)
{
    SxUndo store;
    EXPECT_EQ(valueOf(store.undo()), -100);
    EXPECT_EQ(store.getPosition(), 0);

    store = SxUndo();
    for (int i = 1; i <= 7; ++i)
        store.push(state(i));
    // 1 and 2 were dropped; 3..7 remain with the position at the newest.
    EXPECT_EQ(store.getPosition(), 4);
    EXPECT_EQ(valueOf(&store.getSnapshot(0)), 3);

    // With five states at the newest, redo applies that state again.
    EXPECT_EQ(valueOf(store.redo()), 7);

    const int undone[] = { 6, 5, 4, 3 };
    for (int expected : undone)
        EXPECT_EQ(valueOf(store.undo()), expected);
    EXPECT_EQ(valueOf(store.undo()), -100);
    EXPECT_EQ(store.getPosition(), 0);

    EXPECT_EQ(valueOf(store.redo()), 4);
    // A push forgets what redo could reach.
    store.push(state(10));
    EXPECT_EQ(store.getNewest(), 2);
    EXPECT_EQ(valueOf(store.redo()), -100);
    EXPECT_EQ(store.getPosition(), 2);

    // After a reset a redo moves to 0 and applies an empty state.
    store.reset();
    EXPECT_EQ(store.getPosition(), -1);
    const SxPropertySet* afterReset = store.redo();
    EXPECT_EQ(store.getPosition(), 0);
    ASSERT_NE(afterReset, nullptr);
    EXPECT_FALSE(afterReset->containsKey("value"));
}
