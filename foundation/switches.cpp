/*
 * Storage for the process-wide switches: plain ints that begin at 0, except the error limit, which
 * begins at 999, so code that reads a switch before the driver has copied the options sees these
 * values.
 */
#include "switches.h"

int switch_analyze_only = 0;
int switch_emit_trace = 0;
int switch_suppress_all = 0;
int switch_debugger_syms = 0;
int switch_local_dbg_info = 0;
int switch_suppress_numeric_checks = 0;
int switch_no_heap_release = 0;
int switch_init_to_nonzero = 0;
int switch_save_xref_info = 0;
int switch_force = 0;
int switch_error_count = 999;
int switch_recur_suppressed_msg = 0;
int switch_no_IL = 0;
int switch_silent = 0;
int switch_display_redundant_messages = 0;
int switch_save_msg_file = 0;
int switch_continuous_listing = 0;
int switch_error_listing = 0;
int switch_histogram_mralloc = 0;
int switch_record_listing = 0;
int switch_packed_record_listing = 0;
int switch_aliasing_info = 0;
int switch_no_exec = 0;
int switch_no_last_exec = 0;
