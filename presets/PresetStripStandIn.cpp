/*
 * Fills a strip with one clickable picture for each preset in the current style's folder. buildUI
 * makes the title and the row once and the thumbnails afresh on each call; selectCategoryByName
 * stores the style and rebuilds only if the title already exists, so a style may be chosen before
 * the strip is built. resized places everything, and a click travels from a thumbnail through the
 * strip's callback to loadPreset.
 */
#include "presets/PresetStripStandIn.h"

#include "core/SxAppServices.h"
#include "presets/PresetManagerCallback.h"
#include "ui/SxComponentOperations.h"

// One preset: its ".jpg" picture; a click loads the ".pre" beside it.
class PresetStripStandIn::Thumbnail : public juce::Component, public juce::SettableTooltipClient
{
public:
    // Decodes the picture while the strip is being built. One that cannot be decoded gives an
    // invalid image, and paint then leaves an empty framed box that still loads its preset.
    Thumbnail(PresetStripStandIn& strip, const juce::File& picture)
        : owner(strip), preset(picture.withFileExtension("pre")), image(juce::ImageFileFormat::loadFrom(picture))
    {
        setName(preset.getFileNameWithoutExtension());
        setTooltip(getName());
    }

    void paint(juce::Graphics& g) override
    {
        const auto box = getLocalBounds().toFloat().reduced(2.0f);
        g.setColour(juce::Colour(30, 30, 30));
        g.fillRect(box);
        if (image.isValid())
            g.drawImage(image, box, juce::RectanglePlacement::centred);
        g.setColour(juce::Colour(90, 90, 90));
        g.drawRect(box, 1.0f);
    }

    void mouseUp(const juce::MouseEvent& event) override
    {
        // A press that turned into a drag does not count as a click, and a disabled strip or a
        // null callback loads nothing.
        if (event.mouseWasClicked() && owner.callback != nullptr && owner.isEnabled())
            owner.callback->loadPreset(preset);
    }

private:
    PresetStripStandIn& owner;
    juce::File preset;
    juce::Image image;
};

PresetStripStandIn::PresetStripStandIn(PresetManagerCallback* owner) : callback(owner)
{
    setName("PresetManager");
}

PresetStripStandIn::~PresetStripStandIn()
{
    // Thumbnails refer to this strip and sit inside the list, so they go while both still exist.
    thumbnails.clear();
}

juce::File PresetStripStandIn::getEffectPresetsRoot()
{
    return SxAppServices::get().getApplicationDataFolder().getChildFile("EffectPresets");
}

juce::File PresetStripStandIn::getEffectPresetFolder()
{
    return styleName.isEmpty() ? getEffectPresetsRoot() : getEffectPresetsRoot().getChildFile(styleName);
}

void PresetStripStandIn::buildUI()
{
    if (title == nullptr)
    {
        title = std::make_unique<juce::Label>("presetCategoryTitle");
        title->setFont(juce::Font(15.0f, juce::Font::bold));
        title->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
        title->setJustificationType(juce::Justification::centredLeft);
        addAndMakeVisible(*title);
        list = std::make_unique<juce::Component>("presetImageList");
        list->setComponentID("presetImageList");
        addAndMakeVisible(*list);
    }

    thumbnails.clear();
    juce::Array<juce::File> pictures = getEffectPresetFolder().findChildFiles(juce::File::findFiles, false, "*.jpg");
    // The folder search promises no order, so sorting keeps the row stable between rebuilds.
    pictures.sort();
    for (const auto& picture : pictures)
        if (picture.withFileExtension("pre").existsAsFile())
            list->addAndMakeVisible(thumbnails.add(new Thumbnail(*this, picture)));
    // New thumbnails have no size until this pass.
    layoutPanel();
}

void PresetStripStandIn::setCategoryTitle(const juce::String& name)
{
    if (title != nullptr)
        title->setText(name, juce::dontSendNotification);
}

void PresetStripStandIn::selectCategoryByName(const juce::String& name)
{
    if (name == styleName)
        return;
    styleName = name;
    if (title != nullptr)
        buildUI();
}

void PresetStripStandIn::layoutPanel()
{
    resized();
}

void PresetStripStandIn::showPresetStrip()
{
    if (getParentComponent() != nullptr)
        sxSetBounds(*this, "0, parent.height - " + juce::String(getHeight()) + ", left + parent.width, top + "
                               + juce::String(getHeight()));
}

void PresetStripStandIn::paint(juce::Graphics& g)
{
    g.setGradientFill(juce::ColourGradient(juce::Colour(58, 58, 58), 0.0f, 0.0f, juce::Colour(40, 40, 40), 0.0f,
                                           (float) getHeight(), false));
    g.fillAll();
    g.setColour(juce::Colour(24, 24, 24));
    g.fillRect(0, 0, getWidth(), 1);
}

void PresetStripStandIn::resized()
{
    if (title == nullptr)
        return;
    title->setBounds(12, 4, getWidth() - 24, 24);
    list->setBounds(8, 30, getWidth() - 16, getHeight() - 36);
    // Square thumbnails fill the list's height: a strip 120 high gives a list of 84, so they start
    // at x = 0, 90, 180; those past the right edge are clipped.
    const int side = juce::jmax(0, list->getHeight());
    for (int i = 0; i < thumbnails.size(); ++i)
        thumbnails[i]->setBounds(i * (side + 6), 0, side, side);
}
