#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxOwned.h"

#include <juce_core/juce_core.h>

// The key/value container of settings, presets, projects and saved objects.
// Keys are case-sensitive and kept in the order they were first set; every
// stored form keeps that order. Besides the text values a set carries RGBA
// images and masks listed under unique paths (shared by reference count, and
// stored only in the XML form) and named child sets (deep copies, memory only).
//
// Stored forms:
//  - XML: "plist" holding one "dict" of alternating "key" and "string" elements;
//  - binary: int32 little-endian pair count, then each key and value as UTF-8
//    followed by one zero byte;
//  - compressed: the bytes "CPRP", then a zlib stream of the binary form.
class SxPropertySet : public juce::PropertySet
{
public:
    SxPropertySet();
    SxPropertySet(const SxPropertySet& other);
    SxPropertySet& operator=(const SxPropertySet& other);
    ~SxPropertySet() override;

    // A set read from the XML document stored as text under key in source;
    // empty when the key is missing or its text is not XML.
    static SxPropertySet fromXmlValue(const juce::PropertySet& source, juce::StringRef key);

    // Typed setters. Numbers and flags are stored as text: setInt as decimal
    // digits, setFloat as C "%g" of the value widened to double (C locale),
    // setBool as "1" or "0"; setChildXml stores the child's XML form on one line
    // after the XML declaration.
    void setInt(juce::StringRef key, int value);
    void setString(juce::StringRef key, const juce::String& value);
    void setFloat(juce::StringRef key, float value);
    void setBool(juce::StringRef key, bool value);
    void setChildXml(juce::StringRef key, const SxPropertySet& child);

    // Getters with C atoi rules (leading white space, optional sign, digits up to
    // the first other character, saturating at the int range); the boolean one
    // is true for any non-zero integer, so "true" reads as false. The double and
    // float getters read a decimal number with optional sign, fraction and
    // exponent (StoredText::parseDouble). They hide the framework's versions,
    // which do not accept a "+" sign and are not safe on damaged text. A missing
    // key falls back to the fallback set.
    int getIntValue(juce::StringRef key, int defaultValue = 0) const noexcept;
    bool getBoolValue(juce::StringRef key, bool defaultValue = false) const noexcept;
    double getDoubleValue(juce::StringRef key, double defaultValue = 0.0) const noexcept;
    float getFloatValue(juce::StringRef key, float defaultValue = 0.0f) const noexcept;

    // The XML form, images and masks included (as "propertyImageCount",
    // "propertyImage<i>_data", "propertyPath<i>" and the alpha counterparts after
    // the set's own keys). The set itself is not changed. Children are not written.
    SxOwned<juce::XmlElement> toXml() const;

    // Replaces the values with those of an XML form (the root's first child
    // element holds alternating key and value elements; names are not checked)
    // and lists the images and masks it carries. The image and child lists are
    // not cleared first.
    void fromXml(const juce::XmlElement& root);

    // Lists an image or mask under a path, taking a reference; nothing when the
    // path is already listed.
    void addImage(SxImageRgbaBytes& image, const juce::String& path);
    void addAlphaImage(SxImageAlphaByte& image, const juce::String& path);

    // Binary and compressed forms. The result is false when the stream refused a write.
    bool writeToStream(juce::OutputStream& out) const;
    bool writeCompressed(juce::OutputStream& out) const;

    // Reads either stream form into the values, adding to what is there (keys in
    // the stream replace their values in place). Damaged or cut-off data, and
    // strings that are not valid UTF-8, change nothing: pairs are applied only
    // when the whole form was read. Nested "CPRP" is unwrapped at most twice.
    // Each key and value holds at most ImageStreams::maxStoredTextBytes() (the
    // stored form of the largest image the pixel limit allows: a project's
    // photograph is one value), and a level inflates to at most twice that and
    // to at most 32 MiB plus 64 bytes per stored byte read: a form past either
    // bound is damaged and changes nothing.
    void readFromStream(juce::InputStream& in);

    // Named children (deep copies). addChild does nothing when the name exists;
    // getChild returns a copy of the first child of that name, or an empty set.
    void addChild(const SxPropertySet& child, const juce::String& name);
    SxPropertySet getChild(const juce::String& name) const;

    static constexpr int kStreamBufferSize = 231072;

    juce::Array<SxImageRgbaBytes*> images;
    juce::StringArray imagePaths;
    juce::Array<SxImageAlphaByte*> alphaImages;
    juce::StringArray alphaImagePaths;
    juce::OwnedArray<SxPropertySet> children;
    juce::StringArray childNames;

private:
    void copyListsFrom(const SxPropertySet& other);
    void releaseLists();
    void takeImagesFromValues(bool alpha);
};
