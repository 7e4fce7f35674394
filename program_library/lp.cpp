// Library printing.
#include "lp.h"

#include <string>

#include "info.h"
#include "lf.h"
#include "lfio.h"

namespace {

// Four blanks a level, held between 0 and 80: level 3 gives 12, level 20 gives 80 and level 25
// still 80. A negative level gives no blanks; without that case the cast to the unsigned size_t
// would ask for a huge string.
std::string indent(int level) {
  int n = level < 0 ? 0 : (level > 20 ? 80 : 4 * level);
  return std::string(static_cast<size_t>(n), ' ');
}

// Null texts become empty ones, because a null pointer for %s is undefined behaviour in printf.
const char *text(const char *s) { return s != nullptr ? s : ""; }

// Ties a report heading to an index of lib->file_subdirs. always_when_verbose decides whether a
// verbose report shows the heading even when the library has no list of that kind.
struct subdir_label {
  const char *label;
  file_kind_enum kind;
  bool always_when_verbose;
};
// The order here is the order in the report of lp_pr_lib_info. A file kind that is missing from
// the table is not reported at all.
const subdir_label subdir_labels[] = {
    {"Object", Obj_Module, true},
    {"Info", Info, true},
    {"Intermediate", Intermediate, true},
    {"Xintermediate", Xintermediate, true},
    {"Xref", Xref, true},
    {"Message", Message, true},
    {"Lister", Lister, true},
    {"Xlister", Qxref, true},
    {"Elab_Tab", Elab_Tab, false},
    {"Text", Text, false},
    {"Link", Link, false},
    {"Binary", Binary, false},
    {"Record_Listing", Record_Listing, false},
    {"Packed_Record_Listing", Packed_Record_Listing, false},
};

}  // namespace

// The whole list goes on one line, put together by lf_subdir_line; the other list printers here
// write one line per entry.
void lp_pr_lib_subdirs(subdir_struct *list, int level, FILE *stream) {
  std::fprintf(stream, "%s%s\n", indent(level).c_str(), lf_subdir_line(list).c_str());
}

void lp_pr_lib_exts(extension_struct *, int, FILE *) { std::printf("lp_pr_lib_exts() Not Yet Implemented\n"); }

// Prints just the names as they were recorded in the references; a reference need not be linked to
// a source record to be shown.
void lp_pr_alt_source_names(alt_source_info_struct *refs, int level, FILE *stream) {
  std::string in = indent(level);
  for (alt_source_info_struct *r = refs; r != nullptr; r = r->next_source)
    std::fprintf(stream, "%s%s\n", in.c_str(), text(r->source_name));
}

void lp_pr_alt_unit_names(alt_unit_info_struct *refs, int level, FILE *stream) {
  std::string in = indent(level);
  for (alt_unit_info_struct *r = refs; r != nullptr; r = r->next_unit)
    std::fprintf(stream, "%s%s\n", in.c_str(), text(r->name));
}

void lp_pr_pragmas(pragma_struct *pragmas, int level, FILE *stream) {
  std::string in = indent(level);
  for (pragma_struct *p = pragmas; p != nullptr; p = p->next_pragma)
    std::fprintf(stream, "%s%s,  Args = %s\n", in.c_str(), text(p->pragma), text(p->pragma_args));
}

// The heading depends on the flag alone, so an empty list still gets one, unlike in
// lp_pr_lib_source_names. Nodes that hold no source record are passed over.
void lp_pr_source_list_names(source_info_list_struct *list, int level, FILE *stream, bool heading) {
  std::string in = indent(level);
  if (heading) std::fprintf(stream, "%s---------- Source Names --------\n", in.c_str());
  for (source_info_list_struct *n = list; n != nullptr; n = n->next_source_info)
    if (n->source_info != nullptr) std::fprintf(stream, "%s%s\n", in.c_str(), text(n->source_info->source_name));
}

// Name and kind are parted by a tab. Callers that have printed their own caption, such as
// lp_pr_source_info, pass false for the heading.
void lp_pr_unit_list_names(unit_info_list_struct *list, int level, FILE *stream, bool heading) {
  std::string in = indent(level);
  if (heading) std::fprintf(stream, "%s---------- Unit Names --------\n", in.c_str());
  for (unit_info_list_struct *n = list; n != nullptr; n = n->next_unit_info)
    if (n->unit_info != nullptr)
      std::fprintf(stream, "%s%s\t%s\n", in.c_str(), text(n->unit_info->unit_name),
                   unit_kind_enum2str(n->unit_info->unit_kind));
}

// Walks the hash table, so the names come out in bucket order and not sorted. The heading waits
// for the first record, which means that a library without sources prints nothing.
void lp_pr_lib_source_names(lib_info_struct *lib, int level, FILE *stream) {
  std::string in = indent(level);
  source_hashtbl_iterator it;
  lbh_start_source_hashtbl_iter_over(&it, lti_lib_source_hashtbl(lib));
  bool first = true;
  for (source_info_struct *s = lbh_get_next_hashtbl_source_info(&it); s != nullptr;
       s = lbh_get_next_hashtbl_source_info(&it)) {
    if (first) std::fprintf(stream, "%s---------- Source Names --------\n", in.c_str());
    first = false;
    std::fprintf(stream, "%s%s\n", in.c_str(), text(s->source_name));
  }
}

