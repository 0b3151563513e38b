// Preset and project files: the "VER3" and "VER2" forms, the XML form and the
// legacy text of one value per line, from bytes and from a file.
#include "FuzzSupport.h"

#include "core/PresetFile.h"
#include "core/SxAppServices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PresetFile::Contents contents = PresetFile::read(data, size);
    contents.appliesSomething();

    const juce::File file = SxAppServices::get().getApplicationDataFolder().getChildFile("fuzz.pre");
    file.getParentDirectory().createDirectory();
    if (!file.replaceWithData(data, size))
        return 0;
    PresetFile::readFile(file);
    PresetFile::readXmlFile(file);
    PresetFile::readTextLines(file);
    return 0;
}
