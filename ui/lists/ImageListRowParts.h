#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GenericImageList;
class SxLabel;

// Pieces shared by the labelled image-list rows and the image-list sliders.
namespace imagelistparts
{
// A collapsed list of the archive group as a 50 x 50 toggle: added to the
// parent, its source set, 3 columns of 65-pixel thumbnails, built.
// showNumberBadges and showSelectionHighlight are applied before the build.
void setUpCollapsedList(juce::Component& parent, GenericImageList& list, const juce::String& groupName,
                        const juce::String& title, bool showNumberBadges = true, bool showSelectionHighlight = true);

// A row caption "SxLabelSliderLabel": plain 12-point light text, letting clicks through.
SxLabel* addRowCaption(juce::Component& parent, const juce::String& text, juce::Justification justification,
                       const juce::String& bounds);
}
