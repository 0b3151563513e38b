// The effect name of one plug-in library; each library is built with its own.
#include "plugin/PluginsMain.h"

const char* const gEffectName = VARN_PLUGIN_EFFECT_NAME;
