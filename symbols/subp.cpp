// Subprogram symbols: the record, the plain declaration constructor and
// the plain accessors.
#include <cstring>

#include "diag.h"
#include "subtype_record.h"
#include "sym_internal.h"

// A precondition of this module: a failed one is an internal consistency
// error naming the condition.
#define SUBP_CHECK(condition, text) CONSISTENCY_CHECK_TEXT(condition, text)

// Steps shared by every constructor but the augmented view and the copies:
// the record on the current heap, in the context of the top region.
static subp_sym_ref subp_common_initialisation(designator_ptr designator, subp_kind_enum kind) {
  auto *s = static_cast<subp_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(subp_sym_struct)));
  // Many queries below test for null or zero, so the flags and the body, special and primitive
  // records must start cleared.
  memset(s, 0, sizeof(*s));
  initialize_sym(&s->sym_info, SYM_KIND_SUBP, designator);
  s->kind = kind;
  s->profile = NULL_PROFILE_REF;
  s->corresponding_equal = NULL_SUBP_SYM_REF;
  // Taken from the regions open at this moment, so a constructor has to run while the declaring
  // region is still on top.
  s->declared_in_protected_unit = vis_immediately_enclosed_in_protected_unit() ? 1 : 0;
  // Null for a nested subprogram. subp_is_library_unit and subp_is_subunit both build on this.
  s->comp_unit = vis_at_comp_unit_level() ? current_comp_unit : nullptr;
  return {vis_current_context(), s};
}

// A parameter region of the subprogram's own, one level inside the top
// region.
static region_ref fresh_parameter_region(subp_sym_ref subp) {
  region_ref current = vis_current_region();
  bool have = current.region_ref_region != nullptr;
  // With a current region at level 2 the parameters are at level 3; with no region open they are
  // at level 1. The nesting level below is counted in the same way, but on its own.
  int accessibility = have ? region_accessibility_level(current) + 1 : 1;
  bool within_generic = have && region_is_within_generic(current);
  int nesting = have ? region_nesting_level(current) + 1 : 1;
  return new_empty_region(subp_sym_to_sym(subp), accessibility, within_generic, nesting);
}

// The union is cleared as a whole. Which member is valid depends on the symbol's kind, so readers
// must test the kind before they use one.
static subp_special_info_union *new_special_info() {
  auto *info = static_cast<subp_special_info_union *>(mr_alloc(mr_the_current_heap, sizeof(subp_special_info_union)));
  memset(info, 0, sizeof(*info));
  return info;
}

static subp_body_info_struct *new_body_info(region_ref parameter_region) {
  auto *b = static_cast<subp_body_info_struct *>(mr_alloc(mr_the_current_heap, sizeof(subp_body_info_struct)));
  memset(b, 0, sizeof(*b));
  // The body's declarations continue the parameter region, so both are seen as one chain. Without
  // a parameter region there is no body region.
  b->body_region = parameter_region.region_ref_region != nullptr ? new_concatenated_region(parameter_region)
                                                                  : NULL_REGION_REF;
  b->corresponding_decl = NULL_SUBP_SYM_REF;
  b->specified_priority = NULL_TREE_REF;
  b->subp_body_end_position = NULL_SOURCE_POSITION;
  return b;
}

subp_sym_ref new_subp_sym(designator_ptr designator) {
  subp_sym_ref subp = subp_common_initialisation(designator, SUBP_KIND_PLAIN);
  // The record has to exist first, because the parameter region names the symbol as its owner;
  // until this line its profile is null.
  subp.sym_ref_sym->profile = new_profile(fresh_parameter_region(subp));
  return subp;
}

// Builds a body and, if it completes a generic, connects its parameters to the generic's formal
// part. The generic is found through the stub for a subunit, otherwise through the declaration.
subp_sym_ref new_subp_body_sym(designator_ptr designator) {
  subp_sym_ref body = subp_common_initialisation(designator, SUBP_KIND_PLAIN);
  subp_sym_struct *s = body.sym_ref_sym;
  sym_ref generic = NULL_SYM_REF;
  if (s->comp_unit != nullptr && current_comp_unit != nullptr && current_comp_unit->is_subunit) {
    sym_ref stub = NULL_SYM_REF;
    // Only a generic stub matters here. Any other result leaves generic null, and the body gets
    // parameters of its own.
    if (vis_lookup_corresponding_stub(designator, &stub) != not_found && stub.sym_ref_sym != nullptr &&
        sym_kind(stub) == SYM_KIND_GENERIC_SUBP) {
      generic = stub;
    }
  } else {
    sym_ref decl = NULL_SYM_REF;
    // The body's profile is still null during this lookup, so there are no parameters for it to go
    // by.
    if (vis_lookup_corresponding_declaration(subp_sym_to_sym(body), &decl) != not_found && decl.sym_ref_sym != nullptr) {
      // Only a library-level body whose declaration still lacks its completion takes over the
      // context clause of the declaration's unit.
      if (s->comp_unit != nullptr && sym_is_library_unit(decl) && sym_requires_completion(decl)) {
        comp_unit_ptr decl_unit = sym_comp_unit(decl);
        if (decl_unit != nullptr) {
          vis_merge_context_clause(decl_unit);
          // The body of a private unit is moved into the private part. The mark is set before the
          // last call, so that this call finds the range already extended to the end of the
          // private part.
          if (decl_unit->is_private) {
            vis_enter_private_part();
            if (region_view_struct *top = vis_top_view()) top->region_view_introduced_mark = REGION_END_PRIVATE_PART;
            vis_make_introduced_declarations_visible();
          }
        }
      }
      if (sym_kind(decl) == SYM_KIND_GENERIC_SUBP) generic = decl;
    }
  }
  region_ref params;
  if (generic.sym_ref_sym != nullptr) {
    // Continuing the formal part lets the body's parameters and declarations see the generic
    // formals.
    params = new_concatenated_region(generic_formal_part_region(sym_to_generic_sym(generic)));
    // The concatenated region was made without naming the body, so its owner is set by hand.
    // fresh_parameter_region does this by itself.
    set_region_containing_sym(params, subp_sym_to_sym(body));
  } else {
    params = fresh_parameter_region(body);
  }
  s->profile = new_profile(params);
  // Having this record is what makes subp_is_body true. It uses the same parameter region as the
  // profile.
  s->body_info = new_body_info(params);
  return body;
}

