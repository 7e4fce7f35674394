// Interfacing pragmas: Convention, Import, Export, Interface, Interface_Name, Import_Package, Export_Package, Linker_Options.
//
// Import, Export, Interface, Convention and Interface_Name share one parser
// of their argument association (positional or named); the handlers then
// record the convention, the import or export and the external and link
// names on every entity the name denotes. The names that end up in the
// generated C and on the link command are accepted only when they are
// symbols the linker can take; Linker_Options is recorded word by word, each
// word one argument of the link command.
#include "diag.h"
#include "expressions.h"
#include "ilgen.h"
#include "lci.h"
#include "options.h"
#include "p_error_recovery.h"
#include "p_expr.h"
#include "p_names.h"
#include "p_parse_util.h"
#include "p_pragmas.h"
#include "stmt_syms.h"
#include "symbols.h"
#include "sym_kinds.h"
#include "target_model.h"

#include <string>

namespace {

// Bits of the argument set; positional arguments go from high to low.
constexpr index_type EXT_CONVENTION = 8;
// The values must stay single adjacent bits in this order, because the parser finds the next
// positional argument by shifting right by one.
constexpr index_type EXT_ENTITY = 4;
constexpr index_type EXT_EXTERNAL_NAME = 2;
constexpr index_type EXT_LINK_NAME = 1;

// The parser searches this with a count of 4, the number of real argument names, and takes state 0
// as an unknown name.
const index_record_type external_array[] = {{"convention", EXT_CONVENTION},
                                            {"entity", EXT_ENTITY},
                                            {"external_name", EXT_EXTERNAL_NAME},
                                            {"link_name", EXT_LINK_NAME},
                                            {"bad_state", 0}};

// The order is tied to capitalization_kind: the entry at index i is cast to the value i + 1, so
// Original_Case at index 1 becomes 2.
const char *const capitalization_policies[] = {"Lower_Case",
                                               "Original_Case",
                                               "Identifiers_Capitalized",
                                               "Shortened_Lower_Case",
                                               "Shortened_Original_Case",
                                               "Shortened_Identifiers_Capitalized"};

const char *const UNKNOWN_CONVENTION_TEXT = "`Ada', `Intrinsic', or the name of a supported foreign language";

// Expects exactly one bit. Any value without a case of its own reads as LINK_NAME, so the caller
// rules out 0 first.
const char *external_argument_capitals(index_type state) {
  switch (state) {
    case EXT_CONVENTION: return "CONVENTION";
    case EXT_ENTITY: return "ENTITY";
    case EXT_EXTERNAL_NAME: return "EXTERNAL_NAME";
    default: return "LINK_NAME";
  }
}

// Errors are demoted to warnings (Ada 83 mode, a static analyser): an
// unknown convention then reads as Ada.
bool errors_are_demoted() { return fdrv_opts.ada83_mode || fdrv_opts.for_static_analyzer; }

// Looks at the first meaning alone; an empty list counts as erroneous too.
bool tree_list_is_erroneous(tree_list_ref list) {
  return list.tree_info == nullptr || list.tree_info->tree_kind == tr_plastic;
}

// Reports at the current token, so it has to be called before the misplaced value is consumed.
void positional_after_named(const char *reference) {
  error9x_warn83(reference, prs_cur_pos(), "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_NAMED, PRAG_REMEDY_NAMED,
                 PRAG_ADVISORY_NOTE, "Positional notation not allowed after named notation");
}

void only_one_parameter(const char *reference, const char *capitals) {
  error9x_warn83(reference, prs_cur_pos(), "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_NOT_VISIBLE,
                 PRAG_REMEDY_ARGUMENT, PRAG_ADVISORY_NOTE, "Only one %s parameter allowed", capitals);
}

// Called from the recovery step at the top of the parser's loop, so the positional and the named
// form of the mistake give the same message.
void convention_only_message(const char *reference) {
  error9x_warn83(reference, prs_cur_pos(), "try pragma Export", PRAG_ACG_REFERENCE, PRAG_CAUSE_WRONG_PRAGMA,
                 PRAG_REMEDY_ARGUMENT, PRAG_ADVISORY_NOTE_2,
                 "External_Name and Link_Name not allowed in pragma Convention");
}

// The symbol whose representation record carries the interfacing items:
// a generic subprogram's current instance.
sym_ref interfacing_holder(sym_ref sym) {
  // A generic with no current instance falls through and is used as its own holder.
  if (sym_kind(sym) == SYM_KIND_GENERIC_SUBP && sym.sym_ref_sym->sym_current_instance != nullptr)
    return sym_current_instance(sym);
  return sym;
}

// Each value selects one span field in record_rep_position; a new value needs a case there.
enum rep_position_kind { POS_IMPORTED, POS_EXPORTED, POS_LINK_NAME, POS_EXTERNAL_NAME, POS_CONVENTION };

// Keeps the pragma's position in the symbol's span record (only while spans
// are kept).
void record_rep_position(sym_ref given, rep_position_kind which) {
  // Call this after the setter for the same item. It looks up the representation record but does
  // not create one, so a call made too early could find none and lose the position.
  if (!sourcepos_spanning_info_needed || the_pragma_position == nullptr) return;
  sym_ref sym = interfacing_holder(given);
  sym_rep_struct *rep = sym.sym_ref_sym->sym_rep_spec_info;
  if (rep == nullptr) return;  // the setter refused the item
  sym_rep_spec_span_struct &span = rep->span_info;
  switch (which) {
    case POS_IMPORTED: span.imported_position = the_pragma_position; break;
    case POS_EXPORTED: span.exported_position = the_pragma_position; break;
    case POS_LINK_NAME: span.link_name_position = the_pragma_position; break;
    case POS_EXTERNAL_NAME: span.external_name_position = the_pragma_position; break;
    case POS_CONVENTION: span.convention_position = the_pragma_position; break;
  }
}

// The symbols the meanings of an entity name denote, one call per symbol.
template <typename F>
void for_each_entity_sym(tree_list_ref entity, F apply) {
  // Meanings that are not symbols, and null symbols, are skipped silently; an empty list makes no
  // calls. The list's context is applied to each symbol before the callback sees it.
  for (tree_struct *tree = entity.tree_info; tree != nullptr; tree = tree->tree_next) {
    if (tree->tree_kind != tr_sym) continue;
    sym_ref sym = tree->tree_suboperands.sym_suboperands.sym;
    if (sym.sym_ref_sym == nullptr) continue;
    apply(sym_with_improvement(entity.tree_context, sym));
  }
}

// A static External_Name or Link_Name, kept only when the linker can take
// it; the rest is reported and dropped.
const char *checked_linker_name(const char *reference, source_position position, const char *argument,
                                const char *text) {
  // Null passes through without a message. An empty string is refused here, because allow_empty is
  // false.
  if (text == nullptr || prs_is_linker_symbol(text, false)) return text;
  prs_pragma_must_be(reference, position, argument, "a linker symbol");
  return nullptr;
}

}  // namespace

