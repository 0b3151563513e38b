#pragma once

#include "core/GenerationLock.h"
#include "core/SxStrokePoint.h"
#include "imaging/SxStroke.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

// The brush strokes traced from a photograph that every oil layer of the
// process paints: a second oil layer reuses those traced for the first. Any
// thread may ask; each call holds the list's lock, and the strokes handed out
// are a list of their own that no clear or new trace changes, so a render
// never reads strokes another thread is emptying.
class OilStrokeList
{
public:
    // Strokes and the size of the image they were traced for.
    struct Traced
    {
        std::vector<SxStroke> strokes;
        SxStrokePoint size;
    };
    using Strokes = std::shared_ptr<const Traced>;

    OilStrokeList() = default;
    OilStrokeList(const OilStrokeList&) = delete;
    OilStrokeList& operator=(const OilStrokeList&) = delete;

    // The strokes now (none traced: an empty list of size 0 x 0).
    Strokes current() const;
    // The strokes, traced by trace (which appends them and sets their size) when there are none.
    // The trace runs outside the lock; when another thread stored strokes
    // meanwhile those are given back, and after a clear meanwhile the traced
    // strokes serve this caller only.
    Strokes fillIfEmpty(const std::function<void(Traced&)>& trace);
    // Empties the list.
    void clear();
    bool isEmpty() const;

    // int(mVariation x 100) of the last render of the oil style; 0 at start.
    int lastVariation() const;
    // Records the variation value of a render; a value other than the last
    // empties the list (the strokes are shuffled by it). True when it did.
    bool useVariation(int variation);

private:
    // Empties the list (the strokes go to the caller, to be freed outside the lock).
    Strokes takeLocked();

    GenerationLock guard;
    Strokes strokes;
    int variation = 0;
};
