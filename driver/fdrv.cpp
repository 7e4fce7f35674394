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
#include "ilgen.h"
#include "lci_units.h"
#include "lexinput.h"
#include "parser.h"
#include "p_pragmas.h"
#include "rti.h"
#include "scanner.h"
#include "scn_limited.h"
#include "tm.h"
#include "cmt.h"
#include "status.h"
#include "switches.h"

static fdrv_opts_struct *fe_options = nullptr;
static cdrv_opts_struct *fe_cdrv_options = nullptr;
static sigjmp_buf ErrorEnv;
static volatile sig_atomic_t guard_active = 0;
// Set by the signal handler: the library is written after the jump.
static volatile sig_atomic_t library_write_pending = 0;
static int initial_switch_analyze_only = 0;
// IL generation is not part of this build: a run that asks for code
// analyses its sources, records them as analysed with no code, and reports
// each one as not compiled.
static const bool il_generation_built = false;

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

static void do_fe_recurse_hook(const char *source, const char *lib_path, const char *comp_switches, bool limited);
static void do_fe_pre_compile_hook(const char *source, const char *lib_path, const char *comp_switches);
static void fe_autoreg_unit(const char *full_name, unit_kind_class_enum uclass, source_info_struct *preserve);

// A fatal error during start-up happens before any jump point exists:
// report it and end the run.
static void fe_startup_fatal(int sig) {
  signal(sig, SIG_DFL);
  fe_report_fatal(sig);
  fflush(stdout);
  fflush(stderr);
  _exit(255);
}

void fe_init(cdrv_opts_struct *copts, fdrv_opts_struct *fopts) {
  fe_options = fopts;
  fe_cdrv_options = copts;
  lci_install_comp_unit_layer(true);
  lci_analysis_hooks.recurse = do_fe_recurse_hook;
  lci_analysis_hooks.pre_compile = do_fe_pre_compile_hook;
  lci_analysis_hooks.autoreg_unit = fe_autoreg_unit;
  mr_the_current_heap = mr_new_heap();
  if (fopts->retain_comments) cmt_init_comment_list();
  lci_initialize_comp();
  tm_initialize_token_manager();
  set_msg_src_pos_filter(filter_current_pos);
  initial_switch_analyze_only = switch_analyze_only;
  if (!il_generation_built) switch_analyze_only = 1;
  EMIT_initialize();
  switch_analyze_only = initial_switch_analyze_only;
  start_msg_recording("standard.ada");
  bool handlers = !copts->no_sig_handler;
  struct sigaction old_handler[NUM_GUARDED];
  bool saved[NUM_GUARDED] = {};
  if (handlers) {
    fe_ensure_signal_stack();
    for (int i = 0; i < NUM_GUARDED; i++) {
      struct sigaction sa;
      memset(&sa, 0, sizeof sa);
      sa.sa_handler = fe_startup_fatal;
      sigemptyset(&sa.sa_mask);
      sa.sa_flags = SA_ONSTACK | SA_NODEFER;
      saved[i] = sigaction(guarded_signals[i], &sa, &old_handler[i]) == 0;
      if (!saved[i]) {
        fflush(stdout);
        fprintf(stderr, "Couldn't attach fe_sig_handler.\n");
      }
    }
  }
  try {
    if (host_test_hooks.analysis_fault) host_test_hooks.analysis_fault("standard.ada");
    build_package_standard();
    region_state_initialize();
    lci_read_all_unitless_sources();
  } catch (const fatal_internal_error &) {
    fe_startup_fatal(SIGABRT);
  }
  if (handlers) {
    for (int i = 0; i < NUM_GUARDED; i++) {
      if (saved[i] && sigaction(guarded_signals[i], &old_handler[i], nullptr) != 0) {
        fflush(stdout);
        fprintf(stderr, "Couldn't reestablish old signal handler.\n");
      }
    }
  }
  end_msg_recording();
}

// False when a library file was read with errors, or one that had to be
// written was not.
bool fe_end() {
  bool written = true;
  // Library files read with errors were reported and are left as they
  // were: the run does not count as a success.
  if (main_lib && lti_lib_read_with_errors(main_lib)) written = false;
  if (fe_options && !fe_options->read_only_library) {
    if (main_lib && !lti_close_library(main_lib)) written = false;
    lci_set_current_lib(nullptr);
  } else if (main_lib && !lf_lib_exists_at_path(lti_lib_path(main_lib))) {
    lf_write_library_file(main_lib);
  }
  lti_set_current_lib(nullptr);
  return written;
}

int fdrv_initialize_frontend(cdrv_opts_struct *copts, fdrv_opts_struct *fopts) {
  fe_init(copts, fopts);
  if (copts->search_and_reg) lci_set_search_and_reg();
  return 0;
}

int fdrv_complete_frontend() { return fe_end() ? 0 : 1; }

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

