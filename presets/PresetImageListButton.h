#pragma once

#include "ui/controls/SxScaleToFillImageButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PresetImageButtonHoverOverComponent;
class PresetImageList;
class SxCallOutBox;

// One preset's thumbnail in a PresetImageList: its picture scaled to fill.
// While the pointer rests on it a call-out beside it shows a larger copy with
// the preset's name; one such call-out shows at a time in the whole process,
// and none for longer than 10 seconds.
class PresetImageListButton : public SxScaleToFillImageButton, public juce::MultiTimer
{
public:
    static constexpr int hoverTimer = 1;

    explicit PresetImageListButton(const juce::String& name);
    ~PresetImageListButton() override;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void timerCallback(int timerId) override;

    PresetImageList* ownerList = nullptr;
    juce::File presetFile;
    // The list's name label under the thumbnail; null in the column layout.
    juce::Label* nameLabel = nullptr;
    // Owned; made on the first hover and reused while no call-out is open.
    PresetImageButtonHoverOverComponent* hoverLabel = nullptr;

    // The call-out box showing a hover label, of any thumbnail, or null.
    static inline SxCallOutBox* hoverCallOutBox = nullptr;

private:
    // Dismisses and deletes the open call-out and deletes this button's label.
    void closeHoverCallOut();
};
