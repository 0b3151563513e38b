/*
 * Exercises the key and blob store kept in SQLite files in the application data folder. Listing a
 * table's keys also creates the table, so the tests list first, then insert rows with the sqlite3
 * command-line tool, then read through the store's functions. Using the separate tool means that
 * schema and contents are checked without trusting the code under test. The fixture gives each
 * test its own database file and removes it afterwards.
 */
#include "core/ResourceScramble.h"
#include "core/SxAppServices.h"
#include "core/TextureStore.h"

#include <gtest/gtest.h>

namespace
{
// Runs the sqlite3 command-line tool on the database with one SQL text and
// returns what it printed.
juce::String runSqlite(const juce::File& database, const juce::String& sql)
{
    // The arguments go over as a list, so the SQL text needs no shell quoting.
    juce::ChildProcess process;
    // The returned text matches no expected output, so a machine without the tool fails at the
    // comparison instead of passing unnoticed.
    if (!process.start(juce::StringArray { "sqlite3", database.getFullPathName(), sql }))
        return "<sqlite3 did not start>";
    // Output is read to its end before waiting. The other way round, a process that fills the pipe
    // would block until the timeout.
    const juce::String output = process.readAllProcessOutput();
    process.waitForProcessToFinish(10000);
    return output.trim();
}

juce::String hexLiteral(const juce::MemoryBlock& bytes)
{
    // Builds an SQL blob literal. Group size 0 leaves out the spaces between bytes, which SQLite
    // would not accept inside the quotes.
    return "X'" + juce::String::toHexString(bytes.getData(), (int) bytes.getSize(), 0) + "'";
}

juce::MemoryBlock pngBytes()
{
    // The image starts fully transparent and gets two opaque pixels in opposite corners. PNG is
    // lossless, so their colours can be compared exactly after decoding.
    juce::Image image(juce::Image::ARGB, 3, 2, true);
    image.setPixelAt(0, 0, juce::Colour(10, 20, 30));
    image.setPixelAt(2, 1, juce::Colour(200, 100, 50));
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

// Takes its argument by value, so the caller's block stays unscrambled and can serve as the
// expected result.
juce::MemoryBlock scrambled(juce::MemoryBlock bytes)
{
    scrambleResourceBytes(bytes.getData(), bytes.getSize());
    return bytes;
}

class TextureStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SQLite creates a missing database file but not a missing folder.
        SxAppServices::get().getApplicationDataFolder().createDirectory();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The tick count keeps repeated or parallel runs of the same test from sharing a file. The
        // store's functions take this bare name, while the sqlite3 tool needs the full path below.
        fileName = juce::String("store-") + info->name() + "-" + juce::String(juce::Time::getHighResolutionTicks()) + ".db";
        database = juce::File(storeDatabasePath(fileName));
        database.deleteFile();
    }
    void TearDown() override { database.deleteFile(); }

    juce::String fileName;
    juce::File database;
};
}

TEST_F(TextureStore, PathIsInTheApplicationDataFolder)
{
    EXPECT_EQ(storeDatabasePath("thumbs.db"),
              juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getFullPathName()
                  + "/Varn Pack/thumbs.db");
    // Empty names, dot names and names with either kind of slash give an empty path on every
    // platform.
    for (const char* bad : { "", ".", "..", "../thumbs.db", "a/b.db", "a\\b.db", "/etc/passwd" })
        EXPECT_EQ(storeDatabasePath(bad), juce::String()) << bad;
}

