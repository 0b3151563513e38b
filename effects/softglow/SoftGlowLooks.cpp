// The registered soft-glow looks: each is Sepia_Overlay of its kind.

#include "effects/softglow/CM_BLUR_OVERLAY.h"
#include "effects/softglow/CM_UM_BLUR_OVERLAY.h"
#include "effects/softglow/Color_Filter.h"
#include "effects/softglow/Color_Glow.h"
#include "effects/softglow/Hard_Glow.h"
#include "effects/softglow/Hard_Light.h"
#include "effects/softglow/HDR_Tint.h"
#include "effects/softglow/Shadow_Medium_Hardlight.h"
#include "effects/softglow/Shadow_Medium_SoftLight.h"
#include "effects/softglow/Soft_Glow.h"
#include "effects/softglow/Soft_Vibrancy.h"

#include "layers/EffectStyleFactory.h"

// The registered class, the kind passed to the base and the class that newInstance creates have to
// name the same look. The compiler accepts a mismatched kind, and the object would then carry
// another look's kind under this class's name.
VARN_REGISTER_EFFECT_STYLE(CM_BLUR_OVERLAY);
CM_BLUR_OVERLAY::CM_BLUR_OVERLAY() : Sepia_Overlay(SoftGlowKind::cmBlurOverlay) {}
// Returns a new heap object built by the default constructor; no settings are copied from the
// object it is called on.
Layer* CM_BLUR_OVERLAY::newInstance() { return new CM_BLUR_OVERLAY(); }

VARN_REGISTER_EFFECT_STYLE(CM_UM_BLUR_OVERLAY);
CM_UM_BLUR_OVERLAY::CM_UM_BLUR_OVERLAY() : Sepia_Overlay(SoftGlowKind::cmUmBlurOverlay) {}
Layer* CM_UM_BLUR_OVERLAY::newInstance() { return new CM_UM_BLUR_OVERLAY(); }

VARN_REGISTER_EFFECT_STYLE(Color_Filter);
// The selection of this kind starts from the hue fraction in SoftGlowSettings, where 252/255 of
// 360 degrees is about 356, just short of a full turn.
Color_Filter::Color_Filter() : Sepia_Overlay(SoftGlowKind::colorFilter) {}
Layer* Color_Filter::newInstance() { return new Color_Filter(); }

VARN_REGISTER_EFFECT_STYLE(Color_Glow);
Color_Glow::Color_Glow() : Sepia_Overlay(SoftGlowKind::colorGlow) {}
Layer* Color_Glow::newInstance() { return new Color_Glow(); }

VARN_REGISTER_EFFECT_STYLE(Hard_Glow);
// This kind shares the softness field with Color_Filter but reads it as a blur, so a change to
// that field's range or default has to suit both.
Hard_Glow::Hard_Glow() : Sepia_Overlay(SoftGlowKind::hardGlow) {}
Layer* Hard_Glow::newInstance() { return new Hard_Glow(); }

VARN_REGISTER_EFFECT_STYLE(Hard_Light);
Hard_Light::Hard_Light() : Sepia_Overlay(SoftGlowKind::hardLight) {}
Layer* Hard_Light::newInstance() { return new Hard_Light(); }

VARN_REGISTER_EFFECT_STYLE(HDR_Tint);
HDR_Tint::HDR_Tint() : Sepia_Overlay(SoftGlowKind::hdrTint) {}
Layer* HDR_Tint::newInstance() { return new HDR_Tint(); }

VARN_REGISTER_EFFECT_STYLE(Shadow_Medium_Hardlight);
Shadow_Medium_Hardlight::Shadow_Medium_Hardlight() : Sepia_Overlay(SoftGlowKind::shadowMediumHardlight) {}
Layer* Shadow_Medium_Hardlight::newInstance() { return new Shadow_Medium_Hardlight(); }

VARN_REGISTER_EFFECT_STYLE(Shadow_Medium_SoftLight);
Shadow_Medium_SoftLight::Shadow_Medium_SoftLight() : Sepia_Overlay(SoftGlowKind::shadowMediumSoftLight) {}
Layer* Shadow_Medium_SoftLight::newInstance() { return new Shadow_Medium_SoftLight(); }

VARN_REGISTER_EFFECT_STYLE(Soft_Glow);
Soft_Glow::Soft_Glow() : Sepia_Overlay(SoftGlowKind::softGlow) {}
Layer* Soft_Glow::newInstance() { return new Soft_Glow(); }

VARN_REGISTER_EFFECT_STYLE(Soft_Vibrancy);
// A further look takes a new SoftGlowKind value, a class with this constructor and newInstance,
// and a registration line like these.
Soft_Vibrancy::Soft_Vibrancy() : Sepia_Overlay(SoftGlowKind::softVibrancy) {}
Layer* Soft_Vibrancy::newInstance() { return new Soft_Vibrancy(); }
