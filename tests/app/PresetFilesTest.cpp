// The main component's presets: writing with the thumbnail, the replace
// question, the four read forms, the deferred load of large files, defaults.
#include "AppAlertTestSupport.h"
#include "AppTestSupport.h"

#include "app/MainPresetController.h"

#include "core/ImageCodec.h"
#include "core/PresetFile.h"
#include "core/SxPropertySet.h"
#include "layers/LayerSaveOptions.h"
#include "ui/controls/SxActivityContainer.h"
#include "ui/controls/SxNamingDialog.h"

#include <gtest/gtest.h>

using apptest::FreshHome;
using apptest::RecordingComponent;

namespace
{
// A style with one setting, "amount", which also is line 0 of a legacy text.
class ToneStyle : public Layer
{
public:
    Layer* newInstance() override { return new ToneStyle(); }
    juce::String getStyleName() const override { return "Tone"; }
    juce::String getStyleLongName() const override { return "Tone Long"; }
    // Left empty, so this style adds no factory presets of its own.
    void installFactoryPresets() override {}
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override
    {
        Layer::saveParameters(set, options);
        set.setFloat("amount", amount);
    }
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override
    {
        Layer::loadParameters(set, options);
        // The current amount is the default, so a set without the key leaves the value as it was.
        amount = set.getFloatValue("amount", amount);
        // Counted even if the amount stays the same, which lets a test tell a load without effect
        // from no load at all.
        ++loads;
    }
    void loadLegacyParameters(const juce::StringArray& lines) override
    {
        // Only the first line is used: "0.6\n2\n" gives 0.6 and the 2 is ignored.
        amount = lines[0].getFloatValue();
        ++loads;
    }
    float amount = 0.0f;
    int loads = 0;
};

struct PresetFixture
{
    // Builds a started component that shows a plain photograph with the tone style as its current
    // effect. The style is entered in extraStyles before startUp, and the photograph exists before
    // the bottom layer takes a plain pointer to it.
    explicit PresetFixture(const juce::String& name, int width = 80, int height = 60) : home(name)
    {
        component.extraStyles = { { 0, &style } };
        component.startUp();
        if (auto* installer = component.getFactoryPresetInstaller())
            installer->waitUntilDone(); // the alerts below wait on a loaded machine as it is
        component.photograph = std::make_unique<SxImageRgbaBytes>(width, height);
        component.photograph->fill(0x204080FFu);
        auto* bottom = new StaticImageLayer();
        bottom->image = component.photograph.get();
        component.getLayerManager()->appendLayer(bottom);
        component.switchEffect(&style, true);
    }

    // The last folder is the style's long name, so it has to match what getStyleLongName returns.
    juce::File folder() const { return home.dataFolder().getChildFile("EffectPresets").getChildFile("Tone Long"); }

