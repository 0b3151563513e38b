/*
 * Keeps two lists: raw pointers in drawing order, which the tool may edit, and owning pointers,
 * whose order does not matter. An item can stand in the drawing order without an owner until
 * adopt, destroy or replace deals with it. Removed items leave both lists under the lock and are
 * destroyed after it is released.
 */
#include "effects/shared/PlacedItemList.h"

#include "tools/SxFunItem.h"

#include <algorithm>

PlacedItemList::~PlacedItemList()
{
    clear();
}

bool PlacedItemList::contains(const SxFunItem* item) const
{
    return item != nullptr && std::find(items.begin(), items.end(), item) != items.end();
}

void PlacedItemList::add(std::unique_ptr<SxFunItem> item)
{
    if (item == nullptr)
        return;
    const juce::ScopedLock held(itemsLock);
    items.push_back(item.get());
    owned.push_back(std::move(item));
}

void PlacedItemList::adopt(SxFunItem* item)
{
    const juce::ScopedLock held(itemsLock);
    if (item == nullptr)
        return;
    // The two checks are independent: adopting twice adds nothing, and an item already in order()
    // gains just its owner.
    if (std::none_of(owned.begin(), owned.end(), [item](const auto& kept) { return kept.get() == item; }))
        owned.emplace_back(item);
    if (std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(item);
}

void PlacedItemList::bringToFront(SxFunItem* item)
{
    const juce::ScopedLock held(itemsLock);
    const auto it = std::find(items.begin(), items.end(), item);
    if (item == nullptr || it == items.end())
        return;
    // Moving A in the order A, B, C gives B, C, A; ownership is untouched.
    items.erase(it);
    items.push_back(item);
}

bool PlacedItemList::destroy(SxFunItem* item)
{
    // Declared outside the locked block, so the item's destructor runs without the lock.
    std::unique_ptr<SxFunItem> doomed;
    {
        const juce::ScopedLock held(itemsLock);
        const auto it = std::find(items.begin(), items.end(), item);
        if (item == nullptr || it == items.end())
            return false;
        items.erase(it);
        // An item the tool appended may have no owner yet; doomed then takes the raw pointer, so
        // it is destroyed either way.
        const auto kept = std::find_if(owned.begin(), owned.end(), [item](const auto& o) { return o.get() == item; });
        if (kept != owned.end())
        {
            doomed = std::move(*kept);
            owned.erase(kept);
        }
        else
            doomed.reset(item);
    }
    return true;
}

void PlacedItemList::replace(std::vector<std::unique_ptr<SxFunItem>> replacement)
{
    std::vector<std::unique_ptr<SxFunItem>> doomed;
    {
        const juce::ScopedLock held(itemsLock);
        // Entries the tool appended without handing them over belong here too.
        for (auto* item : items)
            if (std::none_of(owned.begin(), owned.end(), [item](const auto& kept) { return kept.get() == item; }))
                owned.emplace_back(item);
        // Every old entry has an owner by now, so doomed receives them all and destroys them on
        // return.
        doomed.swap(owned);
        items.clear();
        for (auto& item : replacement)
            if (item != nullptr)
            {
                items.push_back(item.get());
                owned.push_back(std::move(item));
            }
    }
}

void PlacedItemList::clear()
{
    replace({});
}
