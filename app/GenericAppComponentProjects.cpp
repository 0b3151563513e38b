// Undo, redo and project files; built with the projects.

#include "app/GenericAppComponent.h"

#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerSaveOptions.h"
#include "ui/SxComponentOperations.h"
#include "ui/controls/SxPreferenceComponent.h"

namespace
{
const LayerSaveOptions undoOptions { 1, 0, 0, 0 };
}

void GenericAppComponent::layerStackChanged()
{
    if (getWorkingImage() == nullptr || layerManager == nullptr)
        return;
    SxPropertySet snapshot;
    if (! isLayersMode())
    {
        if (Layer* effect = layerManager->getFirstEffectLayer())
        {
            effect->saveParameters(snapshot, &undoOptions);
            snapshot.setString("currentEffectName", effect->getStyleName());
        }
    }
    else
    {
        layerManager->saveLayerStack(snapshot, &undoOptions);
        const auto selected = layerManager->getSelectedLayers();
        if (selected.size() == 1)
            snapshot.setInt("ActiveUndoLayer", layerManager->findLayer(selected.getFirst()));
    }
    pushUndoSnapshot(snapshot);

    // The first recorded change after opening or saving leaves the document fresh.
    if (auto* settings = getMainSettingsFile())
    {
        const int changes = settings->getIntValue("freshProjectUndoCount", 0);
        settings->setValue("freshProjectUndoCount", changes + 1);
        if (changes > 0)
            settings->setValue("freshProject", false);
    }
}

// Loads an undo or redo state: the style it was recorded with and its settings.
void GenericAppComponent::loadUndoSnapshot(const SxPropertySet& snapshot)
{
    if (layerManager == nullptr || const_cast<SxPropertySet&>(snapshot).getAllProperties().size() == 0)
        return;
    if (isLayersMode())
    {
        const auto stack = layerManager->getLayers();
        for (int i = 1; i < stack.size(); ++i)
            stack.getUnchecked(i)->releaseControls();
        if (! layerManager->loadLayerStack(snapshot, this, &undoOptions, true))
            return;
        if (Layer* selected = layerManager->getSelectedLayer())
            if (selected != layerManager->getLayers().getFirst())
                showEffectControls(selected);
        renderPreviewNow();
        return;
    }

    if (categories.isEmpty())
        return;
    const juce::String styleName = snapshot.getValue("currentEffectName");
    const auto& styles = getCurrentCategory().styles;
    int index = 0;
    for (int i = 0; i < styles.size(); ++i)
        if (styles.getUnchecked(i)->getStyleName() == styleName)
        {
            index = i;
            break;
        }
    selectEffect(index, false);
    if (Layer* effect = layerManager->getFirstEffectLayer())
        effect->loadParameters(snapshot, &undoOptions);
    renderPreviewNow();
}

void GenericAppComponent::undo()
{
    if (getWorkingImage() == nullptr)
        return;
    if (const SxPropertySet* snapshot = undoStore.undo())
        loadUndoSnapshot(*snapshot);
}

void GenericAppComponent::redo()
{
    if (getWorkingImage() == nullptr)
        return;
    if (const SxPropertySet* snapshot = undoStore.redo())
        loadUndoSnapshot(*snapshot);
}

void GenericAppComponent::readDocumentProperties(const SxPropertySet&) {}

void GenericAppComponent::writeDocumentProperties(SxPropertySet&) {}

void GenericAppComponent::writeProject(const juce::File&) {}

void GenericAppComponent::confirmDiscardChanges(const juce::File&) {}

void GenericAppComponent::readProject(const juce::File&) {}

void GenericAppComponent::buildEffectMenu(SxPopoverComboBox*) {}

void GenericAppComponent::showAddLayerMenu(const juce::String&) {}

void GenericAppComponent::showPreferences()
{
    auto* preferences = new SxPreferenceComponent();
    preferences->setName("preferenceDialog");
    preferences->setComponentID("preferenceDialog");
    addAndMakeVisible(preferences);
    sxSetBounds(*preferences, "(parent.width / 2) - (width / 2), -236, left+450, top+235");
    sxSetPositioner(*preferences, nullptr);
    const auto bounds = preferences->getBounds();
    panelAnimator.animateComponent(preferences, bounds.withY(bounds.getY() + bounds.getHeight() - 25), 300, false, 10,
                                   1.0f);
    presentModalOverlay(preferences, true);
}
