// Tree predicates and subtype queries: the small questions asked of a tree
// before anything is built on it. They read the tree and the symbols it
// names and do not evaluate (tree_is_static_constant_or_named_number
// returns a fresh tree).
#include "diag.h"
#include "expr_syms.h"

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

static sym_ref tree_sym(const tree_struct *tree) { return tree->tree_suboperands.sym_suboperands.sym; }

// The symbol a symbol or selected tree names; null for other kinds.
static sym_ref named_sym(const tree_struct *tree) {
  // Callers such as tree_is_entry_decl rely on this test, since they pass their tree on without
  // checking it for null.
  if (tree == nullptr) return NULL_SYM_REF;
  if (tree->tree_kind == tr_sym) return tree_sym(tree);
  if (tree->tree_kind == tr_selected) return tree->tree_suboperands.selected_suboperands.selected_name;
  return NULL_SYM_REF;
}

static bool names_subp(const tree_struct *tree) { return expr_sym_is_subp(named_sym(tree)); }

// Meant for use after names_subp has said yes; the conversion itself checks nothing here.
static subp_sym_ref named_subp(const tree_struct *tree) { return sym_to_subp_sym(named_sym(tree)); }

static bool names_entry_family(const tree_struct *tree) {
  return names_subp(tree) && subp_is_entry_family(named_subp(tree));
}

// Unlike named_sym this does not look through a selected tree, so the predicates built on it, such
// as tree_is_dispatching and tree_is_exception, answer false for one.
static bool is_sym_tree_of(const tree_struct *tree, sym_kind_enum kind) {
  return tree != nullptr && tree->tree_kind == tr_sym && expr_sym_is(tree_sym(tree), kind);
}

// ---------------------------------------------------------------------------
// Subtype queries
// ---------------------------------------------------------------------------

subtype_ref subtype_if_object_or_value(tree_struct *tree) {
  if (tree == nullptr) return NULL_SUBTYPE_REF;
  // The class comes first: a tree that already carries a subtype of its own answers with that one,
  // even if it is a symbol tree.
  if (tree->tree_class == cl_typed) return expr_typed_subtype(tree);
  if (tree->tree_kind == tr_sym) {
    sym_ref sym = tree_sym(tree);
    if (expr_sym_is_obj(sym)) return obj_subtype(sym_to_obj_sym(sym));
    if (expr_sym_is_subtype(sym)) {
      subtype_ref subtype = subtype_sym_subtype(sym_to_subtype_sym(sym));
      if (is_null_subtype_ref(subtype)) return NULL_SUBTYPE_REF;
      // A type that a single task or protected object declaration
      // introduced stands for that object.
      subtype_ref completed = expr_subtype_completion_of(subtype_first_subtype(subtype));
      // An ordinary type ends with the null subtype, because its originating symbol is no object.
      // This is what keeps a type name from passing as a value in callers such as
      // tree_is_array_object.
      if (!is_null_subtype_ref(completed)) {
        sym_ref origin = subtype_originating_sym(completed);
        if (expr_sym_is_obj(origin)) return obj_subtype(sym_to_obj_sym(origin));
      }
    }
    return NULL_SUBTYPE_REF;
  }
  // A plastic tree gets a plastic subtype instead of null, so callers can tell it from a tree that
  // has no subtype at all.
  if (tree->tree_kind == tr_plastic) return new_plastic_first_subtype();
  return NULL_SUBTYPE_REF;
}

subtype_ref subtype_if_object_value_range_subtype(tree_struct *tree) {
  if (tree == nullptr) return NULL_SUBTYPE_REF;
  if (tree->tree_class == cl_subtype) return tree->sem_attributes.subtype_sem_info.tree_subtype;
  // This must come before the call of subtype_if_object_or_value below, which gives null for an
  // ordinary type name; here the name answers with the subtype it denotes.
  if (tree->tree_kind == tr_sym && expr_sym_is_subtype(tree_sym(tree))) {
    return subtype_sym_subtype(sym_to_subtype_sym(tree_sym(tree)));
  }
  if (tree_is_typed_or_range(tree)) return expr_typed_subtype(tree);
  // Symbols of subtypes are dealt with above, so what arrives here is an object, which gives its
  // subtype, or something else, which gives null.
  if (tree->tree_kind == tr_sym) return subtype_if_object_or_value(tree);
  if (tree->tree_kind == tr_plastic) return new_plastic_first_subtype();
  return NULL_SUBTYPE_REF;
}

