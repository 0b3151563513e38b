#include "app/HostSession.h"

#include "app/LaunchArguments.h"
#include "core/StoredText.h"
#include "core/SxPropertySet.h"
#include "plugin/ExchangeFiles.h"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
const char* const kAffinity = "com.seriflabs.affinityphoto";
const char* const kAffinity2 = "com.seriflabs.affinityphoto2";
constexpr int64_t kNameLimit = 4096;

bool holdsRequest(const juce::String& folder)
{
    const juce::File base(folder);
    return base.getChildFile(".VarnImg.dat").existsAsFile() && base.getChildFile(".VarnFlag.dat").existsAsFile();
}

// The effect name and the action-data length that open every request.
bool readRequestHead(ExchangeFile& file, juce::String& effectName, int32_t& actionDataLength)
{
    std::string name;
    int32_t length = 0;
    if (!file.isOpen() || !readExchangeString(file, name, kNameLimit) || !readExchangeCount(file, length)
        || !StoredText::toString(name.data(), name.size(), effectName))
        return false;
    actionDataLength = length;
    return true;
}

// Large buffers that are filled at once: backed by huge pages where the
// system offers them, which spares most page faults of the first write.
void adviseLargeBuffer(void* data, size_t size)
{
    constexpr uintptr_t huge = 2u << 20;
    const uintptr_t start = ((uintptr_t) data + huge - 1) & ~(huge - 1);
    const uintptr_t end = ((uintptr_t) data + size) & ~(huge - 1);
    if (end > start)
        ::madvise((void*) start, end - start, MADV_HUGEPAGE);
}

bool readCountedBlock(ExchangeFile& file, juce::MemoryBlock& block)
{
    int32_t count = 0;
    if (!readExchangeCount(file, count))
        return false;
    block.setSize((size_t) count, false);
    return readExchangeBytes(file, block.getData(), count);
}
}

bool HostSession::isHostedBy(int32_t hostCode, int kind)
{
    if (kind == anyHost)
        return hostCode == 1 || hostCode == 2 || hostCode == 3 || hostCode == 4 || hostCode == 8 || hostCode == 9
               || hostCode == 10 || hostCode == 11;
    if (kind == 7)
        return hostCode == 5 || hostCode == 6 || hostCode == 7;
    return hostCode == kind;
}

bool HostSession::isExchangeFileHost(int32_t hostCode)
{
    return hostCode == hostPluginFilter || hostCode == hostPaintShop || hostCode == hostAffinity
           || hostCode == hostAffinity2;
}

juce::String HostSession::containerDocumentsFolder(const juce::String&)
{
    // A sandboxed host here keeps the user's home, so its Documents folder is the user's.
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName() + "/";
}

int32_t HostSession::detectHostCode(int32_t hostCode, ProcessTable& processes, const juce::StringArray& arguments)
{
    juce::String word;
    juce::String parent;
    if (processes.parentIdentifier(parent))
    {
        if (parent.containsIgnoreCase("com.adobe.lightroom"))
            word = "lightroom";
        else if (processes.isRunning(kAffinity))
            word = holdsRequest(containerDocumentsFolder(kAffinity)) ? "Affinity" : "";
        else if (processes.isRunning(kAffinity2) && holdsRequest(containerDocumentsFolder(kAffinity2)))
            word = "Affinity2";
    }

    const juce::String first = arguments.isEmpty() ? juce::String() : arguments[0];
    if (LaunchArguments::isHostWord(first))
    {
        if (first.contains("Photoshop"))
            word = "Photoshop";
        if (first.contains("PHOTOS"))
            word = "PHOTOS";
    }

    if (word.containsIgnoreCase("lightroom"))
        return hostLightroom;
    if (word.containsIgnoreCase("photoshop"))
        return hostPluginFilter;
    if (word.containsIgnoreCase("paintShop"))
        return hostPaintShop;
    if (word.equalsIgnoreCase("Affinity"))
        return hostAffinity;
    if (word.equalsIgnoreCase("Affinity2"))
        return hostAffinity2;
    return hostCode;
}

