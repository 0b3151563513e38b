/*
 * Exercises the saved forms of a whole layer stack: the full stack, the preset that appends
 * selected layers, and the creation of layers from class names. A typical test fills a Document
 * with a base layer and some effects, saves it into an SxPropertySet, edits or damages the set,
 * and loads it into the same or another Document. Strengths of 0.1, 0.2, 0.3 and so on identify
 * the layers after a load. Comparing layer pointers tells a stack that was kept from one that was
 * rebuilt, and the callback's starts count shows whether a load set off a start.
 */
#include "TestLayers.h"

#include "common/TestSupport.h"
#include "layers/LayerRegistry.h"

#include <gtest/gtest.h>

namespace
{
// What callers with nothing to say pass.
const LayerSaveOptions noOptions;

// A stack with the base layer at index 0 and the requested effects at 1 and up, where effect i has
// strength 0.1 * i. The manager is declared last, so it is destroyed first, while the callback and
// owner it was given still exist.
struct Document
{
    explicit Document(int effects = 0)
    {
        // Loading finds classes by name, so they must be registered beforehand. This runs for
        // every Document, so registering the same classes again has to work.
        registerTestLayers();
        manager.callback = &callback;
        manager.appendLayer(new TestBaseLayer(makeTestImage(4, 4)));
        for (int i = 0; i < effects; ++i)
        {
            auto* layer = new InvertEffect();
            layer->strength = 0.1f * (float) (i + 1);
            manager.appendLayer(layer);
        }
    }

    juce::StringArray classNames() const
    {
        // Counting starts at 1 to leave out the base layer, which the saved form does not list
        // either.
        juce::StringArray names;
        for (int i = 1; i < manager.layers.size(); ++i)
            names.add(manager.layers[i]->getClassName());
        return names;
    }

    // The index must be that of an InvertEffect, since the cast result is used without a null
    // check. Tests whose layer count may be off assert the size first.
    float strengthOf(int index) const { return dynamic_cast<InvertEffect*>(manager.layers[index])->strength; }

    RecordingManagerCallback callback;
    RecordingOwner owner;
    LayerManager manager;
};

// Options that store each effect layer's settings as a child set instead of XML text. The object
// is static so that the returned pointer stays valid.
const LayerSaveOptions* childSets()
{
    static const LayerSaveOptions options(1);
    return &options;
}
}

TEST(LayerStackForm, RegistryCreatesLayersByClassName)
{
    registerTestLayers();
    std::unique_ptr<Layer> layer(createLayerByClassName("InvertEffect"));
    ASSERT_NE(dynamic_cast<InvertEffect*>(layer.get()), nullptr);
    EXPECT_EQ(layer->getClassName(), "InvertEffect");

    // An old class name can map to a class with another name. The alias covers this exact string
    // only: the similar sub-layer name gives null, as do a different case and an empty name.
    std::unique_ptr<Layer> aliased(createLayerByClassName("StylizedColorV4Effect"));
    EXPECT_NE(dynamic_cast<StylizedColorEffect*>(aliased.get()), nullptr);
    EXPECT_EQ(createLayerByClassName("StylizedColorV4SubLayer"), nullptr);
    EXPECT_EQ(createLayerByClassName("invertEffect"), nullptr);
    EXPECT_EQ(createLayerByClassName(""), nullptr);

    std::unique_ptr<Layer> sub(createLayerByClassName("TestSubLayer"));
    EXPECT_NE(dynamic_cast<TestSubLayer*>(sub.get()), nullptr);
}

