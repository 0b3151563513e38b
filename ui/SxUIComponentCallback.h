#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
class GenericImageList;

// Owner of an SxUIComponent panel: receives its controls' changes and image-list choices.
class SxUIComponentCallback
{
public:
    virtual ~SxUIComponentCallback() = default;

    virtual void controlChanged(juce::Component* control) {}
    virtual void imageListItemChosen(GenericImageList* list, int index) {}
};
