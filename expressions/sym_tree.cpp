// Symbol trees: the view questions of a tree that names one entity,
// answered from the symbol; the region a named entity opens; and whether a
// subprogram name is a renaming local to the current region.
#include "diag.h"
#include "expr_syms.h"

// The tree queries below get their symbol through here, so a null tree or a tree of another kind
// stops at the check before the symbol operand is read. That operand has meaning only while the
// kind is tr_sym.
static sym_ref stored_sym(const tree_struct *tree) {
  CONSISTENCY_CHECK_TEXT(tree != nullptr && tree->tree_kind == tr_sym, "tree_kind(tree)==tr_sym");
  return tree->tree_suboperands.sym_suboperands.sym;
}

// The tree_ref variants bring a context along and ask about the symbol as expr_improved gives it
// for that context. The variants that take a bare tree_struct have no context and use the symbol
// exactly as stored.
static sym_ref improved_sym(tree_ref tree) { return expr_improved(tree.tree_context, stored_sym(tree.tree_info)); }

bool sym_tree_is_callable(tree_struct *tree) { return expr_sym_is_subp(stored_sym(tree)); }

// A symbol that is no subprogram gives the null profile, so a caller need not ask
// sym_tree_is_callable first.
profile_ref sym_tree_callable_profile(tree_struct *tree) {
  sym_ref sym = stored_sym(tree);
  return expr_sym_is_subp(sym) ? subp_profile(sym_to_subp_sym(sym)) : NULL_PROFILE_REF;
}

// ---------------------------------------------------------------------------
// Variables
// ---------------------------------------------------------------------------

static bool is_protected_unit_sym(sym_ref owner) {
  // The owner of a region may be an object or a subtype symbol, and either can stand for a
  // protected unit. In both branches the null test comes first, because the kind is asked of the
  // subtype.
  if (expr_sym_is_obj(owner)) {
    subtype_ref subtype = obj_subtype(sym_to_obj_sym(owner));
    return !is_null_subtype_ref(subtype) && subtype_type_kind(subtype) == TYPE_KIND_PROTECTED;
  }
  if (expr_sym_is_subtype(owner)) {
    subtype_ref subtype = subtype_sym_subtype(sym_to_subtype_sym(owner));
    return !is_null_subtype_ref(subtype) && subtype_type_kind(subtype) == TYPE_KIND_PROTECTED;
  }
  return false;
}

// Constants and symbols that are not objects are ruled out first. For the rest the answer is true
// unless the object belongs to a protected unit and the current region lies within one of that
// unit's functions; a walk that ends without reaching the unit also answers true.
static bool sym_is_variable(sym_ref sym) {
  if (!expr_sym_is_obj(sym) || obj_is_constant(sym_to_obj_sym(sym))) return false;
  region_ref declaring = sym_containing_region(sym);
  if (is_null_region_ref(declaring)) return true;
  sym_ref owner = region_containing_sym(declaring);
  if (!is_protected_unit_sym(owner)) return true;
  // A component of a protected unit: a constant inside the unit's
  // functions. Walk outward from the current region to the unit.
  region_view_struct *view = current_comp_unit != nullptr ? current_comp_unit->top_of_vis_stack : nullptr;
  if (view == nullptr) return true;
  region_ref region = view->region_view_region;
  // The step count bounds the walk should the chain of regions not end; running out of steps
  // answers true.
  for (int steps = 0; steps < 100000 && !is_null_region_ref(region); steps++) {
    sym_ref reached = region_containing_sym(region);
    if (reached.sym_ref_sym == nullptr) return true;
    region_ref containing = sym_containing_region(reached);
    if (is_null_region_ref(containing)) return true;
    // When the containing region is the unit's own, reached is the unit's direct member through
    // which the current region is nested. From a block inside a protected function, the first
    // round reaches the block, whose container is the function's region; the second reaches the
    // function, whose container is the unit.
    if (regions_are_equal(containing, declaring)) {
      if (!expr_sym_is_subp(reached)) return true;
      // A null return subtype means a procedure or an entry, where the component may be changed; a
      // function has one and makes the component a constant.
      return is_null_subtype_ref(expr_profile_return_subtype(subp_profile(sym_to_subp_sym(reached))));
    }
    region = containing;
  }
  return true;
}

bool sym_tree_is_variable(tree_struct *tree) { return sym_is_variable(stored_sym(tree)); }
bool sym_tree_ref_is_variable(tree_ref tree) { return sym_is_variable(improved_sym(tree)); }

