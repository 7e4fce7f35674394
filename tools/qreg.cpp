// qreg: registers Ada source files in the program library.
#include "qreg.h"

int main(int argc, char **argv) { qreg_main(argc, argv); }
