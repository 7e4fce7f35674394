// qcgen: the Ada to C compiler.
#include "cdrv.h"

int main(int argc, char **argv) { return cdrv_main(argc, argv); }
