#pragma once

#include "core/SxPropertySet.h"
#include "imaging/RandomNumbers.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

class Layer;
class SxLabelSlider;

// A style's settings declared once: for each setting of the settings struct V
// its stored key, type, default, range, random rule and control row. The
// table derives reset, randomise, save, load and the plain slider rows;
// whatever a style does beyond that stays in the style beside its table.
namespace stylesettings
{
enum class Type
{
    real,    // float, stored with the float setter
    integer, // int, stored with the int setter
    flag,    // bool, stored as 1 or 0
    text,    // string
    colour   // packed colour, stored and read by the style's own functions
};

using ColourSaver = void (*)(SxPropertySet& set, const juce::String& key, uint32_t colour);
using ColourLoader = uint32_t (*)(const SxPropertySet& set, const juce::String& key);

// What randomise sets. r is one randomFloat() per setting, drawn in the order
// of the settings' `order` numbers (table order among equal numbers).
struct Random
{
    enum class Kind
    {
        keep,      // not changed
        uniform,   // base + span r
        truncated, // (int) (base + span r)
        atLeast,   // 1 when r >= base, else 0
        atMost,    // 1 when r <= base, else 0
        entry      // a text chosen by `pick` (which draws its own number)
    };
    Kind kind = Kind::keep;
    float base = 0.0f, span = 0.0f;
    int order = 0;
    juce::String (*pick)(const char* group) = nullptr;
    const char* group = nullptr;
};

// The plain slider row of a float setting.
struct Row
{
    const char* name = nullptr;
    const char* label = nullptr;
    const char* tooltip = "";
};

template <typename V>
struct Setting
{
    const char* key = nullptr;
    Type type = Type::real;
    float V::*real = nullptr;
    int V::*integer = nullptr;
    bool V::*flag = nullptr;
    juce::String V::*text = nullptr;
    uint32_t V::*colour = nullptr;
    ColourSaver saveColour = nullptr;
    ColourLoader loadColour = nullptr;
    double defaultValue = 0.0, low = 0.0, high = 1.0;
    // The number a load reads when the key is missing.
    double missing = 0.0;
    juce::String defaultText;
    // Text: not written when empty.
    bool skipEmpty = false;
    Random random;
    Row row;

    Setting& whenMissing(double value)
    {
        missing = value;
        return *this;
    }
    Setting& randomUniform(float base, float span, int order)
    {
        random = { Random::Kind::uniform, base, span, order };
        return *this;
    }
    Setting& randomTruncated(float base, float span, int order)
    {
        random = { Random::Kind::truncated, base, span, order };
        return *this;
    }
    Setting& randomAtLeast(float threshold, int order)
    {
        random = { Random::Kind::atLeast, threshold, 0.0f, order };
        return *this;
    }
    Setting& randomAtMost(float threshold, int order)
    {
        random = { Random::Kind::atMost, threshold, 0.0f, order };
        return *this;
    }
    Setting& randomEntry(juce::String (*pick)(const char*), const char* group, int order)
    {
        random = { Random::Kind::entry, 0.0f, 0.0f, order, pick, group };
        return *this;
    }
    Setting& slider(const char* name, const char* label, const char* tooltip = "")
    {
        row = { name, label, tooltip };
        return *this;
    }
    Setting& writtenWhenNotEmpty()
    {
        skipEmpty = true;
        return *this;
    }
};

// A number setting of the type with its default and range.
template <typename V>
Setting<V> numberSetting(const char* key, Type type, double defaultValue, double low, double high)
{
    Setting<V> s;
    s.key = key;
    s.type = type;
    s.defaultValue = defaultValue;
    s.low = low;
    s.high = high;
    return s;
}

template <typename V>
Setting<V> real(const char* key, float V::*field, float defaultValue, float low = 0.0f, float high = 1.0f)
{
    auto s = numberSetting<V>(key, Type::real, defaultValue, low, high);
    s.real = field;
    return s;
}

template <typename V>
Setting<V> integer(const char* key, int V::*field, int defaultValue, int low, int high)
{
    auto s = numberSetting<V>(key, Type::integer, defaultValue, low, high);
    s.integer = field;
    return s;
}

// Any stored number but 0 is true.
template <typename V>
Setting<V> flag(const char* key, bool V::*field, bool defaultValue = false)
{
    const double most = std::numeric_limits<double>::max();
    auto s = numberSetting<V>(key, Type::flag, defaultValue ? 1.0 : 0.0, -most, most);
    s.flag = field;
    return s;
}

template <typename V>
Setting<V> text(const char* key, juce::String V::*field, const char* defaultValue)
{
    Setting<V> s;
    s.key = key;
    s.type = Type::text;
    s.text = field;
    s.defaultText = defaultValue;
    return s;
}

template <typename V>
Setting<V> colour(const char* key, uint32_t V::*field, uint32_t defaultValue, ColourSaver save, ColourLoader load)
{
    auto s = numberSetting<V>(key, Type::colour, defaultValue, 0.0, 4294967295.0);
    s.colour = field;
    s.saveColour = save;
    s.loadColour = load;
    return s;
}

// A stored number as the setting keeps it: what is not finite gives the
// default, the rest is held to the range (ints truncated after that).
inline double checkedNumber(double value, double defaultValue, double low, double high)
{
    return std::isfinite(value) ? juce::jlimit(low, high, value) : defaultValue;
}

template <typename V>
class Table
{
public:
    Table(std::initializer_list<Setting<V>> list) : settings(list) {}
    explicit Table(std::vector<Setting<V>> list) : settings(std::move(list)) {}

