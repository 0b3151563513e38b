// Images stored in property sets (compressed and raw forms), image streams with
// and without their "IMAG" block, and swap files. The first byte picks the form.
#include "FuzzSupport.h"

#include "core/Base64Blocks.h"
#include "core/SwapFiles.h"
#include "core/SxAppServices.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"

#include <algorithm>

namespace
{
// Takes over the reference a reader returns; null means it produced no image.
void keep(SxImageRgbaBytes* image)
{
    if (image != nullptr)
        image->release();
}

void keep(SxImageAlphaByte* image)
{
    if (image != nullptr)
        image->release();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzsupport::Split in = fuzzsupport::split(data, size);
    SxPropertySet set;
    // Remainders 0 to 4 pick the numbered forms and 5 the default one, so selector 255 gives 3.
    switch (in.selector % 6)
    {
        case 0:
        {
            juce::MemoryInputStream stream(in.data, in.size, false);
            keep(SxImageRgbaBytes::createFromStream(stream));
            break;
        }
        case 1:
            // Encoding the bytes here means the block is always well formed, and the input
            // exercises what lies behind the base64 layer.
            set.setString("k_data", encodeBase64Block(in.data, in.size));
            keep(SxImageRgbaBytes::createFromPropertySet(set, "k", false));
            keep(SxImageAlphaByte::createFromPropertySet(set, "k", false));
            break;
        case 2:
        {
            // Raw form: "<width>\n<height>\n" as text, then the pixel bytes.
            const auto* end = in.data + in.size;
            // For "2\n3\nABCD" first is at offset 1, second at 3 and pixels at 4, leaving four
            // pixel bytes. A missing newline moves the later markers to end, which leaves the
            // height or the pixels empty.
            const auto* first = std::find(in.data, end, '\n');
            const auto* second = first == end ? end : std::find(first + 1, end, '\n');
            const auto* pixels = second == end ? end : second + 1;
            juce::String width, height;
            // Without a first newline, second equals first and second - first - 1 would be -1, a
            // huge size_t, so the height is then left empty.
            if (!fuzzsupport::textOf(in.data, (size_t) (first - in.data), width)
                || (first != end && !fuzzsupport::textOf(first + 1, (size_t) (second - first - 1), height)))
                break;
            set.setString("k_width", width);
            set.setString("k_height", height);
            set.setString("k_data", encodeBase64Block(pixels, (size_t) (end - pixels)));
            keep(SxImageRgbaBytes::createFromPropertySet(set, "k", true));
            keep(SxImageAlphaByte::createFromPropertySet(set, "k", true));
            break;
        }
        case 3:
        {
            juce::String text;
            if (fuzzsupport::textOf(in.data, in.size, text))
            {
                // The text is stored unencoded, unlike in the forms above, so malformed base64
                // reaches the reader too.
                set.setString("k_data", text);
                keep(SxImageRgbaBytes::createFromPropertySet(set, "k", false));
            }
            break;
        }
        case 4:
        {
            const juce::File file = SxAppServices::get().getApplicationDataFolder().getChildFile("fuzz.swap");
            // The data folder lies under the scratch home and may not exist yet. Each input
            // overwrites the same file, which is then read back by the same name.
            file.getParentDirectory().createDirectory();
            file.replaceWithData(in.data, in.size);
            SxImageRgbaBytes image;
            swapImageFromDisk(image, "fuzz.swap", false);
            break;
        }
        default:
        {
            // The stream form read through the property set's XML form.
            set.setString("propertyImageCount", "1");
            // Index 0 matches the count of 1 set above.
            set.setString("propertyImage0_data", encodeBase64Block(in.data, in.size));
            set.setString("propertyPath0", "p");
            SxPropertySet copy;
            // The copy starts empty, so all it holds has passed through the XML.
            copy.fromXml(*set.toXml());
            break;
        }
    }
    return 0;
}
