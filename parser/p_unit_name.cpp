// Program unit names: the defining name of a unit, with the parent prefix
// of a child library unit, and the name after end.
#include <string>
#include <cstring>

#include "feature_sets.h"
#include "heap.h"
#include "lci.h"
#include "lci_units.h"
#include "lti.h"
#include "options.h"
#include "p_parse_util.h"
#include "symbols.h"
#include "util.h"

// Parses the name that defines a program unit and the name that follows its closing end. For a
// child name, the component loop looks up each prefix as a library unit, enters the region of its
// package, and stores the last unit found as the parent of current_comp_unit. Dotted names are
// followed this way only at compilation-unit level outside subunits; elsewhere the prefix is
// reported and skipped. Ada_child carries a permission into the loop, whose first pass consumes
// it.
bool Ada_child = false;

// Identifiers and strings yield their source spelling; another token, or one without a spelling,
// yields the printed name of its class.
const char *prs_cur_text() {
  token_struct *t = tm_current_token();
  if ((t->tok_lexical_class == IDENTIFIER || t->tok_lexical_class == CHAR_STRING) && t->tok_un.tok_un_string)
    return t->tok_un.tok_un_string->sp_chars;
  return token_class_print_name(t->tok_lexical_class);
}

void prs_classify_current(prog_unit_context_enum mode) {
  // The scan starts only for token classes carrying the LC_NEEDS_SCANAHEAD bit, and not while a
  // scan is already running.
  if ((static_cast<uint32_t>(prs_cur()) & LC_NEEDS_SCANAHEAD) && !tm_is_scanning()) scn_true_scanahead(mode);
}

void prs_record_unit_feature(const char *full_name, source_position_struct position) {
  if (full_name == nullptr) return;
  feature_t f = feature_for_dependence_on_lib_unit(full_name);
  if (f == 0) return;
  lci_add_used_feature(f, position);
  // Depending on the calendar unit also counts as using delay, recorded at the same position.
  if (f == F_CALENDAR) lci_add_used_feature(F_DELAY, position);
}

void prs_comp_unit_reset_state() { Ada_child = false; }

// Measures the full dotted name before the token is taken: parent "A.B" with current token "Cde"
// gives 3 + 1 + 3 = 7. A token that is not an identifier returns false, leaving its report to the
// caller.
bool prs_unit_name_too_long(comp_unit_struct *parent) {
  if (prs_cur() != IDENTIFIER) return false;
  size_t length = strlen(prs_cur_text());
  if (parent != nullptr && parent->unit_info != nullptr) {
    const char *parent_name = lti_unit_name(parent->unit_info);
    if (parent_name != nullptr) length += strlen(parent_name) + 1;
  }
  if (length <= LCI_MAX_UNIT_NAME_LENGTH) return false;
  error_msg(nullptr, prs_cur_pos(), nullptr, "Name of library unit is too long (%zu characters, at most %zu)", length,
            LCI_MAX_UNIT_NAME_LENGTH);
  return true;
}

// A unit whose name cannot be recorded is not analysed.
static designator_ptr skip_unit_with_long_name() {
  while (prs_cur() != lc_eof) tm_advance();
  // The rest of the source has been consumed by now, so the caller gets null with lc_eof current.
  return nullptr;
}

// The name record of the current token, which is skipped.
static designator_ptr take_designator() {
  // The record is built before the advance, because afterwards the current token is a different
  // one.
  designator_ptr d = new_designator(tm_current_token());
  tm_advance();
  return d;
}

