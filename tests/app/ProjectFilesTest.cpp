// Projects: the written form read back, the older forms, damaged files, the
// "Save Project?" roads and the undo store.
#include "AppAlertTestSupport.h"
#include "PipelineTestSupport.h"

#include "app/SxSavePanel.h"
#include "core/ImageStreams.h"
#include "core/PresetFile.h"
#include "core/SxPropertySet.h"
#include "layers/LayerRegistry.h"

#include <gtest/gtest.h>

using apptest::FreshHome;
using pipelinetest::gradientPhotograph;

// Two effects of their own classes: the layer stack stores layers by class name.
class ProjectEffectA : public pipelinetest::MarkingEffect
{
public:
    ProjectEffectA() : MarkingEffect("Style A") {}
    // Returns its own class and not the marking effect it derives from, so a new layer keeps the
    // class name it is stored under.
    Layer* newInstance() override { return new ProjectEffectA(); }
};

class ProjectEffectB : public pipelinetest::MarkingEffect
{
public:
    ProjectEffectB() : MarkingEffect("Style B") {}
    Layer* newInstance() override { return new ProjectEffectB(); }
};

namespace
{
// The pipeline's component with styles A and B of classes of their own
// (registered as the application registers its styles), starting fresh.
class PipelineComponent : public pipelinetest::PipelineComponent
{
public:
    // The base constructor has already filled the first category, so this one replaces its first
    // two styles. styleA and styleB point to the same objects as the list, which lets tests
    // compare a layer with them by address.
    PipelineComponent()
    {
        // A function static runs its initialiser once per process, so the two effects are
        // registered a single time however many components the tests create.
        static const bool registered = [] {
            registerEffectLayer(new ProjectEffectA());
            registerEffectLayer(new ProjectEffectB());
            return true;
        }();
        juce::ignoreUnused(registered);
        categories[0]->styles.set(0, styleA = new ProjectEffectA());
        categories[0]->styles.set(1, styleB = new ProjectEffectB());
        if (auto* settings = getMainSettingsFile())
        {
            // Sets the document to fresh with no counted changes, whatever the settings file
            // already holds. Without this, confirmDiscardChanges could ask its question at a point
            // where a test expects none.
            settings->setValue("freshProject", true);
            settings->removeValue("freshProjectUndoCount");
        }
    }
};

juce::PropertiesFile& settingsOf(GenericAppComponent& component)
{
    // Needs a component that has a settings file, as the pointer is not checked.
    return *component.getMainSettingsFile();
}

// Two recorded changes make the document unsaved.
void makeUnsaved(PipelineComponent& component)
{
    component.layerStackChanged();
    component.layerStackChanged();
    // The default is true, so a missing entry fails here too. The assertion returns only from this
    // helper.
    ASSERT_FALSE(settingsOf(component).getBoolValue("freshProject", true));
}

// A project written by a component showing a photograph at 240 dpi.
juce::File writeSampleProject(const juce::File& file, int level, int width = 300, int height = 200)
{
    // The writer lives only in this function, so whatever a test reads back later comes from the
    // file.
    PipelineComponent writer;
    writer.setUpPhotograph(gradientPhotograph(width, height));
    // EXPECT is used because an ASSERT is not allowed in a function that returns a value.
    EXPECT_TRUE(writer.deliverCompletion());
    writer.horizontalResolution = 240.0f;
    writer.verticalResolution = 240.0f;
    // Index 1 is style B, which is why the readers look for the level in styleB.
    writer.selectEffect(1, true);
    EXPECT_TRUE(writer.deliverCompletion());
    // Each test passes its own level and later uses it to recognise which project has been loaded.
    writer.styleB->level = level;
    writer.colors = { 0x112233FFu, 0xFF8040C0u };
    writer.writeProject(file);
    EXPECT_TRUE(writer.getProjects().lastWriteSucceeded());
    return file;
}
}

