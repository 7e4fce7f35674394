// The parser's public interface.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"
