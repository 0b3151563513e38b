#pragma once

namespace juce
{
class String;
}
class SxNamingDialog;

class SxNamingDialogCallback
{
public:
    virtual void namingDialogFinished(const juce::String& name, SxNamingDialog* dialog) {}

protected:
    ~SxNamingDialogCallback() = default;
};
