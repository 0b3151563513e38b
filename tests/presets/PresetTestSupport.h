/*
 * Gives preset tests a small application to run against, with no real main window or user settings
 * involved. Creating a Services object registers it behind four service interfaces, so code that
 * looks up an instance reaches the test's own folder, settings, picture and components; destroying
 * it unregisters them and deletes the folder. Calls from the code under test are mostly noted in
 * counters and lists that a test reads afterwards, while plain fields such as layersMode are set
 * beforehand to choose the answers. HostSpy does the same for the panel's host. The free functions
 * make the JPEG and preset files that such tests load.
 */
#pragma once

#include "core/ImageCodec.h"
#include "core/SxAppServices.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/Layer.h"
#include "layers/LayerAppServices.h"
#include "presets/PresetAppServices.h"
#include "presets/PresetManagerCallback.h"
#include "ui/SxMainComponentServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace presettest
{
// A style with the two names the preset panel reads.
struct NamedStyle : Layer
{
    juce::String shortName, longName;
    NamedStyle(juce::String s, juce::String l) : shortName(std::move(s)), longName(std::move(l)) {}
    juce::String getStyleName() const override { return shortName; }
    juce::String getStyleLongName() const override { return longName; }
};

// Every service the preset strip asks of the application, answered by one
// test's own data folder, settings file, stand-in main component and document
// view; registered while the object lives.
struct Services : SxAppServices, LayerAppServices, SxMainComponentServices, PresetAppServices
{
    juce::String folderName;
    std::unique_ptr<juce::PropertiesFile> settings;
    juce::Component main { "main" };
    juce::Component document { "document" };
    // The main component that call-outs and the up arrow go to (main unless a test shows a window).
    juce::Component* mainComponent = &main;
    // Created with new in the constructor and given up with release(), either by closePhotograph()
    // or by the destructor.
    SxImageRgbaBytes* workingImage = nullptr;
    bool layersMode = false;
    bool showsImage = true;
    int hostCode = 0;
    juce::OwnedArray<NamedStyle> styles;
    LayerManager* layerManager = nullptr;
    int saveDialogs = 0;
    // Plain pointers, not cleared when a component is deleted, so compare them rather than call
    // through them later.
    juce::Array<juce::Component*> presented, dismissed;
    juce::StringArray activityMessages;
    int hiddenIndicators = 0;
    juce::Array<juce::File> writtenProjects, openedProjects;

    // The random 64-bit suffix gives each object its own folder, so tests running at the same time
    // don't share settings or presets.
    explicit Services(const juce::String& name)
        : folderName("Varn Preset Test " + name + " " + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()))
    {
        getApplicationDataFolder().deleteRecursively();
        main.setBounds(0, 0, 1024, 800);
        main.addAndMakeVisible(document);
        // Leaves 256 pixels of main free to the right of the document (1024 - 768) and 160 below
        // it (800 - 640).
        document.setBounds(0, 40, 768, 600);
        workingImage = new SxImageRgbaBytes(8, 8);
        // Registration comes last, when the picture and components that the services hand out are
        // already in place.
        SxAppServices::setInstance(this);
        LayerAppServices::setInstance(this);
        SxMainComponentServices::setInstance(this);
        PresetAppServices::setInstance(this);
    }

    ~Services() override
    {
        // Unregistered first, so that a lookup during the rest of the teardown can't reach an
        // object that is being destroyed.
        SxAppServices::setInstance(nullptr);
        LayerAppServices::setInstance(nullptr);
        SxMainComponentServices::setInstance(nullptr);
        PresetAppServices::setInstance(nullptr);
        // Each pass ends the topmost modal component, and the loop stops when none is left. One
        // left modal would block input in the next test.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0);
        main.removeAllChildren();
        if (workingImage != nullptr)
            workingImage->release();
        // A PropertiesFile saves unsaved changes when it is destroyed. It has to go before the
        // folder is deleted, or it would write its file back afterwards.
        settings.reset();
        getApplicationDataFolder().deleteRecursively();
    }

    // Application data and settings.
    juce::String getApplicationFolderName() const override { return folderName; }
    juce::PropertiesFile& getSettings() override
    {
        // Created on the first call, so a test can put a settings file in place before anything
        // reads it.
        if (settings == nullptr)
        {
            juce::PropertiesFile::Options options;
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            // A negative delay turns off the timed save: a changed value reaches the disk on an
            // explicit save or when the object is destroyed.
            options.millisecondsBeforeSaving = -1;
            getApplicationDataFolder().createDirectory();
            settings = std::make_unique<juce::PropertiesFile>(settingsFile(), options);
        }
        return *settings;
    }
    juce::File settingsFile() const { return getApplicationDataFolder().getChildFile(folderName + ".plist"); }
    // The value as it stands on disk.
    juce::String storedSetting(const juce::String& key) const
    {
        // A second PropertiesFile reads the file afresh, so a change still held only by
        // getSettings() doesn't show. A missing key gives an empty string.
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return juce::PropertiesFile(settingsFile(), options).getValue(key);
    }

    // Layer model.
    SxImageRgbaBytes* getWorkingImage() const override { return workingImage; }
    void closePhotograph()
    {
        if (workingImage != nullptr)
            workingImage->release();
        // Null keeps the destructor from releasing the picture a second time.
        workingImage = nullptr;
        showsImage = false;
    }

    // Main component.
    juce::Component* getMainComponent() override { return mainComponent; }
    juce::Component* getDocumentView() override { return &document; }
    void presentModalOverlay(juce::Component* component, bool overlay) override
    {
        presented.add(component);
        // The call is noted and then passed on, so the base class still does its normal work with
        // the overlay.
        SxMainComponentServices::presentModalOverlay(component, overlay);
    }
    void dismissModalOverlay(juce::Component* component) override
    {
        dismissed.add(component);
        SxMainComponentServices::dismissModalOverlay(component);
    }
    void hideActivityIndicator() override { ++hiddenIndicators; }

    // Preset strip services.
    bool isLayersMode() override { return layersMode; }
    bool documentShowsImage() override { return showsImage; }
    bool isHostedBy(int kind) override { return kind == hostCode; }
    // The list is rebuilt on each call and so follows changes to styles, which keeps ownership of
    // the objects.
    juce::Array<Layer*> getCurrentCategoryStyles() override
    {
        juce::Array<Layer*> list;
        for (auto* style : styles)
            list.add(style);
        return list;
    }
    LayerManager* getLayerManager() override { return layerManager; }
    void showSavePresetDialog() override { ++saveDialogs; }
    bool usesProjectPresetGroup() override { return true; }
    // Nothing is written or opened by these two; the file is only noted, and no question is put to
    // the user.
    void writeProject(const juce::File& file) override { writtenProjects.add(file); }
    void confirmDiscardChanges(const juce::File& file) override { openedProjects.add(file); }
    void showActivityIndicator(const juce::String& message) override { activityMessages.add(message); }

    // These only build paths. The folders come into being when writeVer3Preset() or writeFile()
    // creates the parent of a file.
    juce::File effectPresets() const { return getApplicationDataFolder().getChildFile("EffectPresets"); }
    juce::File layerPresets() const { return getApplicationDataFolder().getChildFile("Layer_Presets"); }
};

