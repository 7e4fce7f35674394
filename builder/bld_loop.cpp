// The build loop of one main program: a link attempt; when it brings
// recompilation requests that the previous pass did not have, a compiler
// run over their sources (in bounded batches) and another attempt; at the
// end a last attempt outside build mode reports what is still wrong.
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "bld.h"
#include "config.h"
#include "diag.h"
#include "heap.h"
#include "host.h"
#include "ldrv.h"
#include "lf.h"
#include "msgrec.h"
#include "search.h"

// Splits a command into words (bcmd.cpp).
void bld_split_command(const char *text, string_list_struct *list);

// Finds and registers the source of a unit that the library does not know
// (automatic registration); null until the registration layer installs it.
const char *(*bld_search_and_register_hook)(const unit_type_struct *request, bool invalidate) = nullptr;

namespace {

// A compiler run ends its batch once its vector holds more than this many
// entries, or the source names in it more than BATCH_MAX_NAME_CHARS.
constexpr int32_t BATCH_MAX_ENTRIES = 499;
constexpr size_t BATCH_MAX_NAME_CHARS = 7999;

// Requests kept from one pass to the next, with their own copies of the names.
struct kept_requests {
  std::deque<std::string> names;
  std::vector<unit_type_struct> list;

  void assign(const std::vector<unit_type_struct> &from) {
    names.clear();
    list.clear();
    for (const unit_type_struct &r : from) {
      names.emplace_back(r.name ? r.name : "");
      unit_type_struct copy = r;
      copy.name = names.back().c_str();
      list.push_back(copy);
    }
  }
  void clear() {
    names.clear();
    list.clear();
  }
  bool has(const unit_type_struct &r) const {
    for (const unit_type_struct &p : list)
      if (strcaseeq(p.name, r.name) && p.kind == r.kind && (r.kind != NO_KIND || p.uclass == r.uclass)) return true;
    return false;
  }
};

int initialize_rts_identifier() {
  lf_set_target_library_identifier(be_flags.runtime_identifier ? be_flags.runtime_identifier : "Gcc");
  return 0;
}

// Where the compiler's command came from.
enum command_origin { COMMAND_FROM_USER, COMMAND_FROM_LIBRARY, COMMAND_FROM_CONFIGURATION };

// The words of the compiler's command: the program, then any words the
// command carries. A name recorded in a library file always resolves in the
// installation's bin directory; a configured one there unless it is
// absolute; one given with "-comp" there only when it is a bare name, and
// as given (from the working directory) when it has a directory part.
std::vector<std::string> compiler_command(const char *command, command_origin origin) {
  string_list_struct *words = stl_new(4);
  bld_split_command(command, words);
  std::vector<std::string> result;
  for (int32_t i = 0; i < words->num_strings; i++) {
    const char *w = words->strings[i];
    if (i == 0) {
      char program[HOST_MAX_PATH];
      if (origin == COMMAND_FROM_USER && std::strchr(w, '/') != nullptr) {
        result.emplace_back(w);
      } else {
        const char *name = origin == COMMAND_FROM_LIBRARY ? extract_file_name(w) : w;
        result.emplace_back(full_path_name(_bin_dir, name, program));
      }
    } else {
      result.emplace_back(w);
    }
  }
  stl_dispose(words);
  return result;
}

// What one compile pass did.
enum pass_result { PASS_NOTHING_RAN, PASS_RAN };

bool run_batch(std::vector<std::string> *argv_words) {
  std::vector<char *> argv;
  for (std::string &w : *argv_words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int status = runprocess(argv.data(), nullptr, nullptr, nullptr, !bld_opts.quiet) & 0xff;
  if (status != 0) {
    information_msg(nullptr, NULL_SOURCE_POSITION, "qcomp command failed");
    qcomp_fail_status = status;
  }
  return true;
}

pass_result compile_requests(const std::vector<unit_type_struct> &requests, bool first_phase) {
  ldrv_delete_intermediates(requests, bld_opts.build_all != 0);
  lib_info_struct *lib = lti_current_lib();

  const char *command = nullptr;
  command_origin origin = COMMAND_FROM_CONFIGURATION;
  if (bld_opts.user_compiler_name->num_strings > 0) {
    command = bld_opts.user_compiler_name->strings[0];
    origin = COMMAND_FROM_USER;
  } else if (lib != nullptr && lti_lib_qcomp_cmd(lib) != nullptr && lti_lib_qcomp_cmd(lib)[0] != '\0') {
    command = lti_lib_qcomp_cmd(lib);
    origin = COMMAND_FROM_LIBRARY;
  } else if (bld_opts.target_compiler_name->num_strings > 0) {
    command = bld_opts.target_compiler_name->strings[0];
  }
  std::vector<std::string> prefix = command ? compiler_command(command, origin) : std::vector<std::string>();
  if (prefix.empty()) {
    information_msg(nullptr, NULL_SOURCE_POSITION, "No compiler known for recompilations.");
    return PASS_NOTHING_RAN;
  }
  if (!bld_opts.no_auto_reg) prefix.emplace_back("-sr");
  if (!fdrv_opts.for_static_analyzer && !bld_opts.show_compiler_warnings) {
    prefix.emplace_back("-m");
    prefix.emplace_back("a");
  }
  if (cdrv_opts.runfe_only && !cdrv_opts.keep_info) prefix.emplace_back("-ki");
  for (int32_t i = 0; i < bld_opts.qcomp_options->num_strings; i++) prefix.emplace_back(bld_opts.qcomp_options->strings[i]);
  if (first_phase) {
    prefix.emplace_back("-c");
    prefix.emplace_back("-ki");
  }

  bool any_batch_ran = false;
  std::vector<std::string> batch = prefix;
  std::vector<std::string> batch_sources;
  size_t name_chars = 0;

  // Closes the library, runs the batch (or says there is nothing in it),
  // and starts the next one.
  auto finish_batch = [&](bool more_to_come) {
    lti_close_library(lti_current_lib());
    if (batch_sources.empty()) {
      information_msg(nullptr, NULL_SOURCE_POSITION, "Nothing to compile.");
    } else {
      run_batch(&batch);
      any_batch_ran = true;
    }
    if (more_to_come) {
      // Records the library makes now outlive the attempt's heap.
      heap_struct *saved = mr_the_current_heap;
      mr_the_current_heap = nullptr;
      lti_reopen_library();
      mr_the_current_heap = saved;
    }
    batch = prefix;
    batch_sources.clear();
    name_chars = 0;
  };

  for (size_t i = 0; i < requests.size(); i++) {
    const unit_type_struct &r = requests[i];
    source_info_struct *source = nullptr;
    unit_info_struct *unit = nullptr;
    lib = lti_current_lib();
    for (int attempt = 0; attempt < 2 && source == nullptr; attempt++) {
      if (r.name_kind == SOURCE) {
        source = lti_path_source_info(r.name, lib);
      } else {
        if (r.kind != NO_KIND)
          unit = lti_path_unit_info_of_kind(r.name, lib, r.kind);
        else if (r.uclass != NO_CLASS)
          unit = lti_path_unit_info_of_class(r.name, lib, r.uclass);
        else
          unit = lti_path_unit_info_of_class(r.name, lib, ANY_CLASS);
        if (unit != nullptr) source = lti_unit_source(unit);
      }
      if (source != nullptr || attempt > 0 || bld_opts.no_auto_reg || bld_search_and_register_hook == nullptr) break;
      bld_search_and_register_hook(&r, false);
    }
    const char *kind_name = unit_kind_enum2str(r.kind);
    if (source == nullptr) {
      if (!bld_opts.no_llink)
        error_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "Source not found for %s, %s.  Can't recompile.", r.name, kind_name);
      continue;
    }
    lib_info_struct *source_lib = lti_source_lib_info(source);
    if (source_lib != lib) {
      const char *path = lti_lib_path(source_lib);
      if (r.name_kind == SOURCE)
        error_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "User must recompile %s in library %s\n %s", lti_source_name(source),
                  path, "before trying qbuild again.");
      else
        error_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "User must recompile %s for %s, %s \n in library %s\n %s",
                  lti_source_name(source), r.name, kind_name, path, "before trying qbuild again.");
      continue;
    }
    const char *name = lti_source_name(source);
    bool already = false;
    for (const std::string &s : batch_sources)
      if (same_filename(s.c_str(), name)) already = true;
    if (already) continue;
    batch.emplace_back(name);
    batch_sources.emplace_back(name);
    name_chars += std::strlen(name) + 1;
    source->info_file_read = 0;
    if (r.name_kind == SOURCE)
      information_msg(nullptr, NULL_SOURCE_POSITION, "Will recompile %s", name);
    else
      information_msg(nullptr, NULL_SOURCE_POSITION, "Will recompile %s for %s, %s", name, r.name, kind_name);
    if (static_cast<int32_t>(batch.size()) > BATCH_MAX_ENTRIES || name_chars > BATCH_MAX_NAME_CHARS)
      finish_batch(i + 1 < requests.size());
  }
  if (!batch_sources.empty() || !any_batch_ran) finish_batch(false);
  return any_batch_ran ? PASS_RAN : PASS_NOTHING_RAN;
}

}  // namespace

