// The main layout: the top bar with its buttons, the preset strip, the effect
// panel with its slide arrows, the sub-tool bar, the document view, the
// outreach controllers and the pan tool; the tooltips, the background, the
// modal-overlay bookkeeping, the tool mode, the about box, the web links and
// the randomize hint.

#include "app/GenericAppComponent.h"
#include "app/MainPresetController.h"

#include "app/AppEndpoints.h"
#include "app/GenericAppComponentServices.h"
#include "app/GenericAppDocument.h"
#include "app/MainLayout.h"
#include "app/SxGlobalRandomizeHintGlow.h"
#include "core/SxLauncher.h"
#include "outreach/OutreachServices.h"
#include "outreach/SxAdvertisementClass.h"
#include "outreach/SxNewsController.h"
#include "presets/PresetImageList.h"
#include "presets/PresetManager.h"
#include "presets/layers/LayerController.h"
#include "presets/PresetManagerCategory.h"
#include "tools/SxPanTool.h"
#include "ui/BuiltInArtwork.h"
#include "ui/PackedColour.h"
#include "ui/SxColorComponent.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxInputCloseComponent.h"
#include "ui/SxLabel.h"
#include "ui/SxMainLookAndFeel.h"
#include "ui/SxMainTabController.h"
#include "ui/SxRoundedComponent.h"
#include "ui/SxTabSegmentController.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/controls/SxMainMenuButton.h"
#include "ui/controls/SxNotifyButton.h"
#include "ui/controls/SxRoundRectangleButton.h"

namespace
{
// Fixes alpha at 255, so callers pass three channels. The result is the packed integer that the
// panels' setFillColour and the apply button take, not a juce::Colour.
juce::uint32 opaque(int red, int green, int blue)
{
    return packedFromChannels(red, green, blue, 255);
}

// A plain component that deletes its children with itself.
class ChildOwningComponent : public juce::Component
{
public:
    using juce::Component::Component;
    // A juce::Component only detaches its children when it is destroyed. Here they are deleted
    // too, so whatever is put inside must be heap-allocated and must not be owned or deleted
    // elsewhere.
    ~ChildOwningComponent() override { deleteAllChildren(); }
};

// Returns a raw, unparented panel; the caller adds it to a parent and places it. The id may be
// empty, as it is for the effect title bar.
SxColorComponent* makeColourPanel(const juce::String& id, juce::uint32 colour)
{
    auto* panel = new SxColorComponent();
    panel->setComponentID(id);
    panel->setFillColour(colour);
    return panel;
}

// A top-bar button: added, placed and (unless it reports by itself) listened to.
template <typename ButtonType>
ButtonType* addBarButton(juce::Component& parent, ButtonType* button, const juce::String& bounds,
                         juce::Button::Listener* listener)
{
    // The name given at construction doubles as the component id, so the two cannot drift apart.
    // Renaming a button therefore changes its id as well.
    button->setComponentID(button->getName());
    sxAddAndMakeVisible(parent, button);
    sxSetBounds(*button, bounds);
    // Null is a valid listener: the original button passes it on purpose, and the zoom buttons
    // pass documentView, which may be null. Such a button is still added and placed, but its
    // clicks reach nobody through this call.
    if (listener != nullptr)
        button->addListener(listener);
    return button;
}

SxMainMenuButton* makeMenuButton(const juce::String& name, const juce::String& icon, const juce::String& tooltip)
{
    return new SxMainMenuButton(name, BuiltInArtwork::getImage(icon), tooltip);
}

// One image for every state of a framework image button, at full opacity.
juce::ImageButton* makeArrowButton(const juce::String& name, const juce::String& image, const juce::String& tooltip)
{
    auto* button = new juce::ImageButton(name);
    button->setComponentID(name);
    const auto picture = BuiltInArtwork::getImage(image);
    const auto clear = juce::Colours::transparentBlack;
    // The first flag keeps the button from resizing itself to the picture, since sxSetBounds
    // decides its size. The other two let the picture scale with the button and keep its
    // proportions. The transparent overlay colours leave the picture untinted in the normal, over
    // and down states.
    button->setImages(false, true, true, picture, 1.0f, clear, picture, 1.0f, clear, picture, 1.0f, clear);
    button->setTooltip(tooltip);
    // Only the opacity is zero. The button still counts as visible and enabled, so isVisible()
    // does not tell whether an arrow can be seen; test the alpha for that.
    button->setAlpha(0.0f);
    return button;
}

// No host, or one of the codes 5-7 (none in this application).
bool standsAlone(GenericAppComponent& c)
{
    return c.isHostedBy(0) || c.isHostedBy(7);
}

// Both the manager and its image list may be absent, for instance before the preset panel is
// built; the call then does nothing.
void enablePresetImageList(PresetManager* presets, bool enabled)
{
    if (presets != nullptr && presets->imageList != nullptr)
        presets->imageList->setEnabled(enabled);
}
}

void GenericAppComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(120, 120, 120));
}

void GenericAppComponent::resized()
{
    // The relative bounds expressions lay the children out.
    for (auto* glow : randomizeHintGlows)
        if (glow->isVisible())
        {
            // One call places the whole set of glows, so the loop stops at the first visible one.
            // Hidden glows can wait, because showRandomizeHint positions them again when it shows
            // them.
            positionRandomizeHint();
            break;
        }
}

void GenericAppComponent::componentMovedOrResized(juce::Component&, bool, bool) {}

// The order of the steps matters. The top bar must exist before the sub-tool bar, which reads its
// height and goes behind it. The preset panel must exist before the slide arrows and the document
// view step, which use presetManager without a null check. documentView itself has to be set
// before this runs, or the zoom buttons get no listener.
void GenericAppComponent::buildUserInterface()
{
    // The design size is set first, so the children added below are placed in a parent that
    // already has a real size. This calls resized() at once, which is harmless while there are no
    // glows.
    setSize(MainLayout::designWidth, MainLayout::designHeight);
    setWantsKeyboardFocus(true);
    markFreshProject();
    applyStoredTooltipSetting();

    buildTopBar();
    buildPresetPanel();
    buildEffectPanel();
    buildSlideArrows();
    buildSubToolBar();
    placeDocumentView();
    buildOutreachControllers();
    buildPanTool();
    focusDocumentView();
}

void GenericAppComponent::markFreshProject()
{
    if (auto* settings = getMainSettingsFile())
    {
        // save() writes the flag to disk now instead of leaving it to a later flush. Without a
        // settings file the mark is simply not made.
        settings->setValue("freshProject", true);
        settings->save();
    }
}

// The keyboard focus, given to the document view again in 600 ms.
void GenericAppComponent::focusDocumentView()
{
    // JUCE expects a component to be on screen when it grabs the focus, so nothing is grabbed
    // before that. This component takes the focus first and keeps it if there is no document view.
    if (isShowing())
    {
        grabKeyboardFocus();
        if (documentView != nullptr)
            documentView->grabKeyboardFocus();
    }
    // Started whether or not the focus could be taken above, which covers a call made before the
    // window shows. Calling again restarts the same timer id, so repeated calls do not pile up.
    startTimer(9000, 600);
}

void GenericAppComponent::applyStoredTooltipSetting()
{
    // A missing settings file or a missing key both count as tooltips switched on.
    // applyTooltipSetting uses the same default, and the two must stay in step.
    const bool showTips = getMainSettingsFile() == nullptr || getMainSettingsFile()->getBoolValue("showToolTips", true);
    if (showTips)
        applyTooltipSetting();
    else
        removeTooltipWindow();
}

// The top bar, its shadow and its buttons.
void GenericAppComponent::buildTopBar()
{
    topBar = makeColourPanel("topBar", opaque(65, 65, 65));
    sxAddAndMakeVisible(*this, topBar);
    sxSetBounds(*topBar, MainLayout::topBar());

    auto* shadow = new juce::ImageComponent("topBarShadow");
    shadow->setComponentID("topBarShadow");
    shadow->setImage(BuiltInArtwork::getImage("topBarShadow"), juce::RectanglePlacement::stretchToFit);
    shadow->setEnabled(false);
    // The shadow lies over whatever is beneath the bar, and placeDocumentView later brings it to
    // the front. Clicks have to pass through it, or it would block the components it covers.
    shadow->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(shadow);
    // The shadow's place is derived from the bar's actual height, so the bar must have its bounds
    // by now.
    sxSetBounds(*shadow, MainLayout::topBarShadow(topBar->getHeight()));
    shadow->toBehind(topBar);
    topBarShadow = shadow;

    // The buttons are children of the main component, not of the bar. They are added after the bar
    // so that they lie in front of it.
    buildPhotoButtons();
    buildCentreButtons();
    buildRightButtons();
}

