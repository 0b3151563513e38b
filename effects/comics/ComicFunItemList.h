#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class SxFunItem;

// The placed items of one comics layer in drawing order. The list owns them;
// the placement tool reorders order() in place and appends duplicates to it
// (then handed over with adopt()). Every change and every render holds lock().
class ComicFunItemList
{
public:
    ComicFunItemList() = default;
    ComicFunItemList(const ComicFunItemList&) = delete;
    ComicFunItemList& operator=(const ComicFunItemList&) = delete;
    ~ComicFunItemList();

    juce::CriticalSection& lock() { return itemsLock; }
    // The drawing order; every entry belongs to this list.
    std::vector<SxFunItem*>& order() { return items; }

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