subp_sym_ref new_subp_current_instance(designator_ptr designator, region_ref formal_part_region) {
  subp_sym_ref subp = subp_common_initialisation(designator, SUBP_KIND_PLAIN);
  // The parameters continue the given formal part instead of opening a fresh region one level
  // inside the current one.
  region_ref params = new_concatenated_region(formal_part_region);
  subp.sym_ref_sym->profile = new_profile(params);
  return subp;
}

// The instance shares the current instance's profile, seen through the
// instance context, and copies what its body record needs for replay.
static subp_sym_ref make_instance(designator_ptr designator, subp_sym_ref current_instance,
                                  context_ptr instance_context) {
  subp_sym_ref subp = subp_common_initialisation(designator, SUBP_KIND_PLAIN);
  subp_sym_struct *s = subp.sym_ref_sym;
  subp_sym_struct *ci = current_instance.sym_ref_sym;
  // Only the context is new. The profile record belongs to the current instance as well, so a
  // change made to it shows in both.
  s->profile = {instance_context, ci->profile.profile_ref_profile};
  // Without a body record in the current instance the result has none either, and subp_is_body is
  // false for it.
  if (ci->body_info != nullptr) {
    auto *b = static_cast<subp_body_info_struct *>(mr_alloc(mr_the_current_heap, sizeof(subp_body_info_struct)));
    memset(b, 0, sizeof(*b));
    b->body_region = ci->body_info->body_region;
    // Changes the context in the copied reference only; the current instance keeps its own.
    region_ref_set_context(&b->body_region, instance_context);
    b->body_stmts = ci->body_info->body_stmts;
    b->has_returns = ci->body_info->has_returns;
    b->has_MCIs = ci->body_info->has_MCIs;
    // Left null here; new_subp_body_instance links the body to its declaration afterwards.
    b->corresponding_decl = NULL_SUBP_SYM_REF;
    b->specified_priority = NULL_TREE_REF;
    b->subp_body_end_position = NULL_SOURCE_POSITION;
    s->body_info = b;
  }
  // The representation information is copied, while the profile record above is shared.
  if (ci->sym_info.sym_rep_spec_info != nullptr) s->sym_info.sym_rep_spec_info = copy_sym_rep_spec(ci->sym_info.sym_rep_spec_info);
  return subp;
}

subp_sym_ref new_subp_instance(designator_ptr designator, subp_sym_ref current_instance, context_ptr instance_context) {
  return make_instance(designator, current_instance, instance_context);
}

// Makes the body that belongs to an instance's declaration: it takes its designator and
// compilation unit from that declaration and its contents from the current instance.
subp_sym_ref new_subp_body_instance(subp_sym_ref instance_decl, subp_sym_ref current_instance,
                                    context_ptr instance_context) {
  SUBP_CHECK(current_instance.sym_ref_sym->body_info != nullptr, "subp_is_body(current_instance)");
  subp_sym_ref body = make_instance(instance_decl.sym_ref_sym->sym_info.sym_designator, current_instance,
                                    instance_context);
  if (body.sym_ref_sym->body_info != nullptr) body.sym_ref_sym->body_info->corresponding_decl = instance_decl;
  // Replaces the unit that the common steps derived from the open regions, so that declaration and
  // body agree.
  body.sym_ref_sym->comp_unit = instance_decl.sym_ref_sym->comp_unit;
  return body;
}

subp_sym_ref new_subp_enumeral_sym(designator_ptr designator, enum_pos position, subtype_ref enum_type) {
  subp_sym_ref lit = subp_common_initialisation(designator, SUBP_KIND_ENUMERAL);
  subp_sym_struct *s = lit.sym_ref_sym;
  profile_ref profile = enumeration_subtype_profile(enum_type);
  // All literals of a type share one parameterless profile. The first literal makes it and stores
  // it with the type; later ones find it there.
  if (profile.profile_ref_profile == nullptr) {
    profile = new_parameterless_function_profile(enum_type);
    set_enumeration_subtype_profile(enum_type, profile);
  }
  s->profile = profile;
  s->special_info = new_special_info();
  s->special_info->enumeral_info.position = position;
  // The value starts equal to the position, so the literal at position 2 has value 2.
  // set_subp_enumeral_value can change the value later without moving the position.
  s->special_info->enumeral_info.value = long_to_ui(position);
  // A literal is primitive on its type from the start. The index -1 means that no dispatching
  // index was given.
  auto *p = static_cast<primitive_info_struct *>(mr_alloc(mr_the_current_heap, sizeof(primitive_info_struct)));
  memset(p, 0, sizeof(*p));
  p->implemented_by = NULL_SUBP_SYM_REF;
  p->dispatching_index = -1;
  p->primitive_on_types.subtype = enum_type;
  p->primitive_on_types.next = nullptr;
  s->primitive_info = p;
  return lit;
}

static subp_sym_ref make_entry(designator_ptr designator, bool is_body) {
  subp_sym_ref entry = subp_common_initialisation(designator, SUBP_KIND_ENTRY);
  subp_sym_struct *s = entry.sym_ref_sym;
  region_ref params = fresh_parameter_region(entry);
  s->profile = new_profile(params);
  // Depends on the flag set in the common steps, so an entry of a protected unit and one of a task
  // get different conventions.
  set_profile_calling_convention(s->profile, s->declared_in_protected_unit ? CONVENTION_PROTECTED_ENTRY
                                                                           : CONVENTION_TASK_ENTRY);
  s->special_info = new_special_info();
  s->special_info->entry_info.entry_family_subtype = NULL_SUBTYPE_REF;
  s->special_info->entry_info.entry_index = NULL_OBJ_SYM_REF;
  s->special_info->entry_info.entry_barrier = NULL_TREE_REF;
  // Spec and body have the same kind; only this record tells them apart, which is what
  // subp_is_entry_body tests.
  if (is_body) s->body_info = new_body_info(params);
  return entry;
}

subp_sym_ref new_subp_entry_sym(designator_ptr designator) { return make_entry(designator, false); }
subp_sym_ref new_subp_entry_body_sym(designator_ptr designator) { return make_entry(designator, true); }

