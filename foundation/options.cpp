// The option engine, the compiler's option tables and records, and the
// compiler's command-line processing.
#include "options.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "config.h"
#include "diag.h"
#include "heap.h"
#include "host.h"
#include "status.h"
#include "switches.h"

// ---------------------------------------------------------------------------
// Argument rules
// ---------------------------------------------------------------------------

bool not_dash(const char *arg) { return arg != nullptr && arg[0] != '-'; }

// Exactly one argument, given as a word of its own that may not begin with a dash: "-cap -q" is
// refused as an illegal argument instead of taking "-q" as the name.
const ARGSCAN as_exact1 = {0, 1, 1, not_dash, nullptr};
// As as_exact1, but the argument may also be run into the option, so "-hs16000" and "-hs 16000"
// give the handler the same text. The dash test applies only to the separate word.
const ARGSCAN as_exact1_R = {1, 1, 1, not_dash, nullptr};
// With no test on the word, the argument may itself begin with a dash. "-pB" needs this, since its
// text is made of options for another program.
const ARGSCAN as_exact1_D = {0, 1, 1, nullptr, nullptr};

// Used by opt_apply for rows with a null scan: no word after the option is taken.
static const ARGSCAN no_arguments = {0, 0, 0, nullptr, nullptr};

// ---------------------------------------------------------------------------
// Storage that lives for the rest of the process
// ---------------------------------------------------------------------------

// Collected lists are handed to handlers, which may keep pointers into
// them; they are never given back (and stay reachable from here).
static std::vector<string_list_struct *> collected_lists;

// Copies of option arguments kept in the records (any length).
static std::deque<std::string> kept_strings;

// Returns a pointer that stays valid however many strings follow. This depends on the deque:
// appending to it does not move its elements, while a growing vector would move them and leave
// pointers to short strings dangling. Null is kept as an empty string.
static const char *keep_string(const char *s) {
  kept_strings.emplace_back(s ? s : "");
  return kept_strings.back().c_str();
}

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

// Where the words being parsed come from, for the messages of option
// processing; null for the command line.
static const char *opt_error_origin = nullptr;

// A fatal external error of option processing, with where the option came
// from when it was not the command line.
[[noreturn]] static void opt_fatal(const char *format, ...) DIAG_PRINTF(1, 2);
// Formats the text in two passes, one to measure and one to write, so a long file name or option
// word is not cut off.
static void opt_fatal(const char *format, ...) {
  va_list args, measure;
  va_start(args, format);
  // The measuring pass uses up the argument list it is given, so it works on a copy and leaves
  // args for the second pass.
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // When the measuring call reports an error its length is negative, and the text stays empty.
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  // The origin is added in brackets so the user knows to look in the library's switches and not at
  // the command just typed.
  if (opt_error_origin != nullptr)
    external_err(true, "%s (%s)", text.c_str(), opt_error_origin);
  else
    external_err(true, "%s", text.c_str());
  // Control must not return to the caller: opt_apply and option_number go on after a call to
  // opt_fatal as if the word had been good.
  exit_process(STATUS_FAIL);
}

// ---------------------------------------------------------------------------
// Matching and applying
// ---------------------------------------------------------------------------

OPTDESC *opt_search(OPTDESC *table, const char *arg) {
  // Returns the first row that fits, so the order of rows matters once a run-in option is a prefix
  // of another name. A null or empty word and a null table find nothing.
  if (table == nullptr || arg == nullptr || arg[0] == '\0') return nullptr;
  size_t arg_len = std::strlen(arg);
  for (OPTDESC *row = table; row->opt_name != nullptr; row++) {
    const char *name = row->opt_name;
    // A cheap test on the second character passes over most rows before any length is taken. The
    // first character, dash or plus, is still compared by strncmp below.
    if (name[0] == '\0' || name[1] != arg[1]) continue;
    size_t len = std::strlen(name);
    if (len > arg_len || std::strncmp(name, arg, len) != 0) continue;
    // A name shorter than the word fits only if the row allows run-in text: "-e50" finds "-e", but
    // "-capx" does not find "-cap".
    if (len == arg_len || (row->scan != nullptr && row->scan->runin)) return row;
  }
  return nullptr;
}

