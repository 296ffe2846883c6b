// NullDisplay lives wholly in its header; this file keeps the folder's
// one-source-per-header layout.
#include "platform/headless/null_display.h"
