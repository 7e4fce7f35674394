// Elaboration, listing, assertion and other pragmas: Elaborate and
// Elaborate_All, List, Page, Optimize, Assert, Inspection_Point,
// All_Calls_Remote, and the implementation pragmas Ada_Child,
// Unchecked_Union and Revision.
#include "ilgen.h"
#include "lci.h"
#include "p_expr.h"
#include "p_names.h"
#include "p_parse_util.h"
#include "p_pragmas.h"
#include "stmt_syms.h"
#include "symbols.h"

namespace {

// Reads the symbol operand directly, so the caller must already have checked that the tree's kind
// is tr_sym; both callers do. The symbol is returned through sym_with_improvement, with the
// context the name was parsed in.
sym_ref tree_sym(context_ptr context, tree_struct *tree) {
  return sym_with_improvement(context, tree->tree_suboperands.sym_suboperands.sym);
}

// Three signs count as an error here: no tree, a plastic tree, or a negative error status. Callers
// give up on such a tree without a further message.
bool is_erroneous(tree_ref tree) {
  return tree.tree_info == nullptr || tree.tree_info->tree_kind == tr_plastic || tree.tree_info->tree_error_status < 0;
}

bool keeps_pragma_syms() { return fdrv_opts.new_attr_prag != 0; }

// ---------------------------------------------------------------------------
// Elaborate and Elaborate_All
// ---------------------------------------------------------------------------

struct elaborate_context {
  // Travels through the list parser as an untyped pointer and is cast back in elaborate_one_name,
  // so the two must agree on this type.
  pragma_enum kind;
  pragma_location_enum location;
  source_position pragma_position;
};

bool elaborate_one_name(void *data) {
  elaborate_context *c = static_cast<elaborate_context *>(data);
  sym_ref unit = prs_parse_library_unit_name();
  if (is_null_sym_ref(unit)) return false;
  comp_unit_ptr cu = sym_comp_unit(unit);
  // Both the compilation unit and its symbol must exist, because the full name below is built from
  // the unit's parent and the designator of that symbol.
  if (cu == NULL_COMP_UNIT_PTR || cu->sym.sym_ref_sym == nullptr) return false;
  stmt_sym_ref pragma_sym = create_pragma_sym(c->kind, c->pragma_position);
  add_sym_to_prag_sym(pragma_sym, unit);
  const char *full_name = cu_full_unit_name(cu->parent, cu->sym.sym_ref_sym->sym_designator);
  // A unit of the run's own analysis records its dependences; a
  // configuration pragma ahead of every unit has no unit to record them in.
  if (current_unit_info != nullptr) {
    if (c->kind == pragma_elaborate_all)
      lci_add_pragma_elaborate_all(full_name);
    else
      lci_add_pragma_elaborate(full_name);
  }
  p_pragma_emit(pragma_sym, prs_cur_pos(), c->location);
  return true;
}

}  // namespace

void prs_pragma_ELABORATE_OR_ALL(pragma_location_enum location, pragma_enum kind) {
  elaborate_context context = {kind, location, prs_cur_pos()};
  // A wrong place is reported but does not stop the handler: the names are still parsed and
  // recorded, which also moves the parser past the argument list.
  if (location != pragma_in_context && location != pragma_as_first_compilation_unit)
    error_msg("10.2.1(23)", prs_cur_pos(), "continuing", "a pragma Elaborate or Elaborate_ALL is only allowed %s",
              "within a context_clause");
  // The two text tables differ in their manual reference. Their last entry, the text for a missing
  // right parenthesis, is null in both, whereas Inspection_Point supplies one.
  static const prs_pragma_name_list_texts elaborate_texts = {"10.2.1(19)", "Comma expected", "Misplaced comma",
                                                             "Unexpected token", nullptr};
  static const prs_pragma_name_list_texts elaborate_all_texts = {"10.2.1(20)", "Comma expected", "Misplaced comma",
                                                                 "Unexpected token", nullptr};
  // The context is a local of this function, so its address is good just while the list parser
  // runs; the callback must not keep it.
  prs_parse_pragma_name_list(kind == pragma_elaborate_all ? &elaborate_all_texts : &elaborate_texts,
                             elaborate_one_name, &context);
}

