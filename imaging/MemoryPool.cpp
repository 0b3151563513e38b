/*
 * Hands out zeroed memory by advancing an offset in the newest block, and opens another when a
 * request does not fit. Nothing is released singly; the destructor frees the whole chain.
 */
#include "imaging/MemoryPool.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
constexpr size_t kDefaultBlockSize = 131072;
constexpr size_t kHeaderSize = 32; // a multiple of 16 that holds the block header

size_t roundUp16(size_t bytes)
{
    // 17 becomes 32, while 32 stays 32.
    return (bytes + 15) & ~static_cast<size_t>(15);
}
}

MemoryPool::MemoryPool(size_t firstBlockSize)
{
    if (firstBlockSize > 0)
        openBlock(roundUp16(firstBlockSize));
}

MemoryPool::~MemoryPool()
{
    while (head != nullptr)
    {
        // The link lives inside the block, so it is read before the block is freed.
        Block* next = head->next;
        std::free(head);
        head = next;
    }
}

void MemoryPool::openBlock(size_t size)
{
    static_assert(sizeof(Block) <= kHeaderSize, "block header too large");
    void* memory = std::calloc(1, kHeaderSize + size);
    if (memory == nullptr)
        throw std::bad_alloc();
    Block* block = static_cast<Block*>(memory);
    block->next = head;
    block->size = size;
    block->used = 0;
    head = block;
}

void* MemoryPool::allocate(size_t bytes, size_t sizeHint)
{
    // Zero bytes still take 16, so each call gets its own address.
    const size_t size = roundUp16(bytes == 0 ? 16 : bytes);
    if (head == nullptr || head->size - head->used < size)
    {
        size_t blockSize = sizeHint > 0 ? roundUp16(sizeHint) : kDefaultBlockSize;
        // A hint below the request is raised, so the new block always holds it.
        if (blockSize < size)
            blockSize = size;
        openBlock(blockSize);
    }
    char* base = reinterpret_cast<char*>(head) + kHeaderSize;
    void* result = base + head->used;
    head->used += size;
    return result;
}
