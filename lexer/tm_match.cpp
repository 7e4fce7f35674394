// Mismatch reports of the token manager and the structural scanner. They
// hand over to the parser's repair routine, which is linked with the parser.
#include "tm.h"

void ntq_match_error(lexical_class_enum expected) { err_token_match(expected, false); }
void stq_match_error(lexical_class_enum expected) { err_token_match(expected, false); }
void scn_match_error(lexical_class_enum expected) { err_token_match(expected, true); }
