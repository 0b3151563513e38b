// Texture store database files: the key list and the stored pictures.
#include "FuzzSupport.h"

#include "core/ImageBridges.h"
#include "core/SxAppServices.h"
#include "core/TextureStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes go to the path the store gives for "fuzz.db", the name passed to the calls below.
    const juce::File file(storeDatabasePath("fuzz.db"));
    file.getParentDirectory().createDirectory();
    if (!file.replaceWithData(data, size))
        return 0;
    const juce::StringArray keys = listStoredKeys("Textures", "fuzz.db");
    for (int i = 0; i < keys.size() && i < 8; ++i)
        loadStoredImage(keys[i], "Textures", "fuzz.db");
    juce::MemoryBlock block;
    // Asks for a fixed key whether or not the list held it, so a missing key is tried too.
    readStoredBlob(block, "a", "Textures", "fuzz.db");
    return 0;
}
