// Categorization and library-unit pragmas.
#include "p_parse_util.h"
#include "p_pragmas.h"

void prs_parse_pragma_preelaborate(pragma_location_enum) { prs_pragma_not_yet_analysed("Preelaborate"); }
void prs_parse_pragma_pure(pragma_location_enum) { prs_pragma_not_yet_analysed("Pure"); }
void prs_parse_pragma_elaborate_body(pragma_location_enum) { prs_pragma_not_yet_analysed("Elaborate_Body"); }
void prs_pragma_REMOTE_CALL_INTERFACE(pragma_location_enum) { prs_pragma_not_yet_analysed("REMOTE_CALL_INTERFACE"); }
void prs_pragma_REMOTE_TYPES(pragma_location_enum) { prs_pragma_not_yet_analysed("REMOTE_TYPES"); }
void prs_pragma_SHARED_PASSIVE(pragma_location_enum) { prs_pragma_not_yet_analysed("SHARED_PASSIVE"); }
