// The game's global objects, defined here in the order they must be built;
// C++ constructs them in this order and destroys them in reverse.
#include "app/key_names.h"
#include "app/trace.h"

constinit CTraceSettings gc_TraceSettings;
constinit int32_t g_LanguageIndex = 0;
