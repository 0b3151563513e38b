#include "core/TextureStore.h"

#include "core/ImageBridges.h"
#include "core/ResourceScramble.h"
#include "core/StoredText.h"
#include "core/SxAppServices.h"

#include <sqlite3.h>
#include <strings.h>

namespace
{
// Bounds on what one call reads from a store file, which may be damaged or made
// to hurt: rows listed, bytes of one row, and the time one query may run.
constexpr int kMaxListedKeys = 100000;
constexpr int kMaxRowBytes = 256 << 20;
constexpr double kMaxQuerySeconds = 2.0;

juce::String quotedTable(const juce::String& table)
{
    return "\"" + table + "\"";
}

// Turns on the library's defences against a hostile database file: no writes
// to the schema or shadow tables, no functions run from the schema, bounded row sizes.
void defend(sqlite3* database)
{
    sqlite3_db_config(database, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(database, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(database, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(database, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_limit(database, SQLITE_LIMIT_LENGTH, kMaxRowBytes);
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
    {
        defend(database);
        ensureStoreTable(database, table);
    }
    sqlite3_close(database);
    return opened == SQLITE_OK;
}

// A read-only connection whose every query stops after kMaxQuerySeconds.
class ReadConnection
{
public:
    explicit ReadConnection(const juce::String& path)
    {
        if (sqlite3_open_v2(path.toRawUTF8(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        {
            sqlite3_close(database);
            database = nullptr;
            return;
        }
        defend(database);
        deadline = juce::Time::getMillisecondCounterHiRes() + kMaxQuerySeconds * 1000.0;
        sqlite3_progress_handler(database, 1000, &ReadConnection::pastDeadline, this);
    }

    ~ReadConnection() { sqlite3_close(database); }

    sqlite3* get() const { return database; }

    // Whether the name is an ordinary table of the file (not a view, not a
    // virtual table).
    bool hasPlainTable(const juce::String& table) const
    {
        sqlite3_stmt* statement = nullptr;
        bool found = false;
        if (sqlite3_prepare_v2(database,
                               "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                               -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_bind_text(statement, 1, table.toRawUTF8(), -1, SQLITE_TRANSIENT) == SQLITE_OK)
        {
            while (!found && sqlite3_step(statement) == SQLITE_ROW)
            {
                const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                found = sql != nullptr && strncasecmp(sql, "CREATE TABLE", 12) == 0;
            }
        }
        sqlite3_finalize(statement);
        return found;
    }

private:
    static int pastDeadline(void* self)
    {
        return juce::Time::getMillisecondCounterHiRes() > static_cast<ReadConnection*>(self)->deadline ? 1 : 0;
    }

    sqlite3* database = nullptr;
    double deadline = 0.0;
};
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
    const ReadConnection connection(path);
    if (connection.get() == nullptr || !connection.hasPlainTable(table))
        return keys;

    // A plain scan of the table: rows come in its storage (insertion) order.
    const juce::String query = "SELECT * FROM " + quotedTable(table);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection.get(), query.toRawUTF8(), -1, &statement, nullptr) == SQLITE_OK)
    {
        while (keys.size() < kMaxListedKeys && sqlite3_step(statement) == SQLITE_ROW)
        {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            const int length = sqlite3_column_bytes(statement, 0);
            juce::String key;
            // A key that is not valid UTF-8 is left out.
            if (text == nullptr || StoredText::toString(text, (size_t) length, key))
                keys.add(key);
        }
    }
    sqlite3_finalize(statement);
    return keys;
}

void readStoredBlob(juce::MemoryBlock& out, const juce::String& key, const juce::String& table,
                    const juce::String& fileName)
{
    juce::String path;
    if (!prepareStore(table, fileName, path))
        return;
    const ReadConnection connection(path);
    if (connection.get() == nullptr || !connection.hasPlainTable(table))
        return;

    const juce::String query = "SELECT value FROM " + quotedTable(table) + " WHERE key = ?";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection.get(), query.toRawUTF8(), -1, &statement, nullptr) == SQLITE_OK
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
}

juce::Image loadStoredImage(const juce::String& key, const juce::String& table, const juce::String& fileName)
{
    juce::MemoryBlock bytes;
    readStoredBlob(bytes, key, table, fileName);
    if (bytes.isEmpty())
        return {};
    return decodeToJuceImage(bytes.getData(), bytes.getSize());
}
