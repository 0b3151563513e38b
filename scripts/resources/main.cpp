// varn-resources: builds the resource archive and the texture store databases
// from folder trees and the registered generators.
//
//   varn-resources --archive OUT.bin [--version N] [--index binary|compressed]
//                  [--tree FOLDER]... [--generated]
//                  [--store-folder FOLDER] [--store-tree FOLDER]...
//   varn-resources --list
#include "ResourceArchiveWriter.h"
#include "ResourceGenerators.h"
#include "TextureStoreWriter.h"

#include <iostream>
#include <thread>

namespace
{
// Gives main its one-line error exit: the message goes to stderr and the returned 1 becomes the
// process exit code, so callers write "return fail(...)".
int fail(const juce::String& message)
{
    std::cerr << "varn-resources: " << message << std::endl;
    return 1;
}

int usage()
{
    return fail("usage: varn-resources --archive FILE [--version N] [--index binary|compressed] "
                "[--tree FOLDER]... [--generated] [--store-folder FOLDER] [--store-tree FOLDER]... | --list");
}
}

// Parses every option first, then collects entries in memory, and only then writes files. A bad
// option, an unreadable tree or a failed generator therefore ends the run before writeTo is
// reached.
int main(int argc, char** argv)
{
    juce::File archiveFile, storeFolder;
    juce::Array<juce::File> trees, storeTrees;
    // Without --version and --index the archive is written as version 1 with the compressed index.
    int version = 1;
    auto form = ResourceArchiveWriter::IndexForm::compressed;
    bool generated = false, list = false;

    // Paths resolve against the working directory; getChildFile returns an absolute path
    // unchanged, so both kinds work.
    const juce::File cwd = juce::File::getCurrentWorkingDirectory();
    for (int i = 1; i < argc; ++i)
    {
        const juce::String option(argv[i]);
        // The two plain flags are tested before this is used, so they may stand last, while any
        // other final argument gets the usage text. The argument after a value option is consumed
        // as it stands, even if it begins with dashes.
        const bool hasValue = i + 1 < argc;
        if (option == "--generated")
            generated = true;
        else if (option == "--list")
            list = true;
        else if (!hasValue)
            return usage();
        else if (option == "--archive")
            archiveFile = cwd.getChildFile(argv[++i]);
        else if (option == "--store-folder")
            storeFolder = cwd.getChildFile(argv[++i]);
        else if (option == "--tree")
            trees.add(cwd.getChildFile(argv[++i]));
        else if (option == "--store-tree")
            storeTrees.add(cwd.getChildFile(argv[++i]));
        else if (option == "--version")
            version = juce::String(argv[++i]).getIntValue();
        else if (option == "--index")
        {
            const juce::String value(argv[++i]);
            if (value == "binary")
                form = ResourceArchiveWriter::IndexForm::binary;
            else if (value != "compressed")
                return usage();
        }
        else
            return usage();
    }

    // Listing wins over the building options and needs no --archive. It prints one tab-separated
    // line per descriptor, with "archive" in the first column where no store file is named.
    if (list)
    {
        for (const auto& desc : ResourceGenerators::registry().descs())
            std::cout << (desc.storeFile.isEmpty() ? juce::String("archive") : desc.storeFile) << "\t" << desc.group
                      << "\t" << desc.name << "\t" << desc.width << "x" << desc.height << "\tseed " << desc.seed
                      << std::endl;
        return 0;
    }
    if (archiveFile == juce::File())
        return usage();

    ResourceArchiveWriter archive;
    TextureStoreWriter store;
    juce::String error;
    for (const auto& tree : trees)
        if (!archive.addFolderTree(tree, error))
            return fail(error);
    for (const auto& tree : storeTrees)
        if (!store.addFolderTree(tree, error))
            return fail(error);

    if (generated)
    {
        // hardware_concurrency may return 0 when the count is unknown, so at least one thread is
        // asked for: 0 becomes 1, 8 stays 8.
        const int threads = (int) juce::jmax(1u, std::thread::hardware_concurrency());
        for (const auto& output : ResourceGenerators::registry().generateAll(threads))
        {
            const auto& desc = output.desc;
            if (output.bytes.isEmpty())
                return fail("generator gave nothing: " + desc.group + " / " + desc.name);
            // The descriptor picks the destination: an empty storeFile sends the bytes to the
            // archive, any other value to the database of that name.
            const bool added = desc.storeFile.isEmpty() ? archive.addEntry(desc.group, desc.name, output.bytes)
                                                        : store.addRow(desc.storeFile, desc.group, desc.name, output.bytes);
            if (!added)
                return fail("duplicate or unusable entry: " + desc.group + " / " + desc.name);
        }
    }

    // Checked before either write, so forgetting --store-folder leaves no archive behind.
    if (storeFolder == juce::File() && store.databaseFileNames().size() > 0)
        return fail("store entries given without --store-folder");
    // The archive goes first; if the stores then fail, the new archive is already on disk although
    // the exit code is 1.
    if (!archive.writeTo(archiveFile, version, form, error))
        return fail(error);
    if (storeFolder != juce::File() && !store.writeInto(storeFolder, error))
        return fail(error);

    std::cout << "varn-resources: " << archive.entryCount() << " entries in " << archiveFile.getFileName()
              << ", " << store.databaseFileNames().size() << " store databases" << std::endl;
    return 0;
}
