#pragma once

#include "ui/SxComponent.h"

// A container that presents itself modally when made and, asked to close or
// clicked outside, ends its modal state and deletes itself.
class SxInputCloseComponent : public SxComponent
{
public:
    explicit SxInputCloseComponent(const juce::String& name);
    ~SxInputCloseComponent() override;

    void updateFromModel() override {}
    void dismiss() override;
    void inputAttemptWhenModal() override { dismiss(); }
};
