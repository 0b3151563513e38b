// The plug-in code linked into the tests carries this effect name.
#include "plugin/PluginsMain.h"

const char* const gEffectName = "Stormtone";
