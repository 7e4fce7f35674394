// Tasking and interrupt pragmas.
#include "p_parse_util.h"
#include "p_pragmas.h"

void prs_pragma_ABORT_DEFER(pragma_location_enum) { prs_pragma_not_yet_analysed("ABORT_DEFER"); }
void prs_pragma_ATTACH_HANDLER(pragma_location_enum) { prs_pragma_not_yet_analysed("ATTACH_HANDLER"); }
void prs_pragma_INTERRUPT_HANDLER(pragma_location_enum) { prs_pragma_not_yet_analysed("INTERRUPT_HANDLER"); }
void prs_pragma_INTERRUPT_PRIORITY(pragma_location_enum) { prs_pragma_not_yet_analysed("INTERRUPT_PRIORITY"); }
void prs_pragma_PRIORITY(pragma_location_enum) { prs_pragma_not_yet_analysed("PRIORITY"); }
void prs_pragma_STORAGE_SIZE(pragma_location_enum) { prs_pragma_not_yet_analysed("STORAGE_SIZE"); }
