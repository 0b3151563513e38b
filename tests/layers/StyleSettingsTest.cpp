/*
 * Tests a table that binds struct fields to stored keys, defaults, limits and random draws, and a
 * snapshot that passes such a struct between threads. One static table over a small Probe struct
 * serves all the tests; reset, save, load and randomize walk its rows. The randomize test reseeds
 * JUCE's system random generator, which is shared by the whole process.
 */
#include "layers/StyleSettings.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct Probe
{
    float amount;
    int mode;
    bool mirrored;
    juce::String name;
};

// Ignores the group and draws no random number, so it does not shift the draws of the other
// fields.
juce::String pickSecond(const char*)
{
    return "picked";
}

const stylesettings::Table<Probe>& probeTable()
{
    using namespace stylesettings;
    // The last argument of each random rule is its place in the drawing order, which differs from
    // the row order: name 0, mode 1, amount 2, mirrored 3. Saving follows the row order.
    static const Table<Probe> table {
        real("amount", &Probe::amount, 0.5f).randomUniform(0.25f, 0.5f, 2).whenMissing(1.0),
        integer("mode", &Probe::mode, 1, 0, 3).randomTruncated(0.0f, 3.0f, 1),
        flag("mirrored", &Probe::mirrored).randomAtLeast(0.5f, 3),
        text("name", &Probe::name, "first").writtenWhenNotEmpty().randomEntry(pickSecond, "group", 0),
    };
    return table;
}

TEST(StyleSettings, ResetSaveAndLoadFollowTheTable)
{
    Probe probe {};
    probeTable().reset(probe);
    EXPECT_EQ(probe.amount, 0.5f);
    EXPECT_EQ(probe.mode, 1);
    EXPECT_FALSE(probe.mirrored);
    EXPECT_EQ(probe.name, "first");

    probe.mirrored = true;
    SxPropertySet set;
    probeTable().save(set, probe);
    EXPECT_EQ(set.getAllProperties().getAllKeys().joinIntoString(","), "amount,mode,mirrored,name");
    EXPECT_EQ(set.getAllProperties().getAllValues().joinIntoString(","), "0.5,1,1,first");
    probe.name = {};
    SxPropertySet unnamed;
    probeTable().save(unnamed, probe);
    EXPECT_FALSE(unnamed.containsKey("name"));

    struct Case
    {
        const char* stored; // for amount and mode; "" leaves the keys out
        float amount;
        int mode;
    };
    // Numbers are clamped to the field's range, and integers are truncated: 2.9 gives amount 1 and
    // mode 2. Text that is not finite falls back to the default, 0.5 and 1. An absent key is a
    // different case: amount takes its whenMissing value 1, while mode becomes 0 and not its
    // default 1.
    for (const Case& c : { Case { "0.75", 0.75f, 0 }, Case { "2.9", 1.0f, 2 }, Case { "-4", 0.0f, 0 },
                           Case { "nan", 0.5f, 1 }, Case { "inf", 0.5f, 1 }, Case { "", 1.0f, 0 } })
    {
        SxPropertySet stored;
        if (*c.stored != 0)
        {
            stored.setString("amount", c.stored);
            stored.setString("mode", c.stored);
        }
        // Any non-zero number should read as true, even a negative one.
        stored.setString("mirrored", "-2");
        Probe loaded {};
        probeTable().load(stored, loaded);
        EXPECT_EQ(loaded.amount, c.amount) << c.stored;
        EXPECT_EQ(loaded.mode, c.mode) << c.stored;
        EXPECT_TRUE(loaded.mirrored) << c.stored;
        // An absent name loads as empty, not as the default "first".
        EXPECT_TRUE(loaded.name.isEmpty());
    }
}

TEST(StyleSettings, RandomiseDrawsInTheDeclaredOrder)
{
    juce::Random::getSystemRandom() = juce::Random(77);
    Probe probe {};
    probeTable().randomize(probe);

    // The same seed replays the sequence, so the draws must be taken here in the declared order.
    juce::Random::getSystemRandom() = juce::Random(77);
    const float forMode = randomFloat(), forAmount = randomFloat(), forMirrored = randomFloat();
    EXPECT_EQ(probe.name, "picked");
    EXPECT_EQ(probe.mode, (int) (3.0f * forMode));
    // The second argument of randomUniform is a span, not an upper limit: results run from 0.25 up
    // to 0.75.
    EXPECT_EQ(probe.amount, 0.25f + 0.5f * forAmount);
    EXPECT_EQ(probe.mirrored, forMirrored >= 0.5f);
}

// A render on another thread sees what was published, never the edits after.
TEST(StyleSettings, OtherThreadsReadThePublishedCopy)
{
    Probe edited {};
    probeTable().reset(edited);
    juce::SpinLock lock;
    stylesettings::Snapshot<Probe> snapshot(edited, lock);
    snapshot.publish();
    edited.amount = 0.9f;

    const auto takeElsewhere = [&] {
        float seen = -1.0f;
        std::thread([&] {
            // takeLocked expects the caller to hold the lock, and the value is read before it is
            // let go.
            const juce::SpinLock::ScopedLockType held(lock);
            snapshot.takeLocked();
            seen = snapshot.rendering().amount;
        }).join();
        return seen;
    };
    EXPECT_EQ(takeElsewhere(), 0.5f);
    snapshot.publish();
    EXPECT_EQ(takeElsewhere(), 0.9f);

    // The owning thread takes its own fields as they are.
    edited.amount = 0.1f;
    // No publish comes between the edit and this call, yet the new value is seen, because the
    // caller is the thread that made the snapshot.
    snapshot.takeLocked();
    EXPECT_EQ(snapshot.rendering().amount, 0.1f);
}
}
