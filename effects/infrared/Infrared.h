#pragma once

#include "effects/infrared/NIR.h"

// The near-infrared style pushed further: the photo saturated twice, the
// highlights screened twice at full strength and the contrast pass always run.
class Infrared : public NIR
{
public:
    Infrared();

    Layer* newInstance() override;
};
