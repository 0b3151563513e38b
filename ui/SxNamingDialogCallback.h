/*
 * Receives a dialog's resulting name; the protected destructor prevents deletion through this
 * interface.
 */
#pragma once

#include <juce_core/juce_core.h>
class SxNamingDialog;

class SxNamingDialogCallback
{
public:
    virtual void namingDialogFinished(const juce::String& name, SxNamingDialog* dialog) {}

protected:
    ~SxNamingDialogCallback() = default;
};