// Get photo (stand-alone) and save or apply.
void GenericAppComponent::buildPhotoButtons()
{
    // In other hosting cases getPhotoButton is not assigned here, so code using it has to allow
    // for its absence.
    if (standsAlone(*this))
        getPhotoButton = addBarButton(*this, makeMenuButton("getPhotoButton", "mainIconGetPhoto", "Load a photo or project"),
                                      MainLayout::getPhotoButton(), this);

    if (hostCode == 2 || hostCode == 9 || hostCode == 10 || hostCode == 11 || hostCode == 3 || hostCode == 4
        || hostCode == 8)
    {
        // Within this branch, codes 3, 4 and 8 give corner 1, while 2, 9, 10 and 11 give 0. Code
        // 9, for example, gets the round-rectangle button with corner 0, and code 5 goes to the
        // else branch and gets the icon button. Both branches use the name savePhotoButton, so
        // click handling need not know which was made.
        const int corner = (hostCode == 3 || hostCode == 4 || hostCode == 8) ? 1 : 0;
        savePhotoButton = addBarButton(*this,
                                       new SxRoundRectangleButton("savePhotoButton", "Apply to Photo",
                                                                  "Save your image or project", corner,
                                                                  opaque(212, 195, 79), opaque(129, 129, 129),
                                                                  opaque(39, 39, 39), opaque(49, 49, 49)),
                                       MainLayout::applyToPhotoButton(), this);
    }
    else
    {
        savePhotoButton = addBarButton(*this, makeMenuButton("savePhotoButton", "mainIconSavePhoto", "Save your image or project"),
                                       MainLayout::savePhotoButton(), this);
    }
}

// Crop, undo, zoom in and out, redo and the original.
void GenericAppComponent::buildCentreButtons()
{
    // Needs both a stand-alone run and hasCropButton(). Otherwise cropButton is not assigned here.
    // When made, it starts disabled.
    if (standsAlone(*this) && hasCropButton())
    {
        cropButton = addBarButton(*this,
                                  makeMenuButton("cropButton", "mainIconCrop", "Cut out an area of your image hiding the rest"),
                                  MainLayout::centreButton(MainLayout::CentreButton::crop), this);
        cropButton->setEnabled(false);
    }
    undoButton = addBarButton(*this, makeMenuButton("undoButton", "mainIconUndo", "Undo the last edit"),
                              MainLayout::centreButton(MainLayout::CentreButton::undo), this);
    // The zoom buttons report straight to the document view, so their clicks do not arrive in this
    // component's buttonClicked through this registration.
    zoomInButton = addBarButton(*this,
                                makeMenuButton("zoomInButton", "mainIconZoomIn",
                                               "Zoom in to examine small details : keyboard (+)"),
                                MainLayout::centreButton(MainLayout::CentreButton::zoomIn), documentView);
    zoomOutButton = addBarButton(*this,
                                 makeMenuButton("zoomOutButton", "mainIconZoomOut",
                                                "Zoom Out to view a larger proportion of your image : keyboard (-)"),
                                 MainLayout::centreButton(MainLayout::CentreButton::zoomOut), documentView);
    redoButton = addBarButton(*this, makeMenuButton("redoButton", "mainIconRedo", "Redo the last edit that was undone"),
                              MainLayout::centreButton(MainLayout::CentreButton::redo), this);
    if (hasOriginalButton())
    {
        // Press-and-hold: it reports on press, release and leaving by itself.
        auto* original = makeMenuButton("originalButton", "mainIconOriginal",
                                        "Hold down to view the original image for a quick comparison");
        original->reportsPressAndRelease = true;
        originalButton = addBarButton(*this, original, MainLayout::centreButton(MainLayout::CentreButton::original), nullptr);
    }
}