subtype_ref tree_base_subtype(tree_struct *tree) {
  subtype_ref subtype = subtype_if_object_or_value(tree);
  // Callers get a plastic subtype where there is none to be had, for instance for a package name.
  if (is_null_subtype_ref(subtype)) return new_plastic_first_subtype();
  if (subtype_is_plastic(subtype)) return subtype;
  // A scalar goes to its base subtype and other types, classwide ones aside, to their first
  // subtype. An object of subtype Positive gives the base subtype of Integer; one of String (1 ..
  // 5) gives String.
  if (subtype_is_scalar(subtype)) return subtype_base_subtype(subtype);
  if (subtype_is_classwide(subtype)) return classwide_subtype_root(subtype);
  return subtype_first_subtype(subtype);
}

subtype_ref allocator_tree_object_subtype(tree_struct *tree) {
  if (tree == nullptr || tree->tree_kind != tr_allocator) return NULL_SUBTYPE_REF;
  subtype_ref access_type = expr_typed_subtype(tree);
  if (!is_null_subtype_ref(access_type) && subtype_is_access_to_obj(access_type)) {
    subtype_ref designated = access_to_obj_subtype_designated_first_subtype(access_type);
    // A constrained composite designated subtype already fixes the shape of the new object, so it
    // wins over what the allocator says. An unconstrained one such as String does not, and the
    // allocator must supply the bounds.
    if (!is_null_subtype_ref(designated) && subtype_is_composite(designated) && subtype_is_constrained(designated)) {
      return designated;
    }
  }
  const allocator_suboperands_struct &allocator = tree->tree_suboperands.allocator_suboperands;
  // With an initial value, as in new String'("abc"), the bounds come from that value; without one,
  // as in new String (1 .. 3), they come from the subtype written in the allocator.
  if (allocator.allocator_initialization.tree_info != nullptr) {
    return subtype_if_object_or_value(allocator.allocator_initialization.tree_info);
  }
  return allocator.allocator_subtype;
}

profile_ref tree_profile(tree_struct *tree) {
  if (tree == nullptr) return NULL_PROFILE_REF;
  // A callable tree carries its own profile, which takes precedence; a plain or selected name
  // borrows the one of its subprogram symbol. Anything else gives the null profile, which callers
  // have to test for.
  if (tree->tree_class == cl_callable) return tree->sem_attributes.callable_sem_info.callable_profile;
  if (names_subp(tree)) return subp_profile(named_subp(tree));
  return NULL_PROFILE_REF;
}

tagged_kind_enum tree_tagged_kind(tree_struct *tree) {
  if (tree == nullptr) return no_tag;
  if (tree->tree_class == cl_typed) return tree->sem_attributes.typed_sem_info.tree_tagged_kind;
  if (tree->tree_kind == tr_sym) return sym_tree_tagged_kind(tree);
  return no_tag;
}

subp_sym_ref tree_entry_name(tree_struct *tree) {
  if (tree == nullptr) return NULL_SUBP_SYM_REF;
  if (tree->tree_kind == tr_indexed) {
    tree_struct *prefix = tree->tree_suboperands.indexed_suboperands.indexed_prefix.tree_info;
    // An indexed tree counts when its prefix is a family: E (3) gives E. With another prefix the
    // answer is null at once.
    if (names_entry_family(prefix)) return named_subp(prefix);
    return NULL_SUBP_SYM_REF;
  }
  // The name of a family without its index is not filtered out here, in contrast to
  // tree_is_an_entry.
  if (names_subp(tree) && subp_kind(named_subp(tree)) == SUBP_KIND_ENTRY) return named_subp(tree);
  return NULL_SUBP_SYM_REF;
}

