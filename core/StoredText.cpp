/*
 * Turns stored bytes into strings, numbers and element trees without trusting their form. Strings
 * pass through toString, which copies only what isValidUtf8 accepts. The number readers walk a
 * zero-terminated text by hand and clamp as they go, so long digit runs cannot overflow. parseXml
 * checks the whole text, lets pugixml build a document, and copyElement then rebuilds it as a
 * framework tree, sending each name and value through toString again.
 */
#include "core/StoredText.h"

#include <pugixml.hpp>

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>

namespace StoredText
{
namespace
{
// The codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return; the test does
// not depend on the locale.
bool isSpace(char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Moves past leading white space and a sign; true for "-".
bool skipSpaceAndSign(const char*& s)
{
    while (isSpace(*s))
        ++s;
    if (*s != '-' && *s != '+')
        return false;
    // Steps past either sign, so s ends on the first character of the number.
    return *s++ == '-';
}

// word must be lower case letters: setting bit 0x20 turns N (0x4E) into n (0x6E). The end of s
// becomes 0x20, which matches no letter, so the loop does not read past it. Only a prefix is
// compared, so "infinity" matches "inf".
bool startsWithNoCase(const char* s, const char* word)
{
    for (; *word != 0; ++s, ++word)
        if ((*s | 0x20) != *word)
            return false;
    return true;
}

// Length of the well-formed sequence that starts at s (at most length bytes),
// or 0 when it is not one.
size_t sequenceLength(const unsigned char* s, size_t length)
{
    const unsigned c = s[0];
    if (c == 0)
        return 0;
    if (c < 0x80)
        return 1;
    size_t n;
    // Allowed range of the second byte only; the special lead bytes narrow it, and later bytes
    // always use 0x80 to 0xBF.
    unsigned low = 0x80, high = 0xBF;
    // The lead bytes 0xC0 and 0xC1 could only start overlong forms, so they fall through to the
    // refusal, as do stray continuation bytes and 0xF5 upwards.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
    {
        n = 3;
        if (c == 0xE0)
            low = 0xA0;         // overlong
        else if (c == 0xED)
            high = 0x9F;        // surrogates
    }
    else if (c >= 0xF0 && c <= 0xF4)
    {
        n = 4;
        if (c == 0xF0)
            low = 0x90;         // overlong
        else if (c == 0xF4)
            high = 0x8F;        // above U+10FFFF
    }
    else
        return 0;
    // Must come before the reads of s[1] and beyond, which would otherwise pass the end of a
    // cut-off sequence.
    if (n > length)
        return 0;
    if (s[1] < low || s[1] > high)
        return 0;
    for (size_t i = 2; i < n; ++i)
        if (s[i] < 0x80 || s[i] > 0xBF)
            return 0;
    return n;
}

bool textOf(const char* text, juce::String& out)
{
    return toString(text, std::strlen(text), out);
}

// Limits on the documents handed on: deeper nesting than any stored form
// uses, or more attributes on one element, is refused (the framework's trees
// free themselves recursively and look attributes up one by one).
constexpr int kMaxDepth = 256;
constexpr int kMaxAttributes = 1024;

// Copies the element and everything below it into a framework tree; false when
// a name or a text is not valid UTF-8 or a limit is passed. Children are added
// last to first at the front, which keeps the copy linear.
bool copyElement(const pugi::xml_node& source, juce::XmlElement& target, int depth)
{
    // The root has depth 0, so an element at depth 256 is still accepted and one at 257 fails the
    // whole document.
    if (depth > kMaxDepth)
        return false;
    int attributes = 0;
    for (const pugi::xml_attribute& attribute : source.attributes())
    {
        // Checked again although parseXml has checked the text: pugixml expands character
        // references, and one such as &#xD800; yields bytes that were not in the input.
        juce::String name, value;
        if (++attributes > kMaxAttributes || !textOf(attribute.name(), name) || name.isEmpty()
            || !textOf(attribute.value(), value))
            return false;
        // A repeated attribute name overwrites the earlier value, so the last one wins.
        target.setAttribute(juce::Identifier(name), value);
    }
    for (pugi::xml_node child = source.last_child(); child; child = child.previous_sibling())
    {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata)
        {
            juce::String text;
            if (!textOf(child.value(), text))
                return false;
            // The target takes ownership of the new child.
            target.prependChildElement(juce::XmlElement::createTextElement(text));
        }
        else if (type == pugi::node_element)
        {
            juce::String name;
            if (!textOf(child.name(), name) || name.isEmpty())
                return false;
            // Held by a unique_ptr until it is attached, so a failure deeper down frees the
            // half-built branch.
            auto element = std::make_unique<juce::XmlElement>(name);
            if (!copyElement(child, *element, depth + 1))
                return false;
            target.prependChildElement(element.release());
        }
    }
    return true;
}
}

bool isValidUtf8(const char* bytes, size_t length)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length)
    {
        // Runs of ASCII go eight bytes at a time.
        while (length - i >= 8)
        {
            uint64_t word;
            // memcpy because s + i need not be aligned for a 64-bit read.
            std::memcpy(&word, s + i, 8);
            const bool ascii = (word & 0x8080808080808080ull) == 0;
            // Non-zero when some byte is zero: 0x00 minus 1 borrows and sets the top bit, while an
            // ASCII byte such as 0x41 becomes 0x40 and leaves it clear.
            const bool hasZero = ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
            if (!ascii || hasZero)
                break;
            i += 8;
        }
        if (i == length)
            break;
        // Takes one sequence, then the outer loop tries eight bytes at a time again. A zero byte
        // gives length 0 and so ends in false.
        const size_t n = sequenceLength(s + i, length - i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

bool toString(const char* bytes, size_t length, juce::String& out)
{
    // Comes before the null test, so a null pointer with length 0 is a valid empty string.
    if (length == 0)
    {
        out = juce::String();
        return true;
    }
    if (bytes == nullptr || !isValidUtf8(bytes, length))
    {
        out = juce::String();
        return false;
    }
    // The end pointer is passed explicitly, so bytes need no terminating zero.
    out = juce::String(juce::CharPointer_UTF8(bytes), juce::CharPointer_UTF8(bytes + length));
    return true;
}

int parseInt(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* s = text;
    const bool negative = skipSpaceAndSign(s);
    long long value = 0;
    for (; isDigit(*s); ++s)
    {
        value = value * 10 + (*s - '0');
        // The cap is one above INT_MAX so that INT_MIN can still be reached: "-99999999999" sticks
        // at 2147483648 and gives -2147483648, while the same digits without the sign give
        // 2147483647.
        if (value > (long long) INT_MAX + 1)
            value = (long long) INT_MAX + 1;
    }
    if (negative)
        return (int) -value;
    return value > INT_MAX ? INT_MAX : (int) value;
}

double parseDouble(const char* text)
{
    if (text == nullptr)
        return 0.0;
    const char* s = text;
    const double sign = skipSpaceAndSign(s) ? -1.0 : 1.0;
    // The sign is dropped for nan but kept for inf.
    if (startsWithNoCase(s, "nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (startsWithNoCase(s, "inf"))
        return sign * std::numeric_limits<double>::infinity();

    // The decimal form: digits, an optional fraction, an optional exponent.
    const char* start = s;
    // Needed only to tell overflow from underflow when from_chars reports out of range. "123.4"
    // gives 3 and "0.00012" gives -3.
    long long magnitude = 0;   // decimal exponent of the first significant digit, plus one
    bool significant = false, digits = false;
    for (; isDigit(*s); ++s)
    {
        digits = true;
        significant = significant || *s != '0';
        if (significant && magnitude < INT_MAX)
            ++magnitude;
    }
    if (*s == '.')
    {
        for (++s; isDigit(*s); ++s)
        {
            digits = true;
            if (!significant && *s == '0' && magnitude > INT_MIN)
                --magnitude;
            significant = significant || *s != '0';
        }
    }
    if (!digits)
        return 0.0;
    // An e counts as an exponent only when a digit follows it, directly or after a sign; "2em" is
    // read as 2.
    if ((*s == 'e' || *s == 'E') && (isDigit(s[1]) || ((s[1] == '-' || s[1] == '+') && isDigit(s[2]))))
    {
        const char* e = s + 1;
        const bool negativeExponent = *e == '-';
        if (*e == '-' || *e == '+')
            ++e;
        long long exponent = 0;
        // Capped at INT_MAX on each digit, so an exponent of any length stays within long long.
        for (; isDigit(*e); ++e)
            exponent = std::min<long long>(exponent * 10 + (*e - '0'), INT_MAX);
        magnitude += negativeExponent ? -exponent : exponent;
        s = e;
    }
    // Zero with any exponent ends here and keeps its sign, so "-0" gives negative zero.
    if (!significant)
        return sign * 0.0;

    double value = 0.0;
    // Parses from start, after the sign, because from_chars accepts neither white space nor a
    // plus. The end s leaves out whatever follows the number.
    const auto result = std::from_chars(start, s, value, std::chars_format::general);
    // from_chars leaves value untouched in this case. "1e400" has magnitude 401 and gives
    // infinity; "1e-400" has -399 and gives zero.
    if (result.ec == std::errc::result_out_of_range)
        return magnitude > 0 ? sign * std::numeric_limits<double>::infinity() : sign * 0.0;
    if (result.ec != std::errc())
        return 0.0;
    return sign * value;
}

std::unique_ptr<juce::XmlElement> parseXml(const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    const size_t length = text.getNumBytesAsUTF8();
    size_t first = 0;
    while (first < length && isSpace(utf8[first]))
        ++first;
    // The check covers the whole text, including comments that never reach copyElement.
    if (first == length || utf8[first] != '<' || !isValidUtf8(utf8, length))
        return nullptr;

    pugi::xml_document document;
    // The encoding is fixed so that pugixml does not guess one from the first bytes.
    const pugi::xml_parse_result parsed =
        document.load_buffer(utf8 + first, length - first, pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return nullptr;
    const pugi::xml_node root = document.document_element();
    juce::String name;
    // root is empty when the document holds no element.
    if (root.empty() || !textOf(root.name(), name) || name.isEmpty())
        return nullptr;
    auto element = std::make_unique<juce::XmlElement>(name);
    // On failure the partly copied tree is freed with element; the caller gets a complete tree or
    // null.
    if (!copyElement(root, *element, 0))
        return nullptr;
    return element;
}
}
