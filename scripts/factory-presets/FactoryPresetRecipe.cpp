/*
 * Keeps one process-wide list of preset recipes and turns property sets, text lines or a live
 * style into the bytes of a preset file. Entries arrive through add() during static
 * initialisation, and the build later walks all() and calls a maker when it needs that style's
 * presets. savedForm() first lets the style fill a set and then shares xmlForm() with the recipes
 * that write their keys by hand.
 */
#include "FactoryPresetRecipe.h"

#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerSaveOptions.h"

namespace
{
std::vector<FactoryPresetRecipe::Entry>& entries()
{
    // Created on the first call, because add() runs from static initialisers in other source
    // files, whose order is not fixed.
    static std::vector<FactoryPresetRecipe::Entry> list;
    return list;
}
}

bool FactoryPresetRecipe::add(const char* className, const char* subFolder, Maker maker)
{
    entries().push_back({ juce::String(className), juce::String(subFolder), maker });
    return true;
}

const std::vector<FactoryPresetRecipe::Entry>& FactoryPresetRecipe::all()
{
    return entries();
}

juce::MemoryBlock FactoryPresetRecipe::xmlForm(const SxPropertySet& set)
{
    // Stays empty when the set gives no XML.
    juce::MemoryBlock block;
    if (auto xml = set.toXml())
    {
        const juce::String text = xml->toString();
        block.append(text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    return block;
}

juce::MemoryBlock FactoryPresetRecipe::savedForm(Layer& style)
{
    SxPropertySet set;
    const LayerSaveOptions savingPreset(0, 0, 0, 1);
    style.saveParameters(set, &savingPreset);
    return xmlForm(set);
}

juce::MemoryBlock FactoryPresetRecipe::textForm(const juce::StringArray& lines)
{
    const juce::String text = lines.joinIntoString("\n") + "\n";
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::MemoryBlock FactoryPresetRecipe::ver2Form(const SxPropertySet& set)
{
    juce::MemoryOutputStream out;
    out.write("VER2", 4);
    set.writeToStream(out);
    return out.getMemoryBlock();
}

juce::String FactoryPresetRecipe::numbered(const juce::String& prefix, int number)
{
    return prefix + juce::String(number).paddedLeft('0', 2);
}
