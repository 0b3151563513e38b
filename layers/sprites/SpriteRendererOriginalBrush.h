#pragma once

#include "layers/sprites/SpriteRenderer.h"

// The sprite renderer with its own brush shader and blending.
class SpriteRendererOriginalBrush : public SpriteRenderer
{
public:
    using SpriteRenderer::SpriteRenderer;
};