designator_ptr prs_parse_defining_program_unit_name() {
  lexical_class_enum c = prs_cur();
  if (c == CHAR_STRING) {
    spelling_struct *s = tm_current_token()->tok_un.tok_un_string;
    if (s != nullptr && string_is_operator(s->sp_canon) != op_not_an_operator)
      error_msg("6.1(7)", prs_cur_pos(), "continuing", "defining program unit name may not be an operator_symbol");
    else
      error_msg("6.1(7)", prs_cur_pos(), "continuing", "Identifier expected not %s", prs_cur_print_name());
  } else if (c != IDENTIFIER) {
    error_msg("6.1(7)", prs_cur_pos(), "continuing", "Identifier expected not %s", prs_cur_print_name());
    // Nothing to name: the token stays for the caller's recovery.
    if (c == lc_eof || c == IS || c == lc_semicolon) return nullptr;
  }
  if (vis_at_comp_unit_level() && prs_unit_name_too_long(nullptr)) return skip_unit_with_long_name();
  designator_ptr result = take_designator();
  if (prs_cur() != lc_period) return result;
  tm_advance();
  if (!vis_at_comp_unit_level() || (current_comp_unit && current_comp_unit->is_subunit)) {
    error_msg("6.1(8)", prs_cur_pos(), "Ignoring parent_unit_name", "parent_unit_name only allowed for library units");
    // Keeps the last name and does no lookup: for "A.B.C" the result is C, and if no name follows
    // the dot it stays A.
    while (prs_cur() == IDENTIFIER || prs_cur() == CHAR_STRING || prs_cur() == lc_period) {
      if (prs_cur() != lc_period) result = new_designator(tm_current_token());
      tm_advance();
    }
    return result;
  }
  // A child unit name: `result` is the first component.
  comp_unit_ptr parent = nullptr;
  bool first = true;
  designator_ptr component = result;
  // For "A.B.C" the first pass looks up A and takes B, the second looks up B under A and takes C.
  // With no further dot the loop ends with result C and parent A.B.
  for (;;) {
    bool found_as_package = false;
    if (component != nullptr) {
      comp_unit_ptr found = lci_find_lib_unit(parent, component);
      source_position_struct where = designator_source_position(component);
      if (found == nullptr) {
        prs_record_unit_feature(cu_full_unit_name(parent, component), where);
        error_msg("10.1.1(13)", where, "ignoring parent prefix", "parent library unit %s not found",
                  designator_chars(component));
        parent = nullptr;
      } else if (found->unit_info != nullptr && lti_unit_class(found->unit_info) == RENAME_CLASS) {
        error_msg("10.1.1(15)", where, "ignoring parent prefix", "a renaming may not be used in a %s",
                  "parent_unit_name");
        parent = nullptr;
      } else {
        sym_ref sym = found->sym;
        // A generic package is replaced by its current instance, so that the kind test below can
        // accept it.
        if (!is_null_sym_ref(sym) && sym_kind(sym) == SYM_KIND_GENERIC_PKG) sym = sym_current_instance(sym);
        if (is_null_sym_ref(sym) || sym_kind(sym) != SYM_KIND_PKG) {
          error_msg("10.1.1(13)", where, "ignoring parent prefix", "parent library unit must be [generic] package");
        } else {
          found_as_package = true;
          sym_ref declared = vis_tmp_declare(sym);
          if (is_null_sym_ref(declared)) declared = sym;
          // A private child sees its parent through the end of the private part, any other child
          // only through the visible part, unless the parent is itself private.
          if (current_comp_unit->is_private) {
            vis_enter_region(pkg_region(sym_to_pkg_sym(declared)), REGION_END_PRIVATE_PART);
          } else {
            vis_enter_region(pkg_region(sym_to_pkg_sym(declared)), REGION_END_VISIBLE_PART);
            if (found->is_private && vis_make_ancestor_private_parts_visible()) vis_validate_uses_cache();
          }
          prs_record_unit_feature(cu_full_unit_name(parent, component), where);
        }
        parent = found;
      }
    }
    // The next component.
    if (prs_unit_name_too_long(parent)) return skip_unit_with_long_name();
    if (prs_cur() == IDENTIFIER) {
      result = take_designator();
    } else {
      error_msg("6.1(7)", prs_cur_pos(), "token skipped, using null designator", "Identifier expected not %s",
                prs_cur_print_name());
      // End of file is never skipped. The null result makes the next pass, if a dot follows, do no
      // lookup.
      if (prs_cur() != lc_eof) tm_advance();
      result = nullptr;
    }
    // Only a direct child is caught: "Ada.X" ends after the first pass, while "Ada.X.Y" still has
    // a dot here.
    if (first && !fdrv_opts.for_static_analyzer && prs_cur() != lc_period && found_as_package &&
        component != nullptr && strcaseeq(designator_chars(component), "Ada") && !Ada_child)
      error_msg("A.2(4)", designator_source_position(component), nullptr,
                "In the standard mode, it is illegal to compile %s", "a child of package Ada");
    Ada_child = false;
    if (prs_cur() != lc_period) break;
    tm_advance();
    first = false;
    component = result;
  }
  current_comp_unit->parent = parent;
  if (parent != nullptr) vis_merge_context_clause(parent);
  return result;
}

designator_ptr prs_parse_defining_designator() {
  if (prs_cur() == CHAR_STRING) {
    if (vis_at_comp_unit_level())
      error_msg("10.1.1(21)", prs_cur_pos(), "continuing", "defining name of a compilation unit may not be an %s",
                "operator_symbol");
    // An operator string is accepted as a name here, and at compilation-unit level it is still
    // taken after the report.
    return take_designator();
  }
  return prs_parse_defining_program_unit_name();
}

bool prs_parse_end_program_unit_name(sym_ref sym) {
  // A name may be longer than any heap chunk: it is joined on the free store.
  std::string text = prs_cur_text();
  tm_advance();
  // The dot is consumed only when an identifier follows, so a stray dot stays current for the
  // caller.
  while (prs_cur() == lc_period && prs_next() == IDENTIFIER) {
    tm_advance();
    text += '.';
    text += prs_cur_text();
    tm_advance();
  }
  bool match = false;
  if (!is_null_sym_ref(sym)) {
    const char *name = nullptr;
    // A library unit must be closed by its full dotted name, a nested unit by its simple name;
    // both comparisons ignore case.
    if (sym_is_library_unit(sym)) {
      // The unit record holds the full name already joined.
      comp_unit_ptr cu = sym_comp_unit(sym);
      name = cu != nullptr && cu->unit_info != nullptr ? lti_unit_name(cu->unit_info) : nullptr;
      if (name == nullptr || *name == '\0') name = sym_full_expanded_name(sym);
    } else {
      name = designator_chars(sym.sym_ref_sym->sym_designator);
    }
    match = name != nullptr && strcaseeq(text.c_str(), name);
  }
  return match;
}
