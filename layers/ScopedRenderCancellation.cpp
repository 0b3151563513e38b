/*
 * Keeps one cancel-flag pointer per thread. Each scope saves the pointer it replaces and puts it
 * back, so nested scopes must end in reverse order.
 */
#include "layers/ScopedRenderCancellation.h"

namespace
{
thread_local const std::atomic<bool>* currentFlag = nullptr;
}

ScopedRenderCancellation::ScopedRenderCancellation(const std::atomic<bool>& flag) : previous(currentFlag)
{
    // Only the address is kept, so the flag must outlive this scope.
    currentFlag = &flag;
}

ScopedRenderCancellation::~ScopedRenderCancellation()
{
    currentFlag = previous;
}

const std::atomic<bool>* ScopedRenderCancellation::current()
{
    return currentFlag;
}
