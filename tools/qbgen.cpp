// qbgen: the builder.
#include "bld.h"
#include "diag.h"
#include "status.h"

int main(int argc, char **argv) {
  try {
    return qbgen_main(argc, argv);
  } catch (const fatal_internal_error &) {
    // The failed check has been reported.
    return STATUS_FAIL & 0xff;
  }
}
