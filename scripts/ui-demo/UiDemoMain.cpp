// varn-ui-demo [--photo file] [--page index] [--snapshot file.png] [--quit-after ms]
//
// Shows a test effect's control column: the tab row, three tab pages of labelled
// sliders, buttons and list controls, beside a document area with an optional photograph.

#include "core/ImageBridges.h"
#include "layers/Layer.h"
#include "ui/SxColorComponent.h"
#include "ui/SxLabel.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxMainTabController.h"
#include "ui/SxTabSegmentButton.h"
#include "ui/SxTabSegmentController.h"
#include "ui/controls/SxCheckbox.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxLabelThreeSliders.h"
#include "ui/controls/SxLabelTwoSliders.h"
#include "ui/controls/SxNegativeToOneLabelSlider.h"
#include "ui/controls/SxRGBSlider.h"
#include "ui/controls/SxRoundRectangleButton.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxComboBox.h"
#include "ui/lists/SxLabelImageList.h"
#include "ui/lists/SxLabelSegmentController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

// A stand-in effect with two pages of controls.
class DemoEffect : public Layer
{
public:
    Layer* newInstance() override { return new DemoEffect(); }
    juce::String getStyleName() const override { return "Demo"; }
    // buildControls uses mainTabs[0] to mainTabs[2], so this count and those indices must change
    // together.
    int getMainTabCount() const override { return 3; }
    bool usesScrollingTabPages() const override { return true; }

    // Fills the three pages in order, binding controls to the fields below by address, then lays
    // out every page and syncs. DemoMain calls it once, before handing the pages to its tab
    // controller.
    void buildControls() override
    {
        // Must run first: the casts below read mainTabs, and their results are used without a null
        // check.
        Layer::buildControls();
        auto* adjust = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
        auto* finish = dynamic_cast<SxMainTabComponent*>(mainTabs[1]);
        auto* choose = dynamic_cast<SxMainTabComponent*>(mainTabs[2]);
        adjust->setName("Adjust");
        finish->setName("Finish");
        choose->setName("Paper");

        auto* strengthSlider = new SxLabelSlider("overallStrength", nullptr, "Overall Strength", 0);
        // The slider holds the address of a field of this effect, so the effect has to outlive its
        // controls; ~DemoMain releases them while the effect still exists.
        strengthSlider->setValuePointer(&strength);
        adjust->addControl(strengthSlider);
        auto* detailSlider = new SxLabelSlider("colorDetail", nullptr, "Color Detail", 0);
        detailSlider->setValuePointer(&detail);
        adjust->addControl(detailSlider);
        auto* tintSlider = new SxNegativeToOneLabelSlider("tint", nullptr, "Cool", "Warm");
        tintSlider->setValuePointer(&tint);
        adjust->addControl(tintSlider);
        auto* edges = new SxLabelTwoSliders("edges", nullptr, "Edge Width", "Edge Detail");
        // One control edits two fields, each through its own pointer.
        edges->setValuePointer(&edgeWidth);
        edges->setSecondValuePointer(&edgeDetail);
        adjust->addControl(edges);
        auto* filter = new SxRGBSlider("filter", nullptr, {}, false);
        filter->setSize(0, 44);
        filter->setValuePointer(&red);
        filter->setThirdValuePointer(&green);
        filter->setSecondValuePointer(&blue);
        adjust->addControl(filter);
        adjust->addControl(new SxCheckbox("useTexture", "Paper Texture", this));

        auto* grain = new SxLabelSlider("grain", nullptr, "Grain", 1);
        // Points at the same float as the Color Detail slider on the first page, so both pages
        // edit one value, initially 0.45.
        grain->setValuePointer(&detail);
        finish->addControl(grain);
        auto* shades = new SxLabelThreeSliders("shades", nullptr, "Shadows", "Midtones", "Highlights");
        // These three pointers reuse red, green and blue, the fields behind the filter control on
        // the first page.
        shades->setValuePointer(&red);
        shades->setSecondValuePointer(&green);
        shades->setThirdValuePointer(&blue);
        finish->addControl(shades);
        auto* apply = new SxThreeImageButton("applyButton", "Apply", true);
        apply->setSize(120, 27);
        auto* reset = new SxRoundRectangleButton("resetButton", "Reset", "Reset the settings", 6, 0xfafafaffu,
                                                 0xd4c451ffu, 0x343434ffu, 0x202020ffu);
        reset->setSize(120, 27);
        finish->addControlPair(apply, reset, false);

        // Choices: a segment row bound to an int, paper lists from the
        // resource archive, a combo box.
        auto* style = new SxLabelSegmentController("paperTextureSegmentController", "Paper Style", &paperStyle, 0, false);
        style->callback = this;
        sxSetSize(*style, 230, 53); // the page's inner width
        style->addSegments({}, 7);
        style->buildSegments();
        choose->addControl(style);
        auto* paperSlider = new SxLabelImageListSlider("paperStrengthSlider", nullptr, "Paper Strength",
                                                       "Sample_Thumbnail_Papers", "Paper", false, false,
                                                       "0, 0, left + parent.width, top + parent.height", true, true, false);
        // This control is bound twice: the slider to a float, the list selection to the string
        // paperName.
        paperSlider->setValuePointer(&paperStrength);
        paperSlider->selectedNamePointer = &paperName;
        paperSlider->imageList->listener = this;
        choose->addControl(paperSlider);
        auto* backing = new SxLabelImageList("backingImageList", "Backing Paper", "Sample_Thumbnail_Papers", "Backing",
                                             false, false, "0, 0, left + parent.width, top + parent.height", true, true);
        // Unlike the paper list above, this one gets no name pointer; the effect is attached only
        // as its listener.
        backing->imageList->listener = this;
        choose->addControl(backing);
        auto* blend = new SxComboBox("blendComboBox", 120, false);
        // JUCE reserves item id 0 for "nothing selected", so ids start at 1: Normal is added to an
        // empty box and gets 0 + 1 = 1, and Soft Light gets 5.
        for (const char* mode : { "Normal", "Multiply", "Screen", "Overlay", "Soft Light" })
            blend->addItem(mode, blend->getNumItems() + 1);
        // Selects Normal by its id without firing a change callback while the page is still being
        // built.
        blend->setSelectedId(1, juce::dontSendNotification);
        blend->setSize(140, 22);
        choose->addControl(blend);

        // Runs after the last addControl, so each page is laid out with its full set of controls.
        for (auto* page : mainTabs)
            dynamic_cast<SxMainTabComponent*>(page)->layoutControls();
        syncControls();
    }