// Gathers the option at cur_pos and its arguments into a list of their own, name first, then
// carries out the row's flag, handler and receptor, in that order. Words taken from args are also
// added to `append` when it is given; the option word itself is left to the caller. A position
// outside the list does nothing.
void opt_apply(OPTDESC *row, string_list_struct *args, string_list_struct *append) {
  if (row == nullptr || args == nullptr || args->cur_pos < 0 || args->cur_pos >= args->num_strings)
    return;
  const char *arg = args->strings[args->cur_pos];
  const char *name = row->opt_name ? row->opt_name : arg;
  const ARGSCAN *scan = row->scan ? row->scan : &no_arguments;

  string_list_struct *key_args = stl_new(4);
  collected_lists.push_back(key_args);
  stl_add(key_args, name);
  size_t name_len = std::strlen(name);
  // Run-in text becomes the first argument. For "-hs16000" the list is "-hs", "16000"; that
  // already meets the minimum of one, so the next word is left alone.
  if (std::strlen(arg) > name_len) stl_add(key_args, arg + name_len);

  int32_t pos = args->cur_pos + 1;
  // The list holds the name too, hence the minus one. A required argument that is absent or
  // refused by ok_min ends the process.
  while (key_args->num_strings - 1 < scan->minargs) {
    if (pos >= args->num_strings) opt_fatal("missing argument for option %s", name);
    const char *word = args->strings[pos];
    if (scan->ok_min && !scan->ok_min(word))
      opt_fatal("illegal argument to %s option: %s", name, word);
    stl_add(key_args, word);
    if (append) stl_add(append, word);
    pos++;
  }
  // Optional arguments, up to maxargs. A word refused by ok_max is no error here: it stays in args
  // and is read as the next option or file. Rules with equal minimum and maximum never enter this
  // loop.
  while (pos < args->num_strings && key_args->num_strings - 1 < scan->maxargs) {
    const char *word = args->strings[pos];
    if (scan->ok_max && !scan->ok_max(word)) break;
    stl_add(key_args, word);
    if (append) stl_add(append, word);
    pos++;
  }
  // The position must move before the handler runs: opt_options_file rebuilds args from cur_pos
  // onwards and sets a new position, which a later store would overwrite.
  args->cur_pos = pos;

  if (row->flag) *row->flag = 1;
  if (row->xfunc) row->xfunc(key_args, args);
  // The receptor is the address of a list pointer, read at the time of use, so it reaches
  // whichever list the present parse has installed. It gets the option name, or its replacement
  // name, followed by the arguments.
  if (row->receptor && *row->receptor) {
    string_list_struct *receptor = *row->receptor;
    stl_add(receptor, row->new_opt_name ? row->new_opt_name : key_args->strings[0]);
    for (int32_t i = 1; i < key_args->num_strings; i++) stl_add(receptor, key_args->strings[i]);
  }
}

// ---------------------------------------------------------------------------
// Option files
// ---------------------------------------------------------------------------

static int options_file_expansions = 0;

// Reads the whole file into words and puts them in front of the words not yet read. If "opts"
// holds "-v -q" and the list is "-c -of opts a", the list becomes "-v -q a" with the position at
// 0. The new words are parsed like typed ones, so they may include another "-of".
void opt_options_file(string_list_struct *key_args, string_list_struct *args) {
  const char *file_name = key_args->num_strings > 1 ? key_args->strings[1] : "";
  // Counts all expansions of one parse, not the nesting depth. It stops a file that names itself,
  // which would otherwise refill the list for ever.
  if (++options_file_expansions > OPT_FILE_MAX_EXPANSIONS)
    opt_fatal("Too many command line files (%s names itself?).", file_name);
  // A directory opens, and reads as an empty file: it cannot be read.
  FILE *f = is_directory(file_name) ? nullptr : std::fopen(file_name, "r");
  if (f == nullptr) opt_fatal("Can't read command line file %s.", file_name);

  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  // Adds one character to the current word. A word may reach OPT_FILE_MAX_WORD characters; one
  // more is fatal, and the file is closed first because opt_fatal does not return.
  auto add_char = [&](int c) {
    if (word.size() >= static_cast<size_t>(OPT_FILE_MAX_WORD)) {
      std::fclose(f);
      opt_fatal("Word of more than %d characters in command line file %s.",
                   OPT_FILE_MAX_WORD, file_name);
    }
    word += static_cast<char>(c);
    in_word = true;
  };
  int c;
  while ((c = std::getc(f)) != EOF) {
    // Quotes are dropped and only switch the meaning of blanks, so they may stand inside a word:
    // a"b c"d is the single word "ab cd". Marking the word as begun lets "" yield an empty word.
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
      continue;
    }
    // A backslash escapes only a quote or another backslash. Before anything else it is an
    // ordinary character, so a path such as C:\dir needs no doubling.
    if (c == '\\') {
      int next = std::getc(f);
      if (next == '"' || next == '\\') {
        add_char(next);
        continue;
      }
      add_char('\\');
      // At the end of the file there is nothing to push back; the final backslash stays in the
      // word, which is stored after the loop.
      if (next == EOF) break;
      // The character goes back to be judged by the loop itself, so a blank after a backslash
      // still ends the word.
      std::ungetc(next, f);
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
      continue;
    }
    add_char(c);
  }
  // The last word need not be followed by a blank or a newline.
  if (in_word) words.push_back(word);
  // The error state belongs to the open stream and has to be read before fclose. Without this test
  // a read error would look like the end of the file and silently lose options.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) opt_fatal("Can't read command line file %s.", file_name);

  // The words after the option and its file name follow the file's words.
  std::vector<std::string> rest;
  // The unread words are copied out first, because clearing the list would otherwise lose them.
  // Words before cur_pos are already dealt with and are not kept.
  for (int32_t i = args->cur_pos; i < args->num_strings; i++)
    rest.emplace_back(args->strings[i] ? args->strings[i] : "");
  stl_clr(args);
  for (const std::string &w : words) stl_add(args, w.c_str());
  for (const std::string &w : rest) stl_add(args, w.c_str());
  args->cur_pos = 0;
}

// ---------------------------------------------------------------------------
// Records and switches
// ---------------------------------------------------------------------------

cdrv_opts_struct *cdrv_init_opt_defaults(cdrv_opts_struct *opts) {
  *opts = cdrv_opts_struct{};
  // The value-initialised record has zeros and null pointers; only fields that start differently
  // are set here.
  opts->info_options = "";
  // ccmd_pre_process clears this again, so in a command-line parse "-xr" is what turns it on.
  opts->save_xref_info = 1;
  return opts;
}

