#pragma once

#include <cstdint>

// The fourteen header values of an exchange request, in file order, as 32-bit
// values (the host's 16-bit fields widened with their sign).
struct HostImageDescription
{
    int32_t inHiPlane = 0;
    int32_t inLoPlane = 0;
    int32_t inRectLeft = 0;
    int32_t inRectTop = 0;
    int32_t inRectRight = 0;
    int32_t inRectBottom = 0;
    int32_t imageMode = 0;
    int32_t inRowBytes = 0;
    int32_t haveMask = 0;
    int32_t maskRectLeft = 0;
    int32_t maskRectTop = 0;
    int32_t maskRectRight = 0;
    int32_t maskRectBottom = 0;
    int32_t maskRowBytes = 0;

    static constexpr int fieldCount = 14;
};
