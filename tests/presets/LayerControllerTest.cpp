/*
 * Checks how the layers panel hands events on: selection changes to its registered listeners, in
 * order, and button clicks to controlChanged.
 */
#include "presets/layers/LayerController.h"
#include "presets/layers/LayerSelectionListener.h"

#include <gtest/gtest.h>

namespace
{
struct Recorder : LayerSelectionListener
{
    // One log shared by reference, so the order across listeners shows, not just each one's count.
    std::vector<int>& calls;
    int id;
    Recorder(std::vector<int>& log, int n) : calls(log), id(n) {}
    void layerSelectionChanged(Layer*) override { calls.push_back(id); }
};

struct ControlSpy : LayerController
{
    juce::Array<juce::Component*> controls;
    void controlChanged(juce::Component* control) override { controls.add(control); }
};
}

TEST(LayerController, SelectionListenersAreHeldOnceInTheOrderLastAdded)
{
    std::vector<int> calls;
    Recorder a(calls, 1), b(calls, 2), c(calls, 3), never(calls, 9);
    // Declared after the recorders so that it is destroyed first, while its listener pointers
    // still hold.
    LayerController panel;
    panel.addSelectionListener(&a);
    panel.addSelectionListener(&b);
    panel.addSelectionListener(&c);
    panel.addSelectionListener(&a); // moves to the end
    // Removing a listener that was not added leaves the list as it is.
    panel.removeSelectionListener(&never);
    panel.notifySelectionListeners(nullptr);
    EXPECT_EQ(calls, std::vector<int>({ 2, 3, 1 }));

    calls.clear();
    panel.removeSelectionListener(&c);
    panel.notifySelectionListeners(nullptr);
    EXPECT_EQ(calls, std::vector<int>({ 2, 1 }));
}

TEST(LayerController, ButtonClicksReachControlChanged)
{
    ControlSpy panel;
    juce::TextButton button("addLayerButton");
    panel.buttonClicked(&button);
    // The same call through JUCE's listener interface must end in the same override.
    static_cast<juce::Button::Listener&>(panel).buttonClicked(&button);
    EXPECT_EQ(panel.controls, juce::Array<juce::Component*>({ &button, &button }));
}