    // The order of these members matters. They are destroyed in reverse, so the component goes
    // first, while the style it points to and the home folder still exist.
    FreshHome home;
    ToneStyle style;
    RecordingComponent component;
};

// Makes the XML form of a preset. With padTo set, spaces after the closing tag bring the text to
// exactly that many bytes, as a space is one byte in UTF-8. The XML itself has to be shorter than
// padTo, and 0 means no padding.
juce::MemoryBlock xmlPreset(float amount, size_t padTo = 0)
{
    SxPropertySet set;
    set.setFloat("amount", amount);
    juce::String text = set.toXml()->toString();
    if (padTo > 0)
        text += juce::String::repeatedString(" ", (int) (padTo - (size_t) text.getNumBytesAsUTF8()));
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Makes one of the two binary forms: "VER2" is followed directly by the settings, while "VER3" has
// two integers in between.
juce::MemoryBlock binaryPreset(const char* magic, float amount)
{
    SxPropertySet set;
    set.setFloat("amount", amount);
    juce::MemoryOutputStream out;
    out.write(magic, 4);
    if (juce::String(magic) == "VER3")
    {
        // In a saved preset these two integers are the offset and the length of the thumbnail. No
        // picture is written here to match them, so the settings have to load without one.
        out.writeInt(12345);
        out.writeInt(1);
    }
    set.writeToStream(out);
    return out.getMemoryBlock();
}

juce::File writeFile(const juce::File& file, const juce::MemoryBlock& bytes)
{
    // The style's folder may not exist yet, and writing the file needs it.
    file.getParentDirectory().createDirectory();
    // JUCE deletes the file when it is given zero bytes, so an empty block leaves no file at this
    // path.
    file.replaceWithData(bytes.getData(), bytes.getSize());
    return file;
}
}

TEST(PresetFiles, SavedPresetHoldsTheSettingsAndA400By400Thumbnail)
{
    // The photograph is twice as wide as it is high, so the square thumbnail checked below cannot
    // come from a plain scaling to the photograph's own shape.
    PresetFixture f("preset-save", 800, 400);
    f.style.amount = 0.25f;
    // A separate picture beside the preset, which saving under the same name is expected to
    // remove.
    const juce::File thumbnail = writeFile(f.folder().getChildFile("Soft.jpg"), juce::MemoryBlock("x", 1));
    f.component.savePreset("Soft", false);

    juce::MemoryBlock bytes;
    ASSERT_TRUE(f.folder().getChildFile("Soft.pre").loadFileAsData(bytes));
    EXPECT_EQ(juce::String::fromUTF8((const char*) bytes.getData(), 4), "VER3");
    juce::MemoryInputStream in(bytes, false);
    in.skipNextBytes(4);
    // The offset is stored before the length, and the two declarators are evaluated in that order.
    // Going through uint32 keeps a large value from being sign-extended when it is widened to
    // size_t.
    const auto offset = (size_t) (juce::uint32) in.readInt(), length = (size_t) (juce::uint32) in.readInt();
    // The thumbnail is the last part of the file, so its end is the end of the file.
    EXPECT_EQ(offset + length, bytes.getSize());
    std::unique_ptr<SxImageRgbaBytes> jpeg(ImageCodec::decode((const char*) bytes.getData() + offset, length));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->width, 400);
    EXPECT_EQ(jpeg->height, 400);
    EXPECT_FALSE(thumbnail.exists());

    const auto contents = PresetFile::readFile(f.folder().getChildFile("Soft.pre"));
    EXPECT_FLOAT_EQ(contents.settings.getFloatValue("amount"), 0.25f);
    EXPECT_EQ(contents.settings.getValue("layerName"), f.style.layerName);
    EXPECT_TRUE(f.component.isTimerRunning(500));
    EXPECT_TRUE(f.component.isTimerRunning(3005));
}

TEST(PresetFiles, EveryReadFormIsAppliedWithOneUndoSnapshot)
{
    PresetFixture f("preset-forms");
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        float amount;
    };
    const Case cases[] = {
        { "a.pre", binaryPreset("VER3", 0.3f), 0.3f },
        { "b.pre", binaryPreset("VER2", 0.4f), 0.4f },
        { "c.pre", xmlPreset(0.5f), 0.5f },
        { "d.pre", juce::MemoryBlock("0.6\n2\n", 6), 0.6f },
    };
    for (const auto& c : cases)
    {
        // Read again for each file, because the previous load has moved the position.
        const int before = f.component.getProjects().getUndoStore().getPosition();
        const int renders = f.component.previewRenders;
        f.component.loadPreset(writeFile(f.folder().getChildFile(c.name), c.bytes));
        EXPECT_FLOAT_EQ(f.style.amount, c.amount) << c.name;
        // The position stops at 4: a load at position 2 moves it to 3, but a load at 4 leaves it
        // at 4.
        EXPECT_EQ(f.component.getProjects().getUndoStore().getPosition(), juce::jmin(before + 1, 4)) << c.name;
        EXPECT_GT(f.component.previewRenders, renders) << c.name;
    }

    // Files that hold nothing to apply change nothing: no snapshot, no render.
    const int position = f.component.getProjects().getUndoStore().getPosition();
    // The load count also catches a load that would leave the amount unchanged.
    const int loads = f.style.loads;
    // These are an empty block, a plist with an empty dictionary, and four bytes that match no
    // form. The explicit size of 4 keeps the closing zero byte, which a length taken from the
    // string would drop.
    for (const auto& bytes : { juce::MemoryBlock(), juce::MemoryBlock("<plist><dict/></plist>", 22),
                               juce::MemoryBlock("\x01\x02\x03\x00", 4) })
        f.component.loadPreset(writeFile(f.folder().getChildFile("empty.pre"), bytes));
    f.component.loadPreset(f.folder().getChildFile("missing.pre"));
    EXPECT_EQ(f.component.getProjects().getUndoStore().getPosition(), position);
    EXPECT_EQ(f.style.loads, loads);
}

