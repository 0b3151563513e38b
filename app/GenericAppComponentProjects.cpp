// Undo, redo and project files; built with the projects.

#include "app/GenericAppComponent.h"

#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerSaveOptions.h"
#include "ui/SxComponentOperations.h"
#include "ui/controls/SxPreferenceComponent.h"

void GenericAppComponent::undo() {}

void GenericAppComponent::redo() {}

void GenericAppComponent::layerStackChanged()
{
    if (getWorkingImage() == nullptr || layerManager == nullptr)
        return;
    const LayerSaveOptions undoOptions { 1, 0, 0, 0 };
    SxPropertySet snapshot;
    if (!isLayersMode())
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
