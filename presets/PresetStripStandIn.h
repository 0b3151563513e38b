#pragma once

#include "presets/PresetManagerInterface.h"

class PresetManagerCallback;

// The strip under the photograph until the preset panel proper replaces it: a
// dark bar with the product's name and a row of the current style's preset
// thumbnails ("presetImageList"); a click on a thumbnail loads its preset.
class PresetStripStandIn : public juce::Component, public PresetManagerInterface
{
public:
    explicit PresetStripStandIn(PresetManagerCallback* owner);
    ~PresetStripStandIn() override;

    juce::Component* getComponent() override { return this; }
    void buildUI() override;
    void setCategoryTitle(const juce::String& name) override;
    void selectCategoryTab(int index) override {}
    void selectCategoryByName(const juce::String& name) override;
    void layoutPanel() override;
    // Places the strip against the bottom edge of its parent.
    void showPresetStrip() override;
    void collapseOnOutsideClick(juce::Component* component) override {}
    void bringExpandTabToFront() override {}
    void discardRenderedPreviews() override {}
    // The application's "EffectPresets" folder and its sub-folder of the style.
    juce::File getEffectPresetFolder() override;
    juce::File getEffectPresetsRoot() override;
    void buttonClicked(juce::Button* button) override {}

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Label* getTitleLabel() const { return title.get(); }
    juce::Component* getImageList() const { return list.get(); }

private:
    class Thumbnail;

    PresetManagerCallback* callback;
    juce::String styleName;
    std::unique_ptr<juce::Label> title;
    std::unique_ptr<juce::Component> list;
    juce::OwnedArray<Thumbnail> thumbnails;
};
