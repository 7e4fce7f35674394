// The elaboration-table file: its writer, its compile step, and the
// builder's driver that fills it from the elaboration order of an attempt.
#include "iprl.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bld.h"
#include "config.h"
#include "diag.h"
#include "elab_names.h"
#include "filekind.h"
#include "heap.h"
#include "host.h"
#include "search.h"

#include <unistd.h>

heap_struct *rts_prelink_heap = nullptr;
const char *const iprl_library_build_marker = "all";

namespace {

// The writer's state, reset by each start.
FILE *table_file = nullptr;
std::string table_c_file;
heap_struct *writer_heap = nullptr;
// The last entry can be the main routine or the library-build marker; the end step takes it off
// before it writes the elaboration calls.
std::vector<std::string> routines;  // in call order
bool library_build_table = false;   // the last routine is the library-build marker
bool no_main_routine = false;       // the table has no main routine
bool priority_set = false;
// Read only while priority_set is true, which is why a start resets just the flag.
int32_t main_priority = 0;
bool configuration_set = false;
pragma_struct *configuration_pragmas = nullptr;
feature_set_struct *configuration_restrictions = nullptr;
bool rts_info_set = false;
rts_prelink_item *rts_items = nullptr;

// One-time flags of the compile step.
bool standard_h_looked_for = false;
// Stays empty when the search fails; the compile step then leaves out the "-I" options that are
// built from it.
std::string standard_h_dir;
bool description_file_looked_for = false;
std::string description_file;

bool cpp_form() { return be_flags.use_cpp_namespaces != 0; }
// In C++ the prefix gives plain C names and also external linkage to the const objects, which
// would otherwise be local to the table's object module.
const char *definition_prefix() { return cpp_form() ? "extern \"C\" " : ""; }

heap_struct *prelink_heap() {
  if (rts_prelink_heap == nullptr) rts_prelink_heap = mr_new_heap();
  return rts_prelink_heap;
}

char *prelink_copy(const char *text) {
  // Strings of any length: what one heap object cannot hold comes from the
  // host's allocator and lives as long as the process.
  size_t n = std::strlen(text ? text : "");
  // The + 1 counts the terminating null, so a text of exactly MR_MAX_ALLOC characters already goes
  // to the host's allocator. Null is stored as an empty string.
  if (n + 1 <= MR_MAX_ALLOC) return mr_strdup(prelink_heap(), text ? text : "");
  char *copy = static_cast<char *>(mr_get_memory(n + 1));
  std::memcpy(copy, text, n + 1);
  return copy;
}

void put(const char *format, ...) __attribute__((format(printf, 1, 2)));
void put(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(table_file, format, args);
  va_end(args);
}

// A name without "::" comes back as one part, so the result is never empty and write_prototypes
// can call back() on it without a test.
std::vector<std::string> split_qualified(const std::string &name) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t sep = name.find("::", start);
    if (sep == std::string::npos) {
      parts.push_back(name.substr(start));
      return parts;
    }
    parts.push_back(name.substr(start, sep - start));
    start = sep + 2;
  }
}

// In C++ the namespaces of the previous name stay open, and only those that the next name does not
// share are closed. After "Pkg::Sub::F", the name "Pkg::Main" closes Sub, keeps Pkg and declares
// Main inside it. The names keep their order, so a namespace may be opened again later.
void write_prototypes(const std::vector<std::string> &names) {
  if (!cpp_form()) {
    for (const std::string &n : names) put("extern void %s (void);\n", n.c_str());
    return;
  }
  std::vector<std::string> open;
  for (const std::string &n : names) {
    std::vector<std::string> parts = split_qualified(n);
    std::string function = parts.back();
    parts.pop_back();
    size_t shared = 0;
    while (shared < open.size() && shared < parts.size() && open[shared] == parts[shared]) shared++;
    while (open.size() > shared) {
      // Popping before printing gives the brace the indentation of its namespace line: closing the
      // second level prints it after 4 spaces.
      open.pop_back();
      put("%*s}\n", static_cast<int>(4 * open.size()), "");
    }
    for (size_t i = shared; i < parts.size(); i++) {
      put("%*snamespace %.*s {\n", static_cast<int>(4 * open.size()), "", static_cast<int>(parts[i].size()),
          parts[i].c_str());
      open.push_back(parts[i]);
    }
    put("%*sextern void %s (void);\n", static_cast<int>(4 * open.size()), "", function.c_str());
  }
  while (!open.empty()) {
    open.pop_back();
    put("%*s}\n", static_cast<int>(4 * open.size()), "");
  }
}

