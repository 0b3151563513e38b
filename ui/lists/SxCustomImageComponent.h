#pragma once

#include "core/SxImageRgbaBytes.h"
#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxCustomImageComponentCallback.h"
#include "ui/controls/SxImageButton.h"

#include <vector>

// The control row through which the user supplies an image of their own: a
// caption and a thumbnail button that opens the photo open panel; an image
// file may also be dropped onto the row. The loaded image goes, with its path,
// to every registered callback; the small close button removes it again.
// A file that does not decode is refused with an alert and changes nothing.
class SxCustomImageComponent : public SxComponent, public SxControlChangedCallback, public juce::Button::Listener,
                               public juce::FileDragAndDropTarget
{
public:
    SxCustomImageComponent(const juce::String& name, const juce::String& captionText);
    ~SxCustomImageComponent() override;

    void buttonClicked(juce::Button* button) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void updateFromModel() override {}

    // Loads the file and reports it to every callback.
    void loadImageFile(const juce::String& path);
    // Loads the file when one exists at the path, else removes the image.
    void setImagePath(const juce::String& path);
    // Removes the image and reports the removal.
    void clearImage();

    // The image fitted into a 300 x 300 box in integers (bilinear), one pixel
    // larger each way: a new image.
    static SxImageRgbaBytes* fitIntoPreviewBox(const SxImageRgbaBytes& image);
    // The thumbnail face of an image: fitIntoPreviewBox, then centred in a
    // transparent 200 x 200 picture with the longer side 200 (area average).
    static juce::Image makeThumbnailFace(const SxImageRgbaBytes& image);

    // Name of the alert that refuses a file that does not decode.
    static constexpr const char* unreadableAlertName = "customImageUnreadableAlert";

    std::vector<SxCustomImageComponentCallback*> callbacks;
    bool hasImage = false;
    SxImageButton* closeButton = nullptr;
    juce::Label* caption = nullptr;
    SxImageButton* imageButton = nullptr;

private:
    void showFace(const juce::Image& face);
};
