// Elaboration, listing, assertion and other pragmas.
#include "p_parse_util.h"
#include "p_pragmas.h"

void prs_pragma_ADA_CHILD(pragma_location_enum) { prs_pragma_not_yet_analysed("ADA_CHILD"); }
void prs_pragma_ALL_CALLS_REMOTE(pragma_location_enum) { prs_pragma_not_yet_analysed("ALL_CALLS_REMOTE"); }
void prs_pragma_ASSERT(pragma_location_enum) { prs_pragma_not_yet_analysed("ASSERT"); }
void prs_pragma_ELABORATE_OR_ALL(pragma_location_enum, pragma_enum) { prs_pragma_not_yet_analysed("ELABORATE_OR_ALL"); }
void prs_pragma_INSPECTION_POINT(pragma_location_enum) { prs_pragma_not_yet_analysed("INSPECTION_POINT"); }
void prs_pragma_LIST(pragma_location_enum) { prs_pragma_not_yet_analysed("LIST"); }
void prs_pragma_OPTIMIZE(pragma_location_enum) { prs_pragma_not_yet_analysed("OPTIMIZE"); }
void prs_pragma_PAGE(pragma_location_enum) { prs_pragma_not_yet_analysed("PAGE"); }
void prs_pragma_REVISION(pragma_location_enum) { prs_pragma_not_yet_analysed("REVISION"); }
void prs_pragma_UNCHECKED_UNION(pragma_location_enum) { prs_pragma_not_yet_analysed("UNCHECKED_UNION"); }
