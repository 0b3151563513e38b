// The libraries depend on one another in one direction only:
//   core <- imaging <- gpu <- layers, core <- imaging <- ui <- layers,
//   layers <- effects, presets, tools, outreach <- app; effects may use tools.
// gpu is layers/gpu and layers/sprites. The plug-in uses only its own folder and
// system headers; of it the application uses only the exchange-file code
// (exchange: the headers below and varn_exchange), which uses nothing else.
// Every folder of tests/ is held to the rule of its library.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Each set is already complete: it names everything a library may reach, itself included, so both
// checks need one lookup and no walk through the graph. They read it with at(), which throws for
// an unknown key, so every non-empty name that libraryOf returns must have an entry here.
const std::map<std::string, std::set<std::string>>& allowedLibraries()
{
    // Built once, on the first call. The sets are copied by value, so the order of the statements
    // matters: a set must be complete before another is made from it.
    static const std::map<std::string, std::set<std::string>> allowed = [] {
        std::map<std::string, std::set<std::string>> table;
        table["core"] = { "core" };
        table["imaging"] = { "core", "imaging" };
        table["gpu"] = { "core", "imaging", "gpu" };
        table["ui"] = { "core", "imaging", "ui" };
        table["layers"] = { "core", "imaging", "gpu", "ui", "layers" };
        for (const char* upper : { "presets", "tools", "outreach" })
        {
            // A copy of the layers set plus the library itself, so presets, tools and outreach may
            // not use one another.
            table[upper] = table["layers"];
            table[upper].insert(upper);
        }
        // Starting from the tools set gives effects the tools and all that layers may use, but
        // neither presets nor outreach.
        table["effects"] = table["tools"];
        table["effects"].insert("effects");
        table["app"] = table["layers"];
        for (const char* upper : { "effects", "presets", "tools", "outreach", "app" })
            table["app"].insert(upper);
        // Only exchange is added and not plugin, so app may include plugin/ExchangeFile.h while
        // plugin/PluginsMain.h is reported.
        table["app"].insert("exchange");
        table["exchange"] = { "exchange" };
        table["plugin"] = { "plugin", "exchange" };
        return table;
    }();
    return allowed;
}

// The library a path (relative to the root, with '/') belongs to; empty for
// anything outside the libraries.
std::string libraryOf(const std::string& path)
{
    std::string rest = path;
    // rfind with position 0 matches only at the start of the string. With the prefix removed,
    // tests/ui/SliderTest.cpp is judged as ui/SliderTest.cpp.
    if (rest.rfind("tests/", 0) == 0)
    {
        rest = rest.substr(6);
        // Shared test support counts as core, so it may use core and nothing higher, and tests of
        // every library may include it except those on the plug-in side.
        if (rest.rfind("common/", 0) == 0)
            return "core";
    }
    // A file directly in the root or in tests/ has no folder left to name a library, as with the
    // top CMakeLists.txt.
    const auto slash = rest.find('/');
    if (slash == std::string::npos)
        return {};
    const std::string top = rest.substr(0, slash);
    // This has to come before the lookup by top folder, because "layers" is a key of the table too
    // and would win.
    if (top == "layers" && (rest.rfind("layers/gpu/", 0) == 0 || rest.rfind("layers/sprites/", 0) == 0))
        return "gpu";
    // Whole paths are compared, so a new exchange file counts as plugin, and app may not include
    // it, until it is listed here.
    static const std::set<std::string> exchangeFiles { "plugin/ExchangeFile.h", "plugin/ExchangeFile.cpp",
                                                       "plugin/ExchangeFiles.h", "plugin/ExchangeFiles.cpp",
                                                       "plugin/HostImageDescription.h", "plugin/ApplicationRecord.h",
                                                       "plugin/ApplicationRecord.cpp" };
    if (exchangeFiles.count(rest) != 0)
        return "exchange";
    // A folder that is no key gives an empty name: juce_core/juce_core.h belongs to none of the
    // libraries.
    return allowedLibraries().count(top) != 0 ? top : std::string();
}

std::string relativeTo(const fs::path& root, const fs::path& file)
{
    // Works on the text of the path, without following links: tests/ui/../layers/Helper.h becomes
    // tests/layers/Helper.h. generic_string gives the '/' separators that libraryOf looks for.
    return fs::path(file).lexically_normal().lexically_relative(root).generic_string();
}

