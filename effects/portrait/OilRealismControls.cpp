// The portrait style's detail tool panel, its "Adjust" page and what their
// controls change.

#include "effects/portrait/OilRealism.h"

#include "tools/SxEllipseTool.h"
#include "ui/BuiltInArtwork.h"
#include "ui/ColorComponent.h"
#include "ui/PackedColour.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxLabel.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxToolServices.h"
#include "ui/ToolPanelRow.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxRoundRectangleButton.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/SxLabelSegmentController.h"

#include <memory>

namespace
{
juce::Image artwork(const juce::String& name)
{
    return BuiltInArtwork::getImage(name.toRawUTF8());
}

void addPanelLabel(juce::Component& panel, const juce::String& name, const juce::String& text, int x, int width)
{
    // Created with a bare new because the panel deletes its children with itself.
    auto* label = new SxLabel(name, text);
    label->setFont(juce::Font(12.0f));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setBounds(x, 3, width, 23);
    panel.addAndMakeVisible(label);
}

// The name given here is more than a label: the layer is the button's listener, and controlChanged
// tells the add and delete buttons apart by comparing it.
SxImageButton* addPanelButton(juce::Component& panel, Layer& layer, const juce::String& name, const juce::String& images,
                              int x, const juce::String& tooltip)
{
    auto* button = new SxImageButton(name);
    const juce::Colour clear = juce::Colours::transparentBlack;
    button->setImages(false, true, true, artwork(images + "Normal"), 1.0f, clear, artwork(images + "Over"), 1.0f,
                      clear, artwork(images + "Down"), 1.0f, clear);
    button->setBounds(x, 1, 50, 27);
    button->setTooltip(tooltip);
    button->addListener(&layer);
    panel.addAndMakeVisible(button);
    return button;
}

}

juce::Component* OilRealism::buildToolPanel()
{
    auto* panel = new ColorComponent();
    panel->setSize(620, 28);

    addPanelLabel(*panel, "Detail Tool", "Detail Tool:", 0, 92);
    auto* tool = new SxEllipseTool("ellipseTool", artwork("likenistaDetailToolNormal"),
                                   artwork("likenistaDetailToolOver"), artwork("likenistaDetailToolDown"));
    tool->setBounds(53, 1, 50, 27);
    tool->callback = this;
    tool->setTooltip("Show or hide the detail tool ellipse. Move and resize the ellipse to an area where fine detail "
                     "or focus is needed.");
    panel->addAndMakeVisible(tool);
    // Kept in a SafePointer, which turns null by itself if the panel deletes the tool first.
    ellipseTool = tool;
    auto& tools = SxToolServices::get();
    tools.setActiveTool(tool);

    addPanelLabel(*panel, "Add Detail", "Add Detail:", 108, 90);
    addEllipseButton = addPanelButton(*panel, *this, "addEllipseTool", "likenistaAddDetail", 160,
                                      "Add a detail tool ellipse or several. Move and resize each ellipse to the area "
                                      "where fine detail or focus is needed.");
    addPanelLabel(*panel, "Delete Detail", "Delete Detail:", 211, 99);
    removeEllipseButton = addPanelButton(*panel, *this, "removeEllipseTool", "likenistaDeleteDetail", 275,
                                         "Use this to delete the detail tool ellipse(s).");

    // The row is looked up by its table key and edits this object's settings, which reach a render
    // only when commonTail publishes them.
    auto* strength = stylesettings::sliderRow(*this, detailTable(), "detailStrength", settings());
    // Spans x from 320 to 510, which leaves ten pixels before the Apply button at 520.
    sxSetBounds(*strength, "320, -2, left + 190, top + 50");
    panel->addAndMakeVisible(strength);

    auto* apply = new SxRoundRectangleButton(
        "fillButton1", "Apply",
        "Apply your ellipse changes to the image. You can also see the changes by changing any other control in the "
        "adjust area.",
        3, packedFromChannels(0x45, 0x45, 0x45, 0xFF), packedFromChannels(0x81, 0x81, 0x81, 0xFF),
        packedFromChannels(0xD4, 0xC3, 0x4F, 0xFF), packedFromChannels(0x3B, 0x3B, 0x3B, 0xFF));
    apply->setBounds(520, 5, 75, 20);
    apply->addListener(this);
    panel->addAndMakeVisible(apply);

    // The tool was first made active before the other controls existed. It is dropped and set
    // again now that the panel is filled, so it ends as the active tool.
    tools.setActiveTool(nullptr);
    tools.setActiveTool(tool);
    syncControls();
    fitCaptionsBeforeControls(*panel);
    return panel;
}

