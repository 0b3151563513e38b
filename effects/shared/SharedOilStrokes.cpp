/*
 * Defines the process-wide stroke list, which is empty at program start.
 */
#include "effects/shared/SharedOilStrokes.h"

std::vector<SxStroke> sharedOilStrokes;
