#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Checked readers for text that comes from stored data (files, archives,
// databases): bytes become strings only when they are well-formed UTF-8,
// numbers are parsed without the framework's parsers, and XML documents are
// read by pugixml and handed on as framework element trees.
namespace StoredText
{
// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates, no
// code point above U+10FFFF, no cut-off sequence and no zero byte.
bool isValidUtf8(const char* bytes, size_t length);

// The bytes as a string; false (and out emptied) when they are not valid UTF-8.
bool toString(const char* bytes, size_t length, juce::String& out);

// C atoi rules: optional white space and sign, then decimal digits up to the
// first other character; 0 when there are none. Values beyond the int range
// give the nearest end of the range.
int parseInt(const char* text);

// A decimal number: optional white space and sign, then "nan", "inf" or digits
// with an optional fraction and exponent (no hexadecimal forms), as the
// framework reads them; 0 when there is none. Magnitudes beyond the double
// range give infinity, below it zero.
double parseDouble(const char* text);

// The root element of an XML document, or null when the text is not a
// well-formed document: it must start (after white space) with "<", every name
// and text in it must be valid UTF-8, elements nest at most 256 deep and carry
// at most 1024 attributes. Text and CDATA become text elements; comments,
// processing instructions and document type declarations are left out. On the
// documents the framework's writer makes, the tree equals the framework
// parser's.
std::unique_ptr<juce::XmlElement> parseXml(const juce::String& text);
}
