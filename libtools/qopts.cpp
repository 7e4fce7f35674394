// qopts: shows and edits the program library of the current directory.
#include "qopts.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "banner.h"
#include "filekind.h"
#include "heap.h"
#include "host.h"
#include "lf.h"
#include "lfio.h"
#include "lp.h"
#include "msgrec.h"
#include "search.h"
#include "util.h"

// Turns the command line into a single run over the library of the current directory: aopt_main
// parses every argument into an aopt_parsed_state, then either lists through aopt_list or goes to
// aopt_edit, which checks the combination and picks the action. Parsing is table driven:
// aopt_dispatch picks an entry by two characters, and the entry's member pointers say which fields
// of the state to set. An edit opens the library, changes a list or an option through the lti_
// setters, and closes it, which is the step that writes. Two globals tie the steps together: the
// heap that new list nodes live on, and the lock taken at the first opening for an edit and
// released by aopt_main.
heap_struct *aopt_heap_ptr = nullptr;

namespace {

const char *const aopt_tool_name = "qopts";

// Errors go to standard error, after what standard output holds so far.
void aopt_error(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The newline is added here, so the format strings passed in carry none.
void aopt_error(const char *format, ...) {
  std::fflush(stdout);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

void aopt_usage() { print_usage(aopt_tool_name, "[options ...]", "qopts.inf"); }

// Records the failure without ending the parse, so that several bad flags are reported in one run.
// aopt_main looks at bad_parm afterwards and leaves before any library is opened.
void aopt_unsupported(const char *arg, aopt_parsed_state *state) {
  aopt_error("qopts: Unsupported flag \"%s\"", arg);
  state->bad_parm = 1;
}

// ---------------------------------------------------------------------------
// The option table
// ---------------------------------------------------------------------------

enum aopt_option_kind {
  AOK_FLAG,     // sets its flag
  AOK_VALUE,    // sets its flag and takes a value
  AOK_QUIET,    // "-q" followed by anything
  AOK_HELP,     // "-help"; other words beginning "-he" are ignored
  AOK_INSERT,   // "-i" and digits
  AOK_DELETE,   // "-d" and digits
  AOK_IGNORED,  // "-x" followed by anything but d, i or l
};

// One row of the table. The member pointers let aopt_parse_args store into any field of the state
// with the same two statements, so a plain new option needs an entry here and a branch in
// aopt_dispatch. The flag pointer is null for "-help" and "-x", which the parser finishes before
// it would follow that pointer.
struct aopt_option {
  const char *text;  // the option's full text
  aopt_option_kind kind;
  int aopt_parsed_state::*flag;
  const char *aopt_parsed_state::*value;  // null: the value is read and dropped
};

using S = aopt_parsed_state;
const aopt_option opt_copts = {"-copts", AOK_VALUE, &S::copt_action, &S::compopt};
const aopt_option opt_lopts = {"-lopts", AOK_VALUE, &S::lopt_action, &S::linkopt};
const aopt_option opt_list = {"-list", AOK_FLAG, &S::list, nullptr};
const aopt_option opt_source = {"-source", AOK_VALUE, &S::fnd_source, &S::source_name};
const aopt_option opt_unit = {"-unit", AOK_VALUE, &S::fnd_unit, &S::unit_name};
const aopt_option opt_verbose = {"-verbose", AOK_FLAG, &S::verbose, nullptr};
const aopt_option opt_quiet = {"-q", AOK_QUIET, &S::quiet, nullptr};
const aopt_option opt_help = {"-help", AOK_HELP, nullptr, nullptr};
// The four path options share one value field, so the last one given decides its content.
// aopt_edit refuses a line that has two different ones, which keeps a value from being used with
// the wrong kind.
const aopt_option opt_path = {"-path", AOK_VALUE, &S::path_action, &S::path};
const aopt_option opt_lpath = {"-lpath", AOK_VALUE, &S::lpath_action, &S::path};
const aopt_option opt_ipath = {"-ipath", AOK_VALUE, &S::ipath_action, &S::path};
const aopt_option opt_epath = {"-epath", AOK_VALUE, &S::epath_action, &S::path};
const aopt_option opt_sdir = {"-sdir", AOK_VALUE, &S::sdir_action, &S::sdir};
const aopt_option opt_insert = {"-i", AOK_INSERT, &S::insert, nullptr};
const aopt_option opt_delete = {"-d", AOK_DELETE, &S::delete_, nullptr};
const aopt_option opt_dall = {"-dall", AOK_FLAG, &S::delete_all, nullptr};
const aopt_option opt_drts = {"-drts", AOK_FLAG, &S::delete_rts, nullptr};
const aopt_option opt_odir = {"-odir", AOK_VALUE, &S::odir_action, &S::odir};
const aopt_option opt_idir = {"-idir", AOK_VALUE, &S::idir_action, &S::idir};
const aopt_option opt_ildir = {"-ildir", AOK_VALUE, &S::ildir_action, &S::ildir};
const aopt_option opt_ldir = {"-ldir", AOK_VALUE, &S::ldir_action, &S::ldir};
const aopt_option opt_xdir = {"-xdir", AOK_VALUE, &S::xdir_action, &S::xdir};
const aopt_option opt_hdir = {"-hdir", AOK_VALUE, &S::hdir_action, &S::hdir};
const aopt_option opt_xildir = {"-xildir", AOK_VALUE, &S::xildir_action, &S::xildir};
const aopt_option opt_xldir = {"-xldir", AOK_VALUE, &S::xldir_action, &S::xldir};
// The null value pointer still makes the parser consume the following word. Without that, the word
// would be met as an argument without a dash and would end the parse.
const aopt_option opt_sext = {"-sext", AOK_VALUE, &S::sext_action, nullptr};
const aopt_option opt_oext = {"-oext", AOK_VALUE, &S::oext_action, nullptr};
const aopt_option opt_iext = {"-iext", AOK_VALUE, &S::iext_action, nullptr};
const aopt_option opt_ignored = {"-x", AOK_IGNORED, nullptr, nullptr};

// The option an argument beginning with '-' selects by its second and
// third characters; null for none.
const aopt_option *aopt_dispatch(const char *arg) {
  // An argument of "-" alone has no third character to read; its second is the terminator, which
  // falls to the default case and gives null.
  char third = arg[1] != '\0' ? arg[2] : '\0';
  switch (arg[1]) {
    case 'c':
      return third == 'o' ? &opt_copts : nullptr;
    case 'l':
      // Only the second and third characters are compared, so the choice is provisional: "-lxyz"
      // lands on "-list" here and is turned down later by aopt_is_prefix. The last return of a
      // group is what its bare letter means, as "-l" means "-list".
      if (third == 'o') return &opt_lopts;
      if (third == 'p') return &opt_lpath;
      if (third == 'd') return &opt_ldir;
      return &opt_list;
    case 's':
      if (third == 'd') return &opt_sdir;
      if (third == 'e') return &opt_sext;
      return &opt_source;
    case 'u':
      return &opt_unit;
    case 'v':
      return &opt_verbose;
    case 'q':
      return &opt_quiet;
    case 'h':
      if (third == 'e') return &opt_help;
      if (third == 'd') return &opt_hdir;
      return nullptr;
    case 'p':
      return &opt_path;
    case 'i':
      if (third == 'd') return &opt_idir;
      if (third == 'e') return &opt_iext;
      if (third == 'l') return &opt_ildir;
      if (third == 'p') return &opt_ipath;
      return &opt_insert;
    case 'e':
      return third == 'p' ? &opt_epath : nullptr;
    case 'd':
      // These two are compared over five characters and so cannot be shortened: "-dal" goes on to
      // opt_delete, where "al" is reported as not being a number. "-dallx" does match here but
      // fails the later prefix check.
      if (std::strncmp(arg, "-dall", 5) == 0) return &opt_dall;
      if (std::strncmp(arg, "-drts", 5) == 0) return &opt_drts;
      return &opt_delete;
    case 'o':
      if (third == 'd') return &opt_odir;
      if (third == 'e') return &opt_oext;
      return nullptr;
    case 'x':
      if (third == 'd') return &opt_xdir;
      if (third == 'i') return &opt_xildir;
      if (third == 'l') return &opt_xldir;
      return &opt_ignored;
    default:
      return nullptr;
  }
}

// Accepts any abbreviation of an option: "-so" passes for "-source", while "-sources" is longer
// than the full text and fails. Abbreviations are never ambiguous, because aopt_dispatch has
// already settled on one option.
bool aopt_is_prefix(const char *arg, const char *full) {
  size_t n = std::strlen(arg);
  return n <= std::strlen(full) && std::strncmp(arg, full, n) == 0;
}

// The number of the leading digits of `text` (saturating, so that no
// argument overflows it); `all_digits` tells whether nothing else follows.
int32_t aopt_leading_number(const char *text, bool *all_digits) {
  // The sum is kept in 64 bits and stops growing once it reaches INT32_MAX. The largest value that
  // is still multiplied is INT32_MAX - 1, and ten times that plus 9 fits easily. "12x" gives 12
  // with all_digits false, and an empty text gives 0 with all_digits true.
  int64_t n = 0;
  const char *p = text;
  for (; *p >= '0' && *p <= '9'; p++)
    if (n < INT32_MAX) n = n * 10 + (*p - '0');
  *all_digits = *p == '\0';
  // A clamped number stays a huge position, so the comparison with the list's length rejects it
  // instead of a wrapped value hitting some real entry.
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

// ---------------------------------------------------------------------------
// Helpers of the actions
// ---------------------------------------------------------------------------

// The exclusive lock an edit holds from its reading of the library to its
// writing.
lf_lock_struct aopt_lock = {-1};

// Opens the library of the current directory; for an edit, under its
// exclusive lock (null when the lock cannot be had, after a message).
lib_info_struct *aopt_open_library(bool edit = true) {
  // A negative slot means this run does not hold the lock yet. The test matters because one run
  // can come here more than once, for instance in aopt_edit's source check and again in aopt_copt;
  // later calls keep the lock already held.
  if (edit && aopt_lock.slot < 0 && !lf_lock_library(lti_current_directory(), true, &aopt_lock)) return nullptr;
  lib_info_struct *lib = lti_open_library(lti_current_directory());
  lti_set_current_lib(lib);
  return lib;
}

// Writes what changed; AOPT_LIBRARY when a file could not be written (the
// reason has been given).
int aopt_close_library(lib_info_struct *lib) { return lti_close_library(lib) ? AOPT_OK : AOPT_LIBRARY; }

// Makes the listed directories that do not exist yet. A name that exists as
// something else, or cannot be made, is reported; the directories made so
// far are removed again and the answer is false.
bool aopt_make_directories(const std::vector<std::string> &names) {
  // Holds only what this call created, so that undoing never touches a directory that was there
  // before. A name listed twice is created once, since the second round finds it with stat.
  std::vector<std::string> made;
  for (const std::string &name : names) {
    struct stat st;
    // A stat that fails for another reason than absence also leads to mkdir, whose errno then
    // supplies the reason in the message. Parents are not created: "a/b" needs "a" to exist or to
    // come earlier in the list.
    if (stat(name.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      aopt_error("qopts: Unable to create directory \"%s\": it exists and is not a directory.", name.c_str());
    } else if (mkdir(name.c_str(), 0777) == 0) {
      made.push_back(name);
      continue;
    } else {
      aopt_error("qopts: Unable to create directory \"%s\": %s.", name.c_str(), std::strerror(errno));
    }
    // Removal runs backwards so that children go before their parents: after making "a" and "a/b",
    // "a/b" must be removed first or rmdir would refuse "a". Failures are ignored, because the
    // error that matters has been reported.
    for (auto it = made.rbegin(); it != made.rend(); ++it) (void)rmdir(it->c_str());
    return false;
  }
  return true;
}

// A path or directory name made of blanks only is no name: ADA.LIB could not
// hold it.
bool aopt_blank(const char *value) {
  // Null and the empty string count as blank too, so callers need this single test to reject an
  // option given without a usable value.
  if (value == nullptr) return true;
  for (const char *p = value; *p != '\0'; p++)
    if (*p != ' ' && *p != '\t') return false;
  return true;
}

// Whether a value fits on one line of ADA.LIB; reports it when it does not.
bool aopt_value_fits(const char *option, const char *value) {
  // A null value means that nothing is to be stored, so there is no length to check. A value of
  // exactly AOPT_MAX_VALUE characters is accepted.
  if (value == nullptr) return true;
  size_t n = std::strlen(value);
  if (n <= static_cast<size_t>(AOPT_MAX_VALUE)) return true;
  aopt_error("qopts: Value of \"%s\" is too long: %zu characters, at most %d.", option, n, AOPT_MAX_VALUE);
  return false;
}

// Copies the text, terminator included, onto the run's heap, so a list node does not point into
// argv. aopt_heap_ptr must have been set, which aopt_main does before it parses.
char *aopt_heap_strdup(const char *text) {
  size_t n = std::strlen(text) + 1;
  char *copy = static_cast<char *>(mr_alloc(aopt_heap_ptr, n));
  std::memcpy(copy, text, n);
  return copy;
}

int32_t aopt_path_count(path_struct *list) {
  int32_t n = 0;
  for (path_struct *p = list; p != nullptr; p = p->next_path) n++;
  return n;
}

int32_t aopt_subdir_count(subdir_struct *list) {
  int32_t n = 0;
  for (subdir_struct *s = list; s != nullptr; s = s->next_subdir) n++;
  return n;
}

// Gives the option's spelling for error messages; PATH and any other kind fall to "-path".
const char *aopt_path_option(path_kind_enum kind) {
  switch (kind) {
    case LPATH:
      return "-lpath";
    case IPATH:
      return "-ipath";
    case EPATH:
      return "-epath";
    default:
      return "-path";
  }
}

// Ties an option's name without its dash to the file kind whose list it replaces. The names must
// match those in aopt_edit's dir_options, since aopt_dir finds the kind by comparing strings and
// treats an unmatched name as an internal error.
struct aopt_dir_kind {
  const char *name;
  file_kind_enum kind;
};
const aopt_dir_kind aopt_dir_kinds[] = {
    {"ildir", Intermediate}, {"xildir", Xintermediate}, {"odir", Obj_Module}, {"idir", Info},
    {"xdir", Xref},          {"ldir", Lister},          {"xldir", Qxref},     {"hdir", Qxref_HTML},
};

// The names of a directory list, separated by blanks, tabs or commas.
std::vector<std::string> aopt_split_dir_list(const char *dir_list) {
  std::vector<std::string> names;
  std::string word;
  for (const char *p = dir_list;; p++) {
    // The terminator is handled as one more separator, so the last word is stored before the loop
    // ends. Runs of separators give no empty names: "a, b" yields "a" and "b", and a list of
    // separators alone yields nothing.
    if (*p == '\0' || *p == ' ' || *p == '\t' || *p == ',') {
      if (!word.empty()) names.push_back(word);
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
  return names;
}

}  // namespace

// ---------------------------------------------------------------------------
// Command line
// ---------------------------------------------------------------------------

bool aopt_parse_args(int argc, char **argv, aopt_parsed_state *state) {
  for (int i = 1; i < argc; i++) {
    const char *arg = argv[i];
    // A word that is not an option and was not consumed as a value ends the parse; what follows it
    // is not examined. An unsupported flag, by contrast, is reported and the loop goes on.
    if (arg[0] != '-') {
      aopt_unsupported(arg, state);
      break;
    }
    const aopt_option *option = aopt_dispatch(arg);
    if (option == nullptr) {
      aopt_unsupported(arg, state);
      continue;
    }
    switch (option->kind) {
      case AOK_QUIET:
        state->quiet = 1;
        continue;
      case AOK_IGNORED:
        continue;
      case AOK_HELP:
        // "-he", "-hel" and "-help" print the usage and end the run with status 0, even if an
        // earlier argument was unsupported. "-hello" also arrives here but is skipped.
        if (aopt_is_prefix(arg, option->text)) {
          aopt_usage();
          return true;
        }
        continue;
      case AOK_INSERT:
      case AOK_DELETE: {
        bool all_digits;
        // The digits start after the two characters "-i" or "-d". Without digits the position is
        // 0: for an insertion that means the front of the list, for a deletion from the path or
        // source-directory list it is refused later.
        int32_t number = aopt_leading_number(arg + 2, &all_digits);
        if (!all_digits) aopt_unsupported(arg, state);
        state->*(option->flag) = 1;
        if (option->kind == AOK_INSERT)
          state->insert_pos = number;
        else
          state->delete_pos = number;
        continue;
      }
      case AOK_FLAG:
      case AOK_VALUE:
        break;
    }
    if (!aopt_is_prefix(arg, option->text)) {
      aopt_unsupported(arg, state);
      continue;
    }
    state->*(option->flag) = 1;
    if (option->kind == AOK_VALUE) {
      const char *value = nullptr;
      // A following word that begins with '-' is taken as the next option, so the value stays
      // null: in "-copts -list", "-copts" has no value and "-list" is parsed by itself. An empty
      // word does count as a value. The null is stored as well, so repeating an option without a
      // value clears the earlier one.
      if (i + 1 < argc && argv[i + 1][0] != '-') value = argv[++i];
      if (option->value != nullptr) state->*(option->value) = value;
    }
  }
  return false;
}

namespace {
// Declared ahead because aopt_main calls it before its definition, in the reopened unnamed
// namespace below.
int aopt_edit(aopt_parsed_state &state);
}  // namespace

int aopt_main(int argc, char **argv) {
  // The tool's own name stands in when the caller passes no argv[0].
  init_state(argc > 0 && argv[0] != nullptr ? argv[0] : aopt_tool_name);
  if (argc < 2) {
    aopt_usage();
    return AOPT_OK;
  }
  aopt_heap_ptr = mr_new_heap();

  aopt_parsed_state state{};
  // Everything printed or decided after this point depends on the complete line, so "-q"
  // suppresses the banner wherever it stands among the parsed arguments.
  if (aopt_parse_args(argc, argv, &state)) return AOPT_OK;

  if (!state.quiet) _print_copyright(aopt_tool_name, 0);
  if (state.bad_parm) return AOPT_USAGE;
  start_msg_recording(aopt_tool_name);

  // "-source" has two roles: with "-copts" it names the source whose options are set, and alone it
  // asks for a listing. "-unit" works the same way with "-lopts" below.
  if (!state.list && !state.copt_action && state.fnd_source) {
    std::printf("(Assuming \"-list\" for \"-source\".)\n");
    state.list = 1;
  }
  if (!state.list && !state.lopt_action && state.fnd_unit) {
    std::printf("(Assuming \"-list\" for \"-unit\".)\n");
    state.list = 1;
  }
  // A listing takes precedence: once list is set, by the user or by the assumptions above, no edit
  // option on the line is carried out.
  if (state.list)
    return aopt_list(state.fnd_source, state.fnd_unit, state.verbose, state.source_name, state.unit_name);
  // aopt_edit and the actions below it return from many places, some with the lock held. Releasing
  // it here, after the call, covers all those paths at once.
  int status = aopt_edit(state);
  lf_unlock_library(&aopt_lock);
  return status;
}

namespace {

// The edits: one path or source-directory edit, one directory list, or the
// option setters.
int aopt_edit(aopt_parsed_state &state) {

  // Each flag is 0 or 1 however often its option was given, so the sum counts different options.
  // "-path a -path b" gives 1 and uses "b"; "-path a -lpath b" gives 2 and is refused.
  int path_actions = state.path_action + state.lpath_action + state.ipath_action + state.epath_action;
  if (path_actions > 1) {
    aopt_error("Can't perform two path actions at the same time.");
    return AOPT_USAGE;
  }
  if (path_actions > 0 && state.sdir_action) {
    aopt_error("Can't perform path action and \"-sdir\" at the same time.");
    return AOPT_USAGE;
  }
  // Repeats of the same option count once here too, so "-i1 -i3" passes with position 3, while
  // "-i1 -d2" is refused.
  if (state.insert + state.delete_ + state.delete_all + state.delete_rts > 1) {
    aopt_error("Only one insert or delete operation allowed.");
    return AOPT_USAGE;
  }

  if (path_actions > 0) {
    // path_actions is exactly 1 here, so when the first three flags are clear the remaining one
    // must be EPATH.
    path_kind_enum kind = state.path_action    ? PATH
                          : state.lpath_action ? LPATH
                          : state.ipath_action ? IPATH
                                               : EPATH;
    return aopt_path(state.insert, state.delete_, state.delete_all, state.delete_rts, kind, state.path,
                     state.insert_pos, state.delete_pos);
  }
  if (state.sdir_action)
    return aopt_sdir(state.insert, state.delete_, state.delete_all, state.delete_rts, state.sdir, state.insert_pos,
                     state.delete_pos);

  const struct {
    int flag;
    const char *list;
    const char *name;
  } dir_options[] = {
      {state.odir_action, state.odir, "odir"},   {state.idir_action, state.idir, "idir"},
      {state.ildir_action, state.ildir, "ildir"}, {state.ldir_action, state.ldir, "ldir"},
      {state.xdir_action, state.xdir, "xdir"},   {state.hdir_action, state.hdir, "hdir"},
      {state.xildir_action, state.xildir, "xildir"}, {state.xldir_action, state.xldir, "xldir"},
  };
  // The first option set, in the order of the table rather than of the command line, is carried
  // out and ends the edit.
  for (const auto &d : dir_options)
    if (d.flag) return aopt_dir(d.list, d.name, state.delete_);

  if (state.sext_action) aopt_error("\"%s\" not yet implemented.", "-sext");
  if (state.oext_action) aopt_error("\"%s\" not yet implemented.", "-oext");
  if (state.iext_action) aopt_error("\"%s\" not yet implemented.", "-iext");
  // Both setters may run; neither runs when a value could not be stored.
  if (state.copt_action &&
      !(aopt_value_fits("-copts", state.compopt) && aopt_value_fits("-source", state.source_name)))
    return AOPT_USAGE;
  // Checked before either setter runs, because aopt_copt writes the library by itself: a link
  // value found too long afterwards would leave half of the request stored.
  if (state.lopt_action &&
      !(aopt_value_fits("-lopts", state.linkopt) && aopt_value_fits("-unit", state.unit_name)))
    return AOPT_USAGE;
  // Options are stored only for a source the library knows or a file that
  // exists; removing them is always possible.
  if (state.copt_action && state.source_name != nullptr && state.compopt != nullptr && state.compopt[0] != '\0') {
    lib_info_struct *lib = aopt_open_library();
    if (lib == nullptr) return AOPT_LIBRARY;
    // The lookup comes after the opening and thus under the exclusive lock, which is kept until
    // the options have been stored.
    if (lti_lib_source_info(state.source_name, lib) == nullptr && !file_exists(state.source_name)) {
      aopt_error("Requested source file \"%s\" is not registered.", state.source_name);
      return AOPT_NOT_FOUND;
    }
  }
  int status = AOPT_OK;
  if (state.copt_action) status = aopt_copt(state.compopt, state.source_name);
  // The link options are set only after the compile options were written. The two are separate
  // writes, so a failure here leaves the compile options in place.
  if (state.lopt_action && status == AOPT_OK) status = aopt_lopt(state.linkopt, state.unit_name);
  return status;
}

}  // namespace

// ---------------------------------------------------------------------------
// Listing
// ---------------------------------------------------------------------------

int aopt_list(bool list_source, bool list_unit, bool verbose, const char *source_name, const char *unit_name) {
  lib_info_struct *lib;
  int written = AOPT_OK;
  // Reading an existing library takes no lock. Creating one does, since it writes.
  if (lf_lib_exists()) {
    lib = aopt_open_library(false);
  } else {
    // A new library: its default contents are written at once.
    lib = aopt_open_library();
    if (lib == nullptr) return AOPT_LIBRARY;
    // The result is kept rather than returned, so the contents are still listed when the write
    // fails; the status reports the failure at the end.
    written = aopt_close_library(lib);
    lf_unlock_library(&aopt_lock);
  }
  int status;
  // If both a source and a unit were asked for, only the source is listed.
  if (list_source) {
    status = aopt_pr_lib_sources(source_name, lib, 1, stdout, verbose);
  } else if (list_unit) {
    status = aopt_pr_lib_units(unit_name, lib, 1, stdout, verbose);
  } else {
    lp_pr_lib_info(lib, 1, stdout, verbose);
    status = AOPT_OK;
  }
  // What was listed may miss what could not be read.
  if (status == AOPT_OK && (written != AOPT_OK || lti_lib_read_with_errors(lib))) status = AOPT_LIBRARY;
  return status;
}

int aopt_pr_lib_sources(const char *source_name, lib_info_struct *lib_info, int indent_level, FILE *outfile,
                        bool /*verbose*/) {
  // Without a name only the names are listed, and that succeeds even if there are none. A given
  // name must be registered.
  if (source_name == nullptr) {
    lp_pr_lib_source_names(lib_info, indent_level, outfile);
    return AOPT_OK;
  }
  source_info_struct *source = lti_lib_source_info(source_name, lib_info);
  if (source == nullptr) {
    aopt_error("Requested source file \"%s\" is not registered.", source_name);
    return AOPT_NOT_FOUND;
  }
  lp_pr_source_info(source, indent_level, outfile);
  return AOPT_OK;
}

int aopt_pr_lib_units(const char *unit_name, lib_info_struct *lib_info, int indent_level, FILE *outfile,
                      bool /*verbose*/) {
  if (unit_name == nullptr) {
    lp_pr_lib_unit_names(lib_info, indent_level, outfile);
    return AOPT_OK;
  }
  bool found = false;
  unit_info_list_struct *iterator;
  // The looked-up list may hold entries other than the wanted ones, so each entry's name is
  // compared again and entries without a name are passed over. Every match is printed, not just
  // the first.
  start_unit_info_iter_over(&iterator, lbh_lookup_unit_info_list(lti_lib_unit_hashtbl(lib_info), unit_name));
  for (unit_info_struct *unit = get_next_unit_info(&iterator); unit != nullptr; unit = get_next_unit_info(&iterator)) {
    if (lti_unit_name(unit) == nullptr || !strcaseeq(lti_unit_name(unit), unit_name)) continue;
    lp_pr_unit_info(unit, indent_level, outfile);
    found = true;
  }
  if (!found) {
    aopt_error("Requested unit \"%s\" is not registered.", unit_name);
    return AOPT_NOT_FOUND;
  }
  return AOPT_OK;
}

// ---------------------------------------------------------------------------
// Search path and source directories
// ---------------------------------------------------------------------------

int aopt_path(bool /*insert*/, bool delete_, bool delete_all, bool delete_rts, path_kind_enum kind, const char *path,
              int32_t insert_pos, int32_t delete_pos) {
  // Insertion is what happens when no deletion was asked for, which is why the insert argument is
  // not read: "-path x" without "-i" puts x at the front.
  bool deletion = delete_ || delete_all || delete_rts;
  // Delete positions count through the one list that holds paths of every kind, so a kind would
  // have no effect on a deletion.
  if (deletion && kind != PATH) {
    aopt_error("Use \"-path\" for deletions.");
    return AOPT_USAGE;
  }
  if (aopt_blank(path) && !deletion) {
    aopt_error("\"<path>\" required to insert any kind of path.");
    return AOPT_USAGE;
  }
  if (!deletion && !aopt_value_fits(aopt_path_option(kind), path)) return AOPT_USAGE;

  lib_info_struct *lib = aopt_open_library();
  if (lib == nullptr) return AOPT_LIBRARY;
  path_struct *list = lti_lib_path_list(lib);
  int32_t count = aopt_path_count(list);
  std::string done;

  if (delete_) {
    // Position 0 comes from "-d0" or a bare "-d". This and the other refusals below return without
    // closing the library, and that is what keeps them from writing it.
    if (delete_pos == 0) {
      aopt_error("No path 0 to delete.");
      return AOPT_USAGE;
    }
    // This also covers the empty list: count is 0, so even position 1 is refused and the unlinking
    // below never follows a null pointer.
    if (delete_pos > count) {
      aopt_error("Delete position %d is greater than last path, %d.", delete_pos, count);
      return AOPT_USAGE;
    }
    if (delete_pos == 1) {
      list = list->next_path;
    } else {
      path_struct *before = list;
      // Stops at the node before the one to remove. For position 3 the loop runs once and ends on
      // path 2, whose link then skips path 3; for position 2 it does not run and path 1 is the
      // predecessor.
      for (int32_t i = 2; i < delete_pos; i++) before = before->next_path;
      before->next_path = before->next_path->next_path;
    }
    lti_set_lib_path_list(list, lib);
    lf_appendf(done, "Path %d deleted.\n", delete_pos);
  } else if (delete_all) {
    aopt_error("\"%s\" not yet implemented.", "-[l]path -dall");
  } else if (delete_rts) {
    aopt_error("\"%s\" not yet implemented.", "-[l]path -drts");
  } else {
    // A position equal to count is allowed and appends at the end; in an empty list only 0 is
    // possible.
    if (insert_pos > count) {
      aopt_error("Insert position %d is greater than last path, %d.", insert_pos, count);
      return AOPT_USAGE;
    }
    // A path already there with the same kind would only be searched twice.
    int32_t position = 1;
    // Kind and text must both match, so the same directory may be listed again under another kind.
    // The text is compared exactly: "a" and "a/" count as different.
    for (path_struct *p = list; p != nullptr; p = p->next_path, position++)
      if (p->kind == kind && p->path != nullptr && std::strcmp(p->path, path) == 0) {
        aopt_error("Path \"%s\" is already in the search path, as path %d; nothing is added.", path, position);
        return AOPT_USAGE;
      }
    auto *node = static_cast<path_struct *>(mr_alloc(aopt_heap_ptr, sizeof(path_struct)));
    node->path = aopt_heap_strdup(path);
    node->kind = kind;
    node->path_lib_block = nullptr;  // the path's own library, opened when first needed
    if (insert_pos == 0) {
      node->next_path = list;
      list = node;
    } else {
      path_struct *after = list;
      // Walks to the node the new one follows. For position 2 the loop runs once and ends on path
      // 2, and the new node becomes path 3. The check against count ensures that this node exists.
      for (int32_t i = 1; i < insert_pos; i++) after = after->next_path;
      node->next_path = after->next_path;
      after->next_path = node;
    }
    // Needed because an insertion at the front changes the head, which so far is known only to the
    // local variable.
    lti_set_lib_path_list(list, lib);
    lf_appendf(done, "Path \"%s\" added following path %d.\n", path, insert_pos);
  }
  int status = aopt_close_library(lib);
  // The confirmation was collected in done and is printed only now, so a failed write never claims
  // that the path was added or deleted.
  if (status == AOPT_OK) std::fputs(done.c_str(), stdout);
  return status;
}

int aopt_sdir(bool /*insert*/, bool delete_, bool delete_all, bool delete_rts, const char *sdir, int32_t insert_pos,
              int32_t delete_pos) {
  // Refused before the library is opened, so a wrong combination neither takes the lock nor
  // creates anything.
  if (delete_rts) {
    aopt_error("No \"-drts\" for \"-sdir\".");
    return AOPT_USAGE;
  }
  // From here on the steps mirror aopt_path, with nodes that have no kind. A change to the
  // position rules of one belongs in the other as well.
  bool deletion = delete_ || delete_all;
  if (aopt_blank(sdir) && !deletion) {
    aopt_error("\"<dir>\" required to insert source directory.");
    return AOPT_USAGE;
  }
  if (!deletion && !aopt_value_fits("-sdir", sdir)) return AOPT_USAGE;

  lib_info_struct *lib = aopt_open_library();
  if (lib == nullptr) return AOPT_LIBRARY;
  subdir_struct *list = lti_lib_srcsub(lib);
  int32_t count = aopt_subdir_count(list);
  std::string done;

  if (delete_) {
    if (delete_pos == 0) {
      aopt_error("No sdir 0 to delete.");
      return AOPT_USAGE;
    }
    // Guards the walk below just as in aopt_path: with two directories, "-d3" is refused, and with
    // none, "-d1" is.
    if (delete_pos > count) {
      aopt_error("Delete position %d is greater than last sdir, %d.", delete_pos, count);
      return AOPT_USAGE;
    }
    if (delete_pos == 1) {
      list = list->next_subdir;
    } else {
      subdir_struct *before = list;
      for (int32_t i = 2; i < delete_pos; i++) before = before->next_subdir;
      before->next_subdir = before->next_subdir->next_subdir;
    }
    lti_set_lib_srcsub(list, lib);
    lf_appendf(done, "Source directory %d deleted.\n", delete_pos);
  } else if (delete_all) {
    aopt_error("\"%s\" not yet implemented.", "-sdir -dall");
  } else {
    if (insert_pos > count) {
      aopt_error("Insert position %d is greater than last sdir, %d.", insert_pos, count);
      return AOPT_USAGE;
    }
    int32_t position = 1;
    // The directory's text alone decides here, and an entry without a name is passed over.
    for (subdir_struct *d = list; d != nullptr; d = d->next_subdir, position++)
      if (d->subdir != nullptr && std::strcmp(d->subdir, sdir) == 0) {
        aopt_error("Source directory \"%s\" is already in the list, as sdir %d; nothing is added.", sdir, position);
        return AOPT_USAGE;
      }
    auto *node = static_cast<subdir_struct *>(mr_alloc(aopt_heap_ptr, sizeof(subdir_struct)));
    node->subdir = aopt_heap_strdup(sdir);
    if (insert_pos == 0) {
      node->next_subdir = list;
      list = node;
    } else {
      subdir_struct *after = list;
      // As for paths, position 1 leaves the loop unentered and links the new node after the first;
      // position 0 was handled above as a new head.
      for (int32_t i = 1; i < insert_pos; i++) after = after->next_subdir;
      node->next_subdir = after->next_subdir;
      after->next_subdir = node;
    }
    lti_set_lib_srcsub(list, lib);
    lf_appendf(done, "Source directory \"%s\" added following sdir %d.\n", sdir, insert_pos);
  }
  int status = aopt_close_library(lib);
  if (status == AOPT_OK) std::fputs(done.c_str(), stdout);
  return status;
}

// ---------------------------------------------------------------------------
// Directory lists of derived files
// ---------------------------------------------------------------------------

int aopt_dir(const char *dir_list, const char *dir, bool delete_) {
  const aopt_dir_kind *kind = nullptr;
  for (const aopt_dir_kind &k : aopt_dir_kinds)
    if (dir != nullptr && std::strcmp(dir, k.name) == 0) kind = &k;

  // Stays empty for a deletion, for a missing list and for a list of separators only. In each case
  // no directory is made and an empty list is stored.
  std::vector<std::string> names;
  if (kind != nullptr && !delete_ && dir_list != nullptr) {
    // The length is checked on the joined form, not on the text as typed: "a,,  b" is measured as
    // "a b", 3 characters.
    names = aopt_split_dir_list(dir_list);
    // The list is written as one line: its names joined by single blanks.
    std::string line;
    for (const std::string &name : names) line += (line.empty() ? "" : " ") + name;
    std::string option = std::string("-") + dir;
    if (!aopt_value_fits(option.c_str(), line.c_str())) return AOPT_USAGE;
  }

  lib_info_struct *lib = aopt_open_library();
  if (lib == nullptr) return AOPT_LIBRARY;
  // Tested before dir is printed or kind is followed, since either may be null here.
  if (kind == nullptr) {
    aopt_close_library(lib);
    aopt_error("Internal error: incorrect aopt_dir call 1.");
    return AOPT_INTERNAL;
  }
  if (delete_ || dir_list == nullptr) std::printf("Deleting %s list.\n", dir);

  // A list naming a directory that cannot be made is refused: every tool
  // that uses it would fail later.
  if (!aopt_make_directories(names)) return AOPT_USAGE;

  // Built only after every directory exists, and in the order the names were given.
  subdir_struct *list = nullptr;
  for (const std::string &name : names) append_to_subdir_list(&list, name.c_str());
  lti_set_lib_subdir(list, lib, kind->kind);
  return aopt_close_library(lib);
}

// ---------------------------------------------------------------------------
// Default options
// ---------------------------------------------------------------------------

int aopt_copt(const char *compopt, const char *source_name) {
  lib_info_struct *lib = aopt_open_library();
  if (lib == nullptr) return AOPT_LIBRARY;
  // With a source name the options belong to that source, otherwise to the whole library. A null
  // compopt is handed on as it is and means removal.
  if (source_name != nullptr)
    lti_set_lib_source_dfltcompsw(source_name, compopt, lib);
  else
    lti_set_lib_dfltcompsw(compopt, lib);
  return aopt_close_library(lib);
}

int aopt_lopt(const char *linkopt, const char *unit_name) {
  lib_info_struct *lib = aopt_open_library();
  if (lib == nullptr) return AOPT_LIBRARY;
  // Same choice as in aopt_copt, between one unit and the whole library. The unit's name goes
  // straight to the setter, without the lookup aopt_edit makes for a source.
  if (unit_name != nullptr)
    lti_set_lib_unit_dfltlinksw(unit_name, linkopt, lib);
  else
    lti_set_lib_dfltlinksw(linkopt, lib);
  return aopt_close_library(lib);
}
