// The builder's command line: its option table, the parsing that also
// applies and records every compiler option, the completion of the linker
// options from the site configuration, and the program's main routine.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "banner.h"
#include "bld.h"
#include "config.h"
#include "diag.h"
#include "elab_names.h"
#include "heap.h"
#include "host.h"
#include "iprl.h"
#include "ldrv.h"
#include "switches.h"

bld_opts_struct bld_opts = {};
string_list_struct *bld_units = nullptr;
int bcmd_give_help = 0;
int link_warnings_on = 0;
int linker_trace_option = 0;
int debug_passed_to_be = 0;
int qcomp_fail_status = 0;

namespace {

// Handlers read their argument through this function. Index 0 of key_args is passed over and index
// 1 is taken; a missing or null argument comes back as "", so the handlers can use the result
// without a null test.
const char *option_argument(const string_list_struct *key_args) {
  return key_args->num_strings > 1 && key_args->strings[1] ? key_args->strings[1] : "";
}

// A copy that lives for the rest of the process.
const char *keep(const char *text) {
  // The heap is made on the first call and is not released here, which is what lets option records
  // store the returned pointer directly.
  static heap_struct *heap = nullptr;
  if (heap == nullptr) heap = mr_new_heap();
  size_t n = std::strlen(text);
  // The limit is compared with n + 1 because the terminating null is stored too. A longer text
  // gets a block of its own from mr_get_memory.
  if (n + 1 <= MR_MAX_ALLOC) return mr_strdup(heap, text);
  char *copy = static_cast<char *>(mr_get_memory(n + 1));
  std::memcpy(copy, text, n + 1);
  return copy;
}

void pass_linker_description_file(string_list_struct *key_args, string_list_struct *) {
  be_flags.linker_description_file = keep(option_argument(key_args));
}

void pass_output(string_list_struct *key_args, string_list_struct *) {
  bld_opts.output_file_name = keep(option_argument(key_args));
}

void pass_fe_debug(string_list_struct *, string_list_struct *) {
  // Takes effect in three places: bcmd_post_process adds the configured linker_debug option,
  // bcmd_process_args copies debugger_syms to the front end's record, and bld_ada_link leaves the
  // table's object in place because keep_il is set.
  debug_passed_to_be = 1;
  bld_opts.debugger_syms = 1;
  cdrv_opts.keep_il = 1;
}

void pass_be_debug(string_list_struct *, string_list_struct *) {
  // Like pass_fe_debug, but debugger_syms stays as it was, so the front end is not asked for
  // symbols.
  debug_passed_to_be = 1;
  cdrv_opts.keep_il = 1;
}

// "-se" clears the flag that the "-nse" row points at, so the later of the two on the command line
// wins.
void turn_on_seg_elim(string_list_struct *, string_list_struct *) { ldrv_opts.no_seg_elim = 0; }

void add_comp_name(string_list_struct *key_args, string_list_struct *) {
  stl_add(bld_opts.user_compiler_name, option_argument(key_args));
}

void set_pragma_unit(string_list_struct *key_args, string_list_struct *) {
  // Names are appended, but bld_ada_link looks at the first string of the list, so with two "-pru"
  // options the first one counts.
  stl_add(bld_opts.pragma_unit_name, option_argument(key_args));
  bld_opts.pragma_unit_set = 1;
}

void add_pre_init(string_list_struct *key_args, string_list_struct *) {
  stl_add(bld_opts.pre_init_list, option_argument(key_args));
  bld_opts.pre_init_count++;
}

void add_ol(string_list_struct *key_args, string_list_struct *) {
  stl_add(ldrv_opts.ol_files, option_argument(key_args));
}

// Words separated by blanks; a word that begins with a quote runs to the
// next quote of the same kind and keeps its blanks.
void add_ll_opt(string_list_struct *key_args, string_list_struct *) {
  const char *p = option_argument(key_args);
  while (*p == ' ' || *p == '\t') p++;
  while (*p) {
    std::string word;
    // A quote is special at the start of a word and nowhere else. The argument -a "b c" -d gives
    // the three words -a, b c and -d, while x"y z" splits at its blank into x"y and z".
    if (*p == '\'' || *p == '"') {
      char quote = *p++;
      while (*p && *p != quote) word += *p++;
      // An unclosed quote runs to the end of the text. The test then keeps p on the terminating
      // null instead of stepping past it.
      if (*p == quote) p++;
    } else {
      while (*p && *p != ' ') word += *p++;
    }
    // An empty pair of quotes adds no option.
    if (!word.empty()) stl_add(ldrv_opts.llink_options, word.c_str());
    while (*p == ' ') p++;
  }
}

// label=value: an integer item when the value begins with a digit, else a
// string item (surrounding double quotes dropped); without a value, a
// string item holding the character code 1.
void add_rts_info(string_list_struct *key_args, string_list_struct *) {
  const char *arg = option_argument(key_args);
  const char *eq = std::strchr(arg, '=');
  std::string label = eq ? std::string(arg, eq) : std::string(arg);
  if (!iprl_is_c_identifier(label.c_str())) external_err(true, "illegal argument to %s option: %s", "-rtsinfo", arg);
  const char *value = eq ? eq + 1 : "";
  rts_prelink_item *item;
  // "X" and "X=" are treated alike: both give label X and the one-character string.
  if (value[0] == '\0') {
    item = new_rts_prelink_string_item("\001", label.c_str());
  } else if (value[0] >= '0' && value[0] <= '9') {
    // strtoll reports overflow through errno and does not clear it on success, so a value left by
    // an earlier call would look like a failure.
    errno = 0;
    char *end = nullptr;
    // Base 0 accepts C notation: 16, 0x10 and 020 all give 16. A value such as -5 does not begin
    // with a digit and becomes a string item instead.
    long long n = std::strtoll(value, &end, 0);
    // The end test rejects trailing text such as 12abc, and the range test rejects 2147483648,
    // which fits a long long but not the 32-bit item.
    if (errno != 0 || n > INT32_MAX || n < INT32_MIN || (end && *end != '\0'))
      external_err(true, "illegal argument to %s option: %s", "-rtsinfo", arg);
    item = new_rts_prelink_int_item(static_cast<int32_t>(n), label.c_str());
  } else {
    std::string text = value;
    // The size test keeps a value that is one lone quote from being taken for an opening and a
    // closing quote at once.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    item = new_rts_prelink_string_item(text.c_str(), label.c_str());
  }
  // Walking a pointer to the link handles the empty list and the append alike, and keeps the items
  // in command-line order.
  rts_prelink_item **tail = &bld_opts.rts_info;
  while (*tail) tail = &(*tail)->next;
  *tail = item;
}

// Unlike add_ll_opt, quotes have no meaning here and tabs separate words as blanks do. A null text
// adds nothing.
void add_words(string_list_struct *list, const char *text) {
  const char *p = text;
  while (p && *p) {
    while (*p == ' ' || *p == '\t') p++;
    const char *start = p;
    while (*p && *p != ' ' && *p != '\t') p++;
    // Trailing blanks leave p equal to start, and the test keeps them from adding an empty word.
    if (p > start) stl_add(list, std::string(start, p).c_str());
  }
}

}  // namespace

