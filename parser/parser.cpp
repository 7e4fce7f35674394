// Placeholder translation unit until the folder's modules land.
#include "parser.h"