// The word for the C compiler's exit byte.
const char *backend_status_word(int exit_byte) {
  // Only the low byte counts, so a status of -1 reads as 255, "failed".
  switch (exit_byte & 0xff) {
    case 255: return "failed";
    case 0: return "succeeded";
    case 1: return "quit";
    case 4: return "had warnings";
    case 11: return "aborted";
    case 32: return "failed link";
    default: return "returned an unrecognized status";
  }
}

std::string literal(const char *text) {
  heap_struct *heap = mr_create_temp_heap();
  mark_struct mark;
  mr_mark(heap, &mark);
  // Copied into a std::string before the release, because the literal may lie on the temporary
  // heap.
  std::string result = iprl_c_string_literal(text, heap);
  mr_release(heap, &mark);
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------
// Items

rts_prelink_item *new_rts_prelink_int_item(int32_t value, const char *name) {
  auto *item = static_cast<rts_prelink_item *>(mr_alloc(prelink_heap(), sizeof(rts_prelink_item)));
  // Zeroing leaves next null, so a new item ends its list until another one is linked behind it.
  std::memset(item, 0, sizeof *item);
  item->kind = INT_VALUE;
  item->u.ivalue = value;
  item->link_name = prelink_copy(name);
  return item;
}

// Both strings are copied, so the caller's buffers need not outlive the call. The value is kept
// unescaped; the writer escapes it when it prints the constant.
rts_prelink_item *new_rts_prelink_string_item(const char *value, const char *name) {
  auto *item = static_cast<rts_prelink_item *>(mr_alloc(prelink_heap(), sizeof(rts_prelink_item)));
  std::memset(item, 0, sizeof *item);
  item->kind = STRING_VALUE;
  item->u.svalue = prelink_copy(value);
  item->link_name = prelink_copy(name);
  return item;
}

// ---------------------------------------------------------------------------
// Escaping

char *iprl_c_string_literal(const char *text, heap_struct *heap) {
  std::string out;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text ? text : ""); *p; p++) {
    unsigned char c = *p;
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '?') {
      out += "\\?";  // never part of a trigraph
    } else if (c < 0x20 || c >= 0x7f) {
      char octal[5];
      // Three octal digits are written even for small values: C ends an octal escape after three
      // digits, so byte 7 followed by "1" gives "\0071" and the "1" stays a character of its own.
      // Backslash, three digits and the null fill the buffer exactly.
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (out.size() + 1 <= MR_MAX_ALLOC) return mr_strdup(heap, out.c_str());
  char *copy = static_cast<char *>(mr_get_memory(out.size() + 1));
  std::memcpy(copy, out.c_str(), out.size() + 1);
  return copy;
}

// ---------------------------------------------------------------------------
// The writer

void lcl_ilw_put_ID_line(const void *, const char *text1, const char *text2) {
  put("/*\n *   %s %s\n */\n\n", text1, text2);
}

