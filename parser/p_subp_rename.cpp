// Subprogram renaming declarations (renaming-as-declaration and
// renaming-as-body) and generic subprogram instantiations.
#include "p_subp_rename.h"

#include "diag.h"
#include "expressions.h"
#include "instantiate.h"
#include "lci.h"
#include "lci_units.h"
#include "lti.h"
#include "op_decl.h"
#include "options.h"
#include "p_error_recovery.h"
#include "p_expr.h"
#include "p_names.h"
#include "p_parse_util.h"
#include "p_subp_decl.h"
#include "parser.h"
#include "primitives.h"
#include "subp_body.h"
#include "switches.h"
#include "symbols.h"
#include "target_model.h"
#include "types.h"
#include "xref.h"
#include "xref_info.h"

namespace {

// ---------------------------------------------------------------------------
// Helpers

designator_ptr sr_name_or_dummy(designator_ptr name) {
  // The name parsers may return null, and the callers go on at once to build a symbol and read its
  // position. A placeholder at the current position lets them do so without a null test.
  if (name != nullptr) return name;
  return new_dummy_designator("__missing_name", prs_cur_pos());
}

// Overwrites the start of the designator's span with the position of the introducing token. The
// cast to the full position record is made only while sourcepos_spanning_info_needed holds, so
// that guard must stay in front of it.
void sr_set_span_start(designator_ptr d, source_position start) {
  if (!sourcepos_spanning_info_needed || d == nullptr) return;
  reinterpret_cast<full_source_position_struct *>(d->designator_source_position_)->fsrcpos_start_position = start;
}

// Counterpart of sr_set_span_start. The parse functions call it just before they match the closing
// semicolon, so the span ends at the position of that semicolon.
void sr_set_span_end(designator_ptr d, source_position end) {
  if (!sourcepos_spanning_info_needed || d == nullptr) return;
  reinterpret_cast<full_source_position_struct *>(d->designator_source_position_)->fsrcpos_end_position = end;
}

// Reads the symbol record directly, so the reference must not be null.
designator_ptr sr_designator(subp_sym_ref subp) { return subp.sym_ref_sym->sym_info.sym_designator; }

// The parameters of a profile, in order, seen through the profile's context.
struct sr_params {
  // Started only when has_region is true; otherwise it stays uninitialised and must not be read.
  region_part_decls_iterator it;
  bool has_region;
};

// A profile without a parameter region gives an empty walk: the iterator is not started and the
// first call of sr_next_param returns false.
void sr_start_params(sr_params *p, profile_ref profile) {
  region_ref region = profile_parameter_region_with_improve(profile);
  p->has_region = region.region_ref_region != nullptr;
  if (p->has_region) start_region_part_decls_iterator(&p->it, region);
}

// Skips declarations in the region that are not objects, so the callers see parameters alone. On
// false, *param keeps its earlier value, so the result has to be tested before the parameter is
// used.
bool sr_next_param(sr_params *p, obj_sym_ref *param) {
  if (!p->has_region) return false;
  sym_ref decl = NULL_SYM_REF;
  while (get_next_decl(&p->it, &decl)) {
    if (sym_kind(decl) != SYM_KIND_OBJ) continue;
    *param = sym_to_obj_sym(decl);
    return true;
  }
  return false;
}

// A default that needs an applicable index constraint: an array aggregate
// with an OTHERS choice, or an expression marked as needing one.
bool sr_default_needs_constraint(tree_ref value) {
  tree_struct *tree = value.tree_info;
  if (tree == nullptr) return false;
  if (tree->tree_kind == tr_aggregate && tree->tree_suboperands.aggregate_suboperands.has_others) return true;
  // The class test comes first because typed_sem_info may be read only for a cl_typed node.
  return tree->tree_class == cl_typed && tree->sem_attributes.typed_sem_info.tree_needs_applicable_constraint;
}

// Falls back to the parser's current position when the tree or its location is null, so an error
// always has a place to be reported at.
source_position sr_tree_position(tree_ref tree) {
  if (tree.tree_info == nullptr || tree.tree_info->tree_location == nullptr) return prs_cur_pos();
  return tree_source_position(tree.tree_info);
}

// Used by the parameter walk of sr_adopt_renamed_profile, which can report once for each
// parameter, and by check_renaming_initial_values, which reports at most once per call.
void sr_report_others(source_position where) {
  error_msg("4.3.3(10)", where, "Continuing", "An OTHERS choice is allowed for an array_aggregate %s",
            "only if an applicable index constraint applies");
}

// Makes both profiles point at the same profile_info; nothing is copied, so a later change made
// through one profile shows through the other. When the renamed profile has none, the renaming
// keeps what it had.
void sr_share_profile_info(profile_ref renaming, profile_ref renamed) {
  if (renaming.profile_ref_profile == nullptr || renamed.profile_ref_profile == nullptr) return;
  if (renamed.profile_ref_profile->profile_info == nullptr) return;
  renaming.profile_ref_profile->profile_info = renamed.profile_ref_profile->profile_info;
}

// With extended cross-references, the definition just recorded for the
// renaming is a renaming's.
void sr_mark_xref_def_as_renaming() {
  if (!switch_save_xref_info || !fdrv_opts.gen_ext_xref_info) return;
  xref_info_struct *table = xref_current_table();
  if (table == nullptr || table->symbol_defs == nullptr) return;
  // The definition wanted is the last one in the list, so this must run directly after the
  // renaming is introduced, before another definition can be added behind it.
  xref_defs_list_struct *last = table->symbol_defs;
  while (last->next != nullptr) last = last->next;
  // Only a plain subprogram definition is changed; if the last entry has another kind, it is left
  // as it is.
  if (last->def.def_kind == SUBP_DEF) last->def.def_kind = SUBP_RENAME_DEF;
}

// ---------------------------------------------------------------------------
// Step 2: the declaration a renaming completes, or null for a
// renaming-as-declaration.

subp_sym_ref sr_find_declaration(subp_sym_ref renaming, designator_ptr name) {
  source_position name_pos = designator_source_position(name);
  sym_ref decl = NULL_SYM_REF;
  // The caller runs this lookup before it introduces the renaming's own symbol. A null result
  // covers two cases, nothing to complete and an error already reported, and in both the caller
  // carries on as for a renaming-as-declaration.
  if (vis_lookup_corresponding_declaration(subp_sym_to_sym(renaming), &decl) == not_found || is_null_sym_ref(decl))
    return NULL_SUBP_SYM_REF;
  if (sym_kind(decl) == SYM_KIND_GENERIC_SUBP) {
    error_msg("8.5.4(1)", name_pos, "continuing", "a subprogram_renaming_declaration may not %s",
              "complete a generic_subprogram_declaration");
    return NULL_SUBP_SYM_REF;
  }
  if (sym_kind(decl) != SYM_KIND_SUBP) {
    error_msg("8.3(26)", name_pos, "continuing", "an illegal homograph of %s declared in the same region",
              designator_chars(name));
    return NULL_SUBP_SYM_REF;
  }
  subp_sym_ref spec = sym_to_subp_sym(decl);
  // An inherited subprogram is overridden, not completed. The renaming is flagged as overriding
  // and then handled as a declaration of its own.
  if (subp_is_inherited(spec)) {
    set_subp_overrides(renaming, true);
    return NULL_SUBP_SYM_REF;
  }
  if (subp_kind(spec) == SUBP_KIND_ENTRY) {
    error_msg("8.5.4(1)", name_pos, "continuing", "a subprogram_renaming_declaration may not %s",
              "complete an entry_declaration");
    return NULL_SUBP_SYM_REF;
  }
  // This test comes after the ones for inherited subprograms and entries, so what fails here is an
  // ordinary subprogram that is already complete and would clash with the renaming.
  if (!subp_requires_completion(spec)) {
    error_msg("3.11.1(7)", name_pos, "continuing", "subprogram renaming declaration is a %s %s",
              "homograph of another subprogram which does", "not require a completion");
    return NULL_SUBP_SYM_REF;
  }
  // From here the renaming counts as the body. The region's counter of completions must go up with
  // it, because it is compared with the number required when the enclosing body has read its
  // declarations.
  set_subp_is_renaming_as_body(renaming, spec);
  vis_current_region().region_ref_region->region_completions_done_in_this_part++;
  if (switch_save_xref_info && current_comp_unit != standard_cu) xref_build_completion(decl, name_pos);
  // Conformance is tested after the link and the count, so a mismatch is reported but the
  // declaration still counts as completed and draws no second error for a missing body.
  if (!profiles_are_fully_conformant(subp_profile(spec), subp_profile(renaming), true))
    error_msg("8.5.4(5)", name_pos, "continuing", "a renaming-as-body must be fully conformant %s",
              "with the declaration it completes");
  return spec;
}

// The tagged type whose predefined equality a renamed "=" is, or null: that
// equality is a dispatching operation of convention Ada, every other
// predefined operator is intrinsic.
subtype_ref sr_tagged_equality_type(tree_ref renamed, profile_ref profile) {
  // The operator field is read only once the node is known to be a predefined operator, so the
  // kind test has to stay first in this condition.
  if (renamed.tree_info == nullptr || renamed.tree_info->tree_kind != tr_predefined_operator ||
      renamed.tree_info->tree_suboperands.predefined_operator_suboperands.predefined_op != op_equal)
    return NULL_SUBTYPE_REF;
  sr_params params;
  sr_start_params(&params, profile);
  obj_sym_ref first = NULL_OBJ_SYM_REF;
  // The first parameter alone decides the type. A renaming with no parameters gives null and is
  // then treated like every other predefined operator.
  if (!sr_next_param(&params, &first)) return NULL_SUBTYPE_REF;
  subtype_ref type = obj_subtype(first);
  if (is_null_subtype_ref(type) || subtype_is_plastic(type) || !subtype_is_tagged(type)) return NULL_SUBTYPE_REF;
  return type;
}

// Step 7: a renaming-as-body against the renamed entity.
void sr_check_renaming_as_body(tree_ref renamed, subp_sym_ref renaming, subp_sym_ref spec, designator_ptr name,
                               profile_ref renamed_profile, subp_sym_ref renamed_subp,
                               source_position renamed_pos) {
  source_position name_pos = designator_source_position(name);
  profile_ref profile = subp_profile(renaming);
  bool conformant = true;
  // With a profile, the two are compared directly. A predefined operator comes in with a null
  // profile, so the rule becomes that the result and every parameter must be of a first subtype.
  // For a renamed "+", parameters of Integer pass, while a parameter of Natural, a subtype of
  // Integer, makes conformant false.
  if (renamed_profile.profile_ref_profile != nullptr) {
    conformant = profiles_are_subtype_conformant(renamed_profile, profile, true);
  } else {
    subtype_ref result = profile_return_subtype_with_improve(profile);
    if (!is_null_subtype_ref(result) && !is_first_subtype(result)) conformant = false;
    sr_params params;
    sr_start_params(&params, profile);
    obj_sym_ref param = NULL_OBJ_SYM_REF;
    while (conformant && sr_next_param(&params, &param)) {
      if (!is_first_subtype(obj_subtype(param))) conformant = false;
    }
  }
  if (!conformant)
    error_msg("8.5.4(5)", name_pos, "continuing",
              "the profile of a renaming-as-body must be subtype-conformant with that of the renamed callable entity");

  // Intrinsic is the starting value and stays for an entity without a profile, unless it is the
  // equality of a tagged type. A renamed "+" on Integer therefore gives Intrinsic, and a renamed
  // "=" on a tagged type gives Ada.
  calling_convention_kind renamed_convention = CONVENTION_INTRINSIC;
  if (renamed_profile.profile_ref_profile != nullptr)
    renamed_convention = profile_calling_convention(renamed_profile);
  else if (!is_null_subtype_ref(sr_tagged_equality_type(renamed, profile)))
    renamed_convention = CONVENTION_ADA;
  profile_ref spec_profile = subp_profile(spec);
  // Freezing settles the convention of the declaration, so afterwards it can only be compared.
  // Before that, the declaration and the renaming both take the convention of the renamed entity,
  // which keeps the two profiles in agreement.
  if (sym_is_frozen(subp_sym_to_sym(spec))) {
    calling_convention_kind declared = profile_calling_convention(spec_profile);
    // Tested before the comparison, so a frozen declaration is rejected here even when its own
    // convention is Intrinsic too and the two would match.
    if (renamed_convention == CONVENTION_INTRINSIC) {
      error_msg("8.5.4(5)", name_pos, "continuing",
                "If renaming-as-body subrogram is frozen, the convention of the renamed subprogram shall not be "
                "Intrinsic");
    } else if (renamed_convention != declared) {
      error_msg("8.5.4(5)", name_pos, "continuing",
                "If renaming-as-body subrogram is frozen, the convention of the renaming subprogram (%s) must "
                "match that of the renamed subprogram (%s)",
                calling_convention_image(declared), calling_convention_image(renamed_convention));
    }
  } else {
    set_profile_calling_convention(profile, renamed_convention);
    set_profile_calling_convention(spec_profile, renamed_convention);
  }

  if (renamed_subp.sym_ref_sym != nullptr && renamed_subp.sym_ref_sym->is_abstract)
    error_msg("8.5.4(5.2)", renamed_pos, "continuing",
              "a subprogram renaming-as-body must not rename an abstract subprogram");
}

// Step 9: the profile of a renaming of an entity with a profile.
void sr_adopt_renamed_profile(tree_ref renamed, subp_sym_ref renaming, profile_ref renamed_profile,
                              bool as_declaration) {
  // The renamed profile is dereferenced below without a test, so the caller must pass one that is
  // not null.
  profile_ref profile = subp_profile(renaming);
  // Such a profile is walked by its types and not by parameter objects, so no parameter subtypes
  // are copied from it; the defaults are checked against its types instead.
  if (renamed_profile.profile_ref_profile->profile_anonymous_parameter_array != nullptr) {
    set_profile_calling_convention(profile, CONVENTION_INTRINSIC);
    check_renaming_initial_values(renamed, renamed_profile, profile);
  } else if (as_declaration) {
    // Only a renaming-as-declaration comes here. For a renaming-as-body the subtypes stay as
    // written, and sr_check_renaming_as_body has already dealt with the convention.
    set_profile_calling_convention(profile, profile_calling_convention(renamed_profile));
    sr_params mine;
    sr_params theirs;
    sr_start_params(&mine, profile);
    sr_start_params(&theirs, renamed_profile);
    obj_sym_ref param = NULL_OBJ_SYM_REF;
    obj_sym_ref renamed_param = NULL_OBJ_SYM_REF;
    // The walk ends with the shorter list. The lengths can differ, because a failed mode
    // conformance check reports an error and still lets the renaming reach this point.
    while (sr_next_param(&mine, &param) && sr_next_param(&theirs, &renamed_param)) {
      subtype_ref own = param.sym_ref_sym->obj_sym_subtype;
      subtype_ref target = obj_subtype(renamed_param);
      tree_ref value = param.sym_ref_sym->obj_sym_init_expr;
      // Must run before the parameter's subtype is replaced below. Take a parameter of String (1
      // .. 3) with the default (others => 'x') that renames one of type String: the subtypes
      // differ, the aggregate has OTHERS and the target is unconstrained, so the error is
      // reported.
      if (value.tree_info != nullptr && !subtype_refs_are_equal(own, target) && sr_default_needs_constraint(value) &&
          !is_null_subtype_ref(target) && !subtype_is_constrained(target))
        sr_report_others(sr_tree_position(value));
      // The renaming takes over the subtype of the renamed parameter, and its own subtype mark no
      // longer counts. A null target leaves the written subtype in place.
      if (!is_null_subtype_ref(target)) param.sym_ref_sym->obj_sym_subtype = target;
    }
    subtype_ref result = profile_return_subtype_with_improve(renamed_profile);
    if (!is_null_subtype_ref(result)) set_profile_return_subtype(profile, result);
  }
  sr_share_profile_info(profile, renamed_profile);
}

// Step 10: a renamed predefined operator.
void sr_adopt_predefined_operator(tree_ref renamed, subp_sym_ref renaming, profile_ref renamed_profile) {
  profile_ref profile = subp_profile(renaming);
  set_profile_calling_convention(profile, CONVENTION_INTRINSIC);
  // The type is worked out from the renaming's own parameters, since a predefined operator brings
  // no profile here. A tagged equality then replaces the Intrinsic convention set just above.
  subtype_ref tagged = sr_tagged_equality_type(renamed, profile);
  if (!is_null_subtype_ref(tagged)) {
    set_profile_calling_convention(profile, CONVENTION_ADA);
    // The flag is raised for this one lookup and then put back to its saved value, not to false,
    // because it may already have been true on entry.
    bool saved = emitter_visibility;
    emitter_visibility = true;
    subp_sym_ref user_equality = subtype_user_defined_equality(tagged);
    emitter_visibility = saved;
    // When the tagged type has an equality written by the user, the renaming is implemented by
    // that one and not by the predefined operator.
    if (user_equality.sym_ref_sym != nullptr) set_subp_renaming_implemented_by(renaming, user_equality);
  }
  check_renaming_initial_values(renamed, renamed_profile, profile);
  if (renamed_profile.profile_ref_profile != nullptr) sr_share_profile_info(profile, renamed_profile);
}

// Step 12 at compilation-unit level.
void sr_name_library_renaming(subp_sym_ref renaming, subp_sym_ref renamed_subp, source_position renamed_pos) {
  if (renamed_subp.sym_ref_sym != nullptr && subp_is_library_unit(renamed_subp)) {
    lci_name_comp_unit(SUBP_RENAME, subp_sym_to_sym(renaming));
    comp_unit_ptr unit = subp_comp_unit(renamed_subp);
    if (unit != nullptr && unit->unit_info != nullptr) {
      if (lti_unit_pure(unit->unit_info)) lci_add_pragma_pure();
      if (lti_unit_preelab(unit->unit_info)) lci_add_pragma_preelaborate();
    }
    return;
  }
  error_msg("10.1.1(14)", renamed_pos, "ignoring library unit rename", "a library unit renaming must rename a library unit");
}

}  // namespace

