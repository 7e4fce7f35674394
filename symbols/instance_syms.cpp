// Symbols in instances: the re-derivation of a generic's declarations in an
// instance context, low-level entries of formal types, and calls of
// generic actual subprograms.
#include <vector>

#include "sym_internal.h"

#include "diag.h"
#include "instance_types.h"
#include "scanner.h"
#include "lex.h"
#include "switches.h"
#include "tree_walk.h"

namespace {

// Depth of nested packages and nested instances being re-derived, and
// whether the bound was reported for the current outermost instance.
int instance_nesting_depth = 0;
// Cleared by update_sym_in_instance when it is entered at depth 0, so sibling packages beyond the
// bound stay silent after the first message.
bool instance_nesting_reported = false;

// With no current region the answer is false, and nested_context_for then treats the instance as
// lying outside a generic and reserves low-level slots.
bool current_region_is_within_generic() {
  region_ref current = vis_current_region();
  return current.region_ref_region != nullptr && region_is_within_generic(current);
}

// A pure unit counts as preelaborated here. Without a current unit, or before the unit has its
// info, the answer is false and the preelaborability checks are skipped.
bool current_unit_is_preelaborated() {
  return current_comp_unit != nullptr && current_comp_unit->unit_info != nullptr &&
         (lti_unit_preelab(current_comp_unit->unit_info) || lti_unit_pure(current_comp_unit->unit_info));
}

// A symbol without a designator, or whose designator has no position, yields the null position, so
// callers can pass the result straight to a message.
source_position name_position(sym_ref sym) {
  designator_ptr d = sym.sym_ref_sym->sym_designator;
  if (d == nullptr || d->designator_source_position_ == nullptr) return NULL_SOURCE_POSITION;
  return designator_source_position(d);
}

// The context the instance holds for a region whose own context is
// `region_context`, when that context is fully actual; else null.
context_ptr actual_context_for(context_ptr instance_ctx, context_ptr region_context) {
  // The slot number comes from the generic's own context and indexes the instance's ILI vector.
  // Zero or less means that the region has no slot; a vector still too short means that nothing
  // was stored for it yet.
  if (instance_ctx == nullptr || region_context == nullptr) return nullptr;
  int slot = region_context->ctx_ili_slot;
  if (slot <= 0 || !context_ili_vector_is_extended(instance_ctx, slot)) return nullptr;
  // Contexts are held as bare pointers, unlike subtypes, which are stored as a context and info
  // pair. A held context that is not fully actual counts as absent, so callers go on to make a
  // nested one.
  auto *held = static_cast<context_ptr>(nth_ili_ptr_slot(instance_ctx, slot));
  return context_is_fully_actual(held) ? held : nullptr;
}

// A nested context for a region context of the generic, made in the
// instance; null when the region has none to nest (it is not formal).
context_ptr nested_context_for(context_ptr instance_ctx, context_ptr region_context, int spec_ili_slots,
                               int last_llst_slot) {
  // Callers must accept null here: it means that the region has no slot in the instance and its
  // declarations need no context of their own.
  if (region_context == nullptr || region_context->ctx_ili_slot <= 0) return nullptr;
  context_ptr nested = new_nested_context(region_context, instance_ctx, spec_ili_slots);
  // No low-level slots are reserved while the current region is itself inside a generic, nor when
  // the region allocated none.
  if (!current_region_is_within_generic() && last_llst_slot > 0) extend_context_llst_vector(nested, last_llst_slot);
  return nested;
}

void trace_nested(const char *what, sym_ref sym, context_ptr nested) {
  if (!switch_emit_trace) return;
  designator_ptr d = sym.sym_ref_sym->sym_designator;
  printf("Update_sym_in_instance: %s %s\n", d != nullptr ? designator_chars(d) : "", what);
  print_context(nested);
}

void update_decls_of_region_part(context_ptr context, region_ref part, bool in_instance_spec) {
  region_part_decls_iterator decls;
  // The region is paired with the given context instead of its own, so the iterator delivers
  // declarations as seen in the instance. The walk recurses through update_sym_in_instance; the
  // depth count in update_pkg_in_instance is what bounds it.
  start_region_part_decls_iterator(&decls, {context, part.region_ref_region});
  sym_ref decl;
  while (get_next_decl(&decls, &decl)) update_sym_in_instance(context, decl, in_instance_spec);
}

// The ILI slot of the generic formal tree of a formal object or formal
// subprogram; 0 when it has none.
int formal_tree_slot(sym_ref formal) {
  // The tree is asked for with a null context, that is, as declared in the generic, because the
  // slot number belongs to the declaration and not to one instance.
  tree_ref tree = generic_formal_tree_of({nullptr, formal.sym_ref_sym});
  if (tree.tree_info == nullptr || tree.tree_info->tree_kind != tr_generic_formal) return 0;
  return tree.tree_info->tree_suboperands.generic_formal_suboperands.ili_slot;
}

// ---------------------------------------------------------------------------
// Packages

void update_pkg_in_instance(context_ptr instance_ctx, pkg_sym_ref pkg, bool in_instance_spec) {
  pkg_sym_struct *p = pkg.sym_ref_sym;
  // Renamings, and below them packages without a region, are left as they are: there are no
  // declarations of their own to derive again.
  if (p->pkg_sym_rename.sym_ref_sym != nullptr) return;
  region_ref region = p->pkg_sym_region;
  if (region.region_ref_region == nullptr) return;
  context_ptr region_context = region.region_ref_context;

  // A fully actual context already in the slot is reused and its declarations are not walked
  // again. For a body the two vectors are lengthened to the last slots its region allocated, so
  // that entries numbered after those of the specification have room.
  context_ptr actual = actual_context_for(instance_ctx, region_context);
  if (actual != nullptr) {
    if (p->pkg_sym_is_body) {
      extend_context_ili_vector(actual, region_last_ili_slot_allocated(region));
      extend_context_llst_vector(actual, region_last_llst_slot_allocated(region));
    }
    return;
  }
  // The nested context must exist before the steps below, since the improved actuals, the region
  // reference and the copies of the declarations are all written into it.
  context_ptr nested = nested_context_for(instance_ctx, region_context, region_last_ili_slot_allocated(region),
                                          region_last_llst_slot_allocated(region));
  if (nested == nullptr) return;

  bool nested_instance = context_is_for_instance(region_context);
  bool framed = false;
  if (nested_instance) {
    // The actuals come first: the declarations walked further down are resolved through these
    // slots and would otherwise still refer to the formals of the enclosing generic.
    update_generic_actuals_of_nested_inst(instance_ctx, nested);
    if (in_instance_spec) {
      designator_ptr d = p->pkg_sym_sym.sym_designator;
      // While a specification is derived, messages raised inside a nested instance are framed with
      // its file and name. The frame is remembered in `framed` so that the pop at the end matches
      // this push; a return added in between would leave the stack unbalanced.
      push_msg_instance_stack(region_file_name(region), sym_current_token_position(), INST_GENERIC,
                              d != nullptr ? designator_chars(d) : "");
      framed = true;
    }
  }
  // A body is entered under the slot of the part before it, when there is one. This changes the
  // local `region` alone; the walk below still takes pkg_sym_region, the declarations of the body
  // itself.
  if (p->pkg_sym_is_body) {
    region_ref spec_part = region_preceding_part(region);
    if (spec_part.region_ref_region != nullptr) region = spec_part;
  }
  // A reference slot needs the vector to reach one past its number, where a pointer slot needs
  // just the number: for slot 7 the vector is extended to 8 before the region reference is stored.
  // Storing before extending would write past the vector.
  if (region_ili_slot(region) > 0) {
    region_ref part = new_concatenated_region({nested, region.region_ref_region});
    region_ref_set_context(&part, nested);
    univ_ref_struct ref = {part.region_ref_context, part.region_ref_region};
    extend_context_ili_vector(nested, region_ili_slot(region) + 1);
    set_nth_ili_ref_slot(nested, region_ili_slot(region), &ref);
  }
  // Depth counts from 0, so with a limit of N the packages at depths 0 to N-1 are walked. One
  // level deeper the nested context is still made and filled with its actuals, but its
  // declarations are skipped, which ends the recursion.
  if (instance_nesting_depth >= static_cast<int>(SOURCE_NESTING_LIMIT)) {
    if (!instance_nesting_reported)
      error_msg(nullptr, sym_current_token_position(), "Continuing", "nested too deeply");
    instance_nesting_reported = true;
  } else {
    instance_nesting_depth++;
    update_decls_of_region_part(nested, p->pkg_sym_region, in_instance_spec);
    instance_nesting_depth--;
  }
  if (framed) pop_msg_instance_stack();
  if (nested_instance) trace_nested("nested package instance context:", pkg_sym_to_sym(pkg), nested);
}

// ---------------------------------------------------------------------------
// Subprograms

bool designator_is_not_equal(designator_ptr d) {
  // The canonical spelling is compared, and after the operator test, so a plain identifier or a
  // missing designator answers false.
  return d != nullptr && designator_is_operator(d) && string_is_operator(designator_canon(d)) == op_not_equal;
}

// Declared ahead because update_subp_in_instance ends with this step.
void add_primitives_in_instance(context_ptr instance_ctx, subp_sym_ref own);

void update_subp_in_instance(context_ptr instance_ctx, subp_sym_ref subp) {
  // `own` is the subprogram as declared in the generic, without the instance context. Questions
  // about the form of the declaration are put to it; whatever depends on the actuals is improved
  // explicitly through instance_ctx.
  subp_sym_ref own = {nullptr, subp.sym_ref_sym};
  if (subp_is_instance_or_inline(own)) {
    profile_ref profile = subp_profile(own);
    context_ptr profile_context = profile.profile_ref_context;
    // The subprogram already has its actual context, so the whole update ends here, including the
    // operator check and the primitives.
    if (actual_context_for(instance_ctx, profile_context) != nullptr) return;
    region_ref params = profile.profile_ref_profile != nullptr ? profile.profile_ref_profile->profile_parameter_region
                                                               : NULL_REGION_REF;
    // Without a parameter region the count is 0, which makes nested_context_for leave the
    // low-level vector alone.
    int last_llst = params.region_ref_region != nullptr ? region_last_llst_slot_allocated(params) : 0;
    context_ptr nested = nested_context_for(instance_ctx, profile_context, 0, last_llst);
    // An inlined subprogram gets a nested context too, but has no generic actuals to improve; that
    // step is for instances.
    if (nested != nullptr && subp_is_instance(own)) {
      update_generic_actuals_of_nested_inst(instance_ctx, nested);
      trace_nested("nested subp instance context:", subp_sym_to_sym(subp), nested);
    }
  }
  // Inherited subprograms, and those tied to a corresponding equality, stop here: they are not
  // held to the rule for an explicit /= and add no primitives of their own.
  if (subp_is_inherited(own)) return;
  if (subp.sym_ref_sym->corresponding_equal.sym_ref_sym != nullptr) return;

  // The rule has to be tested again in the instance because the result type may be a formal. With
  // a formal type T and a function "/=" returning T, the generic is legal, but an actual of
  // Boolean makes the improved result Boolean and the declaration an error. The offending operator
  // is then not added as a primitive.
  if (designator_is_not_equal(subp.sym_ref_sym->sym_info.sym_designator)) {
    profile_ref seen = profile_with_improved_context(instance_ctx, subp_profile(own));
    subtype_ref result = seen.profile_ref_profile != nullptr ? profile_return_subtype_with_improve(seen) : NULL_SUBTYPE_REF;
    if (!is_null_subtype_ref(result) && !is_null_subtype_ref(global_std.std_boolean) &&
        subtypes_are_of_same_type(result, global_std.std_boolean)) {
      error_msg("6.6(5)", name_position(subp_sym_to_sym(subp)), "continuing", "explicit declaration of /= shall not have a %s %s",
                "result type of the predefined type Boolean; this", "error occurs in the instantiation");
      return;
    }
  }
  add_primitives_in_instance(instance_ctx, own);
}

// Adds the subprogram, seen in the instance, to the primitives of each type
// of its profile that it is primitive on, when the instance's copy of that
// type lacks it.
void add_primitives_in_instance(context_ptr instance_ctx, subp_sym_ref own) {
  profile_ref profile = subp_profile(own);
  if (profile.profile_ref_profile == nullptr) return;
  subp_sym_ref seen = {instance_ctx, own.sym_ref_sym};
  profile_type_iterator it;
  start_profile_type_iterator(&it, profile);
  subtype_ref type;
  while (get_next_profile_type(&it, &type)) {
    if (is_null_subtype_ref(type) || subtype_is_plastic(type)) continue;
    // A parameter of an anonymous access-to-object type can make the subprogram primitive on the
    // designated type, so that type is examined instead. It may itself be null or plastic, hence
    // the same test again below.
    if (subtype_is_of_anonymous_type(type) && subtype_is_access(type) &&
        subtype_type_kind(type) == TYPE_KIND_ACCESS_TO_OBJ)
      type = access_to_obj_subtype_designated_subtype(type);
    if (is_null_subtype_ref(type) || subtype_is_plastic(type)) continue;
    subtype_ref first = subtype_first_subtype(type);
    // A type without an ILI slot has no copy of its own in the instance, so there is nothing to
    // add to.
    if (is_null_subtype_ref(first) || subtype_ili_slot(first) <= 0) continue;
    // Formal types are passed over because an actual takes their place; what is extended here are
    // copies of types declared in the generic.
    if (!subp_is_primitive_on_type(own, first) || subtype_is_generic_formal(first)) continue;
    subtype_ref in_instance = subtype_with_improvement(instance_ctx, first);
    if (is_null_subtype_ref(in_instance) || subtype_is_plastic(in_instance)) continue;
    // Prevents duplicates. If the profile yields one type repeatedly, as for two operands and a
    // result of type T, the first round adds the subprogram and later rounds find it here.
    if (first_subtype_in_instance_has_subp_as_primitive(in_instance, seen)) continue;
    logical_position position = own.sym_ref_sym->sym_info.sym_logical_position;
    bool in_private_part = position >= REGION_BEGIN_PRIVATE_PART && position <= REGION_END_PRIVATE_PART;
    region_ref container = {instance_ctx, own.sym_ref_sym->sym_info.sym_containing_region};
    // Tested before the region is entered, so that vis_enter_region and vis_exit_region stay
    // paired.
    if (container.region_ref_region == nullptr) continue;
    // The addition is made from the place of the declaration: the container as seen in the
    // instance, at the subprogram's own logical position. The exit restores the previous region
    // before the next type is looked at.
    vis_enter_region(container, position);
    // The last argument is true for a subprogram declared in the private part that overrides
    // nothing; an overriding one passes false even there.
    subtype_add_primitive_subprogram_in_instance(in_instance, seen, in_private_part && !subp_overrides(own));
    vis_exit_region();
  }
}

// ---------------------------------------------------------------------------
// Objects

void update_obj_in_instance(context_ptr instance_ctx, obj_sym_ref obj, bool in_instance_spec) {
  obj_sym_ref own = {nullptr, obj.sym_ref_sym};
  if (obj_sym_kind(own) != OBJ_KIND_STAND_ALONE) return;
  // Preelaborability is checked while a specification is derived, in a preelaborated or pure unit,
  // and outside an enclosing generic declaration.
  bool preelab = in_instance_spec && current_unit_is_preelaborated() && !vis_enclosed_in_generic_declaration();
  tree_ref init = obj_initialization_expr(own);
  // An initialization expression is walked as seen in the instance, because names of formals in it
  // now mean the actuals. Its presence also settles that the object is not default-initialized, so
  // the type check below is skipped.
  if (!is_null_tree_ref(init)) {
    tree_walk_actions actions = {};
    actions.check_instantiation = in_instance_spec;
    actions.check_preelaborability = preelab;
    walk_tree(tree_with_improved_context(instance_ctx, init), actions);
    return;
  }
  // A deferred constant has no expression here because its full declaration supplies the value; it
  // must not be taken for a default-initialized object.
  if (obj_is_deferred_constant(own) || !preelab) return;
  // A formal type is asked through its actual; a type of the generic itself
  // is asked as declared (its copy in the instance shares its components).
  subtype_ref subtype = obj_subtype(own);
  if (!is_null_subtype_ref(subtype) && subtype_is_generic_formal(subtype_first_subtype(subtype)))
    subtype = subtype_with_improvement(instance_ctx, subtype);
  if (!is_null_subtype_ref(subtype) && subtype_is_not_preelaborable(subtype)) {
    error_msg("10.2.1(16)", name_position(obj_sym_to_sym(obj)), "continuing",
              "default-initialized object is not allowed when using %s", "pragma Pure or pragma Preelaborate");
  }
}

// ---------------------------------------------------------------------------
// Types

// The legality rules of type extensions that the actuals can break, checked
// on the first subtype seen in the instance; the first failure ends them.
void check_type_in_instance_spec(context_ptr instance_ctx, subtype_sym_ref type_sym, subtype_ref s) {
  // The kind is that of the declaration in the generic, while `seen` below is the type with the
  // actuals applied. Both are needed: the first selects the rule, the second shows whether the
  // actuals broke it.
  type_kind_enum declared = first_subtype_declared_kind(s);
  if (declared == TYPE_KIND_INCOMPLETE) return;
  source_position where = name_position(subtype_sym_to_sym(type_sym));
  subtype_ref seen = subtype_with_improvement(instance_ctx, s);
  if (is_null_subtype_ref(seen) || subtype_is_plastic(seen)) return;
  // Excluding the private kind leaves a private extension to the second rule, even if its view in
  // the instance is a record extension. For example, "type E is new T with ..." is legal while T
  // is a tagged formal, but with a class-wide actual the parent seen here is class-wide and the
  // rule fails.
  if (declared != TYPE_KIND_PRIVATE && subtype_is_record_extension(seen)) {
    subtype_ref parent = subtype_parent(seen);
    if (!is_null_subtype_ref(parent) && subtype_is_classwide(parent)) {
      error_msg("3.9.1(3)", where, nullptr, "The parent of a record extension cannot be of a classwide %s",
                "type; this also applies in a generic instantiation");
    }
    return;
  }
  if (subtype_is_private_extension(seen)) {
    subtype_ref parent = subtype_parent(seen);
    if (!is_null_subtype_ref(parent) && subtype_is_classwide(parent)) {
      error_msg("7.3(8)", where, nullptr, "The ancestor subtype of a private extension must be %s %s",
                "of a specific type; this also applies in a generic", "instantiation");
    }
  }
}

void update_type_in_instance(context_ptr instance_ctx, subtype_sym_ref type_sym, bool in_instance_spec) {
  subtype_ref s = type_sym.sym_ref_sym->subtype_sym_subtype;
  if (is_null_subtype_ref(s) || subtype_is_plastic(s)) return;
  subtype_ref first = subtype_first_subtype(s);
  // Just the subtype that is its own first subtype goes on. For "subtype S is T" the first subtype
  // is T's, the two differ, and S is left alone.
  if (first.subtype_ref_subtype != s.subtype_ref_subtype) return;
  sym_ref origin = subtype_originating_sym(s);
  // The type must also originate from this very symbol, so that another symbol reaching the same
  // type does not make a second copy and replace the one in the slot.
  if (origin.sym_ref_sym != &type_sym.sym_ref_sym->subtype_sym_sym) return;

  // Done for bodies as well as specifications, which is why it stands before the early return.
  if (subtype_has_internal_region(s)) update_context_in_nested_subtype(instance_ctx, s);
  int slot = subtype_ili_slot(s);
  if (!in_instance_spec) return;  // the specification made the copy
  // Without a slot no copy can be recorded, but the extension rules still apply to the type.
  if (slot <= 0) {
    check_type_in_instance_spec(instance_ctx, type_sym, s);
    return;
  }

  // The copy belongs to the region that declares the type, viewed through the instance.
  region_ref container = {instance_ctx, type_sym.sym_ref_sym->subtype_sym_sym.sym_containing_region};
  subtype_ref copy = copy_first_subtype_in_instance(instance_ctx, s, container);
  if (is_null_subtype_ref(copy)) {
    NYI_msg("12.3", sym_current_token_position(), "Continuing",
            "Unexpected or NYI type kind in new_first_subtype_in_instance");
    copy = s;  // the generic's own type stands in, so the slot is never empty
  }
  univ_ref_struct ref = {copy.subtype_ref_context, copy.subtype_ref_subtype};
  // The slot must be filled before the extension check at the end, which looks the type up again
  // through the instance context.
  set_nth_ili_ref_slot(instance_ctx, slot, &ref);
  if (subtype_is_scalar(s)) {
    // An erroneous (plastic) copy stands for its base subtype too, so that
    // no slot of the instance stays empty.
    subtype_ref base = subtype_base_subtype(s);
    // The base follows the copy. A copy that is plastic or not scalar is used itself, since it has
    // no base to ask for; otherwise its own base subtype is taken.
    subtype_ref copy_base = subtype_is_scalar(copy) && !subtype_is_plastic(copy) ? subtype_base_subtype(copy) : copy;
    int base_slot = is_null_subtype_ref(base) ? 0 : subtype_ili_slot(base);
    // First and base subtype may have separate slots, for example 4 and 5, and then both are
    // filled. If they share one, the copy just stored must not be overwritten.
    if (base_slot > 0 && base_slot != slot) {
      univ_ref_struct base_ref = {copy_base.subtype_ref_context, copy_base.subtype_ref_subtype};
      set_nth_ili_ref_slot(instance_ctx, base_slot, &base_ref);
    }
  }
  check_type_in_instance_spec(instance_ctx, type_sym, s);
}

}  // namespace