// The class-wide question decides between the two tags only after the subtype has proved to be
// tagged. Symbols that are not objects, objects without a subtype and untagged objects give
// no_tag.
static tagged_kind_enum sym_tagged_kind(sym_ref sym) {
  if (!expr_sym_is_obj(sym)) return no_tag;
  subtype_ref subtype = obj_subtype(sym_to_obj_sym(sym));
  if (is_null_subtype_ref(subtype) || !subtype_is_tagged(subtype)) return no_tag;
  return subtype_type_kind(subtype) == TYPE_KIND_CLASSWIDE ? dynamic_tag : static_tag;
}

tagged_kind_enum sym_tree_tagged_kind(tree_struct *tree) { return sym_tagged_kind(stored_sym(tree)); }
tagged_kind_enum sym_tree_ref_tagged_kind(tree_ref tree) { return sym_tagged_kind(improved_sym(tree)); }

static bool sym_is_aliased(sym_ref sym) { return expr_sym_is_obj(sym) && obj_is_aliased(sym_to_obj_sym(sym)); }
bool sym_tree_is_aliased(tree_struct *tree) { return sym_is_aliased(stored_sym(tree)); }
bool sym_tree_ref_is_aliased(tree_ref tree) { return sym_is_aliased(improved_sym(tree)); }

// ---------------------------------------------------------------------------
// Regions
// ---------------------------------------------------------------------------

// The region of a record, task or protected subtype; none for others.
static region_ref type_region(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype)) return NULL_REGION_REF;
  type_kind_enum kind = subtype_type_kind(subtype);
  if (kind != TYPE_KIND_RECORD && kind != TYPE_KIND_TASK && kind != TYPE_KIND_PROTECTED) return NULL_REGION_REF;
  // The region is asked of the first subtype, so a constrained subtype leads to the same region as
  // the type it constrains.
  subtype_ref first = subtype_first_subtype(subtype);
  if (!subtype_has_internal_region(first)) return NULL_REGION_REF;
  return subtype_internal_region(first);
}

region_ref sym_tree_region(tree_struct *tree) {
  sym_ref sym = stored_sym(tree);
  if (sym.sym_ref_sym == nullptr) return NULL_REGION_REF;
  switch (sym_kind(sym)) {
    case SYM_KIND_PKG: return pkg_region(sym_to_pkg_sym(sym));
    case SYM_KIND_SUBP: return profile_parameter_region_with_improve(subp_profile(sym_to_subp_sym(sym)));
    case SYM_KIND_GENERIC_PKG:
    case SYM_KIND_GENERIC_SUBP: return generic_formal_part_region(sym_to_generic_sym(sym));
    case SYM_KIND_SUBTYPE: return type_region(subtype_sym_subtype(sym_to_subtype_sym(sym)));
    case SYM_KIND_OBJ: {
      subtype_ref subtype = obj_subtype(sym_to_obj_sym(sym));
      if (is_null_subtype_ref(subtype)) return NULL_REGION_REF;
      type_kind_enum kind = subtype_type_kind(subtype);
      // type_region would also accept a record, so the kind is filtered here: naming a record
      // subtype yields its region, while naming a record object yields none.
      return kind == TYPE_KIND_TASK || kind == TYPE_KIND_PROTECTED ? type_region(subtype) : NULL_REGION_REF;
    }
    case SYM_KIND_STMT_LABEL:
    case SYM_KIND_BLOCK_STMT:
    case SYM_KIND_LOOP_STMT: return stmt_sym_region_ref(sym_to_stmt_sym(sym));
    default: return NULL_REGION_REF;
  }
}

