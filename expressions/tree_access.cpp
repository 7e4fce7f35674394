// Tree queries: static accessibility levels, access parameters, static
// denotation, call names and renamings of predefined operators.
#include "diag.h"
#include "expr_syms.h"

// Reads the symbol operands without a test, so the tree must be known to be a tr_sym; is_sym_tree
// is the usual guard.
static sym_ref ref_sym(tree_ref tree) {
  return expr_improved(tree.tree_context, tree.tree_info->tree_suboperands.sym_suboperands.sym);
}

static bool is_sym_tree(tree_ref tree) { return tree.tree_info != nullptr && tree.tree_info->tree_kind == tr_sym; }

// Renaming chains are bounded so that a damaged chain cannot loop.
constexpr int MAX_RENAMING_STEPS = 10000;

// The renamed object of a symbol tree naming an object renaming, followed
// while the renamed name is again such a renaming; the tree itself when it
// names no object renaming.
static tree_ref follow_object_renamings(tree_ref tree) {
  for (int steps = 0; steps < MAX_RENAMING_STEPS && is_sym_tree(tree); steps++) {
    // The symbol is read afresh on each pass, in the context that came with the last renamed name.
    // For A renaming B and B renaming C, the walk ends at the tree for C.
    sym_ref sym = ref_sym(tree);
    if (!expr_obj_is_kind(sym, OBJ_KIND_RENAMING)) break;
    tree_ref renamed = obj_renames(sym_to_obj_sym(sym));
    // A renaming without a renamed tree ends the walk at the renaming itself, so the result has a
    // null tree just when the argument had one.
    if (renamed.tree_info == nullptr) break;
    tree = renamed;
  }
  return tree;
}

// The same walk for subprograms. It ends at the first name that is not a symbol, such as a
// predefined operator or an attribute, and tree_ref_is_renaming_of_predefined_operator relies on
// getting that tree back.
static tree_ref follow_subp_renamings(tree_ref tree) {
  for (int steps = 0; steps < MAX_RENAMING_STEPS && is_sym_tree(tree); steps++) {
    sym_ref sym = ref_sym(tree);
    if (!expr_subp_is_kind(sym, SUBP_KIND_RENAMING)) break;
    tree_ref renamed = subp_is_renaming_of(sym_to_subp_sym(sym));
    if (renamed.tree_info == nullptr) break;
    tree = renamed;
  }
  return tree;
}

// ---------------------------------------------------------------------------
// Accessibility levels
// ---------------------------------------------------------------------------

static int32_t with_delta(tree_ref tree, int32_t level) {
  // A recorded level belongs to the place where the tree was built; the context adds its own
  // offset. A level of 2 seen through a context with delta 1 gives 3, and without a context it
  // stays 2.
  return tree.tree_context != nullptr ? level + context_accessibility_delta(tree.tree_context) : level;
}

// Looks just at where the type is declared: in a region that belongs to a subprogram. The caller
// tests for an anonymous access type first, since this does not.
static bool is_access_parameter_type(subtype_ref subtype) {
  region_ref region = subtype_region_of_type(subtype);
  return !is_null_region_ref(region) && expr_sym_is_subp(region_containing_sym(region));
}

