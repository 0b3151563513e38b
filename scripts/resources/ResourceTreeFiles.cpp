/*
 * Lists folder contents through one helper that filters hidden names and sorts by path relative to
 * the listed folder. The two public functions differ only in what they look for and whether they
 * descend.
 */
#include "ResourceTreeFiles.h"

#include <algorithm>

namespace
{
// Tests every path part below top, so "top/.cache/a.png" is hidden although its own name is not.
// The second condition stops at the file system root, which is its own parent.
bool isHidden(const juce::File& file, const juce::File& top)
{
    for (auto f = file; f != top && f != f.getParentDirectory(); f = f.getParentDirectory())
        if (f.getFileName().startsWithChar('.'))
            return true;
    return false;
}

std::vector<juce::File> sortedChildren(const juce::File& folder, int kind, bool recursive)
{
    std::vector<juce::File> result;
    for (const auto& file : folder.findChildFiles(kind, recursive, "*", juce::File::FollowSymlinks::noCycles))
        if (!isHidden(file, folder))
            result.push_back(file);
    // Plain character order, so "10.png" comes before "2.png".
    std::sort(result.begin(), result.end(), [&](const juce::File& a, const juce::File& b)
              { return a.getRelativePathFrom(folder).compare(b.getRelativePathFrom(folder)) < 0; });
    return result;
}
}

std::vector<juce::File> sortedChildFolders(const juce::File& folder)
{
    return sortedChildren(folder, juce::File::findDirectories, false);
}

std::vector<juce::File> sortedFilesBelow(const juce::File& folder)
{
    return sortedChildren(folder, juce::File::findFiles, true);
}
