// Generic actual parts: matching associations to a generic's formals,
// defaults, the analysis of one actual against its formal (objects and
// subprograms here; types in generic_match, packages in formal_pkg), and
// the set-up of formal packages.
#pragma once

#include "sym_refs.h"
#include "tree_refs.h"
#include "tree_walk.h"

struct _assoc_struct;

// Matches and analyses a whole generic actual part (null when there is
// none) against the formals of `generic`, filling the formals' ILI slots in
// `instance_context`.
void analyze_generic_actuals(context_struct *instance_context, generic_sym_ref generic,
                             _assoc_struct *assoc_list);
// Analyses one actual against one formal and fills the formal's slot; a
// null actual stands for a missing one (the slot receives a plastic tree).
void analyze_one_generic_actual(context_struct *instance_context, tree_ref actual, sym_ref formal);
// The walk every resolved actual gets: freezing, cross-references when
// saved, preelaborability in a preelaborated unit outside a generic
// declaration, spans when kept.
tree_walk_actions generic_actual_walk_actions();
// Fills an object formal's slot with its resolved actual and checks an
// in out actual.
void init_slot_for_formal_obj(context_struct *instance_context, tree_ref actual, tree_ref formal_tree);

// Whether a declaration of a formal part is a formal of its own (inherited
// subprograms and the implicit "/=" of a formal "=" are not).
bool generic_decl_is_formal(sym_ref decl);
// The generic formal tree of an object or subprogram formal as the formal
// part stored it (the null tree for other kinds).
tree_ref generic_formal_tree_of(sym_ref formal);

// Formal packages (formal_pkg.cpp). A formal package with an actual part
// (null when it has no parenthesis) ...
void init_formal_pkg(pkg_sym_ref formal_pkg, generic_sym_ref template_generic, _assoc_struct *assoc_list);
// ... and one with a box.
void init_formal_pkg_with_box(pkg_sym_ref formal_pkg, generic_sym_ref template_generic);
// Maps each formal of the context's generic to itself in that context
// (recursively over nested formal packages).
void update_formals_in_pkg_with_box(context_struct *instance_context);
// The formal-package branch of analyze_one_generic_actual.
void analyze_formal_pkg_actual(context_struct *instance_context, tree_ref actual, pkg_sym_ref formal_pkg);
