/*
 * Tells a receiver about the choice of a custom image; the defaults accept images and ignore the
 * events.
 */
#pragma once

#include <juce_core/juce_core.h>
class SxImageRgbaBytes;

class SxCustomImageComponentCallback
{
public:
    virtual bool acceptsCustomImage() { return true; }
    virtual void customImageChanged(SxImageRgbaBytes* image, const juce::String& path) {}
    // The open panel was closed without a choice.
    virtual void customImageChooserCancelled() {}
    virtual void customImageClosed() {}

protected:
    // Protected and not virtual, so nobody can delete a receiver through this interface.
    ~SxCustomImageComponentCallback() = default;
};
