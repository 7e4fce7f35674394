// Instantiation of generic packages and subprograms, and the bodies of
// instances.
//
// An instance is an instance context over the generic's own symbols; see
// instantiate.h. The declarations of a package instance are re-derived in
// that context by update_sym_in_instance (instance_syms.cpp).
#include "sym_internal.h"

#include "deps.h"
#include "diag.h"
#include "ilgen.h"
#include "switches.h"

namespace {

// The generic declaration itself: renamings and augmented copies resolve to
// the symbol that owns the formal part.
generic_sym_ref generic_declaration_of(generic_sym_ref generic) {
  // A generic whose formal part has no region, or whose region has no owner of a generic kind, is
  // returned as it came in, so a caller with a non-null generic gets a non-null one back.
  region_ref formal_part = generic_formal_part_region(generic);
  if (formal_part.region_ref_region == nullptr) return generic;
  sym_ref owner = region_containing_sym(formal_part);
  if (owner.sym_ref_sym == nullptr || !is_generic_sym_kind(owner.sym_ref_sym->sym_kind)) return generic;
  return sym_to_generic_sym(owner);
}

// The context starts with the last ILI slot that the specification region has allocated. Slots of
// the body are not counted here; instantiate_body extends the vector for them.
context_ptr new_context_for_instance(generic_sym_ref generic, region_ref spec_region) {
  univ_ref_struct gen = {generic.sym_ref_context, generic.sym_ref_sym};
  return new_instance_context(&gen, spec_region.region_ref_context, region_last_ili_slot_allocated(spec_region));
}

// Without a current region the answer is false, which callers treat as being outside any generic.
// The answer decides whether an instance gets low-level slots or only the recursion check.
bool current_region_is_within_generic() {
  region_ref current = vis_current_region();
  return current.region_ref_region != nullptr && region_is_within_generic(current);
}

// A symbol, designator or position that is missing falls back to the current token, so that a
// message can still be placed.
source_position sym_name_position(sym_ref sym) {
  designator_ptr d = sym.sym_ref_sym != nullptr ? sym.sym_ref_sym->sym_designator : nullptr;
  if (d == nullptr || d->designator_source_position_ == nullptr) return sym_current_token_position();
  return designator_source_position(d);
}

// The symbol is read without a null test, so the caller must have ruled out a null generic. A
// missing designator gives the empty string.
const char *generic_name(generic_sym_ref generic) {
  designator_ptr d = generic.sym_ref_sym->generic_sym_sym.sym_designator;
  return d != nullptr ? designator_chars(d) : "";
}

void trace_instance_context(const char *heading, context_ptr context) {
  if (!switch_emit_trace) return;
  printf("%s\n", heading);
  print_context(context);
}

}  // namespace