TEST(ProjectFiles, WrittenProjectReadsBackTheWholeDocument)
{
    FreshHome home("project-round-trip");
    // The photograph is large so that the working image must be a reduced copy: 3000 x 2000 times
    // 0.475 gives 1425 x 950.
    const auto file = writeSampleProject(home.home.getChildFile("Trip.vnp"), 9, 3000, 2000);

    // The file: "VER3", the settings with the document keys, the thumbnail last.
    const auto contents = PresetFile::readFile(file);
    EXPECT_EQ(contents.form, PresetFile::Form::ver3);
    EXPECT_TRUE(contents.settings.containsKey("ORIG_IMAGE_data"));
    EXPECT_FLOAT_EQ(contents.settings.getFloatValue("doc_WidthDPI"), 240.0f);
    EXPECT_EQ(contents.settings.getIntValue("LayerCount"), 1);
    EXPECT_EQ(contents.settings.getIntValue("totalColors"), 2);

    PipelineComponent reader;
    reader.readProject(file);
    ASSERT_NE(reader.sourceImage.get(), nullptr);
    EXPECT_EQ(reader.sourceImage->width, 3000);
    EXPECT_EQ(reader.sourceImage->height, 2000);
    // The last pixel is compared with a newly made gradient, so a photograph cut short or shifted
    // would show.
    EXPECT_EQ(reader.sourceImage->getPixel(2999, 1999), gradientPhotograph(3000, 2000)->getPixel(2999, 1999));
    ASSERT_NE(reader.workingImage.get(), nullptr);
    EXPECT_EQ(reader.workingImage->width, 1425);
    EXPECT_EQ(reader.workingImage->height, 950);
    EXPECT_FLOAT_EQ(reader.horizontalResolution, 240.0f);
    EXPECT_FLOAT_EQ(reader.verticalResolution, 240.0f);
    EXPECT_EQ(reader.colors, (ColorHistoryAddon::ColorList { 0x112233FFu, 0xFF8040C0u }));
    // The stored effect is the registry's style again, with its settings.
    EXPECT_EQ(reader.getLayerManager()->getFirstEffectLayer(), reader.styleB);
    // The address check above shows that the reader's own style object is in use, and the level
    // shows that it received the stored settings.
    EXPECT_EQ(reader.styleB->level.load(), 9);
    // Opening a project starts the undo history at its first position.
    EXPECT_EQ(reader.getProjects().getUndoStore().getPosition(), 0);
    EXPECT_EQ(settingsOf(reader).getValue("ImagePath"), file.getFullPathName());
    // Reading a project starts a render, which is finished here before the component goes away.
    EXPECT_TRUE(reader.deliverCompletion());
}

