/*
 * Compares names by walking their lower-cased UTF-8 bytes side by side and treating runs of digits
 * as numbers, and sorts files with that comparison.
 */
#include "presets/NaturalOrder.h"

#include <algorithm>

namespace
{
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the run of digits that starts at i.
size_t digitRunEnd(const char* s, size_t i, size_t n)
{
    while (i < n && isDigit(s[i]))
        ++i;
    return i;
}

// Compares two runs of digits by value, without converting them to numbers.
int compareRuns(const char* a, size_t a0, size_t a1, const char* b, size_t b0, size_t b1)
{
    // Without leading zeros, the longer run is the larger number, and runs of equal length compare
    // digit by digit. "007" against "12" is one digit against two, so it sorts first; no length
    // can overflow.
    while (a0 < a1 && a[a0] == '0')
        ++a0;
    while (b0 < b1 && b[b0] == '0')
        ++b0;
    if (a1 - a0 != b1 - b0)
        return a1 - a0 < b1 - b0 ? -1 : 1;
    for (; a0 < a1; ++a0, ++b0)
        if (a[a0] != b[b0])
            return a[a0] < b[b0] ? -1 : 1;
    return 0;
}
}

int NaturalOrder::compare(const juce::String& first, const juce::String& second)
{
    // These copies must outlive the raw pointers taken from them.
    const juce::String lowerA = first.toLowerCase(), lowerB = second.toLowerCase();
    const char* a = lowerA.toRawUTF8();
    const char* b = lowerB.toRawUTF8();
    const size_t na = lowerA.getNumBytesAsUTF8(), nb = lowerB.getNumBytesAsUTF8();
    size_t i = 0, j = 0;
    while (i < na && j < nb)
    {
        const bool digitA = isDigit(a[i]), digitB = isDigit(b[j]);
        if (digitA && digitB)
        {
            const size_t endA = digitRunEnd(a, i, na), endB = digitRunEnd(b, j, nb);
            if (const int order = compareRuns(a, i, endA, b, j, endB); order != 0)
                return order;
            i = endA;
            j = endB;
            continue;
        }
        if (digitA != digitB)
            return digitA ? -1 : 1;
        const auto ca = (signed char) a[i], cb = (signed char) b[j];
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // At most one name has bytes left here, and the longer one sorts last.
    if (i < na)
        return 1;
    if (j < nb)
        return -1;
    return 0;
}

void NaturalOrder::sortByFileName(juce::Array<juce::File>& files)
{
    // Names that compare equal, such as "a1" and "a01", may end up in either order, because
    // std::sort is not stable.
    std::sort(files.begin(), files.end(), [](const juce::File& x, const juce::File& y) {
        return compare(x.getFileName(), y.getFileName()) < 0;
    });
}