subp_sym_ref new_subp_renaming_sym(designator_ptr designator) {
  subp_sym_ref subp = subp_common_initialisation(designator, SUBP_KIND_RENAMING);
  subp.sym_ref_sym->profile = new_profile(fresh_parameter_region(subp));
  // Made at once, though what is renamed is not known yet; a null renaming_of then reads as a null
  // tree.
  subp.sym_ref_sym->special_info = new_special_info();
  subp.sym_ref_sym->special_info->renaming_info.renaming_of = NULL_TREE_REF;
  subp.sym_ref_sym->special_info->renaming_info.corresponding_spec = NULL_SUBP_SYM_REF;
  subp.sym_ref_sym->special_info->renaming_info.implemented_by = NULL_SUBP_SYM_REF;
  return subp;
}

// A copy of the record that shares the per-kind, body and primitive
// records; the stored references it carries are improved through the
// given reference's context.
static subp_sym_ref copy_subp_record(subp_sym_ref subp) {
  auto *copy = static_cast<subp_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(subp_sym_struct)));
  *copy = *subp.sym_ref_sym;
  // The result gets the current context, not the one it was reached through. That context must
  // therefore be worked into the stored references now, or it would be lost.
  if (subp.sym_ref_context != nullptr) {
    copy->profile.profile_ref_context = improve_context(subp.sym_ref_context, copy->profile.profile_ref_context);
    if (copy->corresponding_equal.sym_ref_sym != nullptr)
      copy->corresponding_equal.sym_ref_context =
          improve_context(subp.sym_ref_context, copy->corresponding_equal.sym_ref_context);
  }
  return {vis_current_context(), copy};
}

subp_sym_ref copy_subp(subp_sym_ref subp) { return copy_subp_record(subp); }
subp_sym_ref new_inherited_entry(subp_sym_ref entry) { return copy_subp_record(entry); }
subp_sym_ref new_inherited_protected_subp(subp_sym_ref subp) { return copy_subp_record(subp); }

// Combines the context of the reference with that of the stored profile. Reading the profile field
// directly would miss the former.
profile_ref subp_profile(subp_sym_ref subp) {
  profile_ref p = subp.sym_ref_sym->profile;
  if (subp.sym_ref_context != nullptr) p.profile_ref_context = improve_context(subp.sym_ref_context, p.profile_ref_context);
  return p;
}

subp_kind_enum subp_kind(subp_sym_ref subp) { return subp.sym_ref_sym->kind; }
comp_unit_ptr subp_comp_unit(subp_sym_ref subp) { return subp.sym_ref_sym->comp_unit; }
// Also true for a stub, which has a body record too; subp_is_body_stub tells them apart.
bool subp_is_body(subp_sym_ref subp) { return subp.sym_ref_sym->body_info != nullptr; }
bool subp_is_body_stub(subp_sym_ref subp) {
  return subp.sym_ref_sym->body_info != nullptr && subp.sym_ref_sym->body_info->is_stub;
}

bool subp_is_entry_family(subp_sym_ref subp) {
  subp_sym_struct *s = subp.sym_ref_sym;
  // The kind is tested first, because entry_info shares its storage with the information of the
  // other kinds.
  return s->kind == SUBP_KIND_ENTRY && s->special_info != nullptr &&
         s->special_info->entry_info.entry_family_subtype.subtype_ref_subtype != nullptr;
}

// A null result means a single entry, or no entry at all.
subtype_ref subp_entry_family_subtype(subp_sym_ref subp) {
  if (!subp_is_entry_family(subp)) return NULL_SUBTYPE_REF;
  subtype_ref family = subp.sym_ref_sym->special_info->entry_info.entry_family_subtype;
  return subp.sym_ref_context != nullptr ? subtype_with_improvement(subp.sym_ref_context, family) : family;
}

// Null for a symbol that is no body, and for a body not linked to a declaration.
subp_sym_ref subp_spec_from_body(subp_sym_ref body) {
  if (body.sym_ref_sym->body_info == nullptr) return NULL_SUBP_SYM_REF;
  subp_sym_ref r = body.sym_ref_sym->body_info->corresponding_decl;
  if (body.sym_ref_context != nullptr && r.sym_ref_sym != nullptr) {
    r.sym_ref_context = improve_context(body.sym_ref_context, r.sym_ref_context);
  }
  return r;
}

bool subp_is_inherited(subp_sym_ref subp) {
  return subp.sym_ref_sym->primitive_info != nullptr && subp.sym_ref_sym->primitive_info->is_inherited;
}

bool subp_is_overridden(subp_sym_ref subp) {
  return subp.sym_ref_sym->primitive_info != nullptr && subp.sym_ref_sym->primitive_info->is_overridden;
}

// Zero stands for a subprogram that is not primitive, so it can't be told from a recorded position
// of zero.
logical_position subp_sym_original_position(subp_sym_ref subp) {
  return subp.sym_ref_sym->primitive_info != nullptr ? subp.sym_ref_sym->primitive_info->sym_original_position : 0;
}

bool subp_overrides(subp_sym_ref subp) { return subp.sym_ref_sym->is_overriding != 0; }
void set_subp_overrides(subp_sym_ref subp, bool value) { subp.sym_ref_sym->is_overriding = value ? 1 : 0; }

bool subp_is_entry_body(subp_sym_ref subp) {
  return subp.sym_ref_sym->kind == SUBP_KIND_ENTRY && subp.sym_ref_sym->body_info != nullptr;
}

// Makes a second view of a compilation unit with a body region of its own that sees the
// declarations of the original. The original record is not changed.
subp_sym_ref new_augmented_subp_sym(subp_sym_ref unaugmented) {
  subp_sym_struct *u = unaugmented.sym_ref_sym;
  SUBP_CHECK(u->comp_unit != nullptr, "subp_is_comp_unit(unaug_subp_comp_unit)");
  // A view must not be made from another view; the link set at the end is what this test reads.
  SUBP_CHECK(u->sym_info.sym_unaugmented_sym == nullptr, "!sym_is_augmented(subp_sym_to_sym(unaug_subp_comp_unit))");
  auto *copy = static_cast<subp_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(subp_sym_struct)));
  *copy = *u;
  // The copied links lead into the original's declaration lists, of which the copy is no member.
  copy->sym_info.sym_next_declared_sym = nullptr;
  copy->sym_info.sym_next_colliding_sym = nullptr;
  // Keeps the context of the original reference, where the other copies take the current one.
  subp_sym_ref result = {unaugmented.sym_ref_context, copy};
  // The body record is copied as well, because its region is about to be replaced and a shared
  // record would change the original.
  if (u->body_info != nullptr) {
    auto *b = static_cast<subp_body_info_struct *>(mr_alloc(mr_the_current_heap, sizeof(subp_body_info_struct)));
    *b = *u->body_info;
    // The copy's part is chained to the body's, so that a subunit of the
    // body sees the body's declarations through it; a stub has no region.
    b->body_region = u->body_info->is_stub || u->body_info->body_region.region_ref_region == nullptr
                         ? NULL_REGION_REF
                         : new_augmented_region(u->body_info->body_region, true);
    // The new region needs the copy as its owner, so that looking outward from it arrives at the
    // view and not at the original.
    if (b->body_region.region_ref_region != nullptr) set_region_containing_sym(b->body_region, subp_sym_to_sym(result));
    copy->body_info = b;
  }
  copy->sym_info.sym_unaugmented_sym = &u->sym_info;
  return result;
}

