/*
 * Defines the application's commands, builds the menus that show them and carries them out. A
 * static table gives each command its text, default key and availability; getCommandInfo turns a
 * row into what the command manager needs, and perform passes the command on, mostly to the host.
 * The host is asked for its state whenever a menu is built or a command's info is requested, so
 * the controller keeps no copy that could go stale. Commands have to be registered with the
 * manager before a menu can show them, which the constructor does.
 */
#include "app/MainCommandController.h"

#include "app/GenericAppComponent.h"
#include "app/GenericAppDocument.h"
#include "app/SxSoftwareUpdater.h"
#include "core/SxLauncher.h"
#include "ui/lists/SxAlertComponent.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace
{
namespace Command
{
// Two runs must stay consecutive because getAllCommands loops over them: undo to selectAll (8194
// to 8201) and zoomIn to tab (12289 to 12293). The other ids are listed there one by one, so a new
// command needs an entry there, a row in the table and a case in perform.
enum : juce::CommandID
{
    savePreset = 8192,
    saveOrApply = 8193,
    undo = 8194,
    redo = 8195,
    cut = 8196,
    copy = 8197,
    paste = 8198,
    pasteAndMatchStyle = 8199,
    del = 8200,
    selectAll = 8201,
    preferences = 8208,
    getPhoto = 8209,
    print = 8210,
    zoomIn = 12289,
    zoomOut = 12290,
    fitInWindow = 12291,
    actualSize = 12292,
    tab = 12293,
    info = 16385,
    products = 16386,
    productTips = 16388,
    checkForUpdates = 16389,
    revealPresetFolder = 16390,
    productTipsAgain = 16391,
    about = 16392,
    pluginInstaller = 16640,
    defineDefaults = 16641,
    resetDefaults = 16642,
    openProject = 20480,
    saveProject = 20481,
    newProject = 20482,
    penGesture = 69889,
};
}

// The framework's command modifier is the Command key on macOS and Ctrl on Windows and Linux, so
// one table serves them all.
constexpr int command = juce::ModifierKeys::commandModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int alt = juce::ModifierKeys::altModifier;

// When a command is active.
enum class Availability
{
    always,
    controls,
    zoomable, // with the controls or in a tool mode
    outsidePlugin,
    controlsOutsidePlugin,
    pluginInstaller,
    getPhoto // also while nothing is open
};

// A command's text, description, availability and default key (0: none).
struct CommandRow
{
    juce::CommandID id;
    const char* text;
    const char* description;
    Availability availability;
    int key;
    int modifiers;
};

// Rows are found by id, so their order is free. A registered command without a row would get a
// category but no name, key or active state from getCommandInfo.
const CommandRow commandRows[] = {
    { Command::savePreset, "Save Preset", "Saves your current effect into a preset", Availability::controls, 's', command | shift },
    { Command::saveOrApply, "", "", Availability::controls, 's', command }, // text by host
    { Command::undo, "Undo", "This will revert your last change", Availability::controls, 'z', command },
    { Command::redo, "Redo", "This will Apply your last change back", Availability::controls, 'z', command | shift },
    { Command::cut, "Cut", "", Availability::controls, 'x', command },
    { Command::copy, "Copy", "", Availability::controls, 'c', command },
    { Command::paste, "Paste", "", Availability::controls, 'v', command },
    { Command::pasteAndMatchStyle, "Past and Match Style", "", Availability::controls, 'v', command | alt | shift },
    { Command::del, "Delete", "", Availability::controls, 0, 0 },
    { Command::selectAll, "Select All", "Selects All", Availability::controls, 'a', command },
    { Command::preferences, "Preferences", "Preferences", Availability::always, 0, 0 },
    { Command::getPhoto, "Get Photo...", "", Availability::getPhoto, 'o', command },
    { Command::print, "Print", "Print", Availability::controls, 'p', command },
    { Command::zoomIn, "Zoom In", "", Availability::zoomable, '=', command },
    { Command::zoomOut, "Zoom Out", "", Availability::zoomable, '-', command },
    { Command::fitInWindow, "Fit In Window", "", Availability::zoomable, '0', command },
    { Command::actualSize, "Actual Size", "", Availability::zoomable, '1', command },
    { Command::tab, "Tab", "Reserved for app-specific Tab handling", Availability::always, juce::KeyPress::tabKey, 0 },
    { Command::info, "Varnolt Info", "", Availability::always, 0, 0 },
    { Command::products, "Varnolt Products", "", Availability::always, 0, 0 },
    { Command::productTips, "Product Tips", "", Availability::always, 0, 0 },
    { Command::productTipsAgain, "Product Tips", "", Availability::always, 0, 0 },
    { Command::checkForUpdates, "Check for Updates", "", Availability::always, 0, 0 },
    { Command::revealPresetFolder, "Reveal Preset Folder", "", Availability::always, 0, 0 },
    { Command::about, "About ", "", Availability::always, 0, 0 }, // followed by the application's name
    { Command::pluginInstaller, "Photoshop/Affinity Plugin...", "Install or locate the included plugin",
      Availability::pluginInstaller, 0, 0 },
    { Command::defineDefaults, "Define Current Settings as Defaults", "", Availability::controls, 0, 0 },
    { Command::resetDefaults, "Reset Default Settings", "", Availability::controls, 0, 0 },
    { Command::openProject, "Open Project", "Opens a Project File", Availability::outsidePlugin, 0, 0 },
    { Command::saveProject, "Save Project", "Saves your current effect into a project", Availability::controlsOutsidePlugin, 0, 0 },
    { Command::newProject, "New Project", "Start a new workspace", Availability::outsidePlugin, 'n', command },
    { Command::penGesture, "Pen Gesture", "", Availability::always, 0, 0 },
};

// Whether a command of that availability is active now.
bool isCommandAvailable(MainCommandController::Host& c, Availability availability)
{
    const bool plugin = c.isPluginSession();
    const bool controls = c.areControlsEnabled();
    switch (availability)
    {
        case Availability::always: return true;
        case Availability::controls: return controls;
        case Availability::zoomable: return controls || c.isToolModeActive();
        case Availability::outsidePlugin: return ! plugin;
        case Availability::controlsOutsidePlugin: return controls && ! plugin;
        case Availability::pluginInstaller: return c.hasPluginInstaller() && ! plugin;
        // With no image shown this is active even though the controls are off; once an image is
        // shown, the controls must be on. A plug-in session rules it out in both cases.
        case Availability::getPhoto: return (! c.documentShowsImage() || controls) && ! plugin;
    }
    // Each enumerator returns above, so this is reached only by a value outside the enum, which
    // then counts as inactive.
    return false;
}

// The save command's text and description for the host code.
std::pair<juce::String, juce::String> saveOrApplyCommandText(int hostCode)
{
    // Only the wording is chosen here; perform calls the same host method whatever the code. Codes
    // 2, 9, 10 and 11 share the general host text, and a code without a case gets the text for
    // saving a photo.
    switch (hostCode)
    {
        case 2:
        case 9:
        case 10:
        case 11: return { "Apply to Photo...", "Save your changes and go back to Host." };
        case 4: return { "Apply to Photo...", "Save your changes and go back to Lightroom." };
        case 3: return { "Apply to Photo...", "Save your changes and go back to Aperture." };
        case 8: return { "Apply to Photo...", "Save your changes and go back to Photos." };
        default: return { "Save Photo...", "Saves your current photo" };
    }
}

// The answer of a user's update check.
void showUpdateAnswer(const SxSoftwareUpdater::CheckResult& result)
{
    // Without a main component there is no application name to put into the message, so the answer
    // is dropped.
    auto* component = GenericAppComponent::getInstance();
    if (component == nullptr)
        return;
    const juce::String name = component->getApplicationFolderName();
    juce::String message;
    // Tested first so that a feed that could not be read is not reported as having the newest
    // version.
    if (! result.feedRead)
        message = "The update information could not be loaded. Please check your internet connection and try again.";
    else if (result.newerVersionAvailable)
        message = name + " " + result.latestVersion + " is available. You have version " + result.currentVersion + ".";
    else
        message = "You have the newest version of " + name + " (" + result.currentVersion + ").";
    new SxAlertComponent("updateAlert", "Check for Updates", message, nullptr);
}
}

