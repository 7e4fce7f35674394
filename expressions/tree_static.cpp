// Static values of trees: whether a tree is static, its value tree, its
// known values, the characters of static strings, and the static bounds of
// named array aggregates. A maybe_static tree, and a static symbol tree, is
// static only through its evaluated value tree.
#include <cstring>
#include <memory>
#include <vector>

#include "diag.h"
#include "expr_syms.h"
#include "heap.h"

// ---------------------------------------------------------------------------
// Storage of static strings that do not fit one heap request
// ---------------------------------------------------------------------------

// Characters of long static strings, kept until the end of the source file.
static std::vector<std::unique_ptr<char[]>> long_string_store;

// Frees the long strings, so pointers that string_literal_for_known_string_value returned for them
// dangle afterwards. Call it once nothing still holds one.
void expr_reset_static_strings() { long_string_store.clear(); }

// Requests of up to MR_MAX_ALLOC bytes come from the current heap; a longer one gets its own
// array. The vector holds the arrays by pointer, so its growth moves the owners and not the
// characters, and addresses returned earlier stay valid.
static char *string_storage(size_t bytes) {
  if (bytes <= MR_MAX_ALLOC) return static_cast<char *>(mr_alloc(mr_current_heap, bytes));
  long_string_store.emplace_back(new char[bytes]);
  return long_string_store.back().get();
}

// ---------------------------------------------------------------------------
// Staticness
// ---------------------------------------------------------------------------

static bool is_typed_or_range_tree(tree_ref tree) {
  return tree.tree_info != nullptr && tree_is_typed_or_range(tree.tree_info);
}

// The tree is static only once evaluated.
static bool needs_evaluation(const tree_struct *tree) {
  staticness_kind_enum staticness = expr_staticness(tree);
  return staticness == maybe_static || (staticness == is_static && tree->tree_kind == tr_sym);
}

// A typed tree that needs evaluation is static as soon as evaluation yields a value tree. A range
// must also yield a typed or range tree that is itself marked is_static, so a range whose value is
// still maybe_static answers false.
bool tree_ref_is_static(tree_ref tree) {
  if (!is_typed_or_range_tree(tree)) return false;
  const tree_struct *treep = tree.tree_info;
  if (expr_staticness(treep) == not_static) return false;
  if (!needs_evaluation(treep)) return true;
  tree_ref value = evaluate_tree_ref(tree);
  if (value.tree_info == nullptr) return false;
  if (treep->tree_class == cl_typed) return true;
  return tree_is_typed_or_range(value.tree_info) && expr_staticness(value.tree_info) == is_static;
}

bool tree_ref_is_maybe_static(tree_ref tree) {
  if (!is_typed_or_range_tree(tree)) return false;
  return expr_staticness(tree.tree_info) == maybe_static || tree_ref_is_static(tree);
}

// Failure keeps the tree's context and nulls tree_info, so callers test tree_info. A tree marked
// is_static that is no symbol is its own value and comes back unevaluated.
tree_ref tree_ref_static_value(tree_ref tree) {
  tree_ref none = {tree.tree_context, nullptr};
  if (!is_typed_or_range_tree(tree)) return none;
  const tree_struct *treep = tree.tree_info;
  if (expr_staticness(treep) == not_static) return none;
  if (!needs_evaluation(treep)) return tree;
  tree_ref value = evaluate_tree_ref(tree);
  return value.tree_info != nullptr ? value : none;
}

// The result and *value are separate answers. *value has a null tree_info when there is no static
// value; a range, or a raising value under test_raising, leaves its value tree in *value while the
// function returns false.
static bool static_value_of(tree_ref tree, tree_ref *value, bool test_raising) {
  *value = tree;
  if (!is_typed_or_range_tree(tree) || expr_staticness(tree.tree_info) == not_static) {
    value->tree_info = nullptr;
    return false;
  }
  tree_ref found = tree_ref_static_value(tree);
  if (found.tree_info == nullptr) {
    value->tree_info = nullptr;
    return false;
  }
  *value = found;
  if (tree.tree_info->tree_class == cl_range) return false;
  if (found.tree_info->tree_class != cl_typed) return true;
  if (!test_raising) return true;
  // A value that is still maybe_static is evaluated once more before its known word is tested. If
  // that yields nothing, there is no word to call raising and the answer is true; *value keeps the
  // tree found first.
  if (expr_staticness(found.tree_info) == maybe_static) {
    tree_ref again = evaluate_tree_ref(found);
    if (again.tree_info == nullptr) return true;
    found = again;
  }
  return !known_value_is_raising(expr_known_word(found.tree_info));
}

bool tree_ref_has_static_value(tree_ref tree, tree_ref *value) { return static_value_of(tree, value, true); }

bool tree_ref_has_compile_time_static_value(tree_ref tree, tree_ref *value) {
  return static_value_of(tree, value, false);
}

// The tree whose known value answers: the evaluated value tree of a
// maybe_static tree, the tree itself otherwise; null when there is none.
static const tree_struct *known_value_holder(tree_ref tree) {
  if (!is_typed_or_range_tree(tree)) return nullptr;
  if (expr_staticness(tree.tree_info) != maybe_static) return tree.tree_info;
  tree_ref value = evaluate_tree_ref(tree);
  if (value.tree_info == nullptr || !tree_is_typed_or_range(value.tree_info)) return nullptr;
  return value.tree_info;
}

bool tree_ref_is_known_value(tree_ref tree) {
  if (tree.tree_info == nullptr || tree.tree_info->tree_class != cl_typed) return false;
  const tree_struct *holder = known_value_holder(tree);
  return holder != nullptr && known_value_is_present(expr_known_word(holder));
}