// Accepts ASCII letters, underscore, dollar and dot anywhere, and digits after the first
// character. So "_foo.1" passes, while "1foo" and "a-b" fail. Null fails, and the caller decides
// about the empty string.
bool prs_is_linker_symbol(const char *text, bool allow_empty) {
  if (text == nullptr) return false;
  if (*text == '\0') return allow_empty;
  // The ranges are spelled out, so unlike isalpha the answer does not depend on the locale, and
  // bytes above 127 fail.
  auto in_class = [](unsigned char c, bool first) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$' || c == '.') return true;
    return !first && c >= '0' && c <= '9';
  };
  if (!in_class(static_cast<unsigned char>(text[0]), true)) return false;
  for (const char *p = text + 1; *p != '\0'; p++)
    if (!in_class(static_cast<unsigned char>(*p), false)) return false;
  return true;
}

// Parses one expression of type String and returns its characters, or null on failure. On success
// tree_result, which may be null, receives the tree of the static value rather than the expression
// as written.
const char *static_string_expression(tree_ref *tree_result) {
  source_position position = prs_cur_pos();
  tree_ref expr = prs_parse_expression_of_exp_type(global_std.std_string);
  // Cleared before the first check, so each failing return leaves the caller with a null tree.
  if (tree_result != nullptr) *tree_result = NULL_TREE_REF;
  // An erroneous expression returns without a further message here.
  if (expr.tree_info == nullptr || expr.tree_info->tree_kind == tr_plastic) return nullptr;
  tree_ref value = tree_ref_static_value(expr);
  // A known value is not enough by itself: the expression must also count as static.
  if (value.tree_info == nullptr || !tree_ref_is_static(expr)) {
    error_msg("B.1(27)", position, nullptr, "The string expression must be static");
    return nullptr;
  }
  const char *text = string_literal_for_known_string_value(value);
  if (text == nullptr) {
    error_msg("B.1(27)", position, nullptr, "The string expression must be static");
    return nullptr;
  }
  if (tree_result != nullptr) *tree_result = value;
  return text;
}

