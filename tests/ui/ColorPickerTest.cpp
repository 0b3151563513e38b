/*
 * Exercises the colour button's shading and painting, and the colour picker from its swatch to its
 * pop-up forms. Painting tests draw a button straight into an image and read single pixels.
 * Behaviour tests drive the picker through its selector, its click handler or an intercepted mouse
 * event, then compare what reached the bound value and the callback. Tests that open a pop-up put
 * the picker in a PickerHost, whose width decides between the two dialog forms and whose document
 * services supply the pixel to pick.
 */
#include "ui/PackedColour.h"
#include "ui/SxColorPickerCallback.h"
#include "ui/controls/SxColorButton.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxColorSelector.h"
#include "ui/controls/SxDialogPanelComponent.h"
#include "ui/lists/SxCallOutBox.h"

#include "PopupTestServices.h"
#include "UiTestHelpers.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Keeps one entry per report in both arrays, so the same index in pickers and colours belongs to
// the same call, and the array size is the number of reports so far.
struct PickerReports : SxColorPickerCallback
{
    juce::Array<juce::Component*> pickers;
    juce::Array<juce::uint32> colours;
    void colorPickerChanged(juce::Component* picker, juce::uint32 colour) override
    {
        pickers.add(picker);
        colours.add(colour);
    }
};

// Same byte order as the picker's colours: alpha lowest, then red, green and blue. Arguments must
// be 0 to 255, as nothing is masked.
juce::uint32 packed(int r, int g, int b, int a)
{
    return (juce::uint32) a | ((juce::uint32) r << 8) | ((juce::uint32) g << 16) | ((juce::uint32) b << 24);
}

juce::Image paintButton(juce::Button& button, bool over, bool down)
{
    // The image starts fully transparent, so a pixel that the button leaves unpainted reads back
    // with alpha 0. The checks on invisible faces depend on this.
    juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g(image);
    struct Access : juce::Button
    {
        using juce::Button::paintButton;
    };
    static_cast<Access&>(button).paintButton(g, over, down);
    return image;
}

// A main component with a document view, registered with a document of its own.
struct PickerHost
{
    juce::Component main;
    juce::Component document;
    // Takes pointers to the two components above, so it is declared after them: members are built
    // in this order and destroyed in reverse, and the components outlive the services.
    popuptest::MainServices services { &main, &document };
    popuptest::DocumentServices documentServices;
    explicit PickerHost(int width = 1024, int height = 660)
    {
        main.setBounds(0, 0, width, height);
        main.addAndMakeVisible(document);
        document.setBounds(0, 40, 700, 600);
    }
    ~PickerHost()
    {
        // The document is a member and must not be deleted as a child, so it is detached first.
        // deleteAllChildren then frees what is left, which is why tests add pickers made with new
        // and never delete them.
        main.removeChildComponent(&document);
        main.deleteAllChildren();
    }
};
}

