#pragma once

#include "ui/GenericImageListCallback.h"
#include "ui/SxColorPickerCallback.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GenericImageList;
class SxColorPicker;
class SxLabelSegmentController;
class SxLabelSlider;

// The background choice of the ink-wash styles (256 x 110): a plain colour or
// a paper with an optional tint. Its controls write the owning style's fields
// (bound by the owner) and every change reaches the owner's callback; the
// panel only shows the controls of the current mode.
class PaperChoiceUI : public SxUIComponent,
                      public SxControlChangedCallback,
                      public GenericImageListCallback,
                      public juce::Slider::Listener,
                      public SxColorPickerCallback
{
public:
    PaperChoiceUI();
    ~PaperChoiceUI() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void controlChanged(juce::Component* control) override;
    void imageListItemChosen(GenericImageList* list, int index) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void colorPickerChanged(juce::Component* picker, uint32_t colour) override;
    // Refreshes the controls, then shows those of the mode: colour (0) the
    // swatch, paper (1) the list, the tint slider and the tint colour.
    void updateFromModel() override;

    juce::Component* mainTab = nullptr;
    SxLabelSegmentController* styleSegment = nullptr;
    GenericImageList* paperList = nullptr;
    SxLabelSlider* tintSlider = nullptr;
    SxColorPicker* colorPicker = nullptr;
    SxColorPicker* tintColorPicker = nullptr;
    int* modePointer = nullptr;
};