// ---------------------------------------------------------------------------
// Parameter defaults of a renaming

void check_renaming_initial_values(tree_ref renamed_entity, profile_ref renamed_profile, profile_ref new_profile) {
  bool failed = false;
  tree_ref last_examined = NULL_TREE_REF;
  sr_params params;
  sr_start_params(&params, new_profile);
  obj_sym_ref param = NULL_OBJ_SYM_REF;
  bool predefined = renamed_entity.tree_info != nullptr && renamed_entity.tree_info->tree_kind == tr_predefined_operator;
  if (predefined) {
    while (sr_next_param(&params, &param)) {
      tree_ref value = param.sym_ref_sym->obj_sym_init_expr;
      subtype_ref own = param.sym_ref_sym->obj_sym_subtype;
      // Without a constraint on the renaming's own subtype, the default never had an index
      // constraint to lose, so only constrained parameters are looked at.
      if (value.tree_info == nullptr || is_null_subtype_ref(own) || !subtype_is_constrained(own)) continue;
      last_examined = value;
      // No type of the operator is consulted here: its operands are taken as giving no constraint.
      // A parameter of String (1 .. 3) with the default (others => ' ') in a renaming of "&" is
      // thus enough to fail.
      if (sr_default_needs_constraint(value)) failed = true;
    }
  } else if (renamed_profile.profile_ref_profile != nullptr &&
             renamed_profile.profile_ref_profile->profile_anonymous_parameter_array != nullptr) {
    profile_type_iterator types;
    start_profile_type_iterator(&types, renamed_profile);
    subtype_ref renamed_type = NULL_SUBTYPE_REF;
    while (sr_next_param(&params, &param)) {
      // Stops at the result type or the end: the walk is in parallel.
      if (!get_next_profile_type(&types, &renamed_type)) break;
      tree_ref value = param.sym_ref_sym->obj_sym_init_expr;
      subtype_ref own = param.sym_ref_sym->obj_sym_subtype;
      if (value.tree_info == nullptr || is_null_subtype_ref(own) || !subtype_is_constrained(own)) continue;
      last_examined = value;
      // Here the renamed type is known, so the default fails only if that type is unconstrained.
      // With a constrained renamed type the OTHERS choice still has its bounds.
      if (sr_default_needs_constraint(value) && !is_null_subtype_ref(renamed_type) &&
          !subtype_is_constrained(renamed_type))
        failed = true;
    }
  }
  if (failed) sr_report_others(sr_tree_position(last_examined));
}

