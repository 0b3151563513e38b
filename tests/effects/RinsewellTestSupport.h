#pragma once

#include "StyleTestSupport.h"

// Helpers of the watercolour style tests.
namespace rinsewelltest
{
using styletest::findByName;
using styletest::saveSnapshot;
}
