// Command-line options: the generic option engine that every tool uses
// (option tables, argument rules, option files), the compiler's two option
// tables and option records, and the compiler's command-line processing.
//
// An option table is an array of OPTDESC rows ending with a row whose
// opt_name is null. opt_search finds the row of an argument; opt_apply
// collects the option's arguments by the row's rule, sets the row's flag,
// calls its handler and appends the option and its arguments to the row's
// receptor list. Flags are int fields (0 or 1) so that rows can point at
// them; every "BOOL" of the records below is such an int.
#pragma once

#include <cstdint>

#include "util.h"

// ---------------------------------------------------------------------------
// The option engine
// ---------------------------------------------------------------------------

// A validator of one option argument.
typedef bool (*opt_arg_check_fn)(const char *arg);

// The argument rule of an option.
struct ARGSCAN {
  int runin;         // the argument may follow the option text in the same word ("-O2")
  int16_t minargs;   // arguments required
  int16_t maxargs;   // arguments allowed
  opt_arg_check_fn ok_min;  // test of each required argument, or null
  opt_arg_check_fn ok_max;  // test of each optional argument (a failure ends them), or null
};

// A handler receives the collected list (the option text, then its
// arguments) and the whole argument list, whose cur_pos is already behind
// the option. The collected list lives for the rest of the process, so a
// handler may keep pointers into it.
typedef void (*opt_handler_fn)(string_list_struct *key_args, string_list_struct *args);

// One row of an option table.
struct OPTDESC {
  const char *opt_name;      // the option text with its "-" or "+"; null ends the table
  const char *new_opt_name;  // replaces the option text in what the receptor gets, or null
  const ARGSCAN *scan;       // the argument rule; null: no arguments
  int *flag;                 // set to 1 when the option is applied, or null
  opt_handler_fn xfunc;      // handler, or null
  // The variable holding the list that receives the option text and its
  // arguments, or null. A tool may point a row at a list of its own.
  string_list_struct **receptor;
};

// Exactly one argument in the next word, not beginning with "-".
extern const ARGSCAN as_exact1;
// Exactly one argument, run in or in the next word, not beginning with "-".
extern const ARGSCAN as_exact1_R;
// Exactly one argument in the next word, anything allowed.
extern const ARGSCAN as_exact1_D;

// True when the argument does not begin with "-".
bool not_dash(const char *arg);

// The first row whose option text has the same second character as `arg`,
// is a prefix of it, and is as long as `arg` or has a run-in rule; null
// when none matches (or the table is null).
OPTDESC *opt_search(OPTDESC *table, const char *arg);

// Applies `row` to the option at args->cur_pos and leaves cur_pos at the
// first word not consumed. `append`, when not null, receives the words the
// option consumed after its own word (a run-in argument stays part of the
// option word, which the caller records itself). Fatal external errors:
// "missing argument for option %s", "illegal argument to %s option: %s".
void opt_apply(OPTDESC *row, string_list_struct *args, string_list_struct *append);

// The handler of "-of" (option files): replaces the option and its file
// name in `args` by the words of the file and restarts parsing at
// position 0. Words are separated by blanks, tabs, carriage returns and
// newlines outside double quotes; a double quote switches quoting and is
// dropped (so "" is an empty word); a backslash before a double quote or a
// backslash stands for that character. Fatal external errors: "Can't read
// command line file %s.", a word of more than OPT_FILE_MAX_WORD characters,
// and more than OPT_FILE_MAX_EXPANSIONS option files in one process (a file
// that names itself).
void opt_options_file(string_list_struct *key_args, string_list_struct *args);
constexpr int OPT_FILE_MAX_WORD = 1023;
constexpr int OPT_FILE_MAX_EXPANSIONS = 1000;

// ---------------------------------------------------------------------------
// Option records
// ---------------------------------------------------------------------------

