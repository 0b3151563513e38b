/*
 * Holds one shared stroke list behind a lock and replaces it whole, so pointers already handed out
 * stay valid. fillIfEmpty() stores a trace, while clear() and a changed variation empty the list
 * through takeLocked(), which also counts the clear for traces still running.
 */
#include "effects/oil/OilStrokeList.h"

#include <utility>

namespace
{
const OilStrokeList::Strokes& noStrokes()
{
    // Stands in for a null pointer, so callers of current() can always dereference the result.
    static const OilStrokeList::Strokes none = std::make_shared<const OilStrokeList::Traced>();
    return none;
}
}

OilStrokeList::Strokes OilStrokeList::current() const
{
    const juce::ScopedLock held(guard.getLock());
    return strokes != nullptr ? strokes : noStrokes();
}

OilStrokeList::Strokes OilStrokeList::fillIfEmpty(const std::function<void(Traced&)>& trace)
{
    // Strokes another render stored after a clear are given back in place of
    // those traced across it.
    return guard.findOrMake(
        GenerationLock::AfterClear::giveKept,
        [&] { return strokes != nullptr && ! strokes->strokes.empty() ? strokes : Strokes(); },
        [&] {
            auto traced = std::make_shared<Traced>();
            trace(*traced);
            return Strokes(std::move(traced));
        },
        [&](Strokes traced) {
            strokes = traced;
            return traced;
        });
}

OilStrokeList::Strokes OilStrokeList::takeLocked()
{
    guard.countClearLocked();
    return std::exchange(strokes, nullptr);
}

void OilStrokeList::clear()
{
    // Declared before the lock and therefore destroyed after it, so a long list is freed with the
    // lock released.
    Strokes dropped;
    const juce::ScopedLock held(guard.getLock());
    dropped = takeLocked();
}

bool OilStrokeList::isEmpty() const
{
    const juce::ScopedLock held(guard.getLock());
    return strokes == nullptr || strokes->strokes.empty();
}

int OilStrokeList::lastVariation() const
{
    const juce::ScopedLock held(guard.getLock());
    return variation;
}

bool OilStrokeList::useVariation(int value)
{
    Strokes dropped;
    const juce::ScopedLock held(guard.getLock());
    // An unchanged value keeps the strokes for reuse.
    if (value == variation)
        return false;
    variation = value;
    dropped = takeLocked();
    return true;
}