// A source without units and without errors (a file of configuration
// pragmas) gives its library its configuration.
static void fe_store_library_config(int severity) {
  if (current_src_info != nullptr && current_src_info->unit_info_list_head == nullptr && severity <= 9)
    cfg_init_lib_config_from_source_config();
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
  bool emitting = entry_analyze_only == 0 && il_generation_built;
  if (!emitting) switch_analyze_only = 1;
  region_state_start_file();
  lci_start_source(source, compile_args);
  cfg_init_source_config_from_lib_config();
  prs_comp_unit_reset_state();
  if (emitting) EMIT_file_begin(source, compile_args, nullptr, nullptr);
  if (entry_analyze_only) {
    if (fopts->ada2005_mode)
      warning_msg(nullptr, NULL_SOURCE_POSITION, nullptr,
                  "compiler operating in analyze-only mode due to -2005 switch");
    else
      information_msg(nullptr, NULL_SOURCE_POSITION, "compiler operating in analyze-only mode");
  }
  if (host_test_hooks.analysis_fault) host_test_hooks.analysis_fault(source);
  prs_parse_compilation();
  if (emitting) EMIT_file_end();

  switch_analyze_only = entry_analyze_only;
  switch_silent = entry_switch_silent;
  fopts->silent = entry_silent;

  int severity = max_error_severity();
  if (!emitting && severity <= 2) severity = -1;
  if (!entry_analyze_only && !il_generation_built)
    error_msg(nullptr, NULL_SOURCE_POSITION, nullptr,
              "IL generation is not available in this build of the compiler; %s was not compiled", source);
  int errors = get_msg_count(ERROR_MSG | INTERNAL_MSG);
  if (!fopts->silent)
    fe_print_summary(source, errors, get_msg_count(WARNING_MSG), get_msg_count(INFO_MSG), fopts);
  fe_store_library_config(severity);
  lci_finish_source(severity);
  region_state_end_file();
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

// ---------------------------------------------------------------------------
// Sources read inside another compilation
// ---------------------------------------------------------------------------

static source_position_struct slurp_position() { return tm_current_position(); }

void do_fe_slurp(const char *source, const char *lib_path, const char *comp_args, bool cfg_pragmas, bool limited) {
  int entry_analyze_only = switch_analyze_only;
  information_msg("10.1", slurp_position(), "Reading file %s", source);
  char full_buffer[HOST_MAX_PATH];
  const char *full = source;
  if (lib_path != nullptr && *lib_path != '\0' && source[0] != '/')
    full = full_path_name(lib_path, source, full_buffer, sizeof full_buffer);
  if (full == nullptr) full = source;
  push_msg_recording(full);
  push_scan_state();
  if (!tm_start_token_manager(full)) {
    pop_msg_recording();
    pop_scan_state();
    warning_msg("10.1.4(5)", slurp_position(), "continuing", "Unable to read file %s to find needed compilation unit",
                full);
    if (current_lib == main_lib) {
      information_msg(nullptr, slurp_position(), "Unable to read file %s, deleting it from UNIT.MAP", source);
      if (current_lib) lti_del_lib_source(source, current_lib);
    } else {
      information_msg(nullptr, slurp_position(), "Unable to read file %s", source);
    }
    fflush(stdout);
    return;
  }
  // The outer source's cross-reference builder is set aside while the
  // needed unit is read.
  if (switch_save_xref_info) push_xref_info();
  int saved_suppressed = current_suppressed_msg();
  set_current_suppressed_msg(switch_recur_suppressed_msg);
  heap_struct *saved_heap = mr_the_current_heap;
  region_state_start_recurse();
  if (!cfg_pragmas) cfg_push_source_config();
  if (!initial_switch_analyze_only && il_generation_built) switch_analyze_only = 0;
  lci_start_source(source, comp_args);
  if (switch_save_xref_info) push_xref_table();
  cfg_init_source_config_from_lib_config();
  int errors_before = get_msg_count(ERROR_MSG | INTERNAL_MSG);
  if (limited) {
    // The limited view: a whole-file structural scan that declares, for
    // each package, its visible part's types as incomplete types.
    scn_install_limited_view_ops();
    nesting_level++;
    tm_use_token_manager(tm_scanning);
    lti_set_source_limited_view(true, current_src_info);
    scn_parse_compilation(false, false, true);
    nesting_level--;
  } else {
    bool emitting = !switch_analyze_only;
    if (emitting) EMIT_file_begin(source, nullptr, nullptr, nullptr);
    prs_parse_compilation();
    if (emitting) EMIT_file_end();
  }
  if (switch_save_xref_info) pop_xref_table();
  int severity = max_error_severity();
  if (switch_analyze_only && severity <= 2) severity = -1;
  fe_store_library_config(severity);
  lci_finish_source(severity);
  if (!cfg_pragmas) cfg_pop_source_config();
  region_state_end_recurse();
  int new_errors = get_msg_count(ERROR_MSG | INTERNAL_MSG) - errors_before;
  pop_msg_recording();
  pop_scan_state();
  mr_the_current_heap = saved_heap;
  set_current_suppressed_msg(saved_suppressed);
  if (switch_save_xref_info) pop_xref_info();
  information_msg("10.1", slurp_position(), "End reading file %s with %d errors", source, new_errors);
  switch_analyze_only = entry_analyze_only;
  fflush(stdout);
}

static void do_fe_recurse_hook(const char *source, const char *lib_path, const char *comp_switches, bool limited) {
  do_fe_slurp(source, lib_path, comp_switches, false, limited);
}

static void do_fe_pre_compile_hook(const char *source, const char *lib_path, const char *comp_switches) {
  do_fe_slurp(source, lib_path, comp_switches, true, false);
}

static void fe_autoreg_unit(const char *full_name, unit_kind_class_enum uclass, source_info_struct *preserve) {
  // The registration tool takes the four classes a unit can have; the
  // lookup keys (any class, subprogram declarations) ask for the
  // declaration, which is what a context clause needs. The tool reports
  // its own failure.
  if (uclass != DECL_CLASS && uclass != BODY_CLASS && uclass != SUBUNIT_CLASS && uclass != RENAME_CLASS)
    uclass = DECL_CLASS;
  rti_autoreg_unit(full_name, static_cast<int>(uclass), preserve);
}

// The cross-reference file of the source just analysed.
void fe_build_xref_info() {
  // The end of the source, when the parser has not recorded it: the token
  // manager still stands on the file's end.
  xref_info_struct *table = xref_current_table();
  if (table != nullptr && table->source_length == 0 && scan_state_stack_top) xref_set_source_length(tm_current_position());
  xref_build_xref_info();
}
