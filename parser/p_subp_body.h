// (module interface; filled in by its module)
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"