TEST(LayerStackForm, OneLayerStackHasExactlyTheseKeys)
{
    Document document(1);
    document.manager.layers[1]->layerName = "Top";
    SxPropertySet set;
    document.manager.saveLayerStack(set, &noOptions);
    EXPECT_EQ(set.getAllProperties().getAllKeys(),
              juce::StringArray({ "LayerCount", "SelectedLayer", "SelectedSubLayer", "ClassName1", "EffectDictionary1",
                                  "SubLayerCount1" }));
    // The manager holds two layers here, but the count covers effect layers only. SelectedLayer is
    // an index into the whole stack, with the base layer at 0, and -1 means that no sub-layer is
    // selected.
    EXPECT_EQ(set.getValue("LayerCount"), "1");
    EXPECT_EQ(set.getValue("SelectedLayer"), "0");
    EXPECT_EQ(set.getValue("SelectedSubLayer"), "-1");
    EXPECT_EQ(set.getValue("ClassName1"), "InvertEffect");
    EXPECT_EQ(set.getValue("SubLayerCount1"), "0");

    auto xml = juce::parseXML(set.getValue("EffectDictionary1"));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "Effect");
    SxPropertySet settings;
    settings.fromXml(*xml);
    EXPECT_EQ(settings.getAllProperties().getAllKeys(),
              juce::StringArray({ "layerName", "subLayersShown", "layerOpacity", "visible", "compositeMode", "strength" }));
    EXPECT_EQ(settings.getValue("layerName"), "Top");
    EXPECT_TRUE(set.children.isEmpty());
}

TEST(LayerStackForm, StacksLoadBackByClassName)
{
    Document saved(2);
    saved.manager.layers[2]->compositeMode = 5;
    saved.manager.selectLayer(saved.manager.layers[1], true);
    SxPropertySet set;
    saved.manager.saveLayerStack(set, &noOptions);
    EXPECT_EQ(set.getValue("SelectedLayer"), "1");

    // Starts with three effects where the saved stack has two, so a load that added to the stack
    // or left a layer behind would give the wrong count.
    Document loaded(3);
    Layer* base = loaded.manager.layers[0];
    ASSERT_TRUE(loaded.manager.loadLayerStack(set, &loaded.owner, &noOptions, true));
    // Only the layers above the base are replaced; the base layer object itself survives the load.
    EXPECT_EQ(loaded.manager.layers[0], base);
    EXPECT_EQ(loaded.classNames(), juce::StringArray({ "InvertEffect", "InvertEffect" }));
    EXPECT_FLOAT_EQ(loaded.strengthOf(1), 0.1f);
    EXPECT_FLOAT_EQ(loaded.strengthOf(2), 0.2f);
    EXPECT_EQ(loaded.manager.layers[2]->compositeMode, 5);
    EXPECT_EQ(loaded.manager.layers[2]->ownerCallback, &loaded.owner);
    EXPECT_EQ(loaded.manager.layers[2]->layerManager, &loaded.manager);
    EXPECT_EQ(loaded.manager.getSelectedLayer(), loaded.manager.layers[1]);
    EXPECT_EQ(loaded.callback.starts, 1);

    // A stack of only the base layer saves 0, 0, -1 and loads back to the base alone.
    Document bare;
    SxPropertySet bareSet;
    bare.manager.saveLayerStack(bareSet, &noOptions);
    EXPECT_EQ(bareSet.getValue("LayerCount"), "0");
    EXPECT_EQ(bareSet.getValue("SelectedLayer"), "0");
    EXPECT_EQ(bareSet.getValue("SelectedSubLayer"), "-1");
    // A count of 0 is a valid stack and the load succeeds, unlike a missing count, which is
    // refused.
    EXPECT_TRUE(loaded.manager.loadLayerStack(bareSet, &loaded.owner, &noOptions, false));
    EXPECT_EQ(loaded.manager.layers, juce::Array<Layer*>({ base }));
}

TEST(LayerStackForm, UnknownClassesAreSkippedAndTheTopLayerSelected)
{
    Document saved(3);
    SxPropertySet set;
    saved.manager.saveLayerStack(set, &noOptions);
    // Breaks the middle entry of three. The layer saved third, with strength 0.3, therefore moves
    // down to index 2 after the load.
    set.setString("ClassName2", "NoSuchEffect");

    Document loaded;
    ASSERT_TRUE(loaded.manager.loadLayerStack(set, &loaded.owner, &noOptions, false));
    ASSERT_EQ(loaded.manager.layers.size(), 3);
    EXPECT_FLOAT_EQ(loaded.strengthOf(1), 0.1f);
    EXPECT_FLOAT_EQ(loaded.strengthOf(2), 0.3f);
    EXPECT_TRUE(loaded.manager.layers[2]->isSelected());
    EXPECT_EQ(loaded.callback.starts, 0);
}

