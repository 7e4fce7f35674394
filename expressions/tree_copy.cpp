// Copying a tree: one new node; operands, lists, known values, error
// information, symbols and subtypes stay shared with the source.
#include <cstring>

#include "diag.h"
#include "tree_internal.h"

// Parenthesization, error status and flags, spans and error information.
static void general_tail(tree_struct *copy, const tree_struct *source) {
  copy->tree_is_parenthesized = source->tree_is_parenthesized;
  inherit_all_tree_booleans(copy, source, nullptr);
  if (sourcepos_spanning_info_needed) {
    copy->tree_location->fsrcpos_start_position = source->tree_location->fsrcpos_start_position;
    copy->tree_location->fsrcpos_end_position = source->tree_location->fsrcpos_end_position;
  }
  if (source->tree_error != nullptr) copy->tree_error = source->tree_error;
}

// The typed attributes without the wildcard and tagged kind, then the
// general tail.
static void typed_tail(tree_struct *copy, const tree_struct *source) {
  copy_non_wildcard_typed_attributes(copy, source);
  general_tail(copy, source);
}

// A class-dependent tail: typed for cl_typed, general otherwise.
static void class_tail(tree_struct *copy, const tree_struct *source) {
  if (source->tree_class == cl_typed) {
    typed_tail(copy, source);
  } else {
    general_tail(copy, source);
  }
}

tree_struct *copy_tree(tree_struct *tree) {
  source_position position = tree_source_position(tree);
  tree_kind_enum kind = tree->tree_kind;
  tree_class_enum source_class = tree->tree_class;
  tree_struct *copy = nullptr;

  switch (kind) {
    case tr_token:
    case tr_assign:
    case tr_generic_formal:
      NYI_msg(nullptr, expr_current_token_position(), "Returning original tree",
              "copy_tree is called with NYI tree type");
      return tree;

    case tr_plastic:
      return new_plastic_tree(position);

    case tr_sym:
      copy = new_sym_tree(position, tree->tree_suboperands.sym_suboperands.sym);
      copy->tree_suboperands.sym_suboperands.sym_prefix = tree->tree_suboperands.sym_suboperands.sym_prefix;
      if (source_class == cl_typed) {
        copy->tree_class = cl_typed;
        typed_tail(copy, tree);
      } else {
        general_tail(copy, tree);
      }
      return copy;

    case tr_call:
    case tr_dereference:
    case tr_indexed:
    case tr_selected:
    case tr_attribute:
    case tr_character_literal:
      copy = expr_alloc_tree(position, kind);
      expr_start_class(copy, source_class);
      break;

    case tr_allocator:
    case tr_slice:
    case tr_aggregate:
    case tr_conversion:
    case tr_qualified:
    case tr_unary_operator:
    case tr_predefined_operator:
    case tr_known_integer:
    case tr_known_real:
    case tr_string_literal:
    case tr_null_literal:
    case tr_box:
      copy = expr_alloc_tree(position, kind);
      expr_start_class(copy, cl_typed);
      break;

    case tr_binary_operator:
      copy = expr_alloc_tree(position, kind);
      expr_start_class(copy, source_class);
      break;
  }

  // The operand record of the kind, shared with the source; the location
  // record stays the copy's own.
  memcpy(static_cast<void *>(&copy->tree_suboperands), static_cast<const void *>(&tree->tree_suboperands),
         tree_allocation_size(kind) - offsetof(tree_struct, tree_suboperands));

  switch (kind) {
    case tr_call:
    case tr_character_literal:
      class_tail(copy, tree);
      break;
    case tr_dereference:
    case tr_indexed:
      // A callable dereference or indexed tree keeps the callable start
      // state: its profile is not copied.
      class_tail(copy, tree);
      break;
    case tr_selected:
      if (source_class == cl_callable) {
        copy->sem_attributes.callable_sem_info = tree->sem_attributes.callable_sem_info;
      }
      class_tail(copy, tree);
      break;
    case tr_attribute:
      if (source_class == cl_typed) {
        typed_tail(copy, tree);
      } else {
        if (source_class == cl_subtype) {
          copy->sem_attributes.subtype_sem_info.tree_subtype = tree->sem_attributes.subtype_sem_info.tree_subtype;
        }
        general_tail(copy, tree);
      }
      break;
    case tr_predefined_operator:
      // The typed start state: the source's subtype and wildcard are not
      // carried over.
      general_tail(copy, tree);
      break;
    default:
      typed_tail(copy, tree);
      break;
  }
  return copy;
}

tree_ref copy_tree_ref(tree_ref source) { return tree_ref{source.tree_context, copy_tree(source.tree_info)}; }
