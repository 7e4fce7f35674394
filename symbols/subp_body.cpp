// (module body; filled in by its module)
#include "symbols.h"
