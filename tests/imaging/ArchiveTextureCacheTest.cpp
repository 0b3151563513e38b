#include "core/SxImageAlphaByte.h"
#include "imaging/ArchiveTextureCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
SxRef<SxImageAlphaByte> textureOf(uint8_t value, int side = 8)
{
    SxRef<SxImageAlphaByte> texture(new SxImageAlphaByte(side, side));
    std::memset(texture->data, value, texture->byteCount());
    return texture;
}
}

TEST(ArchiveTextureCache, HandedOutTexturesOutliveAClearAndTheFirstOfAnEntryStays)
{
    ArchiveTextureCache cache;
    EXPECT_EQ(cache.find("g", "chalk-01").get(), nullptr);
    EXPECT_EQ(cache.add("g", "chalk-01", SxRef<SxImageAlphaByte>()).get(), nullptr);
    EXPECT_TRUE(cache.isEmpty());

    SxRef<SxImageAlphaByte> first = cache.add("g", "chalk-01", textureOf(10));
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first->getReferenceCount(), 2); // the cache's and ours

    // A second texture for the entry is not kept: the first comes back and
    // the offered one is let go.
    SxRef<SxImageAlphaByte> offered = textureOf(20);
    SxRef<SxImageAlphaByte> watched = shareRef(offered.get());
    SxRef<SxImageAlphaByte> again = cache.add("g", "chalk-01", std::move(offered));
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(watched->getReferenceCount(), 1);
    // Names compare exactly, and the group is part of the entry.
    EXPECT_EQ(cache.find("g", "Chalk-01").get(), nullptr);
    EXPECT_EQ(cache.find("h", "chalk-01").get(), nullptr);

    SxRef<SxImageAlphaByte> held = cache.find("g", "chalk-01");
    cache.clear();
    EXPECT_TRUE(cache.isEmpty());
    EXPECT_EQ(cache.find("g", "chalk-01").get(), nullptr);
    EXPECT_EQ(held->getReferenceCount(), 3); // first, again and held
    EXPECT_EQ(held->data[held->byteCount() - 1], 10);
}

TEST(ArchiveTextureCache, MadeOnAMissOnceAndNotKeptOverAClear)
{
    ArchiveTextureCache cache;
    int made = 0;
    const auto make = [&] {
        ++made;
        return textureOf(30);
    };
    SxRef<SxImageAlphaByte> first = cache.findOrMake("g", "a", make);
    SxRef<SxImageAlphaByte> second = cache.findOrMake("g", "a", make);
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(made, 1);

    // A null texture is given back and not remembered.
    EXPECT_EQ(cache.findOrMake("g", "none", [] { return SxRef<SxImageAlphaByte>(); }).get(), nullptr);
    EXPECT_EQ(cache.find("g", "none").get(), nullptr);

    // Another thread kept one while this one made its own: the kept one wins.
    SxRef<SxImageAlphaByte> raced = cache.findOrMake("g", "b", [&] {
        cache.add("g", "b", textureOf(40));
        return textureOf(41);
    });
    ASSERT_NE(raced.get(), nullptr);
    EXPECT_EQ(raced->data[0], 40);
    EXPECT_EQ(cache.find("g", "b").get(), raced.get());

    // A clear while the texture is made (the scale it was made for is gone):
    // the caller gets it, the cache does not keep it.
    SxRef<SxImageAlphaByte> stale = cache.findOrMake("g", "c", [&] {
        cache.clear();
        return textureOf(50);
    });
    ASSERT_NE(stale.get(), nullptr);
    EXPECT_EQ(stale->data[0], 50);
    EXPECT_TRUE(cache.isEmpty());
    EXPECT_EQ(stale->getReferenceCount(), 1);
}

// The render threads read the textures while the message thread empties and
// refills the cache: each texture found is whole and the one of its name.
TEST(ArchiveTextureCache, ReadersSeeWholeTexturesWhileTheCacheIsClearedAndRefilled)
{
    ArchiveTextureCache cache;
    const char* const names[3] = { "chalk-01", "chalk-02", "chalk-03" };
    std::atomic<bool> done { false };
    std::atomic<int> wrong { 0 }, seen { 0 };
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&, r] {
            while (! done.load())
                for (int n = 0; n < 3; ++n)
                    if (auto texture = cache.find("g", names[(n + r) % 3]))
                    {
                        const uint8_t expected = (uint8_t) (40 + (n + r) % 3);
                        for (size_t i = 0; i < texture->byteCount(); i += 61)
                            if (texture->data[i] != expected)
                                ++wrong;
                        ++seen;
                    }
        });
    // Until the readers have found plenty (or a generous cap is reached).
    for (int round = 0; round < 2000 || (seen.load() < 3000 && round < 2000000); ++round)
    {
        for (int n = 0; n < 3; ++n)
            cache.add("g", names[n], textureOf((uint8_t) (40 + n), 64));
        if (round % 2 == 0)
            cache.clear();
    }
    done = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GE(seen.load(), 3000);
}
