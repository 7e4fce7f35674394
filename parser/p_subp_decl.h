// Subprogram declarations and parameter profiles: the parameter
// specification, the procedure profile, the parameter-and-result profile of
// a function, and the subprogram, null procedure and abstract subprogram
// declarations.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

// defining_identifier_list : [mode] [null_exclusion] subtype_mark [:= default]
//                          | defining_identifier_list : access_definition
// Each parameter is introduced into the current region (the profile's
// parameter region).
void prs_parse_parameter_specification(bool is_function, bool is_access_to_subp);
// [( parameter_specification {; parameter_specification} )]
void prs_parse_parameter_profile(profile_ref new_profile, bool is_access_to_subp);
// [formal_part] RETURN [null_exclusion] subtype_mark | access_definition
void prs_parse_parameter_and_result_profile(profile_ref new_profile, bool is_access_to_subp);
// subprogram_specification ;
void prs_parse_subprogram_declaration();
// procedure_specification IS NULL ;
void prs_parse_null_subprogram_declaration();
// subprogram_specification IS ABSTRACT ;
void prs_parse_abstract_subprogram_declaration();
