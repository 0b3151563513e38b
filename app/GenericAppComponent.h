#pragma once

#include "app/EffectCategory.h"
#include "app/HostSession.h"
#include "app/MainCommandController.h"
#include "app/MainHostController.h"
#include "app/MainPresetController.h"
#include "app/MainProjectController.h"
#include "app/ProcessTable.h"
#include "core/SxApplicationProperties.h"
#include "core/SxSmartPtr.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManagerCallback.h"
#include "outreach/SxAdvertisementCallback.h"
#include "outreach/SxNewsControllerCallback.h"
#include "presets/layers/LayerControllerDelegate.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/EaseComponentAnimatorLinkedBottomToTopComponent.h"
#include "ui/SegmentControllerCallback.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxModelInputCallback.h"
#include "ui/controls/ColorHistoryAddon.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class CropController;
class FactoryPresetInstaller;
class GenericAppComponentServices;
class GenericAppDocument;
class Layer;
class LayerController;
class LayerManager;
class PresetManager;
class PreviewRenderScheduler;
class RenderThread;
class SxActivityContainer;
class SxAdvertisementClass;
class SxCallOutBox;
class SxGlobalRandomizeHintGlow;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxLabel;
class SxMainLookAndFeel;
class SxMainTabController;
class SxNamingDialog;
class SxNewsController;
class SxPanTool;
class SxPluginAlertComponent;
class SxPopoverComboBox;
class SxPropertySet;
class SxTabSegmentController;
class SxTool;
class SxToolTabController;
class StaticImageLayer;