#define ROW(name, scan, flag, handler) {name, nullptr, scan, flag, handler, nullptr}

// Apart from the closing row, a row has either a flag to set or a handler to call. The rows with a
// scan function take an argument and hand it to their handler. The table carries no length, so the
// row with the null name must stay last.
OPTDESC qbuild_opts[] = {
    ROW("-0", nullptr, &bld_opts.minus_0, nullptr),
    ROW("-all", nullptr, &bld_opts.build_all, nullptr),
    ROW("+bw", nullptr, &link_warnings_on, nullptr),
    ROW("-ev", nullptr, &linker_trace_option, nullptr),
    ROW("-f", nullptr, &bld_opts.force, nullptr),
    ROW("-g", nullptr, nullptr, pass_fe_debug),
    ROW("-ga", nullptr, nullptr, pass_fe_debug),
    ROW("-gc", nullptr, nullptr, pass_be_debug),
    ROW("-h", nullptr, &bcmd_give_help, nullptr),
    ROW("-help", nullptr, &bcmd_give_help, nullptr),
    ROW("-ke", nullptr, &bld_opts.keep_all, nullptr),
    ROW("-ldf", &as_exact1_D, nullptr, pass_linker_description_file),
    ROW("-ll", &as_exact1_D, nullptr, add_ll_opt),
    ROW("-na", nullptr, &bld_opts.no_auto_reg, nullptr),
    ROW("-nc", nullptr, &bld_opts.no_recomp, nullptr),
    ROW("-nl", nullptr, &bld_opts.no_llink, nullptr),
    ROW("-no", nullptr, &bld_opts.no_ol_ood_recomp, nullptr),
    ROW("-no_link_default", nullptr, &no_link_default, nullptr),
    ROW("-o", &as_exact1, nullptr, pass_output),
    ROW("-ol", &as_exact1, nullptr, add_ol),
    ROW("-pre", &as_exact1, nullptr, add_pre_init),
    ROW("-pru", &as_exact1, nullptr, set_pragma_unit),
    ROW("-q", nullptr, &bld_opts.quiet, nullptr),
    ROW("-rtsinfo", &as_exact1, nullptr, add_rts_info),
    ROW("-r", nullptr, &bld_opts.friendly, nullptr),
    ROW("-se", nullptr, nullptr, turn_on_seg_elim),
    ROW("-nse", nullptr, &ldrv_opts.no_seg_elim, nullptr),
    ROW("-v", nullptr, &bld_opts.vverb, nullptr),
    ROW("-ar", nullptr, &bld_opts.build_ar, nullptr),
    ROW("-d", nullptr, &bld_opts.debug, nullptr),
    ROW("-comp", &as_exact1, nullptr, add_comp_name),
    ROW("-sar", nullptr, &bld_opts.build_sar, nullptr),
    ROW("-if_out_of_date", nullptr, &bld_opts.build_if_out_of_date, nullptr),
    ROW(nullptr, nullptr, nullptr, nullptr),
};

