// Internals of the tree modules: allocation, start states, and the current
// region's context and level that new trees take.
#pragma once

#include "expressions.h"
#include "options.h"
#include "symbols.h"
#include "types.h"

// The context and accessibility level of the region on top of the current
// compilation unit's visibility stack; null and 0 while no unit is open.
context_ptr expr_current_context();
int32_t expr_current_accessibility_level();
// The position of the current token, or the null position outside a source.
source_position expr_current_token_position();

// A zero-filled tree of the kind with its location record; tree_class is
// cl_other and no attributes are started.
tree_struct *expr_alloc_tree(source_position position, tree_kind_enum kind);
// Sets the class and starts its attributes (typed for cl_typed and cl_range,
// callable, subtype; nothing for cl_other).
void expr_start_class(tree_struct *tree, tree_class_enum tree_class);
