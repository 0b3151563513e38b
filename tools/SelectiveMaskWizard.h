#pragma once

#include "core/SxSmartPtr.h"
#include "imaging/SelectMaskData.h"
#include "tools/SelectiveMaskOptions.h"
#include "tools/SxBrushLineToolCallback.h"
#include "ui/GenericAppDocumentPaintCallback.h"
#include "ui/SegmentControllerCallback.h"
#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxSlideInComponentCallback.h"
#include "ui/SxUIComponentCallback.h"

#include <opencv2/core.hpp>

#include <memory>

class SelectiveMaskDelegate;
class SelectiveMaskWizardUI;
class SxBrush;
class SxBrushLineTool;
class SxImageAlphaByte;
class SxImageRgbaBytes;

// The slide-in wizard in which the user marks the part of the photograph an
// effect treats differently. While it is open the document view shows the
// photograph with the selection tinted blue and the user's keep (green) and
// remove (red) strokes. Strokes, Random, Invert and Reset turn into a new
// selection by a render on a background thread behind a modal "Rendering..."
// box; "Apply" hands the strokes and the selection's outline curves to the
// delegate. Created by the effect and opened at once; from then on owned by
// its slide-in panel.
class SelectiveMaskWizard : public SxComponent,
                            public juce::Button::Listener,
                            public SxControlChangedCallback,
                            public SegmentControllerCallback,
                            public SxUIComponentCallback,
                            public SxSlideInComponentCallback,
                            public GenericAppDocumentPaintCallback,
                            public juce::MultiTimer,
                            public SxBrushLineToolCallback
{
public:
    static constexpr int renderTimerId = 100;
    static constexpr int tipsTimerId = 2000;

    explicit SelectiveMaskWizard(SelectiveMaskDelegate* delegate);
    ~SelectiveMaskWizard() override;

    void updateFromModel() override {}

    // Shows the photograph's selection as data describes it, in a slide-in
    // panel "Selective Mask" that takes host's width. The photograph is not
    // owned and must outlive the wizard.
    void open(juce::Component* host, SxImageRgbaBytes* source, const SelectMaskData& data,
              const SelectiveMaskOptions& options);

    // Escape without modifiers takes the wizard out of its parent.
    bool keyPressed(const juce::KeyPress& key) override;

    virtual void showTips(bool always);
    // The panel's buttons and slider, by component name.
    void controlChanged(juce::Component* control) override;
    void buttonClicked(juce::Button* button) override;
    void timerCallback(int timerId) override;
    // The panel's "Apply" and its dismissal.
    void slideInApplied(SxSlideInComponent* panel = nullptr) override;
    void slideInCancelled(SxSlideInComponent* panel = nullptr) override;
    // The tinted photograph and the strokes over the document's image.
    void paintOverDocument(juce::Component* document, juce::Graphics& g) override;
    // One dab of a stroke: marks strokeMask and paints the overlay.
    void drawStrokeSegment(SxBrushLineTool* tool, const SxStrokePoint& to, const SxStrokePoint& from, SxBrush* brush,
                           bool erase) override;
    void strokeCompleted(SxBrushLineTool* tool, const std::vector<SxStrokePoint>& points) override;
    bool shouldReportStrokeArea() override { return false; }
    // Rebuilds strokeMask and the overlay from maskData (strokes, markers, or
    // the curves as keep marks when there are no strokes).
    virtual void restoreFromMaskData();

    void segmentChanged(int index, SegmentController* source) override {}
    void imageListItemChosen(GenericImageList* list, int index) override {}
    void paintStrokeOverlay(SxBrushLineTool* tool, juce::Graphics& g, SxDocumentViewServices* document,
                            const float* imageRect) override
    {
    }

    // The render: restore when pending, then a random selection, a refinement of
    // the marks or the curves filled; then the tinted preview. Its new mask,
    // curves and pictures take effect on the message thread: at once when it
    // runs there, else when the render window returns.
    void renderSelectiveMask();

    // Not owned.
    SelectiveMaskDelegate* delegate;
    SelectiveMaskWizardUI* panel = nullptr;
    SelectMaskData maskData;
    // Not owned.
    SxImageRgbaBytes* sourceImage = nullptr;
    SxRef<SxImageAlphaByte> mask;
    SxRef<SxImageRgbaBytes> displayImage;
    juce::Image displayJuceImage;
    // 255 keep, 128 remove, 0 unmarked.
    SxRef<SxImageAlphaByte> strokeMask;
    SxRef<SxImageRgbaBytes> overlayImage;
    juce::Image overlayJuceImage;
    float brushSize = 30.0f;
    std::unique_ptr<SxBrush> softBrush;
    std::unique_ptr<SxBrush> hardBrush;
    // Children of the panel's content.
    SxBrushLineTool* brushOnTool = nullptr;
    SxBrushLineTool* brushOffTool = nullptr;
    SelectiveMaskOptions options;
    bool strokeInProgress = false;
    bool refineWithStrokes = false;
    bool randomPending = false;
    bool maskChanged = false;
    bool strokeErases = false;
    bool restorePending = false;
    bool cutModelReady = false;
    cv::Mat backgroundModel, foregroundModel, cutLabels, cutImage;

private:
    // What a render made, taken over on the message thread.
    struct RenderResult
    {
        SxRef<SxImageAlphaByte> mask;
        SxRef<SxImageRgbaBytes> displayImage;
        juce::Image displayJuceImage;
        std::vector<SxBezierCurve> curves;
        bool overlayRebuilt = false;
        juce::Image overlayJuceImage;
    };

    void buildPanel();
    void createTools();
    // Renders behind the modal window and takes the result over.
    void renderNow();
    void takeRenderResult();
    void refineSelection(SxImageAlphaByte& target, const std::vector<SxBezierCurve>& curves);
    void ensureMarkImages();
    void ensureBrushes(int size);
    void clearOverlay();
    void stampDab(const SxStrokePoint& point, bool erase);
    // The photograph's rectangle on the document view.
    juce::Rectangle<float> imageAreaOn(juce::Component* document) const;
    // Leaves the document and the tools; deletes the wizard later when its
    // panel no longer holds it.
    void close();
    bool isFrameCurve(const SxBezierCurve& curve) const;

    std::unique_ptr<RenderResult> renderResult;
};
