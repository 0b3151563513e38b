#pragma once

#include "core/SxPropertySet.h"

#include <array>

// The undo store: the last five recorded states of the document's effect
// settings, the current position (-1 while empty) and the newest state redo
// can reach.
class SxUndo
{
public:
    static constexpr int capacity = 5;

    // Empties every state and the position; the newest index stays.
    void reset();

    // Records a state after the current one and forgets the states redo could
    // reach; the oldest goes when all five are in use.
    void push(const SxPropertySet& snapshot);

    // Steps back; the state to apply, or null when there is none before.
    const SxPropertySet* undo();

    // Steps forward; the state to apply, or null when there is none after.
    const SxPropertySet* redo();

    int getPosition() const { return position; }
    int getNewest() const { return newest; }
    const SxPropertySet& getSnapshot(int index) const { return snapshots[(size_t) index]; }

private:
    std::array<SxPropertySet, capacity> snapshots;
    int position = -1;
    int newest = -1;
};
