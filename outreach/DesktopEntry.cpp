/*
 * Reads desktop entries, finds the installed ones and turns an Exec line into the arguments that
 * open a file. read fills the fields from one file, and opensFiles, argumentsToOpen and
 * findIconFile then work from those fields. The static lookups go through the data folders in
 * order, the user's own first, so an entry there hides a later one with the same id. Nothing is
 * cached: each lookup reads the environment and the folders again.
 */
#include "outreach/DesktopEntry.h"

#include <cstdlib>

namespace
{
// 65536 bytes; a file of exactly this size is still read.
constexpr juce::int64 maxEntryBytes = 64 << 10;

juce::String environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and an empty one look the same to the callers, and both lead to the
    // fallback folders.
    return value != nullptr ? juce::String::fromUTF8(value) : juce::String();
}

juce::Array<juce::File> foldersFromList(const juce::String& list, const juce::String& fallback)
{
    juce::StringArray paths;
    paths.addTokens(list.isNotEmpty() ? list : fallback, ":", {});
    paths.removeEmptyStrings();
    juce::Array<juce::File> folders;
    for (const auto& path : paths)
        if (juce::File::isAbsolutePath(path))
            folders.addIfNotAlreadyThere(juce::File(path));
    return folders;
}

juce::File homeFolder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

// The string escapes of desktop entry values: \s \n \t \r \\.
juce::String unescapeValue(const juce::String& value)
{
    juce::String out;
    for (auto p = value.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // A backslash that ends the value has nothing to escape and is kept.
        if (c != '\\' || p.isEmpty())
        {
            out << juce::String::charToString(c);
            continue;
        }
        const auto next = p.getAndAdvance();
        switch (next)
        {
            case 's': out << " "; break;
            case 'n': out << "\n"; break;
            case 't': out << "\t"; break;
            case 'r': out << "\r"; break;
            case '\\': out << "\\"; break;
            // Unknown escapes keep their backslash, because Exec lines have a second level of
            // quoting that splitExec undoes. A stored \\$ leaves here as \$ and, inside quotes,
            // becomes $ there.
            default: out << "\\" << juce::String::charToString(next); break;
        }
    }
    return out;
}

// The values of one group of a desktop-entry-style file.
juce::StringPairArray readGroup(const juce::File& file, const juce::String& group)
{
    juce::StringPairArray values;
    if (! file.existsAsFile() || file.getSize() > maxEntryBytes)
        return values;
    juce::StringArray lines;
    lines.addLines(file.loadFileAsString());
    bool inGroup = false;
    for (const auto& raw : lines)
    {
        const juce::String line = raw.trim();
        if (line.isEmpty() || line.startsWithChar('#'))
            continue;
        if (line.startsWithChar('['))
        {
            // Any other header ends the group, so the keys of further groups in the file, such as
            // extra actions, do not mix with the wanted ones.
            inGroup = line == "[" + group + "]";
            continue;
        }
        if (! inGroup || ! line.containsChar('='))
            continue;
        const juce::String key = line.upToFirstOccurrenceOf("=", false, false).trim();
        // The first of several equal keys wins. A translated key such as Name[de] is a key of its
        // own and does not replace Name.
        if (! values.containsKey(key))
            values.set(key, line.fromFirstOccurrenceOf("=", false, false).trim());
    }
    return values;
}

// One argument of an Exec line before its field codes are replaced. quoted is set once any part of
// it stood in quotes, and the whole token is then taken literally.
struct ExecToken
{
    juce::String text;
    bool quoted = false;
};

// Splits at blanks and tabs outside quotes: app "my file" %f gives app, my file (quoted) and %f.
juce::Array<ExecToken> splitExec(const juce::String& exec)
{
    juce::Array<ExecToken> tokens;
    ExecToken current;
    bool inQuotes = false, hasToken = false;
    for (auto p = exec.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (inQuotes)
        {
            // Within quotes a backslash escapes only these four characters; before any other it
            // stays as text.
            if (c == '\\' && ! p.isEmpty() && juce::String("\"`$\\").containsChar(*p))
                current.text << juce::String::charToString(p.getAndAdvance());
            else if (c == '"')
                inQuotes = false;
            else
                current.text << juce::String::charToString(c);
            continue;
        }
        if (c == ' ' || c == '\t')
        {
            if (hasToken)
                tokens.add(current);
            // Also clears the quoted flag, which would otherwise carry over to the next token.
            current = {};
            hasToken = false;
        }
        else if (c == '"')
        {
            // The opening quote alone starts a token, so "" yields an empty argument rather than
            // none.
            inQuotes = hasToken = current.quoted = true;
        }
        else
        {
            current.text << juce::String::charToString(c);
            hasToken = true;
        }
    }
    // The last token has no blank after it to close it; text after an unclosed quote ends up here
    // too.
    if (hasToken)
        tokens.add(current);
    return tokens;
}

