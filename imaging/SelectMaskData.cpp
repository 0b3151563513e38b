/*
 * Keeps painted strokes and traced curves together and moves them to and from a nested property
 * set. Saving writes a count and then numbered keys for each list, and loading rebuilds the same
 * keys from the counts, so both sides must keep the same names and numbering from 0. Scaling
 * changes the points in place.
 */
#include "imaging/SelectMaskData.h"

#include "core/Geometry.h"
#include "core/PropertyLookup.h"
#include "core/SxPropertySet.h"
#include "imaging/StrokeBlocks.h"

SelectMaskData::~SelectMaskData() = default;

void SelectMaskData::clear()
{
    while (!strokes.empty())
        strokes.pop_back();
    curves.clear();
}

void SelectMaskData::scaleToSize(const SxStrokePoint& newSize, const SxStrokePoint& oldSize)
{
    for (auto& stroke : strokes)
        stroke.scaleToSize(newSize, oldSize);
    for (auto& curve : curves)
        for (auto& p : curve.points)
        {
            // The handles are scaled along with their anchor so that the curve keeps its shape
            // relative to it.
            fitScaleByMode(p.mAnchor, newSize, oldSize, 1);
            fitScaleByMode(p.mHandle1, newSize, oldSize, 1);
            fitScaleByMode(p.mHandle2, newSize, oldSize, 1);
        }
}

void SelectMaskData::save(SxPropertySet& set, const juce::String& key) const
{
    SxPropertySet nested;
    nested.setInt("StrokeCount", (int) strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i)
        strokes[i].save(nested, "Stroke" + juce::String((int) i));
    nested.setInt("CurveCount", (int) curves.size());
    for (size_t i = 0; i < curves.size(); ++i)
        curves[i].save(nested, "Curve" + juce::String((int) i));
    set.setChildXml(key, nested);
}

void SelectMaskData::load(const SxPropertySet& set, const juce::String& key)
{
    clear();

    SxPropertySet nested;
    // The lists are already empty here, so a set that cannot be read leaves an empty record, not
    // the previous one.
    if (!readNestedSet(set.getValue(key), nested))
        return;

    // A record holds one key per stroke and curve; larger counts come from damage.
    const PropertyLookup values(nested);
    const int keyCount = values.size();
    // A count of 1000000 in a set of 3 keys gives 3 rounds, and a negative count gives none.
    const int n = juce::jmin(values.getIntValue("StrokeCount", 0), keyCount);
    for (int i = 0; i < n; ++i)
    {
        SxStroke stroke;
        loadStrokeFromValue(stroke, values.getValue("Stroke" + juce::String(i)));
        strokes.push_back(std::move(stroke));
    }

    const int m = juce::jmin(values.getIntValue("CurveCount", 0), keyCount);
    for (int i = 0; i < m; ++i)
    {
        SxBezierCurve curve;
        loadCurveFromValue(curve, values.getValue("Curve" + juce::String(i)));
        curves.push_back(std::move(curve));
    }
}
