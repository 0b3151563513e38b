#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GenericAppDocument;

// The commands of the main window: their table (text, description, when
// active, default key), the command manager, the target that performs them
// and the menu bar model that lists them. Runs on the message thread.
class MainCommandController : public juce::MenuBarModel,
                              public juce::ApplicationCommandTarget
{
public:
    // What the commands ask of the window and what they do there.
    class Host
    {
    public:
        virtual ~Host() = default;
        // When commands are active.
        virtual bool areControlsEnabled() = 0;
        virtual bool isToolModeActive() = 0;
        virtual bool isPluginSession() = 0;
        virtual bool documentShowsImage() = 0;
        virtual int getHostCode() = 0;
        virtual juce::String getApplicationFolderName() = 0;
        // Which items the menus list.
        virtual bool hasProjectMenuItems() = 0;
        virtual bool hasNewProjectMenuItem() = 0;
        virtual bool hasPluginInstaller() = 0;
        virtual bool isLayersMode() = 0;
        virtual bool hasRevealPresetFolderMenuItem() = 0;
        virtual bool hasDefaultSettingsMenuItems() = 0;
        virtual bool updatesEnabled() = 0;
        // What the commands do.
        virtual void showSavePresetDialog() = 0;
        virtual void saveOrApplyImage() = 0;
        virtual void undo() = 0;
        virtual void redo() = 0;
        virtual void selectAll() = 0;
        virtual void showPreferences() = 0;
        virtual void chooseImageToOpen() = 0;
        virtual void printImage() = 0;
        virtual GenericAppDocument* getDocumentView() = 0;
        virtual void showInfoPage() = 0;
        virtual void showProductsPage() = 0;
        virtual void showAboutBox() = 0;
        virtual void openPluginInstaller() = 0;
        virtual void saveCurrentSettingsAsDefaults() = 0;
        // The folder of the effect presets (created by the reveal command).
        virtual juce::File getEffectPresetsRoot() = 0;
        virtual juce::PropertiesFile* getMainSettingsFile() = 0;
        virtual juce::PropertiesFile* getDefaultLayerSettingsFile() = 0;
        virtual void openProject() = 0;
        virtual void saveProject(bool openPendingAfterSave) = 0;
        virtual void newProject(int kind) = 0;
        // The target after this one: a command target among the window's parents, or null.
        virtual juce::ApplicationCommandTarget* getNextCommandTarget() = 0;
    };

    // Registers the commands of this target and of the application object;
    // this target answers first.
    explicit MainCommandController(Host& host);
    ~MainCommandController() override;

    juce::ApplicationCommandManager& getCommandManager() { return commandManager; }

    // The menu bar: "File", "Edit", "Window", "Help".
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected(int, int) override {}

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return host.getNextCommandTarget(); }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform(const juce::ApplicationCommandTarget::InvocationInfo& info) override;

private:
    Host& host;
    juce::ApplicationCommandManager commandManager;

    JUCE_DECLARE_NON_COPYABLE(MainCommandController)
};
