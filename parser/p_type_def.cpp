// Scalar and access type definitions and progenitor lists: enumeration,
// signed integer, modular, floating point, ordinary and decimal fixed point,
// access-to-object and access-to-subprogram definitions. Each reads its
// static expressions, checks the values the language bounds and hands them
// to the first-subtype constructors, which choose a base type of the target;
// a definition in error gives the plastic first subtype.
#include <strings.h>

#include <cstdio>

#include "diag.h"
#include "expressions.h"
#include "lti.h"
#include "p_error_recovery.h"
#include "p_parse_util.h"
#include "parser.h"
#include "symbols.h"
#include "types.h"
#include "ureal.h"

// A null reference counts as plastic here, so callers can test a parsed expression once before
// reading its value. The null test comes first because tree_ref_info is applied to the reference
// next.
static bool tree_is_plastic(tree_ref tree) {
  return is_null_tree_ref(tree) || tree_kind(tree_ref_info(tree)) == tr_plastic;
}

// Gives error messages a position even when the expression has no tree or its tree has no
// location; both cases yield NULL_SOURCE_POSITION rather than a dereference of null.
static source_position tree_position_or_null(tree_ref tree) {
  if (is_null_tree_ref(tree) || tree_ref_info(tree)->tree_location == nullptr) return NULL_SOURCE_POSITION;
  return tree_source_position(tree_ref_info(tree));
}

// ---------------------------------------------------------------------------
// Enumeration types
// ---------------------------------------------------------------------------

subtype_ref prs_parse_enumeration_type_definition(subtype_sym_ref type_decl) {
  tm_match(lc_left_paren);
  // The type is created and tied to its declaration before any literal is read, because each
  // literal is added to an existing type. Its bounds have to wait until the literals have been
  // counted.
  subtype_ref enum_type = new_enumeration_first_subtype();
  set_subtype_sym_subtype(type_decl, enum_type);
  set_subtype_originating_sym_if_null(enum_type, subtype_sym_to_sym(type_decl));
  int count = 0;
  // Each pass handles one literal and then the token after it. A comma starts another pass, a
  // right parenthesis ends the list, and anything else goes to tm_match as a missing parenthesis
  // and ends the list too. End of file leaves at once.
  for (;;) {
    lexical_class_enum c = prs_cur();
    if (c == IDENTIFIER || c == CHAR_LIT) {
      // The position and the designator are both taken from the current token, so they must be
      // read before tm_advance moves past it.
      source_position where = prs_cur_pos();
      designator_ptr literal = new_designator(tm_current_token());
      // count is the literal's position number, starting at zero. A token that is not a literal
      // does not raise it, so the accepted literals are numbered without gaps.
      add_enumeration_literal(literal, count, enum_type);
      // A literal is a single token, so the same position serves as the start and the end of its
      // span.
      if (sourcepos_spanning_info_needed) prs_set_designator_span(literal, where, where);
      tm_advance();
      count++;
    } else if (c == lc_eof) {
      break;
    } else {
      error_msg("3.5.1(3)", prs_cur_pos(), "Ignoring token", "enumeration literal must be identifier or %s %s",
                "character literal, got", prs_cur_print_name());
      // A separator or the closing parenthesis is left for the list.
      if (c != lc_comma && c != lc_right_paren && c != lc_semicolon) tm_advance();
    }
    if (prs_cur() == lc_comma) {
      tm_advance();
      continue;
    }
    if (prs_cur() == lc_right_paren) {
      tm_advance();
      break;
    }
    tm_match(lc_right_paren);
    break;
  }
  // With no accepted literal the upper bound would be -1, so the definition is treated as being in
  // error.
  if (count == 0) return new_plastic_first_subtype();
  tree_ref low = new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, &ui_zero);
  // Positions run from 0 to count - 1: for (Red, Green, Blue) count ends at 3 and the bounds are 0
  // and 2.
  tree_ref high = new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, long_to_ui(count - 1));
  set_enumeration_first_subtype_bounds(enum_type, low, high, low, high);
  return enum_type;
}

// ---------------------------------------------------------------------------
// Integer types
// ---------------------------------------------------------------------------

subtype_ref prs_parse_signed_integer_type_definition() {
  tm_match(RANGE);
  tree_ref low = prs_parse_static_int_simple_expr();
  // Kept before the match moves on, since the later bounds error concerns both expressions and is
  // placed at the dots between them.
  source_position dots = prs_cur_pos();
  tm_match(DOT_DOT);
  tree_ref high = prs_parse_static_int_simple_expr();
  // Tested after both bounds are read, so the parser is past the whole definition even if the
  // first bound was in error. No further message is given here.
  if (tree_is_plastic(low) || tree_is_plastic(high)) return new_plastic_first_subtype();
  subtype_ref result = new_signed_integer_first_subtype(low, high);
  // A null result from the constructor means that it found no type for these bounds; callers get a
  // plastic subtype instead, so null does not leave this function.
  if (is_null_subtype_ref(result)) {
    error_msg("3.5.4(6)", dots, "returning plastic subtype",
              "subtype bounds must be between System.Min_Int and System.Max_Int");
    return new_plastic_first_subtype();
  }
  return result;
}