// Sets only the fields whose starting value is not zero. In the two message masks a set bit hides
// a kind: informational messages start hidden, and the recursive mask starts with its full set.
fdrv_opts_struct *fdrv_init_opt_defaults(fdrv_opts_struct *opts) {
  *opts = fdrv_opts_struct{};
  opts->heap_size = 16000;
  opts->max_primary_stack_object_su_size = UINT32_MAX;
  opts->max_errors = 999;
  opts->suppressed_msg = INFO_MSG;
  opts->recur_suppressed_msg = ALL_MSG_KINDS;
  opts->emit_optim = 1;
  opts->rts_config_id = "configuration";
  return opts;
}

static cdrv_opts_struct cdrv_defaults() {
  cdrv_opts_struct o;
  return *cdrv_init_opt_defaults(&o);
}
static fdrv_opts_struct fdrv_defaults() {
  fdrv_opts_struct o;
  return *fdrv_init_opt_defaults(&o);
}

// Both records are filled at program start, so they hold usable defaults even before
// ccmd_process_args runs. That function resets them again on each call.
cdrv_opts_struct cdrv_opts = cdrv_defaults();
fdrv_opts_struct fdrv_opts = fdrv_defaults();
bdrv_opts_struct bdrv_opts = {nullptr};

int ccmd_give_help = 0;
int no_be_default = 0;
int be_warnings_on = 0;
int debug_flag_passed_to_be = 0;
int opt_level = 0;
int sourcepos_spanning_info_needed = 0;

// These lists are null until the first ccmd_process_args, which replaces them on every call;
// pointers to an earlier list do not survive a new parse. Source names go to `files`, option words
// with their separate arguments to `non_files`.
string_list_struct *files = nullptr;
string_list_struct *non_files = nullptr;
string_list_struct *process_args = nullptr;
string_list_struct *info_options = nullptr;
string_list_struct *lister_xargs = nullptr;
string_list_struct *qxref_xargs = nullptr;
string_list_struct *be_options = nullptr;

// How many entries at the front of non_files came from the library's default switches;
// ccmd_restart_options leaves out that many.
int ccmd_default_non_files = 0;

// While this is null, no library switches are added to the command line.
ccmd_lib_default_switches_fn ccmd_lib_default_switches_hook = nullptr;

const char *ccmd_lib_default_switches() {
  return ccmd_lib_default_switches_hook ? ccmd_lib_default_switches_hook() : nullptr;
}

// ---------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------

static const char *option_argument(const string_list_struct *key_args) {
  // A missing argument reads as an empty string, so handlers can compare the text without testing
  // for null.
  return key_args->num_strings > 1 && key_args->strings[1] ? key_args->strings[1] : "";
}

// A decimal count that fits a 32-bit signed value; anything else is an
// illegal argument.
static int32_t option_number(const string_list_struct *key_args) {
  // Accepts digits only, so an empty text, a sign or a trailing letter is fatal. Zero is accepted.
  const char *name = key_args->strings[0];
  const char *text = option_argument(key_args);
  int64_t value = 0;
  if (text[0] == '\0') opt_fatal("illegal argument to %s option: %s", name, text);
  for (const char *p = text; *p; p++) {
    // The limit is tested before the digit is added. With value 214748364, a 7 passes and gives
    // 2147483647, while for an 8 the bound is 214748363 and the number is refused.
    if (*p < '0' || *p > '9' || value > (INT32_MAX - (*p - '0')) / 10)
      opt_fatal("illegal argument to %s option: %s", name, text);
    value = value * 10 + (*p - '0');
  }
  return static_cast<int32_t>(value);
}

// The bits of a message-kind argument, or -1 when it names no kind.
static int msg_kind_bits(const char *option, const char *arg) {
  // Tested before the letters because it is the one kind whose name is longer than a single
  // character. Otherwise the first letter decides: "warn" counts as "w", with a note on stderr.
  if (std::strcmp(arg, "83") == 0) return WARN83_MSG;
  if (arg[0] != '\0' && arg[1] != '\0')
    std::fprintf(stderr, "Only one arg for %s taken, rest discarded.\n", option);
  switch (arg[0]) {
    case 'a': return ALL_MSG_KINDS;
    case 'd': return IMPL_DEP_MSG;
    case 'e': return ERROR_MSG;
    case 'i': return INFO_MSG;
    case 'n': return NYI_MSG;
    case 'w': return WARNING_MSG;
    default:
      std::fprintf(stderr, "Unrecognized arg for %s: %s \n", option, arg);
      return -1;
  }
}

// "sc" (source context) and "r" (redundant messages) of "-m" and "+m".
static bool msg_display_arg(const char *option, const char *arg, int value) {
  // Returns true when the argument was one of the two display switches, which tells the caller not
  // to look for a message kind. The value is 0 from "-m" and 1 from "+m".
  const char *rest;
  if (std::strncmp(arg, "sc", 2) == 0) {
    fdrv_opts.display_source_context = value;
    rest = arg + 2;
  } else if (arg[0] == 'r') {
    fdrv_opts.display_redundant_messages = value;
    rest = arg + 1;
  } else {
    return false;
  }
  if (*rest) std::fprintf(stderr, "Only one arg for %s taken, rest discarded.\n", option);
  return true;
}

// Hides message kinds by setting their bits. An unknown letter has been reported by msg_kind_bits
// and changes nothing.
static void opt_msg_disable(string_list_struct *key_args, string_list_struct *) {
  const char *option = key_args->strings[0], *arg = option_argument(key_args);
  if (msg_display_arg(option, arg, 0)) return;
  int bits = msg_kind_bits(option, arg);
  if (bits < 0) return;
  // "-m a" must not hide errors or internal errors. Only the all-kinds argument is trimmed; "-m e"
  // still sets the error bit.
  if (bits == ALL_MSG_KINDS) bits &= ~(ERROR_MSG | INTERNAL_MSG);
  fdrv_opts.suppressed_msg |= bits;
}

