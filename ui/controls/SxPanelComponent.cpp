/*
 * Builds the frame of a panel as heap children placed by expression strings that follow the
 * parent's size. buildPanel adds a container first and puts strips, insets and the fill into it,
 * each drawn over the ones before, so the order of the calls is the stacking order. The title
 * label goes on the panel itself, above the container. The dialog methods slide the whole panel,
 * turn keys into button callbacks and add a header strip.
 */
#include "ui/controls/SxPanelComponent.h"

#include "ui/BuiltInArtwork.h"
#include "ui/ColorComponent.h"
#include "ui/HorizontalTileComponent.h"
#include "ui/controls/PanelParts.h"
#include "ui/controls/SxDialogPanelComponent.h"
#include "ui/controls/SxImageComponent.h"

using panelparts::addWithBounds;
using panelparts::makeInset;
using panelparts::makeStrip;

SxPanelComponent::SxPanelComponent(bool withoutTitleBar, bool withShortBody)
    : SxComponent(juce::String()), noTitleBar(withoutTitleBar), shortBody(withShortBody)
{
}

SxPanelComponent::~SxPanelComponent()
{
    // Takes the container, the title label and whatever the owner added on top, so that content
    // must be on the heap and not be owned elsewhere.
    deleteAllChildren();
}

void SxPanelComponent::setTitle(const juce::String& text)
{
    // Kept even before buildPanel has made the label, which then starts with this text.
    title = text;
    if (titleLabel != nullptr)
        titleLabel->setText(text, juce::sendNotification);
}

// Run it once: a second call would add a second frame on top and point titleLabel at a new label.
void SxPanelComponent::buildPanel()
{
    // An SxComponent, so that the strips go with it.
    auto* container = addWithBounds(*this, new SxComponent("mainContainer"),
                                    "0,0, left + parent.width, top + parent.height");
    buildTitleBar(container);

    // With a title bar and a height of 300, the title takes 0 to 27, the body 246 pixels from 27
    // to 273, and the bottom strip the last 27.
    auto* bodyStrip = addWithBounds(*container, makeStrip("panelBody"),
                                    noTitleBar ? "0, 0, left + parent.width, top + parent.height - 27"
                                               : "0, 27, left + parent.width, top + parent.height - 27 - 27");
    bodyStrip->setOpaque(true);
    auto* bottomStrip = addWithBounds(*container, makeStrip("panelBottom"),
                                      "0, parent.height - 27, left + parent.width, top+27");
    bottomStrip->setOpaque(true);

    addWithBounds(*container, makeInset("topInsetImgComp", "panelTopInset"),
                  noTitleBar ? "3, 23, left+parent.width - 6, top+27" : "3, 30, left+parent.width - 6, top+27");

    juce::String centreBounds = noTitleBar ? "3, 23, left+parent.width - 6, top+parent.height - 27"
                                           : "3, 27, left+parent.width - 6, top+parent.height - 27 - 27";
    // shortBody overrides noTitleBar, here and for the fill below: the top is 27 either way. At
    // height 300 the inset is 300 - 54 - 10 = 236 tall.
    if (shortBody)
        centreBounds = "3, 27, left+parent.width - 6, top+parent.height - 27 - 27 - 10";
    addWithBounds(*container, makeInset("centerInsetImgComp", "panelCentreInset"), centreBounds);

    auto* fill = new ColorComponent();
    fill->colour = juce::Colour(32, 32, 32);
    fill->setOpaque(true);
    juce::String fillBounds = noTitleBar ? "5, 23, left+parent.width - 10, top+parent.height - 27"
                                         : "5, 27, left+parent.width - 10, top+parent.height - 27 - 27";
    if (shortBody)
        fillBounds = "5, 27, left+parent.width - 10, top+parent.height - 27 - 27 - 10";
    addWithBounds(*container, fill, fillBounds);
}

void SxPanelComponent::buildTitleBar(juce::Component* container)
{
    if (! noTitleBar)
        addWithBounds(*container, makeStrip("panelTitle"), "0, 0, left+parent.width, top+27");

    titleLabel = new juce::Label("SxPanelComponentTitleLabel", title);
    titleLabel->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    titleLabel->setJustificationType(juce::Justification::centred);
    if (noTitleBar)
    {
        // Kept so that setTitle has somewhere to go, but never shown.
        addChildComponent(titleLabel);
        return;
    }
    // Sized first because the expression reads the label's own width: in a panel 400 wide it gives
    // 200 - 95 = 105.
    titleLabel->setSize(190, 23);
    addWithBounds(*this, titleLabel, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");
}

void SxDialogPanelComponent::slideIntoView(EaseComponentAnimator& animator)
{
    // The positioner comes off first so that expression bounds do not pull against the animation.
    // The target is relative to the present bounds: a dialog 300 tall at y -300 ends at -24, its
    // top 24 pixels still above the parent's edge.
    sxSetPositioner(*this, nullptr);
    const auto bounds = getBounds();
    animator.animateComponent(this, bounds.withY(bounds.getY() + bounds.getHeight() - 24), 450, false, 10, 1.0f);
}

// Not the mirror of slideIntoView: it travels the full height plus 47, so a dialog 300 tall goes
// from -24 to -371.
void SxDialogPanelComponent::slideOutOfView(EaseComponentAnimator& animator)
{
    sxSetPositioner(*this, nullptr);
    const auto bounds = getBounds();
    animator.animateComponent(this, bounds.withY(bounds.getY() - bounds.getHeight() - 47), 400, false, 9, 1.0f);
}

// Calls the listener directly, so the button shows no press and its other listeners hear nothing.
// A null ok or cancel reaches the listener as null. The result tells the caller whether the key
// was used.
bool SxDialogPanelComponent::clickForKey(const juce::KeyPress& key, juce::Button::Listener& listener, juce::Button* ok,
                                         juce::Button* cancel)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        listener.buttonClicked(cancel);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        listener.buttonClicked(ok);
        return true;
    }
    return false;
}

void SxDialogPanelComponent::addHeaderStrip()
{
    const juce::Image inset = BuiltInArtwork::getImage("panelCentreInset");
    addWithBounds(*this, new HorizontalTileComponent(inset, inset, inset), "0, 0, left+parent.width, top+27");
}
