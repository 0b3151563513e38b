#pragma once

#include "ui/SxUpdateComponent.h"
#include "ui/lists/SxComboBoxLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The framework combo box in the dark skin, with a drop-down list no taller
// than maxListHeight, and optionally a font chooser whose entries are family
// names shown in their own fonts. Owners listen with juce::ComboBox::Listener.
class SxComboBox : public juce::ComboBox, public SxUpdateComponent
{
public:
    // maxListHeight -1 leaves the list as tall as the screen allows.
    SxComboBox(const juce::String& componentName, int maxListHeight, bool fontChooser);
    ~SxComboBox() override;

    void updateFromModel() override {}
    virtual void comboBoxHook() {}

    // Replaces the framework's selection: the label shows the item text in the
    // font of that name at height 17. Reselecting the shown id does nothing, and
    // nothing is reported when the box had no selection before.
    void setSelectedId(int newItemId, juce::NotificationType notification = juce::sendNotificationAsync);

    // The framework's drop-down menu, limited to maxListHeight, whose choice
    // goes through setSelectedId above.
    void showPopup() override;

    // The label that shows the selected text.
    juce::Label* getTextLabel() const;

    int maxListHeight;
    bool fontChooser;
    SxComboBoxLookAndFeel lookAndFeel;
};
