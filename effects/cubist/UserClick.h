#pragma once

#include "core/SxStrokePoint.h"

#include <cstdint>

// One brush point of the cubist tools, in the owner's working-image pixels:
// erase 1 switches the tiles under it off, 0 switches them on again.
class UserClick
{
public:
    uint8_t erase = 0;
    SxStrokePoint position;
};
