// The factory-preset build: renders every registered factory preset's thumbnail
// with the style itself and writes the files and the generated tables that the
// application links (registerFactoryPresetTables, layers/FactoryPresets.h).
//
//   varn-factory-presets --out DIR --photos DIR [--jobs N]
//       renders every style in worker processes, then writes DIR/factory_presets_data.cpp
//       and DIR/factory_presets_data.S
//   varn-factory-presets --key KEY --out DIR --photos DIR
//       (worker) renders the presets of one table key into DIR/files/<n>/

#include "FactoryPresetRecipe.h"
#include "StyleRender.h"
#include "StyleRenderSession.h"

#include "core/SxImageRgbaBytes.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/Layer.h"
#include "layers/gpu/GPUFlowFieldServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program. startWorker() passes it on so that workers inherit
// the environment.
extern char** environ;

namespace
{
struct Arguments
{
    juce::File out;
    juce::File photos;
    juce::String key;
    int jobs = juce::SystemStats::getNumCpus();
};

bool parseArguments(int argc, char** argv, Arguments& arguments)
{
    // Options come in name and value pairs, so the loop moves two words at a time and stops before
    // a last word that has no value.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String name(argv[i]), value = juce::String::fromUTF8(argv[i + 1]);
        if (name == "--out")
            arguments.out = juce::File(value);
        else if (name == "--photos")
            arguments.photos = juce::File(value);
        else if (name == "--key")
            arguments.key = value;
        else if (name == "--jobs")
            arguments.jobs = juce::jmax(1, value.getIntValue());
        else
            return false;
    }
    // Both folders are required in parent and worker runs alike; an empty File means the option
    // was not given.
    return arguments.out != juce::File() && arguments.photos != juce::File();
}

juce::String keyOf(const FactoryPresetRecipe::Entry& entry)
{
    // The parent passes this key to a worker, the worker finds its entry by it, and the generated
    // code registers the tables under it, so all three must build it here.
    return FactoryPresets::tableKey(entry.className, entry.subFolder);
}

juce::File folderOf(const Arguments& arguments, int index)
{
    // The folder is named by the entry's position in the registry. Parent and workers run the same
    // executable, so they agree on the number.
    return arguments.out.getChildFile("files").getChildFile(juce::String(index));
}

int fail(const juce::String& message)
{
    // Returns 1 so that callers can write "return fail(...)"; as a worker's exit status it tells
    // the parent that the key failed.
    std::fprintf(stderr, "varn-factory-presets: %s\n", message.toRawUTF8());
    return 1;
}

// Renders the presets of one table key; writes <name>.jpg, <name>.pre and the
// list of file names in table order.
int renderKey(const Arguments& arguments)
{
    // Stays -1 when no entry has the key. The search runs to the end, so the last match is the one
    // used.
    int index = -1;
    const auto& entries = FactoryPresetRecipe::all();
    for (int i = 0; i < (int) entries.size(); ++i)
        if (keyOf(entries[(size_t) i]) == arguments.key)
            index = i;
    if (index < 0)
        return fail("no recipe for " + arguments.key);
    const auto& entry = entries[(size_t) index];
    if (!EffectStyleFactory::isRegistered(entry.className))
        return fail("style class " + entry.className + " is not registered");
    // Styles that follow the photograph's flow render it as the application does.
    GPUFlowFieldServices::registerWithToolkit();

    const juce::File folder = folderOf(arguments, index);
    // Starts from an empty folder, so files of presets that were since renamed or removed do not
    // linger.
    folder.deleteRecursively();
    // Workers start together: the shared parent may appear under another one's hands.
    if (!folder.createDirectory() && !folder.isDirectory())
        return fail("cannot create " + folder.getFullPathName());

    // Photographs are decoded once per worker and kept by file name, since many presets share the
    // same few.
    std::map<juce::String, SxRef<SxImageRgbaBytes>> photos;
    juce::StringArray fileNames;
    for (const auto& source : entry.maker())
    {
        // The first use of a name inserts an empty reference, which is what triggers the load
        // below.
        auto& photo = photos[source.photo];
        if (!photo)
            photo.reset(StyleRender::loadPhoto(arguments.photos.getChildFile(source.photo)));
        if (!photo)
            return fail("cannot read the photograph " + source.photo);

        // A new style for each preset, so no parameter carries over from the one before.
        std::unique_ptr<Layer> style(EffectStyleFactory::create(entry.className));
        SxRef<SxImageRgbaBytes> rendered;
        {
            // The inner block ends the session, which detaches the style, while the style still
            // exists. The rendered image is a clone and survives the block.
            StyleRenderSession session(*style, *photo);
            if (!StyleRender::applyPreset(*style, source.preset.getData(), source.preset.getSize()))
                return fail(entry.className + " did not take the preset " + source.name);
            StyleRenderSession::Options options;
            options.presetPreview = true;
            rendered.reset(session.render(options));
        }
        if (!rendered)
            return fail(entry.className + " rendered nothing for " + source.name);

        const juce::MemoryBlock thumbnail = StyleRender::coverThumbnailJpeg(*rendered);
        const juce::String jpgName = source.name + ".jpg", preName = source.name + ".pre";
        if (thumbnail.isEmpty() || !folder.getChildFile(jpgName).replaceWithData(thumbnail.getData(), thumbnail.getSize()))
            return fail("cannot write " + jpgName);
        // The preset bytes go out exactly as the maker built them, the same bytes the style was
        // just rendered from.
        if (!folder.getChildFile(preName).replaceWithData(source.preset.getData(), source.preset.getSize()))
            return fail("cannot write " + preName);
        // The order here is the table order: thumbnail first, then its preset, so preset p has its
        // files at 2p and 2p + 1.
        fileNames.add(jpgName);
        fileNames.add(preName);
    }
    // Written last, after the files it names. As the folder was emptied at the start, a list found
    // here means that the whole key succeeded.
    return folder.getChildFile("files.txt").replaceWithText(fileNames.joinIntoString("\n")) ? 0 : fail("cannot write the file list");
}

