#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The save panel of the application: a sheet over the main window with a
// title, a file browser in save mode (folder, name field), an optional
// accessory view under it and "Cancel" and "Save" buttons. Saving over an
// existing file asks first. It ends with result 1 (Save) or 0 (Cancel).
class SxSavePanel : public juce::Component, public juce::Button::Listener
{
public:
    SxSavePanel();
    ~SxSavePanel() override;

    void setTitle(const juce::String& text);
    juce::String getTitleText() const { return titleLabel.getText(); }
    void setDirectory(const juce::File& folder);
    juce::File getDirectory() const;
    void setNameFieldStringValue(const juce::String& name);
    juce::String getNameFieldStringValue() const;
    // The extensions (without the dot) the browser lists; empty lists every file.
    void setAllowedFileTypes(const juce::StringArray& extensions);
    juce::StringArray getAllowedFileTypes() const { return allowedTypes; }
    // The view shown under the browser (not owned; null for none).
    void setAccessoryView(juce::Component* view);
    juce::Component* getAccessoryView() const { return accessory; }

    // The file the panel ended with; none before it ended or after Cancel.
    juce::File getURL() const;

    // Shows the panel over parent, modally; done receives the result once.
    void beginSheet(juce::Component* parent, std::function<void(int result)> done);
    // Ends the panel with the result (what the buttons do).
    void finish(int result);
    bool isShowingSheet() const { return showing; }

    // The Save button: asks before replacing an existing file, then finishes with 1.
    void confirmSave();

    void resized() override;
    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* button) override;
    bool keyPressed(const juce::KeyPress& key) override;

    juce::FileBrowserComponent& getBrowser() { return *browser; }

private:
    class TypeFilter;
    void updateFilter();

    juce::Label titleLabel;
    // The browser's one filter: its folder scanner reads it on a thread of its own.
    std::unique_ptr<TypeFilter> filter;
    std::unique_ptr<juce::FileBrowserComponent> browser;
    juce::TextButton saveButton { "Save" }, cancelButton { "Cancel" };
    juce::Component* accessory = nullptr;
    juce::StringArray allowedTypes;
    std::function<void(int)> completion;
    juce::File chosen;
    bool showing = false;
    JUCE_DECLARE_WEAK_REFERENCEABLE(SxSavePanel)
};