// Puts back both nesting variables, so that a count left by an interrupted derivation does not
// shorten the depth allowed to the next one.
void instance_syms_reset_state() {
  instance_nesting_depth = 0;
  instance_nesting_reported = false;
}

// Entry point for one declaration, and also the step by which nested packages recurse:
// update_pkg_in_instance comes back here for the declarations it walks. Symbols of other kinds
// than the four below need no update.
void update_sym_in_instance(context_ptr instance_ctx, sym_ref sym_in_instance, bool in_instance_spec) {
  if (instance_ctx == nullptr || sym_in_instance.sym_ref_sym == nullptr) return;
  // Depth 0 means that no package walk is under way, so a new outermost instance may report the
  // nesting bound again.
  if (instance_nesting_depth == 0) instance_nesting_reported = false;
  switch (sym_kind(sym_in_instance)) {
    case SYM_KIND_PKG:
      update_pkg_in_instance(instance_ctx, sym_to_pkg_sym(sym_in_instance), in_instance_spec);
      break;
    case SYM_KIND_SUBP:
      update_subp_in_instance(instance_ctx, sym_to_subp_sym(sym_in_instance));
      break;
    case SYM_KIND_OBJ:
      update_obj_in_instance(instance_ctx, sym_to_obj_sym(sym_in_instance), in_instance_spec);
      break;
    case SYM_KIND_SUBTYPE:
      update_type_in_instance(instance_ctx, sym_to_subtype_sym(sym_in_instance), in_instance_spec);
      break;
    default:
      break;
  }
}

