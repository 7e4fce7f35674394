// Tree queries through references: the subtype, views, callable entities,
// names, objects, and atomic and volatile objects. Symbols, subtypes and
// profiles are read through the reference's context; an operand is taken
// in that context (the descending rule).
#include "diag.h"
#include "expr_syms.h"

// The caller must already have checked that the node exists and is a tr_sym, since the suboperands
// are read without a test.
static sym_ref ref_sym(tree_ref tree) {
  return expr_improved(tree.tree_context, tree.tree_info->tree_suboperands.sym_suboperands.sym);
}

// As ref_sym, but for the component name of a tr_selected node; the same check is left to the
// caller.
static sym_ref ref_selected_name(tree_ref tree) {
  return expr_improved(tree.tree_context, tree.tree_info->tree_suboperands.selected_suboperands.selected_name);
}

// ---------------------------------------------------------------------------
// Subtype and views
// ---------------------------------------------------------------------------

subtype_ref tree_ref_subtype(tree_ref tree) {
  tree_struct *treep = tree.tree_info;
  // An own subtype, when there is one, wins and is seen through the context. Failing that, a box
  // gives NULL_SUBTYPE_REF, and everything else, a null reference included, gives a plastic
  // subtype, so callers need a null test only where a box can occur.
  subtype_ref subtype = subtype_if_object_value_range_subtype(treep);
  if (!is_null_subtype_ref(subtype)) {
    if (tree.tree_context != nullptr) subtype = subtype_with_improvement(tree.tree_context, subtype);
    return subtype;
  }
  if (treep != nullptr && treep->tree_kind == tr_box) return NULL_SUBTYPE_REF;
  return new_plastic_first_subtype();
}

tagged_kind_enum tree_ref_tagged_kind(tree_ref tree) {
  tree_struct *treep = tree.tree_info;
  if (treep == nullptr) return no_tag;
  // The class is tested before the kind, so a symbol node already classed as typed answers from
  // its stored attribute; the symbol query serves only those not yet typed. The variable and
  // aliased queries below follow the same order.
  if (treep->tree_class == cl_typed) return treep->sem_attributes.typed_sem_info.tree_tagged_kind;
  if (treep->tree_kind == tr_sym) return sym_tree_ref_tagged_kind(tree);
  return no_tag;
}

bool tree_ref_is_variable(tree_ref tree) {
  tree_struct *treep = tree.tree_info;
  // Parentheses turn a variable into a mere value, so (X) is not a variable even where X is. The
  // aliased query below has no such test.
  if (treep == nullptr || treep->tree_is_parenthesized) return false;
  if (treep->tree_class == cl_typed) return treep->sem_attributes.typed_sem_info.tree_is_variable;
  if (treep->tree_kind == tr_sym) return sym_tree_ref_is_variable(tree);
  return false;
}

bool tree_ref_is_aliased_view(tree_ref tree) {
  tree_struct *treep = tree.tree_info;
  if (treep == nullptr) return false;
  if (treep->tree_class == cl_typed) return treep->sem_attributes.typed_sem_info.tree_is_aliased;
  if (treep->tree_kind == tr_sym) return sym_tree_ref_is_aliased(tree);
  return false;
}

bool tree_ref_is_callable_entity(tree_ref tree) {
  tree_struct *treep = tree.tree_info;
  if (treep == nullptr) return false;
  if (treep->tree_class == cl_callable) return true;
  if (treep->tree_kind == tr_sym) return sym_tree_is_callable(treep);
  // A character literal counts as callable until it has been classed as typed; after that it is a
  // plain value.
  return treep->tree_kind == tr_character_literal && treep->tree_class != cl_typed;
}

profile_ref tree_ref_callable_profile(tree_ref tree) {
  return expr_profile_with_improvement(tree.tree_context, tree_profile(tree.tree_info));
}

subp_sym_ref tree_ref_subp_sym(tree_ref tree) {
  // Only a direct symbol is accepted. A selected name gives NULL_SUBP_SYM_REF here, unlike in the
  // two queries that follow.
  if (tree.tree_info == nullptr || tree.tree_info->tree_kind != tr_sym) return NULL_SUBP_SYM_REF;
  return sym_to_subp_sym(ref_sym(tree));
}

