/*
 * Lets the user pick, drop or remove a picture and passes the result to the registered callbacks.
 * The button, a file drop and setImagePath all lead to loadImageFile, which decodes the file,
 * refreshes the thumbnail and then notifies; clearImage is the way back to the default face. The
 * close button's visibility goes along with hasImage, so both have to change together.
 * Notifications run over a copy of the callback list, because a callback may register or
 * unregister while it is being called.
 */
#include "ui/lists/SxCustomImageComponent.h"

#include "core/ImageBridges.h"
#include "core/SxImageRgbaBytes.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxBorderComponent.h"
#include "ui/SxCustomImageComponentCallback.h"
#include "ui/controls/SxImageButton.h"
#include "ui/lists/SxAlertComponent.h"

namespace
{
// Compared without a dot as name endings, ignoring case, so "photo.Jpg" matches "JPG".
const char* const droppableExtensions[] = { "JPG", "PNG", "JPEG", "TIF", "TIFF", "NEF", "CR2", "PSD", "BMP" };

juce::File fileAt(const juce::String& path)
{
    // An empty or relative path becomes an empty File, which never exists on disk, instead of
    // being resolved against some working directory.
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}
}

SxCustomImageComponent::SxCustomImageComponent(const juce::String&, const juce::String& captionText)
    : SxComponent()
{
    sxSetBounds(*this, "0, 0, left + parent.width, top + 60");

    caption = new juce::Label("SxLabelColorPickerLabel", captionText);
    caption->setFont(juce::Font(12.0f));
    caption->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    caption->setInterceptsMouseClicks(false, false);
    caption->setJustificationType(juce::Justification::right);
    sxAddAndMakeVisible(*this, caption);
    sxSetBounds(*caption, "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23");

    imageButton = new SxImageButton("SxCustomImageComponentButton");
    showFace(BuiltInArtwork::getImage("customImageDefault"));
    sxAddAndMakeVisible(*this, imageButton);
    sxSetBounds(*imageButton, "parent.width - 50 - 5, 10, left + 50, top + 50");
    imageButton->addListener(this);

    // The close button sits on the thumbnail's top left corner.
    const auto closeFace = BuiltInArtwork::getImage("customImageClose");
    closeButton = new SxImageButton("SxCustomImageComponentCloseButton");
    closeButton->setImages(false, true, true, closeFace, 1.0f, {}, closeFace, 1.0f, {}, closeFace, 1.0f, {});
    sxAddAndMakeVisible(*imageButton, closeButton);
    sxSetBounds(*closeButton, "0, 0, left + 23, top + 23");
    closeButton->addListener(this);
    closeButton->setVisible(hasImage);

    auto* border = new SxBorderComponent(juce::Colour(150, 150, 150));
    // The frame covers the whole row and is added last, so it has to let clicks through to the
    // buttons beneath it.
    border->setInterceptsMouseClicks(false, false);
    sxAddAndMakeVisible(*this, border);
    sxSetBounds(*border, "0, 0, left + parent.width, top + parent.height");
}

SxCustomImageComponent::~SxCustomImageComponent()
{
    delete closeButton; // a child of the thumbnail button, which does not delete it
    closeButton = nullptr;
    // Takes the caption, the thumbnail button and the border.
    deleteAllChildren();
}

void SxCustomImageComponent::showFace(const juce::Image& face)
{
    // One picture serves the normal, hover and pressed states; the lower opacity of the normal
    // state makes the thumbnail brighten under the mouse.
    imageButton->setImages(false, true, true, face, 0.9f, {}, face, 1.0f, {}, face, 1.0f, {});
}

void SxCustomImageComponent::buttonClicked(juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button == closeButton)
    {
        // A callback that unregisters during the loop is still called from this copy, so it must
        // stay alive until the loop ends.
        const auto listeners = callbacks;
        for (auto* callback : listeners)
            callback->customImageClosed();
        // Callbacks therefore hear twice about a click on the close button: customImageClosed
        // first, then customImageChanged with no image.
        clearImage();
        return;
    }
    // The panel offers the photo types and keeps its folder under "LastDirectory".
    juce::File chosen;
    chooseImagePathWithPanel(chosen);
    // An empty file counts as a cancelled panel; the current image stays as it is.
    if (chosen == juce::File())
    {
        const auto listeners = callbacks;
        for (auto* callback : listeners)
            callback->customImageChooserCancelled();
        return;
    }
    loadImageFile(chosen.getFullPathName());
}

bool SxCustomImageComponent::isInterestedInFileDrag(const juce::StringArray& files)
{
    // One matching name is enough to accept the whole drag.
    for (const auto& file : files)
        for (const auto* extension : droppableExtensions)
            if (file.endsWithIgnoreCase(extension))
                return true;
    return false;
}

void SxCustomImageComponent::filesDropped(const juce::StringArray& files, int, int)
{
    if (! files.isEmpty())
        loadImageFile(files[0]);
}