// Null does not signal an error: it is returned when the subtype has no internal region, when that
// region has no slot, and when the instance already holds a fully actual context for it.
context_ptr update_context_in_nested_subtype(context_ptr instance_ctx, subtype_ref subtype) {
  if (instance_ctx == nullptr || is_null_subtype_ref(subtype) || !subtype_has_internal_region(subtype)) return nullptr;
  region_ref internal = subtype_internal_region({nullptr, subtype.subtype_ref_subtype});
  if (internal.region_ref_region == nullptr) return nullptr;
  if (actual_context_for(instance_ctx, internal.region_ref_context) != nullptr) return nullptr;
  return nested_context_for(instance_ctx, internal.region_ref_context, 0, region_last_llst_slot_allocated(internal));
}

// Rewrites the actuals of an instance nested in a generic when the enclosing generic is itself
// instantiated. If a generic with formal T contains an instance whose element type is T, the
// nested slot starts out holding T; with Integer as the actual for T, it ends up holding Integer.
void update_generic_actuals_of_nested_inst(context_ptr enclosing, context_ptr nested) {
  if (enclosing == nullptr || nested == nullptr || !context_is_for_instance(nested)) return;
  // The dereference relies on the test above that the context is for an instance.
  generic_sym_ref generic = *instance_context_generic_spec(nested);
  region_ref formals = generic_formal_part_region(generic);
  if (formals.region_ref_region == nullptr) return;
  region_part_decls_iterator decls;
  // The formals are read with a null context, as declared, since they serve to find slot numbers;
  // the values come from `nested`.
  start_region_part_decls_iterator(&decls, {nullptr, formals.region_ref_region});
  sym_ref formal;
  while (get_next_decl(&decls, &formal)) {
    switch (sym_kind(formal)) {
      case SYM_KIND_SUBTYPE: {
        subtype_ref f = formal.sym_ref_sym != nullptr ? sym_to_subtype_sym(formal).sym_ref_sym->subtype_sym_subtype
                                                      : NULL_SUBTYPE_REF;
        if (is_null_subtype_ref(f) || subtype_is_plastic(f)) break;
        int slot = subtype_ili_slot(f);
        // A subtype slot holds a reference, so the vector must reach slot + 1; the pointer slots
        // further down are tested against the slot itself.
        if (slot <= 0 || !context_ili_vector_is_extended(nested, slot + 1)) break;
        univ_ref_struct ref;
        get_nth_ili_ref_slot(nested, slot, &ref);
        // An empty slot is left empty, as there is no actual to improve.
        if (ref.univ_ref_info == nullptr) break;
        subtype_ref actual = {ref.univ_ref_context, static_cast<_subtype_struct *>(ref.univ_ref_info)};
        actual = subtype_with_improvement(enclosing, actual);
        ref = {actual.subtype_ref_context, actual.subtype_ref_subtype};
        set_nth_ili_ref_slot(nested, slot, &ref);
        if (subtype_is_scalar(f)) {
          subtype_ref base = subtype_base_subtype(f);
          int base_slot = is_null_subtype_ref(base) ? 0 : subtype_ili_slot(base);
          // The base subtype of a scalar formal can have its own slot. What it holds is improved
          // in its own right, not derived from the actual above, and a shared slot is not improved
          // twice.
          if (base_slot > 0 && base_slot != slot && context_ili_vector_is_extended(nested, base_slot + 1)) {
            univ_ref_struct base_ref;
            get_nth_ili_ref_slot(nested, base_slot, &base_ref);
            if (base_ref.univ_ref_info != nullptr) {
              subtype_ref held = {base_ref.univ_ref_context, static_cast<_subtype_struct *>(base_ref.univ_ref_info)};
              held = subtype_with_improvement(enclosing, held);
              base_ref = {held.subtype_ref_context, held.subtype_ref_subtype};
              set_nth_ili_ref_slot(nested, base_slot, &base_ref);
            }
          }
        }
        break;
      }
      case SYM_KIND_OBJ:
      case SYM_KIND_SUBP:
      case SYM_KIND_PKG: {
        // The slot of a formal object, subprogram or package holds a
        // reference whose context half is improved against the enclosing
        // instance.
        int slot = 0;
        // A formal package is numbered by the context of its region, where objects and subprograms
        // are numbered by their generic formal tree.
        if (sym_kind(formal) == SYM_KIND_PKG) {
          region_ref r = sym_to_pkg_sym(formal).sym_ref_sym->pkg_sym_region;
          context_ptr c = r.region_ref_context;
          slot = c != nullptr ? c->ctx_ili_slot : 0;
          if (slot > 0 && context_ili_vector_is_extended(nested, slot)) {
            auto *held = static_cast<context_ptr>(nth_ili_ptr_slot(nested, slot));
            if (held != nullptr) set_nth_ili_ptr_slot(nested, slot, improve_context(enclosing, held));
          }
          break;
        }
        slot = formal_tree_slot(formal);
        if (slot <= 0 || !context_ili_vector_is_extended(nested, slot)) break;
        auto *held = static_cast<context_ptr>(nth_ili_ptr_slot(nested, slot));
        if (held != nullptr) set_nth_ili_ptr_slot(nested, slot, improve_context(enclosing, held));
        break;
      }
      default:
        break;
    }
  }
}

