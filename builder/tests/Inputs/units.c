/* Stands in for the compiled units of the fixture library: each
   elaboration routine and the main subprogram print their names. */
#include <stdio.h>

#define ROUTINE(name) \
  void name(void) { puts(#name); }

ROUTINE(Base__elab_spec)
ROUTINE(Base___elab_body)
ROUTINE(Left__elab_spec)
ROUTINE(Left___elab_body)
ROUTINE(Right__elab_spec)
ROUTINE(Right___elab_body)
ROUTINE(Top__elab_spec)
ROUTINE(Top___elab_body)
ROUTINE(Main__elab_subp)

void Main(void) { puts("Main runs"); }