// ---------------------------------------------------------------------------
// List, Page, Optimize
// ---------------------------------------------------------------------------

void prs_pragma_LIST(pragma_location_enum location) {
  const char *lrm = "2.8(21)";
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_list, prs_cur_pos());
  if (prs_cur() != lc_left_paren) {
    prs_pragma_param_required(lrm, prs_cur_pos(), "ON or OFF");
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  if (prs_cur() != IDENTIFIER) {
    prs_pragma_syntax_error(lrm, prs_cur_pos(), "Identifier expected");
    err_ignore_up_to_semicolon();
    return;
  }
  source_position position = prs_cur_pos();
  const char *id = prs_cur_text();
  // The comparison ignores case, as Ada identifiers do, so "On", "ON" and "on" all store 1 and
  // issue LIST_ON, while "off" stores 0.
  if (strcaseeq(id, "on")) {
    pragma_msg(position, "LIST_ON");
    add_int_to_prag_sym(pragma_sym, 1, position);
  } else if (strcaseeq(id, "off")) {
    pragma_msg(position, "LIST_OFF");
    add_int_to_prag_sym(pragma_sym, 0, position);
  } else {
    prs_pragma_must_be(lrm, position, "Identifier", "ON or OFF");
    err_ignore_up_to_semicolon();
    return;
  }
  p_pragma_emit(pragma_sym, position, location);
  tm_advance();
  if (prs_cur() == lc_right_paren) {
    tm_advance();
  } else if (prs_cur() == lc_comma) {
    error9x_warn83(lrm, prs_cur_pos(), "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_NOT_VISIBLE, PRAG_REMEDY_ARGUMENT,
                   PRAG_ADVISORY_NOTE, "Only one %s parameter allowed", "parameter");
    err_ignore_up_to_semicolon();
  } else {
    prs_pragma_syntax_error(lrm, prs_cur_pos(), "Right parenthesis expected");
    err_ignore_up_to_semicolon();
  }
}

// The bare form, with the semicolon as current token, is the one accepted. Anything else is
// reported and skipped, and the symbol created above the test is not emitted.
void prs_pragma_PAGE(pragma_location_enum location) {
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_page, prs_cur_pos());
  if (prs_cur() == lc_semicolon) {
    p_pragma_emit(pragma_sym, prs_cur_pos(), location);
    pragma_msg(prs_cur_pos(), "PAGE");
    return;
  }
  prs_pragma_params_not_allowed("2.8(22)", prs_cur_pos());
  err_ignore_up_to_semicolon();
}

void prs_pragma_OPTIMIZE(pragma_location_enum location) {
  const char *lrm = "2.8(23)";
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_optimize, prs_cur_pos());
  if (prs_cur() != lc_left_paren) {
    prs_pragma_param_required(lrm, prs_cur_pos(), "Optimize identifier");
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  if (prs_cur() != IDENTIFIER) {
    tm_match(IDENTIFIER);
    err_ignore_up_to_semicolon();
    return;
  }
  source_position position = prs_cur_pos();
  const char *id = prs_cur_text();
  long value;
  // Maps the word to the integer stored on the symbol: time gives 1, space gives 2 and off gives
  // 0. Every other word is reported and returns before the value is used, so value is set whenever
  // it is read.
  if (strcaseeq(id, "time")) {
    value = 1;
  } else if (strcaseeq(id, "space")) {
    value = 2;
  } else if (strcaseeq(id, "off")) {
    value = 0;
  } else {
    error9x_warn83(lrm, position, "Continuing", PRAG_ACG_REFERENCE, PRAG_CAUSE_NOT_VISIBLE, PRAG_REMEDY_ARGUMENT,
                   PRAG_ADVISORY_NOTE, "Invalid parameter => %s", id);
    err_ignore_up_to_semicolon();
    return;
  }
  add_int_to_prag_sym(pragma_sym, value, position);
  // The choice is recorded on the symbol and emitted, yet the user is told that it is ignored; the
  // warning is given for valid arguments, "off" included.
  warning_msg(lrm, position, "Continuing", "Pragma optimize ignored");
  p_pragma_emit(pragma_sym, position, location);
  tm_advance();
  tm_match(lc_right_paren);
}

