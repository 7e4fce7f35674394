// Legality of X'Access and X'Unchecked_Access once the expected access type
// is known.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"
