// The front-end driver and its fatal-error guard.
//
// A fatal internal error leaves the file being analysed in one of two ways:
// a failed consistency check throws fatal_internal_error, which the guard
// catches; a real fault (segmentation, bus error, abort) reaches
// fe_sig_handler on the alternate signal stack, which reports it and jumps
// back to the guard with siglongjmp. Frames between the guard and the front
// end hold no objects whose destructors matter, so the jump leaks nothing
// that the per-file heap release does not reclaim.
#include "fdrv.h"

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "heap.h"
#include "lci.h"
#include "lf.h"
#include "msgrec.h"
#include "pending.h"
#include "tm.h"
#include "cmt.h"
#include "status.h"
#include "switches.h"

static fdrv_opts_struct *fe_options = nullptr;
static cdrv_opts_struct *fe_cdrv_options = nullptr;
static sigjmp_buf ErrorEnv;
static volatile sig_atomic_t guard_active = 0;
static int initial_switch_analyze_only = 0;

static const int guarded_signals[] = {SIGABRT, SIGBUS, SIGSEGV};
enum { NUM_GUARDED = 3 };

struct handler_pointer_struct {
  struct sigaction old_handler[NUM_GUARDED];
  bool saved[NUM_GUARDED];
};
static handler_pointer_struct saved_handlers;

// Position of the current token of the innermost source being read.
static source_position_struct tm_current_position() {
  if (!scan_state_stack_top) return NULL_SOURCE_POSITION;
  return tm_current_token()->tok_source_position;
}

static void fe_report_fatal(int sig) {
  unsuppress_msg(INTERNAL_MSG);
  source_position_struct pos = tm_current_position();
  switch (sig) {
    case SIGSEGV: internal_msg(pos, nullptr, "Fatal internal memory access failure."); break;
    case SIGABRT: internal_msg(pos, nullptr, "Fatal internal assertion failure."); break;
    case SIGBUS: internal_msg(pos, nullptr, "Fatal internal bus error."); break;
    default: internal_msg(pos, nullptr, "Fatal internal error; an unknown signal(%d) was raised.", sig);
  }
}

static void fe_save_library() {
  if (fe_options && !fe_options->read_only_library && main_lib) lti_write_library(main_lib);
}

static void fe_sig_handler(int sig) {
  signal(sig, SIG_DFL);
  if (!guard_active) {
    // No file is being analysed: nothing to jump back to.
    raise(sig);
    return;
  }
  guard_active = 0;
  // The library is written after the jump, on the normal stack: the
  // writer does far more than a signal handler may (locks, temporary
  // files, large buffers).
  fe_report_fatal(sig);
  siglongjmp(ErrorEnv, -1);
}

// The alternate stack lets the handler run after a stack overflow.
static void fe_ensure_signal_stack() {
  static bool done = false;
  if (done) return;
  done = true;
  static char *stack_memory = nullptr;
  size_t size = 64 * 1024;
  stack_memory = static_cast<char *>(malloc(size));
  if (!stack_memory) return;
  stack_t ss;
  ss.ss_sp = stack_memory;
  ss.ss_size = size;
  ss.ss_flags = 0;
  sigaltstack(&ss, nullptr);
}

static void fe_install_handlers() {
  fe_ensure_signal_stack();
  for (int i = 0; i < NUM_GUARDED; i++) {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = fe_sig_handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_ONSTACK | SA_NODEFER;
    saved_handlers.saved[i] = sigaction(guarded_signals[i], &sa, &saved_handlers.old_handler[i]) == 0;
    if (!saved_handlers.saved[i]) {
      fflush(stdout);
      fprintf(stderr, "Couldn't attach fe_sig_handler.\n");
    }
  }
}

static void fe_set_handler() {
  for (int i = 0; i < NUM_GUARDED; i++) {
    if (!saved_handlers.saved[i]) continue;
    if (sigaction(guarded_signals[i], &saved_handlers.old_handler[i], nullptr) != 0) {
      fflush(stdout);
      fprintf(stderr, "Couldn't reestablish old signal handler.\n");
    }
    saved_handlers.saved[i] = false;
  }
}

source_position_struct filter_current_pos(source_position_struct pos) {
  source_position_struct cur = tm_current_position();
  if (pos.srcpos_line_col == cur.srcpos_line_col && pos.srcpos_char_pos == cur.srcpos_char_pos)
    return NULL_SOURCE_POSITION;
  return pos;
}

void fe_init(cdrv_opts_struct *copts, fdrv_opts_struct *fopts) {
  fe_options = fopts;
  fe_cdrv_options = copts;
  if (fopts->retain_comments) cmt_init_comment_list();
  lci_initialize_comp();
  tm_initialize_token_manager();
  set_msg_src_pos_filter(filter_current_pos);
  initial_switch_analyze_only = switch_analyze_only;
}

void fe_end() {
  if (fe_options && !fe_options->read_only_library) {
    lci_close_library();
  } else if (main_lib && !lf_lib_exists_at_path(lti_lib_path(main_lib))) {
    lf_write_library_file(main_lib);
  }
  lti_set_current_lib(nullptr);
}

