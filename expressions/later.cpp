// Operations of this layer whose modules come later: each reports that the
// construct is not yet analysed and gives the null answer.
#include "diag.h"
#include "tree_internal.h"

static void expressions_not_yet_analysed(const char *operation, const tree_struct *tree) {
  source_position position = tree != nullptr ? tree_source_position(tree) : NULL_SOURCE_POSITION;
  internal_msg(position, "Continuing", "%s: not yet analysed", operation);
}

tree_struct *resolve_attribute_reference_to_access(tree_struct *attribute_tree, subtype_ref) {
  expressions_not_yet_analysed("resolve_attribute_reference_to_access", attribute_tree);
  return attribute_tree;
}


void do_ACCESS_UNCHECKED_ACCESS_legality_checks(tree_ref prefix, subtype_ref, attribute_kind_enum,
                                                tree_error_info_ptr *error_info) {
  if (error_info != nullptr) *error_info = nullptr;
  internal_msg(prefix.tree_info != nullptr ? tree_source_position(prefix.tree_info) : NULL_SOURCE_POSITION,
               "Continuing", "%s: not yet analysed", "do_ACCESS_UNCHECKED_ACCESS_legality_checks");
}