// Works as lp_pr_lib_source_names does, over the unit table, and adds the kind of each unit.
void lp_pr_lib_unit_names(lib_info_struct *lib, int level, FILE *stream) {
  std::string in = indent(level);
  unit_hashtbl_iterator it;
  lbh_start_unit_hashtbl_iter_over(&it, lti_lib_unit_hashtbl(lib));
  bool first = true;
  for (unit_info_struct *u = lbh_get_next_hashtbl_unit_info(&it); u != nullptr;
       u = lbh_get_next_hashtbl_unit_info(&it)) {
    if (first) std::fprintf(stream, "%s---------- Unit Names --------\n", in.c_str());
    first = false;
    std::fprintf(stream, "%s%s\t%s\n", in.c_str(), text(u->unit_name), unit_kind_enum2str(u->unit_kind));
  }
}

void lp_pr_source_info(source_info_struct *source, int level, FILE *stream) {
  std::string in = indent(level);
  const char *l = in.c_str();
  std::fprintf(stream, "%s------- Source Info --------\n", l);
  std::fprintf(stream, "%sSource name: %s\n", l, text(lti_source_name(source)));
  std::fprintf(stream, "%sSource Path: %s\n", l, text(lti_source_path(source)));
  lib_info_struct *lib = lti_source_lib_info(source);
  std::fprintf(stream, "%sLibrary path: %s\n", l, lib != nullptr ? text(lib->path) : "");
  // No line end in this format or the next: lf_time_text brings its own.
  std::fprintf(stream, "%sSource compiled: %s", l, lf_time_text(lti_source_time(source)).c_str());
  std::fprintf(stream, "%sLast compilation time: %s", l, lf_time_text(lti_source_comptime(source)).c_str());
  std::fprintf(stream, "%sCompiler version: %s\n", l, text(lti_source_compver(source)));
  std::fprintf(stream, "%sActual compile options: %s\n", l, text(lti_source_compsw(source)));
  std::fprintf(stream, "%sMaximum Severity: %d\n", l, lti_source_maxsev(source));
  std::fprintf(stream, "%sSource files upon which this depends...\n", l);
  lp_pr_alt_source_names(lti_source_srcdep_list(source), level + 1, stream);
  std::fprintf(stream, "%sSource files which are included...\n", l);
  lp_pr_alt_source_names(lti_source_include_list(source), level + 1, stream);
  std::fprintf(stream, "%sUnits within this source file...\n", l);
  // lti_source_unit_info_list does not read the .info file itself; it relies on the accessors
  // called above.
  lp_pr_unit_list_names(lti_source_unit_info_list(source), level + 1, stream, false);
}

void lp_pr_unit_info(unit_info_struct *unit, int level, FILE *stream) {
  std::string in = indent(level);
  const char *l = in.c_str();
  // This accessor also checks that the unit is not null, before the direct field accesses below.
  source_info_struct *source = lti_unit_source(unit);
  std::fprintf(stream, "%s---------- Unit Info --------\n", l);
  std::fprintf(stream, "%sUnit Name: %s\n", l, text(lti_unit_name(unit)));
  std::fprintf(stream, "%sUnit Kind: %s\n", l, unit_kind_enum2str(lti_unit_kind(unit)));
  std::fprintf(stream, "%sSource File: %s\n", l, source != nullptr ? text(source->source_name) : "");
  // An invalid source spoils its units too, so either flag ends the report before the .info file
  // is looked at.
  if (unit->invalid || (source != nullptr && source->invalid)) {
    std::fprintf(stream, "%sUnit and source are INVALID.\n", l);
    std::fprintf(stream, "%s(No further unit information).\n", l);
    return;
  }
  // The fields below are taken straight from the record, without the accessors that read on need,
  // so the file has to be read here. A file that was read before is not read again, and the result
  // is not tested: whatever the record holds is printed.
  if (source != nullptr && lti_source_existing_info_file(source) != nullptr)
    lti_read_info_file(source, false, false);
  else
    std::fprintf(stream, "%sThere is no .info file for this unit.\n", l);
  if (unit->depends_on != nullptr) {
    std::fprintf(stream, "%sUnits which this unit depends on...\n", l);
    lp_pr_alt_unit_names(unit->depends_on, level + 1, stream);
  }
  if (unit->needs != nullptr) {
    std::fprintf(stream, "%sUnits which this unit needs...\n", l);
    lp_pr_alt_unit_names(unit->needs, level + 1, stream);
  }
  // lib_type is a set of flags, so the bit is masked out rather than compared.
  bool pure = (unit->lib_type & DECLARED_PURE) != 0;
  if (unit->elabbody || unit->preelab || pure) {
    std::fprintf(stream, "%sPragma Elaborate_Body: %s\n", l, unit->elabbody ? "True" : "False");
    std::fprintf(stream, "%sPragma Preelaborate: %s\n", l, unit->preelab && !pure ? "True" : "False");
    std::fprintf(stream, "%sPragma Pure: %s\n", l, pure ? "True" : "False");
  }
  if (unit->pragmas != nullptr) {
    std::fprintf(stream, "%sOther Pragmas in this unit...\n", l);
    lp_pr_pragmas(unit->pragmas, level + 1, stream);
  }
  // New units start with an empty link name, not a null one, so both cases are tested before the
  // line is printed.
  if (unit->main_linkname != nullptr && unit->main_linkname[0] != '\0')
    std::fprintf(stream, "%sMain Linkname: %s\n", l, unit->main_linkname);
  if (unit->elab_linkname != nullptr && unit->elab_linkname[0] != '\0')
    std::fprintf(stream, "%sElab Linkname: %s\n", l, unit->elab_linkname);
}