calling_convention_kind callable_tree_calling_convention(tree_struct *call_name) {
  CONSISTENCY_CHECK_TEXT(tree_is_callable_entity(call_name), "tree_is_callable_entity(call_name)");
  // Decided before the profile is looked up, since a predefined operator has none to read;
  // tree_has_profile leaves it out for the same reason.
  if (call_name->tree_kind == tr_predefined_operator) return CONVENTION_INTRINSIC;
  profile_ref profile = tree_profile(call_name);
  // A callable entity without a profile to read (an attribute function)
  // follows the Ada convention.
  if (profile.profile_ref_profile == nullptr || profile.profile_ref_profile->profile_info == nullptr) {
    return CONVENTION_ADA;
  }
  return profile.profile_ref_profile->profile_info->profile_calling_convention;
}

// ---------------------------------------------------------------------------
// Predicates
// ---------------------------------------------------------------------------

bool tree_is_variable_object(tree_struct *tree) {
  // In Ada a parenthesized name is an expression that yields a value, so (X) is no variable even
  // when X is one.
  if (tree == nullptr || tree->tree_is_parenthesized) return false;
  if (tree->tree_class == cl_typed) return tree->sem_attributes.typed_sem_info.tree_is_variable;
  if (tree->tree_kind == tr_sym) return sym_tree_is_variable(tree);
  return false;
}

// Meaningful for attribute trees alone; callers test tree_kind first.
static attribute_kind_enum attribute_of(const tree_struct *tree) {
  return tree->tree_suboperands.attribute_suboperands.attribute_kind;
}

bool tree_is_subtype_mark(tree_struct *tree) {
  if (tree == nullptr) return false;
  // T'Base and T'Class can stand where a type name does. Other trees of class cl_subtype, such as
  // a name with a constraint, are no marks and fall through to false.
  if (tree->tree_class == cl_subtype && tree->tree_kind == tr_attribute &&
      (attribute_of(tree) == attr_base || attribute_of(tree) == attr_class)) {
    return true;
  }
  return is_sym_tree_of(tree, SYM_KIND_SUBTYPE);
}

bool tree_is_first_subtype(tree_struct *tree) {
  if (tree == nullptr) return false;
  if (tree->tree_kind == tr_sym) {
    // A symbol tree must already be known to name a subtype; another symbol trips the check
    // instead of giving false.
    CONSISTENCY_CHECK_TEXT(expr_sym_is_subtype(tree_sym(tree)), "sym_kind(tree_sym(tree))==SYM_KIND_SUBTYPE");
    return is_first_subtype_sym(sym_to_subtype_sym(tree_sym(tree)));
  }
  if (tree->tree_kind == tr_attribute && attribute_of(tree) == attr_class) {
    tree_struct *prefix = tree->tree_suboperands.attribute_suboperands.attribute_prefix.tree_info;
    // Peels repeated 'Class attributes down to the name, so T'Class'Class is answered by T. An
    // inner attribute other than 'Class trips the check.
    while (prefix != nullptr && prefix->tree_kind == tr_attribute) {
      CONSISTENCY_CHECK_TEXT(attribute_of(prefix) == attr_class, "tree_attribute_kind(prefix)==attr_class");
      prefix = prefix->tree_suboperands.attribute_suboperands.attribute_prefix.tree_info;
    }
    CONSISTENCY_CHECK_TEXT(prefix != nullptr && prefix->tree_kind == tr_sym, "tree_kind(prefix)==tr_sym");
    CONSISTENCY_CHECK_TEXT(expr_sym_is_subtype(tree_sym(prefix)), "sym_kind(tree_sym(prefix))==SYM_KIND_SUBTYPE");
    return is_first_subtype_sym(sym_to_subtype_sym(tree_sym(prefix)));
  }
  return false;
}

bool tree_is_callable_entity(tree_struct *tree) {
  if (tree == nullptr) return false;
  if (tree->tree_class == cl_callable) return true;
  // The symbol is tested for null before sym_is_overloadable sees it. A selected tree counts only
  // when its class is cl_callable.
  return tree->tree_kind == tr_sym && tree_sym(tree).sym_ref_sym != nullptr && sym_is_overloadable(tree_sym(tree));
}

