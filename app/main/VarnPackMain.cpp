#include "app/SingleApp.h"

START_JUCE_APPLICATION(SingleApp)
