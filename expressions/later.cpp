// Operations of this layer whose modules come later: each reports that the
// construct is not yet analysed and gives the null answer.
#include "diag.h"
#include "tree_internal.h"

[[maybe_unused]] static void expressions_not_yet_analysed(const char *operation, const tree_struct *tree) {
  source_position position = tree != nullptr ? tree_source_position(tree) : NULL_SOURCE_POSITION;
  internal_msg(position, "Continuing", "%s: not yet analysed", operation);
}