// The library of an included header: the folder beside the including file
// first, as the compiler looks; then the project root.
std::string includedLibrary(const fs::path& root, const fs::path& file, const std::string& header, bool quoted)
{
    // Headers in angle brackets skip this step and are looked up from the root only.
    if (quoted)
    {
        // For plugin/Entry.cpp, "Exchange.h" is found here as plugin/Exchange.h; from the root it
        // would have no folder and so no library.
        const fs::path beside = file.parent_path() / header;
        if (fs::exists(beside))
            return libraryOf(relativeTo(root, beside));
    }
    // The header need not exist: its path alone decides. plugin/PluginsMain.h is recognised even
    // in a tree without that file, while vector has no folder and gives an empty name.
    const std::string fromRoot = fs::path(header).lexically_normal().generic_string();
    return libraryOf(fromRoot);
}

// The extension is compared exactly, so CMakeLists.txt and data files are passed over.
bool isSourceFile(const fs::path& path)
{
    static const std::set<std::string> endings { ".h", ".hpp", ".c", ".cc", ".cpp", ".mm" };
    return endings.count(path.extension().string()) != 0;
}

// One line per include that reaches above its file's library.
std::vector<std::string> includeViolations(const fs::path& root)
{
    // Group 1 is the opening delimiter and group 2 the header. Spaces may stand before and after
    // the #, but nothing else may come first, so an include behind // does not count.
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> found;
    for (const char* top : { "core", "imaging", "layers", "ui", "effects", "presets", "tools", "outreach", "app",
                             "plugin", "tests" })
    {
        // A scratch tree has only some of these folders, and the iterator below would throw on a
        // missing one.
        if (! fs::is_directory(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top))
        {
            if (! entry.is_regular_file() || ! isSourceFile(entry.path()))
                continue;
            const std::string path = relativeTo(root, entry.path());
            const std::string library = libraryOf(path);
            // Must come before at(), which throws for an empty name. Files such as those in
            // tests/architecture belong to no library and are not checked.
            if (library.empty())
                continue;
            const auto& allowed = allowedLibraries().at(library);
            std::ifstream in(entry.path());
            std::string line;
            // The count goes up in the loop header, so lines skipped by continue are numbered too.
            for (int number = 1; std::getline(in, line); ++number)
            {
                std::smatch match;
                if (! std::regex_search(line, match, includeLine))
                    continue;
                const bool quoted = match[1] == "\"";
                const std::string header = match[2];
                const std::string target = includedLibrary(root, entry.path(), header, quoted);
                const bool plugInSide = library == "plugin" || library == "exchange";
                // JUCE headers need their own test: in angle brackets they have no library and
                // would otherwise pass as system headers.
                const bool juceInPlugin = plugInSide && header.rfind("juce_", 0) == 0;
                // For most libraries a header of unknown library passes. On the plug-in side a
                // quoted header must resolve to an allowed library, so an unknown one is reported
                // as well, while <cstdio> passes.
                if (juceInPlugin || (! target.empty() && allowed.count(target) == 0)
                    || (plugInSide && quoted && allowed.count(target) == 0))
                    found.push_back(path + ":" + std::to_string(number) + " (" + library + ") includes " + header);
            }
        }
    }
    return found;
}