// Renamings are resolved first, then the name is peeled down to the object, call or access value
// that fixes the level. The result -1 means that no static level is known. For X.F(3) the indexed
// name leads to X.F, that leads to X, and the level is that of the symbol X.
int32_t tree_ref_accessibility_level(tree_ref tree) {
  tree = follow_object_renamings(follow_subp_renamings(tree));
  tree_struct *treep = tree.tree_info;
  if (treep == nullptr) return -1;
  const tree_suboperands_union &ops = treep->tree_suboperands;
  switch (treep->tree_kind) {
    case tr_indexed: return tree_ref_accessibility_level(expr_descend(tree, ops.indexed_suboperands.indexed_prefix));
    case tr_slice: return tree_ref_accessibility_level(expr_descend(tree, ops.slice_suboperands.slice_prefix));
    case tr_selected: return tree_ref_accessibility_level(expr_descend(tree, ops.selected_suboperands.selected_prefix));
    case tr_conversion:
      return tree_ref_accessibility_level(expr_descend(tree, ops.conversion_suboperands.conversion_operand));
    case tr_qualified:
      return tree_ref_accessibility_level(expr_descend(tree, ops.qualified_suboperands.qualified_operand));
    case tr_attribute:
    case tr_binary_operator:
    case tr_unary_operator:
    case tr_predefined_operator:
      if (treep->tree_class != cl_typed) return -1;
      // Such a value takes the level recorded when its tree was built, adjusted for the context.
      return with_delta(tree, treep->sem_attributes.typed_sem_info.tree_accessibility_level);
    case tr_call: {
      subtype_ref subtype = tree_ref_subtype(tree);
      // A result returned by reference takes the level of the called name; any other result takes
      // the level recorded for the call itself.
      if (subtype_is_return_by_ref(subtype)) {
        return tree_ref_accessibility_level(expr_descend(tree, ops.call_suboperands.call_name));
      }
      return with_delta(tree, ops.call_suboperands.call_accessibility_level);
    }
    case tr_dereference: {
      tree_ref access_value = expr_descend(tree, ops.dereference_suboperands.dereference_name);
      subtype_ref access_type = tree_ref_subtype(access_value);
      if (subtype_is_plastic(access_type)) return -1;
      // An access parameter's level depends on the caller, so it is not known statically. Another
      // anonymous access type takes the level of the object that holds the access value.
      if (subtype_is_of_anonymous_type(access_type)) {
        if (subtype_is_access(access_type) && is_access_parameter_type(access_type)) return -1;
        return tree_ref_accessibility_level(access_value);
      }
      // For a named access type the level is that of the region declaring its ultimate ancestor,
      // so a derived type counts as deep as the type it comes from.
      region_ref region = subtype_region_of_type(subtype_ultimate_ancestor(access_type));
      return is_null_region_ref(region) ? -1 : region_accessibility_level(region);
    }
    case tr_sym: {
      sym_ref sym = ref_sym(tree);
      if (sym.sym_ref_sym == nullptr) return -1;
      if (expr_sym_is_obj(sym)) {
        subtype_ref subtype = obj_subtype(sym_to_obj_sym(sym));
        if (!is_null_subtype_ref(subtype) && subtype_is_access_to_obj(subtype) && subtype_is_of_anonymous_type(subtype)) {
          // An access discriminant counts as one level deeper than its own symbol: a symbol at
          // level 2 gives 3. Other objects of an anonymous access-to-object type have no static
          // level.
          if (obj_sym_kind(sym_to_obj_sym(sym)) == OBJ_KIND_DISCRIM) return sym_accessibility_level(sym) + 1;
          return -1;
        }
      }
      return sym_accessibility_level(sym);
    }
    default:
      return -1;
  }
}

// The comparison is strict: a tree at level 3 is deeper than a type at level 2, but not than one
// at level 3. A null type, an anonymous access type and a type without a region all give false,
// and an unknown tree level of -1 does not exceed a level of 0 or more.
bool tree_ref_is_statically_deeper_than_type(tree_ref tree, subtype_ref type) {
  if (is_null_subtype_ref(type)) return false;
  if (subtype_is_access(type)) {
    if (subtype_is_of_anonymous_type(type)) return false;
    type = subtype_ultimate_ancestor(type);
  }
  region_ref region = subtype_region_of_type(type);
  if (is_null_region_ref(region)) return false;
  return tree_ref_accessibility_level(tree) > region_accessibility_level(region);
}

// ---------------------------------------------------------------------------
// Access parameters
// ---------------------------------------------------------------------------