// The escaped UTF-8 bytes of a text for a C or assembler string.
juce::String utf8String(const juce::String& text)
{
    // Works on bytes, not characters: "é" is two UTF-8 bytes and becomes \303\251. The escapes
    // have exactly three octal digits, the most an octal escape can take, so a digit that follows
    // in the text is not drawn into them.
    juce::String quoted;
    const char* bytes = text.toRawUTF8();
    for (size_t i = 0; bytes[i] != 0; ++i)
    {
        const auto c = (unsigned char) bytes[i];
        if (c == '"' || c == '\\')
            quoted << '\\' << juce::String::charToString((juce::juce_wchar) c);
        else if (c < 32 || c > 126)
            quoted << juce::String::formatted("\\%03o", (int) c);
        else
            quoted << juce::String::charToString((juce::juce_wchar) c);
    }
    return "\"" + quoted + "\"";
}

bool writeText(const juce::File& file, const juce::String& text)
{
    // Plain UTF-8 without a byte order mark and with "\n" line ends, in place of JUCE's default
    // "\r\n".
    return file.replaceWithText(text, false, false, "\n");
}

int writeTables(const Arguments& arguments)
{
    // The two outputs belong together: the assembly embeds the file bytes under global symbols,
    // and the C++ source declares those symbols and builds the tables that point at them.
    juce::String assembly, source;
    assembly << "/* Generated by varn-factory-presets. */\n\t.section .rodata\n";
    source << "// Generated by varn-factory-presets.\n#include \"layers/FactoryPresets.h\"\n\n";
    juce::String declarations, tables, registrations;

    const auto& entries = FactoryPresetRecipe::all();
    for (int i = 0; i < (int) entries.size(); ++i)
    {
        const juce::File folder = folderOf(arguments, i);
        juce::StringArray fileNames;
        // addLines() splits at either kind of line end. A missing file reads as empty text and so
        // gives no names.
        fileNames.addLines(folder.getChildFile("files.txt").loadFileAsString());
        fileNames.removeEmptyStrings();

        juce::StringArray names, symbols, sizes;
        for (int f = 0; f < fileNames.size(); ++f)
        {
            const juce::File file = folder.getChildFile(fileNames[f]);
            if (!file.existsAsFile())
                return fail("missing " + file.getFullPathName());
            // Entry number, then file number: the third file of entry 3 is
            // varn_factory_preset_3_2. Numbers avoid the spaces and other characters of preset
            // names that a symbol cannot hold.
            const juce::String symbol = "varn_factory_preset_" + juce::String(i) + "_" + juce::String(f);
            // Only the path is written here; the assembler reads the bytes later, so the files
            // folder must still be in place when the .S file is assembled.
            assembly << "\t.global " << symbol << "\n\t.type " << symbol << ", @object\n\t.balign 16\n"
                     << symbol << ":\n\t.incbin " << utf8String(file.getFullPathName()) << "\n";
            declarations << "extern const unsigned char " << symbol << "[];\n";
            names.add(utf8String(fileNames[f]));
            symbols.add(symbol);
            // The size is taken now, so the file must not change before it is assembled, or the
            // table and the embedded bytes would disagree.
            sizes.add(juce::String(file.getSize()));
        }
        // An entry without files gets no arrays, as C++ has no empty ones. The other entries keep
        // their numbers.
        if (names.isEmpty())
            continue;
        const juce::String n(i);
        tables << "const char* const names" << n << "[] = { " << names.joinIntoString(", ") << " };\n"
               << "const unsigned char* const data" << n << "[] = { " << symbols.joinIntoString(", ") << " };\n"
               << "const int sizes" << n << "[] = { " << sizes.joinIntoString(", ") << " };\n";
        // The count is of files, not presets: eleven presets register 22 names.
        registrations << "    FactoryPresets::registerTables(" << utf8String(keyOf(entries[(size_t) i])) << ", names" << n
                      << ", data" << n << ", sizes" << n << ", " << juce::String(names.size()) << ");\n";
    }
    // Tells the linker that this object needs no executable stack; assembly source does not get
    // the note by itself.
    assembly << "\t.section .note.GNU-stack,\"\",@progbits\n";
    // The C linkage keeps the declared names unmangled, so they match the labels in the assembly.
    source << "extern \"C\"\n{\n" << declarations << "}\n\nnamespace\n{\n" << tables << "}\n\n"
           << "void registerFactoryPresetTables()\n{\n" << registrations << "}\n";

    if (!writeText(arguments.out.getChildFile("factory_presets_data.S"), assembly)
        || !writeText(arguments.out.getChildFile("factory_presets_data.cpp"), source))
        return fail("cannot write the generated tables");
    return 0;
}

