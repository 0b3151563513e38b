#pragma once

#include "ui/SxColorComponent.h"
#include "ui/controls/SxBrushPreviewBox.h"
#include "ui/controls/SxBrushPreviewSource.h"
#include "ui/lists/SxHorizontalCallOutBox.h"
#include "ui/controls/SxSlider.h"

class SxBrushPreviewBox;
class SxBrushPreviewSource;
class SxColorComponent;
class SxHorizontalCallOutBox;

// The brush-size slider: it reports every change at once (also while
// dragging) and shows a 150 x 150 black pop-up beside itself with the brush
// drawn at its size, which closes one second after the last change.
class SxBrushSizeSlider : public SxSlider, public juce::MultiTimer
{
public:
    explicit SxBrushSizeSlider(const juce::String& name);
    ~SxBrushSizeSlider() override;

    void updateFromModel() override;
    void addSliderListener(juce::Slider::Listener* listener) override;
    void setSliderEnabled(bool enabled) override;
    void sliderValueChanged(juce::Slider* changed) override;
    void sliderDragEnded(juce::Slider*) override {}
    void timerCallback(int timerId) override;
    // A texture preview when a preview source is set, else the white disc; the caller owns it.
    virtual SxBrushPreviewBox* createPreviewBox(int size);

    static constexpr int previewTimerId = 1000;

    SxHorizontalCallOutBox* previewCallOut = nullptr;
    SxColorComponent* previewContent = nullptr;
    SxBrushPreviewBox* previewBox = nullptr;
    SxBrushPreviewSource* previewSource = nullptr;
    bool previewOption1 = false;
    bool previewOption2 = false;

private:
    void closePreview();
};
