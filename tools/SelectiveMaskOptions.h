#pragma once

#include <cstdint>

// How a selective mask was made, handed to the effect with the mask's data.
// The default record is a painted (or untouched) selection.
struct SelectiveMaskOptions
{
    // 0 painted or untouched, 1 random.
    int32_t mode = 0;
    // For a random selection: from the edge map (else the detail map), and
    // whether the map was inverted.
    bool useEdgeMap = true;
    bool inverted = false;
    int32_t valueA = 130;
    int32_t valueB = 3;
    int32_t valueC = 25;
    int32_t valueD = 0;
    // For a random selection: the photograph's 31-bit signature.
    int32_t imageSignature = 0;
    int32_t valueE = 0;
    float valueF = 1.0f;
};
