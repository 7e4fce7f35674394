// Compilations and compilation units: the parser's top level.
#include <cstdio>

#include "ilgen.h"
#include "symbols.h"
#include "types.h"
#include "lci_units.h"
#include "options.h"
#include "p_error_recovery.h"
#include "p_parse_util.h"
#include "switches.h"
#include "xref.h"

static unit_kind_enum unit_kind_of(comp_unit_ptr unit) {
  return unit != nullptr && unit->unit_info != nullptr ? unit->unit_info->unit_kind : NO_KIND;
}

// Reads items until a token that belongs to no context item. The flag limited_with carries
// `limited` over to a later turn, where the with clause uses it up and clears it.
static void parse_context_clause() {
  bool limited_with = false;
  for (;;) {
    lexical_class_enum c = prs_cur();
    if (c == PRAGMA) {
      prs_parse_pragma(pragma_in_context);
    } else if (c == WITH) {
      prs_parse_with_clause(limited_with, false);
      limited_with = false;
    } else if (c == USE || c == USE_TYPE) {
      prs_parse_use_clause();
    } else if (c == LIMITED) {
      lexical_class_enum n = prs_next();
      if (n == WITH || n == PRIVATE) {
        // Outside Ada 2005 mode the flag stays false while the token is still skipped below, so
        // the clause that follows is read as an ordinary one.
        if (fdrv_opts.ada2005_mode)
          limited_with = true;
        else
          error_msg("10.1.2(4)", prs_cur_pos(), "Token skipped", "'limited with' only allowed in Ada 2005 mode");
      } else {
        error_msg("10.1.2(4)", prs_cur_pos(), "Token skipped", "'limited' keyword not allowed here");
      }
      tm_advance();
    } else if (c == PRIVATE && (limited_with || prs_next() == WITH)) {
      // `private` is taken here when a with follows it or an accepted `limited` came before.
      // Otherwise the loop ends in front of it, and it is left to mark a private library item.
      tm_advance();
      if (!fdrv_opts.ada2005_mode)
        error_msg("10.1.2(4)", prs_cur_pos(), "Token skipped", "'private with' only allowed in Ada 2005 mode");
      prs_parse_with_clause(limited_with, fdrv_opts.ada2005_mode != 0);
      limited_with = false;
    } else {
      return;
    }
  }
}

// Decides where skipping stops. End of file belongs to the set so that report_unexpected_and_skip
// ends even when no further unit follows.
static bool can_start_unit(lexical_class_enum c) {
  switch (c) {
    case PRAGMA: case PRIVATE: case SEPARATE: case WITH: case FUNCTION: case PROCEDURE: case GENERIC:
    case PACKAGE: case PACKAGE_BODY: case PROCEDURE_DECLARATION: case FUNCTION_DECLARATION:
    case PROCEDURE_BODY: case FUNCTION_BODY: case PROCEDURE_RENAME: case FUNCTION_RENAME:
    case PROCEDURE_INSTANTIATION: case FUNCTION_INSTANTIATION: case GENERIC_DECLARATION: case GENERIC_RENAME:
    case lc_eof:
      return true;
    default:
      return false;
  }
}

// The unexpected-token report carries its action text: reported here so
// that the stop token is known.
static void report_unexpected_and_skip() {
  // Name and position of the bad token are taken before advancing, because afterwards the current
  // token is the one where skipping stopped.
  const char *bad = prs_cur_print_name();
  source_position_struct where = prs_cur_pos();
  // At least one token is read even if the bad token itself could start a unit; otherwise the main
  // loop could meet the same token again without progress.
  do tm_advance();
  while (!can_start_unit(prs_cur()));
  char action[200];
  snprintf(action, sizeof action, "skipping up to %s", prs_cur_print_name());
  error_msg("10.1.1(5)", where, action, "%s is unexpected here", bad);
}

