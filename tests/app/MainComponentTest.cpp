/*
 * Tests how the main component starts, selects products and styles, shuts down, switches its
 * controls and prepares to quit. A test makes a FreshHome, may write settings or preset files into
 * it, then creates a RecordingComponent and calls startUp(); whatever startUp() is to read has to
 * be in place by then. Counters on the component and on the CountingStyle objects, together with
 * the settings file, show what happened. Styles stand on the test's stack before the component
 * that refers to them, so they are destroyed after it.
 */
#include "AppTestSupport.h"

#include "app/CategoryIconData.h"
#include "app/FactoryPresetInstaller.h"
#include "app/GenericAppDocument.h"
#include "app/SxSoftwareUpdater.h"
#include "core/ImageCodec.h"
#include "core/SwapFiles.h"
#include "presets/PresetManager.h"
#include "presets/PresetSegmentController.h"
#include "ui/SxMainTabController.h"
#include "ui/controls/SxActivityContainer.h"

#include <gtest/gtest.h>

using apptest::CountingStyle;
using apptest::FreshHome;
using apptest::RecordingComponent;

namespace
{
// Options for reading a settings file back as XML. doNotSave keeps the temporary PropertiesFile
// from writing to the file under inspection, so a check cannot change what it checks.
juce::PropertiesFile::Options xmlOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.doNotSave = true;
    return options;
}

juce::File mainSettingsFile(const FreshHome& home)
{
    return home.dataFolder().getChildFile("Varn Pack.plist");
}

// Loads the whole file and turns at most count leading bytes into text. jmin keeps a file shorter
// than count from being read past its end.
juce::String firstBytes(const juce::File& file, int count)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return juce::String::fromUTF8(static_cast<const char*>(bytes.getData()),
                                  juce::jmin(count, (int) bytes.getSize()));
}

// Writes keys into the main settings file before the component starts.
void storeMainSettings(const FreshHome& home, const std::function<void(juce::PropertiesFile&)>& fill)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    home.dataFolder().createDirectory();
    juce::PropertiesFile settings(mainSettingsFile(home), options);
    fill(settings);
    // A fatal assertion returns from this function only, so after a failed save the calling test
    // still runs on.
    ASSERT_TRUE(settings.save());
}

Layer* effectLayer(GenericAppComponent& component)
{
    return component.getLayerManager()->getFirstEffectLayer();
}
}

TEST(MainComponentStartUp, FirstStartWritesBothSettingsFilesInTheirForms)
{
    FreshHome home("first-start");
    RecordingComponent component;
    component.startUp();
    EXPECT_EQ(component.previousVersionNumber, 0);
    EXPECT_TRUE(component.useImageLocation);
    component.saveAllSettings();

    const auto main = mainSettingsFile(home);
    const auto defaults = home.dataFolder().getChildFile("Varn Pack_DefaultLayerSettings.plist");
    ASSERT_TRUE(main.existsAsFile());
    ASSERT_TRUE(defaults.existsAsFile());
    EXPECT_TRUE(firstBytes(main, 5) == "<?xml");
    // PROP is the marker JUCE writes at the start of an uncompressed binary properties file.
    EXPECT_TRUE(firstBytes(defaults, 4) == "PROP");
    // The version is packed as major * 65536 + minor * 256 + patch: 1.2.23 gives 65536 + 512 + 23
    // = 66071, the number the later start has to find.
    EXPECT_EQ(juce::PropertiesFile(main, xmlOptions()).getIntValue("lastVersionNumber"), 1 * 65536 + 2 * 256 + 23);
    EXPECT_FALSE(home.home.getChildFile("Varn Pack").exists());

    // A later start reads the version the first one stored.
    RecordingComponent later;
    later.startUp();
    EXPECT_EQ(later.previousVersionNumber, 66071);
}

// The setting supplies only the host; the scheme and the path of the feed address do not come from
// the settings. The key has to be stored before startUp(), which hands the address to the shared
// updater.
TEST(MainComponentStartUp, UpdateFeedAddressUsesTheConfiguredHost)
{
    FreshHome home("update-feed");
    storeMainSettings(home, [](juce::PropertiesFile& settings) { settings.setValue("updateHost", "updates.test.invalid"); });
    RecordingComponent component;
    component.startUp();
    EXPECT_TRUE(component.updatesEnabled);
    EXPECT_EQ(SxSoftwareUpdater::getSharedUpdater().getFeedURL(),
              "https://updates.test.invalid/Updates/grandBundleMac_V2_RSS.xml");
}

