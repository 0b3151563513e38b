#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GenericAppDocumentPaintCallback;

// Shared steps of the slide-in wizards.
namespace wizardsupport
{
// Makes no tool current and clears the document's paint callback when it is painter.
void releaseDocument(GenericAppDocumentPaintCallback* painter);

// A wizard that is no longer inside a parent (Escape took it out of its panel)
// is not deleted with the panel: it goes on a later turn of the message loop.
void deleteLaterWhenDetached(juce::Component* wizard);

// Escape without modifier keys takes the wizard out of its parent; true when
// the key was Escape.
bool detachOnEscape(juce::Component& wizard, const juce::KeyPress& key);
}
