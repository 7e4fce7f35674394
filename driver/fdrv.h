// The front-end driver: initialises the front end once, analyses each source
// inside a guard that turns a fatal internal error into status 11, prints the
// one-line summary of the file's messages, and completes the front end.
#pragma once

#include "options.h"
#include "util.h"

int fdrv_initialize_frontend(cdrv_opts_struct *copts, fdrv_opts_struct *fopts);
// Status 0, -1 (errors) or 11 (fatal internal error).
int fdrv_frontend_file(const char *source, const char *il_name, cdrv_opts_struct *copts,
                       fdrv_opts_struct *fopts);
int fdrv_complete_frontend();

void fe_init(cdrv_opts_struct *copts, fdrv_opts_struct *fopts);
bool fe_end();
int do_fe(const char *source, const char *il_name, cdrv_opts_struct *copts, fdrv_opts_struct *fopts);

// Reads a source inside another compilation: a needed unit (a limited
// view when `limited`) or a configuration-pragma file.
void do_fe_slurp(const char *source, const char *lib_path, const char *comp_args, bool cfg_pragmas, bool limited);

// Cross-reference information of the file just analysed.
void fe_build_xref_info();

// The summary line of one file: E errors, W warnings, I information messages.
void fe_print_summary(const char *source, int errors, int warnings, int infos,
                      const fdrv_opts_struct *fopts);

// The diagnostics' position filter: null for the current token's position.
source_position_struct filter_current_pos(source_position_struct pos);