// A package answers true wherever it is named; the other kinds must also enclose the current
// place. On false, *region may already have been written, as for a block that does not enclose, so
// callers must go by the result and not by the region.
bool sym_tree_is_pkg_or_enclosing(tree_struct *tree, region_ref *region) {
  sym_ref sym = stored_sym(tree);
  if (sym.sym_ref_sym == nullptr) return false;
  switch (sym_kind(sym)) {
    case SYM_KIND_PKG:
      *region = pkg_region(sym_to_pkg_sym(sym));
      return true;
    case SYM_KIND_SUBP:
      *region = profile_parameter_region_with_improve(subp_profile(sym_to_subp_sym(sym)));
      // An entry named inside its own accept statement selects in the
      // accept statement's parameters; accept statements are not yet
      // recorded on the visibility stack.
      return !is_null_region_ref(*region) && vis_region_is_enclosing(*region);
    case SYM_KIND_OBJ: {
      subtype_ref subtype = obj_subtype(sym_to_obj_sym(sym));
      if (is_null_subtype_ref(subtype)) return false;
      sym_ref origin = subtype_originating_sym(subtype);
      sym_ref instance = origin.sym_ref_sym != nullptr ? sym_current_instance(origin) : NULL_SYM_REF;
      // An object passes only if it is the symbol its type originates from or the current instance
      // of that symbol. A variable declared of a named task type is neither and is refused, even
      // inside that task type.
      if (sym.sym_ref_sym != origin.sym_ref_sym && sym.sym_ref_sym != instance.sym_ref_sym) return false;
      region_ref found = type_region(subtype);
      if (is_null_region_ref(found)) return false;
      *region = found;
      return vis_region_is_enclosing(found);
    }
    case SYM_KIND_BLOCK_STMT:
    case SYM_KIND_LOOP_STMT: {
      region_ref found = stmt_sym_region_ref(sym_to_stmt_sym(sym));
      if (is_null_region_ref(found)) return false;
      *region = found;
      return vis_region_is_enclosing(found);
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Local renamings of subprograms
// ---------------------------------------------------------------------------

static bool subtype_is_local(subtype_ref subtype) {
  // Local means declared in exactly the current region. A type from an enclosing region does not
  // count, nor does a null or plastic subtype.
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  region_view_struct *view = current_comp_unit != nullptr ? current_comp_unit->top_of_vis_stack : nullptr;
  if (view == nullptr) return false;
  return regions_are_equal(subtype_region_of_type(subtype), view->region_view_region);
}

// The subtype of the first parameter of a profile; null when none.
static subtype_ref first_parameter_subtype(profile_ref profile) {
  region_ref parameters = profile_parameter_region_with_improve(profile);
  if (is_null_region_ref(parameters)) return NULL_SUBTYPE_REF;
  region_part_decls_iterator iter;
  start_region_part_decls_iterator(&iter, parameters);
  sym_ref first;
  if (!get_next_decl(&iter, &first) || !expr_sym_is_obj(first)) return NULL_SUBTYPE_REF;
  return obj_subtype(sym_to_obj_sym(first));
}

// Follows a chain of renamings, with is_local telling whether the subprogram just reached is in
// the current region. If two local renamings lead to a local subprogram the answer is true; if
// that last one is declared elsewhere, the final step sets is_local to false and the loop ends. A
// subprogram that renames nothing skips the loop and gives true.
bool sym_tree_is_local_renaming_of_subp(tree_struct *tree) {
  subp_sym_ref subp = sym_to_subp_sym(stored_sym(tree));
  bool is_local = true;
  for (int steps = 0; steps < 10000 && subp.sym_ref_sym != nullptr && subp_kind(subp) == SUBP_KIND_RENAMING; steps++) {
    // A further renaming reached outside the current region settles the answer, so its own target
    // is not looked at.
    if (!is_local) return false;
    tree_ref renamed = expr_subp_renaming_of_stored(subp);
    if (renamed.tree_info == nullptr) return false;
    switch (renamed.tree_info->tree_kind) {
      case tr_plastic:
        return false;
      case tr_sym: {
        sym_ref next = renamed.tree_info->tree_suboperands.sym_suboperands.sym;
        if (!expr_sym_is_subp(next)) return false;
        subp = sym_to_subp_sym(next);
        is_local = vis_sym_in_current_region(next);
        continue;
      }
      case tr_attribute:
        return subtype_is_local(tree_ref_subtype(renamed));
      case tr_predefined_operator: {
        operator_enum op = renamed.tree_info->tree_suboperands.predefined_operator_suboperands.predefined_op;
        profile_ref profile = subp_profile(subp);
        // For these two operators the first operand need not have the type the operator belongs
        // to: "&" may take a component on the left, and "*" may take an Integer before a
        // fixed-point operand. The result type is therefore asked instead.
        if (op == op_concatenate || op == op_times) return subtype_is_local(expr_profile_return_subtype(profile));
        return subtype_is_local(first_parameter_subtype(profile));
      }
      default:
        return false;
    }
  }
  return is_local;
}
