#pragma once

#include <juce_core/juce_core.h>

#include <map>

// GL locations of one sprite render, under short keys: "a_pos" and "a_tc" (the
// attributes "a_position" and "a_tex_coords"), "u_model_matrix" (the uniform
// "u_model_mat"), and "u_brushTexture", "u_color", "u_color2", "u_color3",
// "u_opacity", "u_pos", "u_options". A missing key or a location the program
// lacks is -1, which GL ignores.
class UniformLocationTable
{
public:
    void set(const juce::String& key, int location) { locations[key] = location; }

    int get(const juce::String& key) const
    {
        const auto found = locations.find(key);
        return found != locations.end() ? found->second : -1;
    }

    bool isEmpty() const { return locations.empty(); }

    // The location under a key; a key read or written this way for the first
    // time starts at -1.
    int& operator[](const juce::String& key) { return locations.emplace(key, -1).first->second; }
    int operator[](const juce::String& key) const { return get(key); }

    std::map<juce::String, int> locations;
};
