#pragma once

#include "core/ResourceGroup.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The index of one packed resource archive and the reading of its entries. The
// archive is reached through streams that openStream makes, a new one for the
// index and for every entry read; the reader holds no other state, so several
// readers (one per archive) can live side by side. Offsets and lengths outside
// the data give nothing.
class ResourceArchiveReader
{
public:
    using StreamSource = std::function<std::unique_ptr<juce::InputStream>()>;

    // Reads the index; an archive that cannot be read gives no groups.
    explicit ResourceArchiveReader(StreamSource openStream);

    // The "binaryFileVersion" value (0 when absent).
    int version() const { return archiveVersion; }

    // One group per key of the index, in index order.
    const std::vector<ResourceGroup>& groups() const { return groupList; }

    // The bytes of the first entry of the group whose name equals entry or
    // equals the stored name without its extension, descrambled when the
    // version is above 0; null (and size untouched) when nothing matched or
    // the bytes are not there.
    std::unique_ptr<uint8_t[]> readEntry(const juce::String& group, const juce::String& entry, int& size) const;

private:
    StreamSource source;
    int archiveVersion = 0;
    std::vector<ResourceGroup> groupList;
};
