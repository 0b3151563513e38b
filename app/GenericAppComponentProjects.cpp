// Undo, redo and project files; built with the projects.

#include "app/GenericAppComponent.h"

void GenericAppComponent::undo() {}

void GenericAppComponent::redo() {}

void GenericAppComponent::layerStackChanged() {}

void GenericAppComponent::readDocumentProperties(const SxPropertySet&) {}

void GenericAppComponent::writeDocumentProperties(SxPropertySet&) {}

void GenericAppComponent::writeProject(const juce::File&) {}

void GenericAppComponent::confirmDiscardChanges(const juce::File&) {}

void GenericAppComponent::readProject(const juce::File&) {}

void GenericAppComponent::buildEffectMenu(SxPopoverComboBox*) {}

void GenericAppComponent::showAddLayerMenu(const juce::String&) {}

void GenericAppComponent::showPreferences() {}
