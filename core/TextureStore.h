#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

struct sqlite3;

// Key/value picture store: SQLite database files in the application's data
// folder, one table per image list, each row a picture name (key, text) and the
// picture's file bytes scrambled with the resource key byte (value, blob).
// Every call opens and closes its own connections. Store files are read through
// a read-only connection with the library's defensive mode on; only ordinary
// tables are read (no views or virtual tables), at most 100000 keys are listed
// and a query that runs longer than two seconds stops with what it found.

// Full path of a store database in the application data folder; empty when the
// file name is empty, "." or "..", or holds a path separator.
juce::String storeDatabasePath(const juce::String& fileName);

// Whether a database file name is usable: not empty, ".", "..", no path separator.
bool isValidStoreFileName(const juce::String& fileName);

// Whether a table name is usable: one or more of A-Z, a-z, 0-9 and "_".
bool isValidStoreTableName(const juce::String& table);

// Creates the table (key TEXT PRIMARY KEY, value BLOB) when it is missing.
void ensureStoreTable(sqlite3* database, const juce::String& table);

// Keys of the table in the order the database returns its rows (no sorting);
// empty when anything fails. Creates the database file and the table when missing.
juce::StringArray listStoredKeys(const juce::String& table, const juce::String& fileName);

// Descrambled value stored under the key; out is left unchanged when no row
// with a non-empty value matches.
void readStoredBlob(juce::MemoryBlock& out, const juce::String& key, const juce::String& table,
                    const juce::String& fileName);

// The stored value decoded through the image codec layer (decodeToJuceImage),
// or a null image.
juce::Image loadStoredImage(const juce::String& key, const juce::String& table, const juce::String& fileName);