// ---------------------------------------------------------------------------
// Queries and setters
// ---------------------------------------------------------------------------

subp_sym_ref subp_with_improved_context(context_ptr query_context, subp_sym_ref subp) {
  // Without a query context there is nothing to add, and the reference is returned unchanged.
  if (query_context == nullptr) return subp;
  return {improve_context(query_context, subp.sym_ref_context), subp.sym_ref_sym};
}

region_ref subp_region(subp_sym_ref subp) {
  subp_sym_struct *s = subp.sym_ref_sym;
  // A real body answers with its body region. A stub has none, so like a plain declaration it
  // falls through to the parameter region of its profile.
  if (s->body_info != nullptr && !s->body_info->is_stub) {
    return region_with_improved_context(subp.sym_ref_context, s->body_info->body_region);
  }
  profile_ref profile = subp_profile(subp);
  if (profile.profile_ref_profile == nullptr) return NULL_REGION_REF;
  return profile_parameter_region_with_improve(profile);
}

bool subps_are_homographs(subp_sym_ref a, subp_sym_ref b) {
  designator_ptr da = a.sym_ref_sym->sym_info.sym_designator;
  designator_ptr db = b.sym_ref_sym->sym_info.sym_designator;
  // Compares the canonical names by address, which relies on equal names sharing one string.
  // Symbols without a designator match nothing.
  if (da == nullptr || db == nullptr || designator_canon(da) != designator_canon(db)) return false;
  return sym_profiles_are_type_conformant(subp_profile(a), subp_profile(b));
}

generic_sym_ref subp_is_instance_of(subp_sym_ref subp) {
  // Uses the improved profile context, so a subprogram reached through an instance context can
  // count as an instance even if its stored profile has none.
  context_ptr context = subp_profile(subp).profile_ref_context;
  if (context == nullptr || !context_is_for_instance(context)) return NULL_GENERIC_SYM_REF;
  generic_sym_ref *generic = instance_context_generic_spec(context);
  if (generic == nullptr || generic->sym_ref_sym == nullptr) return NULL_GENERIC_SYM_REF;
  // The instance may be that of something other than a generic symbol; this is filtered out, so
  // that callers can rely on the kind.
  if (!is_generic_sym_kind(sym_kind(generic_sym_to_sym(*generic)))) return NULL_GENERIC_SYM_REF;
  return *generic;
}

bool subp_is_instance(subp_sym_ref subp) { return subp_is_instance_of(subp).sym_ref_sym != nullptr; }

bool subp_is_instance_or_inline(subp_sym_ref subp) {
  // Looks at the stored context alone and does not ask for a generic, so its answer can differ
  // from subp_is_instance.
  context_ptr stored = subp.sym_ref_sym->profile.profile_ref_context;
  return stored != nullptr && context_is_for_instance(stored);
}

// Each test removes one case that no separate body completes. What is left, such as a plain
// declaration or a protected entry, still needs one.
bool subp_requires_completion(subp_sym_ref subp) {
  subp_sym_struct *s = subp.sym_ref_sym;
  // A body or a stub is itself the completion.
  if (s->body_info != nullptr) return false;
  if (s->kind == SUBP_KIND_RENAMING) return false;
  if (s->is_abstract) return false;
  if (subp_is_inherited(subp)) return false;
  if (s->is_null || s->kind == SUBP_KIND_ENUMERAL) return false;
  if (sym_is_imported(subp_sym_to_sym(subp))) return false;
  // A task entry is served by accept statements and has no body; an entry of a protected unit does
  // have one.
  if (s->kind == SUBP_KIND_ENTRY && !s->declared_in_protected_unit) return false;
  if (subp_is_instance(subp)) return false;
  if (s->corresponding_equal.sym_ref_sym != nullptr) return false;
  return true;
}

bool subp_needs_no_elaboration(subp_sym_ref subp) {
  subp_sym_struct *s = subp.sym_ref_sym;
  // None of these has a body of its own that would have to be elaborated before a call.
  if (s->kind == SUBP_KIND_ENUMERAL || subp_is_inherited(subp) || s->is_abstract || s->is_null) return true;
  if (s->kind != SUBP_KIND_RENAMING || s->special_info == nullptr) return false;
  const renaming_info_struct &r = s->special_info->renaming_info;
  if (r.implemented_by.sym_ref_sym != nullptr) return true;
  // Without a context the renamed formal can't be replaced by its actual, so the answer stays no.
  if (subp.sym_ref_context == nullptr || r.renaming_of.tree_info == nullptr) return false;
  tree_ref renamed = improve_formal_tree(subp.sym_ref_context, r.renaming_of);
  // In an instance the renamed tree is first mapped to the actual. Only when this is a plain
  // symbol does the renaming count; any other expression gives false.
  return renamed.tree_info != nullptr && tree_kind(renamed.tree_info) == tr_sym;
}

source_position subp_end_position(subp_sym_ref subp_body) {
  SUBP_CHECK(subp_body.sym_ref_sym->body_info != nullptr, "subp_is_body(subp_body)");
  return subp_body.sym_ref_sym->body_info->subp_body_end_position;
}

void set_subp_end_position(subp_sym_ref subp_body, source_position position) {
  SUBP_CHECK(subp_body.sym_ref_sym->body_info != nullptr, "subp_is_body(subp_body)");
  subp_body.sym_ref_sym->body_info->subp_body_end_position = position;
}

