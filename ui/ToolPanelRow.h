#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Tool panels place captions and controls side by side at fixed x positions,
// and in the font this system draws with a caption can run on under the
// control that follows it. This ends every caption of the panel where the
// next control to its right starts, letting the label narrow its text to fit
// (down to `minimumScale`); controls and captions already clear keep their
// bounds.
void fitCaptionsBeforeControls(juce::Component& panel, float minimumScale = 0.7f);
