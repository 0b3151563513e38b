/*
 * Compares the StoredText readers with independent references: a table of byte sequences for
 * UTF-8, strtoll for integers, strtod and the framework for decimals, and the framework's XML
 * parser for whole trees. The tests feed lists of inputs through one reader and name the failing
 * input in the message. SxPropertySet supplies text as the program itself writes it, so writer and
 * reader are held to the same forms.
 */
#include "core/StoredText.h"
#include "core/SxPropertySet.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

TEST(StoredText, Utf8IsCheckedSequenceBySequence)
{
    // The bytes are a std::string because some cases contain a zero byte; the length must come
    // from size() and not from a terminator.
    struct Case { const char* what; std::string bytes; bool valid; };
    const Case cases[] = {
        { "empty", "", true },
        { "ASCII", "plain text, 0123456789", true },
        { "two bytes", "caf\xc3\xa9", true },
        { "three bytes", "\xe2\x82\xac", true },
        { "four bytes", "\xf0\x9d\x84\x9e", true },
        { "last code point", "\xf4\x8f\xbf\xbf", true },
        { "below the surrogates", "\xed\x9f\xbf", true },
        { "above the surrogates", "\xee\x80\x80", true },
        { "long ASCII run then two bytes", std::string(40, 'a') + "\xc3\xa9" + std::string(9, 'b'), true },
        { "overlong two bytes", "\xc0\xaf", false },
        { "overlong three bytes", "\xe0\x80\xaf", false },
        { "overlong four bytes", "\xf0\x80\x80\xaf", false },
        { "surrogate", "\xed\xa0\x80", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "lead byte F5", "\xf5\x80\x80\x80", false },
        { "lone continuation", "a\x80", false },
        { "cut off", "\xe2\x82", false },
        { "lead at the end", std::string(20, 'x') + "\xc3", false },
        { "zero byte", std::string("a\0b", 3), false },
        { "zero byte in a long run", std::string(30, 'z') + std::string(1, '\0') + "z", false },
        { "byte FF", "\xff", false },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(StoredText::isValidUtf8(c.bytes.data(), c.bytes.size()), c.valid) << c.what;
        // Starting from a filled string shows that a refused input clears the target, rather than
        // leaving the old text behind.
        juce::String text("before");
        EXPECT_EQ(StoredText::toString(c.bytes.data(), c.bytes.size(), text), c.valid) << c.what;
        // Reading the result back as a C string loses nothing here, since no valid case holds a
        // zero byte.
        if (c.valid)
            EXPECT_EQ(std::string(text.toRawUTF8()), c.bytes) << c.what;
        else
            EXPECT_TRUE(text.isEmpty()) << c.what;
    }
}

TEST(StoredText, IntegersFollowAtoiAndSaturate)
{
    // Reference: strtoll with the result clamped to the int range.
    for (const char* text : { "0", "-12", "+7", "  42abc", "\t\n 5", "abc", "", "-", "+-3", "007",
                              "2147483647", "2147483648", "-2147483648", "-2147483649", "99999999999999999999999",
                              "-99999999999999999999999", "12 34" })
    {
        // strtoll stops at the first character that is no digit and gives 0 when there are none,
        // so "  42abc" is 42 and "+-3" is 0. It saturates at its own limits first, which lets the
        // clamp turn the 23-digit input into INT_MAX. 2147483648 becomes 2147483647 the same way.
        const long long expected = std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, std::strtoll(text, nullptr, 10)));
        EXPECT_EQ(StoredText::parseInt(text), (int) expected) << '"' << text << '"';
    }
}