TEST(LayerStackForm, SubLayersAndTheSelectedSubLayerTravel)
{
    Document saved(1);
    Layer* parent = saved.manager.layers[1];
    parent->addSubLayer(new TestSubLayer(0));
    auto* second = new TestSubLayer(0);
    second->layerName = "second";
    parent->addSubLayer(second);
    saved.manager.selectLayer(second, true);
    SxPropertySet set;
    saved.manager.saveLayerStack(set, childSets());
    // Sub-layers count from 0 while layers count from 1, so SubLayerClassName1Sub1 is the second
    // sub-layer of the first effect layer.
    EXPECT_EQ(set.getValue("SelectedSubLayer"), "1");
    EXPECT_EQ(set.getValue("SubLayerCount1"), "2");
    EXPECT_EQ(set.getValue("SubLayerClassName1Sub1"), "TestSubLayer");
    // Sub-layer settings are XML text whatever the options say.
    EXPECT_NE(juce::parseXML(set.getValue("SubLayerEffectDictionary1Sub1")), nullptr);

    Document loaded;
    ASSERT_TRUE(loaded.manager.loadLayerStack(set, &loaded.owner, childSets(), false));
    ASSERT_EQ(loaded.manager.layers.size(), 2);
    Layer* loadedParent = loaded.manager.layers[1];
    ASSERT_EQ(loadedParent->subLayers.size(), 2);
    EXPECT_EQ(loadedParent->subLayers[1]->layerName, "second");
    EXPECT_EQ(loadedParent->subLayers[1]->parent, loadedParent);
    EXPECT_EQ(loaded.manager.getSelectedLayer(), loadedParent->subLayers[1]);

    // A sub-layer entry whose class is no sub-layer class is dropped.
    set.setString("SubLayerClassName1Sub0", "InvertEffect");
    // The stack is rebuilt, so loadedParent must not be used after this call and the parent is
    // fetched again. SubLayerCount1 still says 2, but one bad sub-layer entry neither fails the
    // load nor costs the parent layer.
    ASSERT_TRUE(loaded.manager.loadLayerStack(set, &loaded.owner, childSets(), false));
    EXPECT_EQ(loaded.manager.layers[1]->subLayers.size(), 1);
}

TEST(LayerStackForm, ChildSetFormAndTheSingleLayerUndoStep)
{
    Document document(3);
    SxPropertySet snapshot;
    document.manager.saveLayerStack(snapshot, childSets());
    EXPECT_EQ(snapshot.childNames, juce::StringArray({ "EffectDictionary1", "EffectDictionary2", "EffectDictionary3" }));
    EXPECT_FALSE(snapshot.containsKey("EffectDictionary1"));
    // Null options say all zeros (XML text).
    SxPropertySet viaNull;
    document.manager.saveLayerStack(viaNull, nullptr);
    EXPECT_TRUE(viaNull.childNames.isEmpty());
    EXPECT_TRUE(viaNull.containsKey("EffectDictionary1"));

    // The snapshot differs from the stack only in the settings of layer 2.
    document.manager.renderLayersFlattened(nullptr, false, false);
    auto* layer2 = dynamic_cast<InvertEffect*>(document.manager.layers[2]);
    const juce::Array<Layer*> before = document.manager.layers;
    SxImageRgbaBytes* keptOutput = document.manager.layers[1]->outputImage;
    layer2->strength = 0.9f;
    // The marker limits the load to one layer. Layer 2 goes from 0.9 back to the saved 0.2 in
    // place, so the layer pointers stay the same and only this layer needs rendering again.
    snapshot.setInt("ActiveUndoLayer", 2);
    ASSERT_TRUE(document.manager.loadLayerStack(snapshot, &document.owner, childSets(), false));
    EXPECT_EQ(document.manager.layers, before);
    EXPECT_FLOAT_EQ(layer2->strength, 0.2f);
    EXPECT_TRUE(layer2->needsRender());
    EXPECT_FALSE(document.manager.layers[1]->needsRender());
    EXPECT_EQ(document.manager.layers[1]->outputImage, keptOutput);
    // The undo step adds a start even though the last argument is false; in a full load, a start
    // comes only when that argument is true.
    EXPECT_EQ(document.callback.starts, 1);

    // Without the undo marker the whole stack is rebuilt from the child sets.
    snapshot.removeValue("ActiveUndoLayer");
    ASSERT_TRUE(document.manager.loadLayerStack(snapshot, &document.owner, childSets(), false));
    // Only the address is compared. After a rebuild layer2 must not be dereferenced.
    EXPECT_NE(document.manager.layers[2], layer2);
    EXPECT_FLOAT_EQ(document.strengthOf(3), 0.3f);

    // Read without child sets the form holds no layer settings: every effect
    // layer is dropped and the base layer stays.
    Layer* base = document.manager.layers[0];
    // This succeeds although no effect layer is left, while the "settings not XML" case in the
    // next test, where no layer has usable settings either, makes the load fail.
    ASSERT_TRUE(document.manager.loadLayerStack(snapshot, &document.owner, &noOptions, true));
    ASSERT_EQ(document.manager.layers.size(), 1);
    EXPECT_EQ(document.manager.layers[0], base);
    EXPECT_EQ(document.callback.starts, 2);
}

