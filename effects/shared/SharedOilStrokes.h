#pragma once

#include "imaging/SxStroke.h"

#include <vector>

// The one stroke list of the process that the oil styles trace from the
// photograph and paint. It has no lock: renders run one at a time, and only
// they and the release of render caches touch it. Emptied by the oil styles'
// and the woodblock styles' releaseRenderCaches, and by an oil render whose
// variation value changed.
extern std::vector<SxStroke> sharedOilStrokes;
