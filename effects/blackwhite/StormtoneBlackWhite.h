#pragma once

#include "effects/blackwhite/BlackWhite.h"

// A harder black and white: the grey mix goes through a local histogram
// equalisation, then the tone and one pass of local contrast. Shows every row
// of the base page but the darken/brighten one, whose value it keeps and saves
// but never renders.
class StormtoneBlackWhite : public BlackWhite
{
public:
    StormtoneBlackWhite();

    Layer* newInstance() override;
};