int fdrv_initialize_frontend(cdrv_opts_struct *copts, fdrv_opts_struct *fopts) {
  fe_init(copts, fopts);
  return 0;
}

int fdrv_complete_frontend() {
  fe_end();
  return 0;
}

void fe_print_summary(const char *source, int errors, int warnings, int infos,
                      const fdrv_opts_struct *fopts) {
  fflush(stdout);
  bool printed = false;
  if (errors > 0) {
    fprintf(stderr, "Front end of %s failed with %i %s.", source, errors,
            errors == 1 ? "error" : "errors");
    printed = true;
  } else if (!fopts->no_zero_error_summary) {
    fprintf(stderr, "Front end of %s succeeded with no errors.", source);
    printed = true;
  }
  bool show_w = warnings > 0 && !fopts->no_warn_summary;
  bool show_i = infos > 0 && !fopts->no_info_summary;
  const char *ww = warnings == 1 ? "Warning" : "Warnings";
  const char *iw = infos == 1 ? "Info" : "Infos";
  if (show_w && show_i)
    fprintf(stderr, " (%i %s, %i %s)\n", warnings, ww, infos, iw);
  else if (show_w)
    fprintf(stderr, " (%i %s)\n", warnings, ww);
  else if (show_i)
    fprintf(stderr, " (%i %s)\n", infos, iw);
  else if (printed)
    fprintf(stderr, "\n");
}

// The analysis of one file. Runs with the jump point set by do_fe.
static int guarded_do_fe(const char *source, cdrv_opts_struct *copts, fdrv_opts_struct *fopts) {
  int entry_analyze_only = switch_analyze_only;
  int entry_switch_silent = switch_silent;
  int entry_silent = fopts->silent;
  const char *compile_args = copts->info_options;

  if (fopts->retain_comments) cmt_free_comment_list();
  tm_use_token_manager(tm_normal);
  errno = 0;
  bool started = tm_start_token_manager(source);
  int open_error = errno;
  if (!started) {
    error_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "Unable to read source file %s", source);
    // Only a file that is gone leaves the unit map; one that cannot be
    // read for another reason (permissions, no descriptors) stays.
    lib_info_struct *lib = lti_current_lib();
    if (open_error == ENOENT && lib && lbh_lookup_source_info(lti_lib_source_hashtbl(lib), source)) {
      information_msg(nullptr, NULL_SOURCE_POSITION, "Unable to read file %s, deleting it from UNIT.MAP",
                      source);
      lti_del_lib_source(source, lib);
    }
    switch_analyze_only = entry_analyze_only;
    return -1;
  }
  if (fopts->display_source_context) {
    fopts->silent = 1;
    switch_silent = 1;
  }
  lci_start_source(source, compile_args);
  if (entry_analyze_only) {
    if (fopts->ada2005_mode)
      warning_msg(nullptr, NULL_SOURCE_POSITION, nullptr,
                  "compiler operating in analyze-only mode due to -2005 switch");
    else
      information_msg(nullptr, NULL_SOURCE_POSITION, "compiler operating in analyze-only mode");
  }
  prs_parse_compilation();

  switch_analyze_only = entry_analyze_only;
  switch_silent = entry_switch_silent;
  fopts->silent = entry_silent;

  int errors = get_msg_count(ERROR_MSG | INTERNAL_MSG);
  if (!fopts->silent)
    fe_print_summary(source, errors, get_msg_count(WARNING_MSG), get_msg_count(INFO_MSG), fopts);
  int severity = max_error_severity();
  if (entry_analyze_only && severity <= 2) severity = -1;
  lci_finish_source(severity);
  fflush(stdout);
  return errors > 0 ? -1 : 0;
}

int do_fe(const char *source, const char *il_name, cdrv_opts_struct *copts, fdrv_opts_struct *fopts) {
  (void)il_name;
  int entry_analyze_only = switch_analyze_only;
  bool handlers = !copts->no_sig_handler;
  if (handlers) fe_install_handlers();

  int status;
  if (sigsetjmp(ErrorEnv, 1) != 0) {
    // Back from fe_sig_handler.
    fe_save_library();
    fflush(stdout);
    status = STATUS_ABORT;
  } else {
    guard_active = 1;
    try {
      status = guarded_do_fe(source, copts, fopts);
    } catch (const fatal_internal_error &) {
      if (!handlers) {
        // Without the guard ("-ns") a failed check ends the process the way
        // the abort signal does by default.
        signal(SIGABRT, SIG_DFL);
        abort();
      }
      fe_save_library();
      fe_report_fatal(SIGABRT);
      fflush(stdout);
      status = STATUS_ABORT;
    }
  }
  guard_active = 0;
  if (handlers) fe_set_handler();

  if (status == STATUS_ABORT) {
    (void)entry_analyze_only;
    tm_initialize_token_manager();
  } else if (status == -1) {
    tm_use_token_manager(tm_normal);
  }
  return status;
}

int fdrv_frontend_file(const char *source, const char *il_name, cdrv_opts_struct *copts,
                       fdrv_opts_struct *fopts) {
  return do_fe(source, il_name, copts, fopts);
}
