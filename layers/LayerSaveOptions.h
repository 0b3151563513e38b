#pragma once

#include <cstdint>

// Four byte flags handed by address to every save and load of layer
// parameters. Callers with nothing to say pass all zeros.
struct LayerSaveOptions
{
    LayerSaveOptions() = default;
    constexpr LayerSaveOptions(uint8_t byte0, uint8_t byte1 = 0, uint8_t byte2 = 0, uint8_t byte3 = 0)
        : useChildSets(byte0), flag1(byte1), copying(byte2), savingPreset(byte3)
    {
    }
    // The record a caller handed by address; all zeros for null.
    static const LayerSaveOptions& of(const LayerSaveOptions* options)
    {
        static const LayerSaveOptions zeros;
        return options != nullptr ? *options : zeros;
    }

    // Byte i of the record, 0..3.
    uint8_t& operator[](int index) { return index == 0 ? useChildSets : index == 1 ? flag1 : index == 2 ? copying : savingPreset; }
    uint8_t operator[](int index) const { return const_cast<LayerSaveOptions&>(*this)[index]; }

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