// Starts on the token after the left parenthesis. True means the right parenthesis has been
// consumed; false means the error was handled and the tokens skipped toward the semicolon, so
// callers simply return. Inside the loop an error sets a flag and continues, leaving the recovery
// to one place at the top.
bool prs_externals_params(const char *reference, interface_param_type *result, pragma_enum kind) {
  *result = interface_param_type{};
  result->entity = NULL_TREE_REF;
  result->external_name_expr = NULL_TREE_REF;
  result->link_name_expr = NULL_TREE_REF;
  const bool convention_only = kind == pragma_convention;
  // Interface_Name takes no leading convention, so its first positional argument is the entity.
  index_type state_indicator = kind == pragma_interface_name ? EXT_ENTITY : EXT_CONVENTION;
  index_type used_states = 0;
  // naming_used stays set from the first named argument on, while naming_current lasts until the
  // next comma. Together they tell a value after "=>" from a positional value that comes too late.
  bool naming_used = false;
  bool naming_current = false;
  bool require_comma = false;
  bool param_error = false;
  bool convention_only_error = false;

  if (prs_cur() == lc_right_paren) {
    error_msg(reference, prs_cur_pos(), "Continuing", "Empty parenthesis not allowed");
    tm_advance();
    // Makes the first round of the loop go straight to recovery instead of reading an argument.
    param_error = true;
  }
  for (;;) {
    lexical_class_enum cur = prs_cur();
    // Missing arguments are mostly accepted here; the handlers check for the convention and entity
    // they need.
    if (cur == lc_right_paren && !param_error && !convention_only_error) {
      tm_advance();
      return true;
    }
    // The common exit for all errors below. The convention_only case still has its message to
    // give; the others reported before setting param_error.
    if (param_error || convention_only_error) {
      if (convention_only_error) convention_only_message(reference);
      err_ignore_up_to_semicolon();
      return false;
    }
    if (cur == lc_comma) {
      // A comma is valid only once an argument is complete, so a leading or doubled comma ends up
      // in the else branch.
      if (require_comma) {
        tm_advance();
        require_comma = false;
        naming_current = false;
      } else {
        prs_pragma_syntax_error(reference, prs_cur_pos(), "misplaced comma");
        param_error = true;
      }
      continue;
    }
    // Tested before the general token check, which would otherwise call the semicolon an invalid
    // parameter.
    if (cur == lc_semicolon) {
      prs_pragma_syntax_error(reference, prs_cur_pos(), "missing right parenthesis");
      param_error = true;
      continue;
    }
    // Needs one token of lookahead: an identifier is an argument name only if "=>" follows, and
    // otherwise it begins a value.
    bool named = cur == IDENTIFIER && prs_next() == RIGHT_SHAFT;
    // A value has to begin with an identifier or a string literal, so one that opens with a
    // parenthesis is refused.
    if (cur != CHAR_STRING && cur != IDENTIFIER) {
      prs_pragma_syntax_error(reference, prs_cur_pos(), "invalid parameter");
      param_error = true;
      continue;
    }
    if (require_comma) {
      prs_pragma_syntax_error(reference, prs_cur_pos(), "comma expected");
      param_error = true;
      continue;
    }
    if (named) {
      index_type state = set_index(prs_cur_text(), external_array, 4);
      naming_used = true;
      naming_current = true;
      if (state == 0) {
        error9x_warn83(reference, prs_cur_pos(), "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_ARGUMENT_NAME,
                       PRAG_REMEDY_ARGUMENT, PRAG_ADVISORY_NOTE_2, "Invalid argument name: %s", prs_cur_text());
        param_error = true;
      } else if (convention_only && (state == EXT_EXTERNAL_NAME || state == EXT_LINK_NAME)) {
        convention_only_error = true;
      } else if ((used_states & state) != 0) {
        only_one_parameter(reference, external_argument_capitals(state));
        param_error = true;
      } else {
        // Selects the slot for the value, then steps over the name and "=>". The next round reads
        // the value itself.
        state_indicator = state;
        tm_advance();
        tm_advance();
      }
      continue;
    }
    // A value, by position or after a name and "=>".
    if (naming_used && !naming_current) {
      positional_after_named(reference);
      param_error = true;
      continue;
    }
    source_position value_position = prs_cur_pos();
    switch (state_indicator) {
      case EXT_CONVENTION:
        if (cur == CHAR_STRING) {
          prs_pragma_must_be(reference, value_position, "Parameter value", "an identifier");
          param_error = true;
          break;
        }
        result->convention = calling_convention_value(prs_cur_text());
        if (result->convention == NO_CALLING_CONVENTION) {
          prs_pragma_must_be(reference, value_position, "Convention", UNKNOWN_CONVENTION_TEXT);
          if (errors_are_demoted()) {
            result->convention = CONVENTION_ADA;
          } else {
            param_error = true;
            break;
          }
        }
        tm_advance();
        // Catches (C), where the list ends without an entity. (Entity => Foo, Convention => C)
        // passes, since the entity's bit is already set.
        if (prs_cur() == lc_right_paren && (used_states & EXT_ENTITY) == 0) {
          prs_pragma_param_required(reference, prs_cur_pos(), "Entity");
          param_error = true;
        }
        break;
      case EXT_ENTITY:
        // Kept for the later check of whether the convention suits the entity, which runs after
        // the whole list has been read.
        result->entity_source_pos = value_position;
        result->entity = prs_parse_representation_item_name(false, true);
        if (tree_list_is_erroneous(result->entity)) param_error = true;
        break;
      case EXT_EXTERNAL_NAME:
      case EXT_LINK_NAME: {
        if (convention_only) {
          convention_only_error = true;
          break;
        }
        bool external = state_indicator == EXT_EXTERNAL_NAME;
        tree_ref expr = NULL_TREE_REF;
        const char *text = static_string_expression(&expr);
        if (text == nullptr) {
          param_error = true;
          break;
        }
        text = checked_linker_name(reference, value_position, external ? "External_Name" : "Link_Name", text);
        if (external) {
          result->external_name = text;
          result->external_name_expr = expr;
        } else {
          result->link_name = text;
          result->link_name_expr = expr;
        }
        break;
      }
      // Reached when the positional shift has run down to 0: at the fifth argument, or at the
      // fourth for Interface_Name, which starts one bit lower.
      default:
        if (cur == CHAR_STRING)
          prs_pragma_must_be(reference, value_position, "Parameter value", "an identifier");
        else
          prs_pragma_too_many_params(reference, value_position);
        param_error = true;
        break;
    }
    if (param_error || convention_only_error) continue;
    // Set after the value has been read without error, so a bit in used_states stands for a
    // completed argument.
    used_states |= state_indicator;
    // For (C, Foo, "foo") the indicator goes 8, 4, 2 and ends at 1, ready for a link name. Once a
    // name has been used it no longer shifts, as each further argument must name its own slot.
    if (!naming_used) state_indicator >>= 1;
    require_comma = true;
  }
}

