#pragma once

#include "ui/SxComponent.h"

#include <array>

class CropController;

// The picture area of the crop panel: the unedited photograph fitted into the
// editor, darkened outside the crop frame, the frame as a white outline with
// four corner handles. Corner drags resize the frame (never below 20 pixels,
// following the aspect choice) and drags inside it move it; the frame never
// leaves the shown photograph. The frame is read and written in fractions of
// the image {left, top, right, bottom}.
//
// Rectangles are inclusive pixel rectangles {x0, y0, x1, y1} in the editor's
// pixels; w(r) = (int) (x1 - x0 + 1), h(r) = (int) (y1 - y0 + 1).
class CropInsideComponent : public SxComponent
{
public:
    using Rect = std::array<float, 4>;

    CropInsideComponent();
    ~CropInsideComponent() override;

    // The frame from fractions of the image (lays the photograph out first).
    virtual void setCropRect(const Rect& fractions);
    // The frame as fractions of the image.
    virtual Rect getCropRect();
    // Stores the choice; a fixed ratio puts a centred frame over 80 percent
    // of the photograph in its tighter direction.
    virtual void setAspectChoice(int index);
    virtual int getAspectChoice();
    // Width over height: 0 the photograph's own, 1 square, 2 2:3, 3 3:2,
    // 4 3:4, 5 5:4, 6 16:9, others square.
    virtual float getAspectRatio();
    // Fits a frame size to the ratio (unchanged for choice 0): a wide frame
    // takes the width for its height, a tall one the height for its width.
    virtual void constrainSizeToAspect(float& width, float& height);
    // Choice 0: the input; else (f, f x photograph ratio / ratio, 1) for the
    // input's first value f.
    virtual std::array<float, 3> heightFractionForWidth(const std::array<float, 3>& fraction);

    // Fits the photograph into the editor and puts the frame over all of it;
    // once (nothing while imageRect is set).
    void layoutImage();

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent&) override {}
    void resized() override {}

    // What a frame change from before to after repaints: for a corner drag
    // (modes 1-4) a band around each moved edge, for a move (mode 5) the
    // bounding box of both frames grown by 45 pixels without the part more than
    // 45 pixels inside both.
    static juce::RectangleList<int> dragRepaintArea(const Rect& before, const Rect& after, int mode);

    // Not owned; its sourceImage is the photograph.
    CropController* controller = nullptr;
    // The photograph at 1.5 times its shown size.
    juce::Image displayImage;
    Rect imageRect { 0.0f, 0.0f, 0.0f, 0.0f };
    Rect frameRect { 0.0f, 0.0f, 0.0f, 0.0f };
    // 0 none, 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right, 5 move.
    int dragMode = 0;
    int aspectChoice = 0;

    // The last pointer position of a frame gesture, shared by all editors.
    static juce::Point<float> lastCropDragPoint;
};
