// Array, record and extension aggregates: resolving an aggregate once its
// type is known. resolve_aggregate_to_array and resolve_aggregate_to_record
// are declared with the wildcard propagation in expressions.h.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

struct array_index_subtype_iterator;
struct _tree_error_info;

// One dimension of an array aggregate, or (when the iterator has no further
// index) one component value. index_iter is positioned at the dimension to
// resolve. The result is null when a component value has no acceptable
// interpretation; the first error found is handed back in *error_info.
tree_ref resolve_index_or_component_of_array_agg(array_index_subtype_iterator index_iter, subtype_ref component_type,
                                                 tree_ref tree, bool copy_wildcard, bool *is_ambiguous,
                                                 _tree_error_info **error_info);

// Whether a static integer value lies in the range of a scalar subtype; a
// subtype without distinct or static bounds accepts every value.
bool value_is_in_subtype_range(tree_ref value, subtype_ref subtype);
