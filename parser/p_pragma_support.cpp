// Services the pragma handlers share: pragma symbols, the standard form of
// pragma argument errors, argument-name tables, parenthesised name lists,
// and the optional library-unit argument of library-unit pragmas.
#include "p_pragmas.h"

#include "expressions.h"
#include "ilgen.h"
#include "lci.h"
#include "p_expr.h"
#include "p_names.h"
#include "p_parse_util.h"
#include "special_contexts.h"
#include "stmt_syms.h"
#include "symbols.h"
#include "sym_kinds.h"
#include "uint.h"

void prs_pragma_not_yet_analysed(const char *pragma_name) {
  internal_msg(prs_cur_pos(), "Skipping it", "pragma %s: not yet analysed", pragma_name);
  err_ignore_up_to_semicolon();
}

// ---------------------------------------------------------------------------
// Pragma symbols
// ---------------------------------------------------------------------------

stmt_sym_ref create_pragma_sym(pragma_enum kind, source_position position) {
  // With the option off no symbol is made. The null reference returned here turns the add
  // functions and p_pragma_emit below into no-ops, so handlers can call them without testing the
  // option themselves.
  if (!fdrv_opts.new_attr_prag) return NULL_STMT_SYM_REF;
  const char *text = "_INTERFACE_NAME";
  if (kind >= 0 && kind < NUM_PRAGMA_SYM_NAMES) {
    text = pragma_sym_names[kind];
  } else {
    CONSISTENCY_CHECK_TEXT(kind == pragma_interface_name, "pragma kind out of range");
  }
  return new_pragma_sym(new_dummy_designator(text, position));
}

void add_sym_to_prag_sym(stmt_sym_ref pragma_sym, sym_ref sym) {
  if (is_null_stmt_sym_ref(pragma_sym)) return;
  set_pragma_stmt_sym_associated_sym(pragma_sym, sym);
}

void add_int_to_prag_sym(stmt_sym_ref pragma_sym, long value, source_position position) {
  if (is_null_stmt_sym_ref(pragma_sym)) return;
  // The magnitude is formed in unsigned arithmetic because negating the smallest long would
  // overflow. For -5 the cast gives 2^64 - 5, subtracting that from 0 gives 5, and ui_neg turns it
  // into -5 again.
  ui_ptr ui = value >= 0 ? ulongest_to_ui(static_cast<uint64_t>(value))
                         : ui_neg(ulongest_to_ui(0 - static_cast<uint64_t>(value)));
  set_pragma_stmt_sym_associated_expr1(pragma_sym, new_known_integer_tree_ref_from_ui(position, ui));
}

// Fills the same slot as add_int_to_prag_sym, so a symbol that needs both an integer and a tree
// has to take the tree through add_expr2_to_prag_sym.
void add_expr_to_prag_sym(stmt_sym_ref pragma_sym, tree_ref expr) {
  if (is_null_stmt_sym_ref(pragma_sym)) return;
  set_pragma_stmt_sym_associated_expr1(pragma_sym, expr);
}

void add_expr2_to_prag_sym(stmt_sym_ref pragma_sym, tree_ref expr) {
  if (is_null_stmt_sym_ref(pragma_sym)) return;
  set_pragma_stmt_sym_associated_expr2(pragma_sym, expr);
}

void p_pragma_emit(stmt_sym_ref pragma_sym, source_position position, pragma_location_enum location) {
  if (is_null_stmt_sym_ref(pragma_sym)) return;
  switch (location) {
    case pragma_in_declaration:
      vis_introduce_without_homograph_check(stmt_sym_to_sym(pragma_sym));
      break;
    case pragma_in_statement:
      EMIT_pragma_stmt(position, pragma_sym);
      break;
    default:
      EMIT_pragma_at_location(pragma_sym, position, location);
      break;
  }
}

// ---------------------------------------------------------------------------
// Argument errors and argument names
// ---------------------------------------------------------------------------

void prs_pragma_param_missing(const char *LRM_reference, source_position position) {
  error9x_warn83(LRM_reference, position, "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_MISSPELLED, PRAG_REMEDY_ADD,
                 PRAG_ADVISORY_NOTE, "Parameter missing");
}

