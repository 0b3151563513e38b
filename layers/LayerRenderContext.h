#pragma once

#include <atomic>

class SxImageRgbaBytes;
class SxImageAlphaByte;

// The record every render operation gets. The stack render copies it into each
// layer before asking the layer for its image.
struct LayerRenderContext
{
    // max(width, height) / 1024 of the source image (1.0 without an image);
    // effects scale their pixel sizes by it.
    float scale = 1.0f;
    // The running image: the result of the layers below.
    SxImageRgbaBytes* inputImage = nullptr;
    void* reserved = nullptr;
    // The base layer's image (the photograph).
    SxImageRgbaBytes* sourceImage = nullptr;
    // Alpha mask published by the base layer while it renders.
    SxImageAlphaByte* mask = nullptr;
    // True while the full-size image is rendered for saving.
    bool fullResolution = false;
    // Handed through from the caller of the stack render; not read here.
    bool requestFlag = false;
    // True only while a preset thumbnail is rendered.
    bool presetPreview = false;
    // Inclusive x1, y1, x2, y2; the empty value is (50000, 50000, -50000, -50000).
    float dirtyRect[4] = { 50000.0f, 50000.0f, -50000.0f, -50000.0f };
    // Raised when a newer preview request supersedes this render; null for
    // renders that must finish (full size, tools, catch-up).
    const std::atomic<bool>* cancel = nullptr;

    // Whether the render should stop at its next step; a stopped render's
    // output is incomplete and its layer renders again.
    bool isCancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }
};