// Finds the entry named by E, P.E, E (I) or P.E (I). The index is stripped first, then the symbol
// is taken from the simple or selected name that remains.
subp_sym_ref tree_ref_entry_sym(tree_ref tree) {
  if (tree.tree_info == nullptr) return NULL_SUBP_SYM_REF;
  bool indexed = tree.tree_info->tree_kind == tr_indexed;
  // The prefix is reached through expr_descend so that its symbol is read in the context of the
  // whole tree.
  tree_ref name = indexed ? expr_descend(tree, tree.tree_info->tree_suboperands.indexed_suboperands.indexed_prefix) : tree;
  if (name.tree_info == nullptr) return NULL_SUBP_SYM_REF;
  sym_ref sym;
  if (name.tree_info->tree_kind == tr_sym) {
    sym = ref_sym(name);
  } else if (name.tree_info->tree_kind == tr_selected) {
    sym = ref_selected_name(name);
  } else {
    return NULL_SUBP_SYM_REF;
  }
  if (!expr_subp_is_kind(sym, SUBP_KIND_ENTRY)) return NULL_SUBP_SYM_REF;
  subp_sym_ref entry = sym_to_subp_sym(sym);
  // The form must fit the declaration: an entry family needs an index and a single entry must have
  // none. With a family F, F (3) gives F but F alone gives NULL_SUBP_SYM_REF; with a single entry
  // E it is the other way round.
  return subp_is_entry_family(entry) == indexed ? entry : NULL_SUBP_SYM_REF;
}

bool tree_ref_is_protected_subp_name(tree_ref tree) {
  if (tree.tree_info == nullptr) return false;
  sym_ref sym;
  if (tree.tree_info->tree_kind == tr_sym) {
    sym = ref_sym(tree);
  } else if (tree.tree_info->tree_kind == tr_selected) {
    sym = ref_selected_name(tree);
  } else {
    return false;
  }
  // The subprogram test must come first, as the symbol is converted to a subp_sym_ref only once it
  // is known to be one.
  return expr_sym_is_subp(sym) && subp_declared_in_protected_unit(sym_to_subp_sym(sym));
}

// ---------------------------------------------------------------------------
// Names and objects
// ---------------------------------------------------------------------------

bool tree_ref_is_name(tree_ref tree) {
  tree_struct *treep = tree.tree_info;
  if (treep == nullptr || treep->tree_is_parenthesized) return false;
  // Lists the tree kinds without a default, so a compiler can warn when a new kind is not handled.
  // A value outside the list reaches the consistency check below.
  switch (treep->tree_kind) {
    case tr_sym:
    case tr_indexed:
    case tr_slice:
    case tr_selected:
    case tr_attribute:
    case tr_conversion:
    case tr_predefined_operator:
    case tr_character_literal:
      return true;
    case tr_call: {
      profile_ref profile = expr_profile_with_improvement(tree.tree_context, treep->tree_suboperands.call_suboperands.call_profile);
      // A call is a name only if its profile has a return subtype, so a function call qualifies
      // and a procedure call does not.
      return !is_null_subtype_ref(expr_profile_return_subtype(profile));
    }
    case tr_dereference:
      // A dereference that was not written explicitly does not count as a name.
      return treep->tree_suboperands.dereference_suboperands.dereference_is_implicit == 0;
    case tr_token:
    case tr_assign:
    case tr_allocator:
    case tr_qualified:
    case tr_aggregate:
    case tr_binary_operator:
    case tr_unary_operator:
    case tr_known_integer:
    case tr_known_real:
    case tr_string_literal:
    case tr_null_literal:
    case tr_plastic:
    case tr_generic_formal:
    case tr_box:
      return false;
  }
  CONSISTENCY_CHECK_TEXT(false, "FALSE");
  return false;
}

// A named number has an object symbol but denotes a value, so it is excluded. The symbol test
// guards the conversion to an obj_sym_ref.
static bool sym_is_non_number_object(sym_ref sym) {
  return expr_sym_is_obj(sym) && obj_sym_kind(sym_to_obj_sym(sym)) != OBJ_KIND_NAMED_NUMBER;
}