// The caller must know that the tree holds an integer: this and the real and string accessors
// below read their own member without testing the kind. Null comes back when there is no holder.
ui_ptr tree_ref_known_integer_value(tree_ref tree) {
  const tree_struct *holder = known_value_holder(tree);
  return holder != nullptr ? holder->sem_attributes.typed_sem_info.tree_known_value.known_integer_value : nullptr;
}

ur_ptr tree_ref_known_real_value(tree_ref tree) {
  const tree_struct *holder = known_value_holder(tree);
  return holder != nullptr ? holder->sem_attributes.typed_sem_info.tree_known_value.known_real_value : nullptr;
}

string_info_ptr tree_ref_known_string_value(tree_ref tree) {
  const tree_struct *holder = known_value_holder(tree);
  return holder != nullptr ? holder->sem_attributes.typed_sem_info.tree_known_value.known_string_value : nullptr;
}

// Defined for a present string value only; anything else answers zero.
ui_ptr tree_ref_known_string_low_bound(tree_ref tree) {
  string_info_ptr value = tree_ref_known_string_value(tree);
  return known_value_is_present(value) ? value->low_bound : &ui_zero;
}

ui_ptr tree_ref_known_string_length(tree_ref tree) {
  string_info_ptr value = tree_ref_known_string_value(tree);
  return known_value_is_present(value) ? value->length : &ui_zero;
}

// Trees that are not maybe_static, null ones included, come back unchanged. A maybe_static range
// is expected to have a value by now; if it has none, an internal message is issued and the null
// reference returned, so the caller still has to test for it.
tree_ref tree_ref_known_range_value(tree_ref tree) {
  if (!is_typed_or_range_tree(tree) || expr_staticness(tree.tree_info) != maybe_static) return tree;
  tree_ref value = evaluate_tree_ref(tree);
  if (value.tree_info == nullptr) {
    internal_msg(tree_source_position(tree.tree_info), "continuing",
                 "No static value for range in tree_ref_known_integer_value");
    return NULL_TREE_REF;
  }
  return value;
}

// A known string value decides first, then the literal's own length. A null tree or one with
// neither gives zero, so zero does not prove an empty string.
ui_ptr tree_ref_string_length(tree_ref tree) {
  tree_struct *treep = tree.tree_info;
  if (treep == nullptr) return &ui_zero;
  if (treep->tree_class == cl_typed) {
    subtype_ref subtype = tree_ref_subtype(tree);
    string_info_ptr value = tree_ref_known_string_value(tree);
    if (known_value_is_present(value) && subtype_is_string(subtype)) return value->length;
  }
  if (treep->tree_kind == tr_string_literal) return long_to_ui(tree_string_value_length(treep));
  return &ui_zero;
}

// ---------------------------------------------------------------------------
// The characters of static strings
// ---------------------------------------------------------------------------

const char *string_literal_for_known_string_value(tree_ref value) {
  // A literal's stored text is returned without a copy, so it lives as long as the literal does
  // and not in string_storage.
  if (value.tree_info != nullptr && value.tree_info->tree_kind == tr_string_literal) {
    const char *text = value.tree_info->tree_suboperands.string_literal_suboperands.string_value;
    return text != nullptr ? text : "";
  }
  CONSISTENCY_CHECK_TEXT(tree_ref_is_static(value), "tree_ref_is_static(value)");
  size_t bytes = tree_ref_string_byte_count(value);
  // One byte more than the characters is requested. For a value of 5 bytes, 6 are requested and
  // build_string_value must stop at the_string + 5; the check below catches a count and a builder
  // that disagree.
  char *the_string = string_storage(bytes + 1);
  char *end_of_string = build_string_value(the_string, value);
  CONSISTENCY_CHECK_TEXT(end_of_string == the_string + bytes,
                         "end_of_string == the_string + tree_ref_string_byte_count(value)");
  return the_string;
}

// ---------------------------------------------------------------------------
// Bounds of named array aggregates
// ---------------------------------------------------------------------------

static tree_ref aggregate_bound(aggregate_tree_ref aggregate, bool high) {
  tree_struct *treep = aggregate.tree_info;
  if (treep == nullptr || treep->tree_kind != tr_aggregate) return NULL_TREE_REF;
  array_agg_list_ptr head = treep->tree_suboperands.aggregate_suboperands.values.array_value;
  if (head == nullptr) return NULL_TREE_REF;
  // The low bound comes from the first list entry and the high bound from the last, without
  // comparing the entries between. For (1 => A, 2 .. 4 => B) the low bound is 1 and the high bound
  // is 4. With a null array_agg_last the head serves for both.
  array_agg_list_ptr element = high && head->array_agg_last != nullptr ? head->array_agg_last : head;
  subtype_ref choice = element->array_agg_choice;
  if (is_null_subtype_ref(choice)) return NULL_TREE_REF;  // positional: no bound derived
  if (aggregate.tree_context != nullptr) choice = subtype_with_improvement(aggregate.tree_context, choice);
  if (!subtype_is_static(choice)) return NULL_TREE_REF;
  tree_ref bound = high ? subtype_high_bound(choice) : subtype_low_bound(choice);
  tree_ref value = tree_ref_static_value(bound);
  return value.tree_info != nullptr ? value : NULL_TREE_REF;
}

tree_ref array_aggregate_tree_ref_low(aggregate_tree_ref aggregate) { return aggregate_bound(aggregate, false); }
tree_ref array_aggregate_tree_ref_high(aggregate_tree_ref aggregate) { return aggregate_bound(aggregate, true); }