// Info, products, news and randomize.
void GenericAppComponent::buildRightButtons()
{
    infoButton = addBarButton(*this, makeMenuButton("infoButton", "mainIconInfo", "Opens up the Product Tips dialog"),
                              MainLayout::infoButton(), this);
    productsButton = addBarButton(*this, makeMenuButton("productsButton", "mainIconProducts", "Takes you to our website"),
                                  MainLayout::productsButton(), this);
    newsButton = addBarButton(*this,
                              new SxNotifyButton("newsButton", BuiltInArtwork::getImage("mainIconNews"),
                                                 "Shows the Latest News."),
                              MainLayout::newsButton(), this);
    // addBarButton makes visible whatever it adds, so the news button has to be hidden again
    // afterwards.
    newsButton->setVisible(false);
    randomizeButton = addBarButton(
        *this,
        makeMenuButton("randomizeButton", "mainIconRandomize",
                       "Randomizes the Styles. This feature creates thousands of variations by switching 'Styles' "
                       "and adjusting their settings."),
        MainLayout::randomizeButton(), this);
}

// The preset panel, just below the bottom edge.
void GenericAppComponent::buildPresetPanel()
{
    if (usesCategoryPresetPanel())
    {
        auto* browser = new PresetManagerCategory();
        // Set through the derived pointer before it is stored as presetManager, and so before
        // buildUI runs below.
        if (usesProjectPresetGroup())
            browser->setProjectsEnabled(true);
        presetManager = browser;
    }
    else
    {
        presetManager = new PresetManager();
    }
    addAndMakeVisible(presetManager);
    // The manager gets a plain pointer while this component keeps ownership of presets, so presets
    // must outlive the manager's use of it. It is set before buildUI.
    presetManager->host = presets.get();
    if (usesExpandablePresetStrip())
        presetManager->createDockAndExpandTab();
    // Asked for only after the optional dock has been made. The component returned here is the one
    // that carries the id and the strip's bounds, and buildSlideArrows raises the same one.
    auto* stripComponent = presetManager->getOuterComponent();
    stripComponent->setComponentID("presetControlComponent");
    sxSetBounds(*stripComponent, MainLayout::presetStrip(hasPresetPanelBesideControls(), presetManager->showsAppSelection()));
    presetManager->buildUI();
    // With one category or none there is nothing to choose between, so title and tab stay as
    // buildUI left them. With two or more, the current category's name and index are shown from
    // the start.
    if (categories.size() > 1)
    {
        presetManager->setCategoryTitle(getCurrentCategoryName());
        presetManager->selectCategoryTab(getCurrentCategoryIndex());
    }
}

// The effect panel: title bar, title label, tab row and tab pages.
void GenericAppComponent::buildEffectPanel()
{
    effectControlComponent = makeColourPanel("effectControlComponent", opaque(52, 52, 52));
    sxAddAndMakeVisible(*this, effectControlComponent);
    sxSetBounds(*effectControlComponent, MainLayout::effectPanel(false));
    // In the layer-stack mode the layers panel takes the upper half of the
    // side panel and the effect controls the lower half.
    juce::Component* controlsHolder = effectControlComponent;
    if (isLayersMode())
    {
        // The controller is given its delegate, its layer manager and its bounds before
        // updateFromModel fills it. The manager pointer is borrowed from layerManager.
        layerController = new LayerController();
        layerController->delegate = this;
        layerController->layerManager = layerManager.get();
        layerController->setComponentID("layerContainer");
        sxAddAndMakeVisible(*effectControlComponent, layerController);
        sxSetBounds(*layerController, MainLayout::layersPanel());
        // Redirecting controlsHolder lets the title bar and the tab pages below be built by the
        // same code in both modes. Without layers they go directly into the effect panel.
        controlsHolder = makeColourPanel("effectControlSubPanel", opaque(52, 52, 52));
        sxAddAndMakeVisible(*effectControlComponent, controlsHolder);
        sxSetBounds(*controlsHolder, MainLayout::effectControlsBelowLayers());
        layerController->updateFromModel();
    }
    auto* titleBar = makeColourPanel({}, opaque(77, 77, 77));
    sxAddAndMakeVisible(*controlsHolder, titleBar);
    sxSetBounds(*titleBar, MainLayout::effectTitleBar());
    effectTitleLabel = new SxLabel({}, {});
    effectTitleLabel->setFont(juce::Font(13.0f));
    effectTitleLabel->setJustificationType(juce::Justification::centred);
    effectTitleLabel->setColour(juce::Label::textColourId, juce::Colours::white);
    sxAddAndMakeVisible(*titleBar, effectTitleLabel);
    sxSetBounds(*effectTitleLabel, MainLayout::effectTitleLabel());
    tabSegmentController = new SxTabSegmentController();
    sxAddAndMakeVisible(*titleBar, tabSegmentController);
    sxSetBounds(*tabSegmentController, MainLayout::effectTabRow());
    // Destroys the controller held by this pointer, if there is one. Pointers to it are invalid
    // from here on; the replacement belongs in the panel's component tree instead.
    unparentedMainTabController.reset();
    mainTabController = new SxMainTabController();
    sxAddAndMakeVisible(*controlsHolder, mainTabController);
    sxSetBounds(*mainTabController, MainLayout::effectTabPages());
    // The tab row sits in the title bar and the pages sit in the holder, so neither finds the
    // other through its parent. They are linked by hand in both directions; replacing one means
    // updating the other's pointer.
    mainTabController->tabRow = tabSegmentController;
    tabSegmentController->owner = mainTabController;
}

