// Wildcard types: the start state of the wildcard that every typed tree
// carries.
#include "tree_internal.h"

void initialize_wildcard_info(wildcard_info_ptr wildcard) {
  wildcard->wc_visibility = op_no_requirement;
  wildcard->wc_visibility_region = NULL_REGION_REF;
  wildcard->wc_required_operators = 0;
  wildcard->wc_possible_operators = 0;
  wildcard->wc_wildcard_extra.minimum_class = 0;
  wildcard->wc_wildcard_extra.maximum_class = 0;
  wildcard->wc_wildcard_extra.extended_info = 0;
  wildcard->wc_hiding_list = nullptr;
}