// Low-level entries come with IL generation, the only caller of these two.
void copy_llst_to_formal_type_in_instance(subtype_sym_ref) {
  CONSISTENCY_CHECK_TEXT(emitter_visibility, "emitter_visibility");
  sym_not_yet_analysed("copy_llst_to_formal_type_in_instance");
}

void copy_llst_for_inherited_subps(context_ptr, subtype_ref, subtype_ref) {
  sym_not_yet_analysed("copy_llst_for_inherited_subps");
}

namespace {

// The parameters of a profile's parameter region, in order.
std::vector<obj_sym_ref> profile_params(profile_ref profile) {
  // An empty list results when there is no profile or no parameter region. Declarations in the
  // region that are not objects are skipped, so an index is a true parameter position.
  std::vector<obj_sym_ref> params;
  if (profile.profile_ref_profile == nullptr) return params;
  region_ref region = profile_parameter_region_with_improve(profile);
  if (region.region_ref_region == nullptr) return params;
  region_part_decls_iterator it;
  start_region_part_decls_iterator(&it, region);
  sym_ref decl;
  while (get_next_decl(&it, &decl))
    if (sym_kind(decl) == SYM_KIND_OBJ) params.push_back(sym_to_obj_sym(decl));
  return params;
}

// The list re-associated with the target's parameters, position by
// position; with a named profile only the actuals written for a parameter
// are taken (defaulted ones are passed over).
actual_list_ptr reassociate(actual_list_ptr list, const std::vector<obj_sym_ref> &own,
                            const std::vector<obj_sym_ref> &target, bool anonymous) {
  actual_list_ptr result = nullptr;
  // An anonymous profile is matched by place in the list. With three actuals and two target
  // parameters, the third keeps its old formal.
  if (anonymous) {
    size_t n = 0;
    for (actual_list_ptr a = list; a != nullptr; a = a->actual_next, ++n)
      append_to_actual_list(&result, a->actual_expr, n < target.size() ? target[n] : a->actual_formal);
    return result;
  }
  // Matching goes through the call's own formals, and the result comes out in parameter order.
  // With parameters A, B, C and actuals held for C and then A, the list becomes A's actual with
  // target[0] and C's with target[2]; B gets no entry. An actual whose formal is not among the
  // pairs compared is dropped.
  for (size_t n = 0; n < own.size() && n < target.size(); ++n) {
    for (actual_list_ptr a = list; a != nullptr; a = a->actual_next) {
      if (a->actual_formal.sym_ref_sym != own[n].sym_ref_sym) continue;
      append_to_actual_list(&result, a->actual_expr, target[n]);
      break;
    }
  }
  return result;
}

}  // namespace

