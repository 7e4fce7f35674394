// qopts: lists and edits the program library of the current directory.
#include "qopts.h"

int main(int argc, char **argv) { return aopt_main(argc, argv); }
