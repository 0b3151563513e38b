/*
 * Fits the photograph into the component, draws it with a crop frame on top and lets the mouse
 * move or resize that frame. imageRect and frameRect hold left, top, right and bottom in component
 * pixels, with right and bottom counted as the last pixel; setCropRect and getCropRect convert the
 * frame from and to fractions of the image. layoutImage must succeed first, since the other
 * methods work from imageRect. A gesture starts in mouseDown, which picks dragMode; mouseDrag then
 * changes frameRect and repaints only what dragRepaintArea returns.
 */
#include "presets/crop/CropInsideComponent.h"

#include "core/Geometry.h"
#include "core/ImageBridges.h"
#include "core/SxImageRgbaBytes.h"
#include "presets/crop/CropController.h"
#include "ui/BuiltInArtwork.h"

#include <cmath>

// Static, so all crop editors share it; it holds the pointer position of the latest mouse event in
// a gesture.
juce::Point<float> CropInsideComponent::lastCropDragPoint;

namespace
{
using Rect = CropInsideComponent::Rect;

constexpr float minimumSide = 20.0f;
constexpr float cornerReach = 20.0f;
constexpr int repaintMargin = 45;

int widthOf(const Rect& r)
{
    return (int) (r[2] - r[0] + 1.0f);
}

int heightOf(const Rect& r)
{
    return (int) (r[3] - r[1] + 1.0f);
}

float rightOf(const Rect& r)
{
    return r[0] + (float) widthOf(r) - 1.0f;
}

float bottomOf(const Rect& r)
{
    return r[1] + (float) heightOf(r) - 1.0f;
}

// The fraction divisors; a photograph shown under 2 pixels divides by 1.
float spanOf(int size)
{
    return (float) juce::jmax(1, size - 1);
}

juce::Rectangle<int> pixelBox(const Rect& r)
{
    return { (int) r[0], (int) r[1], widthOf(r), heightOf(r) };
}

juce::Image cornerHandle()
{
    static const juce::Image handle = BuiltInArtwork::getImage("cropHandle");
    return handle;
}
}

CropInsideComponent::CropInsideComponent() : SxComponent(juce::String()) {}

CropInsideComponent::~CropInsideComponent()
{
    displayImage = {};
}

//==============================================================================
// Fractions and aspect.

void CropInsideComponent::setCropRect(const Rect& rect)
{
    layoutImage();
    const auto& img = imageRect;
    // For a photograph from 10 to 109 the span is 99, so 0.1 lands on 19.9 and 0.9 on 109 - 9.9 =
    // 99.1. Nothing is clamped here.
    const float spanX = spanOf(widthOf(img)), spanY = spanOf(heightOf(img));
    // The right and bottom edges are measured back from the photograph's own
    // right and bottom, as getCropRect reads them, so that fractions survive
    // a round trip when the shown photograph does not end on a whole pixel.
    frameRect = { img[0] + rect[0] * spanX, img[1] + rect[1] * spanY, img[2] - (1.0f - rect[2]) * spanX,
                  img[3] - (1.0f - rect[3]) * spanY };
    repaint();
}

Rect CropInsideComponent::getCropRect()
{
    const auto& img = imageRect;
    const auto& f = frameRect;
    const float spanX = spanOf(widthOf(img)), spanY = spanOf(heightOf(img));
    return { (f[0] - img[0]) / spanX, (f[1] - img[1]) / spanY, 1.0f - (img[2] - f[2]) / spanX,
             1.0f - (img[3] - f[3]) / spanY };
}

void CropInsideComponent::setAspectChoice(int index)
{
    aspectChoice = index;
    if (index == 0)
        return;
    const auto& img = imageRect;
    const float imageRatio = (img[2] - img[0] + 1.0f) / (img[3] - img[1] + 1.0f);
    // g compares the wanted ratio with the photograph's, and the side that runs out first gets 80
    // percent. A square on a 300 x 200 photograph has g = 0.667, giving 0.233 to 0.767 across and
    // 0.1 to 0.9 down, 160 pixels each way.
    const float g = getAspectRatio() / imageRatio;
    const float k = 0.79999995f;
    if (g >= 1.0f)
        setCropRect({ 0.1f, 0.5f - 0.5f * k / g, 0.9f, 0.5f + 0.5f * k / g });
    else
        setCropRect({ 0.5f - 0.5f * k * g, 0.1f, 0.5f + 0.5f * k * g, 0.9f });
}

int CropInsideComponent::getAspectChoice()
{
    return aspectChoice;
}

