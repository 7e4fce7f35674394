// Subprogram declarations and parameter profiles.
//
// A parameter specification with an identifier list is analysed once per
// identifier: the structural scanner links each comma of the list to the
// colon that ends it, so the parser goes from an identifier straight to the
// colon, analyses mode, subtype mark and default for that identifier, and
// comes back to the comma for the next one. Every parameter thus gets its
// own subtype-mark and default-expression trees.
#include "diag.h"
#include "expressions.h"
#include "lci_units.h"
#include "lti.h"
#include "options.h"
#include "p_error_recovery.h"
#include "p_parse_util.h"
#include "parser.h"
#include "symbols.h"
#include "types.h"

// ---------------------------------------------------------------------------
// Spans

static void sd_set_span_start(designator_ptr d, source_position start) {
  if (!sourcepos_spanning_info_needed || d == nullptr) return;
  reinterpret_cast<full_source_position_struct *>(d->designator_source_position_)->fsrcpos_start_position = start;
}

static void sd_set_span_end(designator_ptr d, source_position end) {
  if (!sourcepos_spanning_info_needed || d == nullptr) return;
  reinterpret_cast<full_source_position_struct *>(d->designator_source_position_)->fsrcpos_end_position = end;
}

static void sd_profile_span_start(profile_ref profile, source_position start) {
  if (!sourcepos_spanning_info_needed) return;
  source_position_ptr span = profile_span(profile);
  if (span != nullptr) span->fsrcpos_start_position = start;
}

static void sd_profile_span_end(profile_ref profile, source_position end) {
  if (!sourcepos_spanning_info_needed) return;
  source_position_ptr span = profile_span(profile);
  if (span != nullptr) span->fsrcpos_end_position = end;
}

// ---------------------------------------------------------------------------
// The token queue of an identifier list

// Whether `target` comes after `from` in the scanned-token queue, before the
// scanner's lookahead (the tokens the parser may still be moved to).
static bool sd_queue_reaches(token_struct *from, token_struct *target) {
  // The walk follows tok_forwarding_tok and stops at the lookahead token, which is itself out of
  // reach. A target equal to `from` counts as reached.
  scanstate_struct *ss = scan_state_stack_top;
  for (token_struct *t = from; t != nullptr && t != ss->ss_scan_lookahead; t = t->tok_forwarding_tok) {
    if (t == target) return true;
  }
  return false;
}

// Moves without consuming: the parser can jump ahead to a colon and later back to the comma.
// Callers first check with sd_queue_reaches that both tokens are still in one chain.
static void sd_move_to_queued_token(token_struct *token) { scan_state_stack_top->ss_top_scanned_token = token; }

// A designator for a missing subprogram name, so that the declaration can
// still be analysed.
static designator_ptr sd_name_or_dummy(designator_ptr name) {
  if (name != nullptr) return name;
  return new_dummy_designator("__missing_name", prs_cur_pos());
}

static void sd_allocate_from_enclosing(bool value) {
  set_region_allocate_from_enclosing_region(vis_current_region(), value);
}

// ---------------------------------------------------------------------------
// Parameter specifications

