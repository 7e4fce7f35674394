// The link driver: the list file of a partition's object modules, the
// linker's argument vector from the site configuration, the options and the
// partition's pragmas Linker_Options, the linker run and its report.
#pragma once

#include <cstdint>
#include <vector>

#include "lti.h"

struct bld_opts_struct;
struct string_list_struct;

struct ldrv_opts_struct {
  int no_seg_elim;                    // segment elimination off (default)
  string_list_struct *ol_files;       // "-ol" objects, linked after the partition's
  string_list_struct *llink_options;  // extra linker arguments
};

extern ldrv_opts_struct ldrv_opts;

ldrv_opts_struct *ldrv_init_opt_defaults(ldrv_opts_struct *opts);

// Links the partition: 0 when the linker succeeded, 32 when it failed, 255
// when the list file could not be written or an object was missing.
int ldrv_link_program(const char *main_name, const char *table_object,
                      const std::vector<source_info_struct *> &sources, bld_opts_struct *opts);

int ldrv_pre_process_link();
int ldrv_post_process_link();
int ldrv_delete_intermediates(const std::vector<unit_type_struct> &requests, bool library_build);
// The compiler writes separate headers and does not run its front end alone:
// recompilations then run in two phases (front ends first).
bool ldrv_compile_once_without_backend();

// The word for a child's exit byte in "Link of %s %s.".
const char *ldrv_status_word(int exit_byte);
