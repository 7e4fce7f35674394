// The builder qbgen: its option record and command line, the build loop of
// one main program (link attempt, recompilation, next attempt), one link
// attempt (closure of the main unit, time stamps, elaboration order,
// elaboration table, link), the elaboration order itself and the
// partition's configuration.
#pragma once

#include <cstdint>
#include <vector>

#include "lti.h"
#include "options.h"
#include "status.h"

struct heap_struct;
struct rts_prelink_item;
struct ldrv_opts_struct;

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

// The builder's record (one instance, bld_opts). Flags are ints (0 or 1)
// so that option rows can point at them.
struct bld_opts_struct {
  int vverb;                  // "-v": information messages, verbose linker
  int no_auto_reg;            // no automatic registration (always set)
  int no_recomp;              // "-nc"
  int no_ol_ood_recomp;       // "-no": a stale object only gives a warning
  int no_llink;               // "-nl", and library builds
  int keep_all;               // "-ke"
  int force;                  // "-f"
  int debugger_syms;          // "-g", "-ga"
  int td;                     // foreign-library use declared (no option sets it)
  int pragma_unit_set;        // "-pru"
  int debug;                  // "-d": the elaboration lists on every builder error
  int friendly;               // "-r": whole units before lone declarations
  int build;                  // inside the build loop: collect recompilation requests
  int quiet;                  // "-q"
  int minus_0;                // "-0"
  int show_compiler_warnings; // leave the messages of recompilations on
  int32_t pre_init_count;     // routines named with "-pre"
  string_list_struct *pre_init_list;
  rts_prelink_item *rts_info;            // "-rtsinfo" constants, in order
  string_list_struct *qcomp_options;     // compiler options passed to recompilations
  string_list_struct *pragma_unit_name;  // "-pru"
  string_list_struct *target_compiler_name;  // the configured compiler ("qcgen")
  string_list_struct *user_compiler_name;    // "-comp"
  const char *output_file_name;          // "-o", or null
  int build_all;                         // "-all"
  int build_ar;                          // "-ar"
  int build_sar;                         // "-sar"
  int build_if_out_of_date;              // "-if_out_of_date"
  ldrv_opts_struct *target_dependent;    // &ldrv_opts
  pragma_struct *linker_options_pragmas; // the partition's pragmas Linker_Options
};

extern bld_opts_struct bld_opts;
extern string_list_struct *bld_units;  // unit names of the command line, in order
extern int bcmd_give_help;
extern int link_warnings_on;     // "+bw"
extern int linker_trace_option;  // "-ev"
extern int debug_passed_to_be;   // "-g", "-ga", "-gc"
// Exit byte of the last compiler run that failed; 0 when none failed.
extern int qcomp_fail_status;

// The builder's option table.
extern OPTDESC qbuild_opts[];

bld_opts_struct *bld_init_defaults(bld_opts_struct *opts);
void bcmd_process_args(int argc, char **argv);
void bcmd_pre_process();
void bcmd_post_process();
void bcmd_unit_name_process(const char *arg, string_list_struct *list);

// The program: help, banner, one build per unit named (or the library
// build); returns the exit status.
int qbgen_main(int argc, char **argv);

// Builds one main program ("" in library-build mode); an 8-bit status.
int bld_build_program(const char *main_name, bld_opts_struct *opts);

// ---------------------------------------------------------------------------
// Elaboration bookkeeping
// ---------------------------------------------------------------------------

// Why a follower waits for a precursor.
enum dependence_kind_enum {
  No_Dependence = 0,     // only makes the precursor needed
  Decl_Dependence = 1,   // a with
  Body_Dependence = 2,   // pragma Elaborate
  Needs_Dependence = 3,  // pragma Elaborate_All
  RTS_Dependence = 4,    // generated code calls a run-time package
};

// State of a unit during the search for a dependence cycle.
enum circularity_enum {
  Not_Looking = 0,
  Looking_For_Spec_Cycle = 1,
  Looking_For_Body_Cycle = 2,
  Spec_Body_Circularity_Checked = 3,
  Looking_For_Needs_Cycle = 4,
  Needs_Circularity_Checked = 5,
};

struct bld_libunit_struct;
struct libunit_list_struct;

// A dependence of a follower on a precursor.
struct bld_follower_struct {
  bld_follower_struct *next;
  bld_libunit_struct *precursor_info;
  unit_info_struct *comp_unit;        // the follower's declaration, its body or a subunit
  unit_info_struct *libunit;          // the follower's library unit
  bld_libunit_struct *libunit_info;   // its record
  dependence_kind_enum dep_kind;
};

// The builder's record of one library unit (a declaration, or a body that
// is its own declaration), made for one link attempt.
struct bld_libunit_struct {
  bld_libunit_struct *next_in_hashtable;
  bld_libunit_struct *next_on_list;
  bld_libunit_struct *prev_on_list;
  libunit_list_struct *list_header;   // the list the unit is on, or null
  unit_info_struct *libunit;
  unit_info_struct *body_unit;        // its body, once found
  bld_follower_struct *spec_followers;   // newest first
  bld_follower_struct *body_followers;
  bld_follower_struct *needs_followers;
  int32_t spec_precursor_count;       // precursors still due before the declaration
  int32_t body_precursor_count;       // ... before the body (and its subunits)
  int32_t elab_level;                 // Elaborate_All level, from 0
  circularity_enum cycle_checking;
  bool propagating_level;
  bool unit_has_errors;               // its source compiled with errors
  bool info_out_of_date;              // its information cannot be trusted
  bool level_counted;                 // counted in the counter of its level
};

struct libunit_list_struct {
  bld_libunit_struct *first;
  const char *name;  // for trace output
};

