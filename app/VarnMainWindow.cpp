/*
 * Builds the main window around the main component, in an order that matters: the component is
 * created and built, sized and handed to the window, then the menus, the look and the native title
 * bar follow, and the saved state is restored last. From then on moves and resizes record the
 * window state and restart a timer, whose callback writes the state to the settings file. The
 * destructor takes the parts down so that nothing keeps a pointer to something already deleted.
 */
#include "app/VarnMainWindow.h"

#include "app/AppGlobals.h"
#include "app/GenericAppComponent.h"
#include "app/GenericApplication.h"
#include "app/MainLayout.h"
#include "app/SingleAppComponent.h"
#include "app/SxMainWindowLookAndFeel.h"

// Stays false when there is no main settings file, so nothing is recorded then.
bool windowStateTracking = false;

// The main component's menus with the items other platforms keep in their
// application menu: Quit added last to "File", the about item last to "Help".
class VarnMainWindow::MenuModel : public juce::MenuBarModel, private juce::MenuBarModel::Listener
{
public:
    // Listens to the component's commands and unregisters in the destructor, so the component has
    // to outlive this model.
    MenuModel(GenericAppComponent& owner, const juce::String& applicationName)
        : component(owner), aboutText("About " + applicationName)
    {
        component.getCommands().addListener(this);
    }

    ~MenuModel() override { component.getCommands().removeListener(this); }

    juce::StringArray getMenuBarNames() override { return component.getMenuBarNames(); }

    juce::PopupMenu getMenuForIndex(int index, const juce::String& name) override
    {
        // The component hands over a menu by value, so the items added below do not pile up from
        // one opening to the next. The menus are told apart by name, and the separator is left out
        // when the menu is empty.
        auto menu = component.getMenuForIndex(index, name);
        if (name == "File")
        {
            if (menu.getNumItems() > 0)
                menu.addSeparator();
            // The application object's quit command: "Quit", ctrl+Q.
            menu.addCommandItem(component.getCommandManager(), juce::StandardApplicationCommandIDs::quit);
        }
        else if (name == "Help")
        {
            if (menu.getNumItems() > 0)
                menu.addSeparator();
            // The text given here replaces the command's registered name in the menu.
            menu.addCommandItem(component.getCommandManager(), aboutCommandID, aboutText);
        }
        return menu;
    }

    void menuItemSelected(int itemID, int index) override { component.menuItemSelected(itemID, index); }

private:
    // Passes a change in the component's commands on to the menu bar, which listens to this model
    // and not to the component.
    void menuBarItemsChanged(juce::MenuBarModel*) override { menuItemsChanged(); }
    void menuCommandInvoked(juce::MenuBarModel*, const juce::ApplicationCommandTarget::InvocationInfo&) override {}

    GenericAppComponent& component;
    juce::String aboutText;
};

VarnMainWindow::VarnMainWindow()
    : juce::DocumentWindow("VarnMainWindow", juce::Colour(211, 211, 211), juce::DocumentWindow::allButtons, true)
{
    setResizable(true, false);
    setResizeLimits(MainLayout::minimumWidth, MainLayout::minimumHeight, MainLayout::maximumSize, MainLayout::maximumSize);
    setTitleBarHeight(22);

    auto* application = GenericApplication::getInstance();
    // Without a GenericApplication the window falls back to a SingleAppComponent. The application
    // gets its pointer before startUp, so code reached from there can already find the component
    // through it.
    mainComponent = application != nullptr ? application->createMainComponent() : new SingleAppComponent();
    if (application != nullptr)
        application->mainComponent = mainComponent;

    mainComponent->startUp();
    mainComponent->buildUserInterface();
    mainComponent->setUpTooltips();

    // The total covers the user areas of all displays together, so with two screens side by side
    // the width is that of both.
    const auto displays = juce::Desktop::getInstance().getDisplays().getTotalBounds(true);
    const auto size = MainLayout::initialContentSize(displays.getWidth());
    mainComponent->setSize(size.getWidth(), size.getHeight());
    // The window owns the component from here on and takes its size from it; mainComponent remains
    // as a plain pointer.
    setContentOwned(mainComponent, true);
    centreWithSize(getWidth(), getHeight());

    const juce::String applicationName =
        application != nullptr ? application->getApplicationName() : mainComponent->getApplicationFolderName();
    menuModel = std::make_unique<MenuModel>(*mainComponent, applicationName);
    setMenuBar(menuModel.get());

    // Created once and never deleted, so it outlives every window that uses it.
    static SxMainWindowLookAndFeel* windowLookAndFeel = new SxMainWindowLookAndFeel();
    setLookAndFeel(windowLookAndFeel);
    setUsingNativeTitleBar(true);
    // The native title bar takes the framework's frame away: the content keeps its size.
    setContentComponentSize(size.getWidth(), size.getHeight());

    // A window that the size rule makes smaller than its limits starts at them.
    centreWithSize(juce::jmax(getWidth(), MainLayout::minimumWidth), juce::jmax(getHeight(), MainLayout::minimumHeight));

    if (auto* settings = mainComponent->getMainSettingsFile())
    {
        // Restored after the default size and centring, so a saved state replaces them and an
        // empty one leaves them in place.
        const juce::String state = settings->getValue("windowSavedState", {});
        if (state.isNotEmpty())
            restoreWindowStateFromString(state);
        settings->setValue("freshProject", true);
        windowStateTracking = true;
    }

    setVisible(true);
}

