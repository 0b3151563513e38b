/*
 * Supplies the panel that asks for a photo file: the registered one, or a file chooser when none
 * is registered.
 */
#include "core/PhotoOpenPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace
{
class FileChooserPanel : public PhotoOpenPanel
{
public:
    juce::File browseForFile(const juce::File& startFolder, const juce::String& wildcardPatterns) override
    {
        juce::FileChooser chooser("Open Photo", startFolder, wildcardPatterns);
        if (!chooser.browseForFileToOpen())
            return {};
        return chooser.getResult();
    }
};

std::atomic<PhotoOpenPanel*> registeredPanel { nullptr };
}

PhotoOpenPanel& PhotoOpenPanel::get()
{
    if (auto* panel = registeredPanel.load())
        return *panel;
    // Built on the first call that finds no registered panel, then kept and reused for the rest of
    // the process.
    static FileChooserPanel defaultPanel;
    return defaultPanel;
}

void PhotoOpenPanel::setInstance(PhotoOpenPanel* panel)
{
    registeredPanel.store(panel);
}