static void parse_library_item() {
  region_state_start_library_item();
  bool is_private = false;
  if (prs_cur() == PRIVATE) {
    tm_advance();
    is_private = true;
    current_comp_unit->is_private = 1;
  }
  // The caller has classified a token already, but after PRIVATE has been read the current token
  // is a new one that still needs it.
  prs_classify_current(PROG_UNIT_AS_LIB_UNIT);
  switch (prs_cur()) {
    case PACKAGE: prs_parse_package_declaration(); break;
    case PACKAGE_BODY:
      if (is_private) error_msg("7.2(2)", prs_cur_pos(), "Ignoring PRIVATE.", "package bodies cannot be private");
      prs_parse_package_body();
      break;
    case PROCEDURE_DECLARATION: case FUNCTION_DECLARATION: prs_parse_subprogram_declaration(); break;
    case PROCEDURE_BODY: case FUNCTION_BODY:
      if (is_private) error_msg("6.3(2)", prs_cur_pos(), "Ignoring PRIVATE.", "subprogram bodies cannot be private");
      prs_parse_subprogram_body();
      break;
    case PROCEDURE_RENAME: case FUNCTION_RENAME: prs_parse_subprogram_renaming_declaration(); break;
    case PROCEDURE_INSTANTIATION: case FUNCTION_INSTANTIATION: prs_parse_generic_subprogram_instantiation(); break;
    case GENERIC_DECLARATION: prs_parse_generic_declaration(); break;
    case GENERIC_RENAME: prs_parse_generic_renaming_declaration(); break;
    default: report_unexpected_and_skip(); break;
  }
}

// Narrower than can_start_unit: it holds classified kinds rather than plain PROCEDURE or FUNCTION,
// so the token must be classified first. PRIVATE is included because parse_library_item reads it
// itself.
static bool is_library_item_start(lexical_class_enum c) {
  switch (c) {
    case PACKAGE: case PACKAGE_BODY: case PROCEDURE_DECLARATION: case FUNCTION_DECLARATION: case PROCEDURE_BODY:
    case FUNCTION_BODY: case PROCEDURE_RENAME: case FUNCTION_RENAME: case PROCEDURE_INSTANTIATION:
    case FUNCTION_INSTANTIATION: case GENERIC_DECLARATION: case GENERIC_RENAME: case PRIVATE:
      return true;
    default:
      return false;
  }
}

// Runs after the item has been parsed, since symbol, parent and unit kind are needed. A unit
// without a symbol, or without a usable parent, is passed over.
static void check_child_rules() {
  comp_unit_ptr cu = current_comp_unit;
  if (is_null_sym_ref(cu->sym) || cu->parent == nullptr || is_null_sym_ref(cu->parent->sym)) return;
  unit_kind_enum parent_kind = unit_kind_of(cu->parent);
  unit_kind_enum kind = unit_kind_of(cu);
  source_position_struct where = designator_source_position(cu->sym.sym_ref_sym->sym_designator);
  if (parent_kind == PKG_INST) {
    if (kind != SUBP_INST && kind != PKG_INST && !sym_is_renaming_of_lib_unit(cu->sym))
      error_msg("10.1.1(16)", where, nullptr, "a child of an instantiation must be itself an %s",
                "instantiation or be a renaming of a library unit");
  } else if (parent_kind == PKG_GENERIC) {
    // A consistency check, not a message to the user: under a generic parent the child must be
    // generic too, unless an error or internal message has been counted.
    CONSISTENCY_CHECK_TEXT(is_generic_sym_kind(sym_kind(cu->sym)) || get_msg_count(ERROR_MSG | INTERNAL_MSG) > 0,
                           "max_error_severity() >= ERROR_SEVERITY");
  }
}

// Skips the rest of a parent unit name after an error in it.
static void subunit_skip() { err_ignore_through_token(lc_right_paren); }