float CropInsideComponent::getAspectRatio()
{
    // Width divided by height. Choice 0 stands for the photograph's own ratio, and an unknown
    // choice counts as square.
    switch (aspectChoice)
    {
        case 0: return (float) widthOf(imageRect) / (float) juce::jmax(1, heightOf(imageRect));
        case 1: return 1.0f;
        case 2: return 0.6666667f;
        case 3: return 1.5f;
        case 4: return 0.75f;
        case 5: return 1.25f;
        case 6: return 1.777777f;
        default: return 1.0f;
    }
}

void CropInsideComponent::constrainSizeToAspect(float& width, float& height)
{
    if (aspectChoice == 0)
        return;
    const float q = getAspectRatio();
    // The shorter side decides, so the other may grow: at ratio 1.5, 90 x 80 becomes 120 x 80.
    // mouseDrag scales the result back when it does not fit.
    if (height <= width)
        width = q * height;
    else
        height = width / q;
}

std::array<float, 3> CropInsideComponent::heightFractionForWidth(const std::array<float, 3>& fraction)
{
    if (aspectChoice == 0)
        return fraction;
    const float imageRatio = (float) widthOf(imageRect) / (float) juce::jmax(1, heightOf(imageRect));
    // Turns a width fraction into the matching height fraction: half the width of a 300 x 200
    // photograph is 150 pixels, which for a square is 150 / 200 = 0.75 of the height.
    return { fraction[0], fraction[0] * imageRatio / getAspectRatio(), 1.0f };
}

//==============================================================================
// Layout and painting.

void CropInsideComponent::layoutImage()
{
    // The fit is made once. setCropRect calls this each time, and a second pass would reset the
    // frame; a later change of size or source is therefore not picked up.
    if (! isRectEmpty(imageRect.data()))
        return;
    SxImageRgbaBytes* source = controller != nullptr ? controller->sourceImage : nullptr;
    if (source == nullptr || source->width < 1 || source->height < 1)
        return;

    // 1.-2.
    juce::Image photograph;
    wrapAsJuceImage(*source, photograph);
    const int iw = source->width, ih = source->height;
    const int W = getWidth(), H = getHeight();
    const float s = juce::jmin((float) W / (float) iw, (float) H / (float) ih);
    const float q = (float) iw / (float) ih;
    // A landscape photograph gets 10 pixels at left and right and 10 / q above and below, 6.67 for
    // 3:2, so the margins follow its shape.
    const float mx = q < 1.0f ? 10.0f * q : 10.0f;
    const float my = q < 1.0f ? 10.0f : 10.0f / q;

    // 3. The photograph's pixel box fitted into the scaled box, in integers.
    const int sw = iw - 1, sh = ih - 1;
    const int bw = (int) (s * (float) iw) - 1, bh = (int) (s * (float) ih) - 1;
    int fw = sw, fh = sh, ox = 0, oy = 0;
    // Zero sides, from a photograph one pixel wide or high, must not reach the divisions.
    if (sw != 0 && sh != 0)
    {
        // Fits by width unless that comes out too tall. A 3000 x 2000 photograph in 600 x 300
        // gives bw = 449, bh = 299 and fitH = 299, so the width is used.
        const int fitH = sh * bw / sw;
        if (bh < fitH)
        {
            fw = sw * bh / sh;
            fh = bh;
        }
        else
        {
            fw = bw;
            fh = fitH;
        }
        ox = (bw - fw) / 2;
        oy = (bh - fh) / 2;
    }
    const Rect F { (float) ox, (float) oy, (float) (ox + fw), (float) (oy + fh) };

    // 4.-5. Inset by the margins and centred with twice the margin each side.
    const Rect G { F[0] + mx, F[1] + my, F[2] - mx, F[3] - my };
    Rect shown;
    // In that example G is 430 wide, so shown runs from 85 + 10 = 95 to 504.
    shown[0] = (float) ((W - widthOf(G)) / 2) + mx;
    shown[1] = (float) ((H - heightOf(G)) / 2) + my;
    shown[2] = shown[0] + (float) widthOf(G) - 1.0f - 2.0f * mx;
    shown[3] = shown[1] + (float) heightOf(G) - 1.0f - 2.0f * my;

    // 6. Too small for the margins: 85 percent of the fit, without margins.
    if (shown[2] < shown[0] || shown[3] < shown[1])
    {
        const Rect scaled { F[0] * 0.85f, F[1] * 0.85f, F[2] * 0.85f, F[3] * 0.85f };
        const int w = widthOf(scaled), h = heightOf(scaled);
        shown[0] = (float) ((W - w) / 2);
        shown[1] = (float) ((H - h) / 2);
        shown[2] = shown[0] + (float) w - 1.0f;
        shown[3] = shown[1] + (float) h - 1.0f;
    }

    // 7.-8.
    imageRect = frameRect = shown;
    // paint scales from this copy, 1.5 times the shown size, not from the full photograph.
    const int dw = juce::jmax(1, (int) ((float) widthOf(imageRect) * 1.5f));
    const int dh = juce::jmax(1, (int) ((float) heightOf(imageRect) * 1.5f));
    displayImage = photograph.rescaled(dw, dh, juce::Graphics::highResamplingQuality);
}

