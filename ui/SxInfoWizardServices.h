#pragma once

#include "core/SxServiceSlot.h"

#include <juce_graphics/juce_graphics.h>

// Opens the framed overlay of picture pages (tips, introductions) over the
// main component. The application registers its implementation at start-up;
// until then (and in tests) nothing opens.
class SxInfoWizardServices
{
public:
    virtual ~SxInfoWizardServices() = default;

    // pages: one picture a page; key names the use: the overlay opens by itself
    // the first time a key is used and afterwards only when forceOpen is set.
    // size: the page area (width, height). moreInfoTarget: what a "More
    // Info..." button opens, shown only with showUrlButton.
    virtual void openInfoWizard(const juce::Array<juce::Image>& pages, const juce::String& key, bool forceOpen,
                                const juce::String& moreInfoTarget, juce::Point<float> size, bool showUrlButton)
    {
    }

    // The registered services, or the default ones. Never null.
    static SxInfoWizardServices& get() { return SxServiceSlot<SxInfoWizardServices>::get(); }

    // Registers services (null restores the default). The caller keeps ownership.
    static void setInstance(SxInfoWizardServices* services) { SxServiceSlot<SxInfoWizardServices>::set(services); }
};
