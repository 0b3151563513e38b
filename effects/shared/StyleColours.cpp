#include "effects/shared/StyleColours.h"

#include "imaging/RandomNumbers.h"
#include "ui/PackedColour.h"

#include <cmath>

int lowByteOfTruncated(double v)
{
    if (!std::isfinite(v))
        return 0;
    const double byte = std::fmod(std::trunc(v), 256.0);
    return (int) (byte < 0.0 ? byte + 256.0 : byte);
}

void saveColourKeys(SxPropertySet& set, const juce::String& name, uint32_t colour)
{
    set.setFloat(name + "Red", (float) packedRed(colour));
    set.setFloat(name + "Green", (float) packedGreen(colour));
    set.setFloat(name + "Blue", (float) packedBlue(colour));
    set.setFloat(name + "Alpha", (float) packedAlpha(colour));
}

uint32_t loadColourKeys(const SxPropertySet& set, const juce::String& name)
{
    const auto channel = [&set, &name](const char* suffix)
    { return lowByteOfTruncated(set.getDoubleValue(name + suffix, 0.0)); };
    return packedFromChannels(channel("Red"), channel("Green"), channel("Blue"), channel("Alpha"));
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
    const int red = (int) (randomFloat() * scale + offset);
    const int green = (int) (randomFloat() * scale + offset);
    const int blue = (int) (randomFloat() * scale + offset);
    return packedFromChannels(red, green, blue, packedAlpha(colour));
}
