#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <vector>

class SxFunItem;

// The placed items of one layer in drawing order. The list owns them;
// the placement tool reorders order() in place and appends duplicates to it
// (then handed over with adopt()). The list's own changes hold lock(); whoever
// else changes order() or reads it from a render thread holds it as well, or
// keeps renders out while the list changes.
class PlacedItemList
{
public:
    PlacedItemList() = default;
    PlacedItemList(const PlacedItemList&) = delete;
    PlacedItemList& operator=(const PlacedItemList&) = delete;
    ~PlacedItemList();

    juce::CriticalSection& lock() { return itemsLock; }
    // The drawing order; every entry belongs to this list.
    std::vector<SxFunItem*>& order() { return items; }

    // The drawing order read as a sequence.
    std::vector<SxFunItem*>::const_iterator begin() const { return items.begin(); }
    std::vector<SxFunItem*>::const_iterator end() const { return items.end(); }
    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    SxFunItem* operator[](size_t index) const { return items[index]; }
    SxFunItem* front() const { return items.front(); }
    SxFunItem* back() const { return items.back(); }
    bool contains(const SxFunItem* item) const;

    // Appends an item.
    void add(std::unique_ptr<SxFunItem> item);
    // Takes over an item that the tool appended to order() itself.
    void adopt(SxFunItem* item);
    // Moves the item to the end of the drawing order.
    void bringToFront(SxFunItem* item);
    // Removes and destroys the item; false when it is not in the list.
    bool destroy(SxFunItem* item);
    // Destroys every item and takes these in their order.
    void replace(std::vector<std::unique_ptr<SxFunItem>> replacement);
    void clear();

private:
    juce::CriticalSection itemsLock;
    std::vector<SxFunItem*> items;
    std::vector<std::unique_ptr<SxFunItem>> owned;
};
