/*
 * Reads the top-level entries of an XML property list into a string map. read loads the file and
 * hands its text to parse, which drives Expat; the three handlers share one ParseState that tracks
 * the open elements, the last key and the text gathered so far. Both entry points clear the old
 * values first, and a failed call leaves the map empty.
 */
#include "outreach/PlistDictionary.h"

#include <expat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
struct ParseState
{
    std::map<std::string, std::string>* values = nullptr;
    std::vector<std::string> path;
    // Stays true once the first plist > dict has opened, so a second one is ignored;
    // inTopDictionary ends with the closing tag.
    bool sawDictionary = false;
    bool inTopDictionary = false;
    std::string text;
    std::string pendingKey;
    bool haveKey = false;
};

// Depth 3 is plist, dict and the item itself, so anything inside a nested array or dictionary is
// deeper and is passed over.
bool isTopLevelItem(const ParseState& s)
{
    return s.inTopDictionary && s.path.size() == 3;
}

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char**)
{
    auto& s = *static_cast<ParseState*>(data);
    s.path.emplace_back(name);
    s.text.clear();
    if (s.path.size() == 1 && s.path[0] != "plist")
        s.path[0] = "!";
    if (s.path.size() == 2 && s.path[0] == "plist" && s.path[1] == "dict" && ! s.sawDictionary)
        s.sawDictionary = s.inTopDictionary = true;
}

void XMLCALL endElement(void* data, const XML_Char* name)
{
    auto& s = *static_cast<ParseState*>(data);
    // Runs before the pop below, while the closing element still counts towards the depth.
    if (isTopLevelItem(s))
    {
        const std::string element(name);
        if (element == "key")
        {
            s.pendingKey = s.text;
            s.haveKey = true;
        }
        else if (s.haveKey)
        {
            // These elements are empty, so the name itself is the value.
            if (element == "true" || element == "false")
                (*s.values)[s.pendingKey] = element;
            else if (element == "string" || element == "integer" || element == "real" || element == "date"
                     || element == "data")
                (*s.values)[s.pendingKey] = s.text;
            // The key is used up even by an array or dictionary that was not stored; otherwise a
            // following value could be filed under it.
            s.haveKey = false;
        }
    }
    if (s.path.size() == 2 && s.inTopDictionary)
        s.inTopDictionary = false;
    s.path.pop_back();
    s.text.clear();
}

// Expat may deliver one text in several pieces, hence the append.
void XMLCALL characterData(void* data, const XML_Char* chars, int length)
{
    auto& s = *static_cast<ParseState*>(data);
    if (isTopLevelItem(s))
        s.text.append(chars, (size_t) length);
}
}

std::string PlistDictionary::get(const std::string& key) const
{
    const auto found = values.find(key);
    return found != values.end() ? found->second : std::string();
}

bool PlistDictionary::parse(const std::string& text)
{
    values.clear();
    ParseState state;
    state.values = &values;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (parser == nullptr)
        return false;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, startElement, endElement);
    XML_SetCharacterDataHandler(parser, characterData);
    const bool ok = XML_Parse(parser, text.data(), (int) text.size(), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    // Entries read before a syntax error are already in the map, so they are dropped here.
    if (! ok || ! state.sawDictionary)
    {
        values.clear();
        return false;
    }
    return true;
}

bool PlistDictionary::read(const std::string& path, int* errorNumber)
{
    values.clear();
    if (errorNumber != nullptr)
        *errorNumber = 0;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        if (errorNumber != nullptr)
            *errorNumber = errno;
        return false;
    }
    std::string text;
    char buffer[8192];
    size_t read = 0;
    bool tooLarge = false;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        text.append(buffer, read);
        if ((long) text.size() > maxFileBytes)
        {
            tooLarge = true;
            break;
        }
    }
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    const int readError = errno;
    std::fclose(file);
    if (failed)
    {
        if (errorNumber != nullptr)
            *errorNumber = readError;
        return false;
    }
    // Too large a file leaves errorNumber at 0, as text that is no dictionary does.
    return ! tooLarge && parse(text);
}
