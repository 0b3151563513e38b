// The registered variants of the black-and-white style: each is BlackWhite of its kind.

#include "effects/blackwhite/StormtoneBlackWhite.h"
#include "effects/blackwhite/StormtoneInfrared.h"

#include "layers/EffectStyleFactory.h"

VARN_REGISTER_EFFECT_STYLE(StormtoneBlackWhite);
StormtoneBlackWhite::StormtoneBlackWhite() : BlackWhite(BlackWhiteKind::stormtone) {}
Layer* StormtoneBlackWhite::newInstance() { return new StormtoneBlackWhite(); }

VARN_REGISTER_EFFECT_STYLE(StormtoneInfrared);
StormtoneInfrared::StormtoneInfrared() : BlackWhite(BlackWhiteKind::infrared) {}
Layer* StormtoneInfrared::newInstance() { return new StormtoneInfrared(); }
