#pragma once

#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxCheckboxImageButton.h"

class SxCheckboxImageButton;
class SxControlChangedCallback;

// A labelled check box (190 x 31): a click toggles it and reports to the listener.
class SxCheckbox : public SxComponent, public juce::Button::Listener
{
public:
    SxCheckbox(const juce::String& name, const juce::String& text, SxControlChangedCallback* listener);
    ~SxCheckbox() override;

    void buttonClicked(juce::Button* button) override;

    bool isChecked() const;
    // Shows the state without reporting it.
    void setChecked(bool checked);

    SxCheckboxImageButton* getBox() const { return box; }
    juce::Label* getLabel() const { return label; }
    const juce::Image& getCheckedImage() const { return checkedImage; }
    const juce::Image& getUncheckedImage() const { return uncheckedImage; }

    juce::Image uncheckedImage, checkedImage;
    SxCheckboxImageButton* box = nullptr;
    SxControlChangedCallback* listener;
    juce::Label* label = nullptr;
};
