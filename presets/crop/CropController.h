#pragma once

#include "presets/crop/CropInsideComponent.h"
#include "ui/SegmentControllerCallback.h"
#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"

#include <array>

class SxImageRgbaBytes;
class SxScrollingSegmentController;

// The crop panel that the application shows in a call-out at its crop
// button: a title, the photograph with the crop frame (CropInsideComponent),
// the aspect choices "Custom" and "Square" and an "Apply" button. It never
// changes the photograph: it reports its apply button to its owner, which
// reads the frame with getCropRect and crops. Escape takes the panel out of
// its parent and posts a CancelCropDialogMessage.
class CropController : public SxComponent,
                       public juce::Button::Listener,
                       public SxControlChangedCallback,
                       public SegmentControllerCallback
{
public:
    CropController();
    ~CropController() override;

    // Builds the panel inside its current bounds; the frame starts on the
    // whole photograph with the free aspect.
    void buildUI();

    // Selects the aspect segment and choice, then puts the frame at the
    // rectangle (fractions of the image).
    virtual void selectAspect(const CropInsideComponent::Rect& rect, int index);
    // The frame in fractions of the image; aspect receives the aspect choice.
    virtual CropInsideComponent::Rect getCropRect(int& aspect);
    // Reports the button to the owner.
    void buttonClicked(juce::Button* button) override;
    virtual void segmentChanged(int index);
    void segmentChanged(int index, SegmentController*) override { segmentChanged(index); }

    // Escape without modifiers detaches the panel and posts the cancel message.
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override {}

    // Receives controlChanged for the panel's buttons; not owned.
    SxControlChangedCallback* owner = nullptr;
    // The unedited photograph; not owned.
    SxImageRgbaBytes* sourceImage = nullptr;
    CropInsideComponent* frameEditor = nullptr;
    juce::ImageButton* applyButton = nullptr;
    SxScrollingSegmentController* aspectRow = nullptr;
};
