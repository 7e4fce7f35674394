// The compiler's main program: the loop over the source files, the road of
// one file from its derived names to its information file, the summary
// lines, the restart after a fatal internal error, and phase timing.
#include "cdrv.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "banner.h"
#include "bdrv.h"
#include "diag.h"
#include "fdrv.h"
#include "filekind.h"
#include "heap.h"
#include "lci.h"
#include "lf.h"
#include "msgrec.h"
#include "fdrv.h"
#include "status.h"
#include "switches.h"

// Drives a whole compiler run. cdrv_main reads the options and initialises the parts,
// compile_files takes the sources in turn, and cdrv_compile_file leads each through front end,
// back end, information file and listers, joining their results bit by bit into one status. A
// front end abort is passed up as STATUS_ABORT, and process_abort then starts a new process for
// the files that are left. Timing works on shared static clocks, where each add_time call closes
// the span opened by the one before.
const char *const STANDARD_FILE_NAME = "standard.ada";

const char *argv0 = nullptr;
// Only status 0 counts as success; a file that ends with any other status, such as 4, is counted
// in fail_count.
int success_count = 0, fail_count = 0;

static heap_struct *cdrv_heap = nullptr;
// There is a single mark, set and released by cdrv_compile_file, so that function must not be
// entered again while a file is in progress.
static mark_struct cdrv_mark_struct;
static long semi_total = 0, line_total = 0;

// Indexed by the phase numbers passed to add_time. The last entry, 7, is filled in by print_times
// from the start of the compilation.
phase_stat_struct phase_stats[NUM_PHASES] = {
    {"", {}, {}},         {"Analyzer+emitter", {}, {}}, {"", {}, {}},      {"", {}, {}},
    {"Back End", {}, {}}, {"Lister", {}, {}},           {"Cross reference", {}, {}},
    {"Whole Compiler", {}, {}}};

static bool timing_started = false;
static time_struct first_time_ever, first_time_this_compilation, last_time;
static void *first_sbrk_ever = nullptr, *first_sbrk_this_compilation = nullptr;

// ---------------------------------------------------------------------------
// Global switches

void set_global_switches(cdrv_opts_struct *copts, fdrv_opts_struct *fopts) {
  // Copies the options into the global switches. cdrv_compile_file calls this for each file after
  // adjusting the options, so a value changed only in a switch is overwritten at the next file.
  switch_analyze_only = fopts->analyze_only;
  switch_emit_trace = fopts->emit_trace;
  switch_suppress_all = fopts->suppress_all;
  // Local debug information needs debugger symbols, so it forces them to 1 whatever debugger_syms
  // says.
  switch_debugger_syms = fopts->local_dbg_info ? 1 : fopts->debugger_syms;
  if (fopts->local_dbg_info) switch_local_dbg_info = 1;
  switch_suppress_numeric_checks = fopts->suppress_numeric_checks;
  switch_no_heap_release = fopts->no_heap_release;
  switch_init_to_nonzero = fopts->init_to_nonzero;
  switch_save_xref_info =
      (copts->save_xref_info || fopts->gen_ext_xref_info || copts->run_qxref) ? 1 : 0;
  switch_force = copts->force;
  switch_error_count = fopts->max_errors;
  switch_recur_suppressed_msg = fopts->recur_suppressed_msg;
  set_current_suppressed_msg(fopts->suppressed_msg);
  // Cleared for each file; cdrv_compile_file compares it before and after the front end to learn
  // whether code was given up.
  switch_no_IL = 0;
  switch_silent = fopts->silent;
  switch_display_redundant_messages = fopts->display_redundant_messages;
  switch_save_msg_file = copts->save_msg_file;
  switch_continuous_listing = copts->run_lister ? 1 : 0;
  switch_error_listing = copts->error_listing;
  switch_histogram_mralloc = fopts->histogram_mralloc;
  switch_record_listing = fopts->record_listing;
  switch_packed_record_listing = fopts->packed_record_listing;
  switch_aliasing_info = fopts->aliasing_info;
}

// ---------------------------------------------------------------------------
// Timing

void sum_time(const time_struct *a, const time_struct *b, time_struct *r) {
  // The result may be one of the operands, as in add_time, because each field is read before it is
  // written and is not used again.
  r->wall = a->wall + b->wall;
  r->cpu = a->cpu + b->cpu;
  r->sys = a->sys + b->sys;
  r->child_cpu = a->child_cpu + b->child_cpu;
  r->child_sys = a->child_sys + b->child_sys;
}

