// Tree error messages: a message found while one interpretation is built is
// parked in its tree and printed only when that tree is the one finally
// checked, exactly once.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "expr_syms.h"

// Parks error messages in trees and prints them later. The put functions store a message and set
// the status from 0 to 1. error_msg_from_tree is the printing end: at status 1 it has
// walk_tree_for_error_msg search the tree and its operands for a parked message, prints the
// caller's own text if none is found, and sets the status to -1 so that the tree stays silent
// afterwards. Parked texts carry their reference as an "LRM" prefix, which split_message separates
// before printing.
void put_error_msg_in_tree(tree_struct *tree, source_position location, const char *message) {
  if (tree == nullptr || tree->tree_error_status != 0) return;
  tree_error_info_ptr error = new_tree_error(message, location);
  if (error != nullptr && tree->tree_error_status == 0) {
    tree->tree_error = error;
    tree->tree_error_status = 1;
  }
}

void put_error_info_in_tree(tree_struct *tree, tree_error_info_ptr error_info) {
  // The first message wins. A non-zero status may also have been merged in from an operand, and
  // then no further message is parked here.
  if (tree == nullptr || error_info == nullptr || tree->tree_error_status != 0) return;
  tree->tree_error = error_info;
  tree->tree_error_status = 1;
}

// Splits "LRM:<reference> <text>" (or "LRM <reference> <text>") into the
// reference (at most 13 characters) and the text.
static const char *split_message(const char *message, char *lrm) {
  if (message != nullptr && strncmp(message, "LRM", 3) == 0) {
    // Skips "LRM" and its separator, or just the three letters when no separator follows.
    const char *reference = message[3] == ':' || message[3] == ' ' ? message + 4 : message + 3;
    size_t length = 0;
    while (reference[length] != '\0' && reference[length] != ' ' && length < LRM_REFERENCE_BUFFER - 1) length++;
    // The length is at most LRM_REFERENCE_BUFFER - 1, which leaves room for the terminator. For
    // "LRM:6.3.1(19) text" it is 9, and the text returned is "text".
    memcpy(lrm, reference, length);
    lrm[length] = '\0';
    // The search starts at the reference, not at the cut, so the tail of an overlong reference
    // stays out of the text. Without a space the text is empty.
    const char *rest = strchr(reference, ' ');
    return rest != nullptr ? rest + 1 : reference + strlen(reference);
  }
  internal_msg(NULL_SOURCE_POSITION, "", "unexpected error message format");
  lrm[0] = '\n';
  lrm[1] = '\0';
  return message != nullptr ? message : "";
}

// The buffer lrm needs room for LRM_REFERENCE_BUFFER characters. The result points into the parked
// message, so it must not outlive it.
const char *tree_error_lrm_and_message(tree_ref *tree, char *lrm) {
  const tree_struct *treep = tree->tree_info;
  const char *message = treep != nullptr && treep->tree_error != nullptr ? treep->tree_error->error_message : nullptr;
  return split_message(message, lrm);
}

// Descending from the parent gives the operand its context before the walk goes on.
static bool walk_operand(tree_ref tree, tree_ref operand) {
  tree_ref descended = expr_descend(tree, operand);
  return walk_tree_for_error_msg(&descended);
}

static bool walk_actuals(tree_ref tree, bool controlling) {
  actual_iterator iter;
  if (controlling) {
    start_controlling_iter_over(&iter, tree);
  } else {
    start_non_controlling_iter_over(&iter, tree);
  }
  // The first actual that reports ends the walk, so later ones are not visited.
  for (actual_list_ref actual = get_next_actual(&iter); actual.tr_list_ptr != nullptr; actual = get_next_actual(&iter)) {
    if (walk_operand(tree, actual_expr(actual))) return true;
  }
  return false;
}

static bool walk_aggregate(tree_ref tree) {
  tree_struct *treep = tree.tree_info;
  const aggregate_suboperands_struct &aggregate = treep->tree_suboperands.aggregate_suboperands;
  subtype_ref subtype = expr_typed_subtype(treep);
  if (!is_null_subtype_ref(subtype) && !subtype_is_array(subtype)) {
    record_agg_list_iterator iter;
    start_record_agg_list_iter_over(&iter, tree);
    for (record_agg_list_ref value = get_next_record_agg_list_value(&iter); value.tr_list_ptr != nullptr;
         value = get_next_record_agg_list_value(&iter)) {
      if (walk_operand(tree, record_agg_expr(value))) return true;
    }
    return false;
  }
  array_agg_list_iterator iter;
  start_array_agg_list_iter_over(&iter, tree);
  for (array_agg_list_ref value = get_next_array_agg_list_value(&iter); value.tr_list_ptr != nullptr;
       value = get_next_array_agg_list_value(&iter)) {
    subtype_ref choice = array_agg_expr_choice(value);
    // Only named elements have choices to search, and these come before the element's value.
    if (!aggregate.is_positional && !is_null_subtype_ref(choice)) {
      // Distinct bounds are two trees and are walked one after the other; otherwise the range
      // attribute supplies both bounds and is walked once.
      if (subtype_range_constraint_has_distinct_bounds(choice)) {
        if (walk_operand(tree, subtype_low_bound(choice))) return true;
        if (walk_operand(tree, subtype_high_bound(choice))) return true;
      } else if (walk_operand(tree, subtype_bounds_range_attribute_reference(choice))) {
        return true;
      }
    }
    if (walk_operand(tree, array_agg_expr(value))) return true;
  }
  return aggregate.has_others && walk_operand(tree, aggregate.others);
}