subtype_ref prs_parse_modular_type_definition() {
  tm_match(MOD);
  tree_ref modulus = prs_parse_static_int_expr();
  if (tree_is_plastic(modulus)) return new_plastic_first_subtype();
  ui_ptr value = tree_ref_known_integer_value(modulus);
  // The expression is not plastic but has no known integer value, so there is nothing to check or
  // to build a type from.
  if (value == nullptr) return new_plastic_first_subtype();
  if (!ui_is_positive(value)) {
    error_msg("3.5.4(7)", tree_position_or_null(modulus), "returning plastic subtype", "modulus must be positive");
    return new_plastic_first_subtype();
  }
  // Not a power of two: rounding it down to one changes it.
  if (!ui_is_equal(ui_round_down_to_power(value, &ui_two), value)) {
    ui_ptr max_nonbinary = tree_ref_known_integer_value(max_nonbinary_modulus());
    if (max_nonbinary != nullptr && ui_is_greater_than(value, max_nonbinary))
      error_msg("3.5.4(7)", tree_position_or_null(modulus), nullptr, "modulus shall be no greater than %s",
                "System.Max_Nonbinary_modulus if not a power of two");
  }
  subtype_ref result = new_modular_first_subtype(modulus);
  if (is_null_subtype_ref(result)) {
    error_msg("3.5.4(7)", tree_position_or_null(modulus), "returning plastic subtype",
              "no supported type with specified modulus");
    return new_plastic_first_subtype();
  }
  return result;
}

// ---------------------------------------------------------------------------
// Real types
// ---------------------------------------------------------------------------

subtype_ref prs_parse_floating_point_definition() {
  tm_match(DIGITS);
  tree_ref digits = prs_parse_static_int_expr();
  // An error in the digits is remembered rather than returned at once, because a RANGE part may
  // follow and its tokens must be consumed first.
  bool bad = tree_is_plastic(digits);
  if (!bad) {
    ui_ptr value = tree_ref_known_integer_value(digits);
    // A missing value is handled like zero or a negative one, and the null test must come first
    // because ui_is_positive is given the value.
    if (value == nullptr || !ui_is_positive(value)) {
      error_msg("3.5.7(6)", tree_position_or_null(digits), "returning plastic subtype",
                "Digits specification must be positive");
      bad = true;
    }
  }
  // The range is optional. Without it the digits alone select the type; with it both bounds are
  // read before any error is acted on.
  if (prs_cur() != RANGE) {
    if (bad) return new_plastic_first_subtype();
    subtype_ref result = new_float_first_subtype(digits);
    if (is_null_subtype_ref(result)) {
      error_msg("3.5.7(6)", tree_position_or_null(digits), "returning plastic subtype",
                "decimal precision requested must be no greater than System.Max_Digits");
      return new_plastic_first_subtype();
    }
    return result;
  }
  tm_advance();
  tree_ref low = prs_parse_static_real_simple_expr();
  tm_match(DOT_DOT);
  tree_ref high = prs_parse_static_real_simple_expr();
  // Here the earlier digits error finally takes effect, together with any error in the bounds.
  if (bad || tree_is_plastic(low) || tree_is_plastic(high)) return new_plastic_first_subtype();
  subtype_ref result = new_float_first_subtype_with_range(digits, low, high);
  if (is_null_subtype_ref(result)) {
    error_msg("3.5.7(7)", tree_position_or_null(digits), "returning plastic subtype",
              "no supported type with specified precision and range");
    return new_plastic_first_subtype();
  }
  return result;
}

// The largest power of ten the universal arithmetic raises.
static constexpr int32_t MAX_TEN_POWER = 19999;