// Registering calls getAllCommands and getCommandInfo on this object straight away. The host is
// therefore already asked for its host code, folder name and the state behind each availability
// during construction, and must be able to answer by then.
MainCommandController::MainCommandController(Host& owner) : host(owner)
{
    commandManager.registerAllCommandsForTarget(this);
    // Commands of the application object share the same manager, so menus and keys can reach them
    // as well.
    if (auto* application = juce::JUCEApplication::getInstance())
        commandManager.registerAllCommandsForTarget(application);
    // The search for a command's target starts here instead of at the component that has the
    // keyboard focus.
    commandManager.setFirstCommandTarget(this);
    // Lets the menu bar refresh itself when the manager reports that the commands have changed.
    setApplicationCommandManagerToWatch(&commandManager);
}

MainCommandController::~MainCommandController()
{
    // Ends the watch while the manager still exists, so that the menu model is not left holding a
    // pointer to it.
    setApplicationCommandManagerToWatch(nullptr);
}

//==============================================================================
// Menus.

juce::StringArray MainCommandController::getMenuBarNames()
{
    // getMenuForIndex compares these exact words. A name changed only here would match no branch
    // there, and its menu would come up empty.
    return { "File", "Edit", "Window", "Help" };
}

// Builds the menu anew on each call and picks it by name, ignoring the index, so the order of the
// menu bar can change freely. Items take their text, shortcut and enabled state from the command
// manager: an inactive command stays visible but greyed, while the host conditions below leave an
// item out altogether.
juce::PopupMenu MainCommandController::getMenuForIndex(int, const juce::String& menuName)
{
    auto* commands = &commandManager;
    juce::PopupMenu menu;
    if (menuName == "File")
    {
        menu.addCommandItem(commands, Command::getPhoto);
        menu.addCommandItem(commands, Command::saveOrApply);
        menu.addSeparator();
        if (host.hasProjectMenuItems())
        {
            menu.addCommandItem(commands, Command::openProject);
            menu.addCommandItem(commands, Command::saveProject);
        }
        if (host.hasNewProjectMenuItem())
            menu.addCommandItem(commands, Command::newProject);
        // The framework ignores a separator that directly follows another one, so no double line
        // appears when the project items above are left out.
        menu.addSeparator();
        menu.addCommandItem(commands, Command::savePreset);
        menu.addSeparator();
        if (host.hasPluginInstaller())
        {
            menu.addCommandItem(commands, Command::pluginInstaller);
            menu.addSeparator();
        }
        menu.addCommandItem(commands, Command::preferences);
        menu.addSeparator();
        menu.addCommandItem(commands, Command::print);
    }
    else if (menuName == "Edit")
    {
        menu.addCommandItem(commands, Command::undo);
        menu.addCommandItem(commands, Command::redo);
        menu.addSeparator();
        // The framework's standard items show only where a target registers them.
        menu.addCommandItem(commands, juce::StandardApplicationCommandIDs::cut);
        // These are the framework's ids, not Command::copy and its neighbours, so choosing them
        // does not lead to the cases in perform.
        menu.addCommandItem(commands, juce::StandardApplicationCommandIDs::copy);
        menu.addCommandItem(commands, juce::StandardApplicationCommandIDs::paste);
        if (host.isLayersMode())
            menu.addCommandItem(commands, Command::selectAll);
        menu.addCommandItem(commands, juce::StandardApplicationCommandIDs::deselectAll);
    }
    else if (menuName == "Window")
    {
        menu.addCommandItem(commands, Command::zoomIn);
        menu.addCommandItem(commands, Command::zoomOut);
        menu.addCommandItem(commands, Command::fitInWindow);
        menu.addCommandItem(commands, Command::actualSize);
    }
    else if (menuName == "Help")
    {
        if (host.isLayersMode() || host.hasRevealPresetFolderMenuItem())
        {
            menu.addCommandItem(commands, Command::revealPresetFolder);
            menu.addSeparator();
        }
        if (host.hasDefaultSettingsMenuItems())
        {
            menu.addCommandItem(commands, Command::defineDefaults);
            menu.addCommandItem(commands, Command::resetDefaults);
            menu.addSeparator();
        }
        menu.addCommandItem(commands, Command::info);
        if (host.updatesEnabled())
            menu.addCommandItem(commands, Command::checkForUpdates);
        menu.addCommandItem(commands, Command::products);
    }
    return menu;
}


