#pragma once

#include "ui/SxComponentOperations.h"
#include "ui/SxModelInputCallback.h"
#include "ui/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Base of the library's components. It owns its children: they are created on
// the heap, handed over with addAndMakeVisible and deleted, the last child
// first, when the component goes (subclasses call deleteAllChildren in
// their own destructors too, so that no child outlives their members). The name is also the component ID, so
// bounds expressions of siblings can refer to it.
//
// The framework operations setSize, addAndMakeVisible, setEnabled and
// setPositioner are re-declared here as virtual operations (of
// SxComponentOperations); library code calls them through an SxComponent
// pointer or the sx... functions so that a subclass's replacement runs.
class SxComponent : public juce::Component, public SxUpdateComponent, public SxModelInputCallback,
                    public SxComponentOperations
{
public:
    explicit SxComponent(const juce::String& name = {});
    ~SxComponent() override;

    void updateFromModel() override {}

    void setSize(int width, int height) override;
    void addAndMakeVisible(juce::Component* child, int zOrder = -1) override;
    void addAndMakeVisible(juce::Component& child, int zOrder = -1) { addAndMakeVisible(&child, zOrder); }
    void setEnabled(bool shouldBeEnabled) override;
    void setPositioner(juce::Component::Positioner* newPositioner) override;
    int getWidth() const override;
    int getHeight() const override;
    void dismiss() override {}
};