constexpr int BLD_LIBUNIT_BUCKETS = 257;
constexpr int MAX_ELAB_ALL_LEVELS = 500;
constexpr int BLD_MAX_RECURSION = 20000;

// ---------------------------------------------------------------------------
// State of one link attempt (reset by bld_reset_attempt)
// ---------------------------------------------------------------------------

extern bool error_state;               // a builder error was reported
extern bool info_read_failed;          // an information file of the closure was not read whole
extern int32_t elab_routine_count;
extern int32_t included_sources_count;
extern const char *main_prio;          // argument text of the main pragma Priority, or null
extern int64_t newest_info_file_time;
extern std::vector<unit_info_struct *> pure_elab_list;
extern std::vector<unit_info_struct *> preelaborate_elab_list;
extern std::vector<unit_info_struct *> normal_elab_list;
extern std::vector<source_info_struct *> included_sources;
extern std::vector<unit_type_struct> compile_units_list;  // recompilation requests
extern feature_set_struct *all_features_used;
extern feature_set_struct *all_feature_restrictions;
extern pragma_qp_enum queuing_policy;
extern pragma_struct *merged_cfg_pragmas;
extern pragma_struct *merged_linker_options;
extern bld_libunit_struct *bld_libunit_table[BLD_LIBUNIT_BUCKETS];
extern int32_t elab_all_level_counts[MAX_ELAB_ALL_LEVELS];
extern bld_follower_struct *global_needs_follower_list[MAX_ELAB_ALL_LEVELS];
extern int32_t num_elab_all_levels;
extern libunit_list_struct needed_libunits;
extern libunit_list_struct processed_libunits;
extern libunit_list_struct ready_specs;
extern libunit_list_struct ready_libunits;

// Process-wide state of the link attempts.
extern heap_struct *list_heap;   // the attempt's heap, released to its mark per attempt
extern heap_struct *il_heap;     // current while the elaboration table is written
extern bool lib_open;            // the library was opened once
extern unit_info_struct *main_unit;
extern int bld_indent;           // depth of the dependence walk

// The front end's trace switch.
bool bld_trace();
// Whether builder messages are shown now (always outside build mode).
bool bld_messages_shown();
// Prints a line of a multi-line builder report on standard error when
// messages are shown.
void bld_report_line(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Empties the attempt's tables and lists and releases its heap to its mark.
void bld_reset_attempt();

// ---------------------------------------------------------------------------
// One link attempt
// ---------------------------------------------------------------------------

// One link attempt; 0, 255 or the linker's status. `requests` receives the
// recompilation requests after a failure and is emptied after a success.
int bld_ada_link(const char *main_name, std::vector<unit_type_struct> *requests);

// The builder's error routine. In build mode a problem that names a source
// or unit of the current library becomes a recompilation request (and a
// warning shown only with "-v"); otherwise it is an error.
void bld_error(unit_info_struct *unit, const char *source_name, const char *unit_name, unit_kind_enum kind,
               unit_kind_class_enum uclass, const char *format, ...) __attribute__((format(printf, 6, 7)));

void get_info(unit_info_struct *unit);
// Reads the information file of a source of the closure; false when it
// could not be read whole. A failure is remembered for the rest of the
// attempt, so that a later call does not take the half-read records for
// good ones.
bool bld_read_info(source_info_struct *source);
// Reports an information file that could not be read (a recompilation
// request when the source is in the current library) and marks the attempt
// so that it makes neither table nor link, also with "-f".
void bld_info_unreadable(unit_info_struct *unit, source_info_struct *source);
void check_source_time_stamp(unit_info_struct *unit, source_info_struct *source);
void do_src_deps(unit_info_struct *unit);
void do_dep_ons(unit_info_struct *spec_unit, unit_info_struct *unit);
void do_rts_needs(unit_info_struct *spec_unit, unit_info_struct *unit);
void mark_libunit_as_needed(unit_info_struct *unit);
void process_all_needed_libunits();
void elaborate_all(unit_info_struct *unit);

// ---------------------------------------------------------------------------
// Elaboration order
// ---------------------------------------------------------------------------

// The record of a unit, made (zeroed) when there is none yet.
bld_libunit_struct *bld_find_libunit(unit_info_struct *unit);
// Puts a unit at the front of a list, taking it off the list it is on.
void bld_move_to_list(bld_libunit_struct *rec, libunit_list_struct *list);
void bld_remove_from_list(bld_libunit_struct *rec);
// The readiness of a unit whose dependences are all recorded.
void bld_place_processed_unit(bld_libunit_struct *rec);
// Counts a needed unit at level 0, and forgets it again.
void bld_count_needed(bld_libunit_struct *rec);
void bld_uncount(bld_libunit_struct *rec);
void add_follower(unit_info_struct *precursor, unit_info_struct *follower_libunit,
                  unit_info_struct *follower_comp_unit, dependence_kind_enum kind);
void elab_all_ready_units();
void report_circularities();
void append_to_list(unit_info_struct *unit);
const char *dependence_reason(dependence_kind_enum kind);
// Forgets the sources and libraries included in the last attempt.
void bld_elab_reset();

// ---------------------------------------------------------------------------
// Partition configuration and listing
// ---------------------------------------------------------------------------

void merge_source_cfg_pragmas(source_info_struct *source, unit_info_struct *unit);
void merge_unit_partition_info(unit_info_struct *unit);
void print_elab_list();

// ---------------------------------------------------------------------------
// The elaboration table of the attempt
// ---------------------------------------------------------------------------

// Writes (and compiles) the table of the current attempt; false when it
// could not be made.
bool build_elab_table(const char *file_name);