TEST(PresetFiles, LargeFilesLoadAfterTheLoadingMessage)
{
    PresetFixture f("preset-large");
    // The two files lie on either side of the limit: 5119999 bytes load at once, and 5120000 bytes
    // are put off until timer 300 fires.
    const auto small = writeFile(f.folder().getChildFile("small.pre"), xmlPreset(0.7f, 5119999));
    const auto large = writeFile(f.folder().getChildFile("large.pre"), xmlPreset(0.8f, 5120000));
    // The sizes are checked on disk first, since one byte more or less in the padding would move a
    // file across the limit.
    ASSERT_EQ(small.getSize(), 5119999);
    ASSERT_EQ(large.getSize(), 5120000);

    f.component.loadPreset(small);
    EXPECT_FLOAT_EQ(f.style.amount, 0.7f);
    EXPECT_FALSE(f.component.isTimerRunning(300));

    f.component.loadPreset(large);
    // Still the small file's value, so the large one has not been applied yet.
    EXPECT_FLOAT_EQ(f.style.amount, 0.7f);
    EXPECT_TRUE(f.component.isTimerRunning(300));
    ASSERT_NE(f.component.activityIndicator, nullptr);
    EXPECT_EQ(f.component.activityIndicator->getMessageLabel()->getText(), "Loading Preset");
    // The timer is fired by hand, so the test does not depend on the message loop. The callback
    // applies the file and stops the timer.
    f.component.timerCallback(300);
    EXPECT_FLOAT_EQ(f.style.amount, 0.8f);
    EXPECT_FALSE(f.component.isTimerRunning(300));

    // Without a photograph the file is only remembered.
    f.component.photograph.reset();
    f.component.loadPreset(small);
    // The small file would load at once if there were a photograph, so its waiting here has
    // nothing to do with its size.
    EXPECT_EQ(f.component.getPresets().getPendingPresetFile(), small);
    EXPECT_FLOAT_EQ(f.style.amount, 0.8f);
}

TEST(PresetFiles, ReplacePresetAsksFirst)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "message boxes need an X display";
    PresetFixture f("preset-replace");
    // The short text is no preset. It only serves to show whether the file has been overwritten.
    const auto soft = writeFile(f.folder().getChildFile("Soft.pre"), juce::MemoryBlock("old", 3));

    // Cancel leaves the file as it was.
    f.component.showSavePresetDialog();
    f.component.presetNameEntered("Soft", f.component.getPresets().getCurrentNamingDialog());
    auto* box = apptest::waitForAlert("Replace Preset?");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getDescription(), "You already have a preset named \"Soft\". Would you like to replace it?");
    // Answer 0 is Cancel, and answer 1, used further down, is OK.
    apptest::answerAlert(box, 0);
    EXPECT_EQ(soft.loadFileAsString(), "old");

    // Only Soft.prel: the effect preset asks as well, and OK replaces it with Soft.pre.
    soft.deleteFile();
    const auto layerPreset = writeFile(f.folder().getChildFile("Soft.prel"), juce::MemoryBlock("old", 3));
    f.component.showSavePresetDialog();
    f.component.presetNameEntered("Soft", f.component.getPresets().getCurrentNamingDialog());
    box = apptest::waitForAlert("Replace Preset?");
    ASSERT_NE(box, nullptr);
    apptest::answerAlert(box, 1);
    EXPECT_FALSE(layerPreset.exists());
    // The form proves that a real preset was written, since Soft.pre had been deleted before the
    // question.
    EXPECT_EQ(PresetFile::readFile(soft).form, PresetFile::Form::ver3);

    // A name from a dialog that is no longer current, and an empty name, are ignored.
    f.component.showSavePresetDialog();
    // Taken before the second call opens a new dialog, so it stands for the outdated one when
    // "Other" is entered.
    auto* old = f.component.getPresets().getCurrentNamingDialog();
    f.component.showSavePresetDialog();
    f.component.presetNameEntered("Other", old);
    f.component.presetNameEntered("", f.component.getPresets().getCurrentNamingDialog());
    EXPECT_FALSE(f.folder().getChildFile("Other.pre").exists());
    EXPECT_EQ(apptest::findAlert("Replace Preset?"), nullptr);
}