    void reset(V& values) const
    {
        for (const auto& s : settings)
            assign(s, values, s.defaultValue);
    }

    void randomize(V& values) const
    {
        std::vector<const Setting<V>*> drawn;
        for (const auto& s : settings)
            if (s.random.kind != Random::Kind::keep)
                drawn.push_back(&s);
        std::stable_sort(drawn.begin(), drawn.end(),
                         [](const Setting<V>* a, const Setting<V>* b) { return a->random.order < b->random.order; });
        for (const auto* s : drawn)
        {
            const Random& rule = s->random;
            if (rule.kind == Random::Kind::entry)
            {
                values.*(s->text) = rule.pick(rule.group);
                continue;
            }
            const float r = randomFloat();
            if (rule.kind == Random::Kind::uniform)
                assign(*s, values, rule.base + rule.span * r);
            else if (rule.kind == Random::Kind::truncated)
                assign(*s, values, (int) (rule.base + rule.span * r));
            else if (rule.kind == Random::Kind::atLeast)
                assign(*s, values, r >= rule.base ? 1 : 0);
            else
                assign(*s, values, r <= rule.base ? 1 : 0);
        }
    }

    void save(SxPropertySet& set, const V& values) const
    {
        for (const auto& s : settings)
        {
            switch (s.type)
            {
            case Type::real: set.setFloat(s.key, values.*(s.real)); break;
            case Type::integer: set.setInt(s.key, values.*(s.integer)); break;
            case Type::flag: set.setBool(s.key, values.*(s.flag)); break;
            case Type::text:
                if (!s.skipEmpty || (values.*(s.text)).isNotEmpty())
                    set.setString(s.key, values.*(s.text));
                break;
            case Type::colour: s.saveColour(set, s.key, values.*(s.colour)); break;
            }
        }
    }

    // Every key of the table; a number is checked (checkedNumber) before it is kept.
    void load(const SxPropertySet& set, V& values) const
    {
        for (const auto& s : settings)
        {
            if (s.type == Type::text)
                values.*(s.text) = set.getValue(s.key, juce::String());
            else if (s.type == Type::colour)
                values.*(s.colour) = s.loadColour(set, s.key);
            else
                assign(s, values, checkedNumber(set.getDoubleValue(s.key, s.missing), s.defaultValue, s.low, s.high));
        }
    }

    const Setting<V>& operator[](const char* key) const
    {
        for (const auto& s : settings)
            if (juce::String(s.key) == key)
                return s;
        jassertfalse;
        return settings.front();
    }

    const std::vector<Setting<V>>& all() const { return settings; }

private:
    static void assign(const Setting<V>& s, V& values, double number)
    {
        switch (s.type)
        {
        case Type::real: values.*(s.real) = (float) number; break;
        case Type::integer: values.*(s.integer) = (int) number; break;
        case Type::flag: values.*(s.flag) = number != 0.0; break;
        case Type::text: values.*(s.text) = s.defaultText; break;
        case Type::colour: values.*(s.colour) = (uint32_t) number; break;
        }
    }

    std::vector<Setting<V>> settings;
};

// A captioned slider row bound to value: its moves reach the layer, its
// slider shows the tooltip. The caller adds it to a page.
SxLabelSlider* makeSliderRow(Layer& layer, const juce::String& name, const juce::String& label, float* value,
                             const juce::String& tooltip);

// The row of a float setting of the table, bound to its field of values.
template <typename V>
SxLabelSlider* sliderRow(Layer& layer, const Table<V>& table, const char* key, V& values)
{
    const Setting<V>& s = table[key];
    return makeSliderRow(layer, s.row.name, s.row.label, &(values.*(s.real)), s.row.tooltip);
}

// What a render takes of a style's settings when it starts.
class SnapshotSource
{
public:
    virtual ~SnapshotSource() = default;
    // On the thread that made the layer: hands the edited settings to the
    // copy that renders on other threads start from.
    virtual void publish() = 0;
    // Makes the copy a render reads; the caller holds the snapshot's lock.
    virtual void takeLocked() = 0;
};

// The settings a render reads. The style's own fields (`edited`) belong to the
// thread that made the layer (the message thread): its controls, loads and
// resets write them there, and publish() copies them under the lock. A render
// takes its copy once when it starts (takeLocked(), under the same lock) and
// reads only rendering() after that; a render on the owning thread itself
// takes the fields as they are.
template <typename V>
class Snapshot : public SnapshotSource
{
public:
    Snapshot(const V& edited, juce::SpinLock& lock)
        : edited(edited), published(edited), renderingCopy(edited), owner(juce::Thread::getCurrentThreadId()),
          lock(lock)
    {
    }

    void publish() override
    {
        if (!onOwnerThread())
            return;
        const juce::SpinLock::ScopedLockType held(lock);
        published = edited;
    }

    void takeLocked() override { renderingCopy = onOwnerThread() ? edited : published; }

    const V& rendering() const { return renderingCopy; }

private:
    bool onOwnerThread() const { return juce::Thread::getCurrentThreadId() == owner; }

    const V& edited;
    V published;
    V renderingCopy;
    const juce::Thread::ThreadID owner;
    juce::SpinLock& lock;
};

// The snapshots of a layer whose settings lie in several structs (a base's
// and each derived style's), published and taken together.
class SnapshotGroup
{
public:
    void add(SnapshotSource& snapshot) { members.push_back(&snapshot); }
    void publish()
    {
        for (auto* member : members)
            member->publish();
    }
    // The caller holds the snapshots' lock.
    void takeLocked()
    {
        for (auto* member : members)
            member->takeLocked();
    }

private:
    std::vector<SnapshotSource*> members;
};
}
