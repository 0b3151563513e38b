/*
 * Reads the wait window's texts and size from a small key and value file, and finds that file
 * relative to the loaded library. Values are gathered in a copy that replaces the layout only if
 * an entry was valid.
 */
#include "plugin/PluginWindowLayout.h"

#include "plugin/PluginsMain.h"

#include <cstdlib>
#include <dlfcn.h>
#include <fstream>

namespace
{
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    // For " a b " first is 1 and the last kept position is 3, so 3 characters remain.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool parseSize(const std::string& text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number from 100 to 2000: "380" passes, "380px" stops at the p and
    // fails. On failure value keeps its old content.
    if (text.empty() || *end != '\0' || parsed < 100 || parsed > 2000)
        return false;
    value = (int) parsed;
    return true;
}
}

bool PluginWindowLayout::load(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return false;
    PluginWindowLayout loaded = *this;
    bool any = false;
    std::string line;
    while (std::getline(in, line))
    {
        // Splits at the first equals sign, so a title may contain more of them.
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        if (key == "title" && !value.empty())
            loaded.title = value, any = true;
        else if (key == "message" && !value.empty())
            loaded.message = value, any = true;
        else if (key == "width")
            any = parseSize(value, loaded.width) || any;
        else if (key == "height")
            any = parseSize(value, loaded.height) || any;
    }
    if (any)
        *this = loaded;
    return any;
}

std::string PluginWindowLayout::interfaceFilePath()
{
    Dl_info info {};
    // Looks up the library that contains PluginMain, not the host's executable.
    if (::dladdr(reinterpret_cast<void*>(&PluginMain), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::string library = info.dli_fname;
    const size_t slash = library.rfind('/');
    if (slash == std::string::npos)
        return {};
    // <bundle>/Contents/Linux/<library> -> <bundle>/Contents/Resources/PluginsMainUIController
    return library.substr(0, slash) + "/../Resources/PluginsMainUIController";
}
