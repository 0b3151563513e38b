#pragma once

#include <cstddef>

// Chain of zero-filled blocks for many small allocations that are all freed
// together. Allocations are rounded up to 16 bytes and taken from the newest
// block; when it is full a new block goes to the head of the chain.
class MemoryPool
{
public:
    explicit MemoryPool(size_t firstBlockSize = 0);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // Zero-filled memory that lives as long as the pool. sizeHint, when not 0,
    // is the size of the block to open if the request does not fit.
    void* allocate(size_t bytes, size_t sizeHint = 0);

    template <typename T>
    T* allocateArray(size_t count, size_t sizeHint = 0)
    {
        return static_cast<T*>(allocate(count * sizeof(T), sizeHint));
    }

private:
    struct Block
    {
        Block* next;
        size_t size;
        size_t used;
    };

    void openBlock(size_t size);

    Block* head = nullptr;
};
