// The table report of one source's cross-reference table and the kind
// names it shows.
#include <cstdlib>
#include <cstring>

#include "search.h"
#include "xref.h"

namespace {
// Prints a loaded cross-reference table as text, turning kind numbers into names through two
// arrays. xref_print_info reads no cross-reference file itself, so a source that was not read
// before shows zero counts and empty lists. The names of external files are the exception:
// get_ext_file_names fetches them from the source's information file during the report. The line
// and column layout depends on the same use_xr_line_col option that governed the reading.
const char *const def_kind_names[] = {
    "NYI", "SUBP", "SUBP_BODY", "LIB_SUBP", "LIB_SUBP_BODY", "TYPE", "SUBTYPE", "DERIVED_TYPE", "VARIABLE", "TASK",
    "PKG", "PKG_BODY", "LIB_PKG", "LIB_PKG_BODY", "PARAMETER", "COMPLETION", "ACCESS_TYPE", "LABEL", "SUBP_SUBUNIT",
    "PKG_SUBUNIT", "TASK_SUBUNIT", "PROT_SUBUNIT", "PROTECTED", "TASK_BODY", "PROTECTED_BODY", "PKG_RENAME",
    "ENUMERAL LITERAL", "ARRAY_TYPE", "RECORD_TYPE", "SUBP_RENAME", "ARRAY_VARIABLE", "RENAME_VARIABLE",
    "RECORD_VARIABLE", "EXCEPTION_VARIABLE", "RENAMED_EXCEPTION", "CONSTANT_OBJECT", "ACCESS_VARIABLE",
    "EXPLICIT_ALL"};
// The position in the array is the kind number, so 3 is "SUBP_CALL". A new kind has to be put in
// at its own number, with XREF_LAST_REF_KIND kept at the last index.
const char *const ref_kind_names[] = {
    "NYI", "PARENT_OF_SUBTYPE", "PARENT_OF_DERIVED_TYPE", "SUBP_CALL", "TYPE_FOR_VARIABLE", "END_OF_SUBPROGRAM",
    "END_OF_PACKAGE", "ERROR", "PARENT_OF_ACCESS_TYPE", "END_OF_TASK", "END_OF_PROTECTED", "SUBP", "ASSIGNEE",
    "END_OF_ASSIGNMENT", "IN_PARAMETER", "IN_OUT_PARAMETER", "OUT_PARAMETER", "REP_SPEC_INFO", "REP_ADDR_INFO",
    "REP_COMPONENT_INFO", "BEGIN_OF_RHS_ASSIGNMENT", "END_OF_PARAMETERS", "END_OF_ONE_PARAMETER",
    "BEGIN_OF_PARMS_FOR_CALL", "BEGIN_OF_ASSIGN_STMT", "ARRARY_COMPONENT_TYPE", "ALL", "RECORD_PREFIX", "LOOP_REF",
    "UNKNOWN_REF", "EXCEPTION_HANDLER", "EXCEPTION_RAISED", "PKG_REF", "END_PREFIX"};
}  // namespace

// The kind comes from a signed byte in the file and can be negative or too large, so both ends are
// checked before indexing. Kind 15 gives "COMPLETION".
const char *xref_def_kind_name(int kind) {
  return kind >= 0 && kind <= XREF_LAST_DEF_KIND ? def_kind_names[kind] : "UNKNOWN_DEF";
}
const char *xref_ref_kind_name(int kind) {
  return kind >= 0 && kind <= XREF_LAST_REF_KIND ? ref_kind_names[kind] : "UNKNOWN_REF";
}

