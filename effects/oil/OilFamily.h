#pragma once

#include "effects/oil/OilStrokeList.h"

// What the oil styles share on purpose: one object for the process (get()),
// made on first use. The woodblock styles empty its strokes with their caches.
class OilFamily
{
public:
    static OilFamily& get();

    OilStrokeList strokes;

private:
    OilFamily() = default;
};
