#pragma once

#include "app/SxSavePanel.h"
#include "core/ImageCodec.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The "Save Image" panel: the application's save panel with the format
// accessory (253 x 90: "Format" with "JPEG", "JPEG2000", "PNG", "TIFF", and the
// "Quality" slider 0..100 between "Least" and "Best", or "Lossless" for
// JPEG 2000). The format follows the name's extension and the pop-up; the
// chosen format's write options come from getImageProperties.
class ImageSavePanel
{
public:
    // init: the panel titled "Save Image" for JPEG, and its accessory view.
    ImageSavePanel();
    // dealloc: the title and the panel go.
    ~ImageSavePanel();

    // Stores the name, puts it into the name field and takes the format from
    // its extension: "jpg" JPEG, "jp2" JPEG 2000, "png" PNG, "tif" or "tiff"
    // TIFF (ignoring case); any other extension leaves the format.
    void setNameFieldStringValue(const juce::String& name);
    // Stores the folder and opens the panel in it.
    void setDirectoryURL(const juce::File& folder);
    // The file the panel ended with.
    juce::File URL() const;

    // Where the image goes and in which format; none (an empty file) when the
    // panel chose no file or the folder cannot be written.
    struct ImageDestination
    {
        juce::File file;
        ImageCodec::Format format = ImageCodec::Format::unknown;
        bool isValid() const { return file != juce::File() && format != ImageCodec::Format::unknown; }
    };
    ImageDestination getImageDestination() const;

    // The write options of the chosen format.
    ImageCodec::WriteOptions getImageProperties() const;
    ImageCodec::WriteOptions createJPEGDictionary() const;
    ImageCodec::WriteOptions createJPEG2000Dictionary() const;
    ImageCodec::WriteOptions createPNGDictionary() const;
    ImageCodec::WriteOptions createTIFFDictionary() const;

    // Prepares the panel before it shows: accessory, title, the pop-up on the
    // chosen format, then fileTypeChanged.
    void configureSavePanel();
    void setCompressionSectionVisible(bool visible);
    // Follows the pop-up: format, the right-hand label, the quality controls
    // (hidden for PNG and TIFF), the allowed type and the name's extension.
    void fileTypeChanged();

    // configureSavePanel, then the panel as a sheet on the window; handler
    // receives the result (1 OK, 0 Cancel).
    void beginSheetModalForWindow(juce::Component* window, std::function<void(int result)> handler);
    // The same, calling handler only when the result is OK.
    void beginWithCompletionHandler(std::function<void(int result)> handler);
    // configureSavePanel, then the panel modally; its result.
    int runModal();

    juce::String imageName;
    juce::File url;
    juce::String title;
    ImageCodec::Format imageType = ImageCodec::Format::jpeg;
    std::unique_ptr<SxSavePanel> savePanel;
    std::unique_ptr<juce::Component> accessoryView;
    juce::ComboBox* fileTypes = nullptr;
    juce::Slider* compressionFactor = nullptr;
    juce::Label* compressionFactorLabel = nullptr;
    juce::Label* compressionLeastLabel = nullptr;
    juce::Label* compressionBestLabel = nullptr;
    juce::Label* formatLabel = nullptr;

    static constexpr int accessoryWidth = 253;
    static constexpr int accessoryHeight = 90;

private:
    juce::String extensionForSelection() const;
};
