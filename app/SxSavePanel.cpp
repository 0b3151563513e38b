/*
 * Runs a modal save sheet around a JUCE file browser. beginSheet stores the callback and shows the
 * panel; Save goes through confirmSave, while Cancel and Escape go directly to finish. finish is
 * the single way out: it records the chosen file, leaves the modal state, detaches the panel and
 * then calls the callback. The browser holds the folder and the typed name, and the panel asks it
 * for both rather than keeping copies.
 */
#include "app/SxSavePanel.h"

#include "app/AppAlerts.h"

namespace
{
constexpr int panelWidth = 620;
constexpr int browserHeight = 380;
constexpr int margin = 12;
}

// Files by their name patterns (none: every file), all folders. The
// browser's folder scanner asks it on its own thread while the message thread
// changes the patterns: they change under a lock, and the browser keeps the
// one filter it was made with.
class SxSavePanel::TypeFilter : public juce::FileFilter
{
public:
    TypeFilter() : juce::FileFilter("Allowed files") {}

    void setPatterns(const juce::StringArray& newPatterns)
    {
        const juce::SpinLock::ScopedLockType held(lock);
        patterns = newPatterns;
    }

    bool isFileSuitable(const juce::File& file) const override
    {
        const juce::String name = file.getFileName();
        const juce::SpinLock::ScopedLockType held(lock);
        if (patterns.isEmpty())
            return true;
        // Case is ignored, so "*.png" also accepts "Photo.PNG".
        for (const auto& pattern : patterns)
            if (name.matchesWildcard(pattern, true))
                return true;
        return false;
    }

    bool isDirectorySuitable(const juce::File&) const override { return true; }

private:
    mutable juce::SpinLock lock;
    juce::StringArray patterns;
};

