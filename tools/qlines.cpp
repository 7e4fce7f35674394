// qlines: counts blank, comment and code lines of Ada source files.
#include "qlines.h"

int main(int argc, char **argv)
{
  return qlines_main(argc, argv);
}
