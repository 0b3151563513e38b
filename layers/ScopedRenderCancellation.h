#pragma once

#include <atomic>

// While it lives, the stack renders that this thread starts may be cancelled
// through flag (LayerRenderContext::cancel). The preview render thread holds
// one; no other thread does.
class ScopedRenderCancellation
{
public:
    explicit ScopedRenderCancellation(const std::atomic<bool>& flag);
    ~ScopedRenderCancellation();
    ScopedRenderCancellation(const ScopedRenderCancellation&) = delete;
    ScopedRenderCancellation& operator=(const ScopedRenderCancellation&) = delete;

    // The flag of this thread's innermost scope, or null.
    static const std::atomic<bool>* current();

private:
    const std::atomic<bool>* previous;
};
