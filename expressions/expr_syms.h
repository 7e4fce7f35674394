// Readers of symbol and type records that the expression layer needs and
// that the symbol and types layers do not offer yet. Each reads the plain
// record fields through the reference's context; when the owning layer
// offers the operation, the reader here goes.
#pragma once

#include "tree_internal.h"
#include "symbols.h"
#include "types.h"

inline bool expr_sym_is(sym_ref sym, sym_kind_enum kind) {
  return sym.sym_ref_sym != nullptr && sym_kind(sym) == kind;
}
inline bool expr_sym_is_obj(sym_ref sym) { return expr_sym_is(sym, SYM_KIND_OBJ); }
inline bool expr_sym_is_subp(sym_ref sym) { return expr_sym_is(sym, SYM_KIND_SUBP); }
inline bool expr_sym_is_subtype(sym_ref sym) { return expr_sym_is(sym, SYM_KIND_SUBTYPE); }

inline bool expr_obj_is_kind(sym_ref sym, obj_kind_enum kind) {
  return expr_sym_is_obj(sym) && sym_to_obj_sym(sym).sym_ref_sym->obj_sym_kind == kind;
}
inline bool expr_subp_is_kind(sym_ref sym, subp_kind_enum kind) {
  return expr_sym_is_subp(sym) && sym_to_subp_sym(sym).sym_ref_sym->kind == kind;
}

// The renamed name of a subprogram renaming as stored; null when none.
inline tree_ref expr_subp_renaming_of_stored(subp_sym_ref subp) {
  if (subp.sym_ref_sym == nullptr || subp.sym_ref_sym->kind != SUBP_KIND_RENAMING ||
      subp.sym_ref_sym->special_info == nullptr) {
    return NULL_TREE_REF;
  }
  return subp.sym_ref_sym->special_info->renaming_info.renaming_of;
}
inline bool expr_component_atomic_is_specified(obj_sym_ref obj) {
  return obj.sym_ref_sym->obj_sym_kind == OBJ_KIND_COMPONENT &&
         obj.sym_ref_sym->obj_sym_info.component_obj_info.atomic_is_specified != 0;
}
inline bool expr_component_volatile_is_specified(obj_sym_ref obj) {
  return obj.sym_ref_sym->obj_sym_kind == OBJ_KIND_COMPONENT &&
         obj.sym_ref_sym->obj_sym_info.component_obj_info.volatile_is_specified != 0;
}
inline subtype_ref expr_profile_return_subtype(profile_ref profile) {
  if (profile.profile_ref_profile == nullptr) return NULL_SUBTYPE_REF;
  subtype_ref result = profile.profile_ref_profile->profile_return_subtype;
  if (profile.profile_ref_context != nullptr && result.subtype_ref_subtype != nullptr) {
    result = subtype_with_improvement(profile.profile_ref_context, result);
  }
  return result;
}
inline profile_ref expr_profile_with_improvement(context_ptr context, profile_ref profile) {
  if (context != nullptr && profile.profile_ref_context != nullptr) {
    profile.profile_ref_context = improve_context(context, profile.profile_ref_context);
  }
  return profile;
}

// The first subtype of the type that a single task or protected object
// declaration introduced, given the completed type; null otherwise.
subtype_ref expr_subtype_completion_of(subtype_ref first_subtype);
// The subtype's first subtype is universal_integer, universal_real or
// universal_fixed.
inline bool expr_is_universal(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype)) return false;
  subtype_ref first = subtype_first_subtype(subtype);
  for (subtype_ref u : {global_std.std_universal_integer, global_std.std_universal_real,
                        global_std.std_universal_fixed}) {
    if (!is_null_subtype_ref(u) && first.subtype_ref_subtype == subtype_first_subtype(u).subtype_ref_subtype) {
      return true;
    }
  }
  return false;
}
// The subtype of a typed tree, or null.
inline subtype_ref expr_typed_subtype(const tree_struct *tree) {
  return tree->sem_attributes.typed_sem_info.tree_subtype;
}
inline staticness_kind_enum expr_staticness(const tree_struct *tree) {
  return tree->sem_attributes.typed_sem_info.tree_staticness_kind;
}
inline void expr_set_staticness(tree_struct *tree, staticness_kind_enum staticness) {
  tree->sem_attributes.typed_sem_info.tree_staticness_kind = staticness;
}
inline const void *expr_known_word(const tree_struct *tree) {
  return tree->sem_attributes.typed_sem_info.tree_known_value.known_value_word;
}
// The operand of a tree in the tree's context (descending rule).
inline tree_ref expr_descend(tree_ref tree, tree_ref operand) {
  if (tree.tree_context != nullptr) return tree_ref{tree.tree_context, operand.tree_info};
  return operand;
}
inline tree_ref expr_descend_ptr(tree_ref tree, tree_struct *operand) {
  return tree_ref{tree.tree_context, operand};
}
inline sym_ref expr_improved(context_ptr context, sym_ref sym) {
  return context != nullptr ? sym_with_improvement(context, sym) : sym;
}

// Gives back the storage of long static strings (end of a source file).
void expr_reset_static_strings();