#undef ROW

// Clears the whole record, list pointers included, so it has to run before bcmd_pre_process
// creates the lists.
bld_opts_struct *bld_init_defaults(bld_opts_struct *opts) {
  *opts = bld_opts_struct{};
  opts->no_auto_reg = 1;
  return opts;
}

void bcmd_unit_name_process(const char *arg, string_list_struct *list) { stl_add(list, arg); }

void bcmd_pre_process() {
  bld_opts.pre_init_list = stl_new(4);
  bld_opts.pragma_unit_name = stl_new(2);
  bld_opts.target_compiler_name = stl_new(2);
  bld_opts.user_compiler_name = stl_new(2);
  bld_opts.qcomp_options = stl_new(16);
  bld_opts.target_dependent = &ldrv_opts;
  cdrv_init_opt_defaults(&cdrv_opts);
  fdrv_init_opt_defaults(&fdrv_opts);
  ccmd_pre_process();
  ldrv_init_opt_defaults(&ldrv_opts);
  // The two lists are made after ldrv_init_opt_defaults, so that setting the defaults cannot drop
  // them. They must exist before parsing, since add_ol and add_ll_opt append to them.
  ldrv_opts.ol_files = stl_new(4);
  ldrv_opts.llink_options = stl_new(8);
}

void bcmd_post_process() {
  ccmd_post_process();
  initialize_c_gen_cust_filename_data();
  // With "-0" and no unit named, no main program is linked, so the linker options are not
  // completed.
  if (bld_units->num_strings == 0 && bld_opts.minus_0) return;

  stl_add(bld_opts.target_compiler_name, be_flags.fe_compiler ? be_flags.fe_compiler : "qcgen");
  if (config_file_num_appearances("builder_show_compiler_warnings") > 0)
    bld_opts.show_compiler_warnings = config_file_get_nth_value_as_bool(0, "builder_show_compiler_warnings");

  string_list_struct *ll = ldrv_opts.llink_options;
  // Unset or empty configuration entries are dropped here, since they would otherwise reach the
  // linker as empty words.
  auto add_if = [ll](const char *text) {
    if (text != nullptr && text[0] != '\0') stl_add(ll, text);
  };
  // "+bw" overrides a configured false. If the configuration turns the messages on without "+bw",
  // neither the warning option nor the suppressing one is added.
  if (link_warnings_on) {
    add_if(be_flags.linker_warnings);
    bld_opts.show_compiler_warnings = 1;
  } else if (!bld_opts.show_compiler_warnings) {
    add_if(be_flags.linker_suppress_warnings);
  }
  for (char **flag = be_flags.linker_default_args; flag && *flag; flag++) add_if(*flag);
  if (be_flags.use_cpp_exceptions) {
    stl_add(ll, "-c++");
    stl_add(ll, "-eh");
    stl_add(ll, "-flags-link");
    stl_add(ll, "-MD__cplusplus");
  }
  if (!ldrv_opts.no_seg_elim) {
    static const char *const words[] = {"-e",  "-keep", "_main", "-keep", "___lib_setup_c", "-keep",
                                        "___lib_get_heap_data", "-es", "seg_pmco", "-es", "seg_dmda"};
    // Each word needs its own "-flags-link" in front, so the 11 words become 22 entries. A new
    // word added to the table gets its prefix from the loop.
    for (const char *w : words) {
      stl_add(ll, "-flags-link");
      stl_add(ll, w);
    }
  }
  if (linker_trace_option) {
    stl_add(ll, "-flags-link");
    stl_add(ll, "-ev");
  }
  if (debug_passed_to_be) add_if(be_flags.linker_debug);
}