TEST(LayerStackForm, MalformedStacksLeaveTheCurrentStackAsItWas)
{
    Document source(2);
    SxPropertySet good;
    source.manager.saveLayerStack(good, nullptr);
    struct Case
    {
        const char* what;
        std::function<void(SxPropertySet&)> damage;
        LayerSaveOptions options {};
    };
    // Each entry spoils one aspect of a valid two-layer stack. The count of 11 is one past the
    // limit of 10, and the sub-layer counts are damaged on different layers. One unknown class is
    // merely skipped in an earlier test; here both are unknown, so nothing could be loaded and the
    // load must fail.
    const Case cases[] = {
        { "no layer count", [](SxPropertySet& s) { s.removeValue("LayerCount"); } },
        { "negative count", [](SxPropertySet& s) { s.setInt("LayerCount", -1); } },
        { "count past the limit", [](SxPropertySet& s) { s.setInt("LayerCount", 11); } },
        { "huge count", [](SxPropertySet& s) { s.setString("LayerCount", "2000000000"); } },
        { "huge sub-layer count", [](SxPropertySet& s) { s.setInt("SubLayerCount1", 1 << 30); } },
        { "negative sub-layer count", [](SxPropertySet& s) { s.setInt("SubLayerCount2", -5); } },
        { "no known class", [](SxPropertySet& s) {
             s.setString("ClassName1", "Gone");
             s.setString("ClassName2", "AlsoGone");
         } },
        { "settings not XML", [](SxPropertySet& s) {
             s.setString("EffectDictionary1", "not xml");
             s.removeValue("EffectDictionary2");
         } },
    };

    for (const auto& c : cases)
    {
        // Three effects with the second one selected, against two in the damaged set, so even a
        // partly applied load would change the count, the pointers or the selection.
        Document document(3);
        document.manager.selectLayer(document.manager.layers[2], true);
        const juce::Array<Layer*> before = document.manager.layers;
        // A new copy for each case keeps the damage of one out of the next.
        SxPropertySet set = good;
        c.damage(set);
        EXPECT_FALSE(document.manager.loadLayerStack(set, &document.owner, &c.options, true)) << c.what;
        EXPECT_EQ(document.manager.layers, before) << c.what;
        EXPECT_FLOAT_EQ(document.strengthOf(3), 0.3f) << c.what;
        EXPECT_EQ(document.manager.getSelectedLayer(), before[2]) << c.what;
        // A refused load adds no start, even though the last argument asks for one.
        EXPECT_EQ(document.callback.starts, 0) << c.what;
    }
}