bool isFileCode(juce::juce_wchar code)
{
    return code == 'f' || code == 'F' || code == 'u' || code == 'U';
}
}

bool DesktopEntry::read(const juce::File& desktopFile)
{
    const auto values = readGroup(desktopFile, "Desktop Entry");
    // Returning before the first assignment leaves the fields of an earlier read untouched.
    if (values.size() == 0)
        return false;
    file = desktopFile;
    id = idOf(desktopFile);
    name = unescapeValue(values["Name"]);
    exec = unescapeValue(values["Exec"]);
    icon = unescapeValue(values["Icon"]);
    type = values["Type"];
    hidden = values["Hidden"] == "true";
    noDisplay = values["NoDisplay"] == "true";
    return true;
}

bool DesktopEntry::opensFiles() const
{
    if (type != "Application" || hidden || exec.isEmpty())
        return false;
    for (const auto& token : splitExec(exec))
        if (! token.quoted)
            for (int i = 0; i + 1 < token.text.length(); ++i)
                if (token.text[i] == '%')
                {
                    if (isFileCode(token.text[i + 1]))
                        return true;
                    // Steps over the code letter, so %%f counts as a literal percent sign followed
                    // by an f and not as a file code.
                    ++i;
                }
    return false;
}

juce::StringArray DesktopEntry::argumentsToOpen(const juce::File& target) const
{
    juce::StringArray arguments;
    const juce::String path = target.getFullPathName();
    const juce::String url = juce::URL(target).toString(false);
    // The line is split before any code is replaced, so blanks or quotes in the path cannot break
    // it into several arguments.
    for (const auto& token : splitExec(exec))
    {
        // Field codes inside quotes are not expanded.
        if (token.quoted)
        {
            arguments.add(token.text);
            continue;
        }
        // Handled for the whole token because it turns into two arguments, or into none without an
        // icon. Within a longer token %i is dropped like an unknown code.
        if (token.text == "%i")
        {
            if (icon.isNotEmpty())
                arguments.addArray({ "--icon", icon });
            continue;
        }
        juce::String expanded;
        // Tells a token that vanishes from one that is merely shortened: %m alone adds no
        // argument, while --x=%m still adds --x=. A %c with an empty name adds an empty argument.
        bool onlyDroppedCodes = token.text.isNotEmpty();
        for (int i = 0; i < token.text.length(); ++i)
        {
            const auto c = token.text[i];
            // A percent sign at the very end has no code letter and is kept as text.
            if (c != '%' || i + 1 >= token.text.length())
            {
                expanded << juce::String::charToString(c);
                onlyDroppedCodes = false;
                continue;
            }
            const auto code = token.text[++i];
            switch (code)
            {
                case '%': expanded << "%"; onlyDroppedCodes = false; break;
                case 'f': case 'F': expanded << path; onlyDroppedCodes = false; break;
                case 'u': case 'U': expanded << url; onlyDroppedCodes = false; break;
                case 'c': expanded << name; onlyDroppedCodes = false; break;
                case 'k': expanded << file.getFullPathName(); onlyDroppedCodes = false; break;
                default: break;
            }
        }
        if (! onlyDroppedCodes)
            arguments.add(expanded);
    }
    return arguments;
}

