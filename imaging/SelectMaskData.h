#pragma once

#include "core/SxPropertySet.h"
#include "imaging/SxBezierCurve.h"
#include "imaging/SxStroke.h"

#include <juce_core/juce_core.h>

#include <vector>

// The selective-mask record: the strokes a user painted and the outlines a
// tracing produced. Copies are deep.
class SelectMaskData
{
public:
    SelectMaskData() = default;
    SelectMaskData(const SelectMaskData&) = default;
    SelectMaskData& operator=(const SelectMaskData&) = default;
    virtual ~SelectMaskData();

    virtual void clear();

    // Strokes by SxStroke::scaleToSize; every curve sub-point per axis.
    virtual void scaleToSize(const SxStrokePoint& newSize, const SxStrokePoint& oldSize);

    // Nested set: "StrokeCount", "Stroke<i>" (each a nested set), "CurveCount",
    // "Curve<i>" (each a curve block).
    virtual void save(SxPropertySet& set, const juce::String& key) const;

    // Clears, then reads the nested set; strokes and curves whose keys are
    // missing are added with their empty values. Counts larger than the number
    // of keys the set holds are cut to that number.
    virtual void load(const SxPropertySet& set, const juce::String& key);

    std::vector<SxStroke> strokes;
    std::vector<SxBezierCurve> curves;
};
