// Pragmas of Ada 83 that Ada 95 removed: accepted, with no effect.
#include "p_parse_util.h"
#include "p_pragmas.h"

void prs_pragma_MEMORY_SIZE(pragma_location_enum) { prs_pragma_not_yet_analysed("MEMORY_SIZE"); }
void prs_pragma_STORAGE_UNIT(pragma_location_enum) { prs_pragma_not_yet_analysed("STORAGE_UNIT"); }
void prs_pragma_SYSTEM_NAME(pragma_location_enum) { prs_pragma_not_yet_analysed("SYSTEM_NAME"); }
