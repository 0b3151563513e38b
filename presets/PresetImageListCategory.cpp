/*
 * Maps a style folder and an optional subfolder to a path below the preset root and lists the
 * presets found there.
 */
#include "presets/PresetImageListCategory.h"

#include "presets/PresetAppServices.h"
#include "presets/PresetFolders.h"

juce::String PresetImageListCategory::getEffectFolder(const juce::String& sub)
{
    // A styleFolder "A/B" with sub "C" gives the root followed by "A/B/C/"; empty parts add no
    // slash.
    juce::String path = PresetFolders::effectPresetsRoot();
    if (styleFolder.isNotEmpty())
        path << styleFolder << "/";
    if (sub.isNotEmpty())
        path << sub << "/";
    return path;
}

juce::Array<juce::File> PresetImageListCategory::listPresetFiles(const juce::String& sub)
{
    const juce::File folder(getEffectFolder(sub));
    if (! folder.isDirectory())
        return {};
    auto presets = folder.findChildFiles(juce::File::findFiles, false, "*.pre*");
    auto& services = PresetAppServices::get();
    if (services.usesProjectPresetGroup() && folder.getFileName() == "Projects")
    {
        // Project files come first in the result, ahead of the folder's presets.
        auto entries = folder.findChildFiles(juce::File::findFiles, false, "*." + services.getProjectFileExtension() + "*");
        entries.addArray(presets);
        return entries;
    }
    return presets;
}
