// qreg: registers Ada source files in the program library of the current
// directory. It scans each source named on the command line (or every Ada
// source of a named directory, or of the whole library) with the structural
// scanner and records in UNIT.MAP which units each file declares; or it
// searches the library's source directories for the source of a named unit.
// The compiler starts it as a child process (rti.h).
#pragma once

#include "options.h"
#include "util.h"

// Driver state, set by the command line.
extern int rego_give_help;   // "-help", "-h": usage and stop
extern int rego_all;         // "-all": every source of the library
extern int rego_no_invalid;  // "-no": register without invalidation
extern int rego_keep_lib;    // "-cl": keep an ADA.LIB this run created
extern int rego_minus_0;     // "-0": with -q, the one-line identification
extern int rego_quiet;       // "-q": no banner
extern int rego_files_fnd;   // a file or directory argument was given
extern int rego_units_fnd;   // a unit request was given
extern int rego_exts_given;  // "-ext"
// File and directory arguments, in command-line order.
extern string_list_struct *rego_files;
// Unit requests: each is its option text followed by its arguments.
extern string_list_struct *rego_units;

// Exactly one (two) arguments in the following words, none beginning "-".
extern const ARGSCAN rego_1arg;
extern const ARGSCAN rego_2arg;
extern OPTDESC qreg_opts[];

void rego_process_args(int argc, char **argv);
// "-ext": the suffix list replaces the Ada source suffixes.
void handle_exts(string_list_struct *key_args, string_list_struct *args);
void rego_file_name_process(const char *arg, string_list_struct *file_list);
void qreg_all();
void qreg_files();
// The whole program; ends the process with its exit status.
[[noreturn]] void qreg_main(int argc, char **argv);