void bcmd_process_args(int argc, char **argv) {
  if (argc < 2) bcmd_give_help = 1;
  bld_init_defaults(&bld_opts);
  string_list_struct *real_args = stl_new(argc + 1);
  for (int i = 1; i < argc; i++) stl_add(real_args, argv[i] ? argv[i] : "");
  // Two lists with the same words but separate cursors let an option known to both the compiler
  // and the builder be parsed twice from one position.
  string_list_struct *args = stl_new(argc + 1);
  stl_cpy(args, real_args);
  string_list_struct *compiler_args = stl_new(argc + 1);
  stl_cpy(compiler_args, real_args);
  bld_units = stl_new(4);
  bcmd_pre_process();

  args->cur_pos = 0;
  while (args->cur_pos < args->num_strings) {
    int32_t pos = args->cur_pos;
    const char *word = args->strings[pos];
    if (word[0] != '-' && word[0] != '+') {
      bcmd_unit_name_process(word, bld_units);
      args->cur_pos++;
      continue;
    }
    OPTDESC *compiler_row = opt_search(qcomp_opts, word);
    if (compiler_row == nullptr) compiler_row = opt_search(frontend_opts, word);
    OPTDESC *builder_row = opt_search(qbuild_opts, word);
    // Names the list in which opt_apply records the option, so that later recompilations receive
    // the same compiler options.
    if (compiler_row != nullptr) compiler_row->receptor = &bld_opts.qcomp_options;
    if (compiler_row != nullptr && builder_row != nullptr) {
      compiler_args->cur_pos = pos;
      opt_apply(compiler_row, compiler_args, nullptr);
      args->cur_pos = pos;
      opt_apply(builder_row, args, nullptr);
      // The two rows may take different numbers of words. If the compiler's parse of an option at
      // 3 ends at 4 and the builder's at 5, scanning goes on at 5, so the argument is not read as
      // a unit name.
      int32_t next = compiler_args->cur_pos > args->cur_pos ? compiler_args->cur_pos : args->cur_pos;
      args->cur_pos = next;
    } else if (compiler_row != nullptr) {
      opt_apply(compiler_row, args, nullptr);
      // If the cursor did not move past the option, the lists are made equal again, because the
      // branch above uses one position in both.
      if (args->cur_pos <= pos) stl_cpy(compiler_args, args);
    } else if (builder_row != nullptr) {
      opt_apply(builder_row, args, nullptr);
    } else {
      // An unknown option is reported and skipped; parsing goes on with the next word.
      std::printf("bad option: %s\n", word);
      args->cur_pos++;
    }
  }

  bcmd_post_process();
  // The builder's flags reach the compiler's records here, after bcmd_post_process, and replace
  // what those records held. The sense of the registration flag is inverted on the way.
  cdrv_opts.search_and_reg = !bld_opts.no_auto_reg;
  cdrv_opts.force = bld_opts.force;
  fdrv_opts.verbose = bld_opts.vverb;
  host_note_default_root(bld_opts.vverb);
  fdrv_opts.keep_all = bld_opts.keep_all;
  fdrv_opts.debugger_syms = bld_opts.debugger_syms;
  switch_init_to_nonzero = fdrv_opts.init_to_nonzero;
  switch_emit_trace = fdrv_opts.emit_trace;
  switch_error_count = fdrv_opts.max_errors;
}

// Splits a command into words (kept for the build loop).
void bld_split_command(const char *text, string_list_struct *list) { add_words(list, text); }

int qbgen_main(int argc, char **argv) {
  init_state(argv[0]);
  if (argc > 1) bcmd_process_args(argc, argv);
  if (argc <= 1 || bcmd_give_help || ccmd_give_help) {
    print_usage("qbgen", "[options ...] [unit ...]", "qbgen.inf");
    return STATUS_QUIT;
  }
  if (!bld_opts.quiet)
    _print_copyright("qbgen", 0);
  else if (bld_opts.minus_0)
    print_host("qbgen");
  if (bld_opts.vverb)
    unsuppress_msg(INFO_MSG);
  else
    suppress_msg(INFO_MSG);

  if (bld_units->num_strings == 0) {
    if (bld_opts.build_all) {
      int status = ldrv_pre_process_link();
      status |= bld_build_program("", &bld_opts);
      status |= ldrv_post_process_link();
      // The three results are combined with OR and cut to the 8 bits of an exit status.
      return status & 0xff;
    }
    if (bld_opts.minus_0) return STATUS_QUIT;
    external_err(true, "No unit specified");
  }
  if (bld_opts.build_all) external_err(true, "No main unit should be specified with -all flag");

  int status = ldrv_pre_process_link();
  if (status != 0) return status & 0xff;
  // A failed unit does not stop the units after it. Statuses are ORed, so 1 and 2 give 3: nonzero
  // tells that something failed, not which status a unit had.
  for (int32_t i = 0; i < bld_units->num_strings; i++) status |= bld_build_program(bld_units->strings[i], &bld_opts);
  status |= ldrv_post_process_link();
  return status & 0xff;
}