// Follows the parent name in two walks. Take `separate (P.C.B)` where C is a library child of P
// and B a subunit of C. The first walk enters the region of P, reaches C and keeps B in pending.
// The second enters the body of C, finds the stub of B and then the subunit B, and enters its
// body. B then becomes the parent of the unit being parsed.
static void parse_subunit() {
  region_state_start_subunit();
  tm_match(SEPARATE);
  current_comp_unit->is_subunit = 1;
  tm_match(lc_left_paren);
  comp_unit_ptr found = nullptr;
  // Reads one name of the path. It captures found by reference, so the length test uses the unit
  // reached so far. The designator is made before tm_match, which moves past the token. A token
  // that cannot be used gives a dummy designator, so callers need no null test.
  auto component = [&found](void) -> designator_ptr {
    bool usable = prs_cur() == IDENTIFIER && !prs_unit_name_too_long(found);
    designator_ptr d = usable ? new_designator(tm_current_token()) : new_dummy_designator("Error", prs_cur_pos());
    tm_match(IDENTIFIER);
    return d;
  };
  designator_ptr name = component();
  found = lci_find_lib_unit(nullptr, name);
  if (found == nullptr || is_null_sym_ref(found->sym)) {
    error_msg("10.1.3(9)", designator_source_position(name), "ignoring SEPARATE(...)",
              "parent unit %s not found in library", designator_chars(name));
    // The error exits of this routine share one pattern: skip the rest of the parent name through
    // its closing parenthesis, then parse the proper body anyway, so that its own errors are still
    // found.
    subunit_skip();
    prs_parse_proper_body();
    return;
  }
  designator_ptr pending = nullptr;  // the first subunit name of the path
  while (prs_cur() == lc_period) {
    tm_advance();
    designator_ptr next = component();
    comp_unit_ptr child = lci_find_lib_unit(found, next);
    if (child == nullptr || is_null_sym_ref(child->sym)) {
      // This name has been read but is not a library child, so it must be the first subunit. It is
      // kept because the second walk cannot read it again.
      pending = next;
      break;
    }
    sym_ref parent_sym = found->sym;
    // A generic package is entered through its current instance, which is a package symbol with a
    // region, as the check below demands.
    if (sym_kind(parent_sym) == SYM_KIND_GENERIC_PKG) parent_sym = sym_current_instance(parent_sym);
    CONSISTENCY_CHECK_TEXT(sym_kind(parent_sym) == SYM_KIND_PKG, "sym_kind(parent_sym) == SYM_KIND_PKG");
    // The region entered is the augmented copy's, so that the next unit of
    // the path is declared in a region of this compilation unit.
    sym_ref declared = vis_tmp_declare(parent_sym);
    if (is_null_sym_ref(declared)) declared = parent_sym;
    vis_enter_region(pkg_region(sym_to_pkg_sym(declared)), REGION_END_PRIVATE_PART);
    found = child;
  }
  // The last library unit is declared but its region is not entered here; the second walk starts
  // with its body instead.
  vis_tmp_declare(found->sym);
  comp_unit_ptr body_unit = lci_find_lib_unit_body_with_kind(SEM_DEPENDENCY, found->parent,
                                                             found->sym.sym_ref_sym->sym_designator);
  if (body_unit == nullptr || is_null_sym_ref(body_unit->sym)) {
    error_msg("10.1.3(9)", designator_source_position(found->sym.sym_ref_sym->sym_designator),
              "ignoring remainder of parent_unit_name in SEPARATE(...)", "body of parent unit %s not found in library",
              designator_chars(found->sym.sym_ref_sym->sym_designator));
    subunit_skip();
    prs_parse_proper_body();
    return;
  }
  // Purity and preelaboration of the parent body are carried over to the subunit.
  if (lci_unit_pure(body_unit)) lci_add_pragma_pure();
  if (lci_unit_preelab(body_unit)) lci_add_pragma_preelaborate();
  comp_unit_ptr last = body_unit;
  for (;;) {
    sym_ref parent_sym = last->sym;
    bool is_generic = false;
    if (is_generic_sym_kind(sym_kind(parent_sym))) {
      parent_sym = sym_current_instance(parent_sym);
      is_generic = true;
    }
    sym_ref declared = vis_tmp_declare(parent_sym);
    if (is_null_sym_ref(declared)) declared = parent_sym;
    region_ref body_region = NULL_REGION_REF;
    bool is_pkg_body = false;
    // Packages, subprograms and task bodies can hold stubs. Any other symbol leaves body_region
    // null and is reported below as unable to have subunits.
    if (sym_kind(parent_sym) == SYM_KIND_PKG) {
      CONSISTENCY_CHECK_TEXT(pkg_is_body(sym_to_pkg_sym(parent_sym)), "pkg_is_body(sym_to_pkg_sym(parent_sym))");
      body_region = pkg_region(sym_to_pkg_sym(declared));
      is_pkg_body = true;
    } else if (sym_kind(parent_sym) == SYM_KIND_SUBP) {
      CONSISTENCY_CHECK_TEXT(subp_is_body(sym_to_subp_sym(parent_sym)), "subp_is_body(sym_to_subp_sym(parent_sym))");
      body_region = subp_body_region(sym_to_subp_sym(declared));
    } else if (sym_kind(parent_sym) == SYM_KIND_SUBTYPE &&
               subtype_is_task_body(subtype_sym_subtype(sym_to_subtype_sym(parent_sym)))) {
      body_region = task_subtype_region(subtype_sym_subtype(sym_to_subtype_sym(parent_sym)));
    }
    if (body_region.region_ref_region != nullptr) {
      vis_enter_region(body_region, REGION_SEEN_WHOLE);
      region_state_enter_subunit_parent(is_generic, !is_pkg_body);
    } else {
      error_msg(nullptr, designator_source_position(parent_sym.sym_ref_sym->sym_designator),
                "skipping part of parent_unit_name", "%s in parent_unit_name cannot have subunits",
                designator_chars(parent_sym.sym_ref_sym->sym_designator));
      subunit_skip();
      prs_parse_proper_body();
      return;
    }
    // A name kept from the first walk, if there is one, is used before another is read from the
    // source.
    if (pending == nullptr && prs_cur() == lc_period) {
      tm_advance();
      pending = component();
    }
    if (pending == nullptr) break;
    sym_ref stub = NULL_SYM_REF;
    // The stub is looked up after the parent body's region has been entered, since that is where
    // it must be declared.
    if (vis_lookup_corresponding_stub(pending, &stub) != visible || is_null_sym_ref(stub)) {
      error_msg("10.1.3(10)", designator_source_position(pending), "skipping remainder of parent_unit_name",
                "no body stub for %s found in parent region", designator_chars(pending));
      subunit_skip();
      prs_parse_proper_body();
      return;
    }
    // Set while the region with the stub is still the current one, before the next turn enters a
    // deeper body: a subunit sees what was visible at its stub.
    vis_set_subunit_visibility_in_current_region(stub);
    comp_unit_ptr sub = lci_find_subunit_with_kind(SEM_DEPENDENCY, last, pending);
    if (sub == nullptr || is_null_sym_ref(sub->sym)) {
      error_msg("10.1.3(15)", designator_source_position(pending), "skipping remainder of parent_unit_name",
                "subunit %s not found in library", designator_chars(pending));
      subunit_skip();
      prs_parse_proper_body();
      return;
    }
    last = sub;
    // Cleared so that the next turn reads the following name, or ends the loop if there is none.
    pending = nullptr;
  }
  tm_match(lc_right_paren);
  // Reached only when the whole path was resolved; the error exits leave without setting the
  // parent. A subunit also sees the context clauses of its parent, hence the merge before the body
  // is parsed.
  current_comp_unit->parent = last;
  vis_merge_context_clause(last);
  create_inst_and_stub_list_for_subunit(last);
  prs_parse_proper_body();
}