// The rest of one parameter specification after its name: colon, mode,
// subtype and default. The current token is the colon.
static void sd_parse_parameter_tail(obj_sym_ref param, designator_ptr name, bool is_function,
                                    bool is_access_to_subp) {
  tm_match(lc_colon);

  bool null_excluded = false;
  source_position null_position = NULL_SOURCE_POSITION;
  // A null exclusion is noted here and judged once the subtype is parsed, since an access
  // parameter may have one and a subtype mark may not. "X : not null access T" passes; "X : not
  // null T" is reported at the word null, and the parameter is still completed.
  if (prs_cur() == NOT) {
    tm_advance();
    null_position = prs_cur_pos();
    tm_match(NuLL);
    null_excluded = true;
  }

  // IN is the mode when none is written, and an access parameter keeps it. "in out" arrives as two
  // tokens, IN_MODE then OUT_MODE, so "in" is settled after a look at the next token.
  mode_kind mode = MODE_IN;
  bool is_access_param = false;
  subtype_ref subtype = NULL_SUBTYPE_REF;
  switch (prs_cur()) {
    case ACCESS: {
      is_access_param = true;
      // The access type is parsed with allocation switched to the enclosing region, except in the
      // profile of a generic subprogram. The default expression below is handled the same way.
      bool from_enclosing = !vis_in_generic_subprogram_profile();
      if (from_enclosing) sd_allocate_from_enclosing(true);
      subtype = prs_parse_access_type_definition(true);
      if (from_enclosing) sd_allocate_from_enclosing(false);
      break;
    }
    case OUT_MODE:
      tm_advance();
      mode = MODE_OUT;
      break;
    case IN_MODE:
      tm_advance();
      if (prs_cur() == OUT_MODE) {
        tm_advance();
        mode = MODE_IN_OUT;
      }
      break;
    default:
      break;
  }
  if (is_function && mode != MODE_IN)
    error_msg("6.1(18)", designator_source_position(name), "Continuing", "functions can only have IN parameters");
  if (!is_access_param) {
    // A null exclusion may also follow the mode.
    if (prs_cur() == NOT && !null_excluded) {
      tm_advance();
      null_position = prs_cur_pos();
      tm_match(NuLL);
      null_excluded = true;
    }
    subtype = prs_parse_subtype_mark(is_access_to_subp);
  }
  // A plastic subtype takes the place of one that could not be parsed, because the symbol and the
  // default expression below need a subtype to work with.
  if (is_null_subtype_ref(subtype)) subtype = new_plastic_first_subtype();
  param.sym_ref_sym->obj_sym_subtype = subtype;
  param.sym_ref_sym->obj_sym_info.formal_param_obj_info.mode = mode;
  set_subtype_originating_sym_if_null(subtype, obj_sym_to_sym(param));

  if (null_excluded && !is_access_param)
    error_msg("6.1(13)", null_position, "continuing", "null exclusion not permitted here");

  if (prs_cur() == IS_ASSIGNED) {
    tm_advance();
    source_position default_position = prs_cur_pos();
    // Defaults take part in the conformance check between a declaration and its body, so they are
    // parsed with full_conformance_checks on. The old value is put back so that the setting does
    // not leak into what is parsed next.
    bool saved_full_conformance = full_conformance_checks;
    full_conformance_checks = true;
    bool from_enclosing = !vis_in_generic_subprogram_profile();
    if (from_enclosing) sd_allocate_from_enclosing(true);
    tree_ref value = prs_parse_default_expression(subtype);
    if (from_enclosing) sd_allocate_from_enclosing(false);
    full_conformance_checks = saved_full_conformance;
    // The expression is parsed even when the mode forbids it, so that its tokens are consumed; it
    // is then not stored on the parameter.
    if (mode != MODE_IN) {
      error_msg("6.1(19)", default_position, "Ignoring default", "A default_expression is only allowed for %s",
                "IN parameters");
    } else {
      param.sym_ref_sym->obj_sym_init_expr = value;
    }
  }
}

// In "A, B : in Integer := 0" the comma after A links to the colon. A gets its tail from there,
// the parser returns to the comma, takes B and parses the same tail again. B is followed by the
// colon itself, so `comma` stays null and the loop ends with the parser behind the tail.
void prs_parse_parameter_specification(bool is_function, bool is_access_to_subp) {
  if (prs_cur() != IDENTIFIER) {
    if (prs_cur() == lc_right_paren) {
      error_msg("6.1(14)", prs_cur_pos(), "continuing", "Parameter_specification expected");
      return;
    }
    // The wrong token is not skipped here: the loop below makes a designator from it and then
    // steps over it. At the end of the source there is nothing to step over, hence the return.
    error_msg("6.1(15)", prs_cur_pos(), "Token skipped", "Identifier expected not %s", prs_cur_print_name());
    if (prs_cur() == lc_eof) return;
  }
  for (;;) {
    source_position name_position = prs_cur_pos();
    designator_ptr name = new_designator(tm_current_token());
    sd_set_span_start(name, name_position);
    tm_advance();

    // An identifier list: straight to the colon, back to the comma after.
    token_struct *comma = nullptr;
    scanstate_struct *state = scan_state_stack_top;
    int32_t count = state->ss_normal_token_count;
    if (prs_cur() == lc_comma) {
      token_struct *colon = tm_current_token()->tok_un.tok_un_object_subtype;
      if (tm_is_scanning() && colon != nullptr && sd_queue_reaches(tm_current_token(), colon)) {
        comma = tm_current_token();
        sd_move_to_queued_token(colon);
      }
      // Without a link the comma is reported as the colon's place below.
    }

    obj_sym_ref param = new_formal_param_sym(name);
    vis_introduce(obj_sym_to_sym(param));
    sd_parse_parameter_tail(param, name, is_function, is_access_to_subp);
    sd_set_span_end(name, prs_cur_pos());

    if (comma == nullptr) return;
    // When the queue was left (an error skipped past the specification),
    // the rest of the list cannot be read again.
    if (state != scan_state_stack_top || !tm_is_scanning() || count != state->ss_normal_token_count ||
        !sd_queue_reaches(comma, tm_current_token()))
      return;
    sd_move_to_queued_token(comma);
    tm_advance();
    if (prs_cur() != IDENTIFIER) {
      error_msg("6.1(15)", prs_cur_pos(), "Token skipped", "Identifier expected not %s", prs_cur_print_name());
      if (prs_cur() == lc_eof) return;
    }
  }
}