// ---------------------------------------------------------------------------
// Assert
// ---------------------------------------------------------------------------

void prs_pragma_ASSERT(pragma_location_enum location) {
  tm_match(lc_left_paren);
  source_position position = prs_cur_pos();
  // The condition may be of any boolean type, while the optional message below is resolved against
  // the predefined String type.
  tree_ref condition = prs_parse_any_boolean();
  tree_ref message = NULL_TREE_REF;
  // Needed because a null message tree is ambiguous: it can mean that no message was written or
  // that one was written and failed to parse. Just the second case must suppress the assertion.
  bool has_message = false;
  if (prs_cur() == lc_comma) {
    tm_advance();
    has_message = true;
    message = prs_parse_expression_of_exp_type(global_std.std_string);
  }
  tm_match(lc_right_paren);
  // Tested after the right parenthesis has been matched, so an erroneous assertion is dropped with
  // its argument list already consumed.
  if (is_erroneous(condition) || (has_message && is_erroneous(message))) return;
  // The assertion lives in its pragma symbol whether or not pragma symbols
  // are kept.
  stmt_sym_ref pragma_sym = new_pragma_sym(new_dummy_designator("_ASSERT", position));
  add_expr_to_prag_sym(pragma_sym, condition);
  if (has_message) add_expr2_to_prag_sym(pragma_sym, message);
  if (location == pragma_in_declaration)
    vis_introduce_without_homograph_check(stmt_sym_to_sym(pragma_sym));
  else if (location == pragma_in_statement)
    EMIT_pragma_stmt(prs_cur_pos(), pragma_sym);
  else
    error_msg("2.8(8)", prs_cur_pos(), "continuing",
              "A pragma Assert is only allowed at the place of a declaration or a statement");
}

// ---------------------------------------------------------------------------
// Inspection_Point
// ---------------------------------------------------------------------------

namespace {

// Carries the handler's state to inspection_one_name through the list parser's untyped data
// pointer.
struct inspection_context {
  pragma_location_enum location;
  source_position pragma_position;
};

bool inspection_one_name(void *data) {
  inspection_context *c = static_cast<inspection_context *>(data);
  source_position position = prs_cur_pos();
  tree_list_ref name = prs_parse_name_statically_denotes_entity();
  tree_struct *tree = name.tree_info;
  if (tree == nullptr || tree->tree_kind == tr_plastic) return false;
  // Pairs the tree with the context it was parsed in, since the object test and the expression
  // operand take both together.
  tree_ref entity = {name.tree_context, tree};
  if (!tree_ref_is_object(entity)) {
    prs_pragma_must_be("H.3.2(2)", position, "The parameter", " an object");
    return false;
  }
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_inspection_point, c->pragma_position);
  // A name that is directly a symbol is stored as that symbol. Any other form that still denotes
  // an object, and so has no tr_sym tree, is stored as an expression.
  if (tree->tree_kind == tr_sym)
    add_sym_to_prag_sym(pragma_sym, tree_sym(name.tree_context, tree));
  else
    add_expr_to_prag_sym(pragma_sym, entity);
  p_pragma_emit(pragma_sym, prs_cur_pos(), c->location);
  return true;
}

}  // namespace