void prs_parse_proper_body() {
  prs_classify_current(PROG_UNIT_AS_SUBUNIT);
  switch (prs_cur()) {
    case PROCEDURE_BODY: case FUNCTION_BODY: prs_parse_subprogram_body(); break;
    case PACKAGE_BODY: prs_parse_package_body(); break;
    case PROTECTED_BODY: prs_parse_protected_body(); break;
    case TASK_BODY: prs_parse_task_body(); break;
    default:
      // The token is reported but not read, so it is left to the main loop.
      error_msg("3.11(6)", prs_cur_pos(), "continuing", "%s is unexpected as a proper_body", prs_cur_print_name());
  }
}

static void emit_unit_declaration() {
  comp_unit_ptr cu = current_comp_unit;
  if (is_null_sym_ref(cu->sym)) return;
  // Asked before the switch, so it applies to units for which nothing is emitted below as well.
  if (sym_requires_completion(cu->sym)) lci_add_unit_needs_body();
  switch (unit_kind_of(cu)) {
    case SUBP_DECL: case SUBP_GENERIC: case SUBP_INST: case SUBP_RENAME: case SUBP_GENERIC_RENAME:
    case PKG_DECL: case PKG_GENERIC: case PKG_INST: case PKG_RENAME: case PKG_GENERIC_RENAME:
      EMIT_lib_unit_decl(cu->sym);
      break;
    case SUBP_BODY: case PKG_BODY:
      // A non-generic body emits no declaration here.
      if (is_generic_sym_kind(sym_kind(cu->sym))) EMIT_lib_unit_decl(cu->sym);
      break;
    case NO_KIND: case SUBP_SUBUNIT: case PKG_SUBUNIT: case TASK_SUBUNIT: case PROT_SUBUNIT:
      break;
    default:
      CONSISTENCY_CHECK_TEXT(false, "FALSE");
  }
}

