// NullDisplay lives wholly in its header; this file keeps the folder's
// one-source-per-header layout.
#include "platform/recorder/null_display.h"