sym_ref tree_ref_obj_acc_param(tree_ref tree) {
  // Walks from an object down to the dereference it is part of and asks whether the access value
  // came from an access parameter. For P.all.F(2) it goes through the index and the component to
  // the dereference, and ends with P. Renamings are followed at the start alone, not below a
  // prefix.
  tree = follow_object_renamings(tree);
  for (int steps = 0; steps < MAX_RENAMING_STEPS && tree.tree_info != nullptr; steps++) {
    const tree_suboperands_union &ops = tree.tree_info->tree_suboperands;
    switch (tree.tree_info->tree_kind) {
      // Here continue applies to the loop, so the null test and the step limit are checked again
      // before the next node.
      case tr_indexed: tree = expr_descend(tree, ops.indexed_suboperands.indexed_prefix); continue;
      case tr_selected: tree = expr_descend(tree, ops.selected_suboperands.selected_prefix); continue;
      case tr_conversion: tree = expr_descend(tree, ops.conversion_suboperands.conversion_operand); continue;
      case tr_dereference:
        return tree_ref_access_val_acc_param(expr_descend(tree, ops.dereference_suboperands.dereference_name));
      default: return NULL_SYM_REF;
    }
  }
  return NULL_SYM_REF;
}

// Works together with tree_ref_obj_acc_param, each calling the other as the name alternates
// between objects and access values. The tree must be of an access subtype; a named access type is
// ruled out at once, as an access parameter has an anonymous one.
sym_ref tree_ref_access_val_acc_param(tree_ref tree) {
  subtype_ref subtype = tree_ref_subtype(tree);
  CONSISTENCY_CHECK_TEXT(subtype_is_access(subtype), "subtype_is_access(subtype)");
  if (!subtype_is_of_anonymous_type(subtype)) return NULL_SYM_REF;
  tree_struct *treep = tree.tree_info;
  switch (treep->tree_kind) {
    case tr_sym: {
      sym_ref sym = ref_sym(tree);
      return expr_obj_is_kind(sym, OBJ_KIND_FORMAL_PARAM) ? sym : NULL_SYM_REF;
    }
    case tr_attribute:
      if (treep->tree_suboperands.attribute_suboperands.attribute_kind != attr_access) return NULL_SYM_REF;
      // The access value points at the prefix, so the question passes to that object. A selected
      // access component likewise passes it to the enclosing object.
      return tree_ref_obj_acc_param(expr_descend(tree, treep->tree_suboperands.attribute_suboperands.attribute_prefix));
    case tr_selected:
      return tree_ref_obj_acc_param(expr_descend(tree, treep->tree_suboperands.selected_suboperands.selected_prefix));
    default:
      return NULL_SYM_REF;
  }
}

// ---------------------------------------------------------------------------
// Static denotation
// ---------------------------------------------------------------------------

static bool denotes_an_entity(tree_ref tree, tree_ref *the_entity, int depth) {
  // The depth counts renamings and attribute prefixes together. On a false result the_entity is
  // left as it was, so callers must test the result before reading it.
  tree_struct *treep = tree.tree_info;
  if (treep == nullptr || depth > MAX_RENAMING_STEPS) return false;
  switch (treep->tree_kind) {
    case tr_sym: {
      sym_ref sym = ref_sym(tree);
      if (expr_subp_is_kind(sym, SUBP_KIND_RENAMING)) {
        tree_ref renamed = subp_is_renaming_of(sym_to_subp_sym(sym));
        // A renaming of a generic formal is not followed; the renaming symbol itself is then the
        // entity. The same happens when there is no renamed tree.
        if (renamed.tree_info != nullptr && renamed.tree_info->tree_kind != tr_generic_formal) {
          return denotes_an_entity(renamed, the_entity, depth + 1);
        }
      } else if (expr_obj_is_kind(sym, OBJ_KIND_RENAMING)) {
        tree_ref renamed = obj_renames(sym_to_obj_sym(sym));
        if (renamed.tree_info != nullptr) return denotes_an_entity(renamed, the_entity, depth + 1);
      }
      *the_entity = tree;
      return true;
    }
    case tr_character_literal:
      *the_entity = tree;
      return true;
    case tr_predefined_operator:
      if (treep->tree_class != cl_callable) return false;
      *the_entity = tree;
      return true;
    case tr_attribute: {
      // The prefix has to denote an entity, but which one does not matter: the entity reported is
      // the attribute itself.
      tree_ref prefix_entity;
      if (!denotes_an_entity(expr_descend(tree, treep->tree_suboperands.attribute_suboperands.attribute_prefix),
                             &prefix_entity, depth + 1)) {
        return false;
      }
      *the_entity = tree;
      return true;
    }
    default:
      return false;
  }
}

