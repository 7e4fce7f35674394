// (module body; filled in by its module)
#include "expressions.h"