bool tree_has_profile(tree_struct *tree) {
  // An entry family has a profile although its bare name need not be callable, hence the separate
  // test.
  return (tree_is_callable_entity(tree) && tree->tree_kind != tr_predefined_operator) || tree_is_entry_family(tree);
}

bool tree_is_function_name(tree_struct *tree) {
  if (tree == nullptr) return false;
  if (tree_is_callable_entity(tree)) {
    profile_ref profile = tree_profile(tree);
    // A callable tree without a profile is taken for a function if it is an attribute; with a
    // profile, having a return subtype is what separates a function from a procedure.
    if (profile.profile_ref_profile == nullptr) return tree->tree_kind == tr_attribute;
    return !is_null_subtype_ref(profile.profile_ref_profile->profile_return_subtype);
  }
  // Reached by operator trees whose class is not cl_callable, which name functions all the same.
  return tree->tree_kind == tr_predefined_operator;
}

static bool is_attribute_tree(const tree_struct *tree, attribute_kind_enum attribute) {
  return tree != nullptr && tree->tree_kind == tr_attribute && attribute_of(tree) == attribute;
}

bool tree_is_indexable_attribute(tree_struct *tree) {
  if (tree == nullptr) return false;
  if (tree->tree_kind == tr_attribute) return attribute_is_indexable(attribute_of(tree));
  // A range written as X'First .. X'Last is accepted as well as an attribute tree. The kinds of
  // the two bounds are tested in that order; their prefixes are not compared.
  if (tree->tree_kind == tr_binary_operator) {
    const binary_operator_suboperands_struct &binary = tree->tree_suboperands.binary_operator_suboperands;
    return binary.binary_operator != nullptr && binary.binary_operator->operator_name == op_range &&
           is_attribute_tree(binary.left_operand.tree_info, attr_first) &&
           is_attribute_tree(binary.right_operand.tree_info, attr_last);
  }
  return false;
}

bool tree_is_array_object(tree_struct *tree) {
  if (tree == nullptr) return false;
  if (tree->tree_class == cl_typed) {
    const typed_sem_attributes &typed = tree->sem_attributes.typed_sem_info;
    // A wildcard is judged by its class mask instead of its subtype: the array bit has to be set
    // in minimum_class, whatever other bits are.
    if (typed.tree_is_wildcard) return (typed.tree_wildcard.wc_wildcard_extra.minimum_class & TYPE_CLASS_ARRAY) != 0;
    return !is_null_subtype_ref(typed.tree_subtype) && subtype_is_array(typed.tree_subtype);
  }
  // Trees of other classes, mainly object symbols, are judged by their subtype; an array type name
  // gives null there and so is not an object.
  subtype_ref subtype = subtype_if_object_or_value(tree);
  return !is_null_subtype_ref(subtype) && subtype_is_array(subtype);
}

bool tree_is_an_entry(tree_struct *tree) {
  if (tree == nullptr) return false;
  if (tree->tree_kind == tr_indexed) {
    return names_entry_family(tree->tree_suboperands.indexed_suboperands.indexed_prefix.tree_info);
  }
  // A family needs its index to be an entry: for entry E (1 .. 3), E (2) passes above and E alone
  // is refused here. tree_is_entry_decl makes no such distinction.
  return names_subp(tree) && subp_kind(named_subp(tree)) == SUBP_KIND_ENTRY && !subp_is_entry_family(named_subp(tree));
}

bool tree_is_entry_decl(tree_struct *tree) {
  return names_subp(tree) && subp_kind(named_subp(tree)) == SUBP_KIND_ENTRY;
}

bool tree_is_entry_family(tree_struct *tree) { return names_entry_family(tree); }

bool tree_is_object_or_value(tree_struct *tree) {
  if (tree == nullptr) return false;
  // A symbol tree is judged by its symbol alone, even when its class is cl_typed; the class
  // decides for the other kinds.
  if (tree->tree_kind == tr_sym) return expr_sym_is_obj(tree_sym(tree));
  return tree->tree_class == cl_typed;
}