TEST(SxColorButton, ShadingOfChannels)
{
    struct Case
    {
        int value, pressed, hover;
    };
    // The values sit on both sides of each switch. Pressed adds 90 up to 89, keeps 90 to 179 as
    // they are and subtracts 90 from 180 on. Hover adds 90 up to 40, adds 50 from 41 to 129 and
    // subtracts 40 from 130 on. Every result therefore stays within 0 to 255, for example 255
    // gives 165 and 215.
    const Case cases[] = { { 0, 90, 90 },    { 40, 130, 130 }, { 41, 131, 91 },  { 89, 179, 139 }, { 90, 90, 140 },
                           { 129, 129, 179 }, { 130, 130, 90 }, { 179, 179, 139 }, { 180, 90, 140 }, { 200, 110, 160 },
                           { 255, 165, 215 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ(SxColorButton::pressedShade(c.value), c.pressed) << c.value;
        EXPECT_EQ(SxColorButton::hoverShade(c.value), c.hover) << c.value;
    }
}

TEST(SxColorButton, FacesAndFrames)
{
    SxColorButton white("w", juce::Colours::white, juce::Colours::black, 1);
    white.setSize(44, 23);
    auto normal = paintButton(white, false, false);
    EXPECT_EQ(normal.getPixelAt(0, 0), juce::Colours::black);       // single black frame
    EXPECT_EQ(normal.getPixelAt(1, 1), juce::Colours::white);
    auto down = paintButton(white, false, true);
    EXPECT_EQ(down.getPixelAt(20, 10), juce::Colour(165, 165, 165)); // 255 - 90
    EXPECT_EQ(down.getPixelAt(0, 0), juce::Colours::white);          // outer white frame
    EXPECT_EQ(down.getPixelAt(1, 1), juce::Colours::black);          // inner black frame

    // A fully transparent colour would stay invisible under the mouse, so hovering is expected to
    // draw it at alpha 40 with the usual hover shades.
    SxColorButton clearColour("c", juce::Colour(100, 20, 200).withAlpha((juce::uint8) 0), juce::Colours::red, 0);
    clearColour.setSize(10, 10);
    const auto over = paintButton(clearColour, true, false).getPixelAt(5, 5);
    EXPECT_EQ(over.getAlpha(), 40);
    // 100 + 50, 20 + 90, 200 - 40, drawn at alpha 40 (premultiplied on the way).
    EXPECT_NEAR(over.getRed(), 150, 6);
    // At alpha 40 one step of a premultiplied 8-bit channel is worth 255 / 40, about 6.4, once
    // converted back, hence the tolerance instead of an exact match.
    EXPECT_NEAR(over.getGreen(), 110, 6);
    EXPECT_NEAR(over.getBlue(), 160, 6);

    // With a transparent frame colour the face disappears while hovered or pressed, and in the
    // normal state it fills the button right into the corner.
    SxColorButton noFrame("n", juce::Colours::orange, juce::Colours::transparentBlack, 1);
    noFrame.setSize(10, 10);
    EXPECT_EQ(paintButton(noFrame, true, false).getPixelAt(5, 5).getAlpha(), 0);
    EXPECT_EQ(paintButton(noFrame, false, true).getPixelAt(5, 5).getAlpha(), 0);
    const auto plain = paintButton(noFrame, false, false);
    EXPECT_EQ(plain.getPixelAt(0, 0), juce::Colours::orange);
    EXPECT_EQ(plain.getPixelAt(5, 5), juce::Colours::orange);
}

TEST(SxColorPicker, SwatchPainting)
{
    SxColorPicker picker("p", juce::Colours::white, juce::Colours::white, false);
    picker.setSize(23, 23);

    picker.setColour(packed(200, 10, 20, 0));
    // Alpha not enabled: the colour is drawn opaque, with the black inner and
    // the white outer outline.
    auto image = paintButton(picker, false, false);
    EXPECT_EQ(image.getPixelAt(10, 10), juce::Colour(200, 10, 20));
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(1, 1), juce::Colours::black);

    picker.setAlphaEnabled(true);
    picker.setColour(packed(200, 10, 20, 0));
    image = paintButton(picker, false, false);
    // Checkerboard of 2 x 2 cells from (-1, -1): the cell holding (4, 4) is white.
    EXPECT_EQ(image.getPixelAt(4, 4), juce::Colours::white);
    // Cells start at odd coordinates, so 3 and 4 share one cell and 5 and 6 the next. Counting
    // from -1, (6, 4) lies in column 3, row 2, an odd sum and black; (5, 5) lies in column 3, row
    // 3, an even sum and white.
    EXPECT_EQ(image.getPixelAt(6, 4), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(4, 6), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(6, 6), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(5, 5), juce::Colours::white);

    // The checkerboard stands for alpha 0 alone. At alpha 1 both sample points, one from a white
    // and one from a black cell, must come out almost transparent, so no opaque board lies
    // underneath.
    picker.setColour(packed(200, 10, 20, 1));
    image = paintButton(picker, false, false);
    EXPECT_EQ(image.getPixelAt(4, 4).getAlpha(), 1);
    EXPECT_EQ(image.getPixelAt(6, 4).getAlpha(), 1);

    picker.setColour(packed(100, 100, 100, 255));
    // Both states mix 65% of the colour with 35% of a grey. Pressed uses 0.2 * 255 = 51, so 100
    // becomes 65 + 17.85, rounded to 83. Hover uses 255 and gives 65 + 89.25, rounded to 154.
    EXPECT_EQ(paintButton(picker, false, true).getPixelAt(10, 10).getRed(),
              juce::roundToInt(100 * 0.65 + 0.2 * 255 * 0.35));
    EXPECT_EQ(paintButton(picker, true, false).getPixelAt(10, 10).getRed(), juce::roundToInt(100 * 0.65 + 255 * 0.35));

    picker.setPickerEnabled(false);
    picker.setColour(packed(1, 2, 3, 255)); // ignored while disabled
    EXPECT_EQ(picker.getSwatchColour(), juce::Colour(100, 100, 100));
    // Disabling changes the drawn colour to grey 105 while the stored swatch colour stays at 100.
    EXPECT_EQ(paintButton(picker, false, false).getPixelAt(10, 10), juce::Colour(105, 105, 105));

    SxColorPicker blackOutline("b", juce::Colours::white, juce::Colours::black, false);
    blackOutline.setSize(23, 23);
    blackOutline.setColour(packed(0, 0, 255, 255));
    image = paintButton(blackOutline, false, false);
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colours::black);
    // A black outline is a single line: the colour begins at (1, 1), where a white outline has its
    // black inner line.
    EXPECT_EQ(image.getPixelAt(1, 1), juce::Colour(0, 0, 255));
}

