/*
 * Routes preset contents to one of two layer loaders by their form; any form other than lines is
 * taken as a property set.
 */
#include "layers/LayerPresets.h"

#include "layers/Layer.h"
#include "layers/LayerSaveOptions.h"

bool applyPresetContents(Layer& layer, const PresetFile::Contents& contents)
{
    if (! contents.appliesSomething())
        return false;
    if (contents.form == PresetFile::Form::lines)
    {
        layer.loadLegacyParameters(contents.lines);
        return true;
    }
    const LayerSaveOptions noOptions;
    layer.loadParameters(contents.settings, &noOptions);
    return true;
}