// Without verbose, settings that are null, zero or empty are left out; with it, most headings
// appear even when nothing is set. The check for a null library sits in lti_lib_path, so that call
// has to stay ahead of the direct field accesses.
void lp_pr_lib_info(lib_info_struct *lib, int level, FILE *stream, bool verbose) {
  std::string in = indent(level);
  const char *l = in.c_str();
  std::string sub_in = indent(level + 1);
  const char *sub = sub_in.c_str();
  std::fprintf(stream, "%s------- Library Info --------\n", l);
  if (lti_lib_path(lib)[0] != '\0') std::fprintf(stream, "%sLibrary Path: %s\n", l, lib->path);
  if (verbose || lib->prefix != nullptr) std::fprintf(stream, "%sLibrary Prefix: %s \n", l, text(lib->prefix));
  if (verbose || lib->last_release != 0) std::fprintf(stream, "%sLast Release: %d \n", l, lib->last_release);

  if (verbose || lib->search_path != nullptr) {
    std::fprintf(stream, "%sSearch Path:\n", l);
    int i = 1;
    for (path_struct *p = lib->search_path; p != nullptr; p = p->next_path, i++) {
      // The plain format stands unless the kind is one of the three below. All four take the same
      // arguments: indentation, number from 1, path.
      const char *format = "%s%2d.  %s\n";
      if (p->kind == LPATH) format = "%s%2d.  %s (linker path)\n";
      if (p->kind == IPATH) format = "%s%2d.  %s (import path)\n";
      if (p->kind == EPATH) format = "%s%2d.  %s (elaborate path)\n";
      std::fprintf(stream, format, sub, i, text(p->path));
    }
  }

  // Each heading is itself a format whose %s takes the indentation.
  const struct {
    const char *heading;
    extension_struct *list;
  } extensions[] = {
      {"%sSource Extensions:\n", lib->source_extensions},
      {"%sObject Extensions:\n", lib->object_extensions},
      {"%sInfo Extensions:\n", lib->info_extensions},
  };
  for (const auto &e : extensions) {
    if (!verbose && e.list == nullptr) continue;
    std::fprintf(stream, e.heading, l);
    lp_pr_lib_exts(e.list, level + 1, stream);
  }

  if (verbose || lib->source_subdirs != nullptr) {
    std::fprintf(stream, "%sSource Directories...\n", l);
    int i = 1;
    for (subdir_struct *s = lib->source_subdirs; s != nullptr; s = s->next_subdir, i++)
      std::fprintf(stream, "%s%2d.  %s\n", sub, i, text(s->subdir));
  }

  for (const subdir_label &s : subdir_labels) {
    subdir_struct *list = lib->file_subdirs[s.kind];
    // An empty list is skipped unless the report is verbose and the table asks for the heading:
    // with verbose, an empty "Object" list is shown while an empty "Link" list is not.
    if (list == nullptr && !(verbose && s.always_when_verbose)) continue;
    std::fprintf(stream, "%s%s Subdirectories...\n", l, s.label);
    lp_pr_lib_subdirs(list, level + 1, stream);
  }

  if (lib->comp_options != nullptr) std::fprintf(stream, "%sDefault Compile Options: %s\n", l, lib->comp_options);
  if (lib->link_options != nullptr) std::fprintf(stream, "%sDefault Link Options: %s\n", l, lib->link_options);
  if (lib->source_count != 0) std::fprintf(stream, "%sNumber of Sources: %d\n", l, lib->source_count);
  if (lib->unit_count != 0) std::fprintf(stream, "%sNumber of Units: %d\n", l, lib->unit_count);
  for (src_compsw_struct *e = lib->source_dflt_compsw; e != nullptr; e = e->next_src_compsw)
    std::fprintf(stream, "%sSource \"%s\" %s: %s\n", l, text(e->name), "Default Compile Options", text(e->switches));
  for (unit_linksw_struct *e = lib->unit_dflt_linksw; e != nullptr; e = e->next_unit_linksw)
    std::fprintf(stream, "%sUnit \"%s\" Default Link Options: %s\n", l, text(e->name), text(e->switches));
}
