#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// A settings holder on one explicit file: the file is opened on first use (a
// damaged one set aside first, SxAppServices::setAsideDamagedSettings) and
// created by its first save. The framework's own holder would place the file
// by its options (on Linux in a folder directly under the home folder); this one
// keeps the options' storage form and save delay but not their placement.
class SxApplicationProperties
{
public:
    SxApplicationProperties(const juce::File& file, const juce::PropertiesFile::Options& options);
    ~SxApplicationProperties();
    SxApplicationProperties(const SxApplicationProperties&) = delete;
    SxApplicationProperties& operator=(const SxApplicationProperties&) = delete;

    // The open settings file (opened here on the first call). Never null.
    juce::PropertiesFile* getUserSettings();

    // Writes the file when a change waits for its delayed save; true when
    // nothing had to be written or the write succeeded.
    bool saveIfNeeded();
    // Writes the file now, whether or not anything changed.
    bool save();

    const juce::File& getFile() const { return file; }
    const juce::PropertiesFile::Options& getOptions() const { return options; }

private:
    juce::File file;
    juce::PropertiesFile::Options options;
    std::unique_ptr<juce::PropertiesFile> settings;
};
