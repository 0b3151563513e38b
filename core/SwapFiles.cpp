#include "core/SwapFiles.h"

#include "core/SxAppServices.h"

juce::File swapFileForName(const juce::String& fileName)
{
    // A name is one file in the application's folder, never a path.
    if (fileName.isEmpty() || fileName.containsAnyOf("/\\") || fileName == "." || fileName == "..")
        return {};
    return SxAppServices::get().getApplicationDataFolder().getChildFile(fileName);
}

void deleteSwapFile(const juce::String& fileName)
{
    const juce::File file = swapFileForName(fileName);
    if (file != juce::File())
        file.deleteFile();
}