// The order of the steps matters: the context must exist before the region and the actuals are
// stored through it, and the actuals must be in place before the declarations that depend on them
// are re-derived.
void instantiate_generic_pkg(pkg_sym_ref instance, generic_sym_ref generic, assoc_list_ptr actuals) {
  if (is_null_generic_sym_ref(generic) || instance.sym_ref_sym == nullptr) return;
  // The kind is tested on the name as given, before it is resolved to the owner of the formal
  // part. After the message the instance is left as it was, without a region set here.
  if (sym_kind(generic_sym_to_sym(generic)) != SYM_KIND_GENERIC_PKG) {
    error_msg("12.7(4)", sym_current_token_position(), "Ignoring formal parameter",
              "The generic name must denote a generic package");
    return;
  }
  generic = generic_declaration_of(generic);

  sym_ref current = sym_current_instance(generic_sym_to_sym(generic));
  if (current.sym_ref_sym == nullptr || sym_kind(current) != SYM_KIND_PKG) {
    // The generic's declaration was abandoned: nothing to instantiate.
    return;
  }
  // From here on the generic is read through its current instance, the package symbol whose
  // specification region holds the declarations. It must be the specification, since the slot
  // numbers below are taken from its region.
  pkg_sym_ref cur_instance = sym_to_pkg_sym(current);
  CONSISTENCY_CHECK_TEXT(!pkg_is_body(cur_instance), "!pkg_is_body(cur_instance)");
  region_ref spec_region = pkg_region(cur_instance);
  if (spec_region.region_ref_region == nullptr) return;

  context_ptr context = new_context_for_instance(generic, spec_region);
  set_instance_context_instance_sym(context, pkg_sym_to_sym(instance));

  // The part of the specification region that exists only in this
  // instance. It is seen through the instance context, so that the
  // generic's declarations that follow it in the chain are seen with the
  // actuals in place.
  region_ref part = new_concatenated_region(spec_region);
  region_ref_set_context(&part, context);
  set_region_containing_sym(part, pkg_sym_to_sym(instance));
  // The new part goes into the slot that belongs to the generic's specification region, together
  // with its context. A slot number that is not positive means that the region has none, and then
  // nothing is recorded.
  int spec_slot = region_ili_slot(spec_region);
  if (spec_slot > 0) {
    univ_ref_struct ref = {part.region_ref_context, part.region_ref_region};
    set_nth_ili_ref_slot(context, spec_slot, &ref);
  }

  analyze_generic_actuals(context, generic, actuals);

  // The instance gets the generic's own region with only the context exchanged; no declaration is
  // copied. This is the specification region itself, not the concatenated part made above.
  region_ref instance_region = spec_region;
  region_ref_set_context(&instance_region, context);
  set_pkg_region(instance, instance_region);

  // Messages raised while the declarations are re-derived are tied to this instantiation. The
  // matching pop follows the loop, so a return added in between would leave the entry on the
  // stack.
  push_msg_instance_stack(region_file_name(generic_formal_part_region(generic)), sym_current_token_position(),
                          INST_GENERIC, generic_name(generic));
  region_part_decls_iterator decls;
  start_region_part_decls_iterator(&decls, instance_region);
  sym_ref decl;
  while (get_next_decl(&decls, &decl)) update_sym_in_instance(context, decl, true);
  pop_msg_instance_stack();

  // Inside a generic the instance is only checked for recursion and gets no low-level slots.
  // Elsewhere the LLST vector grows to the specification's last slot; instance_of_generic_body
  // later tests the same vector against the body's last slot.
  if (current_region_is_within_generic()) {
    check_instantiation_for_recursion(pkg_sym_to_sym(instance), generic);
  } else {
    extend_context_llst_vector(context, region_last_llst_slot_allocated(spec_region));
  }
  trace_instance_context("Instance context in instantiate_generic_pkg:", context);
}

// Unlike the package form, this one makes the instance symbol itself. Wherever the generic cannot
// be used it returns a plain subprogram symbol with the given designator, so the caller need not
// handle a separate failure result.
subp_sym_ref instantiate_generic_subp(designator_ptr designator, generic_sym_ref generic, assoc_list_ptr actuals) {
  if (is_null_generic_sym_ref(generic)) return new_subp_sym(designator);
  generic = generic_declaration_of(generic);
  sym_ref current = sym_current_instance(generic_sym_to_sym(generic));
  if (current.sym_ref_sym == nullptr || sym_kind(current) != SYM_KIND_SUBP) return new_subp_sym(designator);
  subp_sym_ref cur_instance = sym_to_subp_sym(current);
  CONSISTENCY_CHECK_TEXT(!subp_is_body(cur_instance), "!subp_is_body(cur_instance)");

  region_ref spec_region = subp_region(cur_instance);
  // When the current instance has no region of its own, the parameter region of its profile
  // supplies the slot counts. The improving lookup is used only if the profile has a context to
  // improve through.
  if (spec_region.region_ref_region == nullptr) {
    profile_ref profile = subp_profile(cur_instance);
    if (profile.profile_ref_profile == nullptr) return new_subp_sym(designator);
    spec_region = profile.profile_ref_context != nullptr ? profile_parameter_region_with_improve(profile)
                                                         : profile.profile_ref_profile->profile_parameter_region;
  }
  if (spec_region.region_ref_region == nullptr) return new_subp_sym(designator);

  context_ptr context = new_context_for_instance(generic, spec_region);
  // The symbol is built from the context and the context then points back to the symbol, so the
  // context has to come first and the link second.
  subp_sym_ref instance = new_subp_instance(designator, cur_instance, context);
  set_instance_context_instance_sym(context, subp_sym_to_sym(instance));

  analyze_generic_actuals(context, generic, actuals);

  if (current_region_is_within_generic()) {
    check_instantiation_for_recursion(subp_sym_to_sym(instance), generic);
  } else {
    extend_context_llst_vector(context, region_last_llst_slot_allocated(spec_region));
  }
  trace_instance_context("Instance context in instantiate_generic_subp:", context);
  return instance;
}