bool subp_is_entry(subp_sym_ref subp) { return subp.sym_ref_sym->kind == SUBP_KIND_ENTRY; }

bool subp_is_protected_entry(subp_sym_ref subp) {
  return subp_is_entry(subp) && subp.sym_ref_sym->declared_in_protected_unit;
}

// Afterwards subp_is_entry_family is true for the entry. special_info needs no null test, because
// make_entry always creates it.
void set_subp_entry_family_subtype(subp_sym_ref entry, subtype_ref discrete_subtype) {
  SUBP_CHECK(subp_is_entry(entry), "subp_is_entry(entry)");
  SUBP_CHECK(subtype_is_discrete(discrete_subtype), "subtype_is_discrete(discrete_subtype)");
  entry.sym_ref_sym->special_info->entry_info.entry_family_subtype = discrete_subtype;
}

// Null when no index was set. The check demands an entry body, so a mere entry declaration must
// not be asked.
obj_sym_ref subp_entry_index(subp_sym_ref entry_body) {
  SUBP_CHECK(subp_is_entry_body(entry_body), "subp_is_entry_body(entry_body)");
  obj_sym_ref index = entry_body.sym_ref_sym->special_info->entry_info.entry_index;
  if (index.sym_ref_sym != nullptr && entry_body.sym_ref_context != nullptr)
    index.sym_ref_context = improve_context(entry_body.sym_ref_context, index.sym_ref_context);
  return index;
}

void set_subp_entry_index(subp_sym_ref entry_body, obj_sym_ref entry_index) {
  SUBP_CHECK(subp_is_entry_body(entry_body), "subp_is_entry_body(entry_body)");
  SUBP_CHECK(entry_index.sym_ref_sym != nullptr && obj_sym_kind(entry_index) == OBJ_KIND_ENTRY_INDEX,
             "obj_sym_is_entry_index(entry_index)");
  entry_body.sym_ref_sym->special_info->entry_info.entry_index = entry_index;
}

// Reading is allowed for any entry, while setting needs an entry body; a declaration gives a null
// tree.
tree_ref subp_entry_barrier(subp_sym_ref entry_body) {
  SUBP_CHECK(subp_is_entry(entry_body), "subp_is_entry(entry_body)");
  tree_ref barrier = entry_body.sym_ref_sym->special_info->entry_info.entry_barrier;
  if (barrier.tree_info == nullptr) return NULL_TREE_REF;
  return improve_formal_tree(entry_body.sym_ref_context, barrier);
}

void set_subp_entry_barrier(subp_sym_ref entry_body, tree_ref barrier) {
  SUBP_CHECK(subp_is_entry_body(entry_body), "subp_is_entry_body(entry_body)");
  entry_body.sym_ref_sym->special_info->entry_info.entry_barrier = barrier;
}

// Finds the type through the owner of the region that holds the subprogram. The owner may be a
// type, or an object, in which case the object's subtype is the answer.
subtype_ref subp_containing_subtype(subp_sym_ref subp) {
  SUBP_CHECK(subp_declared_in_protected_unit(subp) || subp_is_entry(subp),
             "subp_declared_in_protected_unit(subp) || subp_is_entry(subp)");
  region_ref region = sym_containing_region(subp_sym_to_sym(subp));
  if (region.region_ref_region == nullptr) return NULL_SUBTYPE_REF;
  sym_ref owner = region_containing_sym(region);
  if (owner.sym_ref_sym == nullptr) return NULL_SUBTYPE_REF;
  if (sym_kind(owner) == SYM_KIND_SUBTYPE) return subtype_sym_subtype(sym_to_subtype_sym(owner));
  if (sym_kind(owner) == SYM_KIND_OBJ) return obj_subtype(sym_to_obj_sym(owner));
  return NULL_SUBTYPE_REF;
}

// The kind check also guarantees the record, since new_subp_enumeral_sym fills special_info for
// each literal.
enum_pos subp_enumeral_position(subp_sym_ref enumeral) {
  SUBP_CHECK(enumeral.sym_ref_sym->kind == SUBP_KIND_ENUMERAL, "subp_is_enumeral(enumeral)");
  return enumeral.sym_ref_sym->special_info->enumeral_info.position;
}

const ui_struct *subp_enumeral_value(subp_sym_ref enumeral) {
  SUBP_CHECK(enumeral.sym_ref_sym->kind == SUBP_KIND_ENUMERAL, "subp_is_enumeral(enumeral)");
  return enumeral.sym_ref_sym->special_info->enumeral_info.value;
}

void set_subp_enumeral_value(subp_sym_ref enumeral, const ui_struct *value) {
  SUBP_CHECK(enumeral.sym_ref_sym->kind == SUBP_KIND_ENUMERAL, "subp_is_enumeral(enumeral)");
  enumeral.sym_ref_sym->special_info->enumeral_info.value = value;
}

// The protected-subprogram record, made on its first use.
static protected_info_struct *protected_record(subp_sym_ref subp) {
  subp_sym_struct *s = subp.sym_ref_sym;
  // Only plain subprograms may use this member: for entries, literals and renamings the same
  // storage holds other data.
  SUBP_CHECK(s->kind == SUBP_KIND_PLAIN, "subp.subp_sym_ref_subp_sym->kind == SUBP_KIND_PLAIN");
  SUBP_CHECK(subp_declared_in_protected_unit(subp), "subp_declared_in_protected_unit(subp)");
  if (s->special_info == nullptr) {
    s->special_info = new_special_info();
    s->special_info->protected_info.interrupt_handler = false;
    s->special_info->protected_info.attach_handler_interrupts = nullptr;
    s->special_info->protected_info.interrupt_handler_position = nullptr;
  }
  return &s->special_info->protected_info;
}

void set_subp_is_interrupt_handler(subp_sym_ref subp) { protected_record(subp)->interrupt_handler = true; }

// Does not create the record: a subprogram that was never marked simply answers false.
bool subp_is_interrupt_handler(subp_sym_ref subp) {
  subp_sym_struct *s = subp.sym_ref_sym;
  return s->kind == SUBP_KIND_PLAIN && s->declared_in_protected_unit && s->special_info != nullptr &&
         s->special_info->protected_info.interrupt_handler;
}

