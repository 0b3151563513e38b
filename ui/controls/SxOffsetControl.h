#pragma once

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/OffsetControlPopupDisplayComponent.h"
#include "ui/SxComponent.h"

class OffsetControlPopupDisplayComponent;
class SxControlChangedCallback;

// A round control with a draggable knob that edits a direction (angle-only
// mode: the knob stays on the rim) or a direction and a distance from the
// centre. The bound angle (radians, 0 pointing right, clockwise on screen) and
// distance (0 centre to 1 rim) follow the knob while it moves; the owner is
// told on release. In angle-only mode a bubble shows the direction in degrees
// (0 up, 90 right) while dragging.
class SxOffsetControl : public SxComponent, public juce::SettableTooltipClient
{
public:
    explicit SxOffsetControl(const juce::String& name);
    ~SxOffsetControl() override;

    void setAnglePointer(float* angle) { anglePointer = angle; }
    void setDistancePointer(float* distance) { distancePointer = distance; }
    void setAngleAndDistance(float angle, float distance);
    float getAngle() const;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}
    void updateFromModel() override;

    // The bubble text for the bound angle.
    juce::String getDegreeText() const;
    static juce::String degreeText(float angle);

    // Drawn knob size, its half, and the largest distance of the knob centre
    // from the control centre.
    float getKnobSize() const;
    float getRimRadius() const;
    juce::Point<float> getKnobCentre() const;

    float knobX = 0.0f, knobY = 0.0f;
    juce::Image knobImage;
    float knobScale = 1.0f;
    float* distancePointer = nullptr;
    float* anglePointer = nullptr;
    bool angleOnly = false;
    SxControlChangedCallback* controlCallback = nullptr;
    bool popupEnabled = false;
    OffsetControlPopupDisplayComponent* popup = nullptr;
    juce::Component* popupParent = nullptr;

private:
    juce::Point<float> getControlCentre() const;
    void followPointer(juce::Point<float> p);
    void writeBoundValues();
    void showDegreesInPopup();
};
