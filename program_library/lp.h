// Readable reports of a program library: its settings, the names of its
// sources and units, and the full record of one source or unit. A report
// at level L indents its lines by 4 x L blanks (at most 80).
#pragma once

#include <cstdio>

#include "lti.h"

void lp_pr_lib_info(lib_info_struct *lib, int level, FILE *stream, bool verbose);
void lp_pr_source_info(source_info_struct *source, int level, FILE *stream);
void lp_pr_unit_info(unit_info_struct *unit, int level, FILE *stream);
void lp_pr_lib_source_names(lib_info_struct *lib, int level, FILE *stream);
void lp_pr_lib_unit_names(lib_info_struct *lib, int level, FILE *stream);
void lp_pr_source_list_names(source_info_list_struct *list, int level, FILE *stream, bool heading);
void lp_pr_unit_list_names(unit_info_list_struct *list, int level, FILE *stream, bool heading);
void lp_pr_alt_source_names(alt_source_info_struct *refs, int level, FILE *stream);
void lp_pr_alt_unit_names(alt_unit_info_struct *refs, int level, FILE *stream);
void lp_pr_pragmas(pragma_struct *pragmas, int level, FILE *stream);
void lp_pr_lib_subdirs(subdir_struct *list, int level, FILE *stream);
void lp_pr_lib_exts(extension_struct *list, int level, FILE *stream);
