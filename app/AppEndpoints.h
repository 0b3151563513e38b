#pragma once

#include <juce_core/juce_core.h>

// The addresses and identifiers the application talks to. Each is a key of the
// main settings file, with a built-in default for when the key is absent:
//   "updateHost"       the host of the software-update feed
//   "makerWebAddress"  the maker's web address (information pages)
//   "productsAddress"  the maker's products page
//   "socialPageAddress" the maker's social-network page ("Follow Us")
//   "newsletterPageAddress" the maker's newsletter page
//   "supportMailAddress" the address of support mails
//   "bundlePrefix"     the prefix of the application's bundle identifier
namespace AppEndpoints
{
juce::String updateHost();
juce::String makerWebAddress();
juce::String productsAddress();
juce::String socialPageAddress();
juce::String newsletterPageAddress();
juce::String supportMailAddress();
juce::String bundlePrefix();

// The value of a main-settings key: read through the open main settings when
// the main component has them, otherwise straight from the file.
juce::String readMainSetting(const juce::String& key, const juce::String& fallback);
}
