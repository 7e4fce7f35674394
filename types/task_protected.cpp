// (module body; filled in by its module)
#include "types.h"