TEST(MainComponentStartUp, PixelLimitComesFromTheMainSettings)
{
    {
        FreshHome home("pixel-limit");
        RecordingComponent component;
        component.startUp();
        EXPECT_EQ(ImageCodec::pixelLimit(), ImageCodec::kDefaultPixelLimit);
    }
    FreshHome home("pixel-limit-set");
    storeMainSettings(home, [](juce::PropertiesFile& settings) { settings.setValue("MaxImageMegapixels", 12); });
    RecordingComponent component;
    component.startUp();
    EXPECT_EQ(ImageCodec::pixelLimit(), 12000000);
    // The limit is static state of ImageCodec and would outlast this test, so it is set again here
    // to keep the 12 megapixels away from tests that run afterwards.
    ImageCodec::setPixelLimit(0);
}

TEST(MainComponentStartUp, RegistryListsTheEighteenProductsWithTheirIcons)
{
    FreshHome home("registry");
    RecordingComponent component;
    component.startUp();

    // The order counts as much as the names, because a product's position is its category index:
    // Grimewell is 4 and Yesterview, the last, is 17, numbers that other tests use directly.
    const juce::StringArray expected { "Rinsewell", "Zingline", "Slatewise", "Stormtone", "Grimewell", "Blokkia",
                                       "Carvo Prent", "Glowchrome", "Pictora - Sumiko", "Pictora - Oil",
                                       "Pictora - Sketch", "Benzik", "Likenista", "Drizzlon", "Softheart",
                                       "Toneforge", "Flurrion", "Yesterview" };
    EXPECT_EQ(component.getCategoryNames(), expected);

    const auto icons = component.getCategoryIcons();
    ASSERT_EQ(icons.size(), 18);
    for (int i = 0; i < icons.size(); ++i)
        EXPECT_EQ(icons[i].getWidth(), i == 2 ? 1024 : 256) << expected[i];

    // The icon table ignores the case of the key and knows nothing else.
    EXPECT_EQ(getCategoryIconData("grimewell"), getCategoryIconData("Grimewell"));
    // Two failed lookups would also compare equal above, so this makes sure that an icon was
    // really found.
    EXPECT_NE(getCategoryIconData("Grimewell").first, nullptr);
    // A product can be missing from this table; the lookup then gives a null pointer and size 0.
    // The icon checked for Pictora - Oil in the loop above therefore does not come from a lookup
    // under this name.
    EXPECT_EQ(getCategoryIconData("Pictora - Oil"), std::make_pair((const void*) nullptr, (size_t) 0));
}

// The stored index is clamped to 0..17 at start: 40 becomes 17, -3 becomes 0 and 5 stays. Without
// the key the first product is chosen; a null stored pointer stands for that case.
TEST(MainComponentStartUp, StoredLastCategoryIsLimitedToTheProducts)
{
    struct Case
    {
        const char* stored;
        int expected;
    };
    for (const Case& c : { Case { nullptr, 0 }, Case { "40", 17 }, Case { "-3", 0 }, Case { "5", 5 } })
    {
        FreshHome home("last-category");
        if (c.stored != nullptr)
            storeMainSettings(home, [&](juce::PropertiesFile& settings) { settings.setValue("LastCategory", c.stored); });
        RecordingComponent component;
        component.startUp();
        EXPECT_EQ(component.getCurrentCategoryIndex(), c.expected) << (c.stored != nullptr ? c.stored : "absent");
    }
}

// Installation depends on how many entries the style's folder holds: Refill One has 1 and is
// filled, Keep Two has 2 and is left alone, and Missing has no folder at all, which is treated
// like an empty one.
TEST(MainComponentStartUp, FactoryPresetsGoWhereAStyleFolderHoldsAtMostOneEntry)
{
    FreshHome home("factory-presets");
    const auto presets = home.dataFolder().getChildFile("EffectPresets");
    presets.getChildFile("Refill One").getChildFile("only.pre").create();
    presets.getChildFile("Keep Two").getChildFile("a.pre").create();
    presets.getChildFile("Keep Two").getChildFile("a.jpg").create();

    CountingStyle single("Refill One"), full("Keep Two"), missing("Missing");
    RecordingComponent component;
    // Pairs of category index and style. They have to be set before startUp(), which takes them
    // into the registry.
    component.extraStyles = { { 0, &single }, { 0, &full }, { 1, &missing } };
    component.startUp();
    ASSERT_NE(component.getFactoryPresetInstaller(), nullptr);
    // Installation may still be going on when startUp() returns, so the counts are read only after
    // this wait.
    component.getFactoryPresetInstaller()->waitUntilDone();

    EXPECT_EQ(single.factoryInstalls, 1);
    EXPECT_EQ(full.factoryInstalls, 0);
    EXPECT_EQ(missing.factoryInstalls, 1);
}

