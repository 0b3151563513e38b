/*
 * Counts open scopes per thread, so isActive stays true until the outermost one ends.
 */
#include "core/SxExactFloatScope.h"

namespace
{
thread_local int openScopes = 0;
}

SxExactFloatScope::SxExactFloatScope()
{
    ++openScopes;
}

SxExactFloatScope::~SxExactFloatScope()
{
    --openScopes;
}

bool SxExactFloatScope::isActive()
{
    return openScopes > 0;
}
