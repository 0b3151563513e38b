// The running main window on an X display: its layout and menus on screen
// (screenshots beside the test binary, in "screenshots/"), and the space bar
// and Escape through real X key events.

#include "AppTestSupport.h"

#include "app/AppGlobals.h"
#include "app/FactoryPresetInstaller.h"
#include "app/VarnMainWindow.h"
#include "presets/PresetManager.h"
#include "tools/SxPanTool.h"
#include "ui/lists/SxAlertComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
// Whether the framework holds the space bar down (named before X11 takes the
// name KeyPress).
bool spaceIsDown()
{
    return juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey);
}
}

#include <X11/Xlib.h>
#include <X11/keysym.h>

using apptest::FreshHome;
using apptest::RecordingComponent;
using apptest::TestApplication;

using testsupport::runUntil;
using testsupport::grabScreen;

namespace
{
class MainWindowOnScreen : public apptest::MainWindowFixture
{
protected:
    MainWindowOnScreen() : MainWindowFixture("on-screen") {}

    // A screen pixel at a point of the main component.
    juce::Colour pixelAt(const juce::Image& screen, juce::Point<int> local) const
    {
        const auto p = component->localPointToGlobal(local);
        return screen.getPixelAt(p.x, p.y);
    }
};

// Sends a key press or release of the keysym to the window as the X server would.
void sendKey(juce::Component& window, KeySym keysym, bool press)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto target = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
    XEvent event {};
    event.xkey.type = press ? KeyPress : KeyRelease;
    event.xkey.display = display;
    event.xkey.window = target;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.subwindow = 0;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, keysym);
    XSendEvent(display, target, True, press ? KeyPressMask : KeyReleaseMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

// A second document tool to come back to.
class PlainTool : public SxTool
{
public:
    PlainTool() : SxTool("plainTool", {}, {}, {}) {}
};
}

TEST_F(MainWindowOnScreen, TopBarEffectPanelAndPresetStripAreInView)
{
    auto* window = application.mainWindow.get();
    ASSERT_NE(window, nullptr);
    const int w = component->getWidth();
    const int h = component->getHeight();
    const auto strip = component->presetManager->getBounds();
    EXPECT_EQ(strip.getBottom(), h);
    EXPECT_EQ(component->effectControlComponent->getBounds(), juce::Rectangle<int>(w - 256, 33, 256, strip.getY() - 33));

    // A loaded display may show the window, and then its panels, a moment
    // after they are due: until the top bar, the effect panel and the strip
    // are on screen.
    const auto screen = grabScreen("main-window", [&](const juce::Image& shown) {
        return pixelAt(shown, { 6, 16 }) == juce::Colour(65, 65, 65)
               && pixelAt(shown, { w - 100, 300 }) == juce::Colour(52, 52, 52)
               && pixelAt(shown, { 10, strip.getY() + 15 }) == juce::Colour(0x41, 0x41, 0x41);
    });
    ASSERT_TRUE(screen.isValid());
    EXPECT_EQ(pixelAt(screen, { 6, 16 }), juce::Colour(65, 65, 65));
    EXPECT_EQ(pixelAt(screen, { w - 100, 300 }), juce::Colour(52, 52, 52));
    EXPECT_EQ(pixelAt(screen, { w - 100, 45 }), juce::Colour(77, 77, 77));
    // The band behind the product tabs, left of them.
    EXPECT_EQ(pixelAt(screen, { 10, strip.getY() + 15 }), juce::Colour(0x41, 0x41, 0x41));
    // The pan tool's pressed face: it is the current tool.
    const auto pan = component->getPanTool()->getBounds();
    EXPECT_NE(pixelAt(screen, pan.getTopLeft() + juce::Point<int>(3, 3)), juce::Colour(65, 65, 65));
}