// Has to come before the other writer calls: it opens table_file and clears what an earlier table
// left in the shared state.
void iprl_start_elab_func_table_OL_generation(const char *file_name, int32_t, const char *, heap_struct *heap) {
  writer_heap = heap;
  // The path is kept after the file is closed, for the error messages, the compile step and the
  // removal of a refused table.
  table_c_file = derivative_full_filename(file_name, lti_current_lib(), Intermediate, heap);
  table_file = std::fopen(table_c_file.c_str(), "w");
  if (table_file == nullptr) external_err(true, "Unable to open il file %s.\n", table_c_file.c_str());
  lcl_ilw_put_ID_line(nullptr, "no Ada source;", "this file was generated by the prelinker");
  routines.clear();
  library_build_table = false;
  no_main_routine = false;
  priority_set = false;
  configuration_set = false;
  configuration_pragmas = nullptr;
  configuration_restrictions = nullptr;
  rts_info_set = false;
  rts_items = nullptr;
}

void iprl_set_main_subprogram_priority(int32_t priority) {
  main_priority = priority;
  priority_set = true;
}

// Only the pointers are stored, so both lists must stay valid until the end step has written them.
void iprl_set_configuration_info(pragma_struct *pragmas, feature_set_struct *restrictions) {
  configuration_pragmas = pragmas;
  configuration_restrictions = restrictions;
  configuration_set = true;
}

void iprl_set_rts_info(rts_prelink_item *items) {
  rts_items = items;
  rts_info_set = true;
}

// A name without a dot is taken as it is spelled. The check is made on the converted form, which
// is also the one stored. Null is refused without a message.
bool iprl_add_elab_func_linkname(const char *name) {
  if (name == nullptr) return false;
  std::string converted = std::strchr(name, '.') ? iprl_convert_dotted_name(name, cpp_form()) : std::string(name);
  if (!iprl_is_routine_name(converted.c_str(), cpp_form())) {
    external_err(false, "Elaboration routine name %s is not a C identifier; no elaboration table written.",
                 literal(name).c_str());
    return false;
  }
  routines.push_back(converted);
  return true;
}

// Marks the end of a library build's table: every routine listed so far is
// called and there is no main routine.
static void add_library_build_marker() {
  routines.emplace_back(iprl_library_build_marker);
  library_build_table = true;
}