static void opt_msg_enable(string_list_struct *key_args, string_list_struct *) {
  const char *option = key_args->strings[0], *arg = option_argument(key_args);
  if (msg_display_arg(option, arg, 1)) return;
  int bits = msg_kind_bits(option, arg);
  if (bits >= 0) fdrv_opts.suppressed_msg &= ~bits;
}

// Works on the second mask and trims nothing, so "-mr a" sets all the bits of ALL_MSG_KINDS. As
// the mask starts out that way, this option matters only after a "+mr".
static void opt_recur_msg_disable(string_list_struct *key_args, string_list_struct *) {
  int bits = msg_kind_bits(key_args->strings[0], option_argument(key_args));
  if (bits >= 0) fdrv_opts.recur_suppressed_msg |= bits;
}

static void opt_recur_msg_enable(string_list_struct *key_args, string_list_struct *) {
  int bits = msg_kind_bits(key_args->strings[0], option_argument(key_args));
  if (bits >= 0) fdrv_opts.recur_suppressed_msg &= ~bits;
}

static void opt_max_error_count(string_list_struct *key_args, string_list_struct *) {
  fdrv_opts.max_errors = option_number(key_args);
}

// The size is stored in the record and also passed on at once, so it takes effect during parsing
// and not when the record is next read.
static void opt_heap_size(string_list_struct *key_args, string_list_struct *) {
  fdrv_opts.heap_size = option_number(key_args);
  mr_set_heap_size(fdrv_opts.heap_size);
}

static void opt_output_width(string_list_struct *key_args, string_list_struct *) {
  be_flags.output_width = option_number(key_args);
}

// Either language mode also implies what "-a" sets.
static void opt_83(string_list_struct *, string_list_struct *) {
  fdrv_opts.ada83_mode = 1;
  fdrv_opts.analyze_only = 1;
}

static void opt_2005(string_list_struct *, string_list_struct *) {
  fdrv_opts.ada2005_mode = 1;
  fdrv_opts.analyze_only = 1;
}

static void opt_capitalization(string_list_struct *key_args, string_list_struct *) {
  static const char *const names[] = {"lc", "oc", "ic", "slc", "soc", "sic"};
  const char *arg = option_argument(key_args);
  for (int i = 0; i < 6; i++) {
    if (std::strcmp(arg, names[i]) == 0) {
      // Stored from 1 to 6 in the order of the names, so "lc" gives 1 and "sic" gives 6. Zero is
      // left to mean that no such option was given; an unknown name keeps the earlier value.
      fdrv_opts.default_capitalization = i + 1;
      return;
    }
  }
  std::fprintf(stderr, "Argument to -cap ('%s') unrecognized; must be [s]lc, [s]oc, or [s]ic.\n",
               arg);
}

// A row's flag can only store 1, so an option that clears a switch needs a handler. Options apply
// in order, so the later of "-xr" and "-noxr" wins.
static void no_save_xref_info(string_list_struct *, string_list_struct *) {
  cdrv_opts.save_xref_info = 0;
}

static void pass_linker_description_file(string_list_struct *key_args, string_list_struct *) {
  be_flags.linker_description_file = keep_string(option_argument(key_args));
}

// Sets the same debug switch as pass_fe_debug but keeps the intermediate form instead of asking
// for debugger symbols.
static void pass_be_debug(string_list_struct *, string_list_struct *) {
  debug_flag_passed_to_be = 1;
  cdrv_opts.keep_il = 1;
}

static void pass_fe_debug(string_list_struct *, string_list_struct *) {
  debug_flag_passed_to_be = 1;
  fdrv_opts.debugger_syms = 1;
}

static void turn_nr_off(string_list_struct *, string_list_struct *) { fdrv_opts.no_heap_release = 0; }

// The switch is on by default, so "-eo" has an effect only after a "-noeo".
static void turn_eo_off(string_list_struct *, string_list_struct *) { fdrv_opts.emit_optim = 0; }

static void config_file_set_name(string_list_struct *key_args, string_list_struct *) {
  be_flags.config_filename = keep_string(option_argument(key_args));
}

static void set_21060(string_list_struct *, string_list_struct *) { be_flags.chip = "-21060"; }
static void set_21061(string_list_struct *, string_list_struct *) { be_flags.chip = "-21061"; }
static void set_21062(string_list_struct *, string_list_struct *) { be_flags.chip = "-21062"; }
static void set_21065L(string_list_struct *, string_list_struct *) { be_flags.chip = "-21065L"; }

// Adds the dash when it is absent, so "-chip 21060" stores the same text as the option "-21060".
static void set_chip(string_list_struct *key_args, string_list_struct *) {
  const char *arg = option_argument(key_args);
  std::string chip = arg[0] == '-' ? std::string(arg) : "-" + std::string(arg);
  // The string built here ends with the function, so be_flags must point to a kept copy.
  be_flags.chip = keep_string(chip.c_str());
}

// Shorthand for "-kil", "-kh", "-pp", "-kt", "-kc" and "-ki" together; a switch added to one of
// those does not reach this handler by itself.
static void opt_set_translate(string_list_struct *, string_list_struct *) {
  cdrv_opts.keep_il = 1;
  be_flags.separate_dot_h = 1;
  be_flags.pretty_print = 1;
  fdrv_opts.retain_static_trees = 1;
  fdrv_opts.retain_comments = 1;
  cdrv_opts.keep_info = 1;
}

