#include "core/TextureStore.h"

#include "core/ResourceScramble.h"
#include "core/SxAppServices.h"

#include <sqlite3.h>

namespace
{
juce::String quotedTable(const juce::String& table)
{
    return "\"" + table + "\"";
}

// Opens the database read-write (created when missing), makes sure the table
// exists and closes it again. False when the names are unusable or the file
// cannot be opened.
bool prepareStore(const juce::String& table, const juce::String& fileName, juce::String& path)
{
    if (!isValidStoreTableName(table))
        return false;
    path = storeDatabasePath(fileName);
    if (path.isEmpty())
        return false;

    sqlite3* database = nullptr;
    const int opened = sqlite3_open_v2(path.toRawUTF8(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened == SQLITE_OK)
        ensureStoreTable(database, table);
    sqlite3_close(database);
    return opened == SQLITE_OK;
}

sqlite3* openReadOnly(const juce::String& path)
{
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(path.toRawUTF8(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        sqlite3_close(database);
        return nullptr;
    }
    return database;
}
}

bool isValidStoreFileName(const juce::String& fileName)
{
    return fileName.isNotEmpty() && fileName != "." && fileName != ".." && !fileName.containsAnyOf("/\\");
}

juce::String storeDatabasePath(const juce::String& fileName)
{
    if (!isValidStoreFileName(fileName))
        return {};
    return SxAppServices::get().getApplicationDataFolder().getFullPathName() + "/" + fileName;
}

bool isValidStoreTableName(const juce::String& table)
{
    return table.isNotEmpty()
        && table.containsOnly("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_");
}

void ensureStoreTable(sqlite3* database, const juce::String& table)
{
    if (database == nullptr || !isValidStoreTableName(table))
        return;
    // A checked name that reads as a plain identifier is written as it stands, so
    // the stored schema is "CREATE TABLE name(key TEXT PRIMARY KEY, value BLOB)";
    // names that start with a digit or are SQL keywords are quoted.
    const bool plain = !juce::CharacterFunctions::isDigit(table[0])
                       && sqlite3_keyword_check(table.toRawUTF8(), (int) table.getNumBytesAsUTF8()) == 0;
    const juce::String statement = "CREATE TABLE " + (plain ? table : quotedTable(table))
                                   + "(key TEXT PRIMARY KEY, value BLOB)";
    // Fails harmlessly when the table exists already.
    sqlite3_exec(database, statement.toRawUTF8(), nullptr, nullptr, nullptr);
}

juce::StringArray listStoredKeys(const juce::String& table, const juce::String& fileName)
{
    juce::StringArray keys;
    juce::String path;
    if (!prepareStore(table, fileName, path))
        return keys;
    sqlite3* database = openReadOnly(path);
    if (database == nullptr)
        return keys;

    // A plain scan of the table: rows come in its storage (insertion) order.
    const juce::String query = "SELECT * FROM " + quotedTable(table);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, query.toRawUTF8(), -1, &statement, nullptr) == SQLITE_OK)
    {
        while (sqlite3_step(statement) == SQLITE_ROW)
        {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            const int length = sqlite3_column_bytes(statement, 0);
            keys.add(text != nullptr ? juce::String::fromUTF8(text, length) : juce::String());
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return keys;
}

void readStoredBlob(juce::MemoryBlock& out, const juce::String& key, const juce::String& table,
                    const juce::String& fileName)
{
    juce::String path;
    if (!prepareStore(table, fileName, path))
        return;
    sqlite3* database = openReadOnly(path);
    if (database == nullptr)
        return;

    const juce::String query = "SELECT value FROM " + quotedTable(table) + " WHERE key = ?";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, query.toRawUTF8(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_bind_text(statement, 1, key.toRawUTF8(), -1, SQLITE_TRANSIENT) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
    {
        const void* blob = sqlite3_column_blob(statement, 0);
        const int size = sqlite3_column_bytes(statement, 0);
        if (blob != nullptr && size > 0)
        {
            juce::MemoryBlock bytes(blob, (size_t) size);
            scrambleResourceBytes(bytes.getData(), bytes.getSize());
            out.swapWith(bytes);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
}

juce::Image loadStoredImage(const juce::String& key, const juce::String& table, const juce::String& fileName)
{
    juce::MemoryBlock bytes;
    readStoredBlob(bytes, key, table, fileName);
    if (bytes.isEmpty())
        return {};
    return juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
}