TEST(SxColorPicker, SelectorOptionsAndSliderNames)
{
    SxColorSelector selector;
    const char* names[] = { "Red", "Green", "Blue", "Alpha" };
    for (int i = 0; i < 4; ++i)
    {
        auto* slider = selector.getChannelSlider(i);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->getName(), names[i]);
        EXPECT_EQ(slider->getTextBoxPosition(), juce::Slider::TextBoxLeft);
        EXPECT_EQ(slider->getTextBoxWidth(), 40);
        EXPECT_EQ(slider->getTextBoxHeight(), 20);
        EXPECT_TRUE(slider->isTextBoxEditable());
    }
    // The alpha slider exists from the start but is hidden; setAlphaEnabled on the picker switches
    // its visibility both ways.
    EXPECT_FALSE(selector.getChannelSlider(3)->isVisible());

    SxColorPicker picker("p", juce::Colours::white, juce::Colours::white, false);
    picker.setAlphaEnabled(true);
    EXPECT_TRUE(picker.getSelector()->showsAlphaChannel());
    EXPECT_TRUE(picker.getSelector()->getChannelSlider(3)->isVisible());
    picker.setAlphaEnabled(false);
    EXPECT_FALSE(picker.getSelector()->getChannelSlider(3)->isVisible());
}

TEST(SxColorPicker, LiveChangesWriteAndReport)
{
    struct Case
    {
        bool alpha;
        juce::Colour chosen;
        juce::uint32 expected;
    };
    // With alpha disabled the chosen alpha of 128 is replaced by 255. With alpha enabled it passes
    // through unchanged, including 0.
    const Case cases[] = {
        { false, juce::Colour((juce::uint8) 10, (juce::uint8) 20, (juce::uint8) 30, (juce::uint8) 128), packed(10, 20, 30, 255) },
        { true, juce::Colour((juce::uint8) 10, (juce::uint8) 20, (juce::uint8) 30, (juce::uint8) 128), packed(10, 20, 30, 128) },
        { true, juce::Colour((juce::uint8) 255, (juce::uint8) 0, (juce::uint8) 1, (juce::uint8) 0), packed(255, 0, 1, 0) },
    };
    for (const auto& c : cases)
    {
        SxColorPicker picker("p", juce::Colours::white, juce::Colours::white, false);
        PickerReports owner;
        // A start value that matches none of the expected colours, so the later check fails if
        // nothing is written.
        juce::uint32 bound = 7;
        picker.boundValue = &bound;
        picker.callback = &owner;
        picker.setAlphaEnabled(c.alpha);
        // No pop-up is opened in this test, so the picker is attached to its selector by hand to
        // receive the changes.
        picker.getSelector()->addChangeListener(&picker);
        picker.getSelector()->setCurrentColour(c.chosen, juce::sendNotification);
        // Change messages can wait in the message queue, so it is run before the result is
        // checked.
        testsupport::runPendingMessages();
        EXPECT_EQ(bound, c.expected);
        ASSERT_EQ(owner.colours.size(), 1);
        EXPECT_EQ(owner.colours[0], c.expected);
        EXPECT_EQ(owner.pickers[0], &picker);
        EXPECT_EQ(packedFromColour(picker.getSwatchColour()), c.expected);

        // Turning this off silences the callback but not the write through boundValue. Green is
        // opaque (0, 128, 0), so the expected value is the same with and without alpha.
        picker.reportWhileChanging = false;
        picker.getSelector()->setCurrentColour(juce::Colours::green, juce::sendNotification);
        testsupport::runPendingMessages();
        EXPECT_EQ(owner.colours.size(), 1);
        EXPECT_EQ(bound, packed(0, 128, 0, 255));
    }
}