// Writes the data first, then the prototypes, then the two routines that rely on them, and closes
// the file before the compile step so that the C compiler reads it complete. A write failure
// returns the low byte of STATUS_FAIL and nothing is compiled.
int iprl_end_elab_func_table_OL_generation(const char *file_name, cdrv_opts_struct *copts, fdrv_opts_struct *fopts) {
  const char *P = definition_prefix();
  put("#include \"standard.h\"\n");

  put("\n/*\n * main priority\n */\n");
  // The constant is defined in each table; without a priority set its value is -10000.
  put("%slong const %s = %ld;\n", P, "rts_main_prio_info", static_cast<long>(priority_set ? main_priority : -10000));

  put("\n/*\n * configuration pragmas\n */\n");
  put("%sstruct { char * name; char * value; } const %s[] ={\n", P, "rts_config_pragma_info");
  if (configuration_set)
    for (pragma_struct *p = configuration_pragmas; p != nullptr; p = p->next_pragma)
      put("  {\"%s\", \"%s\"},\n", literal(p->pragma).c_str(), literal(p->pragma_args).c_str());
  put(" {0, 0}\n};\n");

  put("\n/*\n * restrictions with values\n */\n");
  put("%sstruct { char * name; long value; } const %s[] ={\n", P, "rts_restrictions_info");
  if (configuration_set && configuration_restrictions != nullptr) {
    feature_set_iterator it;
    start_feature_set_iterator(&it, configuration_restrictions);
    for (feature_t f = get_next_feature(&it); f != F_NULL_FEATURE; f = get_next_feature(&it)) {
      if (!feature_has_value(f)) continue;
      char identifier[RESTRICTION_IDENTIFIER_SIZE];
      restriction_identifier_from_feature(f, identifier);
      put("  {\"%s\", %d},\n", literal(identifier).c_str(), static_cast<int>(feature_value(configuration_restrictions, f)));
    }
  }
  put(" {0, 0}\n};\n");

  if (rts_info_set && rts_items != nullptr) {
    put("\n/*\n * rtsinfo globals\n */\n\n");
    for (rts_prelink_item *item = rts_items; item != nullptr; item = item->next) {
      if (item->kind == INT_VALUE)
        put("%slong const %s = %ld;\n", P, item->link_name, static_cast<long>(item->u.ivalue));
      else if (item->kind == STRING_VALUE)
        put("%schar * const %s = \"%s\";\n", P, item->link_name, literal(item->u.svalue).c_str());
    }
  }

  // The main routine is simply the last name added, unless this is a library build or the caller
  // has set no_main_routine.
  bool has_main = !library_build_table && !no_main_routine && !routines.empty();
  std::vector<std::string> called = routines;
  std::string main_name;
  // With A, B and M listed and M the main routine, ada_elab_routine calls A and B, and
  // ada_main_routine calls M. In a library build the entry dropped is the marker. In the remaining
  // case nothing is dropped, and ada_elab_routine calls all of them.
  if (library_build_table || has_main) {
    if (has_main) main_name = called.back();
    called.pop_back();
  }

  put("\n\n/*\n * prototypes for elaboration routines\n */\n\n");
  std::vector<std::string> prototypes = called;
  if (has_main) prototypes.push_back(main_name);
  write_prototypes(prototypes);

  put("\n/*\n *\n * the elaboration function\n * \n*/\n");
  put("\n%svoid ada_elab_routine (void) {\n", P);
  for (const std::string &r : called) put("   %s();\n", r.c_str());
  put("}\n\n\n");

  if (library_build_table) {
    put("\n/* No main routine defined for build \"-all\" */\n");
  } else if (has_main) {
    // The typedef needs a single identifier, so "Pkg::Main" turns into _ada_main__Pkg__Main; the
    // call itself keeps the qualified name.
    std::string m = main_name;
    for (char &c : m)
      if (c == ':') c = '_';
    put("\n/* Give debugger name of main Ada routine */\n");
    put("typedef void _ada_main__%s;\n", m.c_str());
    put("\n%s_ada_main__%s ada_main_routine (void) {\n", P, m.c_str());
    put("   %s();\n", main_name.c_str());
    put("}\n\n");
  }

  // Buffered output may fail only when it is flushed, so the result of fclose counts as well. The
  // error flag has to be read first, while the stream still exists.
  bool write_failed = std::ferror(table_file) != 0;
  if (std::fclose(table_file) != 0) write_failed = true;
  table_file = nullptr;
  if (write_failed) {
    external_err(false, "Unable to write il file %s.", table_c_file.c_str());
    return STATUS_FAIL & 0xff;
  }
  if (copts->runfe_only) return 0;
  return iprl_elab_func_table_backend(file_name, table_c_file.c_str(), copts, fopts);
}

