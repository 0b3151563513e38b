// Stored settings of every effect style: loaded as presets, projects and undo
// load them, then the controls are synced and the style renders a small photo.
// Fails when a slider is left holding a value outside its range (or NaN) and,
// through the fuzzer's bounds, when a render crashes, hangs or asks for too
// much memory.
#include "FuzzSupport.h"
#include "StyleSettingsHarness.h"

#include "core/SxImageRgbaBytes.h"
#include "layers/Layer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        // Controls are made without a display. The styles read the resource
        // archive VARN_RESOURCE_ARCHIVE names (scripts/fuzz names the normal
        // build's); without it they render with their resources missing.
        // The framework stays up until the process ends: shut down from a
        // static destructor it would free its own statics a second time.
        unsetenv("DISPLAY");
        juce::initialiseJuce_GUI();
        return true;
    }();
    static SxImageRgbaBytes* const photo = stylefuzz::makePhoto(40, 30);
    (void) ready;

    stylefuzz::Input input;
    if (!stylefuzz::parse(data, size, input))
        return 0;
    const stylefuzz::Outcome outcome = stylefuzz::load(input, *photo);
    if (outcome.unsoundSlider.isNotEmpty())
    {
        std::fprintf(stderr, "%s: slider %s\n", input.className.toRawUTF8(), outcome.unsoundSlider.toRawUTF8());
        std::abort();
    }
    return 0;
}