// The varn_ library targets each folder's CMakeLists.txt defines or links.
std::vector<std::string> linkViolations(const fs::path& root)
{
    // The work takes two passes, because a list may link a target that is defined in a list read
    // later, and the order of a directory walk is unspecified. The first pass maps each target to
    // its library, the second checks the links.
    static const std::regex defineCall(R"((?:varn_add_folder_library|add_library)\(\s*(varn_\w+))");
    // varn_add_folder_library is in both patterns since one call defines a target and links it.
    // Group 2 runs to the first closing bracket and may span several lines.
    static const std::regex linkCall(R"((?:varn_add_folder_library|target_link_libraries)\(\s*(\w+)([^)]*)\))");
    // Picks the targets out of the arguments and leaves keywords such as LIBS or PUBLIC behind.
    static const std::regex targetName(R"(\bvarn_\w+)");
    std::map<std::string, std::string> folderOfTarget;
    std::vector<std::pair<std::string, std::string>> lists;
    // Build folders and tests are not walked: a build running beside the test
    // adds and removes files under them.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    {
        const auto& entry = *it;
        const std::string path = relativeTo(root, entry.path());
        // The depth test limits this to folders directly under the root; a nested folder whose
        // name starts with "build" is still walked.
        if (it.depth() == 0 && entry.is_directory()
            && (path.rfind("build", 0) == 0 || path == "tests" || path.rfind(".", 0) == 0))
        {
            // Without this call, continue alone would still let the iterator descend into the
            // folder.
            it.disable_recursion_pending();
            continue;
        }
        if (entry.path().filename() != "CMakeLists.txt")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        // The file is kept as one string so that a call broken over lines can match.
        text << in.rdbuf();
        lists.emplace_back(path, text.str());
    }
    for (const auto& [path, text] : lists)
    {
        const std::string library = libraryOf(path);
        for (std::sregex_iterator it(text.begin(), text.end(), defineCall), end; it != end; ++it)
        {
            // The GPU library is declared in the layers folder.
            const std::string target = (*it)[1];
            // varn_exchange is told apart by name as well, because its list lies in plugin/. A
            // target defined in the root list gets an empty library and is not held to any rule.
            folderOfTarget[target] = target == "varn_gpu" ? "gpu" : target == "varn_exchange" ? "exchange" : library;
        }
    }
    std::vector<std::string> found;
    for (const auto& [path, text] : lists)
        for (std::sregex_iterator it(text.begin(), text.end(), linkCall), end; it != end; ++it)
        {
            const std::string target = (*it)[1];
            const auto owner = folderOfTarget.find(target);
            // Skips targets that no list defines and those without a library, for which at() would
            // throw.
            if (owner == folderOfTarget.end() || owner->second.empty())
                continue;
            const auto& allowed = allowedLibraries().at(owner->second);
            const std::string arguments = (*it)[2];
            for (std::sregex_iterator dep(arguments.begin(), arguments.end(), targetName), none; dep != none; ++dep)
            {
                const std::string linked = dep->str();
                const auto linkedOwner = folderOfTarget.find(linked);
                const bool plugInSide = owner->second == "plugin" || owner->second == "exchange";
                // These two are matched by name, so they are reported whether or not a list
                // defines them. In the scratch tree nothing defines varn_juce, and the ownership
                // rule below would let it through.
                const bool juceInPlugin = plugInSide && (linked == "varn_juce" || linked == "varn_ui_artwork");
                // A linked target without a known library passes, as varn_opencv does for
                // varn_imaging.
                if (juceInPlugin
                    || (linkedOwner != folderOfTarget.end() && ! linkedOwner->second.empty()
                        && allowed.count(linkedOwner->second) == 0))
                    found.push_back(path + ": " + target + " links " + linked);
            }
        }
    return found;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += "  " + line + "\n";
    return text;
}

// A throw-away tree of the given files.
struct ScratchTree
{
    // The process id keeps test processes that run at the same time apart. Within one process all
    // trees share this folder, so only one may live at a time.
    fs::path root = fs::temp_directory_path() / ("varn-layering-" + std::to_string(::getpid()));

    explicit ScratchTree(const std::map<std::string, std::string>& files)
    {
        // Clears what an earlier process with the same id may have left, which would otherwise be
        // scanned too.
        fs::remove_all(root);
        for (const auto& [path, text] : files)
        {
            // Opening a file for writing does not create its folders, so they are made first.
            fs::create_directories((root / path).parent_path());
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before any scan.
            std::ofstream(root / path) << text;
        }
    }
    ~ScratchTree() { fs::remove_all(root); }
};
}

