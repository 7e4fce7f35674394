// The compiler's main program and per-file driver.
#pragma once

#include "options.h"
#include "host.h"
#include "util.h"

// Name of the pseudo-source of package Standard. The driver recognises it
// by the identity of this pointer, not by comparing text.
extern const char *const STANDARD_FILE_NAME;

struct phase_stat_struct {
  const char *name;
  time_struct phase_time;        // the phase in the current file
  time_struct total_phase_time;  // summed over all files
};

enum { NUM_PHASES = 8 };
extern phase_stat_struct phase_stats[NUM_PHASES];

extern const char *argv0;
extern int success_count, fail_count;

int cdrv_main(int argc, char **argv);
int compile_files();
void process_abort(int failed_index);
void print_summary(int speed_test);
int cdrv_initialize(cdrv_opts_struct *copts, fdrv_opts_struct *fopts);
int cdrv_compile_file(const char *source, cdrv_opts_struct *copts, fdrv_opts_struct *fopts);
// Non-zero when a library file that had to be written was not.
int cdrv_shutdown(cdrv_opts_struct *copts, fdrv_opts_struct *fopts);
void set_global_switches(cdrv_opts_struct *copts, fdrv_opts_struct *fopts);

// Phase timing ("-T").
void add_time(int phase);
void print_times(const char *simple_name, int speed_test);
void set_phase_name(int phase, const char *name);
int first_available_phase_number();
int last_available_phase_number();
void sum_time(const time_struct *a, const time_struct *b, time_struct *result);
void diff_time(const time_struct *later, const time_struct *earlier, time_struct *result);
long diff_memory(const void *later, const void *earlier);
