/*
 * Moves a position over five slots; undo and redo return pointers into them, so a later push can
 * change what such a pointer shows.
 */
#include "app/SxUndo.h"

void SxUndo::reset()
{
    for (auto& snapshot : snapshots)
        snapshot = SxPropertySet();
    position = -1;
}

void SxUndo::push(const SxPropertySet& snapshot)
{
    ++position;
    if (position >= capacity)
    {
        // With all five in use, slots 1 to 4 move to 0 to 3, and slot 4 takes the new state.
        for (int i = 1; i < capacity; ++i)
            snapshots[(size_t) (i - 1)] = snapshots[(size_t) i];
        position = capacity - 1;
    }
    newest = position;
    snapshots[(size_t) position] = snapshot;
}

const SxPropertySet* SxUndo::undo()
{
    if (position < 1)
    {
        position = 0;
        return nullptr;
    }
    --position;
    return &snapshots[(size_t) position];
}

const SxPropertySet* SxUndo::redo()
{
    const int p = juce::jmin(position, capacity - 2);
    position = p + 1;
    if (p < newest)
        return &snapshots[(size_t) (p + 1)];
    position = newest;
    return nullptr;
}