subtype_ref prs_parse_fixed_point_definition() {
  tm_match(DELTA);
  tree_ref delta = prs_parse_static_real_expr();
  source_position delta_pos = tree_position_or_null(delta);
  bool bad = tree_is_plastic(delta);
  // The value is looked up only for a usable tree. When bad is set the pointer stays null, and the
  // later uses of delta_value are guarded by the same flag.
  ur_ptr delta_value = bad ? nullptr : tree_ref_known_real_value(delta);
  if (!bad && (delta_value == nullptr || ur_sign(delta_value) <= 0)) {
    error_msg("3.5.9(7)", delta_pos, "returning plastic subtype", "Delta specification must be positive");
    bad = true;
  }
  subtype_ref result;
  // DIGITS after the delta selects a decimal type, whose range is optional. Otherwise the type is
  // ordinary and a range is required.
  if (prs_cur() == DIGITS) {
    tm_advance();
    tree_ref digits = prs_parse_static_int_expr();
    if (!bad) {
      int32_t exponent = ur_log10(delta_value);
      // The exponent is bounded before ur_tentox is called, as the equality test has to raise ten
      // to it. An exponent of -20000, for example, is rejected here without computing the power.
      if (exponent < -MAX_TEN_POWER || exponent > MAX_TEN_POWER) {
        // Far beyond any decimal type of the target.
        error_msg("3.5.9(10)", delta_pos, "returning plastic subtype",
                  "no supported type with specified precision and range");
        bad = true;
      } else if (!ur_is_equal(ur_tentox(exponent), delta_value)) {
        error_msg("3.5.9(9)", delta_pos, "returning plastic subtype", "Delta specification must be a power of ten");
        bad = true;
      }
    }
    // The digits are checked even when the delta was already bad, so one definition can report
    // errors in both.
    if (tree_is_plastic(digits)) {
      bad = true;
    } else {
      ui_ptr digits_value = tree_ref_known_integer_value(digits);
      if (digits_value == nullptr || !ui_is_positive(digits_value)) {
        error_msg("3.5.9(7)", tree_position_or_null(digits), "returning plastic subtype",
                  "Digits specification must be positive");
        bad = true;
      }
    }
    if (prs_cur() == RANGE) {
      tm_advance();
      tree_ref low = prs_parse_static_real_simple_expr();
      tm_match(DOT_DOT);
      tree_ref high = prs_parse_static_real_simple_expr();
      // The range has been consumed by now, so returning leaves the parser after it.
      if (bad || tree_is_plastic(low) || tree_is_plastic(high)) return new_plastic_first_subtype();
      result = new_decimal_fixed_first_subtype_with_range(delta, digits, low, high);
    } else {
      if (bad) return new_plastic_first_subtype();
      result = new_decimal_fixed_first_subtype(delta, digits);
    }
  } else {
    tm_match(RANGE);
    tree_ref low = prs_parse_static_real_simple_expr();
    tm_match(DOT_DOT);
    tree_ref high = prs_parse_static_real_simple_expr();
    if (bad || tree_is_plastic(low) || tree_is_plastic(high)) return new_plastic_first_subtype();
    result = new_ordinary_fixed_first_subtype(delta, low, high);
  }
  // Shared by the three constructors above: each returns null when no type fits the delta, digits
  // or range it was given.
  if (is_null_subtype_ref(result)) {
    error_msg("3.5.9(10)", delta_pos, "returning plastic subtype",
              "no supported type with specified precision and range");
    return new_plastic_first_subtype();
  }
  // A null small does not make the definition fail; the message is informational and the subtype
  // is still returned.
  if (is_null_tree_ref(fixed_subtype_small(result)))
    information_msg("3.5.9(10)", delta_pos,
                    "no binary-small fixed point type with specified delta and range (presuming non-binary 'small "
                    "will be specified)");
  return result;
}

// ---------------------------------------------------------------------------
// Access types
// ---------------------------------------------------------------------------

// A named access type immediately within a pure library unit other than
// System.
static void check_named_access_in_pure_unit(source_position where) {
  // Each test that rules the error out returns early. The unit pointers are tested before
  // lti_unit_pure uses them, and the name comparison ignores case, as Ada identifiers do.
  if (!vis_immediately_enclosed_in_library_unit()) return;
  if (current_comp_unit == nullptr || current_comp_unit->unit_info == nullptr) return;
  if (!lti_unit_pure(current_comp_unit->unit_info)) return;
  const char *name = lti_unit_name(current_comp_unit->unit_info);
  if (name != nullptr && (strcasecmp(name, "System") == 0 || strcasecmp(name, "java.lang") == 0)) return;
  error_msg_stop_IL("10.2.1(16)", where, "continuing", "Declaration of a named access type is not allowed %s %s",
                    "except within a subprogram, generic subprogram,",
                    "task unit, or protected unit when using pragma pure");
}