void set_subp_attach_handler(subp_sym_ref subp, tree_ref interrupt) {
  protected_info_struct *p = protected_record(subp);
  // The first interrupt starts the list and later ones are appended, so two calls leave two
  // entries.
  if (p->attach_handler_interrupts == nullptr) {
    p->attach_handler_interrupts = new_tree_ref_list(interrupt);
  } else {
    append_to_tree_ref_list(p->attach_handler_interrupts, interrupt);
  }
}

bool subp_has_attach_handlers(subp_sym_ref subp) {
  subp_sym_struct *s = subp.sym_ref_sym;
  // Asking outside a protected unit is an error here, whereas subp_is_interrupt_handler just
  // answers false.
  SUBP_CHECK(subp_declared_in_protected_unit(subp), "subp_declared_in_protected_unit(subp)");
  return s->kind == SUBP_KIND_PLAIN && s->special_info != nullptr &&
         s->special_info->protected_info.attach_handler_interrupts != nullptr;
}

// Stores the end position in the location of the interrupt's own tree, where
// get_next_attach_handler_position finds it. The handler must already have been added with
// set_subp_attach_handler.
void set_subp_attach_handler_position(subp_sym_ref subp, tree_ref interrupt, source_position_ptr position) {
  SUBP_CHECK(subp_has_attach_handlers(subp), "subp_has_attach_handlers(subp)");
  // Does nothing when spans are not needed, or when either side has no location to work with.
  if (!sourcepos_spanning_info_needed || position == nullptr || interrupt.tree_info == nullptr ||
      interrupt.tree_info->tree_location == nullptr) {
    return;
  }
  interrupt.tree_info->tree_location->fsrcpos_end_position = position->fsrcpos_end_position;
}

// The iterator is just a pointer to the next list node. Start it, then call
// get_next_attach_handler until a null tree comes back.
void start_attach_handlers_iterator(attach_handlers_iterator *iterator, subp_sym_ref subp) {
  SUBP_CHECK(subp_has_attach_handlers(subp), "subp_has_attach_handlers(subp)");
  *iterator = subp.sym_ref_sym->special_info != nullptr
                  ? subp.sym_ref_sym->special_info->protected_info.attach_handler_interrupts
                  : nullptr;
}

// The subprogram is needed again because its context is applied to each interrupt as it is read.
tree_ref get_next_attach_handler(attach_handlers_iterator *iterator, subp_sym_ref subp) {
  if (*iterator == nullptr) return NULL_TREE_REF;
  tree_ref interrupt = (*iterator)->tree_ref_expr;
  *iterator = (*iterator)->tree_ref_next;
  if (interrupt.tree_info == nullptr) return NULL_TREE_REF;
  return improve_formal_tree(subp.sym_ref_context, interrupt);
}

void start_attach_handlers_position_iterator(attach_handlers_iterator *iterator, subp_sym_ref subp) {
  *iterator = nullptr;
  // The iterator was cleared just before, so with spans turned off a following get_next call ends
  // at once.
  if (!sourcepos_spanning_info_needed) return;
  start_attach_handlers_iterator(iterator, subp);
}

// Walks the same list as get_next_attach_handler but moves its own iterator, so the two can run
// side by side.
source_position_ptr get_next_attach_handler_position(attach_handlers_iterator *iterator) {
  if (!sourcepos_spanning_info_needed || *iterator == nullptr) return nullptr;
  tree_struct *t = (*iterator)->tree_ref_expr.tree_info;
  *iterator = (*iterator)->tree_ref_next;
  return t != nullptr ? t->tree_location : nullptr;
}

// Null when no priority was specified, since new_body_info and make_instance both start it as a
// null tree.
tree_ref subp_body_specified_priority(subp_sym_ref subp_body) {
  SUBP_CHECK(subp_is_body(subp_body), "subp_is_body(subp_body)");
  tree_ref priority = subp_body.sym_ref_sym->body_info->specified_priority;
  if (priority.tree_info == nullptr) return NULL_TREE_REF;
  return improve_formal_tree(subp_body.sym_ref_context, priority);
}

void specify_subp_body_priority(subp_sym_ref subp_body, tree_ref priority) {
  SUBP_CHECK(subp_is_body(subp_body), "subp_is_body(subp_body)");
  subp_body.sym_ref_sym->body_info->specified_priority = priority;
}

// Both this and subp_is_subunit are false for a nested subprogram, whose unit is null.
bool subp_is_library_unit(subp_sym_ref subp) {
  comp_unit_ptr unit = subp.sym_ref_sym->comp_unit;
  return unit != nullptr && !unit->is_subunit;
}

bool subp_is_subunit(subp_sym_ref subp) {
  comp_unit_ptr unit = subp.sym_ref_sym->comp_unit;
  return unit != nullptr && unit->is_subunit;
}

// ---------------------------------------------------------------------------
// The primitive-operation record
// ---------------------------------------------------------------------------

static primitive_info_struct *primitive_record(subp_sym_ref subp) { return subp.sym_ref_sym->primitive_info; }

bool subp_is_primitive(subp_sym_ref subp) { return primitive_record(subp) != nullptr; }

// A primitive, inherited operation, as the setters of the record require.
static primitive_info_struct *inherited_record(subp_sym_ref subp) {
  primitive_info_struct *p = primitive_record(subp);
  CONSISTENCY_CHECK_TEXT(p != nullptr, "subp_is_primitive(subp)");
  // The check above reports the problem; returning null then makes the setters do nothing instead
  // of writing through a null pointer.
  if (p == nullptr) return nullptr;
  CONSISTENCY_CHECK_TEXT(p->is_inherited, "subp_is_inherited(subp)");
  return p->is_inherited ? p : nullptr;
}

void set_subp_is_overridden(subp_sym_ref subp) {
  if (primitive_info_struct *p = inherited_record(subp)) p->is_overridden = 1;
}

void set_subp_sym_original_position(subp_sym_ref subp, logical_position position) {
  if (primitive_info_struct *p = inherited_record(subp)) p->sym_original_position = position;
}

bool subp_is_implemented_by_protected_operation(subp_sym_ref subp) {
  return primitive_record(subp) != nullptr && primitive_record(subp)->is_implemented_by_protected_operation;
}
void set_subp_is_implemented_by_protected_operation(subp_sym_ref subp) {
  if (primitive_info_struct *p = inherited_record(subp)) p->is_implemented_by_protected_operation = 1;
}
bool subp_is_implemented_by_task_entry(subp_sym_ref subp) {
  return primitive_record(subp) != nullptr && primitive_record(subp)->is_implemented_by_task_entry;
}
void set_subp_is_implemented_by_task_entry(subp_sym_ref subp) {
  if (primitive_info_struct *p = inherited_record(subp)) p->is_implemented_by_task_entry = 1;
}

