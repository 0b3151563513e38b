/*
 * Keeps the listener list of the layers panel and routes button clicks into controlChanged, which
 * does nothing here and is left to subclasses.
 */
#include "presets/LayerController.h"

#include "presets/LayerSelectionListener.h"
#include "ui/PackedColour.h"

LayerController::LayerController()
{
    setFillColour(packedFromChannels(65, 65, 65, 255));
}

LayerController::~LayerController()
{
    deleteAllChildren();
}

void LayerController::controlChanged(juce::Component*) {}

void LayerController::buttonClicked(juce::Button* button)
{
    controlChanged(button);
}

void LayerController::addSelectionListener(LayerSelectionListener* listener)
{
    selectionListeners.removeFirstMatchingValue(listener);
    selectionListeners.add(listener);
}

void LayerController::removeSelectionListener(LayerSelectionListener* listener)
{
    selectionListeners.removeFirstMatchingValue(listener);
}

void LayerController::notifySelectionListeners(Layer* layer)
{
    // Walks a copy, so a listener may add or remove entries during the call without disturbing the
    // loop.
    for (auto* listener : juce::Array<LayerSelectionListener*>(selectionListeners))
        listener->layerSelectionChanged(layer);
}
