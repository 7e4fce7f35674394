// Back-end and lister drivers.
#include "bdrv.h"

#include <cstdio>
#include <cstring>

#include "cdrv.h"
#include "diag.h"
#include "filekind.h"
#include "heap.h"
#include "host.h"
#include "pending.h"

static heap_struct *be_heap = nullptr;
static heap_struct *lsdrv_heap = nullptr;

const char *bdrv_status_word(int exit_byte) {
  switch (exit_byte & 0xff) {
    case 255: return "failed";
    case 0: return "succeeded";
    case 1: return "quit";
    case 4: return "had warnings";
    case 11: return "aborted";
    case 32: return "failed link";
    default: return "returned an unrecognized status";
  }
}

int bdrv_initialize_rts_identifier() { return 0; }

int bdrv_initialize_backend() {
  be_heap = mr_new_heap();
  return 0;
}

// The C back end comes with the program library; until then no generated
// file reaches it, and a call reports the file as failed rather than
// pretending to compile it.
int bdrv_backend_file(const char *, const char *il_name, cdrv_opts_struct *, fdrv_opts_struct *fopts) {
  if (!fopts->silent) {
    fflush(stdout);
    fprintf(stderr, "Back end of %s %s.\n", il_name, bdrv_status_word(-1));
  }
  return -1;
}

int bdrv_complete_backend() {
  if (be_heap) mr_return_heap(be_heap);
  be_heap = nullptr;
  return 0;
}

int lsdrv_initialize_lister(cdrv_opts_struct *copts, fdrv_opts_struct *fopts) {
  lsdrv_heap = mr_new_heap();
  if (fopts->verbose_warn83 && copts->lister_argv) stl_add(copts->lister_argv, "-ped");
  return 0;
}

static int run_lister_program(string_list_struct *argv, const char *source, const char *listing,
                              fdrv_opts_struct *fopts) {
  bool own_stream = strcmp(listing, stdout_name) == 0 || strcmp(listing, stderr_name) == 0;
  if (!own_stream && file_exists(listing)) remove_file(listing, fopts->verbose);
  // Element 1 is the free slot for the source name.
  argv->strings[1] = const_cast<char *>(source);
  stl_prep(argv);
  return runprocess(argv->strings, nullptr, listing, "w", fopts->verbose);
}

int lsdrv_lister_file(const char *source, cdrv_opts_struct *copts, fdrv_opts_struct *fopts) {
  mark_struct mark;
  mr_mark(lsdrv_heap, &mark);
  const char *name = normalized_filename(source, lsdrv_heap);
  lib_info_struct *lib = lti_current_library();
  const char *listing = copts->lister_filename && copts->lister_filename->num_strings > 1
                            ? copts->lister_filename->strings[1]
                            : derivative_full_filename(name, lib, Lister, lsdrv_heap);
  const char *msg_file = derivative_full_filename(name, lib, Message, lsdrv_heap);

  bool failed = (copts->current_status & 0xff) == 255;
  bool run = false;
  if (copts->run_lister)
    run = !copts->error_listing || failed;
  else if (copts->error_listing)
    run = failed;

  int result = 0;
  if (!run) {
    bool keep = !copts->run_lister && !copts->error_listing && copts->save_msg_file;
    if (!keep && file_exists(msg_file)) remove_file(msg_file, fopts->verbose);
  } else {
    CONSISTENCY_CHECK(copts->lister_argv && copts->lister_argv->num_strings >= 2);
    result |= run_lister_program(copts->lister_argv, name, listing, fopts);
    if (copts->print_stats) add_time(5);
  }
  if (copts->run_qxref) {
    CONSISTENCY_CHECK(copts->qxref_argv);
    CONSISTENCY_CHECK(copts->qxref_argv->num_strings >= 2);
    lti_write_library();
    const char *xlisting = derivative_full_filename(name, lib, Qxref, lsdrv_heap);
    result |= run_lister_program(copts->qxref_argv, name, xlisting, fopts);
    if (copts->print_stats) add_time(6);
  }
  mr_release(lsdrv_heap, &mark);
  return result;
}

int lsdrv_complete_lister() {
  if (lsdrv_heap) mr_return_heap(lsdrv_heap);
  lsdrv_heap = nullptr;
  return 0;
}
