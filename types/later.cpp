// Operations of the layer's later modules (representation items, task and
// protected types). Until those modules
// exist each reports that the construct was not yet analysed and gives the
// null answer named below.
#include "lex.h"
#include "subtype_record.h"

static void not_yet_analysed(const char *operation) {
  internal_msg(NULL_SOURCE_POSITION, "continuing", "%s: not yet analysed", operation);
}

bool subtype_discrims_are_static(subtype_ref) {
  not_yet_analysed("subtype_discrims_are_static");
  return false;
}




void check_prefixed_view_of_primitive(subp_sym_ref, subtype_ref) {
  not_yet_analysed("check_prefixed_view_of_primitive");
}