TEST(ProjectFiles, OlderFormsAreRead)
{
    FreshHome home("project-forms");
    const auto written = writeSampleProject(home.home.getChildFile("New.vnp"), 5);
    // The settings of a current project are used again for both older files, so the three forms
    // differ only in how they are laid out.
    const auto contents = PresetFile::readFile(written);

    // "VER2": the settings right after the magic.
    juce::MemoryOutputStream ver2;
    ver2.write("VER2", 4);
    contents.settings.writeToStream(ver2);
    const auto ver2File = home.home.getChildFile("Two.vnp");
    ver2File.replaceWithData(ver2.getData(), ver2.getDataSize());

    // The oldest form: a skipped value, NUL-terminated XML, then an image stream
    // that holds the photograph (its "ORIG_IMAGE" is not used).
    SxPropertySet settings = contents.settings;
    settings.removeValue("ORIG_IMAGE_data");
    // Replaces the real picture data with text that is no image. The photograph can then only come
    // from the stream after the XML.
    settings.setString("ORIG_IMAGE_data", "junk");
    // A size unlike the 300 x 200 of the written project, so the width tells which photograph was
    // read.
    std::unique_ptr<SxImageRgbaBytes> small(gradientPhotograph(120, 80));
    juce::MemoryOutputStream oldest;
    oldest.writeInt(7);
    const juce::String xml = settings.toXml()->toString();
    oldest.write(xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    // Ends the XML. The image stream begins with the very next byte.
    oldest.writeByte(0);
    SxPropertySet holder;
    // The photograph is saved into a set only to get its stream: the value under "P_data" is text
    // in base 64, which is decoded to the raw bytes the old form holds.
    ASSERT_TRUE(small->save(holder, "P", false));
    juce::MemoryBlock stream;
    ASSERT_TRUE(stream.fromBase64Encoding(holder.getValue("P_data")));
    oldest.write(stream.getData(), stream.getSize());
    const auto oldestFile = home.home.getChildFile("Old.vnp");
    oldestFile.replaceWithData(oldest.getData(), oldest.getDataSize());

    struct Case
    {
        juce::File file;
        int width;
        float dpi;
    };
    // The oldest form is expected to keep the reader's 96 dpi, although its XML still carries the
    // 240 of the written project.
    for (const auto& c : { Case { ver2File, 300, 240.0f }, Case { oldestFile, 120, 96.0f } })
    {
        PipelineComponent reader;
        // Set before reading, so 240 can only come from the file and 96 means that the file
        // changed nothing.
        reader.horizontalResolution = reader.verticalResolution = 96.0f;
        reader.readProject(c.file);
        ASSERT_NE(reader.sourceImage.get(), nullptr) << c.file.getFileName();
        EXPECT_EQ(reader.sourceImage->width, c.width) << c.file.getFileName();
        EXPECT_FLOAT_EQ(reader.horizontalResolution, c.dpi) << c.file.getFileName();
        EXPECT_EQ(reader.styleB->level.load(), 5) << c.file.getFileName();
        EXPECT_TRUE(reader.deliverCompletion());
    }
}

TEST(ProjectFiles, AFileWithoutAPhotographLeavesTheDocumentUsable)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "message boxes need an X display";
    FreshHome home("project-damaged");
    PipelineComponent component;
    component.setUpPhotograph(gradientPhotograph(64, 48));
    ASSERT_TRUE(component.deliverCompletion());
    settingsOf(component).setValue("ImagePath", "/photos/a.jpg");
    // The addresses are kept to show that the very same image objects remain, not equal copies
    // made by a failed load.
    SxImageRgbaBytes* source = component.sourceImage.get();
    SxImageRgbaBytes* working = component.workingImage.get();

    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    juce::Random random(42);
    juce::MemoryBlock noise(20000);
    random.fillBitsRandomly(noise.getData(), noise.getSize());
    SxPropertySet noImage;
    // A readable set of settings that has no photograph in it.
    noImage.setInt("LayerCount", 0);
    juce::MemoryOutputStream preset;
    preset.write("VER2", 4);
    noImage.writeToStream(preset);
    // Three kinds of damage: bytes without any form, a readable file that lacks a photograph, and
    // a "VER3" mark with nothing after it.
    const juce::MemoryBlock cases[] = { noise, preset.getMemoryBlock(), juce::MemoryBlock("VER3", 4) };
    for (const auto& bytes : cases)
    {
        const auto file = home.home.getChildFile("bad.vnp");
        file.replaceWithData(bytes.getData(), bytes.getSize());
        component.readProject(file);
        EXPECT_EQ(component.sourceImage.get(), source);
        EXPECT_EQ(component.workingImage.get(), working);
        EXPECT_EQ(settingsOf(component).getValue("ImagePath"), "/photos/a.jpg");
        auto* box = apptest::waitForAlert("Project Not Opened");
        ASSERT_NE(box, nullptr);
        // Closed in each round, so the next wait cannot find the message of the file before.
        apptest::answerAlert(box, 0);
    }
    // The document still renders.
    component.renderPreviewNow();
    EXPECT_TRUE(component.deliverCompletion());
}

TEST(ProjectFiles, OversizedPhotographIsRefusedWithAMessage)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "message boxes need an X display";
    FreshHome home("project-oversized");
    PipelineComponent component;
    // One pixel over the limit on one side only. With a height of 2 the picture stays small in
    // memory, so it is the side length that is refused.
    component.setUpPhotograph(gradientPhotograph(ImageStreams::kMaxSide + 1, 2));
    ASSERT_TRUE(component.deliverCompletion());
    const auto file = home.home.getChildFile("Wide.vnp");
    component.writeProject(file);
    EXPECT_FALSE(component.getProjects().lastWriteSucceeded());
    // The refusal leaves no empty or partly written file behind.
    EXPECT_FALSE(file.exists());
    auto* box = apptest::waitForAlert("Project Not Saved");
    ASSERT_NE(box, nullptr);
    // The message has to name the size of the photograph, so the user can see why it was refused.
    EXPECT_TRUE(box->getDescription().contains(juce::String(ImageStreams::kMaxSide + 1) + " x 2"));
    apptest::answerAlert(box, 0);
}

