// Representation pragmas: Atomic, Volatile and their components forms, Asynchronous, Controlled, Pack.
#include "p_parse_util.h"
#include "p_pragmas.h"

void prs_pragma_SHARED_VARIABLES(pragma_location_enum, pragma_enum) { prs_pragma_not_yet_analysed("SHARED_VARIABLES"); }
void prs_pragma_ASYNCHRONOUS(pragma_location_enum) { prs_pragma_not_yet_analysed("ASYNCHRONOUS"); }
void prs_pragma_CONTROLLED(pragma_location_enum) { prs_pragma_not_yet_analysed("CONTROLLED"); }
void prs_pragma_PACK(pragma_location_enum) { prs_pragma_not_yet_analysed("PACK"); }
