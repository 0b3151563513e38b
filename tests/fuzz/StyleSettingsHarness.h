#pragma once

// Stored settings loaded into a real effect style, shared by the fuzz target
// style_settings and the test that replays its regressions. An input is text:
// the style's class name on the first line, then lines "key=value" that
// replace (or add to) the settings the style saves by default. The settings
// are loaded as every stored form loads them (Layer::loadParameters), the
// style's controls are built and synced, and the style renders a small photo.

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class Layer;
class SxImageRgbaBytes;

namespace stylefuzz
{
// Every effect style class, as EffectStyleFactory registers them.
extern const std::array<const char*, 61> kStyleClasses;

struct Input
{
    juce::String className;
    juce::StringPairArray values;
};

// False when the bytes are not UTF-8 text or name no class of kStyleClasses.
bool parse(const void* data, size_t size, Input& out);

// What loading the input gave.
struct Outcome
{
    Outcome() = default;
    Outcome(Outcome&&) = default;
    Outcome& operator=(Outcome&&) = delete;
    // Releases the style's controls (the style owns them until then).
    ~Outcome();

    std::unique_ptr<Layer> style;
    // The first slider that holds a value outside its range or a non-finite
    // one after the sync (empty when every slider is sound).
    juce::String unsoundSlider;
    // The render over the photo (null when the stack produced nothing).
    std::unique_ptr<SxImageRgbaBytes> render;
};

// Loads the settings into a new style of the class, builds and syncs its
// controls and renders it over photo. A render that throws is not caught.
Outcome load(const Input& input, SxImageRgbaBytes& photo);

// A small photograph of colour ramps (owned by the caller).
SxImageRgbaBytes* makePhoto(int width, int height);
}