TEST(StoredText, DecimalNumbersReadLikeStrtodAndTheFramework)
{
    // Plain decimal forms: the C library in the C locale is the reference.
    for (const char* text : { "1.5", "-0.25e3", "1e-5", "  3.", ".5", "+4", "12abc", "1e", "1e+", "-0", "0.000123",
                              "123456789012345678901234567890", "1e308", "1e309", "-1e309", "1e-320", "1e-400",
                              "4.9406564584124654e-324", "2.2250738585072014e-308", "17.5e-1x" })
    {
        // An exponent without digits is not part of the number, so "1e" and "1e+" both read as 1,
        // while "17.5e-1x" reads as 1.75. Too large gives infinity, as for 1e309, and 1e-400 gives
        // zero.
        const double expected = std::strtod(text, nullptr);
        const double value = StoredText::parseDouble(text);
        // The sign bit is compared as well because -0.0 == 0.0 holds, so plain equality would miss
        // a lost minus on "-0".
        EXPECT_TRUE(value == expected && std::signbit(value) == std::signbit(expected))
            << '"' << text << "\" gives " << value << ", expected " << expected;
    }
    // Forms the framework reads its own way: no hexadecimal, "nan" and "inf" in any case.
    EXPECT_EQ(StoredText::parseDouble("0x10"), 0.0);
    EXPECT_EQ(StoredText::parseDouble("abc"), 0.0);
    EXPECT_EQ(StoredText::parseDouble(""), 0.0);
    EXPECT_EQ(StoredText::parseDouble("-InF"), -INFINITY);
    EXPECT_TRUE(std::isnan(StoredText::parseDouble(" NaN")));
    // These exponents are far beyond the range of an int. The result must still follow the
    // exponent's sign: infinity for a huge positive one, zero for a huge negative one.
    EXPECT_EQ(StoredText::parseDouble("1e99999999999999999999"), INFINITY);
    EXPECT_EQ(StoredText::parseDouble("-1e-99999999999999999999"), 0.0);

    // What the float setter writes reads back as the framework read it.
    SxPropertySet set;
    for (float f : { 0.5f, 1.0f, 0.1f, 123.456789f, 1234567.0f, 0.00001f, -0.0f, 3.4e38f, 1.2e-38f, -77.125f, 1e-45f })
    {
        set.setFloat("f", f);
        const juce::String text = set.getValue("f");
        // Both readers get the same text and are compared with each other, not with f, so digits
        // dropped when writing do not matter. The list runs from close to the float maximum down
        // to 1e-45, which is below the normal range.
        EXPECT_EQ(StoredText::parseDouble(text.toRawUTF8()), text.getDoubleValue()) << text;
    }
}

TEST(StoredText, XmlTreesMatchTheFrameworkParserOnGoodDocuments)
{
    // Holds values that XML must escape or that a parser could alter: markup characters, line
    // breaks, multi-byte text, outer spaces, blank and empty strings, and a nested document.
    SxPropertySet tricky;
    tricky.setString("entities", "a < b && c > \"d\" 'e'");
    tricky.setString("lines", "one\ntwo\r\nthree\tfour");
    tricky.setString("unicode", juce::CharPointer_UTF8("caf\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e"));
    tricky.setString("spaces", "  padded  ");
    tricky.setString("blank", "   ");
    tricky.setString("empty", "");
    // XML 1.0 does not allow character 1, yet the parser has to accept whatever the writer makes
    // of it.
    tricky.setString("control", juce::String::charToString((juce::juce_wchar) 1) + "x");
    SxPropertySet child;
    child.setFloat("x", 0.25f);
    tricky.setChildXml("nested", child);

    // The property set is written in both layouts, many lines and one. The third document mixes
    // comments, CDATA, an empty element and numeric references: &#65;&#x42; is "AB".
    const juce::String documents[] = {
        tricky.toXml()->toString(),
        tricky.toXml()->toString(juce::XmlElement::TextFormat().singleLine()),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a comment -->\n<plist version=\"1.0\"><dict>"
        "<key>k</key><string><![CDATA[<raw> & text]]></string><key>n</key><string>&#65;&#x42;</string>"
        "<!-- inside --><key>e</key><string/></dict></plist>",
        "  <root a=\"1\" b='two'><child>text<inner>more</inner>tail</child></root>",
    };
    for (const juce::String& text : documents)
    {
        const auto ours = StoredText::parseXml(text);
        const auto framework = juce::parseXML(text);
        ASSERT_NE(framework, nullptr) << text;
        ASSERT_NE(ours, nullptr) << text;
        // The false makes attribute order count in the comparison.
        EXPECT_TRUE(ours->isEquivalentTo(framework.get(), false)) << text;
    }

    // Both of these are well formed. They are refused for their size alone, 300 nested elements
    // and 1100 attributes on one element.
    juce::String deep, wide = "<a";
    for (int i = 0; i < 300; ++i)
        deep << "<e>";
    for (int i = 0; i < 300; ++i)
        deep << "</e>";
    for (int i = 0; i < 1100; ++i)
        wide << " a" << i << "=\"1\"";
    wide << "/>";
    for (const juce::String& text : { juce::String(), juce::String("not xml"), juce::String("0"), juce::String("<a>"),
                                      juce::String("<t><?\?>/"), juce::String("<a></b>"), juce::String("<a>x</a><b/>junk<"),
                                      juce::String("<a>&#xD800;</a>"), deep, wide })
        EXPECT_EQ(StoredText::parseXml(text), nullptr) << text.substring(0, 60);
}