TEST(ProjectFiles, SaveProjectRoads)
{
    if (! testsupport::hasDisplay())
        GTEST_SKIP() << "message boxes need an X display";
    FreshHome home("project-roads");
    // Level 4 marks the requested project. Each road below gives styleB another level first and
    // then tells from it whether the project was opened.
    const auto requested = writeSampleProject(home.home.getChildFile("Requested.vnp"), 4);
    const auto saveFolder = home.home.getChildFile("saves");
    saveFolder.createDirectory();

    PipelineComponent component;
    component.setUpPhotograph(gradientPhotograph(64, 48));
    ASSERT_TRUE(component.deliverCompletion());
    auto& settings = settingsOf(component);
    // A photograph's path makes the document count as one that is not yet a project. Opening a
    // project overwrites this entry, so it is set again before the roads that need it.
    settings.setValue("ImagePath", home.home.getChildFile("photo.jpg").getFullPathName());
    // The folder in which the save panel is expected to open.
    settings.setValue("LastDirectoryForSave", saveFolder.getFullPathName());

    // A fresh document opens the project without asking.
    component.confirmDiscardChanges(requested);
    EXPECT_EQ(apptest::findAlert("Save Project?"), nullptr);
    EXPECT_EQ(component.styleB->level.load(), 4);
    ASSERT_TRUE(component.deliverCompletion());

    // No: the project opens and the document stays unsaved.
    settings.setValue("ImagePath", home.home.getChildFile("photo.jpg").getFullPathName());
    makeUnsaved(component);
    // Any value other than 4 will do. The 4 found after the answer then proves that the project
    // was loaded.
    component.styleB->level = 1;
    component.confirmDiscardChanges(requested);
    auto* box = apptest::waitForAlert("Save Project?");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getDescription(), "You have unsaved changes. Would you like to save?");
    // Answer 2 is No, and answer 1 in the later roads is Yes.
    apptest::answerAlert(box, 2);
    EXPECT_EQ(component.styleB->level.load(), 4);
    EXPECT_FALSE(settings.getBoolValue("freshProject", true));
    ASSERT_TRUE(component.deliverCompletion());

    // Yes, then Cancel in the panel: nothing is opened or marked.
    settings.setValue("ImagePath", home.home.getChildFile("photo.jpg").getFullPathName());
    component.styleB->level = 2;
    // Kept to show that cancelling leaves the number of counted changes alone.
    const int changes = settings.getIntValue("freshProjectUndoCount");
    component.confirmDiscardChanges(requested);
    apptest::answerAlert(apptest::waitForAlert("Save Project?"), 1);
    auto* panel = apptest::findChildOfType<SxSavePanel>(component);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getNameFieldStringValue(), "Project.vnp");
    EXPECT_EQ(panel->getDirectory(), saveFolder);
    EXPECT_EQ(panel->getAllowedFileTypes(), juce::StringArray("vnp"));
    // Closes the panel with Cancel.
    panel->finish(0);
    EXPECT_EQ(component.styleB->level.load(), 2);
    EXPECT_FALSE(settings.getBoolValue("freshProject", true));
    EXPECT_EQ(settings.getIntValue("freshProjectUndoCount"), changes);
    // The requested path must be forgotten as well, or a later save could still open that project.
    EXPECT_TRUE(settings.getValue("NeedsToLoadImagePath").isEmpty());
    EXPECT_FALSE(component.isTimerRunning(303));

    // Yes, then OK: the project is written 75 ms later, then the requested one opens.
    component.confirmDiscardChanges(requested);
    apptest::answerAlert(apptest::waitForAlert("Save Project?"), 1);
    // Looked up again, because the question has opened a new panel.
    panel = apptest::findChildOfType<SxSavePanel>(component);
    ASSERT_NE(panel, nullptr);
    panel->setNameFieldStringValue("Mine.vnp");
    panel->confirmSave();
    EXPECT_TRUE(component.isTimerRunning(303));
    EXPECT_EQ(component.getTimerInterval(303), 75);
    // Confirming only starts the timer. Until it fires, the document is still the old one.
    EXPECT_EQ(component.styleB->level.load(), 2);
    // One callback does both steps in this order: it writes Mine.vnp with level 2 and then opens
    // the requested project with level 4.
    component.timerCallback(303);
    const auto mine = saveFolder.getChildFile("Mine.vnp");
    EXPECT_EQ(PresetFile::readFile(mine).form, PresetFile::Form::ver3);
    EXPECT_EQ(component.styleB->level.load(), 4);
    EXPECT_EQ(settings.getValue("ImagePath"), requested.getFullPathName());
    ASSERT_TRUE(component.deliverCompletion());

    // Yes while the document is a project: it is written in place, nothing opens.
    settings.setValue("ImagePath", mine.getFullPathName());
    // Mine.vnp holds level 2 at this point, so a 6 read from it later proves that it was written
    // again.
    component.styleB->level = 6;
    makeUnsaved(component);
    component.confirmDiscardChanges(requested);
    apptest::answerAlert(apptest::waitForAlert("Save Project?"), 1);
    // The document already has a project file, so no name has to be asked for.
    EXPECT_EQ(apptest::findChildOfType<SxSavePanel>(component), nullptr);
    EXPECT_EQ(component.styleB->level.load(), 6);
    // Writing in place makes the document fresh again.
    EXPECT_TRUE(settings.getBoolValue("freshProject", false));
    // A second component reads the file, so the level is taken from the disk and not from the
    // document still open in the first.
    PipelineComponent check;
    check.readProject(mine);
    EXPECT_EQ(check.styleB->level.load(), 6);
    ASSERT_TRUE(check.deliverCompletion());
}