void handle_interfacing_items(interface_param_type *params, pragma_enum kind, const char *reference) {
  if (params->convention == NO_CALLING_CONVENTION) {
    prs_pragma_param_required(reference, prs_cur_pos(), "Convention");
    return;
  }
  if (params->entity.tree_info == nullptr) return;  // nothing named
  if (params->entity.tree_info->tree_kind == tr_plastic) {
    prs_pragma_param_required(reference, prs_cur_pos(), "Entity name");
    return;
  }
  for_each_entity_sym(params->entity, [&](sym_ref sym) {
    if (kind == pragma_export) {
      specify_sym_is_exported(sym);
      set_sym_convention(sym, params->convention);
      // Comes after the setters, because the position is stored in the representation record they
      // work on.
      record_rep_position(sym, POS_EXPORTED);
    } else {
      specify_sym_is_imported(sym);
      set_sym_convention(sym, params->convention);
      record_rep_position(sym, POS_IMPORTED);
    }
    // Null means the argument was omitted or refused as a linker symbol; either way the symbol's
    // name is left alone.
    if (params->external_name != nullptr) {
      specify_sym_external_name(sym, params->external_name);
      record_rep_position(sym, POS_EXTERNAL_NAME);
    }
    if (params->link_name != nullptr) {
      specify_sym_link_name(sym, params->link_name);
      record_rep_position(sym, POS_LINK_NAME);
    }
  });
  // Runs once for the whole list, after the symbols are marked, rather than once per symbol.
  calling_convention_check_if_allowed_for_entity(params->convention, params->entity, params->entity_source_pos);
}