// ---------------------------------------------------------------------------
// subprogram_specification RENAMES callable_entity_name ;

void prs_parse_subprogram_renaming_declaration() {
  source_position start = prs_cur_pos();
  bool at_unit_level = vis_at_comp_unit_level();
  subp_sym_ref renaming;
  if (prs_cur() == PROCEDURE_RENAME) {
    tm_advance();
    // A procedure takes a program unit name, while the function branch below takes a designator,
    // which can also be an operator symbol such as "+".
    designator_ptr name = sr_name_or_dummy(prs_parse_defining_program_unit_name());
    renaming = new_subp_renaming_sym(name);
    prs_parse_parameter_profile(subp_profile(renaming), false);
  } else {
    tm_match(FUNCTION_RENAME);
    designator_ptr name = sr_name_or_dummy(prs_parse_defining_designator());
    renaming = new_subp_renaming_sym(name);
    prs_parse_parameter_and_result_profile(subp_profile(renaming), false);
  }
  designator_ptr name = sr_designator(renaming);
  sr_set_span_start(name, start);
  sym_ref renaming_sym = subp_sym_to_sym(renaming);

  // Has to come after the profile is parsed, because the lookup and the conformance check use it,
  // and before the renaming is introduced into the region.
  subp_sym_ref spec = sr_find_declaration(renaming, name);

  // No homograph check is made here, since sr_find_declaration has just looked for one and a
  // declaration being completed is a homograph by design.
  vis_introduce_without_homograph_check(renaming_sym);
  sr_mark_xref_def_as_renaming();

  tm_match(RENAMES);
  source_position renamed_pos = prs_cur_pos();
  // The renaming's profile is handed over to pick the right entity among overloaded ones, so it
  // must be complete by now.
  tree_ref renamed = prs_parse_callable_entity_name(subp_profile(renaming));
  set_subp_is_renaming_of(renaming, renamed);
  // The renaming becomes visible only after the renamed name has been parsed, so that name cannot
  // resolve to the renaming itself.
  vis_make_introduced_declarations_visible();

  // With no usable entity, the rest of the declaration is skipped, semicolon included, which is
  // why the function returns without matching one. The renaming stays declared, so later uses of
  // its name still find it.
  if (renamed.tree_info == nullptr || renamed.tree_info->tree_kind == tr_plastic) {
    err_ignore_through_semicolon();
    return;
  }

  bool is_predefined = renamed.tree_info->tree_kind == tr_predefined_operator;
  subp_sym_ref renamed_subp = tree_ref_subp_sym(renamed);
  profile_ref renamed_profile = is_predefined ? NULL_PROFILE_REF : tree_ref_callable_profile(renamed);

  if (spec.sym_ref_sym != nullptr) {
    sr_check_renaming_as_body(renamed, renaming, spec, name, renamed_profile, renamed_subp, renamed_pos);
  } else if (!is_predefined && renamed_profile.profile_ref_profile != nullptr &&
             !profiles_are_mode_conformant(renamed_profile, subp_profile(renaming))) {
    error_msg("8.5.4(4)", designator_source_position(name), "continuing",
              "the profile of a renaming-as-declaration must be %s",
              "mode-conformant with that of the renamed callable entity");
  }

  // The conformance checks above compare the profile as it was written. This step changes its
  // convention and subtypes, so it must not move ahead of them.
  if (is_predefined) {
    sr_adopt_predefined_operator(renamed, renaming, renamed_profile);
  } else if (renamed_profile.profile_ref_profile != nullptr) {
    sr_adopt_renamed_profile(renamed, renaming, renamed_profile, spec.sym_ref_sym == nullptr);
  }

  // Both checks look at the renaming after adoption, and so see the subtypes and convention that
  // it finally has.
  if (designator_is_operator(name)) check_operator(renaming);
  check_for_primitive(renaming);

  if (renamed_subp.sym_ref_sym != nullptr && subp_status(renamed_subp) == SUBP_REQUIRES_OVERRIDING &&
      subp_is_inherited(renamed_subp) && !subp_is_overridden(renamed_subp))
    error_msg("8.5.4(5.1)", renamed_pos, "continuing",
              "a subprogram renaming must not rename a subprogram that requires overriding");
  if (at_unit_level) sr_name_library_renaming(renaming, renamed_subp, renamed_pos);

  sr_set_span_end(name, prs_cur_pos());
  tm_match(lc_semicolon);
}