TEST_F(TextureStore, ListingCreatesTheTableWithKeyAndValueColumns)
{
    EXPECT_TRUE(listStoredKeys("Papers", fileName).isEmpty());
    ASSERT_TRUE(database.existsAsFile());
    // The fields are index, name, type, not-null flag, default and primary key position. The key
    // column is thus the primary key but may still be NULL.
    EXPECT_EQ(runSqlite(database, "PRAGMA table_info(Papers);"),
              "0|key|TEXT|0||1\n1|value|BLOB|0||0");
    // A second listing finds the table in place.
    EXPECT_TRUE(listStoredKeys("Papers", fileName).isEmpty());
    // SQLite keeps the text the table was created with, so this comparison depends on the exact
    // spacing and on Papers being left unquoted.
    EXPECT_EQ(runSqlite(database, "SELECT sql FROM sqlite_master WHERE name = 'Papers';"),
              "CREATE TABLE Papers(key TEXT PRIMARY KEY, value BLOB)");

    // Names that are keywords or start with a digit still make a table, quoted.
    for (const char* name : { "order", "2x", "Group" })
    {
        EXPECT_TRUE(listStoredKeys(name, fileName).isEmpty()) << name;
        EXPECT_EQ(runSqlite(database, juce::String("SELECT sql FROM sqlite_master WHERE name = '") + name + "';"),
                  juce::String("CREATE TABLE \"") + name + "\"(key TEXT PRIMARY KEY, value BLOB)")
            << name;
    }
}

TEST_F(TextureStore, KeysComeInInsertionOrder)
{
    listStoredKeys("Thumbs", fileName);
    // The keys are out of alphabetical order, so reading them in the order of the primary key
    // index would fail. SQLite allows NULL in a TEXT primary key, and such a row is listed as an
    // empty string rather than skipped.
    runSqlite(database, "INSERT INTO Thumbs VALUES('zeta', X'01');"
                        "INSERT INTO Thumbs VALUES('alpha', X'02');"
                        "INSERT INTO Thumbs VALUES(NULL, X'03');"
                        "INSERT INTO Thumbs VALUES('Mid dle', X'04');");
    EXPECT_EQ(listStoredKeys("Thumbs", fileName), juce::StringArray({ "zeta", "alpha", "", "Mid dle" }));
}

TEST_F(TextureStore, BlobsAreDescrambledAndDecoded)
{
    const juce::MemoryBlock png = pngBytes();
    listStoredKeys("Thumbs", fileName);
    // One row is stored scrambled and one as a bare PNG. Reading applies the descrambling to both,
    // which ruins the bare one. The doubled quote in 'it''s' is SQL for a single quote.
    runSqlite(database, "INSERT INTO Thumbs VALUES('good', " + hexLiteral(scrambled(png)) + ");"
                        "INSERT INTO Thumbs VALUES('plain', " + hexLiteral(png) + ");"
                        "INSERT INTO Thumbs VALUES('empty', X'');"
                        "INSERT INTO Thumbs VALUES('it''s', X'2A');");

    juce::MemoryBlock block;
    readStoredBlob(block, "good", "Thumbs", fileName);
    EXPECT_EQ(block, png);

    const juce::Image image = loadStoredImage("good", "Thumbs", fileName);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colour(10, 20, 30));
    EXPECT_EQ(image.getPixelAt(2, 1), juce::Colour(200, 100, 50));

    // Unscrambled bytes do not decode.
    EXPECT_FALSE(loadStoredImage("plain", "Thumbs", fileName).isValid());

    // The key is bound, never pasted: a quote in it is just a character.
    readStoredBlob(block, "it's", "Thumbs", fileName);
    // Must stop the test on failure, because the next line reads the first byte.
    ASSERT_EQ(block.getSize(), 1u);
    // Shows the transformation on one byte: the stored 0x2A comes back XORed with the key.
    EXPECT_EQ((uint8_t) block[0], (uint8_t) (0x2A ^ kResourceScrambleKey));

    // Missing keys and empty values leave the block as it was.
    const juce::MemoryBlock sentinel("keep", 4);
    // The last key would match every row if it were pasted into the SQL text, so an unchanged
    // block shows that it matched none.
    for (const char* key : { "empty", "absent", "good' OR '1'='1" })
    {
        // Reset on each round so that a change caused by one key cannot affect the check of the
        // next.
        block = sentinel;
        readStoredBlob(block, key, "Thumbs", fileName);
        EXPECT_EQ(block, sentinel) << key;
        EXPECT_FALSE(loadStoredImage(key, "Thumbs", fileName).isValid()) << key;
    }
}

