// qxref: the cross-reference lister.
#include "qxref.h"

int main(int argc, char **argv) { return qxref_main(argc, argv); }