//==============================================================================
// The command target.


void MainCommandController::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    // The manager registers exactly the ids listed here, and addCommandItem adds nothing for an id
    // that is not registered.
    commands.addArray({ Command::getPhoto, Command::openProject, Command::savePreset, Command::saveOrApply,
                        Command::saveProject, Command::newProject, Command::preferences, Command::print });
    // The bounds are inclusive: eight ids, from 8194 to 8201. An unused number inside the range
    // would be registered as a command without a name.
    for (juce::CommandID id = Command::undo; id <= Command::selectAll; ++id)
        commands.add(id);
    // Five ids, from 12289 to 12293. Tab is among them although no menu shows it, because its key
    // works only for a registered command.
    for (juce::CommandID id = Command::zoomIn; id <= Command::tab; ++id)
        commands.add(id);
    commands.addArray({ Command::about, Command::info, Command::productTips, Command::productTipsAgain,
                        Command::products, Command::checkForUpdates, Command::revealPresetFolder,
                        Command::pluginInstaller, Command::defineDefaults, Command::resetDefaults,
                        Command::penGesture });
}

void MainCommandController::getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    const auto* row = std::find_if(std::begin(commandRows), std::end(commandRows),
                                   [commandID](const CommandRow& r) { return r.id == commandID; });
    // For an id outside the table only the category is set, and the rest of the result stays as
    // the caller passed it.
    if (row == std::end(commandRows))
    {
        result.categoryName = "General";
        return;
    }
    // Copied into strings because two commands get their wording at run time: saving takes both
    // texts from the host code, and the about command has the application's folder name appended
    // to "About ".
    juce::String text = row->text, description = row->description;
    if (commandID == Command::saveOrApply)
        std::tie(text, description) = saveOrApplyCommandText(host.getHostCode());
    else if (commandID == Command::about)
        text << host.getApplicationFolderName();
    result.setInfo(text, description, "General", 0);
    // This does more than grey the menu item: the framework asks again just before it runs a
    // command and skips an inactive one. That is why most cases in perform do not test the
    // conditions themselves.
    result.setActive(isCommandAvailable(host, row->availability));
    // Save Preset and the save command both use 's' and differ only in Shift, so the modifiers
    // matter as much as the key.
    if (row->key != 0)
        result.addDefaultKeypress(row->key, row->modifiers);
    // Keeps Tab out of the framework's key mapping editor, where users could otherwise give it
    // another key.
    if (commandID == Command::tab)
        result.flags |= juce::ApplicationCommandInfo::hiddenFromKeyEditor;
}


