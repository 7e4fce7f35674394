// Overload resolution of constructs that fix the meaning of their parts
// themselves: index and discriminant constraints, assignments, allocators,
// qualified expressions, subtype definitions, and names in contexts that
// expect something other than an expression of a type (call statements,
// expected profiles, subtype marks, tasks, labels, loops, interrupt
// handlers, requeue targets and declarations of the current region).
// Included by expressions.h after the association and tree declarations.
// Each operation reports its own errors unless said otherwise.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

struct _assoc_struct;
struct _tree_error_info;

// ===========================================================================
// Completing index and discriminant constraints
// ===========================================================================

// named_subtype: an array subtype, or an access subtype designating one.
// The constrained subtype, or named_subtype itself on any error.
subtype_ref ovl_complete_index_constraint(source_position location, subtype_ref named_subtype,
                                          _assoc_struct *assoc_list);
// named_subtype: a subtype with known discriminants, or an access subtype
// designating one. The constrained subtype, or named_subtype on any error.
subtype_ref ovl_complete_discriminant_constraint(source_position location, subtype_ref named_subtype,
                                                 _assoc_struct *assoc_list);

// ===========================================================================
// Assignments, allocators, qualified expressions and subtype definitions
// ===========================================================================

// The assignment tree, or a plastic tree.
tree_ref ovl_build_assign_interp(source_position location, tree_list_ref lhs_tree_list, tree_list_ref rhs_tree_list);
// prefix: the subtype mark's interpretations; assoc_list: the parenthesized
// operand (a single positional expression or an aggregate).
tree_ref ovl_build_qualified_expression_interp(source_position location, tree_list_ref prefix,
                                               _assoc_struct *assoc_list);
// name_list: a qualified expression or a subtype mark. The allocator's
// wildcard tree (a plastic tree when the subtype mark does not resolve).
tree_ref ovl_build_allocator_interp(source_position location, tree_list_ref name_list);
// assoc_list: the constraint of new S(...), or null.
tree_ref ovl_build_uninit_allocator_interp(source_position location, tree_list_ref desig_name,
                                           _assoc_struct *assoc_list);
// A subtype tree, a subtype mark or a range of an index or discrete
// subtype definition; the plastic subtype when nothing sensible remains.
subtype_ref ovl_build_subtype_defn_interp(tree_list_ref tree_list);
// S range L .. H: a subtype tree of the constrained subtype.
tree_ref ovl_build_discrete_subtype_interp(tree_list_ref subtype, tree_list_ref constraint);
// S range <>: a subtype tree of a new unconstrained index subtype.
tree_ref ovl_build_index_subtype_interp(tree_list_ref subtype);

// ===========================================================================
// Names in special contexts
// ===========================================================================

tree_ref ovl_resolve_call_or_mci(tree_list_ref interps, bool must_be_entry_call);
// Reporting mode always gives a tree; silent mode gives null when nothing
// fits and only ever sets *is_ambiguous. error_info is not written.
tree_ref ovl_resolve_to_exp_profile(tree_list_ref interps, profile_ref exp_profile, bool report_errors,
                                    bool *is_ambiguous, _tree_error_info **error_info);
// The plastic subtype on failure.
subtype_ref ovl_resolve_name_as_subtype(tree_list_ref interps);
tree_ref ovl_resolve_name_as_task(tree_list_ref name_list);
stmt_sym_ref ovl_resolve_name_as_label(tree_list_ref name_list);
stmt_sym_ref ovl_resolve_name_as_loop(tree_list_ref name_list);
tree_ref ovl_resolve_name_as_handler(tree_list_ref name_list);
tree_ref ovl_resolve_name_as_entry_for_requeue(tree_list_ref name_list);
tree_ref ovl_resolve_name_in_current_region(tree_list_ref name_list, bool is_pragma);
bool ovl_current_region_part_only_has_pragmas();