TEST(LayerStackForm, LayerPresetsAddSelectedLayersWithinTheLimit)
{
    Document saved(3);
    saved.manager.selectLayer(saved.manager.layers[1], true);
    // Passing false keeps the earlier selection, so layers 1 and 3 are both selected. Layer 2 has
    // its flag set directly but is barred from presets, which leaves a LayerCount of 2.
    saved.manager.selectLayer(saved.manager.layers[3], false);
    saved.manager.layers[2]->selected = true;
    saved.manager.layers[2]->includeInLayerPresets = false;
    SxPropertySet preset;
    saved.manager.saveLayerStackPreset(preset);
    // Preset entries are numbered from 0, not from 1 as in the stack form, and carry no selection
    // keys.
    EXPECT_EQ(preset.getAllProperties().getAllKeys(),
              juce::StringArray({ "LayerCount", "ClassName0", "EffectDictionary0", "SubLayerCount0", "ClassName1",
                                  "EffectDictionary1", "SubLayerCount1" }));
    EXPECT_EQ(preset.getValue("LayerCount"), "2");

    Document target(1);
    ASSERT_TRUE(target.manager.loadLayerStackPreset(preset, &target.owner, true));
    // The preset adds to the stack instead of replacing it: the base, the target's own effect,
    // then the two saved layers at 2 and 3 with strengths 0.1 and 0.3. The last one added ends up
    // selected.
    ASSERT_EQ(target.manager.layers.size(), 4);
    EXPECT_FLOAT_EQ(target.strengthOf(2), 0.1f);
    EXPECT_FLOAT_EQ(target.strengthOf(3), 0.3f);
    EXPECT_TRUE(target.manager.layers[3]->isSelected());
    EXPECT_FALSE(target.manager.layers[1]->isSelected());
    EXPECT_EQ(target.manager.layers[3]->ownerCallback, &target.owner);
    EXPECT_EQ(target.callback.starts, 1);

    // A layer whose settings are missing keeps its defaults.
    preset.removeValue("EffectDictionary0");
    ASSERT_TRUE(target.manager.loadLayerStackPreset(preset, &target.owner, false));
    // The target had four layers, so the first one added by this second load is at index 4. In the
    // stack form, a layer without settings would be dropped instead.
    EXPECT_FLOAT_EQ(target.strengthOf(4), 1.0f);

    // Three layers on a stack of eight effect layers pass the limit of 10.
    ScopedTestServices services;
    Document full(8);
    SxPropertySet three;
    // Nothing is selected in the temporary Document, so the count and class names are filled in by
    // hand below.
    Document(3).manager.saveLayerStackPreset(three);
    three.setInt("LayerCount", 3);
    for (int k = 0; k < 3; ++k)
        three.setString("ClassName" + juce::String(k), "InvertEffect");
    // 8 + 3 = 11 effects would exceed 10, so the preset is refused as a whole: the size stays at
    // 9, the base plus eight, instead of being filled up to the limit.
    EXPECT_FALSE(full.manager.loadLayerStackPreset(three, &full.owner, true));
    EXPECT_EQ(full.manager.layers.size(), 9);
    // A value of -1 lifts the limit, and the same preset now brings the stack to 9 + 3 = 12
    // layers.
    services.maxLayers = -1;
    EXPECT_TRUE(full.manager.loadLayerStackPreset(three, &full.owner, false));
    EXPECT_EQ(full.manager.layers.size(), 12);

    SxPropertySet lying;
    // The limit is still lifted here, so the refusal has to come from the count itself, which has
    // no entries behind it.
    lying.setInt("LayerCount", 500000);
    EXPECT_FALSE(full.manager.loadLayerStackPreset(lying, &full.owner, false));
    EXPECT_EQ(full.manager.layers.size(), 12);
}

TEST(LayerStackForm, UndoStepWithoutTheLayersSettingsResetsThatLayerOnly)
{
    Document document(3);
    SxPropertySet snapshot;
    document.manager.saveLayerStack(snapshot, childSets());
    const int dictionary = snapshot.childNames.indexOf("EffectDictionary2");
    ASSERT_GE(dictionary, 0);
    // children and childNames are parallel arrays, so the same index must be removed from both or
    // the later names would point to the wrong sets.
    snapshot.children.remove(dictionary);
    snapshot.childNames.remove(dictionary);
    snapshot.setInt("ActiveUndoLayer", 2);

    const juce::Array<Layer*> before = document.manager.layers;
    ASSERT_TRUE(document.manager.loadLayerStack(snapshot, &document.owner, childSets(), false));
    EXPECT_EQ(document.manager.layers, before);
    EXPECT_FLOAT_EQ(document.strengthOf(1), 0.1f);
    EXPECT_FLOAT_EQ(document.strengthOf(2), 1.0f); // the empty set gives the defaults
    EXPECT_FLOAT_EQ(document.strengthOf(3), 0.3f);
    EXPECT_EQ(document.callback.starts, 1);
}