// The words of a "-pB" text: separated by blanks, a word may be enclosed
// in single or double quotes (dropped); empty words are dropped.
static void pass_backend(string_list_struct *key_args, string_list_struct *) {
  // Words are added to the existing list, so several "-pB" options add up in the order given.
  if (be_options == nullptr) be_options = stl_new(8);
  const char *p = option_argument(key_args);
  while (*p) {
    while (*p == ' ' || *p == '\t') p++;
    if (*p == '\0') break;
    std::string word;
    // A quote counts only at the start of a word. The text -x '-I my dir' gives "-x" and "-I my
    // dir"; a quote without its partner takes the rest of the text.
    if (*p == '\'' || *p == '"') {
      char quote = *p++;
      while (*p && *p != quote) word += *p++;
      if (*p == quote) p++;
    } else {
      while (*p && *p != ' ' && *p != '\t') word += *p++;
    }
    if (!word.empty()) stl_add(be_options, word.c_str());
  }
}

// Maps the user's level to the internal one: "-O2" and "-O 2" both store 4, and "none" stores 1.
// Zero is kept for no level chosen, which is also the result of an unsupported one, even after an
// earlier valid "-O".
static void do_opt_levels(string_list_struct *key_args, string_list_struct *) {
  const char *arg = option_argument(key_args);
  opt_level = 0;
  if (std::strcmp(arg, "0") == 0 || std::strcmp(arg, "none") == 0)
    opt_level = 1;
  else if (std::strcmp(arg, "1") == 0)
    opt_level = 3;
  else if (std::strcmp(arg, "2") == 0)
    opt_level = 4;
  else if (std::strcmp(arg, "3") == 0)
    opt_level = 5;
  else if (std::strcmp(arg, "all") == 0)
    opt_level = 6;
  else
    std::fprintf(stderr, "Unsupported optimization level %s \n", arg);
}

// The base of the four C++ options. "-cppn" and "-cppe" set just this, "-cppc" adds classes, and
// "-cppa" adds two more switches on top of "-cppc".
static void cpp_common(string_list_struct *, string_list_struct *) {
  be_flags.use_cpp_namespaces = 1;
  be_flags.separate_dot_h = 1;
  be_flags.use_cpp_classes_for_exceptions = 1;
  fdrv_opts.for_cpp = 1;
}

static void opt_use_cpp_classes(string_list_struct *key_args, string_list_struct *args) {
  cpp_common(key_args, args);
  be_flags.use_cpp_classes = 1;
}

static void opt_use_all_cpp_code(string_list_struct *key_args, string_list_struct *args) {
  opt_use_cpp_classes(key_args, args);
  fdrv_opts.use_all_cpp = 1;
  fdrv_opts.cpp_suppress_code = 1;
}

static void opt_use_cpp_namespaces(string_list_struct *key_args, string_list_struct *args) {
  cpp_common(key_args, args);
}

static void opt_use_cpp_exceptions(string_list_struct *key_args, string_list_struct *args) {
  cpp_common(key_args, args);
}

static void opt_new_root_dir(string_list_struct *key_args, string_list_struct *) {
  new_root_dir(key_args);
}

// ---------------------------------------------------------------------------
// The tables
// ---------------------------------------------------------------------------

#define OPT(name, scan, flag, handler, receptor) {name, nullptr, scan, flag, handler, receptor}
// The address of the pointer is stored, not the list: the list does not exist when the table is
// built and is replaced on each parse.
#define RECORDED (&info_options)
#define TO_LISTER (&lister_xargs)