SxSavePanel::SxSavePanel() : filter(std::make_unique<TypeFilter>())
{
    setName("SxSavePanel");
    titleLabel.setFont(juce::Font(15.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    addAndMakeVisible(titleLabel);

    // The browser keeps a plain pointer to the filter. The filter member is declared before the
    // browser, so it is destroyed after it.
    browser = std::make_unique<juce::FileBrowserComponent>(juce::FileBrowserComponent::saveMode
                                                               | juce::FileBrowserComponent::canSelectFiles,
                                                           juce::File::getSpecialLocation(juce::File::userHomeDirectory),
                                                           filter.get(), nullptr);
    addAndMakeVisible(*browser);
    for (auto* button : { &saveButton, &cancelButton })
    {
        addAndMakeVisible(button);
        button->addListener(this);
    }
    saveButton.addShortcut(juce::KeyPress(juce::KeyPress::returnKey));
    // Needed for keyPressed to receive Escape.
    setWantsKeyboardFocus(true);
    setSize(panelWidth, browserHeight + 90);
}

SxSavePanel::~SxSavePanel()
{
    // The accessory belongs to the caller and is only detached, so it must still exist here unless
    // setAccessoryView(nullptr) came first.
    if (accessory != nullptr)
        removeChildComponent(accessory);
}

void SxSavePanel::setTitle(const juce::String& text)
{
    titleLabel.setText(text, juce::dontSendNotification);
}

void SxSavePanel::setDirectory(const juce::File& folder)
{
    // The name is read before the root changes and put back afterwards, so switching folders keeps
    // what the user typed. A path that is not a folder leaves the root alone.
    const juce::String name = getNameFieldStringValue();
    if (folder.isDirectory())
        browser->setRoot(folder);
    browser->setFileName(name);
}

juce::File SxSavePanel::getDirectory() const
{
    return browser->getRoot();
}

void SxSavePanel::setNameFieldStringValue(const juce::String& name)
{
    browser->setFileName(name);
}

juce::String SxSavePanel::getNameFieldStringValue() const
{
    return browser->getSelectedFile(0).getFileName();
}

void SxSavePanel::setAllowedFileTypes(const juce::StringArray& extensions)
{
    allowedTypes = extensions;
    updateFilter();
}

void SxSavePanel::updateFilter()
{
    // "png" becomes "*.png". The new patterns must be in place before refresh, which scans the
    // folder again with them.
    juce::StringArray patterns;
    for (const auto& extension : allowedTypes)
        patterns.add("*." + extension);
    filter->setPatterns(patterns);
    browser->refresh();
}

void SxSavePanel::setAccessoryView(juce::Component* view)
{
    if (accessory != nullptr)
        removeChildComponent(accessory);
    accessory = view;
    if (accessory != nullptr)
        addAndMakeVisible(accessory);
    const int accessoryHeight = accessory != nullptr ? accessory->getHeight() + margin : 0;
    // Without an accessory the height is 470; one 50 high adds 50 + 12 and gives 532.
    setSize(panelWidth, browserHeight + 90 + accessoryHeight);
    // setSize lays out only when the size changes, so a new view as tall as the old one would
    // otherwise get no position.
    resized();
}

juce::File SxSavePanel::getURL() const
{
    return chosen;
}

void SxSavePanel::beginSheet(juce::Component* parent, std::function<void(int)> done)
{
    completion = std::move(done);
    showing = true;
    if (parent != nullptr)
    {
        parent->addAndMakeVisible(this);
        setCentrePosition(parent->getLocalBounds().getCentre());
        // A parent shorter than the panel would push the title off the top: 470 centred in 400
        // starts at -35, which becomes 0.
        setTopLeftPosition(getX(), juce::jmax(0, getY()));
    }
    enterModalState(true);
}

void SxSavePanel::finish(int result)
{
    // Lets a second call, such as a late answer from the replace question, do nothing, so the
    // callback runs once per sheet.
    if (! showing)
        return;
    showing = false;
    // Set before the callback runs, so the callback can already read getURL.
    chosen = result == 1 ? browser->getSelectedFile(0) : juce::File();
    exitModalState(result);
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
    // The callback is moved out and the member cleared first, so it may call beginSheet again
    // without its new callback being wiped.
    auto done = std::move(completion);
    completion = nullptr;
    if (done)
        done(result);
}

void SxSavePanel::confirmSave()
{
    const juce::File file = browser->getSelectedFile(0);
    // An empty name or a folder cannot be saved to; the panel simply stays open.
    if (getNameFieldStringValue().isEmpty() || file.isDirectory())
        return;
    if (! file.exists())
    {
        finish(1);
        return;
    }
    // The answer can arrive after the panel is gone, and the weak reference is then null.
    // Declining leaves the panel open for another name.
    juce::WeakReference<SxSavePanel> self(this);
    AppAlerts::askOkCancel("Replace File?",
                           "\"" + file.getFileName() + "\" already exists. Do you want to replace it?",
                           [self](bool replace) {
                               if (replace && self != nullptr)
                                   self->finish(1);
                           });
}

void SxSavePanel::buttonClicked(juce::Button* button)
{
    if (button == &saveButton)
        confirmSave();
    else if (button == &cancelButton)
        finish(0);
}

bool SxSavePanel::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        finish(0);
        return true;
    }
    // Other keys are not consumed and travel on to the parent components.
    return false;
}

void SxSavePanel::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(44, 44, 44));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 6.0f);
    g.setColour(juce::Colour(90, 90, 90));
    g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(0.5f), 6.0f, 1.0f);
}

void SxSavePanel::resized()
{
    // Strips are cut from the top and bottom, and the browser takes the rest: 470 - 24 - 24 - 6 -
    // 28 - 12 = 376 high. An accessory uses up exactly the height setAccessoryView added, so the
    // browser keeps its 376.
    auto area = getLocalBounds().reduced(margin);
    titleLabel.setBounds(area.removeFromTop(24));
    area.removeFromTop(6);
    auto buttons = area.removeFromBottom(28);
    saveButton.setBounds(buttons.removeFromRight(90));
    buttons.removeFromRight(8);
    cancelButton.setBounds(buttons.removeFromRight(90));
    area.removeFromBottom(margin);
    if (accessory != nullptr)
    {
        auto row = area.removeFromBottom(accessory->getHeight());
        accessory->setBounds(row.withSizeKeepingCentre(accessory->getWidth(), accessory->getHeight()));
        area.removeFromBottom(margin);
    }
    browser->setBounds(area);
}
