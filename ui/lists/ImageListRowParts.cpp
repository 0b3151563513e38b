/*
 * Sets up the two halves of a labelled row: the collapsed list that opens a chooser and the
 * caption text. The caller provides the list, while the caption is allocated here and handed back.
 */
#include "ui/lists/ImageListRowParts.h"

#include "ui/SxLabel.h"
#include "ui/lists/GenericImageList.h"

namespace imagelistparts
{
void setUpCollapsedList(juce::Component& parent, GenericImageList& list, const juce::String& groupName,
                        const juce::String& title, bool showNumberBadges, bool showSelectionHighlight)
{
    sxAddAndMakeVisible(parent, &list);
    // The empty store file makes the list read the resource archive.
    list.setSource(groupName, {});
    list.collapsed = true;
    list.thumbnailSize = 65;
    list.columns = 3;
    list.title = title;
    list.showNumberBadges = showNumberBadges;
    list.showSelectionHighlight = showSelectionHighlight;
    sxSetSize(list, 50, 50);
    // Comes last, so that the build sees the fields and the size set above.
    list.rebuild();
}

SxLabel* addRowCaption(juce::Component& parent, const juce::String& text, juce::Justification justification,
                       const juce::String& bounds)
{
    auto* label = new SxLabel("SxLabelSliderLabel", text);
    label->setFont(juce::Font(12.0f, juce::Font::plain));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setJustificationType(justification);
    label->setInterceptsMouseClicks(false, false);
    sxAddAndMakeVisible(parent, label);
    sxSetBounds(*label, bounds);
    return label;
}
}
