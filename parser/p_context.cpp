// Context clauses: with clauses and use clauses.
#include "lci_units.h"
#include "p_error_recovery.h"
#include "p_parse_util.h"
#include "symbols.h"
#include "types.h"

// Reads with and use clauses and applies each name to the visibility tables as soon as it is read.
// A with clause looks up an expanded name prefix by prefix: for "with A.B;" unit A is found and
// made visible, then B is looked up with A as its parent. Names that are not found are recorded as
// unit features too, next to the error. A use clause resolves whole package names and makes their
// contents directly visible, except for limited views.
void prs_parse_with_clause(bool limited_with, bool private_with) {
  tm_match(WITH);
  for (;;) {
    comp_unit_ptr parent = nullptr;
    sym_ref augmented_parent = NULL_SYM_REF;
    for (;;) {
      if (prs_cur() != IDENTIFIER) {
        error_msg("6.1(7)", prs_cur_pos(), "Token skipped", "Identifier expected not %s", prs_cur_print_name());
        if (prs_cur() != lc_eof) tm_advance();
      } else if (prs_unit_name_too_long(parent)) {
        // No unit of that name can be in the library; the rest of the name
        // is skipped with it.
        tm_advance();
        while (prs_cur() == lc_period && prs_next() == IDENTIFIER) {
          tm_advance();
          tm_advance();
        }
        // Clears the parent because the skipped name has no unit to look further names up in.
        parent = nullptr;
      } else {
        designator_ptr name = new_designator(tm_current_token());
        source_position_struct where = prs_cur_pos();
        tm_advance();
        comp_unit_ptr found = limited_with ? lci_find_limited_lib_unit(parent, name) : lci_find_lib_unit(parent, name);
        if (found != nullptr && !is_null_sym_ref(found->sym)) {
          if (found->is_private) _cu_add_withed_private(current_comp_unit, found);
          augmented_parent = vis_with_unit(found->sym, augmented_parent, private_with);
          comp_unit_ptr final_unit = found;
          if (sym_kind(found->sym) == SYM_KIND_PKG) {
            pkg_sym_ref pkg = sym_to_pkg_sym(found->sym);
            // Children are looked up under the renamed package, so a chain of renamings is
            // followed to its end. The counter stops the walk after 1000 steps if the chain is
            // circular.
            int guard = 0;
            while (pkg_is_renaming(pkg) && guard++ < 1000) pkg = pkg_renames(pkg);
            if (pkg_comp_unit(pkg) != nullptr) final_unit = pkg_comp_unit(pkg);
          }
          prs_record_unit_feature(cu_full_unit_name(final_unit->parent, final_unit->sym.sym_ref_sym->sym_designator),
                                  where);
          parent = final_unit;
        } else {
          const char *full = cu_full_unit_name(parent, name);
          prs_record_unit_feature(full, where);
          error_msg("10.1.2(4)", where, "Ignoring With", "%s not found in Library", full);
        }
      }
      if (prs_cur() == lc_period) {
        tm_advance();
        continue;
      }
      break;
    }
    if (prs_cur() == lc_comma) {
      tm_advance();
      continue;
    }
    if (prs_cur() == lc_semicolon) {
      tm_advance();
    } else {
      tm_match(lc_semicolon);
    }
    return;
  }
}

void prs_parse_use_clause() {
  if (prs_cur() == USE_TYPE) {
    tm_advance();
    // Subtype marks are resolved by the name parser, which comes later.
    internal_msg(prs_cur_pos(), "Skipping it", "%s: not yet analysed", "use type clause");
    // Stops at the semicolon without consuming it, since the tm_match shared by both branches
    // takes it.
    err_ignore_up_to_semicolon();
  } else {
    tm_match(USE);
    for (;;) {
      source_position_struct where = prs_cur_pos();
      pkg_sym_ref pkg = prs_parse_package_name();
      if (pkg.sym_ref_sym != nullptr) {
        if (pkg_is_limited_view(pkg))
          error_msg("8.4(5)", where, "ignoring use clause", "Package %s is a limited view",
                    designator_chars(pkg_sym_to_sym(pkg).sym_ref_sym->sym_designator));
        else
          vis_use_pkg(pkg);
      }
      if (prs_cur() != lc_comma) break;
      tm_advance();
    }
  }
  tm_match(lc_semicolon);
  // Needed for use clauses inside a unit only; those at compilation unit level skip it.
  if (!vis_at_comp_unit_level()) vis_validate_uses_cache();
}
