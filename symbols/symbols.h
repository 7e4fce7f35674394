// The symbol layer's public interface: symbols, designators, compilation-unit
// records, declarative regions, contexts, representation items on symbols,
// visibility and name lookup.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"
