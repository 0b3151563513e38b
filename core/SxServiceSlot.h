#pragma once

#include <atomic>

// The one registered implementation of a services interface, or a default
// instance of the interface itself while none is registered. Safe to use during
// static initialisation.
template <typename Services>
class SxServiceSlot
{
public:
    static Services& get()
    {
        auto* services = registered().load();
        return services != nullptr ? *services : fallback();
    }

    // Null restores the default. The caller keeps ownership.
    static void set(Services* services) { registered().store(services); }

private:
    static std::atomic<Services*>& registered()
    {
        static std::atomic<Services*> slot { nullptr };
        return slot;
    }

    static Services& fallback()
    {
        static Services defaults;
        return defaults;
    }
};
