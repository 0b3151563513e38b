/*
 * Gathers rows in memory and writes them out as SQLite files, one per distinct file name. addRow()
 * validates names and rejects duplicates, and addFolderTree() feeds it from disk. writeInto() then
 * builds each database in a ".partial" file inside one transaction and moves it into place once it
 * is closed. Rows are kept unscrambled, and insertRow() scrambles a copy on the way out.
 */
#include "TextureStoreWriter.h"

#include "ResourceTreeFiles.h"

#include "core/ResourceScramble.h"
#include "core/TextureStore.h"

#include <sqlite3.h>

namespace
{
bool execute(sqlite3* database, const char* sql)
{
    return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool insertRow(sqlite3* database, const juce::String& table, const juce::String& key, const juce::MemoryBlock& bytes)
{
    juce::MemoryBlock value = bytes;
    scrambleResourceBytes(value.getData(), value.getSize());
    // SQL cannot bind a table name as a parameter, so it is joined into the text and relies on the
    // name check in addRow().
    const juce::String sql = "INSERT INTO \"" + table + "\" (key, value) VALUES (?, ?)";
    sqlite3_stmt* statement = nullptr;
    // The chain stops at the first failing step, and the statement is finalised either way; SQLite
    // accepts a null one there.
    const bool ok = sqlite3_prepare_v2(database, sql.toRawUTF8(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_bind_text(statement, 1, key.toRawUTF8(), -1, SQLITE_TRANSIENT) == SQLITE_OK
        && sqlite3_bind_blob(statement, 2, value.getData(), (int) value.getSize(), SQLITE_TRANSIENT) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    return ok;
}
}

bool TextureStoreWriter::addRow(const juce::String& fileName, const juce::String& table, const juce::String& key,
                                const juce::MemoryBlock& bytes)
{
    if (!isValidStoreFileName(fileName) || !isValidStoreTableName(table) || key.isEmpty())
        return false;
    for (const auto& row : rows)
        if (row.fileName == fileName && row.table == table && row.key == key)
            return false;
    rows.push_back({ fileName, table, key, bytes });
    return true;
}

// Expects exactly database and table folders above the files; a file lying directly in root or in
// a database folder is not picked up. Rows added before a failure stay.
bool TextureStoreWriter::addFolderTree(const juce::File& root, juce::String& error)
{
    if (!root.isDirectory())
    {
        error = "not a folder: " + root.getFullPathName();
        return false;
    }
    for (const auto& databaseFolder : sortedChildFolders(root))
    {
        for (const auto& tableFolder : sortedChildFolders(databaseFolder))
        {
            for (const auto& file : sortedFilesBelow(tableFolder))
            {
                juce::MemoryBlock bytes;
                const juce::String key = file.getRelativePathFrom(tableFolder).replaceCharacter('\\', '/');
                if (!file.loadFileAsData(bytes)
                    || !addRow(databaseFolder.getFileName(), tableFolder.getFileName(), key, bytes))
                {
                    error = "cannot pack " + file.getFullPathName();
                    return false;
                }
            }
        }
    }
    return true;
}

juce::StringArray TextureStoreWriter::databaseFileNames() const
{
    juce::StringArray names;
    for (const auto& row : rows)
        names.addIfNotAlreadyThere(row.fileName);
    return names;
}

bool TextureStoreWriter::writeInto(const juce::File& folder, juce::String& error) const
{
    if (!folder.createDirectory())
    {
        error = "cannot create " + folder.getFullPathName();
        return false;
    }
    // Databases are finished one by one, so when a later one fails the earlier ones have already
    // been replaced.
    for (const auto& fileName : databaseFileNames())
    {
        const juce::File target = folder.getChildFile(fileName);
        const juce::File temporary = folder.getChildFile(fileName + ".partial");
        // A leftover from an interrupted run would otherwise be opened with its old tables and
        // rows.
        temporary.deleteFile();

        sqlite3* database = nullptr;
        bool ok = sqlite3_open_v2(temporary.getFullPathName().toRawUTF8(), &database,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK
            && execute(database, "BEGIN");
        juce::StringArray tables;
        for (const auto& row : rows)
        {
            if (!ok || row.fileName != fileName)
                continue;
            // Tables are created at their first row. If one is not there afterwards, preparing its
            // INSERT fails and ok turns false.
            if (!tables.contains(row.table))
            {
                ensureStoreTable(database, row.table);
                tables.add(row.table);
            }
            ok = insertRow(database, row.table, row.key, row.bytes);
        }
        ok = ok && execute(database, "COMMIT");
        // The close stands left of && so that it runs even after a failure. It must also come
        // before the move, as Windows will not normally move an open database.
        ok = sqlite3_close(database) == SQLITE_OK && ok;
        if (!ok || !temporary.moveFileTo(target))
        {
            temporary.deleteFile();
            error = "cannot write " + target.getFullPathName();
            return false;
        }
    }
    return true;
}