TEST(SxColorPicker, PlainCallOutOpensAndPicksFromTheDocument)
{
    PickerHost host;
    auto* picker = new SxColorPicker("p", juce::Colours::white, juce::Colours::white, false);
    host.main.addAndMakeVisible(picker);
    picker->setBounds(900, 100, 23, 23);
    PickerReports owner;
    picker->callback = &owner;
    picker->setColour(packed(1, 2, 3, 255));

    picker->buttonClicked(picker);
    auto* box = picker->getCallOutBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->passThrough);
    EXPECT_EQ(box->getParentComponent(), &host.main);
    EXPECT_EQ(box->getTargetArea(), juce::Rectangle<int>(900, 100, 23, 23));
    // The box shows the picker's own selector and does not take it over: after closing, the
    // selector is still there, without a parent.
    EXPECT_EQ(&box->getContent(), picker->getSelector());
    EXPECT_EQ(picker->getSelector()->getBounds(), juce::Rectangle<int>(20, 20, 300, 300));
    EXPECT_TRUE(box->isCurrentlyModal(false));
    EXPECT_EQ(host.services.presented, 1);
    // While the plain form is open the picker intercepts the document's mouse events, which is
    // what makes picking from the document possible. Closing must clear this again.
    EXPECT_EQ(host.documentServices.interceptor, picker);
    // A second click while it is open opens nothing more.
    picker->buttonClicked(picker);
    EXPECT_EQ(host.services.presented, 1);

    // The preview spans 100 x 80, so the clicks at (10, 10) and (11, 10) fall inside it and the
    // one at (150, 10) falls outside.
    host.documentServices.previewWidth = 100;
    host.documentServices.previewHeight = 80;
    host.documentServices.pixel = packed(40, 50, 60, 255);
    picker->interceptedMouseUp(uitest::mouseEvent(&host.document, { 10, 10 }, 0, { 10, 10 }, false));
    testsupport::runPendingMessages();
    ASSERT_EQ(owner.colours.size(), 1);
    EXPECT_EQ(owner.colours[0], packed(40, 50, 60, 255));
    // Picking a pixel leaves the pop-up open, so several colours can be tried in a row.
    EXPECT_EQ(picker->getCallOutBox(), box);

    // A fully transparent pixel changes nothing.
    host.documentServices.pixel = packed(90, 90, 90, 0);
    picker->interceptedMouseUp(uitest::mouseEvent(&host.document, { 11, 10 }, 0, { 11, 10 }, false));
    testsupport::runPendingMessages();
    EXPECT_EQ(owner.colours.size(), 1);

    // Outside the preview the pop-up closes, without a report (reportOnClose is off).
    host.documentServices.pixel = packed(70, 70, 70, 255);
    picker->interceptedMouseUp(uitest::mouseEvent(&host.document, { 150, 10 }, 0, { 150, 10 }, false));
    testsupport::runPendingMessages();
    EXPECT_EQ(picker->getCallOutBox(), nullptr);
    EXPECT_EQ(host.documentServices.interceptor, nullptr);
    EXPECT_EQ(owner.colours.size(), 1);
    EXPECT_EQ(picker->getSelector()->getParentComponent(), nullptr);
    // The document and the picker remain; a third child would mean that the box was left behind.
    EXPECT_EQ(host.main.getNumChildComponents(), 2);
}

