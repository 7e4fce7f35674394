// A program for the tests of start-up state and restarting.
//   host_probe root          init_state, then print the root, bin and lib
//                            directories (information messages shown)
//   host_probe reboot        restart itself with the argument "rebooted"
//   host_probe reboot-fail   restart from a program path that does not exist
//   host_probe rebooted      print "rebooted" and exit with 7
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "host.h"

int main(int argc, char **argv) {
  const char *mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "rebooted") == 0) {
    std::printf("rebooted\n");
    return 7;
  }
  unsuppress_msg(INFO_MSG);
  init_state(argv[0]);
  if (std::strcmp(mode, "root") == 0) {
    std::printf("root=%s\nbin=%s\nlib=%s\n", root_dir, _bin_dir, _lib_dir);
    return 0;
  }
  char arg0[] = "host_probe";
  char arg1[] = "rebooted";
  char *args[] = {arg0, arg1, nullptr};
  if (std::strcmp(mode, "reboot-fail") == 0) std::strcpy(full_exec_name, "/nonexistent/host_probe");
  if (std::strcmp(mode, "reboot") == 0 || std::strcmp(mode, "reboot-fail") == 0) {
    std::printf("before restart\n");  // buffered: must not be lost by the exec
    reboot_program(args);
  }
  return 1;
}
