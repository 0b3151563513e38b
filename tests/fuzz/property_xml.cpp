// The XML form of property sets, as stored under a key of another set, with
// the images and masks it carries.
#include "FuzzSupport.h"

#include "core/SxPropertySet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    juce::String text;
    if (!fuzzsupport::storedValueOf(data, size, text))
        return 0;
    juce::PropertySet source;
    source.setValue("k", text);
    SxPropertySet set = SxPropertySet::fromXmlValue(source, "k");
    set.getIntValue("propertyImageCount");
    set.getDoubleValue("k");
    set.toXml();
    return 0;
}