void diff_time(const time_struct *later, const time_struct *earlier, time_struct *r) {
  r->wall = later->wall - earlier->wall;
  r->cpu = later->cpu - earlier->cpu;
  r->sys = later->sys - earlier->sys;
  r->child_cpu = later->child_cpu - earlier->child_cpu;
  r->child_sys = later->child_sys - earlier->child_sys;
}

long diff_memory(const void *later, const void *earlier) {
  return (long)((const char *)later - (const char *)earlier);
}

void set_phase_name(int phase, const char *name) {
  // Numbers outside the table are ignored. The name is stored as a pointer, so the text must
  // outlive the table's use.
  if (phase >= 0 && phase < NUM_PHASES) phase_stats[phase].name = name;
}

int first_available_phase_number() { return 2; }
int last_available_phase_number() { return 3; }

// Charges the time since the previous call to the given phase: with calls at 10.0 and 12.5 seconds
// the phase gets 2.5. Phase 0 charges nothing and marks the start of a compilation. A call left
// out would add its span to the next phase.
void add_time(int phase) {
  time_struct now;
  get_time(&now);
  // The first call sets the origin for print_summary and makes last_time equal to now, so its own
  // span is zero.
  if (!timing_started) {
    timing_started = true;
    first_time_ever = now;
    last_time = now;
    first_sbrk_ever = dynamic_memory_end();
  }
  if (phase == 0) {
    first_time_this_compilation = now;
    first_sbrk_this_compilation = dynamic_memory_end();
  } else if (phase > 0 && phase < NUM_PHASES) {
    phase_stat_struct *p = &phase_stats[phase];
    diff_time(&now, &last_time, &p->phase_time);
    sum_time(&p->total_phase_time, &p->phase_time, &p->total_phase_time);
  }
  last_time = now;
}

// Gives 0 for a span without measurable time instead of dividing by it; 300 semicolons in 2
// seconds make 9000 per minute.
static double per_minute(double count, double wall) { return wall > 0 ? count * 60.0 / wall : 0.0; }

void print_times(const char *name, int speed_test) {
  get_time(&last_time);
  phase_stat_struct *whole = &phase_stats[7];
  diff_time(&last_time, &first_time_this_compilation, &whole->phase_time);
  // Added before the speed test returns, so the totals for print_summary are right in both output
  // forms.
  semi_total += lex_nb_semicolons;
  line_total += lex_nb_lines;
  fflush(stdout);
  if (speed_test) {
    double wall = whole->phase_time.wall;
    fprintf(stderr, "%5.3f secs %6.0f spm %6.0f lpm %7d lines\t%s\n", wall,
            per_minute(lex_nb_semicolons, wall), per_minute(lex_nb_lines, wall), lex_nb_lines,
            name);
    return;
  }
  fprintf(stderr, "\nTimes for %s (%d semicolons, %d lines)\n", name, lex_nb_semicolons,
          lex_nb_lines);
  int lines_printed = 0;
  for (int i = 1; i < NUM_PHASES; i++) {
    const time_struct *t = &phase_stats[i].phase_time;
    if (!(t->wall > 0)) continue;
    // The whole-compiler line is left out when at most one phase was printed, as it would add
    // nothing to that line.
    if (i == 7 && lines_printed <= 1) continue;
    fprintf(stderr, "%5.1f wall %5.1f cpu %5.1f sys %6.0f spm\t%s\n", t->wall,
            t->cpu + t->child_cpu, t->sys + t->child_sys, per_minute(lex_nb_semicolons, t->wall),
            phase_stats[i].name);
    lines_printed++;
  }
  fprintf(stderr, "heap bytes %ld, ", (long)mr_total_bytes);
  // Reset so that the next file reports only its own heap use.
  mr_total_bytes = 0;
  void *end = dynamic_memory_end();
  // During the first compilation both starting points are equal and one figure is enough; later
  // ones also show the growth since the process began.
  if (first_sbrk_this_compilation == first_sbrk_ever)
    fprintf(stderr, "high water %ld ", diff_memory(end, first_sbrk_this_compilation));
  else
    fprintf(stderr, "high water %ld %ld ", diff_memory(end, first_sbrk_this_compilation),
            diff_memory(end, first_sbrk_ever));
  host_print_blocks_allocated();
  fprintf(stderr, "\n\n");
}

