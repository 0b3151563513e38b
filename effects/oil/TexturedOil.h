#pragma once

#include "effects/oil/PhotoPictoraOil.h"

// The impressionist oil painting: the oil style's strokes, canvas and edge
// with gouache texture strokes instead of bristles, without the canvas
// relief, and with stronger colour enhancement. The brush style and canvas
// values are kept but neither shown nor used.
class TexturedOil : public PhotoPictoraOil
{
public:
    TexturedOil();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    bool usesScrollingTabPages() const override;
    int getMainTabCount() const override;
    void buildControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void render(LayerRenderContext* context) override;
};
