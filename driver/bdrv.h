// The back-end and lister drivers: run the site's C compiler on a generated
// file and place the object module in the library; run the lister and the
// cross-reference lister after a file when asked.
#pragma once

#include "options.h"

int bdrv_initialize_rts_identifier();
int bdrv_initialize_backend();
// Exit byte of the C compiler.
int bdrv_backend_file(const char *source, const char *il_name, cdrv_opts_struct *copts,
                      fdrv_opts_struct *fopts);
int bdrv_complete_backend();

int lsdrv_initialize_lister(cdrv_opts_struct *copts, fdrv_opts_struct *fopts);
// OR of the listers' exit bytes (0 when nothing ran).
int lsdrv_lister_file(const char *source, cdrv_opts_struct *copts, fdrv_opts_struct *fopts);
int lsdrv_complete_lister();

// The word for a child's exit byte: "succeeded", "failed", ...
const char *bdrv_status_word(int exit_byte);