subtype_ref prs_parse_access_type_definition(bool is_anonymous) {
  // Saved before the match so that the check on pure units, made after the whole definition is
  // parsed, can point at the word ACCESS.
  source_position access_pos = prs_cur_pos();
  tm_match(ACCESS);
  bool is_general = false;
  bool is_constant = false;
  bool to_subp = false;
  bool is_protected = false;
  // Stays null for an access-to-subprogram type, which is built from a profile instead.
  subtype_ref designated = NULL_SUBTYPE_REF;
  // Before Ada 2005 an anonymous access definition is just ACCESS and a subtype mark, so the
  // switch on ALL, CONSTANT, PROTECTED and subprograms is bypassed.
  if (is_anonymous && !fdrv_opts.ada2005_mode) {
    designated = prs_parse_subtype_mark(true);
  } else {
    switch (prs_cur()) {
      case ALL:
        if (is_anonymous)
          error_msg("3.10(6)", prs_cur_pos(), "continuing", "an access_definition may not specify ALL");
        tm_advance();
        is_general = true;
        break;
      case CONSTANT:
        tm_advance();
        is_general = true;
        is_constant = true;
        // ALL after CONSTANT is reported and skipped, and the type stays access-to-constant. In an
        // anonymous definition both messages are given.
        if (prs_cur() == ALL) {
          error_msg("3.10(4)", prs_cur_pos(), "continuing", "an access type may be specified either ALL or %s",
                    "CONSTANT but not both");
          if (is_anonymous)
            error_msg("3.10(6)", prs_cur_pos(), "continuing", "an access_definition may not specify ALL");
          tm_advance();
        }
        break;
      case PROCEDURE:
      case FUNCTION:
        to_subp = true;
        // The word is left current, because the code below uses it to choose between a parameter
        // profile and one with a result.
        break;
      case PROTECTED:
        tm_advance();
        // The token after PROTECTED is not examined here; if it is not PROCEDURE, the match of
        // FUNCTION below deals with it.
        to_subp = true;
        is_protected = true;
        break;
      default:
        break;
    }
    // A named type takes a subtype indication, which may carry a constraint; an anonymous one
    // takes a bare subtype mark.
    if (!to_subp) designated = is_anonymous ? prs_parse_subtype_mark(true) : prs_parse_subtype_indication(true);
  }
  subtype_ref result;
  if (to_subp) {
    source_position subp_pos = prs_cur_pos();
    char name[64];
    snprintf(name, sizeof name, "Access_To_Subp__%ld",
             static_cast<long>((subp_pos.srcpos_line_col >> SRCPOS_COLUMN_BITS) & SRCPOS_LINE_MASK));
    designator_ptr designator = new_dummy_designator(name, subp_pos);
    subp_sym_ref subp = new_subp_sym(designator);
    // The region is set before the profile is parsed, so the symbol already has its place when its
    // parameters are read.
    set_sym_containing_region(subp_sym_to_sym(subp), vis_current_region());
    profile_ref profile = subp_profile(subp);
    if (prs_cur() == PROCEDURE) {
      tm_advance();
      prs_parse_parameter_profile(profile, true);
    } else {
      tm_match(FUNCTION);
      prs_parse_parameter_and_result_profile(profile, true);
    }
    // The convention is applied once the profile has been parsed and before the access type is
    // built from it.
    if (is_protected) set_profile_calling_convention(profile, CONVENTION_PROTECTED_SUBP);
    result = new_access_to_subp_first_subtype(profile);
  } else {
    // An anonymous type is passed as general even when neither ALL nor CONSTANT was written.
    result = new_access_to_obj_first_subtype(designated, is_anonymous || is_general, is_constant);
  }
  // Runs before the null test, so a misplaced named access type is reported even if no type could
  // be built. Anonymous types are exempt.
  if (!is_anonymous) check_named_access_in_pure_unit(access_pos);
  if (is_null_subtype_ref(result)) return new_plastic_first_subtype();
  return result;
}

// ---------------------------------------------------------------------------
// Progenitor lists
// ---------------------------------------------------------------------------

void prs_parse_interface_subtype_mark(interface_list_struct *list) {
  subtype_ref progenitor = prs_parse_subtype_mark_only(true);
  // A plastic mark is exempt, as it stands for an error rather than for a real non-interface type.
  if (!subtype_is_plastic(progenitor) && !subtype_is_interface(progenitor)) {
    sym_ref origin = subtype_originating_sym(progenitor);
    // The originating symbol or its designator may be missing, in which case the message is given
    // with an empty name.
    const char *spelling = origin.sym_ref_sym != nullptr && origin.sym_ref_sym->sym_designator != nullptr
                               ? designator_chars(origin.sym_ref_sym->sym_designator)
                               : "";
    error_msg("3.", prs_cur_pos(), nullptr, "%s is not an interface ", spelling);
  }
  // The mark is added even after the error above, so the list has one entry for each mark parsed.
  subtype_add_interface(list, progenitor);
}

void prs_parse_interface_list(interface_list_struct *list) {
  // The first mark is read unconditionally, so a list has at least one entry; each AND then
  // demands another. For A and B and C the loop runs twice.
  prs_parse_interface_subtype_mark(list);
  while (prs_cur() == AND) {
    tm_advance();
    prs_parse_interface_subtype_mark(list);
  }
}

