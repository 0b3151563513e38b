/*
 * Builds, moves and takes down an alert that drops in from the top edge of the main component. The
 * resting positions are linked by arithmetic: the hidden top of -201 and the height of 200 lead
 * slideIn to the -25 that anchor uses, so changing one of these numbers means changing the others.
 * Both slides drop the positioner before they animate.
 */
#include "ui/lists/AlertParts.h"

#include "ui/BuiltInArtwork.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxMainComponentServices.h"
#include "ui/controls/SxDialogPanelComponent.h"
#include "ui/controls/SxImageComponent.h"

namespace alertparts
{
void addToMainComponent(juce::Component& alert)
{
    if (auto* main = SxMainComponentServices::get().getMainComponent())
        sxAddAndMakeVisible(*main, &alert);
    sxSetBounds(alert, "(parent.width / 2) - (width / 2), -201, left + 600, top + 200");
}

void addPanelAndIcon(juce::Component& alert, const juce::String& iconBounds)
{
    auto* panel = new SxDialogPanelComponent();
    sxAddAndMakeVisible(alert, panel);
    sxSetBounds(*panel, "0, 0, left + parent.width, top + parent.height");
    panel->buildPanel();

    // Added after the panel, so the icon is drawn over it.
    auto* icon = new SxImageComponent();
    icon->setImage(BuiltInArtwork::getImage("applicationIcon"), juce::RectanglePlacement::stretchToFit);
    sxAddAndMakeVisible(alert, icon);
    sxSetBounds(*icon, iconBounds);
}

void slideIn(juce::Component& alert, EaseComponentAnimator& animator)
{
    // With the positioner still attached, a resize of the parent during the slide would put the
    // alert back at its old bounds.
    sxSetPositioner(alert, nullptr);
    const auto bounds = alert.getBounds();
    // From -201 this gives -201 + 200 - 24 = -25, the top that anchor then holds.
    animator.animateComponent(&alert, bounds.withY(bounds.getY() + bounds.getHeight() - 24), 300, false, 10, 1.0f);
    SxMainComponentServices::get().presentModalOverlay(&alert, true);
}

void anchor(juce::Component& alert)
{
    sxSetBounds(alert, "(parent.width / 2) - (width / 2), -25, left + 600, top + 200");
}

void slideOut(juce::Component& alert, EaseComponentAnimator& animator)
{
    sxSetPositioner(alert, nullptr);
    const auto bounds = alert.getBounds();
    // From the anchored -25 this gives -25 - 200 - 47 = -272, which puts the bottom edge at -72.
    animator.animateComponent(&alert, bounds.withY(bounds.getY() - bounds.getHeight() - 47), 300, false, 9, 1.0f);
}

juce::ImageButton* makeFaceButton(const juce::String& name, const juce::Image& face, const juce::Image& downFace)
{
    auto* button = new juce::ImageButton(name);
    button->setImages(false, true, true, face, 0.9f, {}, face, 1.0f, {}, downFace, 1.0f, {});
    button->setSize(face.getWidth() / 2, face.getHeight() / 2);
    return button;
}

void deleteChildren(juce::Component& alert)
{
    // The captions go first: once the buttons are deleted, nothing would lead to them any more.
    for (auto* child : alert.getChildren())
        if (dynamic_cast<juce::ImageButton*>(child) != nullptr)
            child->deleteAllChildren();
    alert.deleteAllChildren();
}

juce::Label* makeLabel(const juce::String& name, const juce::String& text, juce::Justification justification)
{
    auto* label = new juce::Label(name, text);
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setJustificationType(justification);
    label->setInterceptsMouseClicks(false, false);
    return label;
}
}