// The body is made in the context that the specification already has, so both share one set of
// actuals. The steps are to get that context, find the generic body, make a body symbol of the
// matching kind and extend the slot vectors.
sym_ref instantiate_body(sym_ref instance_spec, sym_ref *generic_body) {
  // Clearing the result first gives the early returns below a defined value. Once a generic body
  // is found it is stored, even if a later step still returns null.
  if (generic_body != nullptr) *generic_body = NULL_SYM_REF;
  if (instance_spec.sym_ref_sym == nullptr) return NULL_SYM_REF;

  context_ptr context = nullptr;
  // A package instance carries its context in its region, a subprogram instance in its profile.
  switch (sym_kind(instance_spec)) {
    case SYM_KIND_PKG:
      context = pkg_region(sym_to_pkg_sym(instance_spec)).region_ref_context;
      break;
    case SYM_KIND_SUBP:
      context = subp_profile(sym_to_subp_sym(instance_spec)).profile_ref_context;
      break;
    default:
      CONSISTENCY_CHECK_TEXT(false, "FALSE");
      return NULL_SYM_REF;
  }
  if (context == nullptr || !context_is_for_instance(context)) return NULL_SYM_REF;

  generic_sym_ref generic = *instance_context_generic_spec(context);
  find_body_status_enum status = HAS_NO_BODY;
  sym_ref body = find_body(generic_sym_to_sym(generic), CODE_DEPENDENCY, &status);
  if (generic_body != nullptr) *generic_body = body;
  if (body.sym_ref_sym == nullptr) {
    source_position where = sym_name_position(instance_spec);
    // A body that comes later in the source is an error that stops IL, while missing source gives
    // only a warning and turns IL off. Any other status returns null without a message.
    if (status == NOT_YET_REACHED) {
      error_msg_stop_IL("10.1.4", where, "move body earlier or put into separate file",
                        "Can't do instantiation that occurs before the generic body");
    } else if (status == SOURCE_CODE_MISSING) {
      warning_msg(nullptr, where, "recompile when generic body is available", "Generic body not found to instantiate");
      // No code is produced for this compilation, so the source must not
      // count as compiled to a current object either.
      switch_no_IL = 1;
    }
    return NULL_SYM_REF;
  }

  sym_ref current = sym_current_instance(body);
  if (current.sym_ref_sym == nullptr) return NULL_SYM_REF;
  sym_ref result = NULL_SYM_REF;
  region_ref body_region = NULL_REGION_REF;
  switch (sym_kind(current)) {
    case SYM_KIND_SUBP: {
      subp_sym_ref cur = sym_to_subp_sym(current);
      result = subp_sym_to_sym(new_subp_body_instance(sym_to_subp_sym(instance_spec), cur, context));
      body_region = subp_region(cur);
      break;
    }
    case SYM_KIND_PKG: {
      pkg_sym_ref cur = sym_to_pkg_sym(current);
      pkg_sym_ref spec = sym_to_pkg_sym(instance_spec);
      // A package body is put together by hand: it takes its name and compilation unit from the
      // instance's specification, not from the generic, and is linked back to that specification.
      pkg_sym_ref instance_body = new_pkg_instance(instance_spec.sym_ref_sym->sym_designator);
      set_pkg_is_body(instance_body, true);
      set_pkg_spec_from_body(instance_body, spec);
      set_pkg_comp_unit(instance_body, pkg_comp_unit(spec));
      body_region = pkg_region(cur);
      // The context is exchanged in a copy, because body_region is still needed below for the
      // generic's own slot counts.
      region_ref seen = body_region;
      region_ref_set_context(&seen, context);
      set_pkg_region(instance_body, seen);
      set_pkg_body_stmts(instance_body, pkg_body_stmts(cur));
      result = pkg_sym_to_sym(instance_body);
      break;
    }
    default:
      CONSISTENCY_CHECK_TEXT(false, "false");
      return NULL_SYM_REF;
  }
  if (body_region.region_ref_region != nullptr) {
    // The context was made for the specification's slots only. If the specification ended at ILI
    // slot 5 and the body ends at 9, the vector is extended here to 9. The LLST extension also
    // marks the body as instantiated for instance_of_generic_body.
    extend_context_ili_vector(context, region_last_ili_slot_allocated(body_region));
    extend_context_llst_vector(context, region_last_llst_slot_allocated(body_region));
  }
  return result;
}