// The slide arrows, both transparent.
void GenericAppComponent::buildSlideArrows()
{
    arrowRightButton = makeArrowButton("arrowRightButton", "effectPanelHideArrow", "Click to hide the Adjust Tab.");
    addAndMakeVisible(arrowRightButton);
    sxSetBounds(*arrowRightButton, MainLayout::hideArrow());
    arrowRightButton->addListener(this);
    leftArrowButton = makeArrowButton("leftArrowButton", "effectPanelShowArrow",
                                      "Click to hide/show layers and settings");
    addAndMakeVisible(leftArrowButton);
    sxSetBounds(*leftArrowButton, MainLayout::showArrow());
    leftArrowButton->setEnabled(true);
    leftArrowButton->addListener(this);
    // The arrows were added after the preset strip and would lie over it, so the strip is raised
    // again. Passing false leaves the keyboard focus alone.
    presetManager->getOuterComponent()->toFront(false);
}

// The sub-tool bar and its panel holder, behind the top bar.
void GenericAppComponent::buildSubToolBar()
{
    subToolBarComp = makeColourPanel("subToolBarComp", opaque(77, 77, 77));
    sxAddAndMakeVisible(*this, subToolBarComp);
    sxSetBounds(*subToolBarComp, MainLayout::subToolBarAtBuild());
    subToolBarComp->toBehind(topBar);
    // Owns the tool panel shown in it.
    subToolInsideControlComponent = new ChildOwningComponent("subToolInsideControlComponent");
    subToolInsideControlComponent->setComponentID("subToolInsideControlComponent");
    // Unlike the bar itself, the holder is added without being shown, so it stays hidden until
    // other code makes it visible.
    addChildComponent(subToolInsideControlComponent);
    sxSetBounds(*subToolInsideControlComponent, MainLayout::subToolPanelHolder(topBar->getHeight()));
    subToolInsideControlComponent->toBehind(topBar);
}

// The document view between the bars and panels.
void GenericAppComponent::placeDocumentView()
{
    if (documentView != nullptr)
        sxSetBounds(*documentView, MainLayout::documentView());
    // The order decides the stacking: the shadow rises above the content, then the expand tab
    // above the shadow. Both happen even without a document view.
    topBarShadow->toFront(false);
    presetManager->bringExpandTabToFront();
}

// The notification and news controllers, invisible.
void GenericAppComponent::buildOutreachControllers()
{
    auto& outreach = OutreachServices::get();
    // The factory may return null, in which case the field holds null and nothing is added. A
    // controller that is made counts as visible to JUCE; it is its bounds that keep it out of
    // sight.
    if ((advertisementController = outreach.createAdvertisementController(this)) != nullptr)
    {
        addAndMakeVisible(advertisementController);
        sxSetBounds(*advertisementController, MainLayout::invisible());
    }
    if ((newsController = outreach.createNewsController(this)) != nullptr)
    {
        addAndMakeVisible(newsController);
        sxSetBounds(*newsController, MainLayout::invisible());
    }
    // Comes after the news controller field is set, and runs even when no news controller was
    // made.
    startNewsFeed();
}

