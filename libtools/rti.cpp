// Automatic registration (see rti.h).
#include "rti.h"

#include <cstdio>
#include <string>
#include <vector>

#include "diag.h"
#include "host.h"
#include "lti.h"
#include "status.h"

namespace {

// The child gets the program path, perhaps "-v", then the words. The argv entries point into
// program and words, so both must stay unchanged until runprocess returns.
int run_qreg(std::vector<std::string> &words, source_info_struct *preserve) {
  // Always the installation's own qreg, never one found elsewhere.
  char program[HOST_MAX_PATH];
  full_path_name(_bin_dir, "qreg", program);
  std::vector<char *> argv;
  argv.push_back(program);
  static char verbose[] = "-v";
  if ((current_suppressed_msg() & INFO_MSG) == 0) argv.push_back(verbose);
  for (std::string &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int status = runprocess(argv.data(), nullptr, nullptr, nullptr, false);
  // This return leaves the library in memory as it was. Other statuses, errors included, go on to
  // the re-read, because qreg may have registered something before it ended.
  if (status == STATUS_FAIL) {
    error_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "qreg command failed");
    return status;
  }

  // The library and the name are taken before the re-read. The preserved record is taken out
  // first; afterwards the entry of that name is deleted and the old record put back, so the
  // caller's pointer stays in use.
  lib_info_struct *lib = preserve ? lti_source_lib_info(preserve) : nullptr;
  std::string kept_name = preserve ? lti_source_name(preserve) : "";
  if (preserve && lib) lti_remove_lib_source(kept_name.c_str(), lib);
  lti_reopen_library();
  if (preserve && lib) {
    lti_del_lib_source(kept_name.c_str(), lib);
    lti_add_lib_source(preserve, lib);
  }
  return status;
}

}  // namespace

int rti_autoreg_unit(const char *unit_full_name, int unit_class, source_info_struct *preserve) {
  std::vector<std::string> words = {"-ut", unit_full_name ? unit_full_name : "", std::to_string(unit_class)};
  return run_qreg(words, preserve);
}

int rti_autoreg_file(const char *file_name, source_info_struct *preserve) {
  std::string name = file_name ? file_name : "";
  // A name beginning with "-" would be read as an option.
  if (!name.empty() && name[0] == '-') name = "./" + name;
  std::vector<std::string> words = {name};
  return run_qreg(words, preserve);
}