// Starts a worker with the parent's standard output and error.
pid_t startWorker(const juce::StringArray& command)
{
    std::vector<std::string> words;
    for (const auto& word : command)
        words.push_back(word.toStdString());
    // These pointers lead into the strings of words, which must not be changed or destroyed before
    // the spawn call.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    // The argument list must end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first word must be a path to the executable. Gives
    // -1 when the process could not be started.
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Renders every key in worker processes, jobs at a time.
int renderAll(const Arguments& arguments, const juce::String& self)
{
    const auto& entries = FactoryPresetRecipe::all();
    std::map<pid_t, juce::String> running;
    size_t next = 0;
    bool failed = false;
    while (next < entries.size() || !running.empty())
    {
        // Fills the free places up to the job limit. After a failure nothing new starts, but the
        // workers already running are still waited for.
        while (!failed && next < entries.size() && (int) running.size() < arguments.jobs)
        {
            const juce::String key = keyOf(entries[next++]);
            const pid_t pid = startWorker({ self, "--key", key, "--out", arguments.out.getFullPathName(),
                                            "--photos", arguments.photos.getFullPathName() });
            if (pid <= 0)
                return fail("cannot start a worker for " + key);
            running[pid] = key;
        }
        // Reached after a failure with entries left over and no worker alive; waiting then would
        // only return an error.
        if (running.empty())
            break;
        int status = 0;
        // Waits for whichever child ends first, so a slow style does not hold up the free places.
        const pid_t done = waitpid(-1, &status, 0);
        if (done <= 0)
            return fail("lost the workers");
        auto found = running.find(done);
        if (found == running.end())
            continue;
        // A worker ended by a signal counts as failed, just like one with a non-zero exit status.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            std::fprintf(stderr, "varn-factory-presets: the presets of %s failed\n", found->second.toRawUTF8());
            failed = true;
        }
        running.erase(found);
    }
    // The tables are written only when every worker succeeded; after a failure any earlier ones
    // are left as they were.
    if (failed)
        return fail("a style failed to render its presets");
    return writeTables(arguments);
}
}

int main(int argc, char** argv)
{
    Arguments arguments;
    if (!parseArguments(argc, argv, arguments))
        return fail("usage: varn-factory-presets --out DIR --photos DIR [--jobs N] [--key KEY]");

    // Sets up JUCE's message manager and GUI services, which must last until all rendering is
    // done.
    juce::ScopedJuceInitialiser_GUI juce;
    if (arguments.key.isNotEmpty())
        return renderKey(arguments);
    // Made before the first worker starts, so that each worker only has to add its own numbered
    // folder.
    if (!arguments.out.getChildFile("files").createDirectory())
        return fail("cannot create " + arguments.out.getFullPathName());
    // Workers are further runs of this same executable, started by its full path.
    return renderAll(arguments, juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName());
}