// The name is looked up along the library's path, and an unknown source prints nothing at all. The
// loops also test the array pointers, because a table that is empty or was cleared has none.
void xref_print_info(lib_info_struct *lib, const char *source_file_name, FILE *out, bool verbose) {
  source_info_struct *s = lti_path_source_info(source_file_name, lib);
  if (s == nullptr) return;
  xref_info_struct *t = lti_source_xref(s);
  bool lc = brs_opts.use_xr_line_col;
  std::fprintf(out, "Xref info table for file %s:\n\n", source_file_name);
  if (lc)
    std::fprintf(out, "  Source length:loc %d line,col:%ld,%ld\n", t->source_length,
                 static_cast<long>(xref_pos_line(t->source_length)), static_cast<long>(xref_pos_column(t->source_length)));
  else
    std::fprintf(out, "  Source length: %d\n", t->source_length);
  std::fprintf(out, "  Number of Pages in Source: %d\n", t->num_pages);
  std::fprintf(out, "  Page Boundaries (if any):\n");
  // Each record gives the counts for one page, not running totals; page_of adds them up.
  for (xref_page_boundry_struct *p = t->page_boundry_list; p != nullptr; p = p->next_page_boundry)
    std::fprintf(out, "    # of Prev Defs: %d; #of Prev Refs: %d\n", p->no_of_prev_defs, p->no_of_prev_refs);
  std::fprintf(out, "  Number of Definitions: %d --\n", t->num_defs);
  // Starts at 1 because slot 0 is unused. A positive completion is a definition in this table, a
  // negative one an external link as resolved by xref_follow_def_link.
  for (uint32_t i = 1; i <= t->num_defs && t->symbol_def_table != nullptr; ++i) {
    const xref_defs_struct &d = t->symbol_def_table[i];
    if (verbose) std::fprintf(out, "%s", xref_get_unqualified_name({t, static_cast<uint16_t>(i)}));
    if (lc)
      std::fprintf(out, "    #%d -- Parent: %d; Loc: %ld Line,col: %ld,%ld; Kind:%d:%s; Completion: %d\n",
                   static_cast<int>(i), d.def_parent, static_cast<long>(d.def_loc),
                   static_cast<long>(xref_pos_line(d.def_loc)), static_cast<long>(xref_pos_column(d.def_loc)),
                   d.def_kind, xref_def_kind_name(d.def_kind), d.def_completion);
    else
      std::fprintf(out, "    #%d -- Parent: %d; loc: %d; Kind:%d:%s; Completion: %d\n", static_cast<int>(i),
                   d.def_parent, static_cast<int>(d.def_loc), d.def_kind, xref_def_kind_name(d.def_kind),
                   d.def_completion);
  }
  std::fprintf(out, "  Number of Externals: %d --\n", t->num_ext_syms_ref);
  // Slot 0 stays null, as the names start at 1. Those numbers are what the "File:" column of the
  // external symbols below refers to.
  char *names[256] = {};
  int n = get_ext_file_names(s, names);
  for (int i = 1; i <= n; ++i) std::fprintf(out, "    File #%d %s\n", i, names[i]);
  // The names were allocated for this caller, so they are freed once printed.
  for (int i = 1; i <= n; ++i) std::free(names[i]);
  for (uint32_t i = 1; i <= t->num_ext_syms_ref && t->external_symbol_table != nullptr; ++i)
    std::fprintf(out, "    #%d -- File: %d; Ref #%d\n", static_cast<int>(i), t->external_symbol_table[i].ext_src_file,
                 t->external_symbol_table[i].ref_loc);
  std::fprintf(out, "  Completions -- \n");
  // Shown numbers start at 0, while links count completions from 1 after the external symbols.
  // With 4 external symbols, entry #0 is the one named by link -5.
  int k = 0;
  for (xref_comps_struct *c = t->external_completions; c != nullptr; c = c->next_completion, ++k)
    std::fprintf(out, "    #%d -- Source: %s; Index: %d\n", k, c->comp_source ? lti_source_name(c->comp_source) : "",
                 c->comp_index);
  std::fprintf(out, "  Number of References: %u --\n", t->num_refs);
  for (uint32_t i = 1; i <= t->num_refs && t->symbol_ref_table != nullptr; ++i) {
    const xref_refs_struct &r = t->symbol_ref_table[i];
    if (verbose) {
      // A reference whose definition can't be resolved is printed without a name, but its line
      // still appears.
      xref_def_t d = xref_get_definition({t, i});
      if (!def_null(d)) std::fprintf(out, "%s", xref_get_unqualified_name(d));
    }
    if (lc)
      std::fprintf(out, "    #%lu -- Def: %d; loc: %ld Line,col: %ld,%ld; Kind:%d:%s\n", static_cast<unsigned long>(i),
                   r.def_ptr, static_cast<long>(r.ref_loc), static_cast<long>(xref_pos_line(r.ref_loc)),
                   static_cast<long>(xref_pos_column(r.ref_loc)), r.ref_kind, xref_ref_kind_name(r.ref_kind));
    else
      std::fprintf(out, "    #%lu -- Def: %d; Loc: %u; Kind:%d:%s\n", static_cast<unsigned long>(i), r.def_ptr,
                   r.ref_loc, r.ref_kind, xref_ref_kind_name(r.ref_kind));
  }
  std::fprintf(out, "End of report.\n");
}