bool tree_is_range_or_subtype(tree_struct *tree) {
  if (tree == nullptr) return false;
  return tree->tree_class == cl_subtype || tree->tree_class == cl_range || is_sym_tree_of(tree, SYM_KIND_SUBTYPE);
}

bool tree_is_dispatching(tree_struct *tree) {
  return is_sym_tree_of(tree, SYM_KIND_SUBP) && subp_is_dispatching(sym_to_subp_sym(tree_sym(tree)));
}

bool tree_is_dispatching_on_type(tree_struct *tree, subtype_ref *type) {
  // The out parameter is left untouched on false, so callers must not read it then.
  if (!tree_is_dispatching(tree)) return false;
  *type = subp_dispatching_on(sym_to_subp_sym(tree_sym(tree)));
  return true;
}

bool tree_is_exception(tree_struct *tree) { return is_sym_tree_of(tree, SYM_KIND_EXCEPTION); }

bool tree_is_abstract_subp(tree_struct *tree) { return names_subp(tree) && named_subp(tree).sym_ref_sym->is_abstract != 0; }

bool call_tree_is_function_call(tree_struct *tree) {
  CONSISTENCY_CHECK_TEXT(tree != nullptr && tree->tree_kind == tr_call, "tree_kind(tree)==tr_call");
  // A function call yields a value and is therefore typed; a procedure call is not.
  return tree->tree_class == cl_typed;
}

bool call_name_is_renaming(tree_struct *tree) {
  return is_sym_tree_of(tree, SYM_KIND_SUBP) && subp_kind(sym_to_subp_sym(tree_sym(tree))) == SUBP_KIND_RENAMING;
}

bool callable_tree_is_formal_subp(tree_struct *tree) {
  // A name that is no renaming is refused at once, so the walk below starts on a renaming and
  // follows at least one link.
  if (!call_name_is_renaming(tree)) return false;
  tree_struct *name = tree;
  // Bounded: a renaming cannot rename itself, but a damaged chain must not
  // loop for ever.
  for (int steps = 0; steps < 10000 && call_name_is_renaming(name); steps++) {
    name = expr_subp_renaming_of_stored(sym_to_subp_sym(tree_sym(name))).tree_info;
    if (name == nullptr) return false;
  }
  // The walk ends at the first name that is no renaming. If R2 renames R1 and R1 renames a generic
  // formal, two steps reach it and the answer is true. Running out of steps leaves a symbol tree,
  // which gives false.
  return name->tree_kind == tr_generic_formal;
}

bool tree_is_program_unit(tree_struct *tree) {
  if (tree == nullptr) return false;
  // These kinds name no symbol to look at, so the class decides: a dereferenced access to
  // subprogram passes, a dereferenced object does not.
  if (tree->tree_kind == tr_dereference || tree->tree_kind == tr_attribute) return tree->tree_class == cl_callable;
  if (tree->tree_kind != tr_sym && tree->tree_kind != tr_selected) return false;
  sym_ref sym = named_sym(tree);
  if (sym.sym_ref_sym == nullptr) return false;
  switch (sym_kind(sym)) {
    case SYM_KIND_SUBP: {
      subp_sym_ref subp = sym_to_subp_sym(sym);
      // Enumeration literals are subprogram symbols too, but no program units.
      if (subp_kind(subp) == SUBP_KIND_ENUMERAL) return false;
      if (subp_kind(subp) == SUBP_KIND_ENTRY) return subp_declared_in_protected_unit(subp);
      return true;
    }
    case SYM_KIND_PKG:
    case SYM_KIND_GENERIC_PKG:
    case SYM_KIND_GENERIC_SUBP:
      return true;
    case SYM_KIND_SUBTYPE: {
      subtype_sym_ref subtype_sym = sym_to_subtype_sym(sym);
      // A further subtype of a task or protected type is only another name for it, so the first
      // subtype is required.
      if (!is_first_subtype_sym(subtype_sym)) return false;
      subtype_ref subtype = subtype_sym_subtype(subtype_sym);
      if (is_null_subtype_ref(subtype)) return false;
      type_kind_enum kind = subtype_type_kind(subtype);
      if (kind != TYPE_KIND_TASK && kind != TYPE_KIND_PROTECTED) return false;
      subtype_ref ancestor = subtype_ultimate_ancestor(subtype);
      // Compares by identity: a derived type has its parent's type as ultimate ancestor, not
      // itself, and is refused.
      return ancestor.subtype_ref_subtype == subtype_first_subtype(subtype).subtype_ref_subtype;
    }
    case SYM_KIND_OBJ: {
      subtype_ref subtype = obj_subtype(sym_to_obj_sym(sym));
      if (is_null_subtype_ref(subtype) || !is_first_subtype(subtype)) return false;
      type_kind_enum kind = subtype_type_kind(subtype);
      if (kind != TYPE_KIND_TASK && kind != TYPE_KIND_PROTECTED) return false;
      // True for a single task or protected object, whose type originates from the object's own
      // symbol. For W : Worker the type originates from Worker, so W is refused.
      return subtype_originating_sym(subtype).sym_ref_sym == sym.sym_ref_sym;
    }
    default:
      return false;
  }
}

