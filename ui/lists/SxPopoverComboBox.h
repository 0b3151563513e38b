#pragma once

#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxPopoverComboBoxCallback.h"
#include "ui/controls/SxImageButton.h"
#include "ui/lists/SxCallOutBox.h"
#include "ui/lists/SxScroller.h"

#include <vector>

// The application's pop-up menu: text rows, disabled text rows and picture
// rows in a scrolling call-out box that points at the control that opened it.
// Choosing a row reports its index and closes the list; closing it otherwise
// is reported as a control change. The box itself is never shown; it is
// filled and shown once.
class SxPopoverComboBox : public SxComponent, public juce::Button::Listener, public SxControlChangedCallback
{
public:
    SxPopoverComboBox(const juce::String& componentName, int listWidth, int maxListHeight, bool verticalOnly);
    ~SxPopoverComboBox() override;

    void buttonClicked(juce::Button* row) override;
    virtual void setRowHeight(int height);
    // The call-out box closed by itself.
    void controlChanged(juce::Component* control) override;
    virtual void addItem(const juce::String& text, float fontSize, const juce::Colour& textColour);
    // A row drawn like the others that cannot be chosen.
    virtual void addDisabledItem(const juce::String& text, float fontSize, const juce::Colour& textColour);
    virtual void addImageItem(const juce::String& text, const juce::Image& image);
    // Builds the list and opens the call-out box at the anchor.
    virtual void showPopover(juce::Component* anchor);
    // Every row whose item text equals text.
    virtual void setItemEnabled(const juce::String& text, bool enabled);
    virtual juce::String getItemText(int index);

    int getNumItems() const { return (int) items.size(); }
    SxImageButton* getRow(int index) const;
    SxScroller* getScroller() const { return scroller; }
    juce::Component* getListArea() const { return listArea; }
    SxCallOutBox* getCallOut() const { return callOut; }
    int getRowHeight() const { return rowHeight; }

    struct Item
    {
        juce::String text;
        SxImageButton* row;
    };

    int listWidth;
    int maxListHeight;
    bool verticalOnly;
    std::vector<Item> items;
    SxCallOutBox* callOut = nullptr;
    SxScroller* scroller = nullptr;
    juce::Component* listArea = nullptr;
    SxPopoverComboBoxCallback* callback = nullptr;
    int rowHeight = 32;

protected:
    // The parent of the call-out: the main window's content, else the main component.
    static juce::Component* popoverParent();

private:
    SxImageButton* makeRow(const juce::String& text, const juce::Font& font, juce::Colour colour,
                           const juce::Image& image, bool pictureRow);
    void deleteCallOut();
    void deleteSeparators();

    std::vector<juce::Component*> separators;
};