bool tree_ref_statically_denotes_an_entity(tree_ref tree, tree_ref *the_entity) {
  return denotes_an_entity(tree, the_entity, 0);
}

// ---------------------------------------------------------------------------
// Call names
// ---------------------------------------------------------------------------

static bool call_name_sym(call_tree_ref call, sym_ref *sym) {
  // Stores the symbol before testing that it is a subprogram, so sym can be set even when the
  // result is false. The callers therefore use it just after a true result.
  if (call.tree_info == nullptr || call.tree_info->tree_kind != tr_call) return false;
  tree_ref name = expr_descend(call, call.tree_info->tree_suboperands.call_suboperands.call_name);
  if (!is_sym_tree(name)) return false;
  *sym = ref_sym(name);
  return expr_sym_is_subp(*sym);
}

bool tree_ref_call_name_is_user_equality(call_tree_ref call) {
  sym_ref sym;
  return call_name_sym(call, &sym) && subp_is_user_equality_returning_boolean(sym_to_subp_sym(sym));
}

bool tree_ref_call_name_is_user_inequality(call_tree_ref call) {
  sym_ref sym;
  // An inequality is recognized by the link to the equality it belongs to; no operator name is
  // compared.
  return call_name_sym(call, &sym) && sym_to_subp_sym(sym).sym_ref_sym->corresponding_equal.sym_ref_sym != nullptr;
}

bool tree_ref_call_name_is_generic_actual_subp(call_tree_ref call) {
  sym_ref sym;
  if (!call_name_sym(call, &sym) || subp_kind(sym_to_subp_sym(sym)) != SUBP_KIND_RENAMING) return false;
  subp_sym_ref subp = sym_to_subp_sym(sym);
  // The renaming is fetched as stored, before improvement, because the formal shows up in that
  // form alone.
  tree_ref stored = expr_subp_renaming_of_stored(subp);
  if (stored.tree_info == nullptr || stored.tree_info->tree_kind != tr_generic_formal) return false;
  tree_ref seen = improve_formal_tree(subp.sym_ref_context, stored);
  // If the formal is replaced when seen from the subprogram's context, an actual has been
  // supplied. If it is still a formal, the call is inside the generic itself.
  return seen.tree_info != nullptr && seen.tree_info->tree_kind != tr_generic_formal;
}

bool tree_ref_is_renaming_of_predefined_operator(tree_ref call_name, profile_ref call_profile,
                                                 tree_ref *renamed_call_name) {
  *renamed_call_name = call_name;
  if (call_name.tree_info == nullptr) return false;
  // Renamings are followed just for a profile with the intrinsic convention. Otherwise the output
  // is the call name as given.
  if (call_name_is_renaming(call_name.tree_info) && call_profile.profile_ref_profile != nullptr &&
      call_profile.profile_ref_profile->profile_info != nullptr &&
      call_profile.profile_ref_profile->profile_info->profile_calling_convention == CONVENTION_INTRINSIC) {
    CONSISTENCY_CHECK_TEXT(call_name.tree_info->tree_kind == tr_sym, "tree_kind(tree_ref_info(call_name))==tr_sym");
    *renamed_call_name = follow_subp_renamings(call_name);
  }
  // Also true when the call name was a predefined operator to begin with and no renaming was
  // followed. The output is set on every path, including those that return false.
  return renamed_call_name->tree_info != nullptr && renamed_call_name->tree_info->tree_kind == tr_predefined_operator;
}