void prs_pragma_param_required(const char *LRM_reference, source_position position, const char *what) {
  error9x_warn83(LRM_reference, position, "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_MISSPELLED, PRAG_REMEDY_ADD,
                 PRAG_ADVISORY_NOTE, "%s parameter required", what);
}

void prs_pragma_syntax_error(const char *LRM_reference, source_position position, const char *what) {
  error9x_warn83(LRM_reference, position, "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_TYPING, PRAG_REMEDY_SYNTAX,
                 PRAG_ADVISORY_NOTE, "Syntax error, %s", what);
}

void prs_pragma_must_be(const char *LRM_reference, source_position position, const char *argument,
                        const char *must_be) {
  error9x_warn83(LRM_reference, position, "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_MISSPELLED, PRAG_REMEDY_KIND,
                 PRAG_ADVISORY_NOTE, "%s must be %s", argument, must_be);
}

void prs_pragma_too_many_params(const char *LRM_reference, source_position position) {
  error9x_warn83(LRM_reference, position, "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_NOT_VISIBLE_PLURAL,
                 PRAG_REMEDY_ARGUMENTS, PRAG_ADVISORY_NOTE, "Too many parameters");
}

void prs_pragma_params_not_allowed(const char *LRM_reference, source_position position) {
  error9x_warn83(LRM_reference, position, "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_MISSPELLED,
                 PRAG_REMEDY_REMOVE, PRAG_ADVISORY_NOTE, "Parameters not allowed");
}

// Expects a table of count + 1 entries. The first count entries are compared in order and the
// first match wins; the extra last one holds the value for a name that matches nothing, and its
// own name is not read. With count 2, entries 0 and 1 are compared and entry 2 is the fallback, so
// a table without it would be read past its end.
index_type set_index(const char *item, const index_record_type *table, int count) {
  if (count == 0) return table[0].value;
  for (int i = 0; i < count; i++)
    if (strcaseeq(item, table[i].name)) return table[i].value;
  return table[count].value;
}

// ---------------------------------------------------------------------------
// Parenthesised name lists
// ---------------------------------------------------------------------------

bool prs_parse_pragma_name_list(const prs_pragma_name_list_texts *texts, prs_pragma_list_name_fn parse_name,
                                void *context) {
  // True is returned only once the closing parenthesis has been consumed. After a failure, names
  // already passed to parse_name stay processed: for "(A, B C)" the callback has run for A and B
  // before C is refused.
  if (prs_cur() != lc_left_paren) {
    prs_pragma_param_missing(texts->LRM_reference, prs_cur_pos());
    err_ignore_up_to_semicolon();
    return false;
  }
  tm_advance();
  bool param_error = false;
  bool require_comma = false;
  bool after_comma = false;  // a comma was read and no name after it yet
  // An empty "()" has to be caught before the loop, where a right parenthesis with no comma
  // pending ends the list successfully.
  if (prs_cur() == lc_right_paren) {
    prs_pragma_param_missing(texts->LRM_reference, prs_cur_pos());
    param_error = true;
  }
  for (;;) {
    lexical_class_enum cur = prs_cur();
    // Every error sets the flag and comes round to this test, so the recovery and the false return
    // are in one place and the first error ends the list.
    if (param_error) {
      // Whatever comes, the rest of the pragma is not analysed.
      err_ignore_up_to_semicolon();
      return false;
    }
    if (cur == lc_right_paren) {
      if (after_comma) {
        // "(A, )": the list ends where a name belongs.
        prs_pragma_syntax_error(texts->LRM_reference, prs_cur_pos(), texts->misplaced_comma);
        param_error = true;
        continue;
      }
      tm_advance();
      return true;
    }
    if (cur == IDENTIFIER) {
      if (require_comma) {
        prs_pragma_syntax_error(texts->LRM_reference, prs_cur_pos(), texts->comma_expected);
        param_error = true;
      } else {
        // The callback has to move past the name itself, since the loop does not advance here; if
        // it stayed on the identifier, the next round would report a missing comma. A false result
        // adds no message.
        if (!parse_name(context)) param_error = true;
        require_comma = true;
        after_comma = false;
      }
    } else if (cur == lc_comma) {
      // require_comma is true only after a name, so "(, A)" and "(A,, B)" both reach the error
      // branch.
      if (require_comma) {
        tm_advance();
        require_comma = false;
        after_comma = true;
      } else {
        prs_pragma_syntax_error(texts->LRM_reference, prs_cur_pos(), texts->misplaced_comma);
        param_error = true;
      }
    } else {
      const char *what = cur == lc_semicolon && texts->semicolon != nullptr ? texts->semicolon
                                                                             : texts->unexpected_token;
      prs_pragma_syntax_error(texts->LRM_reference, prs_cur_pos(), what);
      param_error = true;
    }
  }
}