void print_summary(int speed_test) {
  get_time(&last_time);
  time_struct total;
  diff_time(&last_time, &first_time_ever, &total);
  fflush(stdout);
  if (speed_test) {
    fprintf(stderr, "Totals: %d files, %ld semicolons\n", files->num_strings, semi_total);
    fprintf(stderr, "%5.3f secs %6.0f spm %6.0f lpm %7ld lines\tTotal\n", total.wall,
            per_minute(semi_total, total.wall), per_minute(line_total, total.wall), line_total);
  } else {
    fprintf(stderr, "Totals: %d files, %ld semicolons, %ld lines\n", files->num_strings,
            semi_total, line_total);
    fprintf(stderr, "%5.1f wall %5.1f cpu %5.1f sys %6.0f spm\tTotal\n", total.wall,
            total.cpu + total.child_cpu, total.sys + total.child_sys,
            per_minute(semi_total, total.wall));
  }
}

// ---------------------------------------------------------------------------
// Initialisation and shut-down

int cdrv_initialize(cdrv_opts_struct *copts, fdrv_opts_struct *fopts) {
  // The heap must exist before anything is compiled, and the parts start in order, stopping at the
  // first one that fails. With standard_ol the standard unit is compiled here, before the files of
  // the command line, and its status becomes the result.
  cdrv_heap = mr_new_heap();
  set_global_switches(copts, fopts);
  int status = bdrv_initialize_rts_identifier();
  if (status == 0) status = fdrv_initialize_frontend(copts, fopts);
  if (status == 0) status = bdrv_initialize_backend();
  if (status == 0) status = lsdrv_initialize_lister(copts, fopts);
  if (status != 0) return status;
  if (copts->standard_ol) return cdrv_compile_file(STANDARD_FILE_NAME, copts, fopts);
  return 0;
}

int cdrv_shutdown(cdrv_opts_struct *, fdrv_opts_struct *) {
  // All parts are closed even when the front end reports a failure, and only the front end's
  // status is returned.
  int status = fdrv_complete_frontend();
  bdrv_complete_backend();
  lsdrv_complete_lister();
  if (cdrv_heap) {
    mr_return_heap(cdrv_heap);
    cdrv_heap = nullptr;
  }
  return status;
}

// ---------------------------------------------------------------------------
// One source file