// Redirects a call of a generic actual subprogram to the profile of what is really called. Where
// the target cannot be determined the original tree is returned, so callers must use the result
// and not assume a copy.
tree_ref update_actual_subp_call_tree(tree_ref call) {
  bool is_actual_call = tree_ref_call_name_is_generic_actual_subp(call);
  CONSISTENCY_CHECK_TEXT(is_actual_call, "tree_ref_call_name_is_generic_actual_subp(call)");
  if (!is_actual_call) return call;
  // `cs` refers into the copy, so the assignments at the end leave the generic's tree, which other
  // instances may share, unchanged.
  tree_ref copy = copy_tree_ref(call);
  call_suboperands_struct &cs = copy.tree_info->tree_suboperands.call_suboperands;
  tree_ref name = tree_with_improved_context(copy.tree_context, cs.call_name);
  if (name.tree_info == nullptr || name.tree_info->tree_kind != tr_sym) return call;
  sym_ref called = sym_with_improvement(name.tree_context, name.tree_info->tree_suboperands.sym_suboperands.sym);
  if (called.sym_ref_sym == nullptr || sym_kind(called) != SYM_KIND_SUBP) return call;
  subp_sym_ref subp = sym_to_subp_sym(called);
  // A trivial renaming is replaced by its implementer when one is known; otherwise the renaming
  // itself goes on.
  if (subp_is_trivial_renaming(subp)) {
    subp_sym_ref implementer = subp_renaming_implemented_by(subp);
    if (implementer.sym_ref_sym != nullptr) subp = implementer;
  }

  profile_ref target = NULL_PROFILE_REF;
  // For a renaming still left, the profile of the renamed entity is preferred, seen in the
  // renaming's context. If that gives none, the subprogram's own profile is the fallback.
  if (subp.sym_ref_sym->kind == SUBP_KIND_RENAMING) {
    tree_ref renamed = improve_formal_tree(subp.sym_ref_context, subp_is_renaming_of(subp));
    if (renamed.tree_info != nullptr) target = tree_ref_callable_profile(renamed);
  }
  if (target.profile_ref_profile == nullptr) target = subp_profile(subp);
  if (target.profile_ref_profile == nullptr) return call;

  // The old profile is kept because its parameters are the key by which actuals are found; the
  // call's field is overwritten below.
  profile_ref own = cs.call_profile;
  bool anonymous = own.profile_ref_profile != nullptr && own.profile_ref_profile->profile_anonymous_parameter_array != nullptr;
  std::vector<obj_sym_ref> own_params = profile_params(own);
  std::vector<obj_sym_ref> target_params = profile_params(target);
  cs.call_profile = target;
  cs.call_actuals = reassociate(cs.call_actuals, own_params, target_params, anonymous);
  // The controlling actuals name the same formals as the ordinary ones, so they are moved by the
  // same rule; otherwise they would still point at the old parameters.
  cs.call_controlling = reassociate(cs.call_controlling, own_params, target_params, anonymous);
  return copy;
}