// Allowed includes are mixed with forbidden ones, so the exact comparison also catches false
// alarms: effects using tools, app using plugin/ExchangeFile.h and tests/layers using
// ../ui/Helper.h must not appear.
TEST(Layering, IncludesAboveTheirLibraryAreFound)
{
    ScratchTree tree({
        { "core/A.h", "#include \"imaging/B.h\"\n#include <vector>\n" },
        { "imaging/B.h", "#include \"core/A.h\"\n" },
        { "layers/Layer.h", "#include \"layers/gpu/Filter.h\"\n#include \"ui/Slider.h\"\n" },
        { "layers/gpu/Filter.h", "#include \"layers/Layer.h\"\n" },
        { "layers/sprites/Brush.cpp", "#include \"ui/Slider.h\"\n#include \"layers/gpu/Filter.h\"\n" },
        { "ui/Slider.h", "  #  include \"layers/Layer.h\"\n#include \"layers/gpu/Filter.h\"\n" },
        { "tools/Tool.h", "#include \"effects/Effect.h\"\n" },
        { "effects/Effect.h", "#include \"tools/Tool.h\"\n#include \"presets/Preset.h\"\n" },
        { "app/Main.cpp", "#include \"effects/Effect.h\"\n#include \"outreach/News.h\"\n"
                          "#include \"plugin/ExchangeFile.h\"\n#include \"plugin/PluginsMain.h\"\n" },
        { "plugin/ExchangeFile.h", "#include \"plugin/PluginsMain.h\"\n" },
        { "plugin/Entry.cpp", "#include \"Exchange.h\"\n#include <cstdio>\n#include <juce_core/juce_core.h>\n"
                              "#include \"core/A.h\"\n" },
        { "plugin/Exchange.h", "" },
        { "tests/ui/SliderTest.cpp", "#include \"../layers/Helper.h\"\n#include \"ui/Slider.h\"\n" },
        { "tests/layers/Helper.h", "#include \"../ui/Helper.h\"\n" },
        { "tests/ui/Helper.h", "" },
    });
    // Kept in sorted order, since the result is sorted before the comparison to remove the effect
    // of the walk's order.
    const std::vector<std::string> expected {
        "app/Main.cpp:4 (app) includes plugin/PluginsMain.h",
        "core/A.h:1 (core) includes imaging/B.h",
        "effects/Effect.h:2 (effects) includes presets/Preset.h",
        "layers/gpu/Filter.h:1 (gpu) includes layers/Layer.h",
        "layers/sprites/Brush.cpp:1 (gpu) includes ui/Slider.h",
        "plugin/Entry.cpp:3 (plugin) includes juce_core/juce_core.h",
        "plugin/Entry.cpp:4 (plugin) includes core/A.h",
        "plugin/ExchangeFile.h:1 (exchange) includes plugin/PluginsMain.h",
        "tests/ui/SliderTest.cpp:1 (ui) includes ../layers/Helper.h",
        "tools/Tool.h:1 (tools) includes effects/Effect.h",
        "ui/Slider.h:1 (ui) includes layers/Layer.h",
        "ui/Slider.h:2 (ui) includes layers/gpu/Filter.h",
    };
    auto found = includeViolations(tree.root);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << joined(found);
}

// varn_core may link varn_juce while varn_filter may not, and varn_app may link varn_exchange but
// not varn_filter. varn_ui shows that a separate target_link_libraries call is checked like the
// LIBS of the defining call.
TEST(Layering, LinksAboveTheirLibraryAreFound)
{
    ScratchTree tree({
        { "CMakeLists.txt", "add_subdirectory(core)\n" },
        { "core/CMakeLists.txt", "varn_add_folder_library(varn_core LIBS varn_juce)\n" },
        { "imaging/CMakeLists.txt", "varn_add_folder_library(varn_imaging LIBS varn_core varn_opencv)\n" },
        { "layers/CMakeLists.txt", "varn_add_folder_library(varn_gpu SOURCE_DIRS gpu LIBS varn_imaging varn_ui)\n"
                                   "varn_add_folder_library(varn_layers LIBS varn_gpu varn_ui)\n" },
        { "ui/CMakeLists.txt", "varn_add_folder_library(varn_ui LIBS varn_imaging)\n"
                               "target_link_libraries(varn_ui PUBLIC varn_layers)\n" },
        { "plugin/CMakeLists.txt", "add_library(varn_filter SHARED Entry.cpp)\n"
                                   "target_link_libraries(varn_filter PRIVATE varn_juce)\n"
                                   "add_library(varn_exchange STATIC ExchangeFile.cpp)\n"
                                   "target_link_libraries(varn_exchange PUBLIC varn_filter)\n" },
        { "app/CMakeLists.txt", "varn_add_folder_library(varn_app LIBS varn_exchange varn_filter)\n" },
    });
    const std::vector<std::string> expected {
        "app/CMakeLists.txt: varn_app links varn_filter",
        "layers/CMakeLists.txt: varn_gpu links varn_ui",
        "plugin/CMakeLists.txt: varn_exchange links varn_filter",
        "plugin/CMakeLists.txt: varn_filter links varn_juce",
        "ui/CMakeLists.txt: varn_ui links varn_layers",
    };
    auto found = linkViolations(tree.root);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << joined(found);
}

// Runs the scan proved on the scratch tree over the project's own sources, tests included; a
// failure lists each include with file and line.
TEST(Layering, ProjectIncludesRunOneWay)
{
    const auto found = includeViolations(VARN_SOURCE_DIR);
    EXPECT_TRUE(found.empty()) << "Includes above their library:\n" << joined(found);
}

// Reads the project's own CMake lists as text, so nothing has to be configured or built for it.
TEST(Layering, ProjectLibrariesLinkOneWay)
{
    const auto found = linkViolations(VARN_SOURCE_DIR);
    EXPECT_TRUE(found.empty()) << "Links above their library:\n" << joined(found);
}
