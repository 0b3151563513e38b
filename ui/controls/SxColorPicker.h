#pragma once

#include "ui/SxColorPickerCallback.h"
#include "ui/controls/SxColorSelector.h"
#include "ui/controls/SxDialogPanelComponent.h"
#include "ui/lists/SxCallOutBox.h"
#include "ui/GenericAppDocumentMouseInterceptCallback.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxCallOutBox;
class SxColorPickerCallback;
class SxColorSelector;
class SxDialogPanelComponent;

// A framed colour swatch bound to a packed colour (alpha in bits 0-7, red
// 8-15, green 16-23, blue 24-31). A click opens the colour selector: in a
// call-out box (while it is open a click on the photograph picks its colour),
// or with useDialogPanel in a "Select Color" dialog, shown in a call-out box
// when the main component is wider than 320 pixels and as a full-window sheet
// with a Done button otherwise. Every live change writes the bound value and
// reports to the callback.
class SxColorPicker : public GenericAppDocumentMouseInterceptCallback,
                      public juce::Button,
                      public SxUpdateComponent,
                      public juce::ChangeListener,
                      public juce::Button::Listener,
                      public SxControlChangedCallback,
                      public juce::KeyListener
{
public:
    SxColorPicker(const juce::String& name, juce::Colour colour, juce::Colour outlineColour, bool useDialogPanel);
    ~SxColorPicker() override;

    // A pick on the photograph: outside the preview image it closes the pop-up;
    // a pixel that is not fully transparent becomes the selector's colour.
    void interceptedMouseUp(const juce::MouseEvent& event) override;

    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    // Escape in the full-window sheet acts as its Done button.
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Button::keyPressed;
    // The call-out box closed.
    void controlChanged(juce::Component* component) override;
    void buttonClicked(juce::Button* button) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void updateFromModel() override;
    virtual void setAlphaEnabled(bool flag);

    // Shows a packed colour without writing the bound value or reporting.
    void setColour(juce::uint32 packed);
    using juce::Button::setColour;
    void setPickerEnabled(bool flag);

    SxColorSelector* getSelector() const { return selector; }
    SxCallOutBox* getCallOutBox() const { return callOutBox; }
    SxDialogPanelComponent* getDialogPanel() const { return dialogPanel; }
    juce::ImageButton* getDoneButton() const { return doneButton; }
    juce::Colour getSwatchColour() const { return colour; }
    bool isOpen() const { return callOutBox != nullptr || doneButton != nullptr; }

    SxColorPickerCallback* callback = nullptr;
    SxCallOutBox* callOutBox = nullptr;
    bool enabled = true;
    bool useDialogPanel;
    bool reportOnOpen = false;
    bool reportWhileChanging = true;
    bool reportOnClose = false;
    bool wideLayout = false;
    juce::Colour colour;
    juce::Colour outlineColour;
    SxColorSelector* selector = nullptr;
    SxDialogPanelComponent* dialogPanel = nullptr;
    juce::ImageButton* doneButton = nullptr;
    juce::uint32* boundValue = nullptr;
    bool alphaEnabled = false;

private:
    void open();
    void openCallOut();
    void openDialog();
    void closeWithDone();
    // Deletes the call-out box and the dialog panel, keeping the selector.
    void releasePopUp();
    void report(juce::Colour reported);
    // The framework fixes the selector's alpha option when it is built: a new
    // selector with the current colour replaces one built the other way.
    void matchSelectorToAlphaOption();

    // The pop-up lives in the main component, which may delete it first (when
    // the application closes): these tell whether it is still there.
    juce::Component::SafePointer<juce::Component> callOutBoxAlive, dialogPanelAlive, selectorAlive;
    void createSelector(juce::Colour current);
    void destroySelector();
};
