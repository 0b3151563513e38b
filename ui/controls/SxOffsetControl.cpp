/*
 * Lets the user drag a knob inside a circle and turns its position into an angle and a distance
 * from the centre. Mouse events move the knob through followPointer, and writeBoundValues stores
 * the result through the bound pointers; updateFromModel goes the other way. The knob's top-left
 * corner is the shared state from which angle and distance are derived. In angle-only mode the
 * knob stays on the rim.
 */
#include "ui/controls/SxOffsetControl.h"

#include "ui/BuiltInArtwork.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/controls/OffsetControlPopupDisplayComponent.h"

#include <cmath>

SxOffsetControl::SxOffsetControl(const juce::String&) : SxComponent()
{
    knobImage = BuiltInArtwork::getImage("sliderThumb");
}

SxOffsetControl::~SxOffsetControl()
{
    // The popup lives in popupParent or on the desktop, so deleteAllChildren would miss it.
    delete popup;
    popup = nullptr;
    deleteAllChildren();
}

float SxOffsetControl::getKnobSize() const
{
    return (float) knobImage.getWidth() * knobScale / 2.0f;
}

float SxOffsetControl::getRimRadius() const
{
    // The rim is the path of the knob's centre, so a knob of 20 in a control 54 wide gives 17.
    // Only the width counts; the control is expected to be square.
    return ((float) getWidth() - getKnobSize()) / 2.0f;
}

juce::Point<float> SxOffsetControl::getKnobCentre() const
{
    const float k = getKnobSize() / 2.0f;
    return { knobX + k, knobY + k };
}

juce::Point<float> SxOffsetControl::getControlCentre() const
{
    return { (float) getWidth() * 0.5f, (float) getHeight() * 0.5f };
}

float SxOffsetControl::getAngle() const
{
    const auto knob = getKnobCentre() - getControlCentre();
    return std::atan2(knob.y, knob.x);
}

void SxOffsetControl::setAngleAndDistance(float angle, float distance)
{
    const float k = getKnobSize() / 2.0f;
    // Distance is a fraction of the rim radius. With width 54 and knob size 20, angle 0 and
    // distance 0.5 give r = 8.5, which puts the knob's corner at (25.5, 17).
    const float r = getRimRadius() * (angleOnly ? 1.0f : distance);
    knobX = (float) (getWidth() / 2) + std::cos(angle) * r - k;
    knobY = (float) (getHeight() / 2) + std::sin(angle) * r - k;
    repaint();
    if (popup != nullptr && angleOnly)
        showDegreesInPopup();
}

void SxOffsetControl::updateFromModel()
{
    if (anglePointer == nullptr)
        return;
    // Without a distance pointer the knob rests at the centre, unless angle-only mode puts it on
    // the rim.
    setAngleAndDistance(*anglePointer, distancePointer != nullptr ? *distancePointer : 0.0f);
    repaint();
}

juce::String SxOffsetControl::degreeText(float angle)
{
    // Angles start at the right and grow clockwise, as y points down; the quarter turn moves zero
    // to the top. Angle 0 reads 90, and half pi reads 180.
    const double turn = ((double) angle + juce::MathConstants<double>::halfPi) / juce::MathConstants<double>::twoPi;
    int v = (int) (turn * 360.0 + 0.5);
    if (v < 0)
        v += 360;
    return juce::String(v);
}

juce::String SxOffsetControl::getDegreeText() const
{
    return anglePointer != nullptr ? degreeText(*anglePointer) : juce::String();
}

void SxOffsetControl::followPointer(juce::Point<float> p)
{
    const float k = getKnobSize() / 2.0f;
    // Must be read before the knob moves, since getAngle works from the knob's position.
    const float previousAngle = getAngle();
    knobX = p.x - k;
    knobY = p.y - k;
    const auto c = getControlCentre();
    const float d = p.getDistanceFrom(c);
    const float rim = getRimRadius();
    // A pointer beyond the rim is pulled back along its direction: with centre (27, 27) and rim
    // 17, a pointer at (61, 27) puts the knob's centre at (44, 27).
    if (angleOnly || d > rim)
    {
        // A pointer exactly on the centre has no direction: keep the last one.
        const juce::Point<float> direction = d > 0.0f ? (p - c) / d
                                                      : juce::Point<float>(std::cos(previousAngle), std::sin(previousAngle));
        const auto onRim = c + direction * rim;
        knobX = onRim.x - k;
        knobY = onRim.y - k;
        repaint();
    }
}

void SxOffsetControl::writeBoundValues()
{
    // Without an angle pointer nothing is written, not even the distance.
    if (anglePointer == nullptr)
        return;
    *anglePointer = getAngle();
    const float rim = getRimRadius();
    if (distancePointer != nullptr)
        *distancePointer = rim > 0.0f ? getKnobCentre().getDistanceFrom(getControlCentre()) / rim : 0.0f;
}

void SxOffsetControl::showDegreesInPopup()
{
    // Callers must check that the popup exists.
    popup->setText(getDegreeText());
    popup->setPosition(this);
    popup->repaint();
}

void SxOffsetControl::mouseDown(const juce::MouseEvent& event)
{
    followPointer(event.position);
    if (popupEnabled)
    {
        // Drops a popup still left from an earlier press before making a new one.
        delete popup;
        popup = new OffsetControlPopupDisplayComponent(*this);
        if (popupParent != nullptr)
            popupParent->addChildComponent(popup);
        else
            popup->addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
        popup->setVisible(true);
    }
    writeBoundValues();
}

void SxOffsetControl::mouseDrag(const juce::MouseEvent& event)
{
    followPointer(event.position);
    writeBoundValues();
    if (popup != nullptr && angleOnly)
        showDegreesInPopup();
    repaint();
}

void SxOffsetControl::mouseUp(const juce::MouseEvent&)
{
    // Dragging only writes the values; the callback hears of the change once, here, after the
    // final write. The control must survive that call, as its members are used afterwards.
    writeBoundValues();
    if (controlCallback != nullptr)
        controlCallback->controlChanged(this);
    delete popup;
    popup = nullptr;
    repaint();
}

void SxOffsetControl::paint(juce::Graphics& g)
{
    const float size = getKnobSize();
    const float k = size / 2.0f;
    g.setOpacity(1.0f);
    g.setColour(juce::Colour::fromFloatRGBA(0.7f, 0.7f, 0.7f, 1.0f));
    // Insetting by half a knob draws the circle along the path of the knob's centre, matching
    // getRimRadius.
    g.drawEllipse(k, k, (float) getWidth() - size, (float) getHeight() - size, 2.0f);
    g.drawImage(knobImage, juce::Rectangle<float>((float) (int) knobX, (float) (int) knobY, size, size));
}
