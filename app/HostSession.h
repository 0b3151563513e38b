#pragma once

#include "app/HostPixels.h"
#include "app/ProcessTable.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "plugin/ExchangeFile.h"
#include "plugin/HostImageDescription.h"

#include <juce_core/juce_core.h>

#include <memory>

class SxPropertySet;

// The host-session part of the main component: which host started the
// application, the exchange files of a filter plug-in, the host image read
// from them and the result written back. The main component derives from it
// and fills in the hooks that need the document.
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
    // Kind of isHostedBy meaning any host.
    static constexpr int anyHost = 1;
    // Exit status when a plug-in's exchange files cannot be opened or hold a bad request.
    static constexpr int exitBadRequest = 174;

    HostSession();
    virtual ~HostSession();

    // True for kind 1 with any host, for kind 7 with codes 5 to 7, otherwise when
    // the code equals kind (kind 0: stand-alone).
    virtual bool isHostedBy(int kind) const;
    bool isExchangeFileHost() const;
    bool isImageFileHost() const;

    // Host detection of the start-up: the parent process and the running
    // processes, then the first argument (the process arguments after the
    // program), give the host word and from it the code.
    void detectPluginHost(const juce::StringArray& arguments);
    // Whether an argument is a host word rather than a file: one of the words
    // "Photoshop", "photoshop", "lightroom", "PHOTOS", "paintShop", "Affinity",
    // "Affinity2", or "Photoshop" directly followed by an absolute folder path.
    static bool isHostWordArgument(const juce::String& argument);

    // Fills the four exchange paths; arguments as for detectPluginHost.
    virtual void computeExchangeFilePaths(const juce::StringArray& arguments);
    // Checks that a plug-in is waiting and reads the effect name and the
    // action-data length; ends the process with status 174 when it cannot.
    virtual void readPluginRequest();

    // Reads the exchange image file: the name and action-data length, and
    // unless headerOnly the host image, profile and mask. Then the converted
    // image goes to hostImageRead, the file is deleted and
    // applyPluginSessionSettings runs. False for a file that cannot be opened
    // or holds a request whose counts, rectangles or rows do not fit.
    bool readExchangeImageFile(const juce::String& path, bool headerOnly);

    // The host's unselected pixels and transparency put back into result.
    virtual void prepareImageForHost(SxImageRgbaBytes* result, SxImageRgbaBytes* source, SxImageAlphaByte* mask);
    // Converts the full-size result into resultPixels in the host's layout.
    // False when the host image has another size or a layout outside the tables.
    bool writeHostResult(SxImageRgbaBytes* result);
    // Steps 3 to 6 of the write-back: writeHostResult, the result file through a
    // temporary file renamed onto the image file, then the result flag. False
    // (and no result flag) when any of it fails.
    bool writeBackToHost(SxImageRgbaBytes* result);

    // Writes the settings text of a result: set plus "EffectName" = styleName
    // in the XML form with its header, as a counted text with a NUL.
    static bool writeExchangeActionText(ExchangeFile& file, SxPropertySet& settings, const juce::String& styleName);

    // The temporary folder: <temporary directory>/<application folder name>,
    // or its "Plugin Sessions"/<process id> folder for the sibling studio and
    // puzzle applications in a plug-in session. Created with its parents.
    static juce::File getTemporaryFolder(const juce::String& applicationFolderName, const juce::String& bundleIdentifier,
                                         const juce::String& bundlePrefix);

    // Where a sandboxed host's Documents folder is seen from here: the user's
    // Documents folder, with a trailing slash.
    static juce::String containerDocumentsFolder(const juce::String& containerIdentifier);

    int32_t hostCode = hostNone;
    juce::String exchangeImagePath;
    juce::String exchangeRequestFlagPath;
    juce::String exchangeResultFlagPath;
    juce::String exchangeActionDataPath;
    juce::String pluginEffectName;
    int32_t pluginActionDataLength = 0;
    HostImageDescription hostImageDescription;
    juce::MemoryBlock hostProfile;
    juce::MemoryBlock hostPixels;
    juce::MemoryBlock hostMaskBytes;
    // The host's selection at full image size, inverted (0 = inside).
    std::unique_ptr<SxImageAlphaByte> hostMask;
    juce::MemoryBlock resultPixels;

protected:
    // Hooks of the main component.
    // Before a read: drop the source, working and cropped images and the crop state.
    virtual void discardImagesForHostImage() {}
    // The converted host image; the receiver copies what it keeps.
    virtual void hostImageRead(SxImageRgbaBytes& image) {}
    virtual void applyPluginSessionSettings() {}
    // The source image, whose pixels and transparency outside the selection go back.
    virtual SxImageRgbaBytes* hostSessionSource() { return nullptr; }
    // Converts the result from the working profile to the host's, in place.
    virtual void convertResultToHostProfile(SxImageRgbaBytes& result) {}
    // The settings text block of the result file; the default writes count 0.
    virtual bool writeExchangeActionData(ExchangeFile& file);
    // The application's name, the first block of the result.
    virtual juce::String exchangeApplicationName() const { return "Varn Pack"; }
    virtual void exitHostSession(int status);
    virtual void pauseBeforeExchange(int milliseconds);
    virtual ProcessTable& processTable();

private:
    bool readRequestBody(ExchangeFile& file);

    ProcessTable defaultProcesses;
};
