// The packed resource archive: index, groups, entries and their pictures.
#include "FuzzSupport.h"

#include "core/ImageBridges.h"
#include "core/ResourceArchive.h"
#include "core/ResourceArchiveReader.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The archive is given a factory, not a stream, so that it can open the bytes afresh for
    // reading. The stream does not copy them (false), so data has to outlive the archive.
    const ResourceArchiveReader archive([data, size] {
        return std::make_unique<juce::MemoryInputStream>(data, size, false);
    });
    // The count runs on across groups and caps the whole input at 64 entries: with two groups of
    // 40, the second stops after 24.
    int visited = 0;
    for (const ResourceGroup& group : archive.groups())
    {
        for (int j = 0; j < group.count && visited < 64; ++j, ++visited)
        {
            const juce::String& name = group.names[j];
            int length = 0, shortLength = 0;
            auto bytes = archive.readEntry(group.name, name, length);
            // Looks the entry up again by its bare name; the separate shortLength keeps length
            // matched to bytes for the decode.
            archive.readEntry(group.name, resourceNameWithoutExtension(name), shortLength);
            if (bytes == nullptr)
                continue;
            const juce::Image image = decodeToJuceImage(bytes.get(), (size_t) length);
            if (image.isValid())
            {
                auto* rgba = new SxImageRgbaBytes(image);
                rgba->release();
            }
        }
    }
    return 0;
}
