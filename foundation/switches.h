// Process-wide switches. The compiler driver copies option fields into them
// before the first file and again at the start of every file; every other
// module reads them from here (see cdrv set_global_switches).
#pragma once

extern int switch_analyze_only;
extern int switch_emit_trace;
extern int switch_suppress_all;
extern int switch_debugger_syms;
extern int switch_local_dbg_info;
extern int switch_suppress_numeric_checks;
extern int switch_no_heap_release;
extern int switch_init_to_nonzero;
extern int switch_save_xref_info;
extern int switch_force;
extern int switch_error_count;          // the error limit of a source file
extern int switch_recur_suppressed_msg; // mask of kinds hidden in needed units
extern int switch_no_IL;                // set when an error stops IL generation
extern int switch_silent;
extern int switch_display_redundant_messages;
extern int switch_save_msg_file;
extern int switch_continuous_listing;
extern int switch_error_listing;
extern int switch_histogram_mralloc;
extern int switch_record_listing;
extern int switch_packed_record_listing;
extern int switch_aliasing_info;
extern int switch_no_exec;              // "-ne": no restart after a fatal internal error
extern int switch_no_last_exec;         // "-nle": no restart for the last file