TEST_F(TextureStore, UnsafeTableNamesAreRefused)
{
    listStoredKeys("Thumbs", fileName);
    runSqlite(database, "INSERT INTO Thumbs VALUES('a', X'01');");
    // Pasted into a query unchecked, "Thumbs WHERE 1" would still return the row 'a', so an empty
    // listing shows that the name itself was refused.
    for (const char* table : { "", "Thumbs; DROP TABLE Thumbs", "Thumbs--", "a b", "x\"y", "Thumbs WHERE 1" })
    {
        EXPECT_TRUE(listStoredKeys(table, fileName).isEmpty()) << table;
        juce::MemoryBlock block;
        readStoredBlob(block, "a", table, fileName);
        EXPECT_TRUE(block.isEmpty()) << table;
    }
    // No refused name has left a table behind. The second entry is the index SQLite makes by
    // itself for a TEXT primary key.
    EXPECT_EQ(runSqlite(database, "SELECT name FROM sqlite_master;"), "Thumbs\nsqlite_autoindex_Thumbs_1");
    EXPECT_EQ(listStoredKeys("Thumbs", fileName), juce::StringArray({ "a" }));

    // Names made of the allowed characters are quoted, so keywords and leading digits work.
    listStoredKeys("order", fileName);
    listStoredKeys("2024_thumbs", fileName);
    runSqlite(database, "INSERT INTO \"order\" VALUES('k', X'00');");
    EXPECT_EQ(listStoredKeys("order", fileName), juce::StringArray({ "k" }));
    EXPECT_TRUE(listStoredKeys("2024_thumbs", fileName).isEmpty());
}

TEST_F(TextureStore, FileNamesWithSeparatorsTouchNothing)
{
    // This is where "../escaped.db" would land if it were joined to the data folder. Any leftover
    // is deleted first, so that existence can only come from the call below.
    const juce::File outside = SxAppServices::get().getApplicationDataFolder().getSiblingFile("escaped.db");
    outside.deleteFile();
    EXPECT_TRUE(listStoredKeys("Thumbs", "../escaped.db").isEmpty());
    EXPECT_FALSE(outside.exists());
    EXPECT_FALSE(loadStoredImage("a", "Thumbs", "sub/x.db").isValid());
}

TEST_F(TextureStore, OnlyOrdinaryTablesAreReadAndListingsAreCapped)
{
    EXPECT_TRUE(listStoredKeys("Papers", fileName).isEmpty());
    // Generates keys k1 to k100005, five more than a listing returns, so the cap cuts off the last
    // five.
    runSqlite(database, "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100005) "
                        "INSERT INTO Papers SELECT 'k' || x, x'01' FROM c;");
    const juce::StringArray keys = listStoredKeys("Papers", fileName);
    ASSERT_EQ(keys.size(), 100000);
    EXPECT_EQ(keys[0], "k1");
    EXPECT_EQ(keys[99999], "k100000");

    // A view or a virtual table under the list's name is not read.
    runSqlite(database, "CREATE VIEW Views AS SELECT key, value FROM Papers;"
                        "CREATE VIRTUAL TABLE Virtual USING fts4(key, value);"
                        "INSERT INTO Virtual VALUES ('v', 'x');");
    // Counting with the tool proves that the view and the virtual table exist and hold rows. The
    // empty listings below therefore come from the kind of object, not from a lack of data.
    EXPECT_EQ(runSqlite(database, "SELECT count(*) FROM Views;"), "100005");
    EXPECT_EQ(runSqlite(database, "SELECT count(*) FROM Virtual;"), "1");
    // The first pair is written out because a list of bare braces would give the loop no element
    // type.
    for (const auto& [table, key] : { std::pair { "Views", "k1" }, { "Virtual", "v" } })
    {
        EXPECT_TRUE(listStoredKeys(table, fileName).isEmpty()) << table;
        juce::MemoryBlock value("unchanged", 9);
        readStoredBlob(value, key, table, fileName);
        EXPECT_EQ(value, juce::MemoryBlock("unchanged", 9)) << table;
    }
}