// The main component: content of the main window, owner of the document view,
// the layer stack, the product registry and the two settings files, and the
// receiver of the callbacks of the layers, the controls and the outreach
// features. Everything runs on the message thread; getInstance may be called
// anywhere.
//
// The virtual operations are declared in their fixed order. Bodies are spread
// over files by concern: GenericAppComponent.cpp (construction, start-up,
// settings, controls, identity), GenericAppComponentRegistry.cpp (products and
// style selection) and one file per further concern (Host, Render, Open, Save,
// Presets, Projects, Layout, Commands). Concerns with their own state live in
// classes that reach the component through a small host interface: which
// preview render runs is PreviewRenderScheduler's; the preset strip's
// callbacks and preset files MainPresetController's; undo states and project
// files MainProjectController's; the command table, command target and menu
// model MainCommandController's; the session with a host program (exchange
// files, the quit question, the Photos hand-over) MainHostController's. The
// operations of those concerns stay here, each leading to its class in one
// line. Every bounds expression and opening size is MainLayout's.
class GenericAppComponent : public juce::ImageComponent,
                            public LayerManagerCallback,
                            public LayerCallback,
                            public juce::MultiTimer,
                            public juce::Button::Listener,
                            public juce::FileDragAndDropTarget,
                            public SegmentControllerCallback,
                            public SxControlChangedCallback,
                            public SxModelInputCallback,
                            public juce::ComponentListener,
                            public LayerControllerDelegate,
                            public ColorHistoryAddon,
                            public SxAdvertisementCallback,
                            public SxNewsControllerCallback
{
public:
    GenericAppComponent();
    ~GenericAppComponent() override;

    // The one main component; null before the first is constructed.
    static GenericAppComponent* getInstance();

    //==========================================================================
    // Framework component overrides (bodies with the main layout and commands).
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void resized() override;

    //==========================================================================
    // The component's own operations, in their fixed order.

    // Stops and deletes the preset-preview thread.
    virtual void applicationShuttingDown();
    virtual int getPresetRebuildVersion() { return -1; }
    virtual int getSupportFolderResetVersion() { return -1; }
    virtual bool hasPresetPanelBesideControls() { return false; }
    virtual juce::Component* createCustomPresetPanel() { return nullptr; }
    // The built-in preset groups of random presets; none in this application.
    virtual juce::StringArray getBuiltInPresetGroups() { return {}; }
    virtual SxPropertySet readPropertySetFile(const juce::File& file);
    virtual juce::StringArray readLinesFile(const juce::File& file);
    virtual void loadPreset(const juce::File& presetFile);
    virtual void restartPresetPreviewTimer();
    virtual void presetFolderChanged() {}
    virtual bool savesPresetsAsLayerStacks() { return false; }
    virtual void selectEffectAndRefresh(int styleIndex);
    virtual void randomizeCurrentEffect();
    virtual int randomEffectIndex();
    virtual void randomizeStyleAndSettings();
    virtual void applyRandomPreset();
    virtual bool showsRandomizeButtonInLayersMode() { return false; }
    virtual bool wantsRandomizeHint() { return false; }
    virtual juce::String getRandomizeButtonText() { return {}; }
    virtual juce::String getSpecialRandomizeButtonText() { return {}; }
    virtual bool hasNewRecipeButton() { return false; }
    virtual void startUpHook() {}
    virtual void saveCurrentSettingsAsDefaults();
    // Update check, host detection, settings files, layer stack, registry,
    // document view, colour history, factory presets, exchange files.
    virtual void startUp();
    virtual void applicationResumed() {}
    virtual bool detectsPluginHost() { return false; }
    virtual bool skipsHostDetection() { return false; }
    virtual bool usesHostContainerFolder() { return false; }
    virtual bool savesBesideHostImage() { return false; }
    virtual void computeExchangeFilePaths();
    virtual void readPluginRequest();
    virtual void appHasStarted();
    virtual void loadPluginImage();
    // True lets the application quit now.
    virtual bool prepareToQuit();
    // kind 1: any host; 7: codes 5-7; otherwise the code itself (0: stand-alone).
    virtual bool isHostedBy(int kind);
    virtual void buildEffectCategories() {}
    virtual bool isLayersMode() { return false; }
    virtual bool hasDefaultSettingsMenuItems() { return false; }
    virtual bool hasProjectMenuItems() { return false; }
    virtual bool hasNewProjectMenuItem() { return false; }
    virtual void rebuildLayerPresets(bool rebuild) {}
    virtual bool usesCategoryPresetPanel() { return false; }
    // The preset panel's "Projects" group and its dock with the expand tab.
    virtual bool usesProjectPresetGroup() { return false; }
    virtual bool usesExpandablePresetStrip() { return false; }
    virtual int getMaxLayers() { return 10; }
    virtual bool hasCropButton() { return true; }
    virtual void imageSavedHook() {}
    virtual juce::String getApplicationFolderName() { return "Toneforge"; }
    virtual juce::String getBundleIdentifier();
    virtual bool hasRevealPresetFolderMenuItem() { return false; }
    virtual bool drawsDocumentShadow() { return true; }
    virtual juce::String getProjectFileExtension() { return "vnp"; }
    void timerCallback(int timerId) override;
    virtual void presetNameEntered(const juce::String& name, SxNamingDialog* dialog);
    // True, unless the one-shot suppression is set (which this clears).
    virtual bool shouldShowLoadingMessage();
    virtual bool rendersPresetPreviews() { return false; }
    virtual float getImageScaleFactor();
    void requestPreviewRender(bool showOverlay, const float* region) override;
    virtual bool supportsManualRedraw() { return false; }
    virtual void renderPreviewNow();
    // Starts the background preview render; while one runs, the request
    // supersedes it (PreviewRenderScheduler); during a full-size render it waits.
    void startPreviewRender(bool showOverlay, const float* region) override;
    virtual void finishPreviewRender();
    virtual void renderPreviewRegion(const float* rect, bool flag);
    virtual void renderComplete();
    void repaintDocument() override;
    virtual void chooseImageToOpen();
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    virtual void createApplyToPhotoButton();
    virtual void applyToPhotos(const juce::StringArray& paths);
    virtual bool limitsOpenedImageSize() { return false; }
    virtual int getMaxImageSize();
    virtual void openImageFile(const juce::File& file, bool fitLater);
    // The box (x0, y0, x1, y1, inclusive) that photographs are fitted into.
    virtual std::array<float, 4> getWorkingImageFitBox() { return { 0.0f, 0.0f, 1300.0f, 1300.0f }; }
    virtual bool usesAreaResampling() { return false; }
    virtual bool keepsHostProfile() { return false; }
    virtual void resetToFirstEffect();
    virtual bool isPluginSession();
    // Host profile to sRGB and back (host sessions with a profile only): the
    // image is replaced by a converted copy, alpha kept; unchanged when no
    // transform can be made.
    virtual void convertHostProfileToWorking(SxImageRgbaBytes*& image);
    virtual void convertWorkingToHostProfile(SxImageRgbaBytes*& image);
    virtual void setUpDocumentForNewImage(bool replacing);
    SxImageRgbaBytes* getSourceImage() override;
    SxImageRgbaBytes* getWorkingImage() override;
    virtual void saveOrApplyImage();
    virtual void printImage();
    virtual void enableControlsAndRefresh();
    virtual void setDocumentImage(SxImageRgbaBytes* image);
    virtual void undo();
    virtual void redo();
    void layerStackChanged() override;
    virtual void startAdvertisementCheck();
    virtual void startNewsFeed();
    virtual void setNewsBadge(bool show, int count);
    virtual bool hasOriginalButton() { return true; }
    virtual bool hasToolTabRow() { return false; }
    virtual SxTool* getPanTool();
    virtual void removeTooltipWindow();
    virtual void applyTooltipSetting();
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    // Enables the main controls while an image is open and no tool mode runs.
    virtual void enableControls();
    // Disables them; the get-photo button stays enabled.
    virtual void disableControls();
    void activateLayer(SxTool* tool) override;
    virtual void showOriginal(bool show);
    virtual bool isShowingOriginal();
    virtual void mainMenuButtonClicked(juce::Button* button);
    void buttonClicked(juce::Button* button) override;
    virtual void showRandomizeHint();
    virtual void hideRandomizeHint();
    virtual void positionRandomizeHint();
    // The application's quit request.
    virtual void requestQuit();
    virtual void buildUserInterface();
    virtual void setUpTooltips() {}
    virtual void presentModalOverlay(juce::Component* component, bool allowAlertSound);
    virtual void dismissModalOverlay(juce::Component* component);
    virtual void beginToolMode(juce::Component* component);
    virtual void endToolMode();
    virtual void showProductsPage();
    virtual void showInfoPage();
    virtual bool hasProductTips() { return false; }
    virtual void showProductTips() {}
    virtual void aboutBoxHook() {}
    virtual void openUrl(const juce::String& address);
    virtual void showSavePresetDialog();
    void showSaveLayersPresetDialog() override;
    virtual void savePreset(const juce::String& name, bool layerPreset);
    virtual void rebuildDefaultPresets();
    virtual void clearSupportFolder();
    virtual void showPreferences();
    virtual void selectAll();
    virtual void openPluginInstaller() {}
    virtual bool hasPluginInstaller() { return false; }
    // The menu model and command target (MainCommandController's).
    virtual juce::StringArray getMenuBarNames();
    virtual juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName);
    virtual void menuItemSelected(int menuItemID, int topLevelMenuIndex);
    virtual juce::ApplicationCommandTarget* getNextCommandTarget();
    virtual void getAllCommands(juce::Array<juce::CommandID>& commands);
    virtual void getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result);
    virtual bool perform(const juce::ApplicationCommandTarget::InvocationInfo& info);
    virtual juce::String getCurrentCategoryName();
    virtual juce::Image getCurrentCategoryIcon();
    virtual int getCurrentCategoryIndex();
    virtual juce::Array<juce::Image> getCategoryIcons();
    virtual juce::StringArray getCategoryNames();
    virtual const juce::OwnedArray<EffectCategory>& getCategories();
    virtual void selectCategoryByName(const juce::String& name, int styleIndex, bool immediate);
    // The user's product choice (the preset panel's product row and menu):
    // after the switch it records an undo state naming the product and style.
    // Code that chooses a product (host sessions, projects, undo) selects it by name.
    virtual void selectCategory(int index, int styleIndex, bool immediate);
    virtual void restartPresetPreviewTimerSoon();
    void buildEffectMenu(SxPopoverComboBox* popover) override;
    void showAddLayerMenu(const juce::String& item) override;
    void showEffectControls(Layer* layer) override;
    Layer* createLayerFromPrototype(Layer* prototype) override;
    virtual void selectEffect(int styleIndex, bool immediate);
    virtual void prepareImageForHost(SxImageRgbaBytes* result, SxImageRgbaBytes* source, SxImageAlphaByte* mask);
    virtual void applyPluginSessionSettings();
    // The whole stack at full resolution; the caller releases the result.
    virtual SxImageRgbaBytes* renderFullSize(int unused);
    virtual bool rendersFullSizeUnderActivityWindow() { return true; }
    virtual void projectReadHook() {}
    virtual void readDocumentProperties(const SxPropertySet& set);
    virtual void writeDocumentProperties(SxPropertySet& set);
    virtual void writeProject(const juce::File& projectFile);
    virtual void confirmDiscardChanges(const juce::File& projectFile);
    virtual void readProject(const juce::File& projectFile);
    virtual void openProject() {}
    virtual void saveProject(bool openPendingAfterSave) {}
    virtual void newProject(int kind) {}
    virtual juce::ApplicationCommandManager* getCommandManager();

    //==========================================================================
    // Entries of the callback interfaces that lead to the operations above.
    // The render scale while the layer stack renders (getImageScaleFactor).
    float layerManagerRenderScale() override;
    // The rendering flag.
    virtual bool isRendering();
    bool canShowAdvertisement() override { return true; }
    void openAdvertisementURL(const juce::String& address) override;
    // Shows the news button while there is news, with the unviewed count as its badge.
    void newsCountChanged(int count, int unviewedCount) override;
    void openNewsURL(const juce::String& address) override;
    // Call-out boxes, alerts and dialogs report here: buttons go to buttonClicked.
    void controlChanged(juce::Component* control) override;

    //==========================================================================
    // Non-virtual operations.

    // The current product (valid once the registry is built).
    EffectCategory& getCurrentCategory();

    // Appends a product without styles and makes it the current one.
    void addCategory(const juce::String& name, const juce::Image& icon);
    // Appends a style to the current product (making a fallback product named
    // after the application first when there is none).
    void appendEffectToCategory(Layer* style);
    // Puts the style in place of the effect layer above the photograph and
    // shows its controls.
    void switchEffect(Layer* style, bool immediate);

    // The busy indicator over the document view.
    void showActivityIndicator(const juce::String& message, bool animate, bool show);
    void hideActivityIndicator();
    // The next shouldShowLoadingMessage answers false.
    void suppressNextLoadingMessage() { loadingMessageSuppressed = true; }

    // The 400 x 197 about box over the document area (command 16392).
    void showAboutBox();

    // Saves both settings files now (before the process ends).
    void saveAllSettings();

    // Rendering (GenericAppComponentRender.cpp). On the message thread: when a
    // preview render thread runs, joins it and completes the render at once
    // (the catch-up render, the overlay, renderComplete), so that the stack and
    // the styles' caches can change safely. Nothing otherwise.
    void waitForPreviewRender();
    // The running preview render thread, or null.
    RenderThread* getCurrentPreviewRender() const;
    bool isFullSizeRenderRunning() const;
    // No preview render starts any more (silent playback of a host action).
    void blockPreviewRenders();
    // The end of a preview render: the steps of its completion message.
    void completePreviewRender();
    // Shows that a render failed (an alert named kRenderFailedAlertName, once
    // while it is shown).
    void reportRenderFailure();
    static constexpr const char* kRenderFailedAlertName = "renderFailedAlert";
    // The bottom layer of the stack, or null.
    StaticImageLayer* getStaticImageLayer() const;

    // After a stack change made here: the layers panel rebuilds its rows and
    // shows the selection (layer-stack mode only).
    void refreshLayersPanel();

    // Undo store entries of the layer-stack changes.
    void pushUndoSnapshot(const SxPropertySet& snapshot);
    void resetUndoStore();

    // The working-image size of a width x height photograph fitted into the
    // box {x0, y0, x1, y1} (integer arithmetic; the fitted extent plus one).
    static juce::Point<int> workingImageSizeFor(int width, int height, const std::array<float, 4>& box);
    // A new working image: the whole source resampled into its fitted size
    // (bilinear, or area averaging when usesAreaResampling answers true). In a
    // host session with a selection mask of the source's size, the host mask
    // is made again at that size.
    SxImageRgbaBytes* fitSourceIntoWorkingImage(const std::array<float, 4>& box);
    // Empties the stack (the registry's styles are taken out, not deleted) and
    // puts a StaticImageLayer with the working image at its bottom; every
    // registry style reports to this component.
    void restartStackFromWorkingImage();

    // The write-back to an exchange-file host (saveOrApplyImage's part for host
    // codes 2, 9, 10, 11): render full size, write the result and then the
    // result flag, quit. A result that cannot be written leaves no flag.
    void writeBackToExchangeHost();
    // The write-back of the result over the opened file for Lightroom and
    // Photos (and the Photos side file); the application then quits. False,
    // after an alert, when a file could not be written.
    bool writeBackToImageFile();

    // Works out the host code from the parent process and the command line.
    void detectPluginHost();
    // The exchange image file of a plug-in session: its header, or the whole
    // host image, which then becomes the document (applyPluginSessionSettings).
    // False when the file cannot be opened or holds a bad request.
    bool readExchangeImageFile(const juce::String& path, bool headerOnly);
    // The full-size result, with the host's pixels outside its selection, in
    // the host's profile (which may replace result) and layout. False when it
    // cannot be written back.
    bool writeHostResult(SxImageRgbaBytes*& result);
    // The settings block of the result: the effect layer's parameters and its
    // style name as "EffectName", in the XML form.
    bool writeExchangeActionData(ExchangeFile& file);
    // The host image of the session and the process information of detection.
    HostSession& getHostSession();
    ProcessTable& getHostProcesses();
    // Installs the factory presets of every style that has none yet, on the
    // installer's thread; the preset strip shows them once they are written.
    void installFactoryPresetsWhereMissing();
    // Writes the styles' factory presets in the background (after any
    // earlier such writing has finished).
    void installFactoryPresetsInBackground(std::vector<Layer*> styles);
    // The writing of factory presets last started, or null.
    FactoryPresetInstaller* getFactoryPresetInstaller() const;
    // The preset files: the strip's callbacks, naming, writing and loading presets.
    MainPresetController& getPresets();
    // The command table, command manager, command target and menu model.
    MainCommandController& getCommands();
    // Undo states and project files.
    MainProjectController& getProjects();
    // The session with the program that started the application.
    MainHostController& getHostController();

    juce::PropertiesFile* getMainSettingsFile();
    juce::PropertiesFile* getDefaultLayerSettingsFile();

    LayerManager* getLayerManager() const { return layerManager.get(); }
    GenericAppDocument* getDocumentView() const { return documentView; }
    bool areControlsEnabled() const { return controlsEnabled; }
    bool isQuitting() const { return quitting; }
    void setQuitting(bool isAboutToQuit) { quitting = isAboutToQuit; }

    // The file of the main or default-layer settings of a folder name in the
    // user application data folder ("<name>.plist" and
    // "<name>_DefaultLayerSettings.plist").
    static juce::File mainSettingsFileFor(const juce::String& folderName);
    static juce::File defaultLayerSettingsFileFor(const juce::String& folderName);

    // Version 1.2.23 as 1 x 65536 + 2 x 256 + 23.
    static constexpr int applicationVersionNumber = 66071;

    //==========================================================================
    // Document and layer stack.
    // Owns the layers of the stack except the registry's styles; freed after
    // the background work stops and the child components go.
    std::unique_ptr<LayerManager> layerManager;
    GenericAppDocument* documentView = nullptr;

    // The open photograph. Images are reference counted: each handle holds
    // one reference, and the document view's framework copies hold their own.
    // The photograph at full resolution; null while none is open.
    SxRef<SxImageRgbaBytes> sourceImage;
    // The photograph fitted into the fit box, on which previews render.
    SxRef<SxImageRgbaBytes> workingImage;
    // The flattened image of the last preview render (a reference to the
    // layer's result).
    SxRef<SxImageRgbaBytes> previewImage;
    // Stored by the full-size render's thread for renderFullSize to return.
    SxRef<SxImageRgbaBytes> fullSizeResult;
    // A host's selection mask at the host image's size, and its working-size
    // copy laid over the previews (owned; only in host sessions).
    std::unique_ptr<SxImageAlphaByte> hostImageMask;
    std::unique_ptr<SxImageAlphaByte> hostMask;
    juce::String imagePath;
    float horizontalResolution = 72.0f;
    float verticalResolution = 72.0f;
    // The opened file's EXIF block (TIFF structured), empty when it had none.
    juce::MemoryBlock exifData;
    // The ICC profile a host sent with its image; empty when none.
    juce::MemoryBlock hostProfile;
    bool controlsEnabledOnce = false;

    // The preview render thread and the render flags.
    std::unique_ptr<PreviewRenderScheduler> renderScheduler;
    bool photosSettingsScheduled = false;

    // Settings files.
    std::unique_ptr<SxApplicationProperties> mainSettings;
    std::unique_ptr<SxApplicationProperties> defaultLayerSettings;
    int previousVersionNumber = 0;
    int currentVersionNumber = 0;
    bool useImageLocation = true;
    bool updatesEnabled = false;

    // Product registry.
    juce::OwnedArray<EffectCategory> categories;
    int currentCategoryIndex = 0;

    // Which program started the application (0: none); the rest of the
    // session is MainHostController's.
    int hostCode = 0;

    // Look.
    // The desktop's default look-and-feel while this component lives.
    std::unique_ptr<SxMainLookAndFeel> mainLookAndFeel;
    std::unique_ptr<SxActivityContainer> activityIndicator;

    // Panels and tools.
    EaseComponentAnimator panelAnimator;
    EaseComponentAnimatorLinkedBottomToTopComponent linkedPanelAnimator;
    juce::Array<SxTool*> tools;
    SxTool* currentTool = nullptr;
    std::unique_ptr<juce::Thread> presetPreviewThread;

    bool controlsEnabled = false;
    bool toolModeActive = false;

    // Main buttons and panels, made by buildUserInterface.
    juce::Component* topBar = nullptr;
    juce::Button* getPhotoButton = nullptr;
    juce::Button* savePhotoButton = nullptr;
    juce::Button* cropButton = nullptr;
    juce::Button* undoButton = nullptr;
    juce::Button* zoomInButton = nullptr;
    juce::Button* zoomOutButton = nullptr;
    juce::Button* redoButton = nullptr;
    juce::Button* originalButton = nullptr;
    juce::Button* randomizeButton = nullptr;
    juce::Button* specialRandomizeButton = nullptr;
    juce::Button* newRecipeButton = nullptr;
    juce::Button* randomizeEffectButton = nullptr;
    juce::Button* newsButton = nullptr;
    PresetManager* presetManager = nullptr;
    juce::Component* effectControlComponent = nullptr;
    // The layers panel, made in the layer-stack mode only (a child of the side panel).
    LayerController* layerController = nullptr;
    SxTabSegmentController* tabSegmentController = nullptr;
    SxMainTabController* mainTabController = nullptr;
    // The tab pages made while there was no effect control panel to hold them
    // (mainTabController then points here); a panel's child is owned by the panel.
    std::unique_ptr<SxMainTabController> unparentedMainTabController;
    SxLabel* effectTitleLabel = nullptr;
    juce::Component* subToolBarComp = nullptr;
    juce::Component* subToolInsideControlComponent = nullptr;
    SxToolTabController* toolTabController = nullptr;
    juce::Component* topBarShadow = nullptr;
    juce::Button* infoButton = nullptr;
    juce::Button* productsButton = nullptr;
    juce::Button* arrowRightButton = nullptr;
    juce::Button* leftArrowButton = nullptr;
    SxPanTool* panTool = nullptr;
    SxAdvertisementClass* advertisementController = nullptr;
    SxNewsController* newsController = nullptr;
    juce::Array<SxGlobalRandomizeHintGlow*> randomizeHintGlows;

    // Overlays, tooltips and the tool mode.
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    bool alertSoundAllowed = false;
    juce::Component* toolModeComponent = nullptr;

    // Crop and the held original.
    SxRef<SxImageRgbaBytes> preEditImage;
    std::unique_ptr<CropController> cropController;
    SxCallOutBox* cropCallOut = nullptr;
    // Fractions of the unedited image; no crop yet: 50000, 50000, -50000, -50000.
    float cropRect[4] = { 50000.0f, 50000.0f, -50000.0f, -50000.0f };
    int cropAspect = 0;
    bool showingOriginal = false;

    // Stops the factory-preset installer, the preset-preview thread and a running
    // render (stopped at its next step, then joined). The most derived class's destructor
    // (a test's one too) calls it first, so that no thread calls into a half-destroyed component.
    void stopBackgroundWork();

