// The structural scanner's unit callback.
#include <cstdio>

#include "deps.h"
#include "reg_file.h"
#include "search.h"

// Links each unit the scan reports to the current source and labels it in the library, doing
// nothing unless rgf_register_file has made a source current first.
void register_unit(const char *unit_name, unit_kind_enum unit_kind, bool invalid_flag, bool reg_unit_flag) {
  if (!reg_unit_flag) return;
  source_info_struct *source = lti_current_source();
  if (source == nullptr || unit_name == nullptr) return;
  // Name and kind must both match, so one name under two kinds is no duplicate.
  if (lti_source_unit_info_of_kind(unit_name, source, unit_kind)) {
    // Keeps earlier buffered output ahead of this unbuffered message.
    fflush(stdout);
    fprintf(stderr, "Unit %s multiply defined in file %s\n%s", unit_name, lti_source_name(source),
            "File will be marked invalid. UNIT.MAP may be incorrect. \n");
    lti_set_source_invalid(true, source);
    count.invalid_files++;
    return;
  }
  unit_info_struct *unit = lti_new_unit_info();
  lti_set_unit_source(source, unit);
  append_to_unit_info_list(&source->unit_info_list_head, &source->unit_info_list_tail, unit);
  // A source without a library falls back to the current one.
  lib_info_struct *lib = lti_source_lib_info(source);
  lti_label_unit_check_invalidate(unit_name, unit_kind, unit, lib ? lib : lti_current_lib(), invalid_flag);
}
