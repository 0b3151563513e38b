/*
 * Keeps a table from class name to constructor function and creates layers from it. registerStyle
 * fills the table, and the other methods look names up in it, all under one mutex.
 */
#include "layers/EffectStyleFactory.h"

#include <map>
#include <mutex>
#include <string>

namespace
{
struct Constructors
{
    std::mutex lock;
    std::map<std::string, EffectStyleFactory::Constructor> byName;
};

// Built on first use: registrations run from other files' static initialisers.
Constructors& constructors()
{
    static Constructors instance;
    return instance;
}
}

bool EffectStyleFactory::registerStyle(const char* className, Constructor constructor)
{
    // A null name cannot become a std::string key, and a null constructor would look like an
    // unknown class to create.
    if (className == nullptr || constructor == nullptr)
        return false;
    auto& table = constructors();
    std::lock_guard<std::mutex> guard(table.lock);
    table.byName.emplace(className, constructor);
    return true;
}

Layer* EffectStyleFactory::create(const juce::String& className)
{
    Constructor constructor = nullptr;
    {
        // The lock covers only the lookup. The constructor runs after it is released, so it may
        // use the factory itself without blocking on the mutex.
        auto& table = constructors();
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.byName.find(className.toStdString());
        if (found != table.byName.end())
            constructor = found->second;
    }
    return constructor != nullptr ? constructor() : nullptr;
}

bool EffectStyleFactory::isRegistered(const juce::String& className)
{
    auto& table = constructors();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.byName.count(className.toStdString()) != 0;
}

juce::StringArray EffectStyleFactory::getRegisteredClassNames()
{
    juce::StringArray names;
    auto& table = constructors();
    std::lock_guard<std::mutex> guard(table.lock);
    for (const auto& entry : table.byName)
        names.add(juce::String(entry.first));
    return names;
}