private:
    void registerServices();
    // The destructor's first step once no thread renders: the stack's layers
    // release their controls and the registry's styles leave the stack, which
    // is freed with the layers it owns after the child components.
    void takeStylesOutOfStack();
    // Steps of opening a document: the new working image under the effect
    // (single-effect mode) or as a new stack, shown fitted; the controls
    // enabled the first time.
    // Before the open document's images go: no render runs from them, no
    // preset preview, no crop, and the next crop starts from the panel's own
    // default.
    void endWorkOnDocument();
    // The window is named after the document's file and represents it.
    void nameWindowAfter(const juce::File& file);
    void putNewImageUnderEffect(bool replacing);
    void startLayerStackFromNewImage();
    void showWorkingImageFitted();
    void enableControlsOnce();
    // Steps of readProject: the project's photograph becomes the source, with
    // its resolution when given (else the current one stays); the old working
    // image is handed back. Then the new working image and a stack of it
    // alone, shown fitted.
    SxRef<SxImageRgbaBytes> adoptProjectPhotograph(const juce::File& projectFile, SxRef<SxImageRgbaBytes> source,
                                                   const float* resolution);
    void startDocumentFromProject(const juce::File& projectFile, SxRef<SxImageRgbaBytes> source,
                                  const float* resolution);
    // The buttons of the main layout and its panels, by name; false when the
    // click ends there (nothing further is dispatched).
    bool handleMainButton(juce::Button& button, const juce::String& name);
    // Steps of switchEffect: whether the switch can be made, the current
    // effect's controls and the styles' render memory let go, the style (or a
    // fresh layer of it; null when none can be made) on top of the stack, its
    // controls with the tab controller, and its tool panel under the top bar.
    bool canSwitchTo(Layer* style) const;
    void leaveCurrentEffect();
    Layer* putEffectOnTop(Layer& style);
    void showControlsOf(Layer& layer);
    void ensureMainTabController();
    void showSubToolBarFor(Layer& layer);
    // Steps of buildUserInterface (at the design size: a new document is a
    // fresh project).
    void markFreshProject();
    void applyStoredTooltipSetting();
    void buildTopBar();
    void buildPhotoButtons();
    void buildCentreButtons();
    void buildRightButtons();
    void buildPresetPanel();
    void buildEffectPanel();
    void buildSlideArrows();
    void buildSubToolBar();
    void placeDocumentView();
    void buildOutreachControllers();
    void buildPanTool();
    void focusDocumentView();
    // Steps of the renders.
    void showRenderingOverlay(bool showOverlay);
    // The document view shows a private copy of the last preview (returned,
    // one reference) and no tool paint while the full-size render runs.
    SxImageRgbaBytes* keepPreviewOnScreen();
    // Puts the source as the effect prepares it into the bottom layer and
    // enters full resolution; the prepared image (the source or a new one).
    SxImageRgbaBytes* enterFullResolution(SxImageRgbaBytes& source, StaticImageLayer& bottom);
    // The full-size render under its activity window; its result (owned).
    SxImageRgbaBytes* runFullSizeRenderWindow();
    // The save panel's first folder: the opened image's folder when saving
    // beside it, else the folder last saved into, else none.
    juce::File saveStartFolder();
    // The crop sequence of the button dispatch.
    void startCrop();
    void applyCrop();
    void closeCrop();
    void releasePreEditImage();
    // Slides the effect panel out (false) or in (true); nothing while it moves.
    bool slideEffectPanel(bool show);
    // Stops the preset-preview thread (waiting without a time limit) and deletes it.
    void stopPresetPreviewThread();

    std::unique_ptr<GenericAppComponentServices> services;
    class PresetHost;
    void createPresetController();
    std::unique_ptr<MainPresetController::Host> presetHost;
    std::unique_ptr<MainPresetController> presets;
    class CommandHost;
    void createCommandController();
    std::unique_ptr<MainCommandController::Host> commandHost;
    std::unique_ptr<MainCommandController> commands;
    class ProjectHost;
    void createProjectController();
    std::unique_ptr<MainProjectController::Host> projectHost;
    std::unique_ptr<MainProjectController> projects;
    class SessionHost;
    void createHostController();
    std::unique_ptr<MainHostController::Host> sessionHost;
    std::unique_ptr<MainHostController> hosting;
    // The document's side of a host session: the photograph and its masks let
    // go (after any preview render), and a host image taken in.
    void releaseDocumentImages();
    void adoptHostImage(const SxImageRgbaBytes& image, const HostSession& session);
    bool loadingMessageSuppressed = false;
    bool quitting = false;

    JUCE_DECLARE_NON_COPYABLE(GenericAppComponent)
};
