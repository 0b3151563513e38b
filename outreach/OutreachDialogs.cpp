/*
 * Shows the outreach alerts and the folder panel with framework windows placed over the main
 * component. runAlert and chooseFolder run a modal loop and return the user's answer, so they
 * belong on the message thread; showWarning returns at once and moves itself to that thread when
 * called from another.
 */
#include "outreach/OutreachDialogs.h"

#include "ui/SxMainComponentServices.h"

int OutreachDialogs::runAlert(const juce::String& message, const juce::String& informativeText,
                              const juce::StringArray& buttons)
{
    juce::AlertWindow box(message, informativeText, juce::MessageBoxIconType::InfoIcon,
                          SxMainComponentServices::get().getMainComponent());
    for (int i = 0; i < buttons.size(); ++i)
    {
        // With a single button the first test wins, so it answers Return and has no Escape key of
        // its own.
        juce::KeyPress key;
        if (i == 0)
            key = juce::KeyPress(juce::KeyPress::returnKey);
        else if (i == buttons.size() - 1)
            key = juce::KeyPress(juce::KeyPress::escapeKey);
        // Results start at 1 because 0 is what the modal loop gives when the window is closed
        // without a button.
        box.addButton(buttons[i], i + 1, key);
    }
    const int result = box.runModalLoop();
    // With three buttons, result 2 gives index 1, and a dismissed window (0) gives index 2, the
    // last button.
    return result > 0 ? result - 1 : buttons.size() - 1;
}

void OutreachDialogs::showWarning(const juce::String& message, const juce::String& informativeText)
{
    // The strings are captured by copy, since the lambda may run after this call has returned.
    auto show = [message, informativeText] {
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, message, informativeText, "OK",
                                               SxMainComponentServices::get().getMainComponent());
    };
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        show();
    else
        juce::MessageManager::callAsync(show);
}

juce::File OutreachDialogs::chooseFolder(const FolderPanel& panel)
{
    // A folder browser whose choose button carries the panel's text.
    struct FolderBrowser : public juce::FileBrowserComponent
    {
        FolderBrowser(const juce::File& start, const juce::String& verb)
            : juce::FileBrowserComponent(openMode | canSelectDirectories, start, nullptr, nullptr), actionVerb(verb)
        {
        }
        juce::String getActionVerb() const override { return actionVerb; }
        juce::String actionVerb;
    };

    const juce::File start = panel.startFolder.isDirectory()
                                 ? panel.startFolder
                                 : juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    FolderBrowser browser(start, panel.buttonText.isNotEmpty() ? panel.buttonText : juce::String("Choose"));
    juce::FileChooserDialogBox box(panel.title, panel.message, browser, false,
                                   juce::Colours::darkgrey, SxMainComponentServices::get().getMainComponent());
    if (! box.show())
        return {};
    const juce::File chosen = browser.getSelectedFile(0);
    // A selection that is no directory, such as an empty one, falls back to the folder the browser
    // is showing.
    return chosen.isDirectory() ? chosen : browser.getRoot();
}
