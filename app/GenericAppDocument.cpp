#include "app/GenericAppDocument.h"

GenericAppDocument* GenericAppDocument::mainInstance = nullptr;

GenericAppDocument::GenericAppDocument(bool isMainInstance) : juce::Component("GenericAppDocument")
{
    if (isMainInstance)
        mainInstance = this;
}

GenericAppDocument::~GenericAppDocument()
{
    if (mainInstance == this)
        mainInstance = nullptr;
}

void GenericAppDocument::buttonClicked(juce::Button*) {}

void GenericAppDocument::timerCallback(int) {}
