// Suppress, Unsuppress, Restrictions and the policy pragmas.
#include "p_parse_util.h"
#include "p_pragmas.h"

void prs_pragma_SUPPRESS_or_UNSUPPRESS(pragma_enum, pragma_location_enum) { prs_pragma_not_yet_analysed("SUPPRESS_or_UNSUPPRESS"); }
void prs_pragma_RESTRICTIONS(pragma_location_enum) { prs_pragma_not_yet_analysed("RESTRICTIONS"); }
void prs_pragma_LOCKING_POLICY(pragma_location_enum) { prs_pragma_not_yet_analysed("LOCKING_POLICY"); }
void prs_pragma_QUEUING_POLICY(pragma_location_enum) { prs_pragma_not_yet_analysed("QUEUING_POLICY"); }
void prs_pragma_TASK_DISPATCHING_POLICY(pragma_location_enum) { prs_pragma_not_yet_analysed("TASK_DISPATCHING_POLICY"); }