bool tree_ref_is_object(tree_ref tree) {
  tree_struct *treep = tree.tree_info;
  if (treep == nullptr) return false;
  const tree_suboperands_union &ops = treep->tree_suboperands;
  switch (treep->tree_kind) {
    case tr_sym:
      return sym_is_non_number_object(ref_sym(tree));
    case tr_call:
    case tr_dereference:
      return treep->tree_class == cl_typed;
    case tr_indexed:
      // A component or slice is an object exactly when its prefix is, so the question is passed
      // down: A (1) (2) asks A (1), which asks A.
      return tree_ref_is_object(expr_descend(tree, ops.indexed_suboperands.indexed_prefix));
    case tr_slice:
      return tree_ref_is_object(expr_descend(tree, ops.slice_suboperands.slice_prefix));
    case tr_selected:
      // Both parts must hold: the prefix is an object and the selected name is itself an object
      // symbol.
      return tree_ref_is_object(expr_descend(tree, ops.selected_suboperands.selected_prefix)) &&
             sym_is_non_number_object(ref_selected_name(tree));
    case tr_attribute:
      return treep->tree_class == cl_typed && treep->sem_attributes.typed_sem_info.tree_is_variable;
    case tr_conversion: {
      tree_ref operand = expr_descend(tree, ops.conversion_suboperands.conversion_operand);
      // A conversion is an object only as a view of a name, and then only if it is a variable or
      // its subtype is tagged. Converting a sum such as A + B fails at this first test.
      if (!tree_ref_is_name(operand)) return false;
      return tree_ref_is_variable(tree) || subtype_is_tagged(tree_ref_subtype(tree));
    }
    case tr_binary_operator:
    case tr_unary_operator:
      return true;
    case tr_known_integer: {
      subtype_ref subtype = tree_ref_subtype(tree);
      // An integer value of an enumeration subtype stands for an enumeration literal and counts as
      // an object; a plain number does not.
      return subtype_is_enumeration(subtype);
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Atomic and volatile objects
// ---------------------------------------------------------------------------

// What the types layer does not record yet (pragmas Atomic, Volatile and
// their component forms on types and objects) answers FALSE here.
static bool object_type_is_atomic(tree_ref) { return false; }
static bool object_type_is_volatile(tree_ref) { return false; }

bool tree_ref_is_atomic_object(tree_ref tree) {
  tree_struct *treep = tree.tree_info;
  if (treep == nullptr || treep->tree_kind == tr_box) return false;
  // A component is looked at on its own first: if atomic was specified for it, the answer is true
  // without asking whether the prefix is an object.
  if (treep->tree_kind == tr_selected) {
    sym_ref component = ref_selected_name(tree);
    if (expr_sym_is_obj(component) && expr_component_atomic_is_specified(sym_to_obj_sym(component))) return true;
  }
  return tree_ref_is_object(tree) && object_type_is_atomic(tree);
}

bool tree_ref_is_volatile_object(tree_ref tree) {
  tree_struct *treep = tree.tree_info;
  if (treep == nullptr || treep->tree_kind == tr_box) return false;
  if (treep->tree_kind == tr_selected) {
    sym_ref component = ref_selected_name(tree);
    if (expr_sym_is_obj(component)) {
      obj_sym_ref obj = sym_to_obj_sym(component);
      // Atomic implies volatile, so either specification on the component is enough.
      if (expr_component_atomic_is_specified(obj) || expr_component_volatile_is_specified(obj)) return true;
    }
    // Volatility passes from a record to its components: for R.C.D the prefix R.C is asked in
    // turn, and then R. The atomic query has no such step.
    if (tree_ref_is_volatile_object(expr_descend(tree, treep->tree_suboperands.selected_suboperands.selected_prefix))) {
      return true;
    }
  }
  if (tree_ref_is_object(tree) && object_type_is_volatile(tree)) return true;
  // Last resort, which keeps the rule that whatever the atomic query accepts is volatile too.
  return tree_ref_is_atomic_object(tree);
}
