#pragma once

#include "core/PresetFile.h"

class Layer;

// Applies read preset contents to a layer: a set with a value through
// loadParameters (all save options 0), legacy lines through
// loadLegacyParameters. False, without touching the layer, when the contents
// hold nothing to apply.
bool applyPresetContents(Layer& layer, const PresetFile::Contents& contents);