// Searches depth first and returns true as soon as one message is printed, so a walk prints at
// most one parked message. A tree's own message comes before those of its operands.
bool walk_tree_for_error_msg(tree_ref *tree) {
  tree_struct *treep = tree->tree_info;
  if (treep == nullptr) return false;
  if (treep->tree_error != nullptr) {
    char lrm[LRM_REFERENCE_BUFFER];
    const char *text = split_message(treep->tree_error->error_message, lrm);
    // The parked text is data, never a format.
    error_msg(lrm, treep->tree_error->error_src_pos, nullptr, "%s", text);
    return true;
  }
  tree_ref self = *tree;
  const tree_suboperands_union &ops = treep->tree_suboperands;
  switch (treep->tree_kind) {
    case tr_call:
      return walk_operand(self, ops.call_suboperands.call_name) || walk_actuals(self, false) || walk_actuals(self, true);
    case tr_assign:
      return walk_operand(self, ops.assign_suboperands.assign_target) ||
             walk_operand(self, ops.assign_suboperands.assign_source);
    case tr_allocator:
      // An initialization is searched only when the allocator has no subtype mark.
      return is_null_subtype_ref(ops.allocator_suboperands.allocator_subtype) &&
             walk_operand(self, ops.allocator_suboperands.allocator_initialization);
    case tr_dereference:
      return walk_operand(self, ops.dereference_suboperands.dereference_name);
    case tr_indexed: {
      if (walk_operand(self, ops.indexed_suboperands.indexed_prefix)) return true;
      index_iterator iter;
      start_index_iter_over(&iter, self);
      for (tree_ref index = get_next_index(&iter); index.tree_info != nullptr; index = get_next_index(&iter)) {
        if (walk_operand(self, index)) return true;
      }
      return false;
    }
    case tr_slice:
      return walk_operand(self, ops.slice_suboperands.slice_prefix);
    case tr_selected:
      return walk_operand(self, ops.selected_suboperands.selected_prefix);
    case tr_attribute:
      return walk_operand(self, ops.attribute_suboperands.attribute_prefix);
    case tr_conversion:
      return walk_operand(self, ops.conversion_suboperands.conversion_operand);
    case tr_qualified:
      return walk_operand(self, ops.qualified_suboperands.qualified_operand);
    case tr_aggregate:
      return walk_aggregate(self);
    case tr_binary_operator:
      return walk_operand(self, ops.binary_operator_suboperands.left_operand) ||
             walk_operand(self, ops.binary_operator_suboperands.right_operand);
    case tr_unary_operator:
      return walk_operand(self, ops.unary_operator_suboperands.operand);
    case tr_sym:
    case tr_predefined_operator:
    case tr_known_integer:
    case tr_known_real:
    case tr_character_literal:
    case tr_string_literal:
    case tr_null_literal:
    case tr_plastic:
      // These kinds end the search: nothing was parked in the tree itself, and no operand is
      // walked.
      return false;
    case tr_token:
    case tr_generic_formal:
    case tr_box:
      break;
  }
  internal_msg(NULL_SOURCE_POSITION, "", "unexpected tree_kind");
  return false;
}

void error_msg_from_tree(tree_struct *tree, const char *LRM_reference, source_position location, const char *action,
                         const char *msgandformat, ...) {
  char text[512];
  va_list args;
  va_start(args, msgandformat);
  // A longer text is cut at the buffer's end.
  vsnprintf(text, sizeof text, msgandformat, args);
  va_end(args);
  if (tree == nullptr) {
    error_msg(LRM_reference, location, action, "%s", text);
    return;
  }
  // A status of -1 means that this tree was already reported. It can also be merged in from an
  // operand, which silences the enclosing tree as well.
  if (tree->tree_error_status == -1) return;
  bool reported = false;
  if (tree->tree_error_status == 1) {
    // The search starts at this tree without a context.
    tree_ref ref = {nullptr, tree};
    reported = walk_tree_for_error_msg(&ref);
  }
  // The caller's text is the fallback, so a status of 1 with no message found still produces an
  // error.
  if (!reported) error_msg(LRM_reference, location, action, "%s", text);
  tree->tree_error_status = -1;
}
