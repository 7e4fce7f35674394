// Operations of this layer whose modules come later: each reports that the
// construct is not yet analysed and gives the null answer.
#include "diag.h"
#include "tree_internal.h"

static void expressions_not_yet_analysed(const char *operation, const tree_struct *tree) {
  source_position position = tree != nullptr ? tree_source_position(tree) : NULL_SOURCE_POSITION;
  internal_msg(position, "Continuing", "%s: not yet analysed", operation);
}

tree_struct *evaluate_attribute_call(tree_struct *call_tree) {
  expressions_not_yet_analysed("evaluate_attribute_call", call_tree);
  return call_tree;
}

tree_struct *evaluate_bound_attribute(tree_struct *attribute_tree, subtype_ref) {
  expressions_not_yet_analysed("evaluate_bound_attribute", attribute_tree);
  return attribute_tree;
}

tree_struct *evaluate_scalar_attribute(tree_struct *attribute_tree, subtype_ref) {
  expressions_not_yet_analysed("evaluate_scalar_attribute", attribute_tree);
  return attribute_tree;
}

bool attribute_is_indexable(attribute_kind_enum) {
  expressions_not_yet_analysed("attribute_is_indexable", nullptr);
  return false;
}

tree_struct *resolve_attribute_reference_to_access(tree_struct *attribute_tree, subtype_ref) {
  expressions_not_yet_analysed("resolve_attribute_reference_to_access", attribute_tree);
  return attribute_tree;
}

tree_ref resolve_aggregate_to_array(tree_ref aggregate, subtype_ref, bool) {
  expressions_not_yet_analysed("resolve_aggregate_to_array", aggregate.tree_info);
  return aggregate;
}

tree_ref resolve_aggregate_to_record(tree_ref aggregate, subtype_ref, bool) {
  expressions_not_yet_analysed("resolve_aggregate_to_record", aggregate.tree_info);
  return aggregate;
}