// ---------------------------------------------------------------------------
// (procedure | function) defining_designator IS NEW generic_name
//   [generic_actual_part] ;

void prs_parse_generic_subprogram_instantiation() {
  source_position start = prs_cur_pos();
  bool at_unit_level = vis_at_comp_unit_level();
  bool is_function;
  designator_ptr name;
  if (prs_cur() == PROCEDURE_INSTANTIATION) {
    tm_advance();
    name = sr_name_or_dummy(prs_parse_defining_program_unit_name());
    is_function = false;
  } else {
    tm_match(FUNCTION_INSTANTIATION);
    name = sr_name_or_dummy(prs_parse_defining_designator());
    is_function = true;
  }
  sr_set_span_start(name, start);

  tm_match(IS);
  tm_match(NEW);
  generic_sym_ref generic = prs_parse_generic_name();
  assoc_list_ptr actuals = nullptr;
  // The actuals are parsed before the generic is examined, so a wrong or missing generic still
  // leaves the parser at the closing semicolon.
  if (prs_cur() == lc_left_paren) actuals = prs_parse_assoc_list(false, true);

  if (!is_null_generic_sym_ref(generic)) {
    sym_ref generic_sym = generic_sym_to_sym(generic);
    if (sym_kind(generic_sym) != SYM_KIND_GENERIC_SUBP) {
      error_msg("12.3(2-6)", prs_cur_pos(), "Ignoring instantiation", "generic subprogram expected");
    } else {
      // The generic's current instance tells a function from a procedure by whether it has a
      // result subtype. A generic without a current instance counts as a procedure, so a function
      // instantiation of it is rejected.
      sym_ref current = sym_current_instance(generic_sym);
      bool generic_is_function = !is_null_sym_ref(current) && sym_kind(current) == SYM_KIND_SUBP &&
                                 !is_null_subtype_ref(profile_return_subtype_with_improve(
                                     subp_profile(sym_to_subp_sym(current))));
      if (generic_is_function && !is_function) {
        error_msg("12.3(2)", prs_cur_pos(), "Ignoring instantiation", "generic procedure expected");
      } else if (!generic_is_function && is_function) {
        error_msg("12.3(2)", prs_cur_pos(), "Ignoring instantiation", "generic function expected");
      } else {
        subp_sym_ref instance = instantiate_generic_subp(name, generic, actuals);
        // A null instance means that nothing was created. Nothing is declared then, and the
        // statement is closed in the normal way.
        if (instance.sym_ref_sym != nullptr) {
          sym_ref instance_sym = subp_sym_to_sym(instance);
          // An imported instance has no body here, and an inlined one counts only if it also needs
          // an out-of-line body. With inline specified and needs_out_of_line_body false, the
          // enclosing subprogram is not marked; with both true, it is.
          if (!sym_is_imported(instance_sym) &&
              (!subp_inline_specified(instance_sym) || instance.sym_ref_sym->needs_out_of_line_body))
            mark_enclosing_subp_as_having_nested_body(vis_current_region());
          vis_declare(instance_sym);
          if (designator_is_operator(name)) check_operator(instance);
          check_for_primitive(instance);
          if (at_unit_level) lci_name_comp_unit(SUBP_INST, instance_sym);
        }
      }
    }
  }
  sr_set_span_end(name, prs_cur_pos());
  tm_match(lc_semicolon);
}
