// Program-unit pragmas Inline and No_Return.
#include "p_parse_util.h"
#include "p_pragmas.h"

void prs_pragma_INLINE(pragma_location_enum) { prs_pragma_not_yet_analysed("INLINE"); }
void prs_pragma_NO_RETURN(pragma_location_enum) { prs_pragma_not_yet_analysed("NO_RETURN"); }
