/*
 * Keeps a placement (center, scale, orientation) in step with a reference transform and converts
 * it to and from a property set. Mode 1 is stored in a 1000 x 1000 space, other modes in the units
 * of the image, with the image size alongside. load uses that size to fit the placement into an
 * image of another size. Code that changes the fields here finishes with updateCorners.
 */
#include "core/SxPlacement.h"

#include "core/SxPropertySet.h"

#include <algorithm>

SxPlacement::~SxPlacement() = default;

void SxPlacement::updateCorners()
{
    SxTransform::updateCorners();
}

void SxPlacement::rescale(const SxStrokePoint& newSize, const SxStrokePoint& oldSize, int mode)
{
    SxTransform::rescale(newSize, oldSize, mode);
}

void SxPlacement::followTransform(const SxTransform& newReference, const SxTransform& oldReference)
{
    // Scales by the ratio of the references: 30 becomes 60 when the reference goes from 100 to
    // 200. The old reference's scale must be nonzero on both axes.
    scale.x = scale.x * newReference.scale.x / oldReference.scale.x;
    scale.y = scale.y * newReference.scale.y / oldReference.scale.y;
    float s = center.x, t = center.y;
    // The center keeps its local position: out of the old reference's space, then back through the
    // new one.
    oldReference.imageToLocal(s, t);
    newReference.localToImage(s, t);
    center.x = s;
    center.y = t;
    orientation += newReference.orientation - oldReference.orientation;
    updateCorners();
}

void SxPlacement::save(SxPropertySet& set, const juce::String& key, const SxStrokePoint& imageSize, int mode) const
{
    float cx = center.x, cy = center.y, w = scale.x, h = scale.y;
    if (mode == 1)
    {
        // In an image 2000 wide, a center.x of 500 is stored as 250.
        const float fx = 1000.0f / imageSize.x;
        const float fy = 1000.0f / imageSize.y;
        cx *= fx;
        w *= fx;
        cy *= fy;
        h *= fy;
    }
    SxPropertySet child;
    child.setFloat("origImageSize.x", imageSize.x);
    child.setFloat("origImageSize.y", imageSize.y);
    child.setFloat("transform.center.x", cx);
    child.setFloat("transform.center.y", cy);
    child.setFloat("transform.scale.x", w);
    child.setFloat("transform.scale.y", h);
    child.setFloat("transform.orientation", (float) orientation);
    child.setInt("isSelected", isSelected ? 1 : 0);
    set.setChildXml(key, child);
}

void SxPlacement::load(const SxPropertySet& set, const juce::String& key, const SxStrokePoint& imageSize, int mode)
{
    const SxPropertySet child = SxPropertySet::fromXmlValue(set, key);
    const double origX = child.getDoubleValue("origImageSize.x", 0.0);
    const double origY = child.getDoubleValue("origImageSize.y", 0.0);
    double cx = child.getDoubleValue("transform.center.x", 0.0);
    double cy = child.getDoubleValue("transform.center.y", 0.0);
    double w = child.getDoubleValue("transform.scale.x", 0.0);
    double h = child.getDoubleValue("transform.scale.y", 0.0);
    orientation = child.getDoubleValue("transform.orientation", 0.0);
    isSelected = child.getIntValue("isSelected", 0) != 0;

    const double fw = imageSize.x, fh = imageSize.y;
    // Mode 1 skips this even though save writes the size, because its values are already relative.
    // Saved at 1000 x 500 and loaded at 2000 x 2000, k is 2, so the point (100, 100) becomes (200,
    // 700).
    if (mode != 1 && origX != 0.0 && origY != 0.0)
    {
        // Absolute values for the saved image, fitted and centred into this one.
        const double k = std::min(fw / origX, fh / origY);
        cx = cx * k + (fw - k * origX) / 2.0;
        cy = cy * k + (fh - k * origY) / 2.0;
        w *= k;
        h *= k;
    }
    else if (mode >= 1 && mode <= 4)
    {
        // Values of the 1000 x 1000 space.
        const double fx = fw / 1000.0, fy = fh / 1000.0;
        // Mode 1 stretches each axis separately. Modes 2 to 4 get here only without a usable saved
        // size: 2 takes the larger factor, 3 and 4 the smaller.
        double kx = fx, ky = fy;
        if (mode == 2)
            kx = ky = std::max(fx, fy);
        else if (mode >= 3)
            kx = ky = std::min(fx, fy);
        cx *= kx;
        w *= kx;
        cy *= ky;
        h *= ky;
        if (mode == 4)
        {
            // At 2000 x 1000 the factor is 1, so cx moves by 500 and cy by 0.
            cx += (fw - 1000.0 * kx) / 2.0;
            cy += (fh - 1000.0 * ky) / 2.0;
        }
    }
    center = SxStrokePoint((float) cx, (float) cy);
    scale = SxStrokePoint((float) w, (float) h);
    updateCorners();
}