TEST(MainComponentSelection, SelectingAProductByNameTwiceWritesAndRendersOnce)
{
    FreshHome home("select-by-name");
    CountingStyle grunge("Pop Grunge");
    RecordingComponent component;
    component.startUp();
    component.categories[4]->styles.insert(0, &grunge);
    component.openTestPhotograph();

    component.selectCategoryByName("grimewell", 0, true);
    EXPECT_EQ(component.getCurrentCategoryIndex(), 4);
    EXPECT_EQ(effectLayer(component), &grunge);
    EXPECT_EQ(component.previewRenders, 1);
    auto* settings = component.getMainSettingsFile();
    EXPECT_EQ(settings->getIntValue("LastCategory"), 4);
    // Saving clears the changed flag that the first selection set; otherwise needsToBeSaved()
    // below would say nothing about the second selection.
    ASSERT_TRUE(settings->save());

    component.selectCategoryByName("grimewell", 0, true);
    EXPECT_EQ(component.previewRenders, 1);
    EXPECT_FALSE(settings->needsToBeSaved());


    // A name that matches nothing selects the first product.
    component.selectCategoryByName("no such product", 0, true);
    EXPECT_EQ(component.getCurrentCategoryIndex(), 0);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(settings->getIntValue("LastCategory", -1), 0);
}

TEST(MainComponentSelection, TheProductRowShowsAProductChosenFromCode)
{
    FreshHome home("select-shows-tab");
    RecordingComponent component;
    component.startUp();
    component.buildUserInterface();
    ASSERT_NE(component.presetManager, nullptr);
    auto* tabs = component.presetManager->categoryTabs;
    ASSERT_NE(tabs, nullptr);
    ASSERT_GT(tabs->tabs.size(), 4);

    for (int index : { 4, 0, 17 })
    {
        component.selectCategory(index, 0, true);
        EXPECT_EQ(tabs->selectedTab, tabs->tabs[index]) << index;
    }
    component.selectCategoryByName("grimewell", 0, true);
    EXPECT_EQ(tabs->selectedTab, tabs->tabs[4]);
}

// The two indices are treated differently: a category index is clamped to 0..17, while a style
// index outside the list is ignored.
TEST(MainComponentSelection, CategoryIndexIsLimitedAndStyleIndexChecked)
{
    FreshHome home("select-index");
    RecordingComponent component;
    component.startUp();

    component.selectCategory(40, 0, false);
    EXPECT_EQ(component.getCurrentCategoryIndex(), 17);
    EXPECT_EQ(component.getMainSettingsFile()->getIntValue("LastCategory"), 17);
    component.selectCategory(-3, 0, false);
    EXPECT_EQ(component.getCurrentCategoryIndex(), 0);

    // With a photograph open, a missing one cannot be the reason why nothing gets selected.
    component.openTestPhotograph();
    component.selectEffect(99, true);
    component.selectEffect(-1, true);
    EXPECT_EQ(effectLayer(component), nullptr);
    EXPECT_EQ(component.previewRenders, 0);
}

TEST(MainComponentSelection, SwitchingBackReturnsTheSameStyleObject)
{
    FreshHome home("switch-back");
    CountingStyle first("First"), second("Second");
    RecordingComponent component;
    component.extraStyles = { { 0, &first }, { 0, &second } };
    component.startUp();
    component.selectCategory(0, 0, false);
    const int firstIndex = component.getCurrentCategory().styles.indexOf(&first);
    const int secondIndex = component.getCurrentCategory().styles.indexOf(&second);

    // Without a photograph nothing is switched.
    component.selectEffect(firstIndex, true);
    EXPECT_EQ(effectLayer(component), nullptr);

    component.openTestPhotograph();
    component.selectEffect(firstIndex, true);
    component.selectEffect(secondIndex, true);
    EXPECT_EQ(effectLayer(component), &second);
    EXPECT_EQ(first.controlReleases, 1);
    component.selectEffect(firstIndex, true);

    EXPECT_EQ(effectLayer(component), &first);
    // The bottom layer and one effect layer: a switch replaces the effect layer instead of adding
    // another.
    EXPECT_EQ(component.getLayerManager()->getLayers().size(), 2);
    EXPECT_TRUE(first.isSelected());
    EXPECT_EQ(first.ownerCallback, &component);
    EXPECT_EQ(first.controlShows, 2);
    // One render for each of the three switches, first, second and first again; the ignored call
    // without a photograph added none.
    EXPECT_EQ(component.previewRenders, 3);

    // Switching to the style already shown does nothing.
    component.selectEffect(firstIndex, true);
    EXPECT_EQ(component.previewRenders, 3);
}