int cdrv_compile_file(const char *source, cdrv_opts_struct *copts, fdrv_opts_struct *fopts) {
  copts->current_status = 0;
  mr_mark(cdrv_heap, &cdrv_mark_struct);

  // The order matters: the cross-reference lister switches on save_xref_info, which in turn
  // switches on keep_info. The global switches are copied only afterwards, so they see the
  // adjusted options. The changes stay in copts for the files that follow.
  if (fopts->gen_ext_xref_info || copts->run_qxref) copts->save_xref_info = 1;
  if (copts->run_qxref || copts->save_xref_info || fopts->gen_ext_xref_info) copts->keep_info = 1;
  if (fopts->analyze_only) copts->runfe_only = 1;
  set_global_switches(copts, fopts);

  if (copts->print_stats) add_time(0);

  const char *simple_name = extract_file_name(source);
  const char *norm_name = normalized_filename(source, cdrv_heap);
  const char *il_name = derivative_full_filename(norm_name, lti_current_lib(), Intermediate, cdrv_heap);
  const char *info_name = derivative_full_filename(norm_name, lti_current_lib(), Info, cdrv_heap);
  // Removed before the work starts, so a compilation that fails leaves no information file of an
  // earlier run.
  if (file_exists(info_name)) remove_file(info_name, fopts->verbose);

  if (!fopts->quiet && !fopts->speed_test) {
    fflush(stdout);
    time_t now = time(nullptr);
    char when[64];
    struct tm tmv;
    localtime_r(&now, &tmv);
    strftime(when, sizeof when, "%a %b %e %H:%M:%S %Y\n", &tmv);
    fprintf(stderr, "Compiling '%s': %s\n", source, when);
  }

  start_msg_recording(norm_name);

  int status = 0;
  bool aborted = false;
  bool il_produced = true;
  bool degrade = false;

  // Compares the pointer, not the text. Only the call from cdrv_initialize skips the front end; a
  // user's file that happens to be called standard.ada goes through it.
  if (source != STANDARD_FILE_NAME) {
    int no_il_before = switch_no_IL;
    if (!copts->info_options) copts->info_options = "";
    int fe = fdrv_frontend_file(norm_name, il_name, copts, fopts);
    // An abort is remembered in its own flag because status is worked with as a byte from here on.
    // STATUS_ABORT is restored on return, so that compile_files can recognise it.
    if (fe == STATUS_ABORT) {
      status = 255;
      aborted = true;
    } else {
      status = fe & 0xff;
    }
    // The front end changed the switch while working, so there is no code to compile. For the
    // static analyzer the file still goes on, but degrade keeps it from passing as fully compiled.
    if (switch_no_IL != no_il_before) {
      il_produced = fopts->for_static_analyzer;
      if (il_produced) degrade = true;
    }
  }

  if (copts->print_stats) add_time(1);

  if ((copts->save_xref_info || fopts->gen_ext_xref_info) && !aborted) fe_build_xref_info();

  enum { NOTHING, BACKEND_ONLY, NO_INFO, WRITE_INFO } next = NOTHING;
  // After an abort neither back end nor information file follows. Without a current source, or in
  // a recursive call, there is no information to write. An analysis that need not keep its
  // information skips both steps too.
  if (aborted)
    next = NOTHING;
  else if (!current_src_info || in_recursive_call)
    next = BACKEND_ONLY;
  else if (copts->runfe_only && !copts->keep_info && !copts->force)
    next = NO_INFO;
  else
    next = WRITE_INFO;
  end_msg_recording();

  if (next == BACKEND_ONLY || next == WRITE_INFO) {
    bool backend_ok = false;
    // Status 255 stops the back end unless force is set, while warnings let it run.
    if (il_produced && !copts->runfe_only && (status != 255 || copts->force)) {
      // Joined with OR, so the front end's warnings survive a clean back end: 4 and 0 give 4. A
      // front end 4 with a back end 1 gives 5, which backend_ok does not accept without force.
      status |= bdrv_backend_file(norm_name, il_name, copts, fopts) & 0xff;
      backend_ok = status == 0 || status == 4 || copts->force;
    }
    if (next == WRITE_INFO) {
      // backend_ok stays false when the back end did not run, so a source that was only analysed
      // is marked as well. A severity above 2 is left as it is.
      bool unchanged = status == 0 && !degrade && backend_ok;
      if (!unchanged && current_src_info && lti_source_maxsev(current_src_info) <= 2)
        lti_set_source_maxsev(-1, current_src_info);  // analysed, no code
      lci_write_info_file(current_src_info);
    }
  }

  // The back end removes this file itself; this covers the paths on which it was not called.
  if (file_exists(il_name) && !fopts->keep_all && !copts->keep_il) remove_file(il_name, fopts->verbose);
  // After a failure the listers run only if the source exists, since a source that could not be
  // found has nothing to list.
  if (status == 0 || file_exists(norm_name))
    status |= lsdrv_lister_file(norm_name, copts, fopts) & 0xff;
  if (copts->print_stats) print_times(simple_name, fopts->speed_test);
  // The derived names above are invalid from here on; simple_name is not among them, as it comes
  // from the source argument.
  mr_release(cdrv_heap, &cdrv_mark_struct);
  lci_set_current_source_null();

  copts->current_status = (char)status;
  return aborted ? STATUS_ABORT : status;
}

// ---------------------------------------------------------------------------
// The files of the command line

int compile_files() {
  int result = 0;
  for (int i = 0; i < files->num_strings; i++) {
    int status = cdrv_compile_file(files->strings[i], &cdrv_opts, &fdrv_opts);
    result |= status;
    if (status == 0)
      success_count++;
    else
      fail_count++;
    // When the last file aborts and switch_no_last_exec is set, no new process is needed and the
    // loop ends in the normal way.
    if (status == STATUS_ABORT && !(i == files->num_strings - 1 && switch_no_last_exec))
      process_abort(i);
  }
  return result;
}

