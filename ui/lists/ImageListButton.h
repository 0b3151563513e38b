#pragma once

#include "ui/lists/ImageListButtonHoverOverComponent.h"
#include "ui/lists/SxCallOutBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The hover preview call-out that is showing, shared by all image-list
// buttons, or null.
inline SxCallOutBox* currentHoverCallOut = nullptr;

// A thumbnail that, while the pointer rests on it, shows its picture at
// 300 x 300 in a call-out box beside it. One preview shows at a time in the
// whole process, and none for longer than 10 seconds.
class ImageListButton : public juce::ImageButton, public juce::MultiTimer
{
public:
    static constexpr int previewTimer = 1;

    explicit ImageListButton(const juce::String& name);
    ~ImageListButton() override;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override { juce::ImageButton::mouseDown(e); }
    void mouseDrag(const juce::MouseEvent& e) override { juce::ImageButton::mouseDrag(e); }
    void mouseUp(const juce::MouseEvent& e) override;
    void timerCallback(int timerId) override;

    ImageListButtonHoverOverComponent* getHoverComponent() const { return hoverComponent; }
    // The preview that is showing, of any button, or null.
    static SxCallOutBox* getCurrentHoverCallOut() { return currentHoverCallOut; }

    ImageListButtonHoverOverComponent* hoverComponent = nullptr;
    // The process-wide preview pointer above.
    static inline SxCallOutBox*& currentHoverCallOut = ::currentHoverCallOut;

private:
    void closePreview();
};
