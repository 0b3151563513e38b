#pragma once

#include <map>
#include <string>

// The top-level dictionary of an XML property list (plist > dict), read with
// Expat: keys and their string, number and date values as text, <true/> and
// <false/> as "true" and "false". Nested dictionaries and arrays are skipped.
// No framework types: the administrator step's value reader uses it too.
class PlistDictionary
{
public:
    // Reads the file (at most maxFileBytes). False when it cannot be read
    // (errorNumber, when given, gets the errno; 0 for a file that is no
    // property-list dictionary).
    bool read(const std::string& path, int* errorNumber = nullptr);
    // Parses text; false when it is no property-list dictionary.
    bool parse(const std::string& text);

    bool contains(const std::string& key) const { return values.count(key) != 0; }
    std::string get(const std::string& key) const;

    std::map<std::string, std::string> values;

    static constexpr long maxFileBytes = 1L << 20;
};
