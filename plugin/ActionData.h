#pragma once

#include "plugin/VarnFilterHost.h"

// Recording of the application's settings text in the host's action under
// 'aeSA', and reading it back on a replay.

// Reads the recorded text into the globals record and answers whether the
// run is non-interactive (playInfo other than plugInDialogDisplay).
bool ReadActionData();

// Records the text the application returned; 0, or the writer's close result.
int16_t WriteForAction();

// The current key's text as a new NUL-terminated malloc'd text, or null.
char* get_cstring(VarnReadDescriptorRef reader);

// Puts text (without its NUL) under key as a text value; the host's result.
VarnErr put_cstring(VarnWriteDescriptorRef writer, VarnKey key, const char* text);
