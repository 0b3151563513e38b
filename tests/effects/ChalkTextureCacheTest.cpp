#include "core/SxImageAlphaByte.h"
#include "effects/chalkboard/ChalkTextureCache.h"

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

TEST(ChalkTextureCache, HandedOutTexturesOutliveAClearAndTheFirstOfANameStays)
{
    ChalkTextureCache cache;
    EXPECT_EQ(cache.find("chalk-01").get(), nullptr);
    EXPECT_EQ(cache.add("chalk-01", SxRef<SxImageAlphaByte>()).get(), nullptr);
    EXPECT_TRUE(cache.isEmpty());

    SxRef<SxImageAlphaByte> first = cache.add("chalk-01", textureOf(10));
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first->getReferenceCount(), 2); // the cache's and ours

    // A second texture under the name is not stored: the first comes back and
    // the offered one is let go.
    SxRef<SxImageAlphaByte> offered = textureOf(20);
    SxRef<SxImageAlphaByte> watched = shareRef(offered.get());
    SxRef<SxImageAlphaByte> again = cache.add("chalk-01", std::move(offered));
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(watched->getReferenceCount(), 1);
    // Names compare exactly.
    EXPECT_EQ(cache.find("Chalk-01").get(), nullptr);

    SxRef<SxImageAlphaByte> held = cache.find("chalk-01");
    cache.clear();
    EXPECT_TRUE(cache.isEmpty());
    EXPECT_EQ(cache.find("chalk-01").get(), nullptr);
    EXPECT_EQ(held->getReferenceCount(), 3); // first, again and held
    EXPECT_EQ(held->data[held->byteCount() - 1], 10);
}

// The render threads read the textures while the message thread empties and
// refills the cache: each texture found is whole and the one of its name.
TEST(ChalkTextureCache, ReadersSeeWholeTexturesWhileTheCacheIsClearedAndRefilled)
{
    ChalkTextureCache cache;
    const char* const names[3] = { "chalk-01", "chalk-02", "chalk-03" };
    std::atomic<bool> done { false };
    std::atomic<int> wrong { 0 }, seen { 0 };
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&, r] {
            while (! done.load())
                for (int n = 0; n < 3; ++n)
                    if (auto texture = cache.find(names[(n + r) % 3]))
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
            cache.add(names[n], textureOf((uint8_t) (40 + n), 64));
        if (round % 2 == 0)
            cache.clear();
    }
    done = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GE(seen.load(), 3000);
}