juce::String HostSession::exchangeFolderFor(int32_t hostCode, ProcessTable& processes,
                                            const juce::StringArray& arguments)
{
    if (!isHostedBy(hostCode, anyHost))
        return {};
    if (arguments.isEmpty())
    {
        juce::String parent;
        bool elementsRequest = false;
        if (!processes.parentIdentifier(parent))
            for (const char* container : { "com.adobe.pse11editor", "com.adobe.pse12editor", "com.adobe.pse13editor" })
                elementsRequest = elementsRequest
                                  || juce::File(containerDocumentsFolder(container) + ".VarnImg.dat").existsAsFile();
        if (!elementsRequest && hostCode != hostAffinity && hostCode != hostAffinity2)
            return {};
    }

    juce::String folder = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getFullPathName()
                          + "/" + kExchangeFolderName + "/";
    if (hostCode == hostAffinity)
        folder = containerDocumentsFolder(kAffinity);
    else if (hostCode == hostAffinity2)
        folder = containerDocumentsFolder(kAffinity2);

    // The plug-in's own folder, when it is an exchange folder holding a request.
    const juce::String first = arguments.isEmpty() ? juce::String() : arguments[0];
    if (first.startsWith("Photoshop/"))
    {
        const juce::String named = first.substring(9);
        const juce::File candidate(named);
        const juce::File documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
        if (candidate.isDirectory() && (candidate.getFileName() == kExchangeFolderName || candidate == documents)
            && candidate.getChildFile(".VarnFlag.dat").existsAsFile())
            folder = named;
    }
    return folder;
}

juce::String HostSession::exchangeFilePath(const juce::String& folder, const char* storedName)
{
    std::string path = storedName;
    FrRelativeToAbsolutePath(path, folder.toStdString());
    return juce::String::fromUTF8(path.c_str());
}

bool HostSession::readPluginRequest(const juce::String& requestFlagPath, const juce::String& imagePath,
                                    juce::String& effectName, int32_t& actionDataLength)
{
    if (!ExchangeFile(requestFlagPath.toStdString(), "r+b").isOpen())
        return false;
    ExchangeFile image(imagePath.toStdString(), "r+b");
    return readRequestHead(image, effectName, actionDataLength);
}

bool HostSession::readRequestBody(ExchangeFile& file)
{
    HostImageDescription description;
    if (!readExchangeHeader(file, description))
        return false;
    const HostLayout layout = HostLayout::of(description);
    if (!layout.isValid())
        return false;
    hostImageDescription = description;

    int32_t count = 0;
    if (!readCountedBlock(file, hostProfile) || !readExchangeCount(file, count) || count != layout.blockBytes())
        return false;
    hostPixels.setSize((size_t) count, false);
    adviseLargeBuffer(hostPixels.getData(), hostPixels.getSize());
    if (!readExchangeBytes(file, hostPixels.getData(), count) || !readCountedBlock(file, hostMaskBytes))
        return false;

    // A selection must fill its rectangle's rows.
    if ((description.haveMask & 0xFF) != 0 && hostMaskBytes.getSize() > 0)
    {
        const int width = (int16_t) description.maskRectRight - (int16_t) description.maskRectLeft;
        const int height = (int16_t) description.maskRectBottom - (int16_t) description.maskRectTop;
        if (width < 1 || height < 1 || description.maskRowBytes < width
            || (int64_t) hostMaskBytes.getSize() != (int64_t) height * description.maskRowBytes)
            return false;
    }
    return true;
}