// Gives the first tagged type in the order in which the types were added. A subprogram primitive
// on an untagged type and then on tagged T yields T.
static subtype_ref controlling_type_of(subp_sym_ref subp) {
  primitive_info_struct *p = primitive_record(subp);
  if (p == nullptr) return NULL_SUBTYPE_REF;
  // The first node is embedded in the primitive record, so a record always has at least this one.
  for (type_list_struct *t = &p->primitive_on_types; t != nullptr; t = t->next) {
    if (t->subtype.subtype_ref_subtype == nullptr) continue;
    // Improved before the tagged test, because the answer must be about the type as seen in this
    // context.
    subtype_ref type = subp.sym_ref_context != nullptr ? subtype_with_improvement(subp.sym_ref_context, t->subtype)
                                                        : t->subtype;
    if (subtype_is_tagged(type)) return type;
  }
  return NULL_SUBTYPE_REF;
}

// The result can be null even for a primitive operation, if none of its types is tagged.
subtype_ref subp_dispatching_on(subp_sym_ref subp) {
  CONSISTENCY_CHECK_TEXT(subp_is_primitive(subp), "subp_is_primitive(dispatching_subp)");
  return controlling_type_of(subp);
}

bool subp_is_dispatching(subp_sym_ref subp) { return controlling_type_of(subp).subtype_ref_subtype != nullptr; }

bool subp_is_primitive_on_type(subp_sym_ref subp, subtype_ref type) {
  primitive_info_struct *p = primitive_record(subp);
  if (p == nullptr) return false;
  for (type_list_struct *t = &p->primitive_on_types; t != nullptr; t = t->next) {
    if (t->subtype.subtype_ref_subtype == nullptr) continue;
    subtype_ref listed = subp.sym_ref_context != nullptr ? subtype_with_improvement(subp.sym_ref_context, t->subtype)
                                                          : t->subtype;
    // Compares types, not subtypes, so a subtype of a listed type matches as well.
    if (subtypes_are_of_same_type(listed, type)) return true;
  }
  return false;
}

int32_t subp_dispatching_index(subp_sym_ref subp) {
  CONSISTENCY_CHECK_TEXT(subp_is_dispatching(subp), "subp_is_dispatching(dispatching_subp)");
  primitive_info_struct *p = primitive_record(subp);
  // The value -1 stands for an index not assigned yet.
  return p != nullptr ? p->dispatching_index : -1;
}

void set_subp_dispatching_index(subp_sym_ref subp, int32_t index) {
  CONSISTENCY_CHECK_TEXT(subp_is_dispatching(subp), "subp_is_dispatching(dispatching_subp)");
  if (primitive_info_struct *p = primitive_record(subp)) p->dispatching_index = index;
}

// Adds one link to the chain that final_implementation follows, and only for an inherited
// operation.
void set_inherited_subp_implemented_by(subp_sym_ref inherited, subp_sym_ref implementation) {
  primitive_info_struct *p = primitive_record(inherited);
  CONSISTENCY_CHECK_TEXT(p != nullptr && p->is_inherited, "subp_is_inherited(inherited_subp)");
  if (p != nullptr && p->is_inherited) p->implemented_by = implementation;
}

// The first operation along implemented_by that is not itself inherited.
static subp_sym_ref final_implementation(subp_sym_ref subp) {
  // An operation that is not inherited is its own result. For P3 inherited from P2, inherited from
  // P1 with its own body, two steps lead to P1.
  subp_sym_ref s = subp;
  // The count bounds the walk, so that a chain leading back to itself still ends.
  for (int guard = 0; guard < 10000 && subp_is_inherited(s); ++guard) {
    subp_sym_ref next = s.sym_ref_sym->primitive_info->implemented_by;
    // A link not filled in yet means that the implementation is unknown, and the result is null.
    if (next.sym_ref_sym == nullptr) return NULL_SUBP_SYM_REF;
    // Each link is stored relative to the operation that holds it, so the context has to be
    // carried on at every step.
    if (s.sym_ref_context != nullptr) next.sym_ref_context = improve_context(s.sym_ref_context, next.sym_ref_context);
    s = next;
  }
  return s;
}

static bool returns_controlling_type(subp_sym_ref subp, subtype_ref controlling) {
  profile_ref profile = subp_profile(subp);
  if (profile.profile_ref_profile == nullptr) return false;
  subtype_ref result = profile.profile_ref_profile->profile_return_subtype;
  if (result.subtype_ref_subtype == nullptr) return false;
  // The result subtype is improved through the profile's context, so that it is compared with the
  // controlling type as seen from the same place.
  if (profile.profile_ref_context != nullptr) result = subtype_with_improvement(profile.profile_ref_context, result);
  return subtypes_are_of_same_type(result, controlling);
}

// Decides whether an inherited operation can be used as it is. The order matters: an originally
// abstract operation needs overriding even if it is also marked null.
subp_status_enum subp_status(subp_sym_ref inherited) {
  subp_sym_struct *s = inherited.sym_ref_sym;
  if (s->is_original_abstract) return SUBP_REQUIRES_OVERRIDING;
  if (s->is_null) return SUBP_IS_NULL;
  subtype_ref controlling = controlling_type_of(inherited);
  if (!subp_is_inherited(inherited) || controlling.subtype_ref_subtype == nullptr) return SUBP_HAS_BODY;
  // An abstract type may keep operations that lack an implementation, so nothing has to be
  // overridden for it.
  if (subtype_is_abstract(controlling)) return SUBP_HAS_BODY;
  subp_sym_ref implementation = final_implementation(inherited);
  // Either the operation itself or the one at the end of its chain can be abstract; both must be
  // looked at.
  if (s->is_abstract || (implementation.sym_ref_sym != nullptr && implementation.sym_ref_sym->is_abstract)) {
    return SUBP_REQUIRES_OVERRIDING;
  }
  // An inherited function that returns the controlling type has to be overridden for a type that
  // is not abstract, even when an implementation exists.
  return returns_controlling_type(inherited, controlling) ? SUBP_REQUIRES_OVERRIDING : SUBP_HAS_BODY;
}