TEST(SxColorPicker, ReportOnOpenAndOnClose)
{
    PickerHost host;
    auto* picker = new SxColorPicker("p", juce::Colours::white, juce::Colours::white, false);
    host.main.addAndMakeVisible(picker);
    picker->setBounds(10, 10, 23, 23);
    PickerReports owner;
    picker->callback = &owner;
    picker->reportOnOpen = true;
    picker->reportOnClose = true;
    picker->setColour(packed(5, 6, 7, 255));
    picker->buttonClicked(picker);
    // The opening report carries the current colour and arrives within buttonClicked, as no
    // messages are run in between. The closing report arrives within dismiss in the same way.
    ASSERT_EQ(owner.colours.size(), 1);
    EXPECT_EQ(owner.colours[0], packed(5, 6, 7, 255));
    picker->getCallOutBox()->dismiss();
    ASSERT_EQ(owner.colours.size(), 2);
    EXPECT_EQ(picker->getCallOutBox(), nullptr);
}

TEST(SxColorPicker, DialogFormsByMainComponentWidth)
{
    struct Case
    {
        int width;
        bool callOut;
        juce::Rectangle<int> panel;
        juce::Rectangle<int> selector;
    };
    // The switch lies between 320 and 321. Up to 320 the panel fills the main component; above
    // that it is a fixed 320 x 405 inside a call-out. The selector keeps 15 pixels free on either
    // side, so a panel of 300 leaves 300 - 30 = 270.
    const Case cases[] = {
        { 320, false, { 0, 0, 320, 500 }, { 15, 45, 290, 360 } },
        { 300, false, { 0, 0, 300, 500 }, { 15, 45, 270, 360 } },
        { 321, true, { 20, 20, 320, 405 }, { 15, 45, 290, 320 } },
    };
    for (const auto& c : cases)
    {
        PickerHost host(c.width, 500);
        // The last argument selects the dialog form instead of the plain call-out.
        auto* picker = new SxColorPicker("p", juce::Colours::white, juce::Colours::white, true);
        host.main.addAndMakeVisible(picker);
        picker->setBounds(c.width - 40, 10, 23, 23);
        PickerReports owner;
        picker->callback = &owner;
        picker->setColour(packed(30, 40, 50, 255));
        picker->buttonClicked(picker);

        auto* panel = picker->getDialogPanel();
        ASSERT_NE(panel, nullptr) << c.width;
        EXPECT_EQ(panel->getTitle(), "Select Color");
        EXPECT_EQ(picker->wideLayout, c.callOut);
        EXPECT_EQ(picker->getCallOutBox() != nullptr, c.callOut) << c.width;
        EXPECT_EQ(panel->getBounds(), c.panel) << c.width;
        EXPECT_EQ(picker->getSelector()->getParentComponent(), panel);
        EXPECT_EQ(picker->getSelector()->getBounds(), c.selector) << c.width;
        auto* done = picker->getDoneButton();
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->getName(), "sxAlertDoneButton");
        EXPECT_EQ(done->getHeight(), 31);
        EXPECT_EQ(done->getBottom(), panel->getHeight() - 36);
        // One pixel of slack, because centring with whole numbers can round either way.
        EXPECT_NEAR(done->getBounds().getCentreX(), panel->getWidth() / 2, 1);
        // The full-size sheet needs the Done button to close it by mouse; the call-out is
        // dismissed as a box, so there the button exists but stays hidden.
        EXPECT_EQ(done->isVisible(), ! c.callOut);
        auto* label = dynamic_cast<juce::Label*>(done->findChildWithID({}));
        ASSERT_EQ(done->getNumChildComponents(), 1);
        label = dynamic_cast<juce::Label*>(done->getChildComponent(0));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getName(), "doneLabel");
        EXPECT_EQ(label->getText(), "Done");
        EXPECT_EQ(label->getWidth(), 190); // wider than the button, clipped by it
        // Unlike the plain form, neither dialog form intercepts the document's mouse events, and
        // the call-out has passThrough off.
        EXPECT_EQ(host.documentServices.interceptor, nullptr);

        // A click on the swatch while the dialog is open does nothing.
        picker->buttonClicked(picker);
        EXPECT_EQ(picker->getDialogPanel(), panel);

        if (c.callOut)
        {
            EXPECT_EQ(picker->getCallOutBox()->getParentComponent(), &host.main);
            EXPECT_FALSE(picker->getCallOutBox()->passThrough);
            picker->getCallOutBox()->dismiss();
            // Dismissing the call-out reports nothing here, as reportOnClose was not set. The
            // sheet does report its colour when closed, once for Escape and once more for Done
            // further down.
            EXPECT_TRUE(owner.colours.isEmpty());
        }
        else
        {
            EXPECT_EQ(panel->getParentComponent(), &host.main);
            EXPECT_TRUE(picker->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey), panel));
            ASSERT_EQ(owner.colours.size(), 1);
            EXPECT_EQ(owner.colours[0], packed(30, 40, 50, 255));
        }
        EXPECT_EQ(picker->getDialogPanel(), nullptr);
        EXPECT_EQ(picker->getDoneButton(), nullptr);
        EXPECT_EQ(picker->getCallOutBox(), nullptr);
        // Again the document and the picker are left, so the panel and any box were removed.
        EXPECT_EQ(host.main.getNumChildComponents(), 2) << c.width;
        EXPECT_EQ(picker->getSelector()->getParentComponent(), nullptr);

        // The selector survives for the next opening.
        picker->buttonClicked(picker);
        EXPECT_NE(picker->getDialogPanel(), nullptr);
        if (! c.callOut)
        {
            picker->buttonClicked(picker->getDoneButton());
            EXPECT_EQ(owner.colours.size(), 2);
            EXPECT_EQ(picker->getDialogPanel(), nullptr);
        }
    }
}