void CropInsideComponent::paint(juce::Graphics& g)
{
    if (! displayImage.isValid())
        return;
    const auto image = pixelBox(imageRect);
    const auto frame = pixelBox(frameRect);
    const int dw = displayImage.getWidth(), dh = displayImage.getHeight();

    // 1. The photograph outside the frame.
    g.saveState();
    g.setOpacity(1.0f);
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    g.excludeClipRegion(frame);
    g.drawImage(displayImage, image.getX(), image.getY(), image.getWidth(), image.getHeight(), 0, 0, dw, dh);
    g.restoreState();

    // 2. Darkened outside the frame, unchanged inside it.
    g.saveState();
    g.setOpacity(0.6f);
    g.setColour(juce::Colour::fromRGBA(15, 15, 15, 160));
    g.fillRect(image);
    g.reduceClipRegion(frame);
    // Images are drawn with the current opacity, so without this the fill's alpha would apply to
    // the photograph and the dark layer would show through.
    g.setOpacity(1.0f);
    g.drawImage(displayImage, image.getX(), image.getY(), image.getWidth(), image.getHeight(), 0, 0, dw, dh);
    g.restoreState();

    // 3. The outline along the frame's outer edges.
    const float x0 = frameRect[0], y0 = frameRect[1];
    const float w = (float) widthOf(frameRect), h = (float) heightOf(frameRect);
    g.setOpacity(1.0f);
    g.setColour(juce::Colours::white);
    g.drawLine(x0, y0, x0 + w, y0, 3.0f);
    g.drawLine(x0 + w, y0, x0 + w, y0 + h, 3.0f);
    g.drawLine(x0 + w, y0 + h, x0, y0 + h, 3.0f);
    g.drawLine(x0, y0 + h, x0, y0, 3.0f);

    // 4. The corner handles.
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    const auto handle = cornerHandle();
    for (const auto& corner : { juce::Point<float>(x0, y0), juce::Point<float>(x0 + w, y0),
                                juce::Point<float>(x0, y0 + h), juce::Point<float>(x0 + w, y0 + h) })
        g.drawImageAt(handle, (int) (corner.x - 10.0f), (int) (corner.y - 10.0f));
}

//==============================================================================
// Gestures.

void CropInsideComponent::mouseDown(const juce::MouseEvent& e)
{
    const auto p = e.position;
    lastCropDragPoint = p;
    dragMode = 0;
    const auto& f = frameRect;
    const float R = rightOf(f), B = bottomOf(f);
    // Their order fixes dragMode: 1 top left, 2 top right, 3 bottom left, 4 bottom right; 5 moves
    // the whole frame and 0 ignores the drag. Corners are tested first, so they win inside the
    // frame too, and the first match wins where reaches overlap.
    const juce::Point<float> corners[4] = { { f[0], f[1] }, { R, f[1] }, { f[0], B }, { R, B } };
    for (int i = 0; i < 4; ++i)
        if (corners[i].getDistanceFrom(p) <= cornerReach)
        {
            dragMode = i + 1;
            break;
        }
    if (dragMode == 0 && ! isRectEmpty(f.data()) && p.x >= f[0] && p.x <= f[2] && p.y >= f[1] && p.y <= f[3])
        dragMode = 5;
    repaint();
}

void CropInsideComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (dragMode == 0)
        return;
    const auto& img = imageRect;
    const float left = (float) (int) img[0], top = (float) (int) img[1];
    const float right = (float) (int) rightOf(img), bottom = (float) (int) bottomOf(img);
    const float px = (float) juce::jlimit((int) left, (int) right, e.getPosition().x);
    const float py = (float) juce::jlimit((int) top, (int) bottom, e.getPosition().y);
    const Rect before = frameRect;
    auto& f = frameRect;

    if (dragMode >= 1 && dragMode <= 4)
    {
        const bool movesLeft = dragMode == 1 || dragMode == 3;
        const bool movesTop = dragMode == 1 || dragMode == 2;
        // The moving corner, at least 20 pixels from the opposite edges and
        // inside the photograph.
        float x = movesLeft ? juce::jmin(px, f[2] - minimumSide) : juce::jmax(px, f[0] + minimumSide);
        float y = movesTop ? juce::jmin(py, f[3] - minimumSide) : juce::jmax(py, f[1] + minimumSide);
        x = juce::jlimit(left, right, x);
        y = juce::jlimit(top, bottom, y);
        float width = movesLeft ? f[2] - x : x - f[0];
        float height = movesTop ? f[3] - y : y - f[1];
        constrainSizeToAspect(width, height);

        // A fixed ratio may ask for more room than the photograph has beyond
        // the fixed corner: the frame then shrinks, keeping its ratio.
        const float roomX = movesLeft ? f[2] - left : right - f[0];
        const float roomY = movesTop ? f[3] - top : bottom - f[1];
        // If 90 x 80 became 120 x 80 and only 90 pixels are free across, the scale is 0.75 and the
        // frame 90 x 60, still 1.5.
        if (width > roomX || height > roomY)
        {
            const float scale = juce::jmin(roomX / width, roomY / height);
            width *= scale;
            height *= scale;
        }

        if (movesLeft)
            f[0] = f[2] - width;
        else
            f[2] = f[0] + width;
        if (movesTop)
            f[1] = f[3] - height;
        else
            f[3] = f[1] + height;
    }
    else if (dragMode == 5)
    {
        // dx and dy are old minus new, so a move to the right is negative. Both edges shift by the
        // same amount, which keeps the size. With the frame's left at 100, the photograph's at 95
        // and dx = 8, dx is cut to 5.
        float dx = lastCropDragPoint.x - px;
        float dy = lastCropDragPoint.y - py;
        const float R = rightOf(img), B = bottomOf(img);
        if (img[0] > f[0] - dx)
            dx = juce::jmin(f[0] - img[0], dx);
        if (f[2] - dx > R)
            dx = -juce::jmin(R - f[2], -dx);
        if (img[1] > f[1] - dy)
            dy = juce::jmin(f[1] - img[1], dy);
        if (f[3] - dy > B)
            dy = -juce::jmin(B - f[3], -dy);
        f = { f[0] - dx, f[1] - dy, f[2] - dx, f[3] - dy };
    }

    // Updated even when the frame is held at an edge, so turning back moves it at once.
    lastCropDragPoint = { px, py };
    for (const auto& area : dragRepaintArea(before, frameRect, dragMode))
        repaint(area);
}

juce::RectangleList<int> CropInsideComponent::dragRepaintArea(const Rect& before, const Rect& after, int mode)
{
    juce::RectangleList<int> area;
    const int m = repaintMargin;
    const auto box = [](float a0, float b0, float a1, float b1) {
        return juce::Rectangle<int>::leftTopRightBottom((int) std::floor(a0), (int) std::floor(b0), (int) std::ceil(a1),
                                                        (int) std::ceil(b1));
    };
    const float top = juce::jmin(before[1], after[1]) - (float) m;
    const float bottom = juce::jmax(before[3], after[3]) + (float) m;
    const float left = juce::jmin(before[0], after[0]) - (float) m;
    const float right = juce::jmax(before[2], after[2]) + (float) m;

    if (mode >= 1 && mode <= 4)
    {
        // The vertical edge that moved (x0 or x1) and the horizontal one (y0 or y1).
        const int xi = (mode == 1 || mode == 3) ? 0 : 2;
        const int yi = (mode == 1 || mode == 2) ? 1 : 3;
        // Only the two moved edges need redrawing, each as a band over its old and new place; the
        // margin leaves room for the outline and handles.
        area.add(box(juce::jmin(before[xi], after[xi]) - (float) m, top, juce::jmax(before[xi], after[xi]) + (float) m,
                     bottom));
        area.add(box(left, juce::jmin(before[yi], after[yi]) - (float) m, right,
                     juce::jmax(before[yi], after[yi]) + (float) m));
        return area;
    }
    if (mode != 5)
        return area;

    const auto outer = box(left, top, right, bottom);
    // The middle looks the same before and after, so it is left out. Moving from 100..300 to
    // 110..310 gives 55 to 355 outside and 155 to 255 inside; a small frame has no such middle and
    // repaints the whole box.
    const auto inner = box(juce::jmax(before[0], after[0]) + (float) m, juce::jmax(before[1], after[1]) + (float) m,
                           juce::jmin(before[2], after[2]) - (float) m, juce::jmin(before[3], after[3]) - (float) m);
    area.add(outer);
    if (! inner.isEmpty())
        area.subtract(inner);
    return area;
}