// Returning true tells the framework that the command was dealt with here; false makes it try the
// next target.
bool MainCommandController::perform(const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    switch (info.commandID)
    {
        case Command::savePreset: host.showSavePresetDialog(); break;
        case Command::saveOrApply: host.saveOrApplyImage(); break;
        case Command::undo: host.undo(); break;
        case Command::redo: host.redo(); break;
        // These ids share one empty action but still return true, so the framework looks for no
        // further target.
        case Command::cut:
        case Command::copy:
        case Command::paste:
        case Command::pasteAndMatchStyle:
        case Command::del:
        case Command::tab:
        case Command::productTips:
        case Command::productTipsAgain:
        case Command::penGesture:
            break;
        case Command::selectAll: host.selectAll(); break;
        case Command::preferences: host.showPreferences(); break;
        case Command::getPhoto: host.chooseImageToOpen(); break;
        case Command::print: host.printImage(); break;
        case Command::zoomIn:
            // The host may have no document view. The zoom commands then do nothing, yet still
            // count as handled.
            if (auto* view = host.getDocumentView())
                view->zoomIn();
            break;
        case Command::zoomOut:
            if (auto* view = host.getDocumentView())
                view->zoomOut();
            break;
        case Command::fitInWindow:
            if (auto* view = host.getDocumentView())
                view->fitInWindow(false);
            break;
        case Command::actualSize:
            if (auto* view = host.getDocumentView())
                view->showActualSize();
            break;
        case Command::info: host.showInfoPage(); break;
        case Command::products: host.showProductsPage(); break;
        case Command::checkForUpdates:
            // The callback shows an alert for each outcome: a newer version, no newer version, or
            // a feed that could not be read.
            SxSoftwareUpdater::getSharedUpdater().checkForUpdates(showUpdateAnswer);
            break;
        case Command::revealPresetFolder:
        {
            const juce::File root = host.getEffectPresetsRoot();
            // Creates the folder before showing it, since it may not exist yet; an existing folder
            // is left as it is.
            root.createDirectory();
            SxLauncher::revealInFileManager(root);
            break;
        }
        case Command::about: host.showAboutBox(); break;
        case Command::pluginInstaller:
            if (host.hasPluginInstaller())
                host.openPluginInstaller();
            break;
        case Command::defineDefaults: host.saveCurrentSettingsAsDefaults(); break;
        case Command::resetDefaults:
            // The same value is removed from both settings files, and either may be absent without
            // stopping the other. The default layer settings file is also saved at once.
            if (auto* settings = host.getMainSettingsFile())
                settings->removeValue("startupLayerSettings");
            if (auto* defaults = host.getDefaultLayerSettingsFile())
            {
                defaults->removeValue("startupLayerSettings");
                defaults->save();
            }
            break;
        case Command::openProject: host.openProject(); break;
        case Command::saveProject: host.saveProject(false); break;
        case Command::newProject: host.newProject(1); break;
        // An id without a case is refused, so that another target, such as the application, can
        // take it.
        default:
            return false;
    }
    return true;
}