// Builds the command from the configured argument vector, runs it and moves the object to its
// library name. A support file that cannot be found is reported but does not stop the run. The
// result is the compiler's exit byte, or the low byte of STATUS_FAIL when the object did not
// arrive.
int iprl_elab_func_table_backend(const char *file_name, const char *c_file, cdrv_opts_struct *copts,
                                 fdrv_opts_struct *fopts) {
  CONSISTENCY_CHECK(bdrv_opts.be_argv != nullptr && bdrv_opts.be_argv->num_strings >= 2);
  heap_struct *heap = mr_create_temp_heap();
  mark_struct mark;
  mr_mark(heap, &mark);
  lib_info_struct *lib = lti_current_lib();

  if (!standard_h_looked_for) {
    // Set before the search, so a failed search is reported once and not repeated by later calls.
    standard_h_looked_for = true;
    char found[HOST_MAX_PATH];
    if (lf_find_file_on_search_path("standard.h", found)) {
      char dir[HOST_MAX_PATH];
      extract_file_path(found, dir);
      // A bare file name has no directory part. It becomes "." because an empty standard_h_dir
      // means that the file was not found.
      standard_h_dir = dir[0] ? dir : ".";
    } else {
      external_err(false,
                   "Unable to locate file standard.h for backend invocation.  Check for proper installation of the "
                   "runtime.  Continuing");
    }
  }
  // The flag is set only once a description file is configured, so a call without one does not use
  // up the single search.
  if (!description_file_looked_for && be_flags.linker_description_file != nullptr) {
    description_file_looked_for = true;
    char found[HOST_MAX_PATH];
    if (lf_find_file_on_search_path(be_flags.linker_description_file, found)) {
      description_file = found;
      if (std::strchr(found, '/') == nullptr) {
        char cwd[HOST_MAX_PATH];
        if (getcwd(cwd, sizeof cwd) != nullptr) {
          char joined[HOST_MAX_PATH];
          description_file = full_path_name(cwd, found, joined);
        }
      }
    } else {
      external_err(false,
                   "Unable to locate file \"%s\" for backend invocation. Check for proper installation of the runtime.  "
                   "Continuing",
                   be_flags.linker_description_file);
    }
  }

  std::vector<std::string> words;
  words.emplace_back(bdrv_opts.be_argv->strings[0]);
  words.emplace_back(c_file);
  // Entry 1 is skipped because c_file takes its place: {cc, x, -c} runs as cc, c_file, -c. Null
  // entries are dropped, since a null pointer ends an argument vector.
  for (int32_t i = 2; i < bdrv_opts.be_argv->num_strings; i++)
    if (bdrv_opts.be_argv->strings[i] != nullptr) words.emplace_back(bdrv_opts.be_argv->strings[i]);
  if (!standard_h_dir.empty()) {
    words.push_back("-I" + standard_h_dir);
    if (be_flags.separate_dot_h) words.push_back("-I" + standard_h_dir + "/XIL");
  }
  if (!description_file.empty()) {
    words.emplace_back("-T");
    words.push_back(description_file);
  }
  if (be_flags.separate_dot_h) {
    subdir_struct *headers = lti_lib_subdir(lib, Xintermediate);
    if (headers != nullptr && headers->subdir != nullptr) {
      words.emplace_back("-I");
      words.emplace_back(headers->subdir);
    }
    words.emplace_back("-I.");
  }
  // The C compiler leaves the object module in the current directory under
  // the table's simple name. An object of an earlier run, there or in the
  // library, is removed first: only this run's object may reach the link.
  std::string base = extract_file_name(file_name);
  if (lti_lib_no_suffix(lib)) {
    // Only the last extension goes: "a.b.ada" leaves "a.b", to which the object suffix is then
    // added.
    size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);
  }
  std::string produced = base + host_filename_suffix[Obj_Module];
  char *object = derivative_full_filename(file_name, lib, Obj_Module, heap);
  if (file_exists(produced.c_str())) remove_file(produced.c_str(), fopts->verbose != 0);
  if (file_exists(object)) remove_file(object, fopts->verbose != 0);

  std::vector<char *> argv;
  // The pointers refer to the strings in words, so words must not change until runprocess has
  // returned.
  for (std::string &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int status = runprocess(argv.data(), nullptr, nullptr, nullptr, fopts->verbose != 0) & 0xff;
  if (!fopts->silent) {
    std::fflush(stdout);
    std::fprintf(stderr, "Back end of %s %s.\n", c_file, backend_status_word(status));
  }

  // Any status but success (or success with warnings) is a failure, and so
  // is a success that left no object; an object a failed run left behind is
  // not used.
  bool compiled = status == 0 || status == 4;
  if (compiled && !file_exists(produced.c_str())) {
    std::fflush(stdout);
    std::fprintf(stderr, "Object module '%s' doesn't exist\n", produced.c_str());
    compiled = false;
    status = STATUS_FAIL & 0xff;
  }
  if (compiled) {
    // No move is made when both names mean the same file. The test that follows turns a move that
    // left no object into a failure status.
    if (!same_filename(produced.c_str(), object)) move_file(produced.c_str(), object, fopts->verbose != 0);
    if (!file_exists(object)) status = STATUS_FAIL & 0xff;
  } else if (file_exists(produced.c_str())) {
    remove_file(produced.c_str(), fopts->verbose != 0);
  }
  mr_release(heap, &mark);
  (void)copts;
  return status;
}

