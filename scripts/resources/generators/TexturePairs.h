#pragma once

// A texture and its thumbnail come from one painting: whichever of the two
// entries is generated first paints the picture and encodes both; the other
// takes its bytes when it is generated. The bytes do not depend on which of
// them comes first, or on the threads they run on.

#include <juce_core/juce_core.h>

#include <functional>
#include <future>
#include <map>
#include <mutex>

namespace texturepairs
{
struct Encoded
{
    juce::MemoryBlock texture, thumbnail;
};

inline juce::MemoryBlock take(const juce::String& key, bool thumbnail, const std::function<Encoded()>& paint)
{
    static std::mutex lock;
    static std::map<juce::String, std::shared_future<Encoded>> pending;
    std::shared_future<Encoded> result;
    bool painter = false;
    std::promise<Encoded> promise;
    {
        const std::lock_guard<std::mutex> guard(lock);
        auto it = pending.find(key);
        if (it == pending.end())
        {
            result = promise.get_future().share();
            pending[key] = result;
            painter = true;
        }
        else
        {
            result = it->second;
            // Both halves have asked: the painting is no longer needed.
            pending.erase(it);
        }
    }
    if (painter)
        promise.set_value(paint());
    const Encoded& encoded = result.get();
    return thumbnail ? encoded.thumbnail : encoded.texture;
}
}
