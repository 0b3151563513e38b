#pragma once

// The heavy toolkit operations as one table: each entry runs one operation on
// a photograph of a given size and returns every byte it produced, so that
// runs under different thread counts can be compared byte for byte.

#include "ToolkitTestImages.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ToolkitInputs
{
    int width = 0, height = 0;
    RgbaPtr photo;   // opaque photograph
    RgbaPtr second;  // another photograph, some pixels see-through
    AlphaPtr grey;   // the photograph's grey
    AlphaPtr brush;  // a soft round brush tip
};

// A photograph brought to width x height (crops for small sizes, a resize for
// large ones), with its companions.
ToolkitInputs makeToolkitInputs(int width, int height);

struct ToolkitOperation
{
    std::string name;
    std::function<std::vector<uint8_t>(const ToolkitInputs&)> run;
};

const std::vector<ToolkitOperation>& toolkitOperations();