// Rows with a null scan take no argument and need an exact match. Options without a receptor, such
// as "-h" or "-T", leave no trace in the recorded options line. The row with a null name ends the
// search and must stay last.
OPTDESC qcomp_opts[] = {
    OPT("-lc", nullptr, &cdrv_opts.run_lister, nullptr, TO_LISTER),
    OPT("-lp", nullptr, &cdrv_opts.run_lister, nullptr, TO_LISTER),
    OPT("-le", nullptr, &cdrv_opts.error_listing, nullptr, nullptr),
    OPT("-lf", &as_exact1, nullptr, nullptr, &cdrv_opts.lister_filename),
    OPT("-lr", nullptr, &cdrv_opts.run_lister, nullptr, TO_LISTER),
    OPT("-lx", nullptr, &cdrv_opts.run_qxref, nullptr, nullptr),
    OPT("-pl", &as_exact1_R, nullptr, nullptr, TO_LISTER),
    OPT("-pw", &as_exact1_R, nullptr, nullptr, TO_LISTER),
    OPT("-nh", nullptr, &cdrv_opts.run_lister, nullptr, TO_LISTER),
    OPT("-21060", nullptr, nullptr, set_21060, RECORDED),
    OPT("-21061", nullptr, nullptr, set_21061, RECORDED),
    OPT("-21062", nullptr, nullptr, set_21062, RECORDED),
    OPT("-21065L", nullptr, nullptr, set_21065L, RECORDED),
    OPT("-chip", &as_exact1, nullptr, set_chip, RECORDED),
    OPT("+bw", nullptr, &be_warnings_on, nullptr, nullptr),
    OPT("-c", nullptr, &cdrv_opts.runfe_only, nullptr, RECORDED),
    OPT("-f", nullptr, &cdrv_opts.force, nullptr, RECORDED),
    OPT("-g", nullptr, nullptr, pass_fe_debug, RECORDED),
    OPT("-ga", nullptr, nullptr, pass_fe_debug, RECORDED),
    OPT("-gc", nullptr, nullptr, pass_be_debug, RECORDED),
    OPT("-h", nullptr, &ccmd_give_help, nullptr, nullptr),
    OPT("-help", nullptr, &ccmd_give_help, nullptr, nullptr),
    OPT("-ldf", &as_exact1_D, nullptr, pass_linker_description_file, RECORDED),
    OPT("-nonr", nullptr, nullptr, turn_nr_off, RECORDED),
    OPT("-noxr", nullptr, nullptr, no_save_xref_info, RECORDED),
    OPT("-no_be_default", nullptr, &no_be_default, nullptr, RECORDED),
    OPT("-ns", nullptr, &cdrv_opts.no_sig_handler, nullptr, nullptr),
    OPT("-O", &as_exact1_R, nullptr, do_opt_levels, RECORDED),
    OPT("-xr", nullptr, &cdrv_opts.save_xref_info, nullptr, RECORDED),
    OPT("-0", nullptr, &cdrv_opts.minus_0, nullptr, nullptr),
    OPT("-of", &as_exact1, nullptr, opt_options_file, nullptr),
    OPT("-ki", nullptr, &cdrv_opts.keep_info, nullptr, RECORDED),
    OPT("-kil", nullptr, &cdrv_opts.keep_il, nullptr, RECORDED),
    OPT("-ne", nullptr, &switch_no_exec, nullptr, nullptr),
    OPT("-nle", nullptr, &switch_no_last_exec, nullptr, nullptr),
    OPT("-pB", &as_exact1_D, nullptr, pass_backend, RECORDED),
    OPT("-sr", nullptr, &cdrv_opts.search_and_reg, nullptr, nullptr),
    OPT("-T", nullptr, &cdrv_opts.print_stats, nullptr, nullptr),
    OPT("-noeo", nullptr, nullptr, turn_eo_off, RECORDED),
    OPT("-config", &as_exact1, nullptr, config_file_set_name, RECORDED),
    OPT("-xd", &as_exact1, nullptr, opt_new_root_dir, nullptr),
    OPT("-xL", &as_exact1, nullptr, nullptr, &cdrv_opts.lister_argv),
    OPT("-xX", &as_exact1, nullptr, nullptr, &cdrv_opts.qxref_argv),
    OPT("-b", nullptr, &cdrv_opts.save_msg_file, nullptr, RECORDED),
    OPT("-standard.ol", nullptr, &cdrv_opts.standard_ol, nullptr, nullptr),
    OPT("-translate", nullptr, nullptr, opt_set_translate, RECORDED),
    OPT(nullptr, nullptr, nullptr, nullptr, nullptr),
};

// "-e" accepts run-in text and so fits any word that begins with it. It has to stay below "-eo"
// and "-eot", or those would be taken as an error count of "o" or "ot". A new option starting with
// "-e" or "-hs" belongs above that row for the same reason.
OPTDESC frontend_opts[] = {
    OPT("-a", nullptr, &fdrv_opts.analyze_only, nullptr, RECORDED),
    OPT("-ds", nullptr, &be_flags.debug_sizeof, nullptr, RECORDED),
    OPT("-eo", nullptr, &fdrv_opts.emit_optim, nullptr, RECORDED),
    OPT("-ke", nullptr, &fdrv_opts.keep_all, nullptr, RECORDED),
    OPT("+mr", &as_exact1, nullptr, opt_recur_msg_enable, RECORDED),
    OPT("-mr", &as_exact1, nullptr, opt_recur_msg_disable, RECORDED),
    OPT("+m", &as_exact1, nullptr, opt_msg_enable, RECORDED),
    OPT("-m", &as_exact1, nullptr, opt_msg_disable, RECORDED),
    OPT("-N", nullptr, &fdrv_opts.suppress_numeric_checks, nullptr, RECORDED),
    OPT("-nr", nullptr, &fdrv_opts.no_heap_release, nullptr, RECORDED),
    OPT("-nz", nullptr, &fdrv_opts.init_to_nonzero, nullptr, RECORDED),
    OPT("-ped", nullptr, &fdrv_opts.verbose_warn83, nullptr, RECORDED),
    OPT("-prl", nullptr, &fdrv_opts.packed_record_listing, nullptr, RECORDED),
    OPT("-q", nullptr, &fdrv_opts.quiet, nullptr, nullptr),
    OPT("-rl", nullptr, &fdrv_opts.record_listing, nullptr, RECORDED),
    OPT("-s", nullptr, &fdrv_opts.suppress_all, nullptr, RECORDED),
    OPT("-t", nullptr, &fdrv_opts.emit_trace, nullptr, nullptr),
    OPT("-v", nullptr, &fdrv_opts.verbose, nullptr, nullptr),
    OPT("-late_inlines", nullptr, &fdrv_opts.allow_late_inlines, nullptr, RECORDED),
    OPT("-no_inlines", nullptr, &fdrv_opts.suppress_inlining, nullptr, RECORDED),
    OPT("-discard_names", nullptr, &fdrv_opts.discard_names, nullptr, RECORDED),
    OPT("-suppress_aggregate_temps", nullptr, &fdrv_opts.suppress_aggregate_temps, nullptr,
        RECORDED),
    OPT("-show_freezing", nullptr, &fdrv_opts.show_freezing, nullptr, nullptr),
    OPT("-83", nullptr, nullptr, opt_83, RECORDED),
    OPT("-2005", nullptr, nullptr, opt_2005, RECORDED),
    OPT("-ap", nullptr, &fdrv_opts.new_attr_prag, nullptr, RECORDED),
    OPT("-bool", nullptr, &be_flags.braces_on_own_line, nullptr, RECORDED),
    OPT("-cap", &as_exact1, nullptr, opt_capitalization, RECORDED),
    OPT("-cppa", nullptr, nullptr, opt_use_all_cpp_code, RECORDED),
    OPT("-cppe", nullptr, nullptr, opt_use_cpp_exceptions, RECORDED),
    OPT("-cppn", nullptr, nullptr, opt_use_cpp_namespaces, RECORDED),
    OPT("-cppc", nullptr, nullptr, opt_use_cpp_classes, RECORDED),
    OPT("-trace", nullptr, &be_flags.generate_trace, nullptr, RECORDED),
    OPT("-eot", nullptr, &fdrv_opts.emit_optim_trace, nullptr, nullptr),
    OPT("-gl", nullptr, &fdrv_opts.local_dbg_info, nullptr, RECORDED),
    OPT("-hm", nullptr, &fdrv_opts.histogram_mralloc, nullptr, nullptr),
    OPT("-hs", &as_exact1_R, nullptr, opt_heap_size, RECORDED),
    OPT("-kc", nullptr, &fdrv_opts.retain_comments, nullptr, RECORDED),
    OPT("-kh", nullptr, &be_flags.separate_dot_h, nullptr, RECORDED),
    OPT("-kt", nullptr, &fdrv_opts.retain_static_trees, nullptr, RECORDED),
    OPT("-ks", nullptr, &fdrv_opts.no_heap_release_stmts, nullptr, RECORDED),
    OPT("-kspan", nullptr, &sourcepos_spanning_info_needed, nullptr, RECORDED),
    OPT("-kn", nullptr, &fdrv_opts.no_heap_release_nested, nullptr, RECORDED),
    OPT("-ro", nullptr, &fdrv_opts.read_only_library, nullptr, RECORDED),
    OPT("-pp", nullptr, &be_flags.pretty_print, nullptr, RECORDED),
    OPT("-singunder", nullptr, &be_flags.use_single_underscore_separator, nullptr, RECORDED),
    OPT("-sleh", nullptr, &be_flags.suppress_lang_exception_handlers, nullptr, RECORDED),
    OPT("-speh", nullptr, &be_flags.suppress_propagating_exception_handlers, nullptr, RECORDED),
    OPT("-sp", nullptr, &fdrv_opts.speed_test, nullptr, nullptr),
    OPT("-w", &as_exact1, nullptr, opt_output_width, RECORDED),
    OPT("-xx", nullptr, &fdrv_opts.experimental, nullptr, RECORDED),
    OPT("-e", &as_exact1_R, nullptr, opt_max_error_count, RECORDED),
    OPT(nullptr, nullptr, nullptr, nullptr, nullptr),
};

