#pragma once

#include <cstdint>

// Four byte flags handed to every save and load of layer parameters. Callers
// with nothing to say pass all zeros.
struct LayerSaveOptions
{
    // Byte 0: the layer-stack form stores each layer's settings as a named child
    // set instead of XML text (undo snapshots).
    uint8_t useChildSets = 0;
    // Byte 1: passed through to attachments and effects.
    uint8_t flag1 = 0;
    // Byte 2: set by Layer::copyFrom.
    uint8_t copying = 0;
    // Byte 3: set when a preset is saved.
    uint8_t savingPreset = 0;
};
