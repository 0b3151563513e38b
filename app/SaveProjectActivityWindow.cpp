/*
 * Hands a project path, copied at construction, to the owner's writeProject on the activity
 * window's thread.
 */
#include "app/SaveProjectActivityWindow.h"

#include "app/GenericAppComponent.h"

SaveProjectActivityWindow::SaveProjectActivityWindow(const juce::String& message, int stopTimeoutMs,
                                                     GenericAppComponent* ownerComponent, const juce::String& path)
    : ThreadedActivityWindow(message, stopTimeoutMs), owner(ownerComponent), projectPath(path)
{
}

void SaveProjectActivityWindow::run()
{
    // juce::File expects an absolute path here.
    if (owner != nullptr)
        owner->writeProject(juce::File(projectPath));
}
