// Library options tool: shows and edits the program library of the current
// directory. It lists the library, a registered source or a unit; inserts
// into or deletes from the search-path list and the source-directory list;
// replaces the directory list of one kind of derived file (creating the
// directories); and sets the default compile and link options of the
// library, of a source or of a unit. Every change reaches ADA.LIB by closing
// the library; a run that fails validation writes nothing. An edit holds
// the library's exclusive lock from its reading of ADA.LIB to its writing
// (the tool runs no child process), so that edits of two runs never lose
// one another. A confirmation is printed only once ADA.LIB was written.
//
// The command line is parsed by hand into an aopt_parsed_state; one action
// is chosen after the whole line has been read. Each action returns the
// tool's exit status.
#pragma once

#include <cstdint>
#include <cstdio>

#include "lti.h"
#include "util.h"

struct heap_struct;

// Exit statuses of the tool.
enum aopt_status_enum {
  AOPT_OK = 0,         // success, usage, and actions not yet implemented
  AOPT_USAGE = 4,      // bad usage or an impossible edit
  AOPT_NOT_FOUND = 8,  // a requested source or unit is not registered
  AOPT_INTERNAL = 12,  // an unknown directory-list kind
  AOPT_LIBRARY = 16    // the library's files gave errors or could not be written
};

// The longest value the tool stores: ADA.LIB is read back line by line and a
// longer value would not survive the next reading of the file.
constexpr int AOPT_MAX_VALUE = TF_MAX_LINE;

// What the command line asked for. All flags 0 and all values null at start.
struct aopt_parsed_state {
  // One flag per action option.
  int path_action, lpath_action, ipath_action, epath_action;
  int copt_action, lopt_action;
  int sext_action, sdir_action, oext_action, odir_action, iext_action, idir_action;
  int xdir_action, hdir_action, ldir_action, xldir_action, ildir_action, xildir_action;

  int list;        // "-list"
  int fnd_source;  // "-source"
  int fnd_unit;    // "-unit"
  int verbose;     // "-verbose"
  int quiet;       // "-q..."
  int bad_parm;    // an unsupported argument was seen
  int insert;      // "-i<n>"
  int delete_;     // "-d<n>"
  int delete_all;  // "-dall"
  int delete_rts;  // "-drts"
  int32_t insert_pos;
  int32_t delete_pos;

  const char *source_name;
  const char *unit_name;
  const char *path;
  const char *compopt;
  const char *linkopt;
  const char *sdir;
  // One directory list per directory option.
  const char *odir, *idir, *ildir, *ldir, *xdir, *hdir, *xildir, *xldir;
};

// The heap of the run; new path and source-directory nodes live on it. Made
// when the command line has at least one argument.
extern heap_struct *aopt_heap_ptr;

// Reads the command line (argv[1] on) into `state`. Returns true when
// "-help" was given: the usage has been printed and the run is over.
bool aopt_parse_args(int argc, char **argv, aopt_parsed_state *state);

// The whole tool; returns its exit status.
int aopt_main(int argc, char **argv);

// Lists the library, one source (list_source) or one or all units
// (list_unit). Creates and writes a default ADA.LIB when there is none.
int aopt_list(bool list_source, bool list_unit, bool verbose, const char *source_name, const char *unit_name);
int aopt_pr_lib_sources(const char *source_name, lib_info_struct *lib_info, int indent_level, FILE *outfile,
                        bool verbose);
int aopt_pr_lib_units(const char *unit_name, lib_info_struct *lib_info, int indent_level, FILE *outfile,
                      bool verbose);

// Inserts `path` of `kind` after path `insert_pos` (0: at the front), or
// deletes path `delete_pos` (counted from 1).
int aopt_path(bool insert, bool delete_, bool delete_all, bool delete_rts, path_kind_enum kind, const char *path,
              int32_t insert_pos, int32_t delete_pos);
// The same for the source-directory list.
int aopt_sdir(bool insert, bool delete_, bool delete_all, bool delete_rts, const char *sdir, int32_t insert_pos,
              int32_t delete_pos);
// Replaces the directory list of the derived-file kind named `dir` ("odir",
// "idir", "ildir", "ldir", "xdir", "hdir", "xildir", "xldir") by the names
// of `dir_list` (separated by blanks or commas), creating the directories;
// with `delete_` or without a list the list becomes empty.
int aopt_dir(const char *dir_list, const char *dir, bool delete_);
// Default compile options of a source (source_name) or of the library; a
// null value removes them.
int aopt_copt(const char *compopt, const char *source_name);
// Default link options of a unit (unit_name) or of the library.
int aopt_lopt(const char *linkopt, const char *unit_name);
