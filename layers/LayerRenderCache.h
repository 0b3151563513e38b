#pragma once

// Optional cache object an effect hangs on its layer; deleted whenever the
// layer's caches are released.
class LayerRenderCache
{
public:
    virtual ~LayerRenderCache() = default;
};