TEST(PresetFiles, ReadOnlyFolderKeepsTheOldPresetAndSaysSo)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "message boxes need an X display";
    PresetFixture f("preset-readonly");
    const auto soft = writeFile(f.folder().getChildFile("Soft.pre"), binaryPreset("VER3", 0.9f));
    const auto before = soft.loadFileAsString();
    // Differs from the stored 0.9, so a write that got through would change the file.
    f.style.amount = 0.1f;
    // Only the save runs while the folder is read-only. The alert is looked for after the call
    // returns.
    testsupport::withReadOnlyFolder(f.folder(), [&] { f.component.savePreset("Soft", false); });
    EXPECT_EQ(soft.loadFileAsString(), before);
    auto* box = apptest::waitForAlert("Preset Not Saved");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->getDescription().contains("Soft"));
    apptest::answerAlert(box, 0);
}

TEST(PresetFiles, DefaultSettingsGoIntoTheDefaultLayerFileOnly)
{
    PresetFixture f("preset-defaults");
    f.style.amount = 0.45f;
    // An old entry in the main settings, which saving the defaults has to remove as well as
    // writing the new file.
    f.component.getMainSettingsFile()->setValue("startupLayerSettings", "stale");
    f.component.saveCurrentSettingsAsDefaults();

    EXPECT_FALSE(f.component.getMainSettingsFile()->containsKey("startupLayerSettings"));
    auto xml = f.component.getDefaultLayerSettingsFile()->getXmlValue("startupLayerSettings");
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "startupLayerSettings");
    SxPropertySet back;
    back.fromXml(*xml);
    EXPECT_FLOAT_EQ(back.getFloatValue("amount"), 0.45f);
    // The message is not shown at once but by timer 4001, 200 ms later.
    EXPECT_TRUE(f.component.isTimerRunning(4001));
    EXPECT_EQ(f.component.getTimerInterval(4001), 200);

    // A plain return instead of a skip, because the checks on the files have already run and their
    // result should count.
    if (! testsupport::hasDisplay())
        return;
    f.component.timerCallback(4001);
    auto* box = apptest::waitForAlert("Default Settings");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->getDescription().startsWith("Your current layers and effects have been saved as a default setting."));
    apptest::answerAlert(box, 0);
}

TEST(PresetFiles, StripEntriesRecordAChange)
{
    PresetFixture f("preset-strip");
    const int before = f.component.getProjects().getUndoStore().getPosition();
    f.component.randomizeCurrentEffect();
    // One step exactly, without the limit of 4 used in the read form test, as this document has
    // few snapshots so far.
    EXPECT_EQ(f.component.getProjects().getUndoStore().getPosition(), before + 1);
    f.component.selectEffectAndRefresh(0);
    EXPECT_TRUE(f.component.isTimerRunning(3005));
    EXPECT_EQ(f.component.getTimerInterval(3005), 2000);
    // Restarting shortens the interval of the same timer from 2000 to 1000 ms.
    f.component.restartPresetPreviewTimer();
    EXPECT_EQ(f.component.getTimerInterval(3005), 1000);
    // The index is random, so the range is checked over several draws.
    for (int i = 0; i < 20; ++i)
    {
        const int index = f.component.randomEffectIndex();
        EXPECT_GE(index, 0);
        EXPECT_LT(index, f.component.getCurrentCategory().styles.size());
    }
    // The last line has no line break after it and must still be returned.
    EXPECT_EQ(f.component.readLinesFile(writeFile(f.folder().getChildFile("t.pre"), juce::MemoryBlock("1\n2", 3))),
              juce::StringArray({ "1", "2" }));
    EXPECT_FLOAT_EQ(f.component.readPropertySetFile(writeFile(f.folder().getChildFile("x.pre"), xmlPreset(0.2f)))
                        .getFloatValue("amount"),
                    0.2f);
}
