// Pragma Apart: objects placed apart in a named segment.
#include "p_parse_util.h"
#include "p_pragmas.h"

void prs_pragma_APART(pragma_location_enum) { prs_pragma_not_yet_analysed("APART"); }