// The compiler driver's record (one instance, cdrv_opts).
struct cdrv_opts_struct {
  const char *info_options;  // the recorded compile-arguments line
  int minus_0;               // "-0"
  int force;                 // "-f"
  int keep_info;             // "-ki"
  int print_stats;           // "-T"
  int runfe_only;            // "-c"
  int search_and_reg;        // "-sr"
  int save_xref_info;        // "-xr"
  int save_xrn_info;
  int gen_standalone_html;
  int error_listing;         // "-le"
  int standard_ol;           // "-standard.ol"
  int save_msg_file;         // "-b"
  int no_sig_handler;        // "-ns"
  int keep_il;               // "-kil"
  int use_xrn_info;
  int use_xr_line_col;
  int run_lister;            // "-lc", "-lp", "-lr", "-nh"
  string_list_struct *lister_argv;      // "-xL"; then the lister's argument vector
  string_list_struct *lister_filename;  // "-lf" and the listing file
  int run_qxref;                        // "-lx"
  string_list_struct *qxref_argv;       // "-xX"; then the cross-reference lister's vector
  char current_status;                  // the status of the file being compiled
  void *target_dependent;               // the back end's record (&bdrv_opts)
};

// The back end's record (one instance, bdrv_opts).
struct bdrv_opts_struct {
  // The C compiler's argument vector: the program, a free slot (element 1)
  // for the generated file, then the flags.
  string_list_struct *be_argv;
};

enum capitalization_kind {
  unspecified_capitalization = 0,
  lower_case = 1,
  original_case = 2,
  identifiers_capitalized = 3,
  shortened_lower_case = 4,
  shortened_original_case = 5,
  shortened_identifiers_capitalized = 6,
  NUM_CAPITALIZATION_KINDS = 7
};

// The front end's record (one instance, fdrv_opts).
struct fdrv_opts_struct {
  int verbose;                  // "-v"
  int quiet;                    // "-q"
  int silent;                   // set while the source context is shown
  int keep_all;                 // "-ke"
  int debugger_syms;            // "-g", "-ga"
  int local_dbg_info;           // "-gl"
  int histogram_mralloc;        // "-hm"
  int speed_test;               // "-sp"
  int ada83_mode;               // "-83"
  int ada2005_mode;             // "-2005"
  int analyze_only;             // "-a", "-83", "-2005"
  int suppress_numeric_checks;  // "-N"
  int no_heap_release;          // "-nr"; "-nonr" clears it
  int no_heap_release_stmts;    // "-ks"
  int no_heap_release_nested;   // "-kn"
  int read_only_library;        // "-ro"
  int32_t heap_size;            // "-hs", kilobytes (16000)
  int init_to_nonzero;          // "-nz"
  int packed_record_listing;    // "-prl"
  int record_listing;           // "-rl"
  int suppress_all;             // "-s"
  int emit_trace;               // "-t"
  int aliasing_info;
  int gen_ext_xref_info;
  int new_attr_prag;            // "-ap"
  uint32_t max_primary_stack_object_su_size;  // all ones: no limit
  int emits_il_for_all_from_pkg_body;
  int32_t max_errors;           // "-e" (999)
  int32_t suppressed_msg;       // "-m", "+m" (1: information hidden)
  int32_t recur_suppressed_msg; // "-mr", "+mr" (255: all hidden in needed units)
  int display_source_context;   // "+m sc"
  int display_redundant_messages;  // "+m r"
  int verbose_warn83;           // "-ped"
  int no_zero_error_summary;
  int no_warn_summary;
  int no_info_summary;
  int emit_optim;               // "-eo" (1); "-noeo" clears it
  int emit_optim_trace;         // "-eot"
  int experimental;             // "-xx"
  const char *rts_config_id;    // "configuration"
  int rts_can_be_inlined;
  int mr_release_is_noop;
  int reclaim_at_top_level_only;  // set when the command line is parsed
  char expansion_char;            // read with the unit map
  const char *(*expand_source_file)(const char *source);
  int retain_comments;            // "-kc", "-translate"
  int retain_static_trees;        // "-kt", "-translate"
  int allow_late_inlines;         // "-late_inlines"
  int discard_names;              // "-discard_names"
  int suppress_aggregate_temps;   // "-suppress_aggregate_temps"
  int suppress_inlining;          // "-no_inlines"
  int for_static_analyzer;
  int32_t default_capitalization; // capitalization_kind, "-cap"
  int show_freezing;              // "-show_freezing"
  int for_cpp;                    // "-cppa", "-cppc", "-cppn", "-cppe"
  int use_all_cpp;                // "-cppa"
  int cpp_suppress_code;          // "-cppa"
};

