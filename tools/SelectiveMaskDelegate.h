#pragma once

class SelectMaskData;
struct SelectiveMaskOptions;

namespace juce
{
class Component;
}

// The effect that opened a selective-mask wizard, told of its outcome.
class SelectiveMaskDelegate
{
public:
    // The applied strokes and outline curves; the delegate copies what it keeps.
    virtual void selectiveMaskApplied(const SelectMaskData& data) = 0;
    // How the selection was made; right after selectiveMaskApplied.
    virtual void selectiveMaskOptionsApplied(const SelectiveMaskOptions& options) = 0;
    // The wizard closed without handing data over.
    virtual void selectiveMaskClosed() = 0;
    // Declared for the delegate; the wizard does not call it.
    virtual void selectiveMaskControlChanged(juce::Component* control) = 0;
    virtual ~SelectiveMaskDelegate() = default;
};
