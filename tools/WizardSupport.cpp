/*
 * Lets a wizard let go of the document and leave the screen, with removal from the parent and
 * deletion as separate steps.
 */
#include "tools/WizardSupport.h"

#include "ui/SxDocumentViewServices.h"
#include "ui/SxToolServices.h"

namespace wizardsupport
{
void releaseDocument(GenericAppDocumentPaintCallback* painter)
{
    SxToolServices::get().setActiveTool(nullptr);
    auto& document = SxDocumentViewServices::get();
    // A painter installed by someone else in the meantime stays.
    if (document.paintCallback == painter)
        document.paintCallback = nullptr;
}

void deleteLaterWhenDetached(juce::Component* wizard)
{
    if (wizard == nullptr || wizard->getParentComponent() != nullptr)
        return;
    // The safe pointer turns null if the wizard is deleted before the message runs, and deleting
    // null does nothing.
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<juce::Component>(wizard)] { delete safe.getComponent(); });
}

bool detachOnEscape(juce::Component& wizard, const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;
    if (auto* parent = wizard.getParentComponent())
        parent->removeChildComponent(&wizard);
    return true;
}
}
