#include "ilgen.h"
