/*
 * Empty defaults for the sub-layer hooks, so a derived layer overrides just those it needs.
 */
#include "layers/SubLayer.h"

void SubLayer::prepareAsSubLayer(SxImageRgbaBytes*) {}
void SubLayer::applyAsSubLayerBelow(LayerRenderContext*, SxImageRgbaBytes*) {}
void SubLayer::applyAsSubLayerAbove(LayerRenderContext*, SxImageRgbaBytes*) {}