int bld_build_program(const char *main_name, bld_opts_struct *opts) {
  int status = initialize_rts_identifier();
  if (status != 0) return status & 0xff;
  int saved_build = opts->build;
  opts->build = !opts->no_recomp;

  bool compile_once = ldrv_compile_once_without_backend();
  if (compile_once) cdrv_opts.runfe_only = 1;

  std::vector<unit_type_struct> requests;
  kept_requests previous;
  start_msg_recording(main_name[0] ? main_name : "library build");

  auto end_first_phase = [&]() {
    cdrv_opts.runfe_only = 0;
    requests.clear();
    previous.clear();
    compile_once = false;
  };

  status = bld_ada_link(main_name, &requests);
  for (;;) {
    if (status == 0) {
      if (compile_once) {
        end_first_phase();
        status = bld_ada_link(main_name, &requests);
        continue;
      }
      break;
    }
    if (status == STATUS_FAIL_LINK || opts->no_recomp) {
      opts->build = saved_build;
      end_msg_recording();
      return status & 0xff;
    }
    std::vector<unit_type_struct> fresh;
    for (const unit_type_struct &r : requests)
      if (!previous.has(r)) fresh.push_back(r);
    if (!fresh.empty()) {
      previous.assign(requests);
      if (bld_trace()) std::printf("**************** recompiling %d request(s)\n", static_cast<int>(fresh.size()));
      if (compile_requests(fresh, compile_once) == PASS_RAN) {
        status = bld_ada_link(main_name, &requests);
        continue;
      }
    }
    if (compile_once) {
      end_first_phase();
      status = bld_ada_link(main_name, &requests);
      continue;
    }
    if (!requests.empty() || (status & 0xff) == 255) {
      if (bld_trace()) std::printf("** last link attempt, reporting what remains\n");
      opts->build = 0;
      status = bld_ada_link(main_name, &requests);
    }
    break;
  }
  opts->build = saved_build;
  if (error_state && status == 0) status = qcomp_fail_status ? qcomp_fail_status : 255;
  end_msg_recording();
  return status & 0xff;
}