bool tree_type_is_universal(tree_struct *tree) { return expr_is_universal(subtype_if_object_or_value(tree)); }

// Package System.Machine_Code is not offered by the symbol layer yet: no
// type is declared in it.
bool tree_type_is_in_machine_code(tree_struct *) { return false; }

bool tree_has_same_type(tree_struct *tree, subtype_ref type) {
  // Type names and ranges are compared too, not just objects and values. A missing or plastic
  // subtype on the tree's side matches nothing.
  subtype_ref subtype = subtype_if_object_value_range_subtype(tree);
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  return subtypes_are_of_same_type(subtype, type);
}

// ---------------------------------------------------------------------------
// Static constants and named numbers
// ---------------------------------------------------------------------------

// The copy of the symbol tree as a typed tree of the object's subtype.
static tree_struct *typed_copy(tree_struct *tree, subtype_ref subtype) {
  // The class and subtype are written to the copy, so the symbol tree passed in keeps its own.
  tree_struct *copy = copy_tree(tree);
  copy->tree_class = cl_typed;
  copy->sem_attributes.typed_sem_info.tree_subtype = subtype;
  return copy;
}

// Joins the subtype of the name as written with the value found for it, which may come from an
// object further down a chain of renamings. The static value must have a tree, because it is read
// unchecked.
static bool static_result(tree_struct *tree, subtype_ref subtype, tree_ref static_value, tree_struct **value) {
  tree_struct *copy = typed_copy(tree, subtype);
  expr_set_staticness(copy, is_static);
  copy->sem_attributes.typed_sem_info.tree_known_value = static_value.tree_info->sem_attributes.typed_sem_info.tree_known_value;
  *value = copy;
  return true;
}

static bool maybe_static_result(tree_struct *tree, subtype_ref subtype, const void *known_value, tree_struct **value) {
  // Tested before copying: a value that stands for a raised exception is no constant, and the out
  // parameter stays unset.
  if (known_value_is_raising(known_value)) return false;
  tree_struct *copy = typed_copy(tree, subtype);
  expr_set_staticness(copy, maybe_static);
  copy->sem_attributes.typed_sem_info.tree_known_value.known_value_word = known_value;
  *value = copy;
  return true;
}

// Whether the static value is a string longer than a static constant may be.
static bool is_overlong_string(tree_ref static_value) {
  subtype_ref subtype = tree_ref_subtype(static_value);
  if (!subtype_is_string(subtype)) return false;
  // The limit itself is still allowed; the string must exceed it to count as overlong.
  return ui_is_greater_than(tree_ref_string_length(static_value), long_to_ui(MAX_STATIC_STRING_CONSTANT_LENGTH));
}

