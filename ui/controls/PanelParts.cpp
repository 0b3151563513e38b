/*
 * Builds panel pieces from built-in artwork that is looked up by name. Both functions hand back a
 * raw new object and keep no pointer to it, so its lifetime is the caller's concern.
 */
#include "ui/controls/PanelParts.h"

#include "ui/BuiltInArtwork.h"
#include "ui/HorizontalTileComponent.h"
#include "ui/controls/SxImageComponent.h"

namespace panelparts
{
HorizontalTileComponent* makeStrip(const juce::String& prefix)
{
    return new HorizontalTileComponent(BuiltInArtwork::getImage(prefix + "Left"),
                                       BuiltInArtwork::getImage(prefix + "Middle"),
                                       BuiltInArtwork::getImage(prefix + "Right"));
}

SxImageComponent* makeInset(const juce::String& name, const juce::String& artwork)
{
    auto* inset = new SxImageComponent(name);
    inset->setImage(BuiltInArtwork::getImage(artwork), juce::RectanglePlacement::stretchToFit);
    return inset;
}
}
