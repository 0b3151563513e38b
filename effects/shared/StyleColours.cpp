/*
 * Converts packed colours to and from four numeric properties, one per channel, and draws random
 * colours. The savers differ in key suffix and number type, while the loaders read doubles and
 * pass them through lowByteOfTruncated, so a value outside 0..255 still yields a byte.
 */
#include "effects/shared/StyleColours.h"

#include "imaging/RandomNumbers.h"
#include "ui/PackedColour.h"

#include <cmath>

int lowByteOfTruncated(double v)
{
    // Neither infinity nor NaN has a remainder that could be cast to int.
    if (!std::isfinite(v))
        return 0;
    // The reduction is done in double because casting a number too large for int is undefined.
    // fmod keeps the sign of its first argument, hence the added 256: 300.7 gives 44, and -1.5
    // becomes -1 and then 255.
    const double byte = std::fmod(std::trunc(v), 256.0);
    return (int) (byte < 0.0 ? byte + 256.0 : byte);
}

namespace
{
// The key suffixes of red, green, blue and alpha.
const char* const* colourKeySuffixes(ColourKeyForm form)
{
    // Static, so the returned pointer stays valid; the order must match the channel indices 0 to 3
    // of the savers and loaders.
    static const char* const capitalised[4] = { "Red", "Green", "Blue", "Alpha" };
    static const char* const dotted[4] = { ".red", ".green", ".blue", ".alpha" };
    return form == ColourKeyForm::dotted ? dotted : capitalised;
}
}

void saveColourKeys(SxPropertySet& set, const juce::String& name, uint32_t colour, ColourKeyForm form)
{
    const char* const* suffix = colourKeySuffixes(form);
    set.setFloat(name + suffix[0], (float) packedRed(colour));
    set.setFloat(name + suffix[1], (float) packedGreen(colour));
    set.setFloat(name + suffix[2], (float) packedBlue(colour));
    set.setFloat(name + suffix[3], (float) packedAlpha(colour));
}

uint32_t loadColourKeys(const SxPropertySet& set, const juce::String& name, ColourKeyForm form)
{
    const char* const* suffix = colourKeySuffixes(form);
    const auto channel = [&set, &name, suffix](int c)
    { return lowByteOfTruncated(set.getDoubleValue(name + suffix[c], 0.0)); };
    return packedFromChannels(channel(0), channel(1), channel(2), channel(3));
}

void saveDottedColourKeys(SxPropertySet& set, const juce::String& name, uint32_t colour)
{
    set.setInt(name + ".red", packedRed(colour));
    set.setInt(name + ".green", packedGreen(colour));
    set.setInt(name + ".blue", packedBlue(colour));
    set.setInt(name + ".alpha", packedAlpha(colour));
}

uint32_t loadDottedColourKeys(const SxPropertySet& set, const juce::String& name)
{
    const auto channel = [&set, &name](const char* suffix)
    { return lowByteOfTruncated(set.getDoubleValue(name + suffix, 0.0)); };
    return packedFromChannels(channel(".red"), channel(".green"), channel(".blue"), channel(".alpha"));
}

uint32_t randomStyleColour(uint32_t colour, float scale, float offset)
{
    // Separate statements fix the order of the draws, which function arguments would leave open.
    // With scale 75 and offset 0, r = 0.5 gives 37.
    const int red = (int) (randomFloat() * scale + offset);
    const int green = (int) (randomFloat() * scale + offset);
    const int blue = (int) (randomFloat() * scale + offset);
    return packedFromChannels(red, green, blue, packedAlpha(colour));
}

void saveCapitalisedColourKeys(SxPropertySet& set, const juce::String& name, uint32_t colour)
{
    // Default arguments are not part of a function's type, so a pointer to a function with three
    // parameters needs this wrapper without the form.
    saveColourKeys(set, name, colour, ColourKeyForm::capitalised);
}

uint32_t loadCapitalisedColourKeys(const SxPropertySet& set, const juce::String& name)
{
    return loadColourKeys(set, name, ColourKeyForm::capitalised);
}