SxMainTabComponent* OilRealism::buildAdjustPage()
{
    Layer::buildControls();
    // The base call has to come first, since the page is taken from mainTabs. With no tab, or a
    // first tab of another type, the result is null and callers must test for it.
    auto* page = mainTabs.isEmpty() ? nullptr : dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return nullptr;
    page->reset(5, 3);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image pressed = artwork("likenistaAdjustTabSelected");
    page->setTabImages(artwork("likenistaAdjustTab"), pressed, pressed);

    // Rows appear in the order they are added here, not in table order. "mVariation" and
    // "hueShift" have no slider, so no row is made for them and they change only through a reset,
    // a random draw or a load.
    page->addControl(stylesettings::sliderRow(*this, settingsTable(), "mBrushSize", settings()));
    page->addControl(stylesettings::sliderRow(*this, settingsTable(), "mCanvas", settings()));
    // Bound directly to the canvasStyle field, whose range is 0 to 1. The segments below are added
    // in that order, Canvas first and Linen second, so swapping them would change what stored
    // values mean.
    auto* segment = new SxLabelSegmentController("canvasStyleSegment", "", &canvasStyle, 0, false);
    segment->callback = this;
    sxSetSize(*segment, page->getWidth() > 0 ? page->getWidth() : 256, 53);
    segment->addSegments("Canvas", 1);
    segment->addSegments("Linen", 1);
    segment->buildSegments();
    if (auto* title = segment->getTitleLabel())
        title->setText("Choose between Canvas or Linen for the Canvas Texture.", juce::dontSendNotification);
    page->addControl(segment);
    page->addControl(stylesettings::sliderRow(*this, settingsTable(), "contrast", settings()));
    page->addControl(stylesettings::sliderRow(*this, settingsTable(), "saturation", settings()));
    page->addControl(stylesettings::sliderRow(*this, settingsTable(), "strokeLength", settings()));
    page->addControl(stylesettings::sliderRow(*this, settingsTable(), "smoothing", settings()));
    page->addControl(stylesettings::sliderRow(*this, settingsTable(), "bristleDepth", settings()));
    // Returned before its layout, so that a derived class can append rows, as ColorfulPortrait
    // does. The caller has to call layoutControls afterwards.
    return page;
}

void OilRealism::buildControls()
{
    if (auto* page = buildAdjustPage())
        page->layoutControls();
    syncControls();
}

void OilRealism::releaseControls()
{
    Layer::releaseControls();
    // Null when the panel has already deleted the tool, in which case there is nothing left to
    // take down.
    if (SxEllipseTool* tool = ellipseTool.getComponent())
    {
        auto& tools = SxToolServices::get();
        tools.setActiveTool(nullptr);
        addEllipseButton = nullptr;
        removeEllipseButton = nullptr;
        tools.setActiveTool(nullptr);
        // The tool services must let go of the tool before it is destroyed at the end of this
        // block, or they would keep a pointer to a deleted object.
        tools.forgetTool(tool);
        ellipseTool = nullptr;
        // Taken back from the panel, which would delete it with itself.
        std::unique_ptr<SxEllipseTool> owned(tool);
    }
    // Repeated for the case where the tool was already gone and the block above was skipped.
    addEllipseButton = nullptr;
    removeEllipseButton = nullptr;
}

void OilRealism::syncControls()
{
    Layer::syncControls();
    // The buttons exist only while the tool panel does, and this method also runs without it, for
    // example from resetParameters or loadParameters.
    if (addEllipseButton != nullptr && removeEllipseButton != nullptr)
    {
        const int count = (int) getDetailEllipses()->size();
        // The tool's own limit counts while there is a tool, otherwise the class constant of 4.
        // With four ellipses and a limit of four, adding is disabled and deleting stays enabled.
        const int most = ellipseTool != nullptr ? ellipseTool->maxEllipses : maxEllipses;
        addEllipseButton->setEnabled(count < most);
        removeEllipseButton->setEnabled(count > 0);
    }
}

void OilRealism::commonTail()
{
    // Publishing comes before the render request in the last line; the other way round, a render
    // could start with the previous settings.
    publishSettings();
    syncControls();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

void OilRealism::controlChanged(juce::Component* control)
{
    const juce::String name = control != nullptr ? control->getName() : juce::String();
    SxEllipseTool* tool = ellipseTool.getComponent();
    // Sliders, the canvas choice and Apply match neither name and go straight to commonTail. For
    // Apply that is all it takes, since the ellipses were already changed in place.
    if ((name == "addEllipseTool" || name == "removeEllipseTool") && tool != nullptr)
    {
        if (name == "addEllipseTool")
        {
            // At the limit nothing has changed, so the method leaves without publishing or asking
            // for a render.
            if ((int) getDetailEllipses()->size() >= tool->maxEllipses)
                return;
            // The new ellipse arrives with tag 1, so clearing the others first leaves it as the
            // only selected one.
            deselectAllEllipses();
            tool->addEllipse(makeDefaultDetailEllipse());
        }
        else
            tool->deleteSelectedEllipses(true);
        syncControls();
        // An overlay the user had hidden is shown again, and an inactive tool is made active, so
        // that the added or remaining ellipses can be seen and moved at once.
        tool->overlayHidden = false;
        auto& tools = SxToolServices::get();
        if (! tool->isActive())
            tools.setActiveTool(tool);
        tool->repaintDocument();
    }
    commonTail();
}
