/*
 * Creates the shared object on the first call, which C++ makes thread-safe.
 */
#include "effects/oil/OilFamily.h"

OilFamily& OilFamily::get()
{
    static OilFamily family;
    return family;
}