extern cdrv_opts_struct cdrv_opts;
extern fdrv_opts_struct fdrv_opts;
extern bdrv_opts_struct bdrv_opts;

cdrv_opts_struct *cdrv_init_opt_defaults(cdrv_opts_struct *opts);
fdrv_opts_struct *fdrv_init_opt_defaults(fdrv_opts_struct *opts);

// ---------------------------------------------------------------------------
// Process-wide switches set by options (see also switches.h)
// ---------------------------------------------------------------------------

extern int ccmd_give_help;            // "-h", "-help"
extern int no_be_default;             // "-no_be_default"
extern int be_warnings_on;            // "+bw"
extern int debug_flag_passed_to_be;   // "-g", "-ga", "-gc"
extern int opt_level;                 // "-O": 0 default, 1 none, 3 one, 4 two, 5 three, 6 all
extern int sourcepos_spanning_info_needed;  // "-kspan"

// ---------------------------------------------------------------------------
// The compiler's tables and lists
// ---------------------------------------------------------------------------

extern OPTDESC qcomp_opts[];     // compiler driver
extern OPTDESC frontend_opts[];  // front end

extern string_list_struct *files;         // source names, in order
extern string_list_struct *non_files;     // options as processed, each with its arguments
extern string_list_struct *process_args;  // library default switches, then the arguments
extern string_list_struct *info_options;  // "qcomp" "SRC" and the recorded options
extern string_list_struct *lister_xargs;  // options passed to the lister
extern string_list_struct *qxref_xargs;   // options passed to the cross-reference lister
extern string_list_struct *be_options;    // words of "-pB", for the C compiler

// The library's default compilation switches are put in front of the
// command line, so they are also the first entries of non_files: the first
// ccmd_default_non_files entries of non_files came from them. A restarted
// compiler prepends them again itself, so a restart passes only the rest
// (ccmd_restart_options).
extern int ccmd_default_non_files;

// The non_files entries that came from the command line (and its option
// files), in order, as a new list: the options of a restart.
string_list_struct *ccmd_restart_options();

// What command-line processing needs of the program library. Unless the
// only argument is "-0", ccmd_process_args calls the hook, which
// initialises the run-time identifier, opens the program library of the
// current directory and returns the library's default compilation switches
// (words separated by blanks), or null for none. The driver or the library
// layer installs it; while none is installed there are no default switches.
typedef const char *(*ccmd_lib_default_switches_fn)();
extern ccmd_lib_default_switches_fn ccmd_lib_default_switches_hook;
// The default switches through the hook (null without one).
const char *ccmd_lib_default_switches();

// The whole command-line processing of the compiler: defaults, the
// library's default switches in front of the arguments, option files,
// options and source names, the recorded options line, the listers'
// argument vectors, then the site configuration (ccmd_post_process).
void ccmd_process_args(int argc, char **argv);

// Points cdrv_opts.target_dependent at bdrv_opts, creates bdrv_opts.be_argv
// and be_options, clears cdrv_opts.save_xref_info and sets
// fdrv_opts.reclaim_at_top_level_only.
void ccmd_pre_process();

// Appends a source name to the file list.
void ccmd_file_name_process(const char *arg, string_list_struct *file_list);