TEST_F(MainWindowOnScreen, EachMenuOpensFromTheMenuBar)
{
    auto* bar = dynamic_cast<juce::MenuBarComponent*>(application.mainWindow->getMenuBarComponent());
    ASSERT_NE(bar, nullptr);
    const juce::StringArray names { "File", "Edit", "Window", "Help" };
    for (int i = 0; i < names.size(); ++i)
    {
        // A menu that closes before the picture shows it (the process lost the
        // display's focus, and the framework closes its menus then; one closed
        // at once may never be seen open) is opened again.
        const auto menuGrey = juce::Colour(64, 64, 64);
        juce::Image screen;
        juce::Rectangle<int> area;
        juce::String missed;
        for (int attempt = 0; attempt < 5 && ! screen.isValid(); ++attempt)
        {
            bar->showMenu(i);
            if (! runUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }, 10000))
            {
                missed << " [" << attempt << ": never seen open]";
                continue;
            }
            juce::Component::SafePointer<juce::Component> menu(juce::ModalComponentManager::getInstance()->getModalComponent(0));
            if (menu == nullptr)
            {
                missed << " [" << attempt << ": closed at once]";
                continue;
            }
            area = menu->getScreenBounds();
            // Until the display shows the menu's own grey, or the menu closes.
            auto picture = grabScreen("menu-" + names[i], [&](const juce::Image& shown) {
                return menu == nullptr || ! menu->isShowing()
                       || shown.getPixelAt(area.getRight() - 3, area.getY() + 2) == menuGrey;
            });
            const bool shows = picture.isValid() && picture.getPixelAt(area.getRight() - 3, area.getY() + 2) == menuGrey;
            if (menu != nullptr && menu->isShowing() && shows)
                screen = picture;
            else
                missed << " [" << attempt << (menu != nullptr && menu->isShowing() ? ": not shown in grey" : ": closed")
                       << "]";
            juce::PopupMenu::dismissAllActiveMenus();
            ASSERT_TRUE(runUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
        }
        // The menu window lies under the bar, in the window look's grey.
        ASSERT_TRUE(screen.isValid()) << names[i] << missed;
        EXPECT_GT(area.getHeight(), 40) << names[i];
    }
}

TEST_F(MainWindowOnScreen, HoldingTheSpaceBarPansAndReleasingItReturns)
{
    auto& c = *component;
    c.openTestPhotograph();
    // A running preview holds the controls; the space bar waits for them.
    ASSERT_TRUE(runUntil([&] { return c.getCurrentPreviewRender() == nullptr; }));
    c.enableControls();
    PlainTool other;
    c.activateLayer(&other);
    ASSERT_EQ(c.currentTool, &other);
    // The keys reach the tools only with the focus, the controls enabled and no
    // modal box up. The window's focus-in event, late on a busy display, hands
    // the focus to the window now and then (the framework's rule when it had
    // none): the component takes it back, and a press or release lost to the
    // window meanwhile is made again. The framework keeps one key state for the
    // process, so a lost key is undone (and seen undone) before it is sent
    // again: a second press alone changes no state, and a release queued just
    // before a press of the same time reads as auto-repeat.
    const auto keysReachTheTools = [&] {
        if (! c.hasKeyboardFocus(false))
            c.grabKeyboardFocus();
        return c.hasKeyboardFocus(false) && c.areControlsEnabled() && c.getCurrentPreviewRender() == nullptr
               && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0;
    };
    ASSERT_TRUE(runUntil(keysReachTheTools));
    const auto spaceUntil = [&](bool down, const std::function<bool()>& reached) {
        sendKey(*application.mainWindow, XK_space, down);
        auto lastKey = juce::Time::getMillisecondCounter();
        return runUntil([&] {
            if (reached())
                return true;
            if (keysReachTheTools() && juce::Time::getMillisecondCounter() - lastKey > 250)
            {
                sendKey(*application.mainWindow, XK_space, ! spaceIsDown());
                lastKey = juce::Time::getMillisecondCounter();
            }
            return false;
        });
    };

    EXPECT_TRUE(spaceUntil(true, [&] { return c.currentTool == c.getPanTool(); }));
    EXPECT_TRUE(c.getPanTool()->isActive());
    EXPECT_TRUE(spaceUntil(false, [&] { return c.currentTool == &other && ! spaceIsDown(); }));
    EXPECT_TRUE(other.isActive());

    // In a text field the space bar types: the tool stays.
    juce::TextEditor field;
    c.addAndMakeVisible(field);
    field.setBounds(10, 100, 100, 24);
    // As above, a key lost to the window's late focus-in is made again once the
    // field has the focus back; a key only late may then type a second space.
    const auto typeSpace = [&] {
        if (! field.hasKeyboardFocus(false))
        {
            field.grabKeyboardFocus();
            return false;
        }
        sendKey(*application.mainWindow, XK_space, true);
        sendKey(*application.mainWindow, XK_space, false);
        return true;
    };
    ASSERT_TRUE(runUntil(typeSpace));
    auto lastSpace = juce::Time::getMillisecondCounter();
    EXPECT_TRUE(runUntil([&] {
        if (field.getText().isNotEmpty())
            return true;
        if (juce::Time::getMillisecondCounter() - lastSpace > 1000 && typeSpace())
            lastSpace = juce::Time::getMillisecondCounter();
        return false;
    }));
    EXPECT_TRUE(field.getText().isNotEmpty() && field.getText().containsOnly(" ")) << field.getText();
    EXPECT_EQ(c.currentTool, &other);
    c.removeChildComponent(&field);
    c.activateLayer(c.getPanTool());
}