juce::File DesktopEntry::findIconFile() const
{
    if (icon.isEmpty())
        return {};
    if (juce::File::isAbsolutePath(icon))
    {
        const juce::File direct(icon);
        // An absolute path is final: if it is missing or not a PNG, the theme folders are not
        // searched.
        return direct.existsAsFile() && direct.hasFileExtension("png") ? direct : juce::File();
    }
    // A plain icon name has no separators; with them the lookups below could leave the icon
    // folders.
    if (icon.containsAnyOf("/\\") || icon == "." || icon == "..")
        return {};
    // The suffix is appended, not swapped, since a dot in a name like org.example.App does not
    // start an extension.
    const juce::String fileName = icon.endsWithIgnoreCase(".png") ? icon : icon + ".png";
    // In order of preference, with 512x512 tried only after 48x48. Size is the outer loop, so a
    // preferred size in a later folder beats a less preferred one in the user's folder.
    static const char* const sizes[] = { "256x256", "128x128", "96x96", "64x64", "48x48", "512x512", "32x32", "24x24", "16x16" };
    for (const char* size : sizes)
        for (const auto& folder : dataFolders())
        {
            const auto candidate = folder.getChildFile("icons/hicolor").getChildFile(size).getChildFile("apps").getChildFile(fileName);
            if (candidate.existsAsFile())
                return candidate;
        }
    for (const auto& folder : dataFolders())
        if (const auto candidate = folder.getChildFile("pixmaps").getChildFile(fileName); candidate.existsAsFile())
            return candidate;
    return {};
}

juce::Array<juce::File> DesktopEntry::dataFolders()
{
    auto folders = foldersFromList(environmentValue("XDG_DATA_HOME"), homeFolder().getChildFile(".local/share").getFullPathName());
    // This variable names one folder, but foldersFromList splits at colons, so only the first
    // result is kept.
    if (folders.size() > 1)
        folders.removeRange(1, folders.size() - 1);
    folders.addArray(foldersFromList(environmentValue("XDG_DATA_DIRS"), "/usr/local/share:/usr/share"));
    return folders;
}

juce::String DesktopEntry::idOf(const juce::File& desktopFile)
{
    for (const auto& folder : dataFolders())
    {
        const juce::File applications = folder.getChildFile("applications");
        // For example, applications/kde/viewer.desktop gets the id kde-viewer.desktop.
        if (desktopFile.isAChildOf(applications))
            return desktopFile.getRelativePathFrom(applications).replaceCharacter('/', '-');
    }
    return desktopFile.getFileName();
}

juce::Array<juce::File> DesktopEntry::findAllEntries()
{
    juce::Array<juce::File> entries;
    juce::StringArray ids;
    for (const auto& folder : dataFolders())
    {
        auto found = folder.getChildFile("applications").findChildFiles(juce::File::findFiles, true, "*.desktop");
        // Directory order is not fixed. Sorting makes the choice repeatable when two files of one
        // folder share an id, as kde/viewer.desktop and kde-viewer.desktop do.
        found.sort();
        for (const auto& entryFile : found)
        {
            const juce::String entryId = idOf(entryFile);
            if (ids.contains(entryId))
                continue;
            ids.add(entryId);
            entries.add(entryFile);
        }
    }
    return entries;
}

juce::File DesktopEntry::findEntryById(const juce::String& desktopId)
{
    // idOf replaces each slash below an applications folder, so an id with one is turned away
    // before the folders are scanned.
    if (desktopId.isEmpty() || desktopId.containsChar('/'))
        return {};
    for (const auto& entryFile : findAllEntries())
        if (idOf(entryFile) == desktopId)
            return entryFile;
    return {};
}

juce::String DesktopEntry::defaultApplicationFor(const juce::String& mimeType)
{
    // Collected in order of precedence: the user's configuration, the system's configuration, then
    // the data folders. The first list that names an installed application decides.
    juce::Array<juce::File> lists;
    const auto configHome = foldersFromList(environmentValue("XDG_CONFIG_HOME"), homeFolder().getChildFile(".config").getFullPathName());
    for (const auto& folder : configHome)
        lists.add(folder.getChildFile("mimeapps.list"));
    for (const auto& folder : foldersFromList(environmentValue("XDG_CONFIG_DIRS"), "/etc/xdg"))
        lists.add(folder.getChildFile("mimeapps.list"));
    for (const auto& folder : dataFolders())
    {
        lists.add(folder.getChildFile("applications/mimeapps.list"));
        lists.add(folder.getChildFile("applications/defaults.list"));
    }
    for (const auto& list : lists)
    {
        juce::StringArray ids;
        ids.addTokens(readGroup(list, "Default Applications")[mimeType], ";", {});
        ids.trim();
        ids.removeEmptyStrings();
        // Ids whose entry is no longer installed are passed over, and the search goes on with the
        // next candidate or the next list.
        for (const auto& candidate : ids)
            if (findEntryById(candidate) != juce::File())
                return candidate;
    }
    return {};
}