// ---------------------------------------------------------------------------
// Profiles

static void sd_enter_profile(profile_ref profile) {
  // From the entry below on, parameters are introduced into the profile's region. Both callers
  // leave it again with vis_exit_region, after the signature is computed.
  region_ref params = profile_parameter_region_with_improve(profile);
  logical_position mark =
      params.region_ref_region != nullptr && params.region_ref_region->region_next != nullptr
          ? REGION_AFTER_FORMAL_PART
          : REGION_BEGIN;
  vis_enter_region(params, mark);
  specify_profile_source_position(profile, prs_cur_pos());
  sd_profile_span_start(profile, prs_cur_pos());
}

// ( parameter_specification {; parameter_specification} ), the current
// token being the opening parenthesis.
static void sd_parse_formal_part(bool is_function, bool is_access_to_subp) {
  tm_advance();
  for (;;) {
    prs_parse_parameter_specification(is_function, is_access_to_subp);
    // A comma, colon or identifier in this place is taken as a forgotten separator: tm_match deals
    // with the missing semicolon and the next specification is tried, as in "(A : T B : T)". With
    // other tokens the list is given up at the expected parenthesis.
    switch (prs_cur()) {
      case lc_right_paren:
        tm_advance();
        return;
      case lc_comma:
      case lc_colon:
      case IDENTIFIER:
        tm_match(lc_semicolon);
        break;
      case lc_semicolon:
        tm_advance();
        break;
      default:
        tm_match(lc_right_paren);
        return;
    }
    if (prs_cur() == lc_eof) return;
  }
}

void prs_parse_parameter_profile(profile_ref new_profile, bool is_access_to_subp) {
  sd_enter_profile(new_profile);
  if (prs_cur() == lc_left_paren) sd_parse_formal_part(false, is_access_to_subp);
  // The subtype after a stray RETURN is parsed and thrown away, so that the caller can go on with
  // the IS or semicolon it expects.
  if (prs_cur() == RETURN) {
    error_msg("6.1", prs_cur_pos(), "ignoring RETURN subtype", "RETURN subtype not allowed in a PROCEDURE profile");
    tm_advance();
    (void)prs_parse_subtype_mark(is_access_to_subp);
  }
  calculate_profile_type_signature(new_profile);
  sd_profile_span_end(new_profile, prs_cur_pos());
  vis_exit_region();
}

void prs_parse_parameter_and_result_profile(profile_ref new_profile, bool is_access_to_subp) {
  sd_enter_profile(new_profile);
  if (prs_cur() == lc_left_paren) {
    sd_parse_formal_part(true, is_access_to_subp);
    vis_make_introduced_declarations_visible();
  }
  tm_match(RETURN);
  subtype_ref result;
  if (fdrv_opts.ada2005_mode) {
    if (prs_cur() == NOT) {
      tm_advance();
      tm_match(NuLL);
    }
    if (prs_cur() == ACCESS)
      result = prs_parse_access_type_definition(true);
    else
      result = prs_parse_subtype_mark(is_access_to_subp);
  } else {
    result = prs_parse_subtype_mark(is_access_to_subp);
  }
  // A result that could not be parsed still becomes a subtype, so the profile remains that of a
  // function for code that tells functions by their return subtype, as the missing-return check on
  // bodies does.
  if (is_null_subtype_ref(result)) result = new_plastic_first_subtype();
  set_profile_return_subtype(new_profile, result);
  // Computed once the parameters and the result are stored, and while the profile's region is
  // still current.
  calculate_profile_type_signature(new_profile);
  sd_profile_span_end(new_profile, prs_cur_pos());
  vis_exit_region();
}

// ---------------------------------------------------------------------------
// Declarations