#undef OPT
#undef RECORDED
#undef TO_LISTER

// ---------------------------------------------------------------------------
// Command-line processing
// ---------------------------------------------------------------------------

void ccmd_pre_process() {
  // Runs after the records are reset, since the reset wipes this pointer, and before any option is
  // read.
  cdrv_opts.target_dependent = &bdrv_opts;
  if (bdrv_opts.be_argv) stl_dispose(bdrv_opts.be_argv);
  bdrv_opts.be_argv = stl_new(16);
  if (be_options) stl_dispose(be_options);
  be_options = stl_new(8);
  // Overrides the default set by cdrv_init_opt_defaults. Done after parsing, it would undo "-xr".
  cdrv_opts.save_xref_info = 0;
  fdrv_opts.reclaim_at_top_level_only = 1;
}

void ccmd_file_name_process(const char *arg, string_list_struct *file_list) {
  stl_add(file_list, arg);
}

// Builds a new list of the options given by the user, without those of the library: a run that
// gets these options reads the library's switches itself and would see them twice. The words of
// option files are included one by one, as "-of" is not kept in non_files. Before any parse the
// list is empty.
string_list_struct *ccmd_restart_options() {
  string_list_struct *result = stl_new(16);
  if (non_files == nullptr) return result;
  for (int32_t i = ccmd_default_non_files; i < non_files->num_strings; i++)
    stl_add(result, non_files->strings[i]);
  return result;
}

// A list from an earlier parse goes back whole; a fresh one takes its place.
static string_list_struct *fresh_list(string_list_struct *old, int32_t capacity) {
  // Disposing of the old list ends the life of its strings, so nothing may still rely on them from
  // an earlier parse.
  if (old) stl_dispose(old);
  return stl_new(capacity);
}

// The library's default switches split at blanks; empty pieces are left out.
static void add_default_switches(const char *text, string_list_struct *args) {
  // Only spaces separate the switches; quotes have no meaning here, unlike in option files. A null
  // text adds nothing.
  if (text == nullptr) return;
  const char *p = text;
  while (*p) {
    while (*p == ' ') p++;
    const char *start = p;
    while (*p && *p != ' ') p++;
    if (p > start) stl_add(args, std::string(start, p).c_str());
  }
}