TEST(SxColorPicker, SnapshotsOfTheOpenForms)
{
    // Wide enough for the plain call-out that is drawn first. The images go to a scratch folder
    // for looking at and are not compared with stored ones; the checks cover the open forms and
    // the colour of the Done face.
    PickerHost host(700, 500);
    auto* plain = new SxColorPicker("plain", juce::Colours::white, juce::Colours::white, false);
    host.main.addAndMakeVisible(plain);
    plain->setBounds(40, 40, 23, 23);
    plain->setColour(packed(200, 120, 40, 255));
    plain->buttonClicked(plain);
    ASSERT_NE(plain->getCallOutBox(), nullptr);
    auto folder = testsupport::makeScratchFolder("colorpicker");
    juce::PNGImageFormat png;
    {
        juce::FileOutputStream out(folder.getChildFile("plain.png"));
        png.writeImageToStream(uitest::snapshot(*plain->getCallOutBox()), out);
    }
    plain->getCallOutBox()->dismiss();

    auto* dialog = new SxColorPicker("dialog", juce::Colours::white, juce::Colours::white, true);
    // Narrowed to 320 so that the dialog opens as the full-size sheet with a visible Done button,
    // not as a call-out.
    host.main.setSize(320, 500);
    host.main.addAndMakeVisible(dialog);
    dialog->setBounds(200, 40, 23, 23);
    dialog->setColour(packed(40, 120, 200, 255));
    dialog->buttonClicked(dialog);
    ASSERT_NE(dialog->getDialogPanel(), nullptr);
    const auto sheet = uitest::snapshot(*dialog->getDialogPanel());
    {
        juce::FileOutputStream out(folder.getChildFile("sheet.png"));
        png.writeImageToStream(sheet, out);
    }
    // The Done face is blue under its light caption.
    const auto* done = dialog->getDoneButton();
    // Samples 10 pixels in from the left edge and about half way down the 31-pixel button, in
    // panel coordinates, since the snapshot is of the panel. The comparison of blue with red
    // leaves room for shading, where an exact colour would not.
    const auto face = sheet.getPixelAt(done->getX() + 10, done->getY() + 15);
    EXPECT_GT(face.getBlue(), face.getRed() + 60);
    dialog->buttonClicked(dialog->getDoneButton());
}
