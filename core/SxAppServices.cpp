/*
 * Answers the core layer's requests for names, folders and settings. get() tries the calling
 * thread's pinned services first, then the process-wide registered pointer, then a default object
 * built on first use. The folder methods go through the virtual getApplicationFolderName, so
 * overriding that name also moves the data folder. The default getSettings checks the file's bytes
 * before the framework's reader sees them.
 */
#include "core/SxAppServices.h"

#include "core/StoredText.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace
{
// Atomic because get() may read it on one thread while setInstance writes it on another. It
// neither owns the services nor extends their life.
std::atomic<SxAppServices*> registeredServices { nullptr };

SxAppServices& defaultServices()
{
    static SxAppServices services;
    return services;
}
}

juce::String SxAppServices::getApplicationFolderName() const
{
    return "Varn Pack";
}

juce::String SxAppServices::getUpdateProductName() const
{
    return "GrandBundle";
}

std::unique_ptr<juce::InputStream> SxAppServices::createResourceArchiveStream() const
{
    return nullptr;
}

juce::File SxAppServices::getApplicationDataFolder() const
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile(getApplicationFolderName());
}

juce::File SxAppServices::getTemporaryFolder() const
{
    const juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(getApplicationFolderName());
    folder.createDirectory();
    return folder;
}

juce::PropertiesFile& SxAppServices::getSettings()
{
    // Shared by every object that uses this implementation: the first call fixes the folder name
    // and file for the rest of the process.
    static std::unique_ptr<juce::PropertiesFile> settings;
    static std::mutex settingsLock;
    // Guards the creation only; the lock is released before the caller uses the returned
    // reference.
    const std::lock_guard<std::mutex> guard(settingsLock);
    if (settings == nullptr)
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationFolderName();
        options.filenameSuffix = "plist";
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        // Zero makes the framework save on each change instead of after a delay.
        options.millisecondsBeforeSaving = 0;
        const juce::File folder = getApplicationDataFolder();
        folder.createDirectory();
        const juce::File file = folder.getChildFile(getApplicationFolderName() + ".plist");
        setAsideDamagedSettings(file);
        settings = std::make_unique<juce::PropertiesFile>(file, options);
    }
    return *settings;
}

namespace
{
// The framework's binary settings form after its "PROP" tag: an int32 count,
// then keys and values each ended by a zero byte, every one valid UTF-8.
bool binarySettingsAreSound(const juce::MemoryBlock& form)
{
    if (form.getSize() < 4)
        return false;
    const auto* bytes = static_cast<const char*>(form.getData());
    // Steps over the count. For a count followed by "k", 0, "v", 0 the pieces checked are bytes 4
    // to 5 and 6 to 7, and the remainder is empty.
    size_t start = 4;
    for (size_t i = start; i < form.getSize(); ++i)
        if (bytes[i] == 0)
        {
            if (!StoredText::isValidUtf8(bytes + start, i - start))
                return false;
            start = i + 1;
        }
    // Covers what follows the last zero byte, so an unterminated tail is checked too.
    return StoredText::isValidUtf8(bytes + start, form.getSize() - start);
}

bool xmlSettingsAreSound(const juce::MemoryBlock& bytes)
{
    juce::String text;
    if (!StoredText::toString(static_cast<const char*>(bytes.getData()), bytes.getSize(), text))
        return false;
    const juce::String body = text.trimStart();
    // Without a declaration the search for "<?" covers the whole body. With one it starts at the
    // closing "?>", which skips the declaration's own "<?"; a declaration that is never closed
    // gives -1 and fails.
    const int declarationEnd = body.startsWith("<?xml") ? body.indexOf("?>") : 0;
    return declarationEnd >= 0 && !text.contains("<!") && !body.substring(declarationEnd).contains("<?")
           && StoredText::parseXml(text) != nullptr;
}
}

// False covers a missing file, one that passed the checks and a rename that failed.
bool SxAppServices::setAsideDamagedSettings(const juce::File& file)
{
    constexpr juce::int64 kMaxSettingsBytes = 16 << 20;
    if (!file.existsAsFile())
        return false;
    juce::MemoryBlock bytes;
    // The size is tested first, so an oversized file is never loaded into memory.
    bool sound = file.getSize() <= kMaxSettingsBytes && file.loadFileAsData(bytes);
    if (sound && bytes.getSize() >= 4 && std::memcmp(bytes.getData(), "PROP", 4) == 0)
    {
        sound = binarySettingsAreSound(juce::MemoryBlock(static_cast<const char*>(bytes.getData()) + 4, bytes.getSize() - 4));
    }
    else if (sound && bytes.getSize() >= 4 && std::memcmp(bytes.getData(), "CPRP", 4) == 0)
    {
        // The compressed binary form: inflated within the same bound.
        juce::MemoryInputStream compressed(static_cast<const char*>(bytes.getData()) + 4, bytes.getSize() - 4, false);
        juce::GZIPDecompressorInputStream inflated(compressed);
        juce::MemoryBlock form;
        // Asking for one byte more than the limit tells a form that just fits from a longer one:
        // 16777216 bytes pass, 16777217 do not.
        sound = inflated.readIntoMemoryBlock(form, kMaxSettingsBytes + 1) <= (size_t) kMaxSettingsBytes
                && inflated.isExhausted() && binarySettingsAreSound(form);
    }
    else if (sound)
    {
        sound = xmlSettingsAreSound(bytes);
    }
    if (sound)
        return false;
    // An earlier set-aside file is replaced, so only the newest is kept.
    const juce::File aside = file.getSiblingFile(file.getFileName() + ".damaged");
    aside.deleteFile();
    return file.moveFileTo(aside);
}

namespace
{
thread_local SxAppServices* threadServices = nullptr;
}

// Remembers the thread's previous services so that scopes can nest. They must end in reverse order
// and on the thread that opened them, because the destructor writes the calling thread's own
// pointer.
SxAppServices::ThreadScope::ThreadScope(SxAppServices& services) : previous(threadServices)
{
    threadServices = &services;
}

SxAppServices::ThreadScope::~ThreadScope()
{
    threadServices = previous;
}

SxAppServices& SxAppServices::get()
{
    if (threadServices != nullptr)
        return *threadServices;
    if (auto* services = registeredServices.load())
        return *services;
    return defaultServices();
}

void SxAppServices::setInstance(SxAppServices* services)
{
    registeredServices.store(services);
}