bool HostSession::readExchangeImage(const juce::String& path, bool headerOnly, juce::String& effectName,
                                    int32_t& actionDataLength, SxRef<SxImageRgbaBytes>& image)
{
    hostMask.reset();
    ExchangeFile file(path.toStdString(), "r+b");
    if (!readRequestHead(file, effectName, actionDataLength))
        return false;
    if (headerOnly)
        return true;
    // The recorded settings are read from the action-data file instead.
    if (!skipExchangeBytes(file, actionDataLength) || !readRequestBody(file))
        return false;

    const HostLayout layout = HostLayout::of(hostImageDescription);
    image.reset(new SxImageRgbaBytes(layout.width, layout.height));
    adviseLargeBuffer(image->data, image->byteCount());
    hostMask = std::make_unique<SxImageAlphaByte>(layout.width, layout.height);
    convertHostPixelsToImage(layout, static_cast<const uint8_t*>(hostPixels.getData()), *image, *hostMask);
    const HostImageDescription& d = hostImageDescription;
    if ((d.haveMask & 0xFF) != 0 && hostMaskBytes.getSize() > 0)
        placeHostSelection(static_cast<const uint8_t*>(hostMaskBytes.getData()), (int64_t) hostMaskBytes.getSize(),
                           (int16_t) d.maskRectRight - (int16_t) d.maskRectLeft,
                           (int16_t) d.maskRectBottom - (int16_t) d.maskRectTop, d.maskRowBytes,
                           (int16_t) d.maskRectLeft - (int16_t) d.inRectLeft,
                           (int16_t) d.maskRectTop - (int16_t) d.inRectTop, *hostMask);
    file.close();
    juce::File(path).deleteFile();
    return true;
}

void HostSession::compositeHostImage(SxImageRgbaBytes& result, const SxImageRgbaBytes& source,
                                     const SxImageAlphaByte* mask)
{
    if (mask != nullptr)
        result.compositeOverThroughMask(source, *mask);
    result.multiplyAlphaByImage(source);
}

SxImageAlphaByte HostSession::hostMaskAt(int width, int height) const
{
    if (hostMask == nullptr)
        return SxImageAlphaByte(width, height);
    SxImageAlphaByte copy(*hostMask);
    copy.resize(width, height, 1);
    return copy;
}

bool HostSession::convertResult(const SxImageRgbaBytes& result)
{
    const HostLayout layout = HostLayout::of(hostImageDescription);
    if (!layout.isSupported() || !layout.isValid() || result.width != layout.width || result.height != layout.height)
        return false;
    resultPixels.setSize((size_t) layout.blockBytes(), false);
    adviseLargeBuffer(resultPixels.getData(), resultPixels.getSize());
    return convertImageToHostPixels(layout, result, hostMask.get(), static_cast<uint8_t*>(resultPixels.getData()));
}

bool HostSession::writeResultFiles(const juce::String& imagePath, const juce::String& resultFlagPath,
                                   const juce::String& applicationName,
                                   const std::function<bool(ExchangeFile&)>& writeActionData)
{
    const std::string image = imagePath.toStdString();
    const std::string flag = resultFlagPath.toStdString();
    if (ExchangeFile(image, "r+b").isOpen())
        removeExchangeFile(flag);

    const std::string temporary = image + "." + std::to_string((long) ::getpid()) + ".tmp";
    ExchangeFile file(temporary, "w+b");
    bool written = file.isOpen() && writeExchangeString(file, applicationName.toStdString()) && writeActionData(file)
                   && writeExchangeBlob(file, resultPixels.getData(), (int32_t) resultPixels.getSize());
    written = file.close() && written;
    if (!written || std::rename(temporary.c_str(), image.c_str()) != 0)
    {
        removeExchangeFile(temporary);
        return false;
    }
    removeExchangeFile(flag);
    return writeExchangeFlagFile(flag);
}

bool HostSession::writeExchangeActionText(ExchangeFile& file, SxPropertySet& settings, const juce::String& styleName)
{
    settings.setValue("EffectName", styleName);
    const auto xml = settings.toXml();
    if (xml == nullptr)
        return writeExchangeInt32(file, 0);
    return writeExchangeString(file, xml->toString().toStdString());
}

juce::File HostSession::getTemporaryFolder(const juce::String& applicationFolderName,
                                           const juce::String& bundleIdentifier, const juce::String& bundlePrefix)
{
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(applicationFolderName);
    bool sibling = false;
    for (const char* suffix : { ".StampiraStudioMac", ".StampiraStudioMAS", ".MosaikonPro2Mac", ".MosaikonPro2MAS" })
        sibling = sibling || bundleIdentifier == bundlePrefix + suffix;
    if (sibling && std::getenv("VARN_STAMPIRA_PLUGIN_SESSION") != nullptr)
        folder = folder.getChildFile("Plugin Sessions").getChildFile(juce::String((int) ::getpid()));
    folder.createDirectory();
    return folder;
}
