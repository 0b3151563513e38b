#include "app/ImageSavePanel.h"

namespace
{
// The pop-up's items in order, with the format and extension of each.
struct FileType
{
    const char* item;
    ImageCodec::Format format;
    const char* extension;
};
const FileType fileTypeTable[] = {
    { "JPEG", ImageCodec::Format::jpeg, "jpg" },
    { "JPEG2000", ImageCodec::Format::jpeg2000, "jp2" },
    { "PNG", ImageCodec::Format::png, "png" },
    { "TIFF", ImageCodec::Format::tiff, "tiff" },
};

// The accessory's frames are given with the origin at the bottom left.
juce::Rectangle<int> frame(int x, int y, int w, int h)
{
    return { x, ImageSavePanel::accessoryHeight - y - h, w, h };
}

// 11 tick marks below the quality bar.
class Accessory : public juce::Component
{
public:
    juce::Slider* slider = nullptr;
    void paint(juce::Graphics& g) override
    {
        if (slider == nullptr || ! slider->isVisible())
            return;
        const auto bar = slider->getBounds().reduced(10, 0);
        g.setColour(juce::Colour(160, 160, 160));
        for (int i = 0; i <= 10; ++i)
        {
            const float x = (float) bar.getX() + (float) bar.getWidth() * (float) i / 10.0f;
            g.drawVerticalLine(juce::roundToInt(x), (float) bar.getBottom() - 3.0f, (float) bar.getBottom() + 1.0f);
        }
    }
};

juce::Label* makeLabel(juce::Component& parent, const juce::String& text, juce::Rectangle<int> bounds, bool small)
{
    auto* label = new juce::Label({}, text);
    label->setEditable(false);
    label->setBorderSize({});
    label->setFont(juce::Font(small ? 9.0f : 13.0f));
    label->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour(juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour(juce::Label::textColourId, juce::Colour(230, 230, 230));
    label->setBounds(bounds);
    parent.addAndMakeVisible(label);
    return label;
}
}

ImageSavePanel::ImageSavePanel() : title("Save Image"), savePanel(std::make_unique<SxSavePanel>())
{
    auto* view = new Accessory();
    accessoryView.reset(view);
    view->setSize(accessoryWidth, accessoryHeight);

    formatLabel = makeLabel(*view, "Format", frame(17, 63, 53, 17), false);
    fileTypes = new juce::ComboBox("fileTypes");
    for (int i = 0; i < 4; ++i)
        fileTypes->addItem(fileTypeTable[i].item, i + 1);
    fileTypes->setBounds(frame(72, 56, 160, 26));
    fileTypes->onChange = [this] { fileTypeChanged(); };
    view->addAndMakeVisible(fileTypes);

    compressionFactorLabel = makeLabel(*view, "Quality", frame(17, 33, 53, 17), false);
    compressionFactor = new juce::Slider("compressionFactor");
    compressionFactor->setSliderStyle(juce::Slider::LinearHorizontal);
    compressionFactor->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    compressionFactor->setRange(0.0, 100.0);
    compressionFactor->setValue(80.0, juce::dontSendNotification);
    compressionFactor->setBounds(frame(71, 23, 160, 25));
    view->addAndMakeVisible(compressionFactor);
    view->slider = compressionFactor;

    compressionLeastLabel = makeLabel(*view, "Least", frame(80, 8, 35, 11), true);
    compressionBestLabel = makeLabel(*view, "Best", frame(190, 8, 66, 11), true);
}

ImageSavePanel::~ImageSavePanel()
{
    title = {};
    if (savePanel != nullptr)
        savePanel->setAccessoryView(nullptr);
    savePanel.reset();
    if (accessoryView != nullptr)
        accessoryView->deleteAllChildren();
}

void ImageSavePanel::setNameFieldStringValue(const juce::String& name)
{
    imageName = name;
    savePanel->setNameFieldStringValue(name);
    const juce::String extension = name.fromLastOccurrenceOf(".", false, false).toLowerCase();
    if (! name.containsChar('.'))
        return;
    if (extension == "jpg")
        imageType = ImageCodec::Format::jpeg;
    else if (extension == "jp2")
        imageType = ImageCodec::Format::jpeg2000;
    else if (extension == "png")
        imageType = ImageCodec::Format::png;
    else if (extension == "tif" || extension == "tiff")
        imageType = ImageCodec::Format::tiff;
}

void ImageSavePanel::setDirectoryURL(const juce::File& folder)
{
    url = folder;
    savePanel->setDirectory(folder);
}

juce::File ImageSavePanel::URL() const
{
    return savePanel->getURL();
}

ImageSavePanel::ImageDestination ImageSavePanel::getImageDestination() const
{
    ImageDestination destination;
    const juce::File file = URL();
    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().isDirectory())
        return destination;
    if (imageType == ImageCodec::Format::unknown)
        return destination;
    destination.file = file;
    destination.format = imageType;
    return destination;
}

