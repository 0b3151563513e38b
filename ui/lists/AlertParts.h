#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EaseComponentAnimator;

// Pieces shared by the sliding alerts.
namespace alertparts
{
// Adds the alert to the main component (when there is one), 600 x 200,
// centred and entirely above the top edge.
void addToMainComponent(juce::Component& alert);

// Adds the dialog panel over the whole alert and the application icon,
// stretched into the icon bounds expression.
void addPanelAndIcon(juce::Component& alert, const juce::String& iconBounds);

// Slides the alert down until 24 pixels of it stay above the top edge
// (300 ms, back-out) and makes it modal (with the overlay flag).
void slideIn(juce::Component& alert, EaseComponentAnimator& animator);

// Keeps the shown alert centred when the main component is resized.
void anchor(juce::Component& alert);

// Slides the alert up until it lies fully above the top edge (300 ms, back-in).
void slideOut(juce::Component& alert, EaseComponentAnimator& animator);

// A framework image button with the faces of a dialog button, sized to half
// the face: normal at opacity 0.9, hover at 1.0, pressed (downFace) at 1.0.
juce::ImageButton* makeFaceButton(const juce::String& name, const juce::Image& face, const juce::Image& downFace);

// Deletes the alert's children, with the captions inside its face buttons
// (framework buttons do not delete their children).
void deleteChildren(juce::Component& alert);

// A light label of the default font (250, 250, 250), letting clicks through.
juce::Label* makeLabel(const juce::String& name, const juce::String& text, juce::Justification justification);
}
