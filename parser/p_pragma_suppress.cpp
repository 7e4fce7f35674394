// Suppress, Unsuppress, Restrictions and the policy pragmas.
//
// As configuration pragmas they change the current source's suppression
// bits, restrictions, queuing policy and configuration pragmas; Suppress and
// Unsuppress may also stand in a declarative part, where they change the
// checks of the region or of one entity declared there.
#include <cstdint>
#include <cstring>
#include <string>

#include "expressions.h"
#include "feature_sets.h"
#include "heap.h"
#include "lci.h"
#include "lti.h"
#include "p_parse_util.h"
#include "p_pragmas.h"
#include "stmt_syms.h"
#include "symbols.h"
#include "types.h"
#include "uint.h"

namespace {

bool is_configuration_location(pragma_location_enum location) {
  return location == pragma_as_first_compilation_unit;
}

bool tree_is_erroneous(tree_ref tree) {
  return is_null_tree_ref(tree) || tree_ref_info(tree)->tree_kind == tr_plastic;
}

source_position tree_position(tree_ref tree, source_position fallback) {
  if (is_null_tree_ref(tree) || tree_ref_info(tree)->tree_location == nullptr) return fallback;
  return tree_source_position(tree_ref_info(tree));
}

// The suppression positions of a symbol; kept only while source spans are.
suppress_flags_positions_struct *sym_positions_for_update(sym_ref sym) {
  if (!sourcepos_spanning_info_needed) return nullptr;
  sym_struct *s = sym.sym_ref_sym;
  if (s->sym_suppress_positions == nullptr) {
    auto *positions = static_cast<suppress_flags_positions_struct *>(
        mr_alloc(mr_the_current_heap, sizeof(suppress_flags_positions_struct)));
    memset(positions, 0, sizeof *positions);
    s->sym_suppress_positions = positions;
  }
  return s->sym_suppress_positions;
}

void update_sym_suppression(sym_ref sym, bool suppress, suppress_kind_enum check) {
  sym_struct *s = sym.sym_ref_sym;
  uint16_t bits = static_cast<uint16_t>(check);
  if (suppress)
    s->sym_suppress_flags = static_cast<uint16_t>(s->sym_suppress_flags | bits);
  else
    s->sym_suppress_flags = static_cast<uint16_t>(s->sym_suppress_flags & ~bits);
  s->sym_suppress_specified_flags = static_cast<uint16_t>(s->sym_suppress_specified_flags | bits);
  set_suppress_flags_position(sym_positions_for_update(sym), check, the_pragma_position);
}

// The entity a name of the On argument denotes, a subtype replaced by its
// type; null when the name is erroneous or denotes nothing with a symbol.
sym_ref on_argument_entity(tree_list_ref list, bool *is_type) {
  *is_type = false;
  tree_struct *tree = list.tree_info;
  if (tree == nullptr || tree->tree_kind != tr_sym) return NULL_SYM_REF;
  sym_ref sym = sym_with_improvement(list.tree_context, tree->tree_suboperands.sym_suboperands.sym);
  if (is_null_sym_ref(sym)) return sym;
  if (sym_kind(sym) == SYM_KIND_SUBTYPE) {
    *is_type = true;
    // Goes from the subtype to its first subtype and on to the symbol that one came from, so that
    // naming a subtype affects the type itself. If either step yields nothing, the symbol of the
    // named subtype is kept.
    subtype_ref subtype = subtype_sym_subtype(sym_to_subtype_sym(sym));
    if (!is_null_subtype_ref(subtype)) {
      sym_ref type_sym = subtype_originating_sym(subtype_first_subtype(subtype));
      if (!is_null_sym_ref(type_sym)) sym = type_sym;
    }
  }
  return sym;
}

bool entity_is_in_current_region(sym_ref sym) {
  if (vis_sym_in_current_region_part(sym)) return true;
  sym_ref owner = region_containing_sym(vis_current_region());
  return !is_null_sym_ref(owner) && owner.sym_ref_sym == sym.sym_ref_sym;
}

void report_suppress_syntax(const char *expected) {
  error9x_warn83("11.5", prs_cur_pos(), "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_TYPING, PRAG_REMEDY_SYNTAX,
                 PRAG_ADVISORY_NOTE, "Syntax error, %s", expected);
  err_ignore_up_to_semicolon();
}

// Consumes the closing parenthesis; a missing one is a match error, and
// the rest of the pragma is skipped.
void require_right_paren() {
  if (prs_cur() == lc_right_paren) {
    tm_advance();
    return;
  }
  tm_match(lc_right_paren);
  if (prs_cur() != lc_semicolon) err_ignore_up_to_semicolon();
}

// Largest value a restriction can hold.
constexpr int32_t MAX_RESTRICTION_VALUE = INT32_MAX;

}  // namespace

