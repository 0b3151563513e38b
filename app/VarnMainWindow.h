#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericAppComponent;

// Whether moves and resizes of the main window are saved; false until the end
// of its constructor, so that construction and the restore are not saved back.
extern bool windowStateTracking;

// The application's only top-level window. It hosts the main component as its
// owned content, shows the component's menus in its menu bar (with "About"
// last in Help), restores and saves its position and size in the main
// settings file ("windowSavedState", written 10 s after the last move or
// resize), opens files handed over from outside and turns its close button
// into the application's quit request.
class VarnMainWindow : public juce::DocumentWindow, public juce::Timer
{
public:
    VarnMainWindow();
    ~VarnMainWindow() override;

    void resized() override;
    void moved() override;
    void closeButtonPressed() override;
    void timerCallback() override;

    // Opens the file a command-line style text names: quotes are stripped;
    // project files go to the main component's project opener, existing image
    // files to its image opener; anything else is ignored.
    void openFileFromOutside(const juce::String& text);
    // Hands several opened files to the main component.
    void openFileList(const juce::StringArray& paths);

    // The opening and limit sizes are MainLayout's.
    static constexpr int stateSaveDelayMs = 10000;
    static constexpr juce::CommandID aboutCommandID = 16392;

    GenericAppComponent* mainComponent = nullptr;
    bool savePending = false;
    juce::String rememberedState;

private:
    class MenuModel;
    std::unique_ptr<MenuModel> menuModel;
};
