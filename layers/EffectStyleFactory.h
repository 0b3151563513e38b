#pragma once

#include <juce_core/juce_core.h>

class Layer;

// Constructors of the effect style classes by their plain class name. Each
// style registers itself from its own source file with
// VARN_REGISTER_EFFECT_STYLE; the product registry, the factory-preset build
// and the tests create styles through it.
class EffectStyleFactory
{
public:
    using Constructor = Layer* (*)();

    // Records the constructor of a class; a second registration of one name is
    // ignored. Answers true so that it can initialise a file-scope constant.
    static bool registerStyle(const char* className, Constructor constructor);

    // A new default object of the class (owned by the caller), or null when no
    // such class is registered.
    static Layer* create(const juce::String& className);

    static bool isRegistered(const juce::String& className);

    // Every registered class name, sorted.
    static juce::StringArray getRegisteredClassNames();
};

#define VARN_REGISTER_EFFECT_STYLE(ClassName)                                                            \
    static const bool varnEffectStyleRegistered_##ClassName [[maybe_unused]] =                          \
        EffectStyleFactory::registerStyle(#ClassName, []() -> Layer* { return new ClassName(); })