SxImageRgbaBytes* SxCustomImageComponent::fitIntoPreviewBox(const SxImageRgbaBytes& image)
{
    // The width is tried at 300 first, and the height takes over if it would exceed 300. 600 x 400
    // gives 300 x 200, 400 x 800 first gives a height of 600 and so ends as 150 x 300; smaller
    // images are enlarged. Both sides must be above zero because they are divisors, and 64 bits
    // keep the products from overflowing.
    const juce::int64 w = image.width, h = image.height;
    juce::int64 f = h * 300 / w, g = 300;
    if (f > 300)
    {
        f = 300;
        g = w * 300 / h;
    }
    // The extra pixel also keeps a very flat image from vanishing: 10000 x 10 scales to a height
    // of 0 and still gets one row. The caller owns the result.
    auto* fitted = new SxImageRgbaBytes((int) g + 1, (int) f + 1);
    // Both rectangles end at the last pixel index, hence the minus one here and none in the
    // target, whose picture is already one larger.
    const float source[4] = { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
    const float target[4] = { 0.0f, 0.0f, (float) g, (float) f };
    fitted->copyScaledRegion(image, source, target, 1);
    return fitted;
}

juce::Image SxCustomImageComponent::makeThumbnailFace(const SxImageRgbaBytes& image)
{
    SxRef<SxImageRgbaBytes> fitted(fitIntoPreviewBox(image));

    const float fw = (float) fitted->width, fh = (float) fitted->height;
    // The longer side becomes 200 and the other follows in proportion. A 600 x 400 image arrives
    // here as 301 x 201 and gets a face about 200 x 133.6, placed about 33.2 below the top.
    const float faceWidth = fw >= fh ? 200.0f : 200.0f * fw / fh;
    const float faceHeight = fw >= fh ? 200.0f * fh / fw : 200.0f;
    const float x = (200.0f - faceWidth) / 2.0f, y = (200.0f - faceHeight) / 2.0f;
    SxRef<SxImageRgbaBytes> face(new SxImageRgbaBytes(200, 200));
    const float whole[4] = { 0.0f, 0.0f, fw - 1.0f, fh - 1.0f };
    const float box[4] = { x, y, x + faceWidth - 1.0f, y + faceHeight - 1.0f };
    face->copyScaledRegion(*fitted, whole, box, 3);
    juce::Image out;
    wrapAsJuceImage(*face, out);
    return out;
}

void SxCustomImageComponent::loadImageFile(const juce::String& path)
{
    const auto listeners = callbacks;
    const juce::File file = fileAt(path);
    bool anyAccepts = false;
    // The call stands left of the || so that each callback is asked even after one has accepted.
    for (auto* callback : listeners)
        anyAccepts = callback->acceptsCustomImage() || anyAccepts;

    // Decoded once for all the callbacks that take images. A file that does
    // not decode is refused before anything changes.
    SxRef<SxImageRgbaBytes> loaded;
    if (anyAccepts)
    {
        // The leading :: picks the free decoding function; without it the name would mean this
        // method.
        loaded.reset(::loadImageFile(file.getFullPathName()));
        // Refusing empty sizes here also protects the divisions in fitIntoPreviewBox.
        if (! loaded || loaded->width <= 0 || loaded->height <= 0 || loaded->data == nullptr)
        {
            // A path that is not absolute has no File to take a name from, so the alert shows the
            // path as given.
            new SxAlertComponent(unreadableAlertName, "Cannot Open Image",
                                 "\"" + (file == juce::File() ? path : file.getFileName())
                                     + "\" could not be read as an image. Please choose a JPEG, PNG, TIFF, PSD or "
                                       "camera raw file.",
                                 nullptr);
            return;
        }
    }

    // Also reached without decoding when no callback takes images; the thumbnail then keeps its
    // present face.
    hasImage = true;
    closeButton->setVisible(true);
    bool faceShown = false;
    for (auto* callback : listeners)
    {
        // The answer has to agree with the one given in the first loop, since nothing was decoded
        // if everyone declined there. A callback that declines gets the path alone.
        if (! callback->acceptsCustomImage())
        {
            callback->customImageChanged(nullptr, path);
            continue;
        }
        if (! faceShown)
        {
            showFace(makeThumbnailFace(*loaded));
            // An earlier callback in this loop may have cleared the image, so the button follows
            // the flag.
            closeButton->setVisible(hasImage);
            faceShown = true;
        }
        // Each callback gets an image of its own, deleted right after the call.
        SxRef<SxImageRgbaBytes> image(loaded->clone());
        callback->customImageChanged(image.get(), file.existsAsFile() ? path : juce::String());
    }
}

void SxCustomImageComponent::setImagePath(const juce::String& path)
{
    // An empty, relative or outdated path counts as no image, and the callbacks are told so.
    if (fileAt(path).existsAsFile())
        loadImageFile(path);
    else
        clearImage();
}

void SxCustomImageComponent::clearImage()
{
    // The row is reset before anyone is notified, so a callback that looks at it already finds it
    // empty. The notification goes out even if there was no image before.
    hasImage = false;
    closeButton->setVisible(false);
    showFace(BuiltInArtwork::getImage("customImageDefault"));
    const auto listeners = callbacks;
    for (auto* callback : listeners)
        callback->customImageChanged(nullptr, {});
}