    float strength = 0.8f, detail = 0.45f, tint = -0.35f, edgeWidth = 0.3f, edgeDetail = 0.6f;
    float red = 0.7f, green = 0.5f, blue = 0.25f;
    float paperStrength = 0.6f;
    int paperStyle = 2;
    juce::String paperName = "paper 05";
};

class DemoMain : public juce::Component, public SxMainComponentServices
{
public:
    // Wires the column before building the effect: the services instance is registered first, then
    // the tab row, tab controller and effect are linked, and only then are the controls built and
    // their pages added.
    explicit DemoMain(const juce::Image& photograph) : photo(photograph)
    {
        SxMainComponentServices::setInstance(this);
        setSize(1024, 660);
        addAndMakeVisible(document);

        column.setFillColour(0x343434ffu);
        column.setComponentID("effectControlComponent"); // image-list panels slide in over it
        addAndMakeVisible(column);
        title.setText("ADJUST : " + effect.getStyleName(), juce::dontSendNotification);
        title.setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
        title.setFont(juce::Font(13.0f, juce::Font::bold));
        column.addAndMakeVisible(title);
        column.addAndMakeVisible(tabRow);
        column.addAndMakeVisible(tabs);
        // The row and the controller point at each other; both are members of this component, so
        // neither pointer owns anything.
        tabRow.owner = &tabs;
        tabs.tabRow = &tabRow;
        tabs.currentLayer = &effect;
        resized();

        // Has to precede the loop, which hands over the pages that buildControls has filled.
        effect.buildControls();
        for (auto* page : effect.getMainTabs())
            tabs.addPage(dynamic_cast<SxMainTabComponent*>(page));
        tabs.layoutTabs();
    }

    // Takes things down in reverse: the tab controller lets go of the pages before the effect
    // releases its controls, and the services instance is cleared last so that it never points at
    // a destroyed component.
    ~DemoMain() override
    {
        tabs.clearPages();
        effect.releaseControls();
        column.removeAllChildren();
        SxMainComponentServices::setInstance(nullptr);
    }

    // The column keeps a fixed 256 pixels on the right and the document takes the rest. At 1024 x
    // 660 the document is 768 wide, the column starts at x = 768, and the tab pages get 660 - 68 =
    // 592 pixels below the title and tab row.
    void resized() override
    {
        document.setBounds(0, 0, getWidth() - 256, getHeight());
        column.setBounds(getWidth() - 256, 0, 256, getHeight());
        title.setBounds(10, 6, 236, 20);
        tabRow.setBounds(0, 28, 256, 36);
        tabs.setBounds(0, 68, 256, getHeight() - 68);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(38, 38, 38));
        // The photograph is painted by this component and shows through the plain document child,
        // which draws nothing itself. It keeps its proportions inside a 30 pixel margin: 708 x 600
        // at the initial size. Without a valid photo only the grey background appears.
        if (photo.isValid())
            g.drawImageWithin(photo, 30, 30, getWidth() - 256 - 60, getHeight() - 60,
                              juce::RectanglePlacement::centred);
    }

    // As a click on that tab would: the page changes and its title shows.
    void clickTab(int index)
    {
        // An index for which the row returns no button is ignored.
        if (auto* button = tabRow.getButton(index))
            tabRow.buttonClicked(button);
    }

    juce::Component* getMainComponent() override { return this; }
    juce::Component* getDocumentView() override { return &document; }