// ---------------------------------------------------------------------------
// The table of an attempt

bool build_elab_table(const char *file_name) {
  // A library build goes on even with three empty lists; its table then holds at least the marker.
  if (pure_elab_list.empty() && preelaborate_elab_list.empty() && normal_elab_list.empty() && !bld_opts.build_all) {
    information_msg(nullptr, NULL_SOURCE_POSITION, "No elaboration object module to be built");
    return true;
  }
  iprl_start_elab_func_table_OL_generation(file_name, elab_routine_count, "ELAB_PKG", list_heap);
  if (main_prio != nullptr) {
    // strtol does not clear errno on success, so a value left by an earlier call would pass for an
    // overflow.
    errno = 0;
    long value = std::strtol(main_prio, nullptr, 10);
    // A number outside the 32-bit range, such as 3000000000, becomes 0. Text that does not start
    // with a number gives 0 from strtol itself, and "12x" gives 12.
    if (errno != 0 || value > INT32_MAX || value < INT32_MIN) value = 0;
    iprl_set_main_subprogram_priority(static_cast<int32_t>(value));
  }
  // Combined with &= and not &&, so that the later names are still checked and each bad one is
  // reported before the table is dropped.
  bool ok = true;
  if (queuing_policy == QUEUING_POLICY_FIFO) ok &= iprl_add_elab_func_linkname("rts_set_queuing_policy_fifo");
  if (queuing_policy == QUEUING_POLICY_PRIORITY) ok &= iprl_add_elab_func_linkname("rts_set_queuing_policy_priority");
  if (merged_cfg_pragmas != nullptr || all_feature_restrictions != nullptr)
    iprl_set_configuration_info(merged_cfg_pragmas, all_feature_restrictions);
  iprl_set_rts_info(bld_opts.rts_info);
  if (bld_opts.pre_init_list != nullptr)
    for (int32_t i = 0; i < bld_opts.pre_init_list->num_strings; i++)
      ok &= iprl_add_elab_func_linkname(bld_opts.pre_init_list->strings[i]);
  const std::vector<unit_info_struct *> *lists[3] = {&pure_elab_list, &preelaborate_elab_list, &normal_elab_list};
  for (const auto *list : lists)
    for (unit_info_struct *unit : *list) ok &= iprl_add_elab_func_linkname(lti_unit_elab_linkname(unit));
  if (bld_opts.build_all) {
    add_library_build_marker();
  } else {
    // The main routine is not added here; a null or empty link name only stops the writer from
    // taking the last routine as the main one.
    const char *main_link = main_unit ? lti_unit_main_linkname(main_unit) : nullptr;
    if (main_link == nullptr || main_link[0] == '\0') no_main_routine = true;
  }
  if (!ok) {
    // A table with a refused name is not written at all.
    std::fclose(table_file);
    table_file = nullptr;
    remove_file(table_c_file.c_str(), false);
    return false;
  }
  // A table that could not be written or compiled ends the attempt: the
  // link must not run without this table's object.
  int status = iprl_end_elab_func_table_OL_generation(file_name, &cdrv_opts, &fdrv_opts);
  if (status != 0 && status != 4) {
    bld_error(nullptr, nullptr, nullptr, NO_KIND, NO_CLASS,
              "Elaboration table %s not compiled (status %d).  Link not done.", table_c_file.c_str(), status);
    return false;
  }
  return true;
}
