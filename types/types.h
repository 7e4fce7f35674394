// The types layer's public interface: subtype records and their queries.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"