// Records on both sides that one operation replaces an inherited one, and ties their dispatching
// indexes together.
void subp_sub1_overrides_sub2(subp_sym_ref new_subp, subp_sym_ref old_subp) {
  set_subp_overrides(new_subp, true);
  set_subp_is_overridden(old_subp);
  // Uses the region on top, so this must run while the region in which the old operation is listed
  // is still current.
  remove_from_region_abs_subp_list(vis_current_region(), subp_sym_to_sym(old_subp));
  // Without dispatching there is no index to agree on, and implemented_by is left alone too.
  if (!subp_is_dispatching(new_subp)) return;
  CONSISTENCY_CHECK_TEXT(subp_is_dispatching(old_subp), "subp_is_dispatching(dispatching_subp)");
  if (!subp_is_dispatching(old_subp)) return;
  int32_t old_index = old_subp.sym_ref_sym->primitive_info->dispatching_index;
  int32_t new_index = new_subp.sym_ref_sym->primitive_info->dispatching_index;
  // An old operation without an index takes the new one: -1 and 4 become 4 and 4. If both have one
  // and they differ, such as 3 and 5, both are kept and at most a trace warning is given.
  if (old_index == -1) {
    CONSISTENCY_CHECK_TEXT(new_index != -1, "new_index != -1");
    old_subp.sym_ref_sym->primitive_info->dispatching_index = new_index;
  } else if (new_index != -1 && old_index != new_index && !new_subp.sym_ref_sym->primitive_info->is_interface_related &&
             fdrv_opts.emit_trace) {
    warning_msg(nullptr, sym_current_token_position(), "continuing",
                "old_index != new_index(%d != %d) in vis_declare_inherited_subp(%s)", old_index, new_index,
                sym_full_expanded_name(subp_sym_to_sym(new_subp)));
  }
  // From here on final_implementation leads from the old operation to the new one.
  set_inherited_subp_implemented_by(old_subp, new_subp);
}

bool subp_declared_in_protected_unit(subp_sym_ref subp) { return subp.sym_ref_sym->declared_in_protected_unit != 0; }

tree_ref subp_is_renaming_of(subp_sym_ref subp) {
  CONSISTENCY_CHECK_TEXT(subp.sym_ref_sym->kind == SUBP_KIND_RENAMING, "subp_is_renaming(subp_renaming)");
  if (subp.sym_ref_sym->special_info == nullptr) return NULL_TREE_REF;
  tree_ref renamed = subp.sym_ref_sym->special_info->renaming_info.renaming_of;
  if (renamed.tree_info == nullptr) return NULL_TREE_REF;
  // The stored tree may name a generic formal, so it is mapped through the context before it is
  // returned.
  return improve_formal_tree(subp.sym_ref_context, renamed);
}

// Every subprogram body that encloses a body needed out of line, up to the
// library level, is needed out of line too and knows that it has one.
void mark_enclosing_subp_as_having_nested_body(region_ref region) {
  // Climbs from region to region through their owners and stops at accessibility level 0. The step
  // limit only bounds the walk.
  for (int steps = 0; !is_null_region_ref(region) && region_accessibility_level(region) > 0 && steps < 100000;
       ++steps) {
    sym_ref owner = region_containing_sym(region);
    if (is_null_sym_ref(owner)) return;
    // Owners of other kinds, such as blocks, are passed through without being marked.
    if (sym_kind(owner) == SYM_KIND_SUBP) {
      subp_sym_struct *subp = sym_to_subp_sym(owner).sym_ref_sym;
      if (subp->body_info != nullptr) {
        // A mark found here means that an earlier walk went on outward from this body, so the rest
        // need not be repeated.
        if (subp->body_info->has_nested_out_of_line_bodies) return;
        subp->body_info->has_nested_out_of_line_bodies = 1;
      }
      if (subp->needs_out_of_line_body) return;
      subp->needs_out_of_line_body = 1;
    }
    // The next region is the one in which the owner is declared, not the owner's own region, which
    // would stop the climb.
    region = sym_containing_region(owner);
  }
}

// Makes the subprogram primitive on the type (its record made at the first
// call, the type appended afterwards).
void set_subp_is_primitive_on_type(subp_sym_ref subp, subtype_ref type) {
  subp_sym_struct *s = subp.sym_ref_sym;
  if (s->primitive_info == nullptr) {
    auto *p = static_cast<primitive_info_struct *>(mr_alloc(mr_the_current_heap, sizeof(primitive_info_struct)));
    memset(p, 0, sizeof(*p));
    p->implemented_by = NULL_SUBP_SYM_REF;
    p->dispatching_index = -1;
    // Taken from the first type only; types added later do not change it.
    p->is_interface_related = subtype_is_interface(type) ? 1 : 0;
    p->primitive_on_types.subtype = type;
    p->primitive_on_types.next = nullptr;
    s->primitive_info = p;
    return;
  }
  CONSISTENCY_CHECK_TEXT(!subp_is_primitive_on_type(subp, type), "!subp_is_primitive_on_type(subp, type)");
  // A type that is already listed is reported and then ignored, so the list holds each type once.
  if (subp_is_primitive_on_type(subp, type)) return;
  // Appending at the end keeps the order of the calls, on which controlling_type_of depends when
  // it takes the first tagged type.
  type_list_struct *last = &s->primitive_info->primitive_on_types;
  while (last->next != nullptr) last = last->next;
  auto *node = static_cast<type_list_struct *>(mr_alloc(mr_the_current_heap, sizeof(type_list_struct)));
  node->subtype = type;
  node->next = nullptr;
  last->next = node;
}


// A scalar subtype, or a private, untagged, non-abstract subtype without
// known discriminants derived from a generic formal type (an instance may
// make it scalar).
bool subtype_could_be_scalar_in_instance(subtype_ref subtype) {
  // Leaving early for a null subtype also keeps the queries below from being asked about one.
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  if (subtype_is_scalar(subtype)) return true;
  // Each condition drops a type that can't turn out scalar: one that is tagged, abstract or has
  // known discriminants stays composite in every instance.
  return subtype_is_private(subtype) && !subtype_is_tagged(subtype) && !subtype_is_abstract(subtype) &&
         !subtype_has_known_discrims(subtype) && types_derived_from_generic_formal(subtype);
}