TEST_F(MainWindowOnScreen, FileEndsWithQuitAndEscapeCancelsTheFrontDialog)
{
    auto* bar = dynamic_cast<juce::MenuBarComponent*>(application.mainWindow->getMenuBarComponent());
    ASSERT_NE(bar, nullptr);
    juce::PopupMenu::Item last;
    const juce::PopupMenu file = bar->getModel()->getMenuForIndex(0, "File");
    for (juce::PopupMenu::MenuItemIterator items(file); items.next();)
        last = items.getItem();
    EXPECT_EQ(last.text, "Quit");
    EXPECT_EQ(last.itemID, juce::StandardApplicationCommandIDs::quit);
    ASSERT_NE(last.commandManager, nullptr);
    const auto keys = last.commandManager->getKeyMappings()->getKeyPressesAssignedToCommand(last.itemID);
    // (X11 takes the name KeyPress here.)
    EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [](const auto& key) {
        return juce::CharacterFunctions::toLowerCase((juce::juce_wchar) key.getKeyCode()) == 'q'
               && key.getModifiers() == juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    }));

    // Escape, sent as the X server would, closes the about box and an alert.
    component->openTestPhotograph();
    component->enableControls();
    component->grabKeyboardFocus();
    ASSERT_TRUE(runUntil([&] { return component->hasKeyboardFocus(true); }));
    const std::function<juce::Component*()> dialogs[] = {
        [&] {
            component->getCommands().invokeDirectly(VarnMainWindow::aboutCommandID, false);
            return component->findChildWithID("aboutBox");
        },
        [&]() -> juce::Component* {
            auto* alert = new SxAlertComponent("escapeAlert", "Title", "Message", nullptr);
            EXPECT_TRUE(runUntil([&] { return ! alert->animator.isAnimating(alert); })); // slid in
            return alert;
        },
    };
    for (const auto& open : dialogs)
    {
        juce::Component::SafePointer<juce::Component> dialog(open());
        ASSERT_NE(dialog, nullptr);
        const juce::String name = dialog->getName();
        ASSERT_TRUE(runUntil([&] { return juce::Component::getCurrentlyModalComponent() == dialog; }));
        // A key that reaches the window before its focus does is lost: Escape
        // is sent again while the dialog is still the modal one (a second
        // Escape to a dialog already dismissed does nothing).
        uint32_t lastKey = 0;
        EXPECT_TRUE(runUntil([&] {
            if (dialog == nullptr)
                return true;
            if (dialog->isCurrentlyModal(false) && juce::Time::getMillisecondCounter() - lastKey > 1000)
            {
                sendKey(*application.mainWindow, XK_Escape, true);
                sendKey(*application.mainWindow, XK_Escape, false);
                lastKey = juce::Time::getMillisecondCounter();
            }
            return false;
        })) << name;
        EXPECT_TRUE(component->areControlsEnabled());
    }
}