void prs_parse_compilation() {
  EMIT_start_config_pragmas();
  while (prs_cur() == PRAGMA) prs_parse_pragma(pragma_as_first_compilation_unit);
  EMIT_finish_config_pragmas();
  for (;;) {
    // Tested before a unit is opened, so the end of the source does not produce an empty unit.
    if (prs_cur() == lc_eof) {
      if (switch_save_xref_info) xref_set_source_length(prs_cur_pos());
      return;
    }
    lci_new_comp_unit();
    // From here on the current heap is the pool of the new unit, so the switch must follow
    // lci_new_comp_unit and precede the work that allocates for the unit.
    mr_the_current_heap = current_comp_unit->memory_pool;
    EMIT_start_comp_unit();
    vis_initialize();
    // Remembered before parsing enters regions; the loop further down unwinds to this mark.
    region_view_struct *unit_top = current_comp_unit->top_of_vis_stack;
    parse_context_clause();
    vis_make_standard_visible();
    vis_validate_uses_cache();
    if (prs_cur() == SEPARATE) {
      parse_subunit();
    } else if (prs_cur() != lc_eof) {
      // Must come before is_library_item_start, which knows the classified kinds.
      prs_classify_current(PROG_UNIT_AS_LIB_UNIT);
      if (is_library_item_start(prs_cur())) {
        parse_library_item();
        check_child_rules();
      } else {
        region_state_start_library_item();
        report_unexpected_and_skip();
      }
    }
    while (prs_cur() == PRAGMA) prs_parse_pragma(pragma_as_compilation_unit);
    // Leaves the regions entered since the mark, such as the parents of a subunit, including those
    // left open by an error exit. The null test stops the loop if the stack runs empty first.
    while (current_comp_unit->top_of_vis_stack != nullptr && current_comp_unit->top_of_vis_stack != unit_top)
      vis_exit_region();
    emit_unit_declaration();
    EMIT_finish_comp_unit();
    lci_finish_comp_unit();
    err_new_comp_unit();
  }
}