VarnMainWindow::~VarnMainWindow()
{
    stopTimer();
    // The menu bar lets go of the model before the model is deleted, and the model unregisters
    // from the component before clearContentComponent deletes that.
    setMenuBar(nullptr);
    menuModel.reset();
    if (auto* application = GenericApplication::getInstance(); application != nullptr
                                                               && application->mainComponent == mainComponent)
        application->mainComponent = nullptr;
    // Deletes the owned component, so the pointer is cleared right after it; resized and moved
    // test it for null.
    clearContentComponent();
    mainComponent = nullptr;
    mainWindowGLContext.detach();
    setLookAndFeel(nullptr);
}

void VarnMainWindow::resized()
{
    if (mainComponent != nullptr && windowStateTracking)
    {
        rememberedState = getWindowStateAsString();
        savePending = true;
        // Starting a running timer restarts its countdown, so a long drag leads to one write, not
        // one for each step.
        startTimer(stateSaveDelayMs);
    }
    DocumentWindow::resized();
}

void VarnMainWindow::moved()
{
    if (mainComponent != nullptr && windowStateTracking && mainComponent->getMainSettingsFile() != nullptr)
    {
        rememberedState = getWindowStateAsString();
        savePending = true;
        startTimer(stateSaveDelayMs);
    }
    DocumentWindow::moved();
}

void VarnMainWindow::timerCallback()
{
    if (! savePending || mainComponent == nullptr || mainComponent->getMainSettingsFile() == nullptr)
        return;
    mainComponent->getMainSettingsFile()->setValue("windowSavedState", rememberedState);
    mainComponent->mainSettings->save();
    savePending = false;
    stopTimer();
}

void VarnMainWindow::closeButtonPressed()
{
    // The window does not close itself: the application decides whether to quit, and the window
    // stays until then.
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
}

void VarnMainWindow::openFileFromOutside(const juce::String& text)
{
    if (text.isEmpty() || mainComponent == nullptr)
        return;
    juce::String path = text;
    if (text.startsWithChar('"'))
        path = path.trimCharactersAtStart("\"").trimCharactersAtStart("\\");
    // Both quote tests look at the original text, so "photo.jpg" in quotes becomes photo.jpg. A
    // text that is just one quote mark ends up empty, which the next test catches.
    if (text.endsWithChar('"'))
        path = path.dropLastCharacters(1);
    if (path.isEmpty())
        return;

    // An absolute path is taken as it is; a relative one is resolved against the current working
    // directory.
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(path);
    const juce::String lower = path.toLowerCase();
    if (lower.endsWith(".vnp") || lower.endsWith(".vgp")
        || lower.endsWith("." + mainComponent->getProjectFileExtension().toLowerCase()))
    {
        // A joined list of several files ends like a project but names none.
        if (file.existsAsFile())
            mainComponent->confirmDiscardChanges(file);
        // Returns even when the project file does not exist, so a project name never reaches the
        // image opener.
        return;
    }
    if (file.existsAsFile())
        mainComponent->openImageFile(file, true);
}

void VarnMainWindow::openFileList(const juce::StringArray& paths)
{
    const juce::StringArray copy(paths);
    if (mainComponent != nullptr)
        mainComponent->applyToPhotos(copy);
}