// The pan tool, current from the start.
void GenericAppComponent::buildPanTool()
{
    panTool = new SxPanTool("panTool", BuiltInArtwork::getImage("panToolNormal"), BuiltInArtwork::getImage("panToolOver"),
                            BuiltInArtwork::getImage("panToolDown"));
    panTool->setComponentID("panTool");
    addAndMakeVisible(panTool);
    // The tool is registered in tools before activateLayer makes it current.
    tools.add(panTool);
    sxSetBounds(*panTool, MainLayout::centreButton(MainLayout::CentreButton::pan));
    panTool->setTooltip("Use this to move the image within the app.");
    activateLayer(panTool);
    // The pan tool is the last control built, so the bar buttons and panels already exist when
    // they are disabled. Here, dismissModalOverlay and endToolMode are the ways back to enabled
    // controls.
    disableControls();
}

SxTool* GenericAppComponent::getPanTool()
{
    return panTool;
}

void GenericAppComponent::removeTooltipWindow()
{
    tooltipWindow.reset();
}

void GenericAppComponent::applyTooltipSetting()
{
    // An existing window ends the call before the setting is read. Switching tips off therefore
    // takes removeTooltipWindow; calling this again is not enough.
    if (tooltipWindow != nullptr)
        return;
    if (auto* settings = getMainSettingsFile(); settings != nullptr && ! settings->getBoolValue("showToolTips", true))
        return;
    tooltipWindow = std::make_unique<juce::TooltipWindow>(nullptr, 800);
    // With a null parent the tooltip is a desktop window of its own, so it cannot inherit the look
    // and feel from this component and must be given it directly. The delay above is 800 ms.
    tooltipWindow->setLookAndFeel(mainLookAndFeel.get());
}

void GenericAppComponent::presentModalOverlay(juce::Component* component, bool allowAlertSound)
{
    if (component == nullptr)
        return;
    alertSoundAllowed = allowAlertSound;
    if (presetManager != nullptr)
        presetManager->collapseOnOutsideClick(component);
    // The false asks whether the component is modal anywhere in the stack, not just in front, so
    // presenting it twice does not enter it twice. enterModalState takes no focus, has no callback
    // and does not delete the component on dismissal, so ownership stays where it was.
    if (! component->isCurrentlyModal(false))
        component->enterModalState(false, nullptr, false);
    disableControls();
}

void GenericAppComponent::dismissModalOverlay(juce::Component* component)
{
    if (component != nullptr && component->isCurrentlyModal(false))
        component->exitModalState(1);
    // Overlays can be stacked, and the controls come back only with the last one. With two open,
    // closing one leaves a count of 1: the controls stay disabled and the alert sound is off.
    // Closing the other gives 0 and falls through to the lines below. A null component just
    // repeats this check.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
    {
        alertSoundAllowed = false;
        return;
    }
    alertSoundAllowed = true;
    enableControls();
}

// Pair with endToolMode. The component is only remembered, not made modal, and it must stay alive
// until endToolMode clears the pointer. The preset image list is switched off separately from
// disableControls and switched on again there.
void GenericAppComponent::beginToolMode(juce::Component* component)
{
    if (presetManager != nullptr)
        presetManager->collapseOnOutsideClick(component);
    disableControls();
    alertSoundAllowed = false;
    toolModeActive = true;
    toolModeComponent = component;
    enablePresetImageList(presetManager, false);
}

void GenericAppComponent::endToolMode()
{
    alertSoundAllowed = false;
    // The mode's flag and component are cleared before enableControls, so code reached from there
    // already sees the mode as ended.
    toolModeActive = false;
    toolModeComponent = nullptr;
    enableControls();
    enablePresetImageList(presetManager, true);
}