TEST(LayerStackForm, APresetWithoutALayerCountAddsNothing)
{
    Document document(2);
    const juce::Array<Layer*> before = document.manager.layers;
    // A preset without a count is treated as empty, not malformed: the call succeeds, the top
    // layer ends up selected and the requested start still happens. The stack form refuses a
    // missing count.
    EXPECT_TRUE(document.manager.loadLayerStackPreset(SxPropertySet(), &document.owner, true));
    EXPECT_EQ(document.manager.layers, before);
    EXPECT_TRUE(document.manager.layers[2]->isSelected());
    EXPECT_EQ(document.callback.starts, 1);
}

TEST(LayerStackForm, DictionariesTheFrameworkParserLoopsOnAreDropped)
{
    // The reproducer names the fuzz target's classes; here they are the test classes.
    const juce::MemoryBlock bytes = testsupport::fuzzRegression("layer_stack/pi-loop-dictionary.bin");
    SxPropertySet form;
    // The property set begins at the second byte of the file, so the first is skipped. The stream
    // does not copy the data, so bytes must outlive it.
    juce::MemoryInputStream in(static_cast<const char*>(bytes.getData()) + 1, bytes.getSize() - 1, false);
    form.readFromStream(in);
    // Makes sure the troublesome text really was read before the load is judged. The backslash
    // keeps the two question marks and the bracket from being read as a trigraph.
    ASSERT_EQ(form.getValue("EffectDictionary1"), "<t><?\?>/");
    for (const char* key : { "ClassName1", "ClassName2" })
        form.setString(key, "InvertEffect");
    for (const char* key : { "SubLayerClassName1Sub0", "SubLayerClassName2Sub0" })
        form.setString(key, "TestSubLayer");

    Document document(1);
    ASSERT_TRUE(document.manager.loadLayerStack(form, &document.owner, {}, false));
    // The base plus one effect: the entry with the unparsable dictionary is gone, and the layer
    // named "Top" is kept without sub-layers.
    ASSERT_EQ(document.manager.layers.size(), 2);
    EXPECT_TRUE(document.manager.layers[1]->subLayers.isEmpty());
    EXPECT_EQ(document.manager.layers[1]->layerName, "Top");
}

TEST(LayerStackForm, CutOffFormsLeaveTheStackUnchanged)
{
    Document saved(2);
    // Gives the form sub-layer pairs as well, so that some cuts lose only those.
    saved.manager.layers[2]->addSubLayer(new TestSubLayer());
    SxPropertySet form;
    saved.manager.saveLayerStack(form, {});
    juce::MemoryOutputStream stored;
    ASSERT_TRUE(form.writeCompressed(stored));

    // A cut that leaves any pair out changes nothing (one inside the stream's
    // checksum still holds every pair and loads whole).
    Document document(1);
    const juce::Array<Layer*> before = document.manager.layers;
    for (size_t length = 0; length < stored.getDataSize(); ++length)
    {
        SxPropertySet cut;
        juce::MemoryInputStream in(stored.getData(), length, false);
        cut.readFromStream(in);
        // Such a cut holds the complete form and would load, replacing the stack that the
        // remaining lengths are compared with.
        if (cut.getAllProperties() == form.getAllProperties())
            continue;
        EXPECT_FALSE(document.manager.loadLayerStack(cut, &document.owner, {}, false)) << length;
        // Stops at the first change, because later lengths would be compared with a stack that no
        // longer exists.
        ASSERT_EQ(document.manager.layers, before) << length;
    }
    SxPropertySet whole;
    juce::MemoryInputStream in(stored.getData(), stored.getDataSize(), false);
    whole.readFromStream(in);
    // The uncut stream has to load, which shows that the refusals above came from the missing
    // pairs and not from the form itself.
    ASSERT_TRUE(document.manager.loadLayerStack(whole, &document.owner, {}, false));
    EXPECT_EQ(document.classNames(), juce::StringArray({ "InvertEffect", "InvertEffect" }));
    EXPECT_EQ(document.manager.layers[2]->subLayers.size(), 1);
}