// ---------------------------------------------------------------------------
// Suppress and Unsuppress: "(" check_name [ "," [On "=>"] name ] ")"
// ---------------------------------------------------------------------------

void prs_pragma_SUPPRESS_or_UNSUPPRESS(pragma_enum kind, pragma_location_enum location) {
  bool suppress = kind != pragma_unsuppress;
  stmt_sym_ref pragma_sym = create_pragma_sym(kind, prs_cur_pos());
  bool is_config = is_configuration_location(location);
  if (location != pragma_in_declaration && !is_config) {
    error9x_warn83("11.5(5)", prs_cur_pos(), "", PRAG_ACG_REFERENCE, "Misplaced pragma",
                   "Move pragma to legal location", "Pragma suppress is advisory only",
                   "Pragma suppress must appear within a declarative part or package specification, or as a "
                   "configuration pragma");
    err_ignore_up_to_semicolon();
    return;
  }
  if (prs_cur() != lc_left_paren) {
    error9x_warn83("11.5", prs_cur_pos(), "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_MISSPELLED, PRAG_REMEDY_ADD,
                   PRAG_ADVISORY_NOTE, "Parameter missing");
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  if (prs_cur() != IDENTIFIER) {
    report_suppress_syntax("Identifier expected");
    return;
  }
  source_position name_pos = prs_cur_pos();
  // The check is looked up while its identifier is the current token, and the error message reads
  // the same token, so the advance has to wait until after both.
  suppress_kind_enum check = determine_check(prs_cur_text());
  add_int_to_prag_sym(pragma_sym, static_cast<long>(check), name_pos);
  if (check == CHK_KIND_NONE) {
    error_msg("11.5(9)", name_pos, "Continuing", "Invalid run-time check identifier => %s", prs_cur_text());
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();

  if (prs_cur() == lc_right_paren) {
    if (is_config) {
      lci_update_current_source_suppress_flags(suppress ? LCI_UPDATE_SUPPRESS : LCI_UPDATE_UNSUPPRESS, check);
      if (current_src_info != nullptr)
        set_suppress_flags_position(lti_source_suppress_flags_positions(current_src_info), check,
                                    the_pragma_position);
    } else {
      // The region's suppression: found by the later phases through this
      // symbol among the region's declarations.
      stmt_sym_ref region_sym =
          new_pragma_sym(new_dummy_designator(suppress ? "_SUPPRESS" : "_UNSUPPRESS", name_pos));
      sym_struct *s = region_sym.sym_ref_sym != nullptr ? &region_sym.sym_ref_sym->stmt_sym_sym : nullptr;
      if (s != nullptr) {
        sym_ref as_sym = stmt_sym_to_sym(region_sym);
        // The flags are set for Unsuppress as well. Here they say which check is meant, and the
        // designator, _SUPPRESS or _UNSUPPRESS, gives the direction.
        s->sym_suppress_flags = static_cast<uint16_t>(check);
        s->sym_suppress_specified_flags = static_cast<uint16_t>(check);
        set_suppress_flags_position(sym_positions_for_update(as_sym), check, the_pragma_position);
        vis_introduce_without_homograph_check(as_sym);
      }
    }
    p_pragma_emit(pragma_sym, prs_cur_pos(), location);
    tm_advance();
    return;
  }

  if (prs_cur() != lc_comma) {
    report_suppress_syntax("Comma or right parenthesis expected");
    return;
  }
  tm_advance();
  // The arrow one token ahead tells the named form from the positional one. In "(Range_Check, On
  // => X)" the word On is checked and passed; in "(Range_Check, X)" the name is parsed straight
  // away, and an entity that is itself called On still works as a positional argument.
  if (prs_next() == RIGHT_SHAFT) {
    if (prs_cur() != IDENTIFIER || !strcaseeq(prs_cur_text(), "On")) {
      error_msg("11.5(9)", prs_cur_pos(), "Continuing", "Invalid check identifier => %s, should be ON",
                prs_cur_text());
      err_ignore_up_to_semicolon();
      return;
    }
    tm_advance();
    tm_advance();
  }
  if (prs_cur() != lc_semicolon) {
    source_position entity_pos = prs_cur_pos();
    tree_list_ref list = prs_parse_name_statically_denotes_entity();
    bool is_type = false;
    sym_ref entity = on_argument_entity(list, &is_type);
    if (!is_null_sym_ref(entity)) {
      add_sym_to_prag_sym(pragma_sym, entity);
      if (entity_is_in_current_region(entity)) {
        update_sym_suppression(entity, suppress, check);
      } else {
        warning_msg("11.5(27)", entity_pos,
                    is_type ? "move suppress to where type is declared or leave off ON argument"
                            : "move suppress to where entity is declared or leave off ON argument",
                    "Suppress pragma with ON argument only supported when in region where %s %s is declared",
                    is_type ? "type" : "entity", designator_chars(entity.sym_ref_sym->sym_designator));
      }
    }
  }
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
  require_right_paren();
}

// ---------------------------------------------------------------------------
// Restrictions: "(" item { "," item } ")", item = identifier [ "=>" value ]
// ---------------------------------------------------------------------------

void prs_pragma_RESTRICTIONS(pragma_location_enum location) {
  source_position pragma_pos = prs_cur_pos();
  if (!is_configuration_location(location))
    error9x_warn83("13.12(8)", pragma_pos, "move pragma to beginning of file", PRAG_ACG_REFERENCE,
                   "Misplaced pragma", "Move pragma to legal location", "The Restrictions pragma is new to Ada 95",
                   "A Restrictions pragma may appear only as a configuration pragma");
  tm_match(lc_left_paren);
  for (;;) {
    if (prs_cur() == lc_semicolon || prs_cur() == lc_eof) break;
    stmt_sym_ref pragma_sym = create_pragma_sym(pragma_restrictions, pragma_pos);
    source_position id_pos = prs_cur_pos();
    feature_t feature = F_NULL_FEATURE;
    const char *identifier = nullptr;
    if (prs_cur() == IDENTIFIER) {
      identifier = prs_cur_text();
      feature = feature_from_restriction_identifier(identifier);
      if (feature == F_NULL_FEATURE)
        error_msg("13.12(7)", id_pos, nullptr, "Unrecognized restriction identifier: %s", identifier);
    } else {
      error_msg("13.12(3)", id_pos, nullptr, "Restriction identifier expected");
    }
    // A closing parenthesis stays to end the list.
    if (prs_cur() != lc_right_paren) tm_advance();
    // An unrecognized identifier makes both flags false. Its value, if there is one, is still
    // parsed to keep the parser in step, but it is neither stored nor reported as unexpected.
    bool valued = feature != F_NULL_FEATURE && feature_has_value(feature);
    bool valueless = feature != F_NULL_FEATURE && !valued;
    if (valueless) {
      // Recorded before the arrow is looked for: a value that follows by mistake is reported
      // below, and the restriction stays recorded.
      lci_add_restriction(feature);
      add_int_to_prag_sym(pragma_sym, static_cast<long>(feature), id_pos);
    }
    bool has_value = prs_cur() == RIGHT_SHAFT;
    if (has_value) {
      tm_advance();
      source_position value_pos = prs_cur_pos();
      tree_ref value_tree = prs_parse_static_int_expr();
      if (valueless) {
        error_msg("13.12(3)", value_pos, nullptr, "Value not expected with %s restriction", identifier);
      } else if (!tree_is_erroneous(value_tree)) {
        ui_ptr value = tree_ref_known_integer_value(value_tree);
        value_pos = tree_position(value_tree, value_pos);
        // The null test comes first because the others read the number. Of the values that get
        // further, 0 and 2147483647 pass, while -1 and 2147483648 are refused.
        if (value == nullptr) {
          // Reported by the static expression parser.
        } else if (ui_is_negative(value)) {
          error_msg("13.12(6)", value_pos, nullptr, "Value of restriction expression must be nonnegative");
        } else if (ui_is_greater_than(value, long_to_ui(MAX_RESTRICTION_VALUE))) {
          // A restriction value is kept in 32 bits: a larger one would not
          // survive the conversion.
          error_msg("13.12(6)", value_pos, nullptr, "Value of restriction expression must not exceed %s",
                    "2147483647");
        } else if (valued) {
          // The tests above leave a number from 0 to 2147483647, so the conversion to long is
          // exact even where long has 32 bits.
          lci_add_restriction_with_value(feature, ui_to_long(value));
          add_expr2_to_prag_sym(pragma_sym, value_tree);
        }
      }
    }
    if (valueless && !has_value) p_pragma_emit(pragma_sym, prs_cur_pos(), location);
    if (prs_cur() == lc_comma) {
      tm_advance();
      continue;
    }
    break;
  }
  require_right_paren();
}

// ---------------------------------------------------------------------------
// Policy pragmas: "(" policy_identifier ")"
// ---------------------------------------------------------------------------

int prs_pragma_policy_params(const char *lrm_ref, const char *pragma_name, const char *const *names, int count,
                             pragma_enum kind, pragma_location_enum location) {
  stmt_sym_ref pragma_sym = create_pragma_sym(kind, prs_cur_pos());
  bool misplaced = !is_configuration_location(location);
  if (misplaced)
    error9x_warn83(lrm_ref, prs_cur_pos(), "move pragma to beginning of file", PRAG_ACG_REFERENCE,
                   "Misplaced pragma", "Move pragma to legal location", "Policy pragmas are new to Ada 95",
                   "Policy pragmas may appear only as configuration pragmas");
  if (prs_cur() != lc_left_paren) {
    error9x_warn83(lrm_ref, prs_cur_pos(), "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_MISSPELLED, PRAG_REMEDY_ADD,
                   PRAG_ADVISORY_NOTE, "Parameter missing");
    err_ignore_up_to_semicolon();
    return count;
  }
  tm_advance();
  if (prs_cur() != IDENTIFIER) {
    error9x_warn83(lrm_ref, prs_cur_pos(), "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_TYPING, PRAG_REMEDY_SYNTAX,
                   PRAG_ADVISORY_NOTE, "Syntax error, %s", "Policy_identifier expected");
    err_ignore_up_to_semicolon();
    return count;
  }
  source_position policy_pos = prs_cur_pos();
  // Kept in a string because the name is compared and printed after the parser has moved past its
  // token.
  std::string policy = prs_cur_text();
  tm_advance();

  int result = count;
  bool matched = false;
  std::string supported;
  auto list_name = [&supported](const char *name) {
    if (!supported.empty()) supported += ", ";
    supported += name;
  };
  sym_ref config_type = irts_configuration_sym(pragma_name);
  subtype_ref enum_type = NULL_SUBTYPE_REF;
  if (!is_null_sym_ref(config_type) && sym_kind(config_type) == SYM_KIND_SUBTYPE) {
    enum_type = subtype_sym_subtype(sym_to_subtype_sym(config_type));
    if (!is_null_subtype_ref(enum_type) && !subtype_is_enumeration(enum_type)) enum_type = NULL_SUBTYPE_REF;
  }
  if (!is_null_subtype_ref(enum_type)) {
    add_sym_to_prag_sym(pragma_sym, config_type);
    enumeral_iterator iterator;
    start_enumeral_iterator(&iterator, enum_type);
    subp_sym_ref literal = NULL_SUBP_SYM_REF;
    while (get_next_enumeral(&iterator, &literal)) {
      const char *text = designator_chars(subp_sym_to_sym(literal).sym_ref_sym->sym_designator);
      // The loop goes on after a match because each literal is also collected for the message;
      // matched keeps a later equal name from being recorded again.
      if (!matched && strcaseeq(text, policy.c_str())) {
        matched = true;
        // result stays at count, so that the caller does not record the policy a second time.
        if (!misplaced) lci_add_cfg_pragma(pragma_name, text);
      }
      list_name(text);
    }
  } else {
    for (int i = 0; i < count; i++) {
      if (!matched && strcaseeq(names[i], policy.c_str())) {
        matched = true;
        if (!misplaced) result = i;
      }
      list_name(names[i]);
    }
  }
  if (!matched)
    error9x_warn83(lrm_ref, policy_pos, "", PRAG_ACG_REFERENCE, PRAG_CAUSE_MISSPELLED, PRAG_REMEDY_KIND,
                   PRAG_ADVISORY_NOTE, "Pragma %s(%s) is not supported; supported policies are: %s", pragma_name,
                   policy.c_str(), supported.c_str());
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
  require_right_paren();
  return result;
}

namespace {

// The callers pass the lengths of these arrays as plain numbers, so a name added here needs its
// count changed there as well.
const char *const task_dispatching_policies[] = {"FIFO_WITHIN_PRIORITIES"};
const char *const locking_policies[] = {"CEILING_LOCKING"};
// The order matters: prs_pragma_QUEUING_POLICY tests for index 0 and index 1 separately.
const char *const queuing_policies[] = {"FIFO_QUEUING", "PRIORITY_QUEUING"};

// Records an accepted policy of Task_Dispatching_Policy or Locking_Policy
// as a configuration pragma of the source.
void policy_as_cfg_pragma(const char *lrm_ref, const char *pragma_name, const char *const *names, int count,
                          pragma_enum kind, pragma_location_enum location) {
  int index = prs_pragma_policy_params(lrm_ref, pragma_name, names, count, kind, location);
  if (index >= 0 && index < count) lci_add_cfg_pragma(pragma_name, names[index]);
}

}  // namespace

void prs_pragma_TASK_DISPATCHING_POLICY(pragma_location_enum location) {
  policy_as_cfg_pragma("D.2.2(3)", "TASK_DISPATCHING_POLICY", task_dispatching_policies, 1,
                       pragma_task_dispatching_policy, location);
}

void prs_pragma_LOCKING_POLICY(pragma_location_enum location) {
  policy_as_cfg_pragma("D.3(4)", "LOCKING_POLICY", locking_policies, 1, pragma_locking_policy, location);
}

void prs_pragma_QUEUING_POLICY(pragma_location_enum location) {
  int index = prs_pragma_policy_params("D.4(4)", "QUEUING_POLICY", queuing_policies, 2, pragma_queuing_policy,
                                       location);
  if (index == 0) lci_add_pragma_queuing_policy(true);
  if (index == 1) lci_add_pragma_queuing_policy(false);
}