// Returns only when no files are left; then files has been emptied, which also ends the loop in
// compile_files and suppresses the closing totals in cdrv_main. Otherwise the process is replaced
// or exits.
void process_abort(int failed_index) {
  // The totals are printed now because the counters are lost when the new process takes over.
  if (cdrv_opts.print_stats && files->num_strings > 1) print_summary(fdrv_opts.speed_test);
  if (failed_index > 0 && !fdrv_opts.quiet && !(fdrv_opts.speed_test && fail_count == 0)) {
    fflush(stdout);
    fprintf(stderr, "Total: %d files compiled: %d successful, %d unsuccessful.\n",
            failed_index + 1, success_count, fail_count);
  }
  if (switch_no_exec) exit_process(STATUS_FAIL);

  // The failed file is tried again in the new process, unless a fresh
  // process would fail on it the same way.
  int first_kept = failed_index;
  // With five files and a failure at index 2, the new process gets files 2, 3 and 4. At index 0
  // the file was already the first of its process, so retrying it could restart forever; it is
  // dropped and files 1 to 4 remain.
  if (failed_index == 0 || switch_no_last_exec) first_kept = failed_index + 1;
  string_list_struct *rest = stl_new(files->num_strings);
  for (int i = first_kept; i < files->num_strings; i++) stl_add(rest, files->strings[i]);
  if (rest->num_strings == 0) {
    stl_cpy(files, rest);
    stl_dispose(rest);
    return;
  }

  // The new process puts the library's default switches in front of its
  // arguments itself, so only the options of the command line go along.
  string_list_struct *args = stl_new(16);
  stl_add(args, argv0);
  string_list_struct *opts = ccmd_restart_options();
  for (int i = 0; i < opts->num_strings; i++) stl_add(args, opts->strings[i]);
  for (int i = 0; i < rest->num_strings; i++) stl_add(args, rest->strings[i]);
  stl_prep(args);

  if (!fdrv_opts.quiet) {
    fflush(stdout);
    fprintf(stderr, "Restarting qcomp with remaining %d files\n%s\n", rest->num_strings,
            "------------------------------------------------");
  }
  reboot_program(args->strings);
  // Reached only if the new program could not be started.
  exit_process(STATUS_FAIL);
}

// ---------------------------------------------------------------------------
// main

// The library's default compilation switches go in front of the command
// line; reading them opens the library of the current directory.
static const char *library_default_switches() {
  // The identifier is set first, because it has to be in place when the library is opened.
  // cdrv_initialize sets it again once all options are known.
  bdrv_initialize_rts_identifier();
  lci_initialize_comp();
  return lti_lib_dfltcompsw(lti_current_lib());
}

static lib_info_struct *open_current_library() {
  lci_initialize_comp();
  return lti_current_lib();
}

int cdrv_main(int argc, char **argv) {
  argv0 = argv[0];
  init_state(argv0);
  // These hooks must be in place before the arguments are processed, since that is when the
  // library's default switches are asked for.
  ccmd_lib_default_switches_hook = library_default_switches;
  msg_file_library.current_library = lti_current_lib;
  msg_file_library.open_current_library = open_current_library;

  bool help = argc < 2;
  if (!help) {
    ccmd_process_args(argc, argv);
    // The installation root taken from the executable is an information
    // message: shown with "-v" or "+m i".
    host_note_default_root(fdrv_opts.verbose || (fdrv_opts.suppressed_msg & INFO_MSG) == 0);
    help = ccmd_give_help;
  }
  if (help) {
    print_usage("qcgen", "[options ...] [file ...]", "qcgen.inf");
    exit_process(STATUS_QUIT);
  }

  if (!fdrv_opts.quiet)
    _print_copyright("qcgen", 0);
  else if (cdrv_opts.minus_0)
    print_host("qcgen");

  if (fdrv_opts.verbose) {
    fflush(stdout);
    for (int i = 0; i < argc; i++) fprintf(stderr, "%s ", argv[i]);
    fprintf(stderr, "\n");
  }

  if (files->num_strings == 0) {
    // With minus_0 and no files the run was only meant to print its banner, so it ends without the
    // error message.
    if (cdrv_opts.minus_0) exit_process(STATUS_QUIT);
    external_err(1, "No source file specified");
  }

  int status = cdrv_initialize(&cdrv_opts, &fdrv_opts);
  if (status != 0) external_err(1, "Could not initialize compiler driver");
  status |= compile_files();

  // With a single file the totals would only repeat what was already printed for it.
  if (files->num_strings > 1) {
    if (cdrv_opts.print_stats) print_summary(fdrv_opts.speed_test);
    if (!fdrv_opts.quiet && !(fdrv_opts.speed_test && fail_count == 0)) {
      fflush(stdout);
      fprintf(stderr, "Total: %d files compiled. %d successful, %d unsuccessful.\n",
              files->num_strings, success_count, fail_count);
    }
  }
  if (fdrv_opts.histogram_mralloc) mr_print_histogram_mralloc();
  // A failing shutdown turns a clean run into status 1 but does not hide an earlier failure.
  if (cdrv_shutdown(&cdrv_opts, &fdrv_opts) != 0 && status == 0) status = 1;
  // Narrowed to a signed byte, so 255 is passed on as -1.
  exit_process((signed char)status);
  return status;
}