// The caller owns the returned layer, here through a unique_ptr. It takes its style name from the
// prototype, is tied to this component and its stack, and still has to be rendered.
TEST(MainComponentSelection, LayerFromPrototypeIsANewConfiguredObject)
{
    FreshHome home("from-prototype");
    CountingStyle prototype("Prototype");
    RecordingComponent component;
    component.startUp();

    std::unique_ptr<Layer> layer(component.createLayerFromPrototype(&prototype));
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer.get(), &prototype);
    EXPECT_EQ(layer->getStyleName(), "Prototype");
    EXPECT_EQ(layer->ownerCallback, &component);
    EXPECT_EQ(layer->layerManager, component.getLayerManager());
    EXPECT_TRUE(layer->needsRender());

    component.restartPresetPreviewTimerSoon();
    EXPECT_TRUE(component.isTimerRunning(3005));
    EXPECT_EQ(component.getTimerInterval(3005), 500);
}

// The stack goes with the component, its own bottom layer with it; a registry
// style shown in it is taken out first and no longer refers to the freed stack.
TEST(MainComponentShutDown, StackIsFreedAndRegistryStylesStay)
{
    FreshHome home("shut-down");
    CountingStyle style("Kept");
    {
        RecordingComponent component;
        component.extraStyles = { { 0, &style } };
        component.startUp();
        component.openTestPhotograph();
        component.switchEffect(&style, true);
        ASSERT_EQ(effectLayer(component), &style);
        ASSERT_EQ(style.layerManager, component.getLayerManager());
    }
    // Were this pointer left set, the surviving style would refer to a freed layer stack.
    EXPECT_EQ(style.layerManager, nullptr);
    EXPECT_EQ(style.getStyleName(), "Kept");
}

// Controls shown before the interface is built put their tab pages on no
// panel: the component keeps them and frees them with itself.
TEST(MainComponentShutDown, TabPagesMadeWithoutAPanelGoWithTheComponent)
{
    FreshHome home("unparented-tabs");
    CountingStyle style("Shown");
    // A SafePointer turns null when its component is deleted, which makes the deletion visible
    // after the scope; a plain pointer would not show it.
    juce::Component::SafePointer<juce::Component> tabs;
    {
        RecordingComponent component;
        component.extraStyles = { { 0, &style } };
        component.startUp();
        component.openTestPhotograph();
        component.switchEffect(&style, true);
        ASSERT_EQ(style.controlShows, 1);
        ASSERT_NE(component.mainTabController, nullptr);
        EXPECT_EQ(component.mainTabController->getParentComponent(), nullptr);
        tabs = component.mainTabController;
    }
    EXPECT_EQ(tabs.getComponent(), nullptr);
}

namespace
{
// A style with a tool panel; remembers the panels it built.
class ToolPanelStyle : public CountingStyle
{
public:
    using CountingStyle::CountingStyle;
    // Hands a new panel to the caller, which has to free it; the style keeps only a watching
    // pointer.
    juce::Component* buildToolPanel() override
    {
        auto* panel = new juce::Component("tool panel");
        panel->setSize(120, 29);
        built.push_back(panel);
        return panel;
    }
    // One entry per build, in order. An entry turns null when its panel is deleted but stays in
    // the vector, so size() still counts the builds.
    std::vector<juce::Component::SafePointer<juce::Component>> built;
};
}

// Showing a style's controls again puts a new tool panel in place of the old
// one, which is freed; the panel shown last goes with the component.
TEST(MainComponentShutDown, ToolPanelsAreReplacedAndTheLastGoesWithTheComponent)
{
    FreshHome home("tool-panels");
    ToolPanelStyle style("With tools");
    {
        RecordingComponent component;
        component.extraStyles = { { 0, &style } };
        component.startUp();
        component.buildUserInterface();
        component.openTestPhotograph();
        component.switchEffect(&style, true);
        juce::Component* holder = component.subToolInsideControlComponent;
        ASSERT_NE(holder, nullptr);
        ASSERT_EQ(style.built.size(), 1u);
        EXPECT_EQ(style.built[0]->getParentComponent(), holder);
        EXPECT_TRUE(holder->isVisible());
        EXPECT_TRUE(style.built[0]->isVisible());
        // Centred in the holder.
        EXPECT_EQ(style.built[0]->getX(), holder->getWidth() / 2 - 60);

        component.showEffectControls(&style);
        ASSERT_EQ(style.built.size(), 2u);
        EXPECT_EQ(style.built[0].getComponent(), nullptr);
        EXPECT_EQ(style.built[1]->getParentComponent(), holder);
        EXPECT_EQ(holder->getNumChildComponents(), 1);
    }
    ASSERT_EQ(style.built.size(), 2u);
    EXPECT_EQ(style.built[1].getComponent(), nullptr);
}

