#include "effects/oil/OilStrokeList.h"

#include <utility>

namespace
{
const OilStrokeList::Strokes& noStrokes()
{
    static const OilStrokeList::Strokes none = std::make_shared<const OilStrokeList::Traced>();
    return none;
}
}

OilStrokeList::Strokes OilStrokeList::current() const
{
    const juce::ScopedLock held(lock);
    return strokes != nullptr ? strokes : noStrokes();
}

OilStrokeList::Strokes OilStrokeList::fillIfEmpty(const std::function<void(Traced&)>& trace)
{
    uint64_t seen = 0;
    {
        const juce::ScopedLock held(lock);
        if (strokes != nullptr && ! strokes->strokes.empty())
            return strokes;
        seen = generation;
    }
    auto traced = std::make_shared<Traced>();
    trace(*traced);
    const juce::ScopedLock held(lock);
    if (strokes != nullptr && ! strokes->strokes.empty())
        return strokes;
    if (generation == seen)
        strokes = traced;
    return traced;
}

OilStrokeList::Strokes OilStrokeList::takeLocked()
{
    ++generation;
    return std::exchange(strokes, nullptr);
}

void OilStrokeList::clear()
{
    Strokes dropped;
    const juce::ScopedLock held(lock);
    dropped = takeLocked();
}

bool OilStrokeList::isEmpty() const
{
    const juce::ScopedLock held(lock);
    return strokes == nullptr || strokes->strokes.empty();
}

int OilStrokeList::lastVariation() const
{
    const juce::ScopedLock held(lock);
    return variation;
}

bool OilStrokeList::useVariation(int value)
{
    Strokes dropped;
    const juce::ScopedLock held(lock);
    if (value == variation)
        return false;
    variation = value;
    dropped = takeLocked();
    return true;
}