void prs_pragma_INSPECTION_POINT(pragma_location_enum location) {
  const char *lrm = "H.3.2(2)";
  inspection_context context = {location, prs_cur_pos()};
  // This is a warning, not an exit: the arguments are still parsed and checked and the symbols
  // still emitted.
  if (!keeps_pragma_syms())
    warning_msg(lrm, prs_cur_pos(), "The pragma will have no effect", "Pragma %s is not supported...",
                "INSPECTION_POINT");
  if (prs_cur() != lc_left_paren) {
    if (prs_cur() == lc_semicolon) {
      p_pragma_emit(create_pragma_sym(pragma_inspection_point, context.pragma_position), prs_cur_pos(), location);
    } else {
      prs_pragma_param_required(lrm, prs_cur_pos(), "Entity");
      err_ignore_up_to_semicolon();
    }
    return;
  }
  static const prs_pragma_name_list_texts texts = {lrm, "Comma expected", "Misplaced comma", "Unexpected token",
                                                   "Missing right parenthesis"};
  prs_parse_pragma_name_list(&texts, inspection_one_name, &context);
}

// ---------------------------------------------------------------------------
// All_Calls_Remote, Ada_Child, Unchecked_Union, Revision
// ---------------------------------------------------------------------------

void prs_pragma_ALL_CALLS_REMOTE(pragma_location_enum location) {
  source_position position = prs_cur_pos();
  comp_unit_struct *unit = prs_parse_optional_lib_unit_argument(location);
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_all_calls_remote, position);
  if (!keeps_pragma_syms()) {
    warning_msg("E.2.3(4)", prs_cur_pos(), "The pragma will have no effect", "Pragma %s is not supported...",
                "ALL_CALLS_REMOTE");
  } else if (unit != nullptr) {
    // A unit with All_Calls_Remote is recorded as a remote call interface as well, so both library
    // entries are made together. Neither is made when the argument parser returns no unit.
    lci_add_pragma_remote_call_interface();
    lci_add_pragma_all_calls_remote();
  }
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
}

void prs_pragma_ADA_CHILD(pragma_location_enum location) {
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_ada_child, prs_cur_pos());
  Ada_child = true;
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
}

void prs_pragma_UNCHECKED_UNION(pragma_location_enum location) {
  stmt_sym_ref pragma_sym = create_pragma_sym(pragma_unchecked_union, prs_cur_pos());
  if (prs_cur() == lc_semicolon) return;
  tm_advance();
  if (prs_cur() == IDENTIFIER) {
    tree_list_ref name = prs_parse_name_statically_denotes_entity();
    tree_struct *tree = name.tree_info;
    if (tree != nullptr && tree->tree_kind == tr_sym) {
      sym_ref sym = tree_sym(name.tree_context, tree);
      add_sym_to_prag_sym(pragma_sym, sym);
      // The type is marked as a union with C convention, and its discriminant checks are
      // suppressed because an unchecked union has no stored discriminant to check against. The
      // second flag word marks the suppression as explicitly specified. These changes apply when
      // the name resolves to a symbol.
      specify_sym_is_union(sym);
      set_sym_default_convention(sym, CONVENTION_C);
      sym.sym_ref_sym->sym_suppress_flags |= CHK_KIND_DISCRIMINANT;
      sym.sym_ref_sym->sym_suppress_specified_flags |= CHK_KIND_DISCRIMINANT;
      p_pragma_emit(pragma_sym, prs_cur_pos(), location);
    }
  }
  // Also runs after success, where it skips the closing parenthesis, so the parser ends at the
  // semicolon on this path whether or not the name was usable.
  err_ignore_up_to_semicolon();
}

void prs_pragma_REVISION(pragma_location_enum) {
  const char *lrm = "x.x.x(x)";
  if (prs_cur() != lc_left_paren) {
    prs_pragma_param_required(lrm, prs_cur_pos(), "String_expression");
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  if (prs_cur() != CHAR_STRING) {
    prs_pragma_syntax_error(lrm, prs_cur_pos(), "String expression expected");
    err_ignore_up_to_semicolon();
    return;
  }
  // Must precede the advance, since prs_cur_text gives the text of the current token. The string
  // is therefore emitted even if the right parenthesis turns out to be missing.
  EMIT_pragma_revision(prs_cur_text());
  tm_advance();
  if (prs_cur() != lc_right_paren) {
    prs_pragma_syntax_error(lrm, prs_cur_pos(), "Right parenthesis expected");
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
}