// The specification of the subprogram: its name and profile. `procedure_class`
// and `function_class` are the refined classes of the item's first token.
static subp_sym_ref sd_parse_subprogram_specification(lexical_class_enum procedure_class,
                                                      lexical_class_enum function_class, bool is_abstract) {
  subp_sym_ref subp;
  if (prs_cur() == procedure_class) {
    tm_advance();
    designator_ptr name = sd_name_or_dummy(prs_parse_defining_program_unit_name());
    subp = new_subp_sym(name);
    prs_parse_parameter_profile(subp_profile(subp), false);
  } else {
    tm_match(function_class);
    designator_ptr name = sd_name_or_dummy(prs_parse_defining_designator());
    subp = new_subp_sym(name);
    prs_parse_parameter_and_result_profile(subp_profile(subp), false);
    subtype_ref result = profile_return_subtype_with_improve(subp_profile(subp));
    // Null and plastic results are passed over, as there is no known type to judge. Abstract
    // declarations call with `is_abstract` true and skip the test.
    if (!is_abstract && !is_null_subtype_ref(result) && !subtype_is_plastic(result) && subtype_is_abstract(result))
      error_msg("3.9.3(8)", designator_source_position(name), nullptr,
                "A function defined with an abstract result type must %s", "be declared abstract");
  }
  return subp;
}

static designator_ptr sd_designator(subp_sym_ref subp) { return subp.sym_ref_sym->sym_info.sym_designator; }

void prs_parse_subprogram_declaration() {
  source_position start = prs_cur_pos();
  bool at_unit_level = vis_at_comp_unit_level();
  subp_sym_ref subp = sd_parse_subprogram_specification(PROCEDURE_DECLARATION, FUNCTION_DECLARATION, false);
  sym_ref sym = subp_sym_to_sym(subp);
  designator_ptr name = sd_designator(subp);
  sd_set_span_start(name, start);

  // A subprogram of a protected definition and one declared inside the protected body get
  // different conventions. When a body completes the declaration, sb_find_declaration copies the
  // convention to it.
  if (vis_immediately_enclosed_in_protected_definition()) {
    vis_introduce(sym);
    set_profile_calling_convention(subp_profile(subp), CONVENTION_PROTECTED_SUBP);
  } else {
    vis_declare(sym);
    if (vis_immediately_enclosed_in_protected_body())
      set_profile_calling_convention(subp_profile(subp), CONVENTION_PROTECTED_LOCAL_SUBP);
  }

  // A library-level declaration names its compilation unit and raises no counter. Others add one
  // to the completions the region requires; sb_find_declaration adds one to those done for a
  // matching body, and the end of a body's declarative part compares the two.
  if (at_unit_level) {
    lci_name_comp_unit(SUBP_DECL, sym);
  } else {
    if (designator_is_operator(name)) check_operator(subp);
    check_for_primitive(subp);
    vis_current_region().region_ref_region->region_completions_required_in_body_part++;
  }
  sd_set_span_end(name, prs_cur_pos());
  tm_match(lc_semicolon);
}

void prs_parse_null_subprogram_declaration() {
  source_position start = prs_cur_pos();
  if (prs_cur() == PROCEDURE_NULL) tm_advance();
  designator_ptr name = sd_name_or_dummy(prs_parse_defining_program_unit_name());
  subp_sym_ref subp = new_subp_sym(name);
  prs_parse_parameter_profile(subp_profile(subp), false);
  sd_set_span_start(name, start);
  tm_match(IS);
  tm_match(NuLL);
  // A null procedure is complete as it stands, so the region's counter of required completions is
  // left alone. Operators are functions in Ada, hence no operator check here.
  subp.sym_ref_sym->is_null = 1;
  vis_declare(subp_sym_to_sym(subp));
  check_for_primitive(subp);
  sd_set_span_end(name, prs_cur_pos());
  tm_match(lc_semicolon);
}

void prs_parse_abstract_subprogram_declaration() {
  source_position start = prs_cur_pos();
  subp_sym_ref subp = sd_parse_subprogram_specification(PROCEDURE_ABSTRACT, FUNCTION_ABSTRACT, true);
  designator_ptr name = sd_designator(subp);
  sd_set_span_start(name, start);
  tm_match(IS);
  tm_match(ABSTRACT);
  // Both flags are set before the symbol is declared and checked, so that those steps see an
  // abstract subprogram. No completion is required of the region, as an abstract subprogram has no
  // body.
  subp.sym_ref_sym->is_abstract = 1;
  subp.sym_ref_sym->is_original_abstract = 1;
  vis_declare(subp_sym_to_sym(subp));
  if (designator_is_operator(name)) check_operator(subp);
  check_for_primitive(subp);
  sd_set_span_end(name, prs_cur_pos());
  tm_match(lc_semicolon);
}