void GenericAppComponent::showAboutBox()
{
    // It presents itself as a modal overlay without alert sound and closes on
    // a click outside it.
    auto* box = new SxInputCloseComponent("aboutBox");
    box->setComponentID("aboutBox");
    sxAddAndMakeVisible(*this, box);
    sxSetBounds(*box, MainLayout::aboutBox());

    auto* rounded = new SxRoundedComponent("aboutBoxRounded", false, false, 1, false, 4.5f);
    sxAddAndMakeVisible(*box, rounded);
    sxSetBounds(*rounded, "0, 0, left + parent.width, top + parent.height");

    auto* icon = new SxImageComponent("aboutBoxIcon");
    icon->setImage(BuiltInArtwork::getImage("icon_png"), juce::RectanglePlacement::stretchToFit);
    sxAddAndMakeVisible(*rounded, icon);
    // The bounds read left, top, right, bottom, with right and bottom given relative to left and
    // top. This is a 130 by 130 square at (34, 33).
    sxSetBounds(*icon, "34, 33, left + 130, top + 130");

    const int version = applicationVersionNumber;
    // The version is packed with 8 bits each for the two lower parts and the rest for the first.
    // For example 66051 (0x010203) gives 1, 2 and 3, shown as "1.2.3". A middle or last part above
    // 255 would spill into the part before it.
    const juce::String versionText = juce::String(version >> 16) + "." + juce::String((version >> 8) & 255) + "."
                                     + juce::String(version & 255);
    // The labels start at x = 174, which is 10 to the right of the icon's edge at 34 + 130. The
    // rows step by 18 but are 20 high, so neighbours overlap by 2.
    const struct
    {
        const char* name;
        juce::String text;
        const char* bounds;
    } labels[] = {
        { "AboutBoxNameLabel", getApplicationFolderName() + " Linux", "174, 53, left + 190, top + 20" },
        { "AboutBoxCompanyLabel", "Varnolt Software", "174, 71, left + 190, top + 20" },
        { "AboutBoxVersionLabel", "Version : " + versionText, "174, 89, left + 190, top + 20" },
    };
    for (const auto& entry : labels)
    {
        auto* label = new SxLabel(entry.name, entry.text);
        label->setComponentID(entry.name);
        label->setFont(juce::Font(15.0f));
        label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
        label->setJustificationType(juce::Justification::left);
        // The labels go into the box after the rounded background, so they are drawn over it. The
        // background starts at 0, 0 and fills the box, so their coordinates share its origin.
        sxAddAndMakeVisible(*box, label);
        sxSetBounds(*label, entry.bounds);
    }
}

void GenericAppComponent::showRandomizeHint()
{
    if (! wantsRandomizeHint())
        return;
    for (auto* button : { randomizeButton, specialRandomizeButton })
    {
        // Either button may not exist, and a fully transparent one still counts as visible, so the
        // alpha is tested too. Otherwise a glow would surround a button nobody can see.
        if (button == nullptr || ! button->isVisible() || button->getAlpha() <= 0.0f)
            continue;
        SxGlobalRandomizeHintGlow* glow = nullptr;
        // A glow is looked up by the address of its button and reused, so repeated hints do not
        // add a second one for the same button. The glow keeps a reference, so the button must
        // outlive it.
        for (auto* existing : randomizeHintGlows)
            if (&existing->button == button)
                glow = existing;
        if (glow == nullptr)
        {
            glow = new SxGlobalRandomizeHintGlow(*button);
            randomizeHintGlows.add(glow);
            addChildComponent(glow);
        }
        glow->setVisible(true);
        positionRandomizeHint();
        // The glow surrounds the button and must not cover it. toBehind works only between
        // siblings, so the randomize buttons have to be children of this component, like the glow.
        glow->toBehind(button);
        glow->start();
    }
}

void GenericAppComponent::positionRandomizeHint()
{
    // The button's bounds are in its parent's coordinates and are used unconverted, which is right
    // only while glow and button share a parent.
    for (auto* glow : randomizeHintGlows)
        glow->setBounds(MainLayout::randomizeHintAround(glow->button.getBounds()));
}

void GenericAppComponent::hideRandomizeHint()
{
    stopTimer(8400);
    for (auto* glow : randomizeHintGlows)
    {
        // The glow's timer stops before the button is restored, so a late tick cannot change the
        // button again. The glow is hidden but kept in the list for showRandomizeHint to reuse.
        glow->stopTimer();
        glow->restoreButton();
        glow->setVisible(false);
    }
}

void GenericAppComponent::showProductsPage()
{
    openUrl(AppEndpoints::productsAddress());
}

void GenericAppComponent::showInfoPage()
{
    // The page path brings its own leading slash, so a base address ending in one would give two
    // in a row.
    openUrl(AppEndpoints::makerWebAddress() + "/mas-info-pages.php");
}

// The products and info pages both open through this member, so a change to how addresses are
// launched can be made here once.
void GenericAppComponent::openUrl(const juce::String& address)
{
    SxLauncher::openUrl(address);
}
