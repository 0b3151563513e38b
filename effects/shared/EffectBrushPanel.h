#pragma once

#include "effects/shared/EffectBrushState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Layer;
class SxBrushTool;
class SxBrushToolCallback;
class SxImageButton;
class SxSlider;
class SxTool;

// The brush strip of a brush family: a brush-on tool that removes the effect,
// a brush-off tool that paints it back, a restore button that clears all
// brushing, and the brush size and opacity sliders, over the family's
// EffectBrushState. A family object owns one of these and forwards its
// buildToolPanel, controlChanged, handleKeyPress and releaseControls here;
// the strip itself (and the controls in it) belongs to whoever takes it from
// build().
class EffectBrushPanel
{
public:
    explicit EffectBrushPanel(EffectBrushState::Family family);

    // Builds the strip (700 x 28, 600 x 28 for the soft-glow family), links
    // both tools to both sliders, gives them the family's brush size and
    // opacity and makes the remembered tool current. The layer listens to the
    // sliders and the restore button; the tools paint through callback.
    // addControls, when given, adds the family's own controls after the
    // opacity slider and returns a tool that is current while the brush tools
    // are linked to the sliders (cleared again before the remembered tool).
    juce::Component* build(Layer& layer, SxBrushToolCallback& callback,
                           const std::function<SxTool*(juce::Component& strip)>& addControls = {});

    // Whether the strip's controls are held (between build and forget).
    bool exists() const { return brushOnTool != nullptr; }

    // The restore button and the two sliders (the soft-glow family tells them
    // by component name, the others by identity); false for any other control.
    bool handleControl(juce::Component* control);

    // ']' and '[' grow and shrink the brush by a tenth of the size slider's
    // maximum within its range and record an undo step; false for other keys,
    // at a range end or without a strip.
    bool handleKey(const juce::KeyPress& key, Layer& layer);

    // Records which of the two tools is current in the family state.
    void rememberCurrentTool();
    // Clears the application's current tool and destroys both tools.
    void destroyTools();
    // Forgets the strip's controls.
    void forget();

    // The size slider's range.
    float sizeMinimum() const { return 5.0f; }
    float sizeMaximum() const;

    EffectBrushState::Family family;
    EffectBrushState& state;
    SxBrushTool* brushOnTool = nullptr;
    SxBrushTool* brushOffTool = nullptr;
    SxImageButton* restoreButton = nullptr;
    SxSlider* sizeSlider = nullptr;
    SxSlider* opacitySlider = nullptr;

private:
    bool isControl(const juce::Component* control, const juce::Component* reference, const char* name) const;
    void setToolSizes();
    void setToolStrengths();
};
