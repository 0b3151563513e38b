#include "app/HostSession.h"

#include "core/SxPropertySet.h"
#include "plugin/ExchangeFiles.h"

#include <cstdio>
#include <cstdlib>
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

juce::String absolutePath(const juce::String& folder, const char* name)
{
    std::string path = name;
    FrRelativeToAbsolutePath(path, folder.toStdString());
    return juce::String::fromUTF8(path.c_str());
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

HostSession::HostSession()
    : exchangeImagePath(".\\.VarnImg.dat"), exchangeRequestFlagPath(".\\.VarnFlag.dat"),
      exchangeResultFlagPath(".\\.VarnData.dat"), exchangeActionDataPath(".\\.VarnActionData.dat")
{
}

HostSession::~HostSession() = default;

bool HostSession::isHostedBy(int kind) const
{
    if (kind == anyHost)
        return hostCode == 1 || hostCode == 2 || hostCode == 3 || hostCode == 4 || hostCode == 8 || hostCode == 9
               || hostCode == 10 || hostCode == 11;
    if (kind == 7)
        return hostCode == 5 || hostCode == 6 || hostCode == 7;
    return hostCode == kind;
}

bool HostSession::isExchangeFileHost() const
{
    return hostCode == hostPluginFilter || hostCode == hostPaintShop || hostCode == hostAffinity
           || hostCode == hostAffinity2;
}

bool HostSession::isImageFileHost() const
{
    return hostCode == hostImageFile || hostCode == hostLightroom || hostCode == hostPhotos;
}

bool HostSession::isHostWordArgument(const juce::String& argument)
{
    for (const char* word : { "Photoshop", "photoshop", "lightroom", "PHOTOS", "paintShop", "Affinity", "Affinity2" })
        if (argument == word)
            return true;
    return argument.startsWith("Photoshop/") && juce::File(argument.substring(9)).isDirectory();
}

juce::String HostSession::containerDocumentsFolder(const juce::String&)
{
    // A sandboxed host here keeps the user's home, so its Documents folder is the user's.
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName() + "/";
}

void HostSession::detectPluginHost(const juce::StringArray& arguments)
{
    juce::String word;
    juce::String parent;
    if (processTable().parentIdentifier(parent))
    {
        if (parent.containsIgnoreCase("com.adobe.lightroom"))
            word = "lightroom";
        else if (processTable().isRunning(kAffinity))
            word = holdsRequest(containerDocumentsFolder(kAffinity)) ? "Affinity" : "";
        else if (processTable().isRunning(kAffinity2) && holdsRequest(containerDocumentsFolder(kAffinity2)))
            word = "Affinity2";
    }

    const juce::String first = arguments.isEmpty() ? juce::String() : arguments[0];
    if (isHostWordArgument(first))
    {
        if (first.contains("Photoshop"))
            word = "Photoshop";
        if (first.contains("PHOTOS"))
            word = "PHOTOS";
    }

    if (word.isEmpty())
        return;
    if (word.containsIgnoreCase("lightroom"))
        hostCode = hostLightroom;
    else if (word.containsIgnoreCase("photoshop"))
        hostCode = hostPluginFilter;
    else if (word.containsIgnoreCase("paintShop"))
        hostCode = hostPaintShop;
    else if (word.equalsIgnoreCase("Affinity"))
        hostCode = hostAffinity;
    else if (word.equalsIgnoreCase("Affinity2"))
        hostCode = hostAffinity2;
}

void HostSession::computeExchangeFilePaths(const juce::StringArray& arguments)
{
    if (!isHostedBy(anyHost))
        return;
    pauseBeforeExchange(500);

    if (arguments.isEmpty())
    {
        juce::String parent;
        bool elementsRequest = false;
        if (!processTable().parentIdentifier(parent))
            for (const char* container : { "com.adobe.pse11editor", "com.adobe.pse12editor", "com.adobe.pse13editor" })
                elementsRequest = elementsRequest
                                  || juce::File(containerDocumentsFolder(container) + ".VarnImg.dat").existsAsFile();
        if (!elementsRequest && hostCode != hostAffinity && hostCode != hostAffinity2)
            return;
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

    exchangeImagePath = absolutePath(folder, FxImageFile);
    exchangeRequestFlagPath = absolutePath(folder, FxFlagFile);
    exchangeResultFlagPath = absolutePath(folder, FxFlagFileIn);
    exchangeActionDataPath = absolutePath(folder, FxActionDataFile);
}

void HostSession::readPluginRequest()
{
    if (!isHostedBy(anyHost))
        return;
    juce::String parent;
    if (processTable().parentIdentifier(parent) && parent.containsIgnoreCase("com.adobe.lightroom"))
        hostCode = hostLightroom;
    if (!isExchangeFileHost())
        return;

    ExchangeFile flag(exchangeRequestFlagPath.toStdString(), "r+b");
    if (!flag.isOpen())
        return exitHostSession(exitBadRequest);
    flag.close();
    ExchangeFile image(exchangeImagePath.toStdString(), "r+b");
    std::string name;
    int32_t length = 0;
    if (!image.isOpen() || !readExchangeString(image, name, kNameLimit) || !readExchangeCount(image, length))
        return exitHostSession(exitBadRequest);
    pluginEffectName = juce::String::fromUTF8(name.c_str());
    pluginActionDataLength = length;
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

bool HostSession::readExchangeImageFile(const juce::String& path, bool headerOnly)
{
    if (!isHostedBy(anyHost))
        return false;
    discardImagesForHostImage();
    hostMask.reset();

    ExchangeFile file(path.toStdString(), "r+b");
    std::string name;
    int32_t length = 0;
    if (!file.isOpen() || !readExchangeString(file, name, kNameLimit) || !readExchangeCount(file, length))
        return false;
    pluginEffectName = juce::String::fromUTF8(name.c_str());
    pluginActionDataLength = length;
    if (headerOnly)
        return true;
    if (!skipExchangeBytes(file, length) || !readRequestBody(file))
        return false;

    const HostLayout layout = HostLayout::of(hostImageDescription);
    SxRef<SxImageRgbaBytes> image(new SxImageRgbaBytes(layout.width, layout.height));
    hostMask = std::make_unique<SxImageAlphaByte>(layout.width, layout.height);
    convertHostPixelsToImage(layout, static_cast<const uint8_t*>(hostPixels.getData()), *image, *hostMask);
    const HostImageDescription& d = hostImageDescription;
    if ((d.haveMask & 0xFF) != 0 && hostMaskBytes.getSize() > 0)
        placeHostSelection(static_cast<const uint8_t*>(hostMaskBytes.getData()), (int64_t) hostMaskBytes.getSize(),
                           (int16_t) d.maskRectRight - (int16_t) d.maskRectLeft,
                           (int16_t) d.maskRectBottom - (int16_t) d.maskRectTop, d.maskRowBytes,
                           (int16_t) d.maskRectLeft - (int16_t) d.inRectLeft,
                           (int16_t) d.maskRectTop - (int16_t) d.inRectTop, *hostMask);

    hostImageRead(*image);
    file.close();
    juce::File(path).deleteFile();
    applyPluginSessionSettings();
    return true;
}

void HostSession::prepareImageForHost(SxImageRgbaBytes* result, SxImageRgbaBytes* source, SxImageAlphaByte* mask)
{
    if (!isHostedBy(anyHost) || result == nullptr || source == nullptr)
        return;
    if (mask != nullptr)
        result->compositeOverThroughMask(*source, *mask);
    result->multiplyAlphaByImage(*source);
}

bool HostSession::writeHostResult(SxImageRgbaBytes* result)
{
    if (!isHostedBy(anyHost) || result == nullptr)
        return false;
    const HostLayout layout = HostLayout::of(hostImageDescription);
    if (!layout.isSupported() || !layout.isValid() || result->width != layout.width || result->height != layout.height)
        return false;

    if (SxImageRgbaBytes* source = hostSessionSource())
    {
        SxImageAlphaByte maskCopy = hostMask != nullptr ? SxImageAlphaByte(*hostMask) : SxImageAlphaByte(source->width, source->height);
        maskCopy.resize(source->width, source->height, 1);
        prepareImageForHost(result, source, &maskCopy);
    }
    convertResultToHostProfile(*result);

    resultPixels.setSize((size_t) layout.blockBytes(), false);
    resultPixels.fillWith(0);
    return convertImageToHostPixels(layout, *result, hostMask.get(), static_cast<uint8_t*>(resultPixels.getData()));
}

bool HostSession::writeBackToHost(SxImageRgbaBytes* result)
{
    if (!writeHostResult(result))
        return false;
    const std::string imagePath = exchangeImagePath.toStdString();
    const std::string flagPath = exchangeResultFlagPath.toStdString();
    {
        ExchangeFile existing(imagePath, "r+b");
        if (existing.isOpen())
        {
            existing.close();
            removeExchangeFile(flagPath);
        }
    }

    const std::string temporary = imagePath + "." + std::to_string((long) ::getpid()) + ".tmp";
    ExchangeFile file(temporary, "w+b");
    bool written = file.isOpen() && writeExchangeString(file, exchangeApplicationName().toStdString())
                   && writeExchangeActionData(file)
                   && writeExchangeBlob(file, resultPixels.getData(), (int32_t) resultPixels.getSize());
    written = file.close() && written;
    if (!written || std::rename(temporary.c_str(), imagePath.c_str()) != 0)
    {
        removeExchangeFile(temporary);
        return false;
    }

    removeExchangeFile(flagPath);
    return writeExchangeFlagFile(flagPath);
}

bool HostSession::writeExchangeActionText(ExchangeFile& file, SxPropertySet& settings, const juce::String& styleName)
{
    settings.setValue("EffectName", styleName);
    const auto xml = settings.toXml();
    if (xml == nullptr)
        return writeExchangeInt32(file, 0);
    return writeExchangeString(file, xml->toString().toStdString());
}

bool HostSession::writeExchangeActionData(ExchangeFile& file)
{
    return writeExchangeInt32(file, 0);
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

void HostSession::exitHostSession(int status)
{
    std::_Exit(status);
}

void HostSession::pauseBeforeExchange(int milliseconds)
{
    juce::Thread::sleep(milliseconds);
}

ProcessTable& HostSession::processTable()
{
    return defaultProcesses;
}