// Parses a whole command line from a clean state and may be called again. All words pass through
// process_args, which option files can rewrite while it is being read, so the loop rereads its
// length and position each time. What depends on the complete set of options is built only after
// the loop.
void ccmd_process_args(int argc, char **argv) {
  // 1. Records, switches and lists.
  cdrv_init_opt_defaults(&cdrv_opts);
  fdrv_init_opt_defaults(&fdrv_opts);
  // Handlers write into these flags directly, so a chip or file name from an earlier parse would
  // otherwise carry over.
  be_flags = c_src_options{};
  ccmd_give_help = 0;
  no_be_default = 0;
  be_warnings_on = 0;
  debug_flag_passed_to_be = 0;
  opt_level = 0;
  sourcepos_spanning_info_needed = 0;
  switch_no_exec = 0;
  switch_no_last_exec = 0;
  options_file_expansions = 0;
  ccmd_default_non_files = 0;

  files = fresh_list(files, 16);
  non_files = fresh_list(non_files, 16);
  process_args = fresh_list(process_args, argc + 16);
  info_options = fresh_list(info_options, 16);
  // Put in before parsing so that these two words come ahead of the options that the tables add.
  stl_add(info_options, "qcomp");
  stl_add(info_options, "SRC");
  lister_xargs = fresh_list(lister_xargs, 8);
  qxref_xargs = fresh_list(qxref_xargs, 8);
  // cdrv_init_opt_defaults has just wiped the list pointers in the record, so these statics are
  // what remembers the earlier lists for fresh_list to dispose of.
  static string_list_struct *old_lister_filename, *old_lister_argv, *old_qxref_argv;
  cdrv_opts.lister_filename = old_lister_filename = fresh_list(old_lister_filename, 4);
  cdrv_opts.lister_argv = old_lister_argv = fresh_list(old_lister_argv, 8);
  cdrv_opts.qxref_argv = old_qxref_argv = fresh_list(old_qxref_argv, 8);
  // Has to come after the resets above, which would erase its settings, and before parsing,
  // because it empties the list that "-pB" fills.
  ccmd_pre_process();

  // 2. The library's default switches, unless the only argument is "-0".
  bool minus_0_only = argc == 2 && std::strcmp(argv[1], "-0") == 0;
  // Counts only when "-0" is the sole argument; with other words beside it the default switches
  // are still added.
  if (!minus_0_only) {
    // No option has been read yet, so this passes on the built-in mask, before the library hook is
    // asked for its switches.
    suppress_msg(fdrv_opts.suppressed_msg);
    add_default_switches(ccmd_lib_default_switches(), process_args);
  }
  process_args->cur_pos = 0;

  // 3. and 4. Options and source names: first the default switches, on
  // their own, so that an option there never takes a word of the command
  // line for its argument and its errors say where it came from; then the
  // command line after them. An option file's words stand where the "-of"
  // and its name stood.
  for (int phase = 0; phase < 2; phase++) {
    bool from_defaults = phase == 0;
    if (!from_defaults)
      for (int i = 1; i < argc; i++) stl_add(process_args, argv[i] ? argv[i] : "");
    opt_error_origin = from_defaults ? "from the library's default switches in ADA.LIB" : nullptr;
    while (process_args->cur_pos < process_args->num_strings) {
      int32_t pos = process_args->cur_pos;
      const char *word = process_args->strings[pos];
      if (word[0] == '-' || word[0] == '+') {
        // Both tables are searched before anything is applied, so an option unknown to both ends
        // the process without side effects of its own.
        OPTDESC *compiler_row = opt_search(qcomp_opts, word);
        OPTDESC *frontend_row = opt_search(frontend_opts, word);
        if (compiler_row) {
          // Not entered in non_files, because the words of the file are recorded themselves as
          // they are parsed. The call rebuilds process_args, so `word` and `pos` are no longer
          // valid and the loop must start afresh.
          if (std::strcmp(word, "-of") == 0) {
            opt_apply(compiler_row, process_args, nullptr);
            continue;
          }
          // The option goes in before opt_apply adds its separate arguments, which keeps "-e"
          // ahead of its "50". Run-in text is already part of the word.
          stl_add(non_files, word);
          opt_apply(compiler_row, process_args, non_files);
          if (frontend_row) {
            // Steps back so that the second row reads the same argument words. It gets no append
            // list, or the arguments would be recorded twice.
            process_args->cur_pos = pos;
            opt_apply(frontend_row, process_args, nullptr);
          }
        } else if (frontend_row) {
          stl_add(non_files, word);
          opt_apply(frontend_row, process_args, non_files);
        } else {
          opt_fatal("Unknown option: %s", word);
        }
        // Taken after the arguments are added, so the count covers the whole of each default
        // option and never splits one from its argument.
        if (from_defaults) ccmd_default_non_files = non_files->num_strings;
      } else if (word[0] == '=') {
        // A word beginning with an equals sign is passed over: it is neither recorded as an option
        // nor taken for a source name.
        process_args->cur_pos++;
      } else {
        // A word that is not an option is a source name, and one found among the default switches
        // joins the same list, ahead of those typed.
        ccmd_file_name_process(word, files);
        process_args->cur_pos++;
      }
    }
  }
  opt_error_origin = nullptr;

  // 5. The recorded options line.
  cdrv_opts.info_options = stl2str(info_options);

  // 6. The listers' argument vectors: program, free slot, options.
  fixup_argv(cdrv_opts.lister_argv, "lister");
  // Joined only now because the option list is complete only when both phases are over. stl_prep
  // follows once nothing more is to be added.
  stl_cat(cdrv_opts.lister_argv, lister_xargs);
  stl_prep(cdrv_opts.lister_argv);
  fixup_argv(cdrv_opts.qxref_argv, "qxref");
  stl_cat(cdrv_opts.qxref_argv, qxref_xargs);
  stl_prep(cdrv_opts.qxref_argv);

  // 7. The site configuration and the C compiler's argument vector.
  ccmd_post_process();
}