void prs_pragma_EXTERNALS(pragma_location_enum location, pragma_enum kind) {
  const char *reference = "B.1(1)";
  stmt_sym_ref pragma_sym = create_pragma_sym(kind, prs_cur_pos());
  if (prs_cur() != lc_left_paren) {
    prs_pragma_param_missing(reference, prs_cur_pos());
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  interface_param_type params;
  if (!prs_externals_params(reference, &params, kind)) return;
  handle_interfacing_items(&params, kind, reference);
  // The convention is stored as a plain integer and the entity as a name list, in that order.
  add_int_to_prag_sym(pragma_sym, params.convention, prs_cur_pos());
  add_expr2_to_prag_sym(pragma_sym, params.entity);
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
}

void prs_pragma_CONVENTION(pragma_location_enum location) {
  const char *reference = "B.1(2)";
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_convention, prs_cur_pos());
  if (prs_cur() != lc_left_paren) {
    prs_pragma_param_missing(reference, prs_cur_pos());
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  interface_param_type params;
  if (!prs_externals_params(reference, &params, pragma_convention)) return;
  if (params.convention == NO_CALLING_CONVENTION) {
    prs_pragma_param_required(reference, prs_cur_pos(), "Convention");
  } else if (tree_list_is_erroneous(params.entity)) {
    prs_pragma_param_required(reference, prs_cur_pos(), "Entity name");
  } else {
    // Sets the convention alone: unlike Import and Export, this leaves the symbol's import and
    // export marks untouched.
    for_each_entity_sym(params.entity, [&](sym_ref sym) {
      set_sym_convention(sym, params.convention);
      record_rep_position(sym, POS_CONVENTION);
    });
    calling_convention_check_if_allowed_for_entity(params.convention, params.entity, params.entity_source_pos);
  }
  add_int_to_prag_sym(pragma_sym, params.convention, prs_cur_pos());
  add_expr2_to_prag_sym(pragma_sym, params.entity);
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
}

// Adds names to entities without touching their convention or import mark. The entity is required,
// while either name may be absent.
void prs_pragma_INTERFACE_NAME(pragma_location_enum location) {
  const char *reference = "B.1";
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_interface_name, prs_cur_pos());
  if (prs_cur() != lc_left_paren) {
    prs_pragma_param_missing(reference, prs_cur_pos());
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  interface_param_type params;
  if (!prs_externals_params(reference, &params, pragma_interface_name)) return;
  if (tree_list_is_erroneous(params.entity)) {
    prs_pragma_param_required(reference, prs_cur_pos(), "Entity name");
  } else {
    for_each_entity_sym(params.entity, [&](sym_ref sym) {
      if (params.external_name != nullptr) {
        specify_sym_external_name(sym, params.external_name);
        record_rep_position(sym, POS_EXTERNAL_NAME);
      }
      if (params.link_name != nullptr) {
        specify_sym_link_name(sym, params.link_name);
        record_rep_position(sym, POS_LINK_NAME);
      }
    });
  }
  add_expr_to_prag_sym(pragma_sym, params.external_name_expr);
  add_expr2_to_prag_sym(pragma_sym, params.entity);
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
}

void prs_pragma_LINKER_OPTIONS(pragma_location_enum location) {
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_linker_options, prs_cur_pos());
  bool in_declaration = location == pragma_in_declaration;
  if (!in_declaration) {
    error9x_warn83("B.1(9)", prs_cur_pos(), "move pragma to where declarations are allowed", PRAG_ACG_REFERENCE,
                   "Misplaced pragma", "Move pragma to legal location", "Pragma linker_options is new in Ada 95",
                   "Pragma linker_options is allowed only at the place of a declarative_item");
  }
  if (prs_cur() != lc_left_paren) {
    prs_pragma_param_required("B.1(3)", prs_cur_pos(), "Static string_expression");
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  tree_ref expr = NULL_TREE_REF;
  const char *options = static_string_expression(&expr);
  if (options == nullptr) {
    err_ignore_up_to_semicolon();
    return;
  }
  tm_match(lc_right_paren);
  if (!in_declaration) return;
  // One recorded option per word: the builder hands each to the linker as
  // one argument, and no shell ever sees them.
  std::string word;
  // The loop has no end condition because the terminating null must be processed as a separator,
  // which flushes the last word. For "-lfoo  -L/x" it records "-lfoo" and then "-L/x"; the second
  // space finds an empty word and adds nothing.
  for (const char *p = options;; p++) {
    char c = *p;
    // Quotes and backslashes are ordinary characters here, so an option containing a space cannot
    // be written.
    if (c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      if (!word.empty()) lci_add_pragma_linker_options(word.c_str());
      word.clear();
      if (c == '\0') break;
    } else {
      word.push_back(c);
    }
  }
  add_expr_to_prag_sym(pragma_sym, expr);
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
}

// Reads four positional arguments in fixed order: convention, package, prefix and capitalization
// policy. A missing piece stops at once, while a bad value is reported and parsing continues, so
// one pass can report several. The package is changed only after all four have been accepted.
void prs_pragma_IMPORT_EXPORT_PACKAGE(pragma_location_enum location, pragma_enum kind) {
  const char *reference = "B.1";
  const char *which = kind == pragma_import_package ? "Import" : "Export";
  stmt_sym_ref pragma_sym = create_pragma_sym(kind, prs_cur_pos());
  if (location == pragma_as_first_compilation_unit) {
    warning_msg(reference, prs_cur_pos(), "move into named package",
                "%s_Package pragma not yet supported as configuration pragma", which);
    err_ignore_up_to_semicolon();
    return;
  }
  if (location != pragma_in_declaration) {
    error9x_warn83(reference, prs_cur_pos(), "move pragma to be immediately within package or as config pragma",
                   PRAG_ACG_REFERENCE, "Misplaced pragma", "Move pragma to legal location",
                   "Pragmas Import_Package and Export_Package are implementation-defined pragmas",
                   "Pragma %s_Package is allowed only as a configuration pragma, or immediately inside a package",
                   which);
    err_ignore_up_to_semicolon();
    return;
  }
  // Reports and skips in one step. It returns void, so this void function can write "return
  // missing(...)".
  auto missing = [&](const char *piece) {
    prs_pragma_param_required(reference, prs_cur_pos(), piece);
    err_ignore_up_to_semicolon();
  };
  bool failed = false;
  // Convention.
  if (prs_cur() != lc_left_paren || prs_next() != IDENTIFIER) return missing("convention");
  // The test above has already looked one token ahead, so a single advance lands on the
  // identifier.
  tm_advance();
  calling_convention_kind convention = calling_convention_value(prs_cur_text());
  if (convention == NO_CALLING_CONVENTION) {
    prs_pragma_must_be(reference, prs_cur_pos(), "Convention", UNKNOWN_CONVENTION_TEXT);
    if (errors_are_demoted())
      convention = CONVENTION_ADA;
    else
      failed = true;
  }
  tm_advance();
  // The package.
  if (prs_cur() != lc_comma || prs_next() != IDENTIFIER) return missing("package_name");
  tm_advance();
  // Position and text are saved before the name is parsed, because the message below is given
  // after the parser has moved past it.
  source_position name_position = prs_cur_pos();
  const char *name_text = prs_cur_text();
  tree_list_ref name = prs_parse_program_unit_pragma_name(false);
  if (tree_list_is_erroneous(name)) {
    err_ignore_up_to_semicolon();
    return;
  }
  sym_ref package = NULL_SYM_REF;
  // Exactly one meaning is accepted; a name with several leaves package null and is reported
  // below.
  if (name.tree_info->tree_kind == tr_sym && name.tree_info->tree_next == nullptr) {
    sym_ref sym = name.tree_info->tree_suboperands.sym_suboperands.sym;
    if (sym.sym_ref_sym != nullptr) sym = sym_with_improvement(name.tree_context, sym);
    // Seen directly, not through an instance.
    if (sym.sym_ref_sym != nullptr && sym_kind(sym) == SYM_KIND_PKG && sym.sym_ref_context == nullptr) package = sym;
  }
  if (is_null_sym_ref(package)) {
    prs_pragma_must_be(reference, name_position, name_text, "the name of the enclosing package");
    failed = true;
  }
  // The prefix.
  if (prs_cur() != lc_comma) return missing("package_prefix");
  tm_advance();
  source_position prefix_position = prs_cur_pos();
  // The tree is not wanted here, since the prefix is stored as text.
  const char *prefix = static_string_expression(nullptr);
  if (prefix == nullptr) return missing("package_prefix");
  // An empty prefix is allowed, unlike an empty External_Name or Link_Name.
  if (!prs_is_linker_symbol(prefix, true)) {
    prs_pragma_must_be(reference, prefix_position, "package_prefix", "a linker symbol");
    failed = true;
  }
  // The capitalization policy.
  if (prs_cur() != lc_comma || prs_next() != IDENTIFIER) return missing("capitalization_policy");
  tm_advance();
  capitalization_kind policy = unspecified_capitalization;
  // The bound is the number of entries in capitalization_policies and must change with it.
  // Shortened_Lower_Case, at index 3, gives the value 4; no match leaves the policy unspecified.
  for (int i = 0; i < 6; i++)
    if (strcaseeq(prs_cur_text(), capitalization_policies[i])) policy = static_cast<capitalization_kind>(i + 1);
  if (policy == unspecified_capitalization) {
    prs_pragma_must_be(reference, prs_cur_pos(), "capitalization_policy",
                       "[Shortened_]Lower_Case, [Shortened_]Original_Case, or [Shortened_]Identifiers_Capitalized");
    failed = true;
  }
  tm_advance();
  tm_match(lc_right_paren);
  // Past this point package is not null, since a null one set failed above. The writes below
  // depend on that.
  if (failed) return;
  // The import setter takes only the targets of pragma Import (objects,
  // subprograms, subtypes, exceptions): a package is marked directly.
  if (package.sym_ref_sym->sym_rep_spec_info == nullptr) package.sym_ref_sym->sym_rep_spec_info = new_sym_rep_spec_info();
  if (kind == pragma_import_package) {
    package.sym_ref_sym->sym_rep_spec_info->basic_info.is_imported = true;
    record_rep_position(package, POS_IMPORTED);
  } else {
    specify_sym_is_exported(package);
    record_rep_position(package, POS_EXPORTED);
  }
  set_sym_convention(package, convention);
  specify_sym_external_name(package, prefix);
  record_rep_position(package, POS_EXTERNAL_NAME);
  specify_sym_capitalization(package, policy);
  add_sym_to_prag_sym(pragma_sym, package);
  // The location can be a constant, as the other locations returned near the top.
  p_pragma_emit(pragma_sym, prs_cur_pos(), pragma_in_declaration);
}