// Follows renamings to the object behind the name, then looks at that object's initial value. On
// success the out parameter gets a typed copy of the given tree, marked static or maybe static; on
// false it is left alone.
bool tree_is_static_constant_or_named_number(tree_struct *tree, tree_struct **value) {
  if (tree == nullptr || tree->tree_kind != tr_sym || !expr_sym_is_obj(tree_sym(tree))) return false;
  obj_sym_ref obj = sym_to_obj_sym(tree_sym(tree));
  // Taken from the name as given and not updated by the loop, so the result keeps the subtype of
  // the outermost renaming.
  subtype_ref subtype = obj_subtype(obj);

  // Object renamings.
  for (int steps = 0; obj.sym_ref_sym->obj_sym_kind == OBJ_KIND_RENAMING; steps++) {
    tree_ref renamed = obj_renames(obj);
    // The step limit ends a chain that would otherwise run in circles.
    if (renamed.tree_info == nullptr || steps > 10000) return false;
    // Another object symbol is looked at in the context of the renaming, and the loop then tests
    // its kind in turn. If B renames A and A is a constant, one step arrives at A.
    if (renamed.tree_info->tree_kind == tr_sym && expr_sym_is_obj(renamed.tree_info->tree_suboperands.sym_suboperands.sym)) {
      obj = sym_to_obj_sym(expr_improved(renamed.tree_context, renamed.tree_info->tree_suboperands.sym_suboperands.sym));
      continue;
    }
    // The renamed tree is something other than an object symbol, such as a component or a call. A
    // variable could change after this point, so its value must not be taken as constant.
    if (tree_ref_is_variable(renamed) || !tree_is_object_or_value(renamed.tree_info)) return false;
    subtype_ref renamed_subtype = tree_ref_subtype(renamed);
    tree_ref static_value;
    if (subtype_is_static(renamed_subtype) && tree_ref_has_static_value(renamed, &static_value)) {
      return static_result(tree, subtype, static_value, value);
    }
    // Short of fully static, the result may still be maybe static, provided neither the subtype
    // nor the expression is known to be not static.
    if (subtype_staticness_kind(renamed_subtype) == not_static || !tree_is_typed_or_range(renamed.tree_info) ||
        expr_staticness(renamed.tree_info) == not_static) {
      return false;
    }
    return maybe_static_result(tree, subtype, expr_known_word(renamed.tree_info), value);
  }

  tree_ref init = obj_initialization_expr(obj);
  // The initial value is stored with the object's declaration, so it has to be seen through the
  // context by which the object was reached.
  if (obj.sym_ref_context != nullptr) init = tree_with_improved_context(obj.sym_ref_context, init);
  switch (obj.sym_ref_sym->obj_sym_kind) {
    case OBJ_KIND_NAMED_NUMBER: {
      if (init.tree_info == nullptr || init.tree_info->tree_kind == tr_plastic) return false;
      tree_ref static_value;
      // A named number takes its value straight from its expression, with no test of a static
      // subtype: N : constant := 2 * 3 gives 6.
      if (!tree_ref_has_compile_time_static_value(init, &static_value) || static_value.tree_info == nullptr) {
        return false;
      }
      return static_result(tree, subtype, static_value, value);
    }
    case OBJ_KIND_STAND_ALONE: {
      // A variable's initial value says nothing about its later one, so it is refused even if that
      // value is static.
      if (!obj_is_constant(obj)) return false;
      if (init.tree_info == nullptr || init.tree_info->tree_kind == tr_plastic) return false;
      tree_ref static_value;
      // The null test guards subtype_is_static, and the string length is read once a static value
      // is there. An overlong string is not refused outright: it falls through to the weaker test
      // below and may come back as maybe static.
      if (!is_null_subtype_ref(subtype) && subtype_is_static(subtype) && tree_ref_has_static_value(init, &static_value) &&
          !is_overlong_string(static_value)) {
        return static_result(tree, subtype, static_value, value);
      }
      if (is_null_subtype_ref(subtype) || subtype_staticness_kind(subtype) == not_static ||
          !tree_is_typed_or_range(init.tree_info) || expr_staticness(init.tree_info) == not_static) {
        return false;
      }
      return maybe_static_result(tree, subtype, expr_known_word(init.tree_info), value);
    }
    // Other kinds of object are refused whatever initial expression they have.
    default:
      return false;
  }
}
