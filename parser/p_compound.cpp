// (module body; filled in by its module)
#include "parser.h"