TEST(MainComponentControls, EnablingNeedsAnImageAndLeavesGetPhotoAlone)
{
    FreshHome home("controls");
    RecordingComponent component;
    component.startUp();
    juce::TextButton getPhoto, save, undo;
    component.getPhotoButton = &getPhoto;
    component.savePhotoButton = &save;
    component.undoButton = &undo;
    // All three start disabled, so a button found enabled later was enabled by the component.
    for (auto* button : { &getPhoto, &save, &undo })
        button->setEnabled(false);

    component.enableControls();
    EXPECT_FALSE(save.isEnabled()) << "no image is open";
    EXPECT_FALSE(component.areControlsEnabled());

    component.openTestPhotograph();
    component.beginToolMode(nullptr);
    component.enableControls();
    EXPECT_FALSE(save.isEnabled()) << "a tool mode is active";
    // Ending the mode turns the controls on by itself; no further enableControls() is needed.
    component.endToolMode();
    EXPECT_TRUE(getPhoto.isEnabled());
    EXPECT_TRUE(save.isEnabled());
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_TRUE(component.areControlsEnabled());

    component.disableControls();
    EXPECT_TRUE(getPhoto.isEnabled());
    EXPECT_FALSE(save.isEnabled());
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_FALSE(component.areControlsEnabled());

    // The buttons were declared after the component and are destroyed first, so its pointers to
    // them must be cleared before the scope ends.
    component.getPhotoButton = component.savePhotoButton = component.undoButton = nullptr;
}

TEST(MainComponentControls, ActivityIndicatorIsAttachedOnlyWhenShown)
{
    FreshHome home("activity");
    RecordingComponent component;
    component.startUp();
    // The document view follows its layout: 800 x 600 in this component.
    component.setSize(1100, 750);
    auto* document = component.getDocumentView();
    ASSERT_EQ(document->getBounds(), juce::Rectangle<int>(30, 34, 800, 600));

    // Neither flag alone attaches the indicator: (true, false) here and (false, true) next leave
    // it without a parent, and (true, true) further down puts it on the document view.
    component.showActivityIndicator("Rendering...", true, false);
    ASSERT_NE(component.activityIndicator, nullptr);
    EXPECT_EQ(component.activityIndicator->getParentComponent(), nullptr);
    component.showActivityIndicator("Loading...", false, true);
    EXPECT_EQ(component.activityIndicator->getParentComponent(), nullptr);
    EXPECT_EQ(component.activityIndicator->getMessageLabel()->getText(), "Loading...");

    component.hideActivityIndicator();
    EXPECT_EQ(component.activityIndicator, nullptr);
    component.showActivityIndicator("Rendering...", true, true);
    ASSERT_NE(component.activityIndicator, nullptr);
    EXPECT_EQ(component.activityIndicator->getParentComponent(), document);
    EXPECT_EQ(component.activityIndicator->getBounds().getCentre(), juce::Point<int>(400, 300));
    component.hideActivityIndicator();

    // The suppression lasts for one question: the first answer is false and uses it up, the next
    // is true again.
    component.suppressNextLoadingMessage();
    EXPECT_FALSE(component.shouldShowLoadingMessage());
    EXPECT_TRUE(component.shouldShowLoadingMessage());
}

TEST(MainComponentQuit, WithoutAHostTheUneditedCopyIsDeleted)
{
    FreshHome home("prepare-to-quit");
    RecordingComponent component;
    component.startUp();
    SxImageRgbaBytes copy(4, 4);
    ASSERT_TRUE(swapImageToDisk(copy, "origBeforeEdit.tmp"));
    ASSERT_TRUE(swapFileForName("origBeforeEdit.tmp").existsAsFile());

    // The qualified call runs SingleAppComponent's own code and goes past an override in a derived
    // class. A result of true lets the quit go on.
    EXPECT_TRUE(component.SingleAppComponent::prepareToQuit());
    EXPECT_FALSE(swapFileForName("origBeforeEdit.tmp").exists());

    // A host session keeps running and asks first.
    component.hostCode = 2;
    EXPECT_FALSE(component.SingleAppComponent::prepareToQuit());
}
