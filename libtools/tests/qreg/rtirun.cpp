// rtirun: calls the automatic registration as the compiler does, then
// prints what the library holds.
//
//   rtirun [-v] [-keep FILE UNIT] (-ut NAME CLASS | -file FILE)
//
// -v shows information messages (so "-v" is passed on to qreg); -keep
// enters FILE with the body UNIT as the source being compiled, which must
// survive the re-read of the library.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "heap.h"
#include "host.h"
#include "deps.h"
#include "lp.h"
#include "lti.h"
#include "rti.h"
#include "search.h"

int main(int argc, char **argv) {
  init_state(argv[0]);
  mr_the_current_heap = mr_new_heap();
  const char *keep = nullptr, *keep_unit = nullptr, *unit = nullptr, *file = nullptr;
  int uclass = 0;
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "-v")) {
      unsuppress_msg(INFO_MSG);
    } else if (!strcmp(argv[i], "-keep") && i + 2 < argc) {
      keep = argv[++i];
      keep_unit = argv[++i];
    } else if (!strcmp(argv[i], "-ut") && i + 2 < argc) {
      unit = argv[++i];
      uclass = atoi(argv[++i]);
    } else if (!strcmp(argv[i], "-file") && i + 1 < argc) {
      file = argv[++i];
    } else {
      fprintf(stderr, "usage: rtirun [-v] [-keep FILE UNIT] (-ut NAME CLASS | -file FILE)\n");
      return 2;
    }
  }
  lib_info_struct *lib = lti_open_library(lti_current_directory());
  lti_set_current_lib(lib);
  source_info_struct *kept = nullptr;
  if (keep) {
    kept = lti_new_lib_source(keep, lib, nullptr, 0, nullptr);
    unit_info_struct *u = lti_new_unit_info();
    lti_set_unit_source(kept, u);
    append_to_unit_info_list(&kept->unit_info_list_head, &kept->unit_info_list_tail, u);
    lti_label_unit_check_invalidate(keep_unit, PKG_BODY, u, lib, false);
  }
  // As the compiler does before it starts the tool.
  lti_write_library(lib);
  lti_set_lib_force_reread(true, lib);
  int status = unit ? rti_autoreg_unit(unit, uclass, kept) : rti_autoreg_file(file, kept);
  printf("status %d\n", status);
  if (kept) printf("kept %s\n", lti_lib_source_info(keep, lib) == kept ? "same record" : "lost");
  lp_pr_lib_unit_names(lib, 0, stdout);
  return 0;
}