// The host of a preset panel, recording what the panel asks.
struct HostSpy : PresetManagerCallback
{
    juce::StringArray categories;
    juce::Array<juce::File> loaded;
    std::vector<int> styleChoices;
    std::vector<int> categoryChoices;
    // Counts both the immediate and the "soon" restart, so the number doesn't tell which was asked
    // for.
    int previewRestarts = 0;
    int randomizations = 0;

    void loadPreset(const juce::File& file) override { loaded.add(file); }
    void restartPresetPreviewTimer() override { ++previewRestarts; }
    void randomizeCurrentEffect() override { ++randomizations; }
    void selectEffectAndRefresh(int index) override { styleChoices.push_back(index); }
    juce::StringArray getCategoryNames() override { return categories; }
    void selectCategory(int index, int, bool) override { categoryChoices.push_back(index); }
    void restartPresetPreviewTimerSoon(int, int, int) override { ++previewRestarts; }
};

// A JPEG of one flat colour.
inline juce::MemoryBlock jpegOf(int w, int h, juce::uint32 packedColour)
{
    SxImageRgbaBytes image(w, h);
    image.fill(packedColour);
    juce::MemoryBlock out;
    // JPEG is lossy, so compare decoded pixels with packedColour within a tolerance.
    ImageCodec::WriteOptions options;
    options.format = ImageCodec::Format::jpeg;
    ImageCodec::encode(image, options, out);
    return out;
}

// A "VER3" preset: magic, preview offset and length, a few settings bytes,
// then the JPEG. offsetShift and lengthShift spoil the head on purpose.
inline juce::File writeVer3Preset(const juce::File& file, const juce::MemoryBlock& jpeg, int offsetShift = 0,
                                  int lengthShift = 0)
{
    file.getParentDirectory().createDirectory();
    juce::MemoryOutputStream out;
    const juce::uint32 settingsBytes = 8;
    // writeInt() stores the lowest byte first, so this number lands in the file as the letters V,
    // E, R, 3.
    out.writeInt(0x33524556);
    // Three 4-byte head fields and 8 settings bytes put the JPEG at byte 20. An offsetShift of 5
    // would write 25 while the JPEG stays at 20.
    out.writeInt((int) (12 + settingsBytes) + offsetShift);
    // Only the stated length shifts; the whole JPEG is still written.
    out.writeInt((int) jpeg.getSize() + lengthShift);
    // These two integers are the 8 settings bytes, so settingsBytes must change along with them.
    out.writeInt(0);
    out.writeInt(0);
    out.write(jpeg.getData(), jpeg.getSize());
    file.replaceWithData(out.getData(), out.getDataSize());
    return file;
}

inline juce::File writeFile(const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    // JUCE deletes the file when given no bytes, so an empty block leaves no file rather than an
    // empty one.
    file.replaceWithData(bytes.getData(), bytes.getSize());
    return file;
}

// Packed colours (alpha lowest, then red, green, blue).
constexpr juce::uint32 red = 0x0000ffffu;
constexpr juce::uint32 blue = 0xff0000ffu;
}
