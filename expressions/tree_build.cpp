// Building resolved trees: the merge of the operands' error status,
// ambiguity and depends-on flags into the tree built from them.
#include "tree_internal.h"

// Folds the error status and the ambiguity and depends-on flags of up to two operands into a
// target tree, skipping null operands. The merge only adds to what the target already holds, so
// the target's own flags must be set before the call.
void inherit_correctness_tree_booleans(tree_struct *target, const tree_struct *left, const tree_struct *right) {
  for (const tree_struct *operand : {left, right}) {
    if (operand == nullptr) continue;
    // The bitwise OR lets the stronger status win: 0 with 1 gives 1, and 1 with -1 gives -1.
    target->tree_error_status = static_cast<tree_error_status_kind>(target->tree_error_status | operand->tree_error_status);
    target->tree_is_ambiguous = target->tree_is_ambiguous || operand->tree_is_ambiguous;
  }
}

void inherit_all_tree_booleans(tree_struct *target, const tree_struct *left, const tree_struct *right) {
  inherit_correctness_tree_booleans(target, left, right);
  for (const tree_struct *operand : {left, right}) {
    if (operand == nullptr) continue;
    target->tree_depends_on_discriminant |= operand->tree_depends_on_discriminant;
    target->tree_depends_on_acc_discrim |= operand->tree_depends_on_acc_discrim;
    target->tree_depends_on_current_instance =
        target->tree_depends_on_current_instance || operand->tree_depends_on_current_instance;
  }
}
