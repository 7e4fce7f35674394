// Walks over resolved trees: the work that needs the final interpretation
// of an expression (freezing what it names, cross-references,
// preelaborability, the checks repeated in instances, source spans) is
// done in one walk over the chosen tree.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

// The work a walk does; passed by value.
struct tree_walk_actions {
  bool do_freezing;             // freeze the symbols and subtypes the tree names
  bool generate_xrefs;          // record cross-references for the names
  bool check_preelaborability;  // report what is not preelaborable (RM 10.2.1)
  bool check_instantiation;     // repeat the convertibility and 'Access checks
  bool copy_tree;               // keeps the walk going inside statements; nothing else
  bool set_source_span;         // widen the start and end positions of locations
};

// Walks the tree and returns it (a null tree at once).
tree_ref walk_tree(tree_ref tree, tree_walk_actions actions);
// walk_tree with do_freezing alone.
void freeze_tree(tree_ref tree);
// walk_tree with check_preelaborability and check_instantiation.
void check_instantiation_tree(tree_ref tree);
// The walk of the aggregate of an enumeration representation clause: static
// trees do not switch freezing on, choices and anonymous array subtypes are
// not frozen.
tree_ref walk_enumeration_aggregate_tree(tree_ref tree, tree_walk_actions actions);
// Records the references of the prefix chain of an expanded name,
// outermost first.
void generate_xref_expanded_name(tree_ref tree);
// A dereference of a symbol, or a chain of dereferences ending in one.
bool is_beginning_access_type_prefix(tree_ref tree);

// 1 while walk_enumeration_aggregate_tree is walking, else 0.
extern int walking_enumeration_aggregate;
// 1 while the outermost selected component of a cross-reference walk is in
// progress, else 0.
extern int walking_selected_tree;