ImageCodec::WriteOptions ImageSavePanel::createJPEGDictionary() const
{
    ImageCodec::WriteOptions options;
    options.format = ImageCodec::Format::jpeg;
    options.quality = (float) (compressionFactor->getValue() / 100.0);
    return options;
}

ImageCodec::WriteOptions ImageSavePanel::createJPEG2000Dictionary() const
{
    ImageCodec::WriteOptions options = createJPEGDictionary();
    options.format = ImageCodec::Format::jpeg2000;
    return options;
}

ImageCodec::WriteOptions ImageSavePanel::createPNGDictionary() const
{
    ImageCodec::WriteOptions options;
    options.format = ImageCodec::Format::png;
    return options;
}

ImageCodec::WriteOptions ImageSavePanel::createTIFFDictionary() const
{
    ImageCodec::WriteOptions options;
    options.format = ImageCodec::Format::tiff;
    options.tiffLzw = true;
    return options;
}

ImageCodec::WriteOptions ImageSavePanel::getImageProperties() const
{
    switch (imageType)
    {
        case ImageCodec::Format::jpeg: return createJPEGDictionary();
        case ImageCodec::Format::jpeg2000: return createJPEG2000Dictionary();
        case ImageCodec::Format::png: return createPNGDictionary();
        case ImageCodec::Format::tiff: return createTIFFDictionary();
        default: break;
    }
    ImageCodec::WriteOptions none;
    none.format = ImageCodec::Format::unknown;
    return none;
}

void ImageSavePanel::configureSavePanel()
{
    savePanel->setAccessoryView(accessoryView.get());
    savePanel->setTitle(title);
    fileTypes->setSelectedId(0, juce::dontSendNotification);
    for (int i = 0; i < 4; ++i)
        if (fileTypeTable[i].format == imageType)
            fileTypes->setSelectedItemIndex(i, juce::dontSendNotification);
    fileTypeChanged();
}

void ImageSavePanel::setCompressionSectionVisible(bool) {}

juce::String ImageSavePanel::extensionForSelection() const
{
    const int index = fileTypes->getSelectedItemIndex();
    return index >= 0 && index < 4 ? fileTypeTable[index].extension : "jpg";
}

void ImageSavePanel::fileTypeChanged()
{
    const int index = fileTypes->getSelectedItemIndex();
    if (index >= 0 && index < 4)
        imageType = fileTypeTable[index].format;
    if (index == 0)
        compressionBestLabel->setText("Best", juce::dontSendNotification);
    else if (index == 1)
        compressionBestLabel->setText("Lossless", juce::dontSendNotification);

    setCompressionSectionVisible(index < 2);
    const bool qualityShown = index <= 1;
    for (juce::Component* control : { (juce::Component*) compressionFactorLabel, (juce::Component*) compressionFactor,
                                       (juce::Component*) compressionLeastLabel, (juce::Component*) compressionBestLabel })
        control->setVisible(qualityShown);
    accessoryView->repaint();

    const juce::String extension = extensionForSelection();
    savePanel->setAllowedFileTypes({ extension });
    const juce::String name = savePanel->getNameFieldStringValue();
    if (name.containsChar('.'))
        savePanel->setNameFieldStringValue(name.upToLastOccurrenceOf(".", false, false) + "." + extension);
}

void ImageSavePanel::beginSheetModalForWindow(juce::Component* window, std::function<void(int)> handler)
{
    configureSavePanel();
    savePanel->beginSheet(window, std::move(handler));
}

void ImageSavePanel::beginWithCompletionHandler(std::function<void(int)> handler)
{
    configureSavePanel();
    savePanel->beginSheet(juce::Component::getCurrentlyFocusedComponent() != nullptr
                              ? juce::Component::getCurrentlyFocusedComponent()->getTopLevelComponent()
                              : nullptr,
                          [handler](int result) {
                              if (result == 1 && handler)
                                  handler(result);
                          });
}

int ImageSavePanel::runModal()
{
    configureSavePanel();
    int answer = 0;
    bool ended = false;
    savePanel->beginSheet(nullptr, [&answer, &ended](int result) {
        answer = result;
        ended = true;
    });
    savePanel->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    savePanel->setVisible(true);
    while (! ended && juce::MessageManager::getInstance()->runDispatchLoopUntil(20))
    {
    }
    savePanel->removeFromDesktop();
    return answer;
}