sym_ref instance_of_generic_body(sym_ref instance, sym_ref generic_body, dependency_kind_enum dependency) {
  if (instance.sym_ref_sym == nullptr || generic_body.sym_ref_sym == nullptr) return NULL_SYM_REF;
  sym_ref current = sym_current_instance(generic_body);
  if (current.sym_ref_sym == nullptr) return NULL_SYM_REF;
  context_ptr context = nullptr;
  region_ref body_region = NULL_REGION_REF;
  // Instance and body must be of the same kind, both packages or both subprograms; any mix gives
  // null.
  if (sym_kind(current) == SYM_KIND_PKG && sym_kind(instance) == SYM_KIND_PKG) {
    context = pkg_region(sym_to_pkg_sym(instance)).region_ref_context;
    body_region = pkg_region(sym_to_pkg_sym(current));
  } else if (sym_kind(current) == SYM_KIND_SUBP && sym_kind(instance) == SYM_KIND_SUBP) {
    context = subp_profile(sym_to_subp_sym(instance)).profile_ref_context;
    body_region = subp_region(sym_to_subp_sym(current));
  } else {
    return NULL_SYM_REF;
  }
  if (context == nullptr) return NULL_SYM_REF;

  // Only packages outside a generic are instantiated on demand. An LLST vector that does not yet
  // reach the body's last slot shows that instantiate_body has not extended it. Subprogram
  // instances skip this block.
  if (sym_kind(current) == SYM_KIND_PKG && !current_region_is_within_generic() &&
      body_region.region_ref_region != nullptr &&
      !context_llst_vector_is_extended(context, region_last_llst_slot_allocated(body_region))) {
    // The body has not been instantiated yet.
    if (dependency != CODE_DEPENDENCY) return NULL_SYM_REF;
    heap_struct *saved = mr_the_current_heap;
    comp_unit_ptr unit = sym_comp_unit(instance);
    // What is allocated from here on goes into the pool of the instance's unit when it has one.
    // The previous heap must be put back before returning, including when no body was found.
    if (unit != nullptr && unit->memory_pool != nullptr) mr_the_current_heap = unit->memory_pool;
    comp_unit_ptr body_unit = sym_comp_unit(generic_body);
    if (unit != nullptr && body_unit != nullptr && unit->unit_info != nullptr && body_unit->unit_info != nullptr)
      lti_add_dependency(CODE_DEPENDENCY, unit->unit_info, body_unit->unit_info, sym_name_position(instance), nullptr);
    sym_ref ignored = NULL_SYM_REF;
    sym_ref body_instance = instantiate_body(instance, &ignored);
    if (body_instance.sym_ref_sym != nullptr) EMIT_decl_for_llst_only(body_instance);
    mr_the_current_heap = saved;
    return body_instance;
  }
  // No symbol is made here: the result is the generic's own body symbol paired with the instance's
  // context.
  return {context, current.sym_ref_sym};
}
