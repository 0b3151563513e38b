#pragma once

#include "app/HostPixels.h"
#include "app/ProcessTable.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "plugin/ExchangeFile.h"
#include "plugin/HostImageDescription.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class SxPropertySet;

// The host-session work of the main component that needs no document: the
// host code rules, host detection, the exchange folder and request, and the
// host image of an exchange file with the result written back. The main
// component keeps the code, paths and request values; one HostSession holds
// the host image while a session lasts.
class HostSession
{
public:
    // Host codes.
    static constexpr int32_t hostNone = 0;
    static constexpr int32_t hostPluginFilter = 2;
    static constexpr int32_t hostImageFile = 3;
    static constexpr int32_t hostLightroom = 4;
    static constexpr int32_t hostPhotos = 8;
    static constexpr int32_t hostPaintShop = 9;
    static constexpr int32_t hostAffinity = 10;
    static constexpr int32_t hostAffinity2 = 11;
    // The isHostedBy kind meaning any host.
    static constexpr int anyHost = 1;
    // Exit status when a plug-in's exchange files cannot be opened or hold a bad request.
    static constexpr int exitBadRequest = 174;

    // True for kind 1 with any host, for kind 7 with codes 5 to 7, otherwise
    // when the code equals kind (kind 0: stand-alone).
    static bool isHostedBy(int32_t hostCode, int kind);
    // Hosts that hand their image over in exchange files: codes 2, 9, 10, 11.
    static bool isExchangeFileHost(int32_t hostCode);

    // The host code after detection: from the parent process and the running
    // processes, then the first launch argument (the arguments after the
    // program); hostCode itself when no host word results.
    static int32_t detectHostCode(int32_t hostCode, ProcessTable& processes, const juce::StringArray& arguments);

    // The folder of the exchange files of a host session, or empty when the
    // paths keep their stored names. The plug-in's folder in the first
    // argument counts when it is a "VarnoltCommon" folder or the user's
    // Documents folder and holds the request flag.
    static juce::String exchangeFolderFor(int32_t hostCode, ProcessTable& processes, const juce::StringArray& arguments);
    // A stored name ("/.VarnImg.dat", ...) joined to the folder.
    static juce::String exchangeFilePath(const juce::String& folder, const char* storedName);

    // The effect name and action-data length of a waiting request. False when
    // the request flag or the image file cannot be opened, or the counts do
    // not fit the file.
    static bool readPluginRequest(const juce::String& requestFlagPath, const juce::String& imagePath,
                                  juce::String& effectName, int32_t& actionDataLength);

    // Where a sandboxed host's Documents folder is seen from here: the user's
    // Documents folder, with a trailing slash.
    static juce::String containerDocumentsFolder(const juce::String& containerIdentifier);

    // The temporary folder: <temporary directory>/<application folder name>,
    // or its "Plugin Sessions"/<process id> folder for the sibling studio and
    // puzzle applications in a plug-in session. Created with its parents.
    static juce::File getTemporaryFolder(const juce::String& applicationFolderName, const juce::String& bundleIdentifier,
                                         const juce::String& bundlePrefix);

    // The source composited over the result through the mask (pixels outside
    // the host's selection keep the host's own), then the result's alpha
    // multiplied by the source's.
    static void compositeHostImage(SxImageRgbaBytes& result, const SxImageRgbaBytes& source,
                                   const SxImageAlphaByte* mask);

    // Writes the settings text of a result: settings plus "EffectName" =
    // styleName in the XML form with its header, as a counted text with a NUL.
    static bool writeExchangeActionText(ExchangeFile& file, SxPropertySet& settings, const juce::String& styleName);

    // Reads an exchange image file: the effect name and action-data length,
    // and unless headerOnly the host image, its profile and mask, converted
    // into image (A, R, G, B) and hostMask; the file is deleted after a full
    // read. False for a file that cannot be opened or a request whose counts,
    // rectangles or rows do not fit.
    bool readExchangeImage(const juce::String& path, bool headerOnly, juce::String& effectName,
                           int32_t& actionDataLength, SxRef<SxImageRgbaBytes>& image);

    // The host mask resized to a size (bilinear), or an empty (all selected)
    // mask of that size when there is none.
    SxImageAlphaByte hostMaskAt(int width, int height) const;

    // Converts a result of the host image's size into resultPixels in the
    // host's layout. False for another size or a layout outside the tables.
    bool convertResult(const SxImageRgbaBytes& result);

    // Writes the result file (the application's name, the settings block that
    // writeActionData writes, resultPixels) to a temporary file renamed onto
    // imagePath, removing the result flag before and creating it after. False,
    // and no result flag, when any step fails.
    bool writeResultFiles(const juce::String& imagePath, const juce::String& resultFlagPath,
                          const juce::String& applicationName, const std::function<bool(ExchangeFile&)>& writeActionData);

    HostImageDescription hostImageDescription;
    juce::MemoryBlock hostProfile;
    juce::MemoryBlock hostPixels;
    juce::MemoryBlock hostMaskBytes;
    // The host's selection at full image size, inverted (0 = inside).
    std::unique_ptr<SxImageAlphaByte> hostMask;
    juce::MemoryBlock resultPixels;

private:
    bool readRequestBody(ExchangeFile& file);
};