private:
    juce::Image photo;
    DemoEffect effect;
    juce::Component document;
    SxColorComponent column;
    SxLabel title { "effectTitle", {} };
    SxTabSegmentController tabRow;
    SxMainTabController tabs;
};

class DemoWindow : public juce::DocumentWindow
{
public:
    explicit DemoWindow(const juce::Image& photo)
        : juce::DocumentWindow("Varn Pack UI demo", juce::Colour(38, 38, 38), juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar(false);
        // The window takes ownership of the DemoMain, and the true makes it size itself to that
        // component.
        setContentOwned(new DemoMain(photo), true);
        setTopLeftPosition(0, 0);
        setVisible(true);
    }
    // Only asks the message loop to end; the window itself is destroyed later, in shutdown.
    void closeButtonPressed() override { juce::JUCEApplicationBase::quit(); }
};

class DemoApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "varn-ui-demo"; }
    const juce::String getApplicationVersion() override { return "1.0"; }

    // Reads the options, opens the window, then schedules the optional tab click and the optional
    // finish as timers, so both happen once the message loop is running.
    void initialise(const juce::String& commandLine) override
    {
        const auto args = juce::StringArray::fromTokens(commandLine, true);
        juce::Image photo;
        int quitAfter = 0;
        // Looks at each token together with its successor, so an option standing last has no value
        // and is ignored. Values are not skipped, but one matches no branch unless it is itself an
        // option name.
        for (int i = 0; i + 1 < args.size(); ++i)
        {
            // fromTokens keeps the quotes around a quoted token, so a path with spaces must be
            // unquoted before use.
            const juce::String value = args[i + 1].unquoted();
            if (args[i] == "--photo")
            {
                juce::MemoryBlock bytes;
                // A file that cannot be loaded leaves the image null, and the demo runs without a
                // photograph.
                if (juce::File(value).loadFileAsData(bytes))
                    photo = decodeToJuceImage(bytes.getData(), bytes.getSize());
            }
            else if (args[i] == "--snapshot")
                snapshotFile = juce::File(value);
            else if (args[i] == "--quit-after")
                quitAfter = value.getIntValue();
            else if (args[i] == "--page")
                page = value.getIntValue();
        }
        window = std::make_unique<DemoWindow>(photo);
        // Page 0 needs no click. The 200 ms delay stays below the 500 ms minimum used for finish,
        // so a snapshot shows the requested page.
        if (page > 0)
            juce::Timer::callAfterDelay(200, [this] {
                if (auto* main = dynamic_cast<DemoMain*>(window->getContentComponent()))
                    main->clickTab(page);
            });
        // Either option makes the program end by itself. --snapshot alone gives jmax(500, 0) = 500
        // ms, --quit-after 100 is raised to 500, and 3000 stays 3000. With neither, the window
        // stays until closed.
        if (snapshotFile != juce::File() || quitAfter > 0)
            juce::Timer::callAfterDelay(juce::jmax(500, quitAfter), [this] { finish(); });
    }

    void shutdown() override { window.reset(); }

private:
    void finish()
    {
        if (snapshotFile != juce::File())
        {
            auto* content = window->getContentComponent();
            // Captures the content component only, without the window's title bar, at scale 1.0,
            // so the initial size gives a 1024 x 660 image.
            const auto image = content->createComponentSnapshot(content->getLocalBounds(), true, 1.0f);
            juce::FileOutputStream out(snapshotFile);
            // FileOutputStream opens an existing file positioned at its end, so it is rewound and
            // truncated first; otherwise the PNG would be appended to the old contents.
            if (! out.openedOk() || ! (out.setPosition(0) && out.truncate().wasOk())
                || ! juce::PNGImageFormat().writeImageToStream(image, out))
                std::cerr << "varn-ui-demo: cannot write " << snapshotFile.getFullPathName() << "\n";
        }
        // Reached after a failed write too, so the error is reported on stderr and the program
        // still ends.
        quit();
    }

    std::unique_ptr<DemoWindow> window;
    juce::File snapshotFile;
    int page = 0;
};

START_JUCE_APPLICATION(DemoApplication)
