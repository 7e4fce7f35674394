// Configuration pragmas that only set configuration state, and the configuration state itself.
#include "p_parse_util.h"
#include "p_pragmas.h"

void prs_pragma_NORMALIZE_SCALARS(pragma_location_enum) { prs_pragma_not_yet_analysed("NORMALIZE_SCALARS"); }
void prs_pragma_REVIEWABLE(pragma_location_enum) { prs_pragma_not_yet_analysed("REVIEWABLE"); }
void prs_pragma_C_PASS_BY_COPY(pragma_location_enum) { prs_pragma_not_yet_analysed("C_PASS_BY_COPY"); }
void prs_pragma_DISCARD_NAMES(pragma_location_enum) { prs_pragma_not_yet_analysed("DISCARD_NAMES"); }
void prs_pragma_RETURN_OUT_PARAM_AS_RESULT(pragma_location_enum) { prs_pragma_not_yet_analysed("RETURN_OUT_PARAM_AS_RESULT"); }
void prs_pragma_SUPPRESS_AGGREGATE_TEMPS(pragma_location_enum) { prs_pragma_not_yet_analysed("SUPPRESS_AGGREGATE_TEMPS"); }
void prs_pragma_CAPITALIZATION(pragma_location_enum) { prs_pragma_not_yet_analysed("CAPITALIZATION"); }
void prs_pragma_IGNORE_SUBTYPE_FOR_OBJECT_SIZE(pragma_location_enum) { prs_pragma_not_yet_analysed("IGNORE_SUBTYPE_FOR_OBJECT_SIZE"); }

// Until the configuration state is kept, every query answers the defaults.
void cfg_init_source_config_from_lib_config() {}
void cfg_init_lib_config_from_source_config() {}
void cfg_push_source_config() {}
void cfg_pop_source_config() {}
void cfg_init_lib_config_from_defaults() {}
bool cfg_NORMALIZE_SCALARS_is_in_effect() { return false; }
bool cfg_REVIEWABLE_is_in_effect() { return false; }
int32_t cfg_C_PASS_BY_COPY_max_size() { return -1; }
bool cfg_DISCARD_NAMES_is_in_effect() { return false; }
bool cfg_RETURN_OUT_PARAM_AS_RESULT_is_in_effect() { return false; }
bool cfg_system_has_RETURN_OUT_PARAM_AS_RESULT() { return false; }
bool cfg_SUPPRESS_AGGREGATE_TEMPS_is_in_effect() { return false; }
capitalization_kind cfg_CAPITALIZATION_default_policy() { return unspecified_capitalization; }
bool cfg_IGNORE_SUBTYPE_FOR_OBJECT_SIZE_is_in_effect() { return false; }