// ---------------------------------------------------------------------------
// The library-unit argument (RM 10.1.5)
// ---------------------------------------------------------------------------

namespace {

unit_kind_enum current_unit_kind() {
  if (current_comp_unit != nullptr && current_comp_unit->unit_info != nullptr)
    return lti_unit_kind(current_comp_unit->unit_info);
  return lci_unit_kind();
}

}  // namespace

comp_unit_struct *prs_parse_optional_lib_unit_argument(pragma_location_enum location) {
  bool in_declaration = location == pragma_in_declaration;
  comp_unit_ptr unit = nullptr;
  source_position where = prs_cur_pos();
  if (prs_cur() != lc_left_paren) {
    if (!in_declaration || !vis_immediately_enclosed_in_library_unit()) {
      error_msg("10.1.5(2)", where, nullptr,
                "A library unit pragma with no argument must be immediately enclosed by a library unit");
      return nullptr;
    }
    unit = current_comp_unit;
    if (unit == nullptr) return nullptr;
  } else {
    tm_advance();
    where = prs_cur_pos();
    sym_ref named = prs_parse_library_unit_name();
    if (named.sym_ref_sym != nullptr) {
      unit = sym_comp_unit(named);
      if (unit == nullptr || unit != current_comp_unit || (location != pragma_as_compilation_unit && !in_declaration)) {
        error_msg("10.1.5(4)", where, nullptr,
                  "the name in a library unit pragma must denote the immediately enclosing or immediately "
                  "preceding library unit");
        unit = nullptr;
      }
    }
    // Matched even when the name was refused, so that the argument has been parsed before null is
    // returned.
    tm_match(lc_right_paren);
    if (unit == nullptr) return nullptr;
  }
  switch (current_unit_kind()) {
    case SUBP_BODY: {
      sym_ref sym = unit->sym;
      if (sym.sym_ref_sym != nullptr && sym_kind(sym) == SYM_KIND_SUBP &&
          subp_spec_from_body(sym_to_subp_sym(sym)).sym_ref_sym != nullptr) {
        error_msg("10.1.5(7)", where, nullptr,
                  "A library unit pragma that denotes a subprogram must be applied to its spec, not its body, "
                  "when it has a separate spec");
        return nullptr;
      }
      if (!in_declaration) {
        error_msg("10.1.5(5)", where, nullptr,
                  "A library unit pragma that denotes a subprogram body must be immediately inside the body");
        return nullptr;
      }
      break;
    }
    case PKG_DECL:
    case PKG_GENERIC:
    case LIM_PKG_DECL:
      if (!in_declaration) {
        error_msg("10.1.5(5)", where, nullptr,
                  "A library unit pragma that denotes a package or a generic package must be immediately inside "
                  "the unit");
        return nullptr;
      }
      break;
    case SUBP_DECL:
    case SUBP_GENERIC:
    case SUBP_INST:
    case PKG_INST:
      if (location != pragma_as_compilation_unit) {
        internal_msg(where, "ignoring pragma", "library unit pragma of a declaration placed elsewhere");
        return nullptr;
      }
      return unit;
    case SUBP_RENAME:
    case SUBP_GENERIC_RENAME:
    case PKG_RENAME:
    case PKG_GENERIC_RENAME:
    case PKG_BODY:
      warning_msg("10.1.5(7)", where, "ignoring pragma",
                  "The name in a library unit pragma must denote the declaration of a library unit, not a renaming "
                  "or a package body (TBD: this should be an ERROR)");
      return nullptr;
    default:
      internal_msg(where, "ignoring pragma", "library unit pragma of a unit of no kind or of a subunit");
      return nullptr;
  }
  if (!ovl_current_region_part_only_has_pragmas()) {
    error_msg("10.1.5(5)", where, "move pragma before any nested declarations",
              "A program unit pragma that applies to the enclosing unit must precede all nested declarations");
  }
  return unit;
}