TEST(ProjectFiles, UndoAndRedoReloadTheRecordedStyle)
{
    FreshHome home("project-undo");
    PipelineComponent component;
    component.setUpPhotograph(gradientPhotograph(64, 48));
    ASSERT_TRUE(component.deliverCompletion());
    // Snapshot 0: style A at level 0 (from the set-up). Then five more changes.
    for (int level = 1; level <= 5; ++level)
    {
        // Odd levels choose style B and even ones style A, which gives B 10, A 20, B 30, A 40 and
        // B 50. Each undo step therefore has to change the style as well as the level.
        component.selectEffect(level % 2, true);
        ASSERT_TRUE(component.deliverCompletion());
        auto* effect = level % 2 == 0 ? component.styleA : component.styleB;
        effect->level = level * 10;
        // Called after the level is set, so the snapshot holds the new value.
        component.layerStackChanged();
    }
    // Six snapshots were recorded but the position is 4, so the store keeps five of them and has
    // dropped the oldest.
    EXPECT_EQ(component.getProjects().getUndoStore().getPosition(), 4);

    component.undo();
    EXPECT_EQ(component.getLayerManager()->getFirstEffectLayer(), component.styleA);
    EXPECT_EQ(component.styleA->level.load(), 40);
    component.undo();
    EXPECT_EQ(component.getLayerManager()->getFirstEffectLayer(), component.styleB);
    EXPECT_EQ(component.styleB->level.load(), 30);
    // The reloads have started a render, which is finished before the redo steps begin.
    ASSERT_TRUE(component.deliverCompletion());
    // Two steps forward from B 30 pass A 40 and end at B 50, the newest snapshot.
    component.redo();
    component.redo();
    EXPECT_EQ(component.getLayerManager()->getFirstEffectLayer(), component.styleB);
    EXPECT_EQ(component.styleB->level.load(), 50);
    ASSERT_TRUE(component.deliverCompletion());

    // A recorded name that no style has selects the first style.
    SxPropertySet unknown;
    unknown.setString("currentEffectName", "No Such Style");
    unknown.setInt("level", 3);
    // Pushed twice because undo loads the snapshot before the newest one. With a single push it
    // would load B 50 again instead of the unknown name.
    component.pushUndoSnapshot(unknown);
    component.pushUndoSnapshot(unknown);
    component.undo();
    EXPECT_EQ(component.getLayerManager()->getFirstEffectLayer(), component.styleA);
    // The level of the unknown style is still applied to the style that stands in for it.
    EXPECT_EQ(component.styleA->level.load(), 3);
    ASSERT_TRUE(component.deliverCompletion());
}
