// Interpretation lists, lists of tree references, actuals and aggregate
// values, and their iterators.
#include "diag.h"
#include "heap.h"
#include "tree_internal.h"

// Builds linked lists on the current heap and hands their elements out one at a time. Reference,
// actual and aggregate lists are chains of separate elements whose head also records the last one,
// so appending needs no walk; interpretation lists chain the trees themselves through tree_next.
// References are stored as given, and the context of the indexed, call or aggregate tree is
// applied when an element is read. A walk begins with a start function, and the iterator then goes
// to the matching next function until that yields null.
template <class T>
static T *new_list_element() {
  // The element belongs to whichever heap is current at this call. Clearing it matters:
  // insert_in_array_agg_list leaves some next links unset and counts on them being null.
  T *element = static_cast<T *>(mr_alloc(mr_current_heap, sizeof(T)));
  *element = T{};
  return element;
}

// A stored reference seen from an iteration: a null stored context takes
// the iteration's context, another one is improved through it.
static tree_ref in_iteration_context(context_ptr context, tree_ref stored) {
  // Without an iteration context the reference goes out exactly as stored, its own context
  // included.
  if (context == nullptr) return stored;
  if (stored.tree_context == nullptr) return tree_ref{context, stored.tree_info};
  return tree_ref{improve_context(context, stored.tree_context), stored.tree_info};
}

// ---------------------------------------------------------------------------
// Reference lists
// ---------------------------------------------------------------------------

tree_ref_list_ptr new_tree_ref_list(tree_ref first_expr) {
  tree_ref_list_ptr list = new_list_element<_tree_ref_list_struct>();
  list->tree_ref_expr = first_expr;
  list->tree_ref_next = nullptr;
  // A single element is its own last, so append_to_tree_ref_list needs no case for a list of one.
  list->tree_ref_last = list;
  return list;
}

// The front must be the non-null head, since the last pointer is kept up to date there alone and
// stays null in appended elements. Appending B and then C to a list of A sets A's last to B, then
// to C.
void append_to_tree_ref_list(tree_ref_list_ptr front, tree_ref next_expr) {
  tree_ref_list_ptr element = new_list_element<_tree_ref_list_struct>();
  element->tree_ref_expr = next_expr;
  element->tree_ref_next = nullptr;
  // The old last element is linked to the new one before the head forgets it; in the other order
  // the new element would point to itself and the chain would break.
  front->tree_ref_last->tree_ref_next = element;
  front->tree_ref_last = element;
}

// This iterator is the bare element pointer and carries no context, so references come back as
// stored.
void start_tree_ref_iter_over(tree_ref_list_iterator *iter, tree_ref_list_ptr list) { *iter = list; }

tree_ref get_next_tree_ref_expr(tree_ref_list_iterator *iter) {
  // The pointer stays null at the end, so further calls keep returning NULL_TREE_REF. A stored
  // null reference would look the same as the end.
  if (*iter == nullptr) return NULL_TREE_REF;
  tree_ref expr = (*iter)->tree_ref_expr;
  *iter = (*iter)->tree_ref_next;
  return expr;
}

// ---------------------------------------------------------------------------
// Actual and aggregate lists: appended at the end of the list whose head
// pointer `front` designates
// ---------------------------------------------------------------------------

template <class T, T *T::*Next, T *T::*Last>
static void append_element(T **front, T *element) {
  element->*Next = nullptr;
  // An empty list is a null head pointer; the first element becomes the head and its own last.
  if (*front == nullptr) {
    element->*Last = element;
    *front = element;
    return;
  }
  ((*front)->*Last)->*Next = element;
  (*front)->*Last = element;
}

void append_to_actual_list(actual_list_ptr *front, tree_ref expr, obj_sym_ref formal) {
  actual_list_ptr element = new_list_element<_actual_list_struct>();
  element->actual_formal = formal;
  element->actual_expr = expr;
  append_element<_actual_list_struct, &_actual_list_struct::actual_next, &_actual_list_struct::actual_last>(
      front, element);
}

void append_to_array_agg_list(array_agg_list_ptr *front, tree_ref expr) {
  array_agg_list_ptr element = new_list_element<_array_agg_list_struct>();
  // The null choice marks an element without one. Such elements keep the order of the calls,
  // unlike those of insert_in_array_agg_list, which are placed by their bounds.
  element->array_agg_choice = NULL_SUBTYPE_REF;
  element->array_agg_expr = expr;
  append_element<_array_agg_list_struct, &_array_agg_list_struct::array_agg_next,
                 &_array_agg_list_struct::array_agg_last>(front, element);
}

// Components stay in the order of the calls; a repeated sym is not detected here.
void append_to_record_agg_list(record_agg_list_ptr *front, obj_sym_ref sym, tree_ref expr) {
  record_agg_list_ptr element = new_list_element<_record_agg_list_struct>();
  element->record_agg_name = sym;
  element->record_agg_expr = expr;
  append_element<_record_agg_list_struct, &_record_agg_list_struct::record_agg_next,
                 &_record_agg_list_struct::record_agg_last>(front, element);
}

// ---------------------------------------------------------------------------
// Named array-aggregate elements, kept sorted by choice without overlaps
// ---------------------------------------------------------------------------

// The static value of one bound of a choice. The bounds are compared as
// universal integers, so choices beyond the 32-bit range order correctly.
static ui_ptr choice_bound_value(tree_ref bound) {
  ui_ptr value = tree_ref_known_integer_value(tree_ref_static_value(bound));
  CONSISTENCY_CHECK_TEXT(value != nullptr && known_value_is_present(value), "choice bounds are static");
  return value;
}

static ui_ptr choice_low(subtype_ref choice) { return choice_bound_value(subtype_low_bound(choice)); }
static ui_ptr choice_high(subtype_ref choice) { return choice_bound_value(subtype_high_bound(choice)); }

bool insert_in_array_agg_list(array_agg_list_ptr *front, subtype_ref choice, tree_ref expr) {
  CONSISTENCY_CHECK_TEXT(subtype_range_constraint_has_distinct_bounds(choice),
                         "subtype_range_constraint_has_distinct_bounds(choice)");
  ui_ptr lo = choice_low(choice);
  ui_ptr hi = choice_high(choice);

  array_agg_list_ptr head = *front;
  if (head == nullptr) {
    array_agg_list_ptr element = new_list_element<_array_agg_list_struct>();
    element->array_agg_choice = choice;
    element->array_agg_expr = expr;
    element->array_agg_last = element;
    *front = element;
    return true;
  }

  ui_ptr head_low = choice_low(head->array_agg_choice);
  if (ui_is_equal(lo, head_low)) return false;
  if (ui_is_less_than(lo, head_low)) {
    // Later elements start above the head, so the head alone can collide with a choice that starts
    // below it. Before a head of 5..8, 2..4 fits and 2..5 does not.
    if (ui_is_greater_or_equal(hi, head_low)) return false;
    array_agg_list_ptr element = new_list_element<_array_agg_list_struct>();
    element->array_agg_choice = choice;
    element->array_agg_expr = expr;
    element->array_agg_next = head;
    // The last pointer moves to the new head, because appending and the shortcut below read it
    // there.
    element->array_agg_last = head->array_agg_last;
    head->array_agg_last = nullptr;
    *front = element;
    return true;
  }

  array_agg_list_ptr last = head->array_agg_last;
  // Choices given in ascending order end here without a walk: the last element has the highest
  // bounds, so starting above its high bound rules out every overlap.
  if (ui_is_greater_than(lo, choice_high(last->array_agg_choice))) {
    array_agg_list_ptr element = new_list_element<_array_agg_list_struct>();
    element->array_agg_choice = choice;
    element->array_agg_expr = expr;
    last->array_agg_next = element;
    head->array_agg_last = element;
    return true;
  }

  // The head starts below lo at this point, so the walk can begin on it. It stops at the last
  // element that starts below lo, which leaves two neighbours to check.
  array_agg_list_ptr reached = head;
  while (reached->array_agg_next != nullptr) {
    ui_ptr next_low = choice_low(reached->array_agg_next->array_agg_choice);
    if (ui_is_less_than(lo, next_low)) break;
    if (ui_is_equal(lo, next_low)) return false;
    reached = reached->array_agg_next;
  }
  // The neighbour below must end before lo: after 1..3, a low bound of 3 is refused and 4 passes.
  if (ui_is_less_or_equal(lo, choice_high(reached->array_agg_choice))) return false;

  array_agg_list_ptr next = reached->array_agg_next;
  // The neighbour above must start beyond hi: before 7..9, a high bound of 6 passes and 7 is
  // refused.
  if (next != nullptr && !ui_is_greater_than(choice_low(next->array_agg_choice), hi)) return false;

  array_agg_list_ptr element = new_list_element<_array_agg_list_struct>();
  element->array_agg_choice = choice;
  element->array_agg_expr = expr;
  element->array_agg_next = next;
  reached->array_agg_next = element;
  if (next == nullptr) head->array_agg_last = element;
  return true;
}

// ---------------------------------------------------------------------------
// Interpretation lists
// ---------------------------------------------------------------------------

static tree_struct *last_of_chain(tree_struct *tree) {
  while (tree->tree_next != nullptr) tree = tree->tree_next;
  return tree;
}

// Puts a tree, or a whole chain of them, in front: adding A, B to a list of X gives A, B, X. The
// tree must not be in the list already, or linking its tail to the head would close a cycle.
void add_to_tree_list_ref(tree_list_ref *tree_list, tree_struct *tree) {
  if (tree == nullptr) return;
  last_of_chain(tree)->tree_next = tree_list->tree_info;
  tree_list->tree_info = tree;
}

int32_t length_of_tree_list(tree_list_ref tree_list) {
  int32_t count = 0;
  for (tree_struct *tree = tree_list.tree_info; tree != nullptr; tree = tree->tree_next) count++;
  return count;
}

// The iterator keeps the address of the list, because removing or replacing the first tree writes
// the list head through it. The list variable must therefore outlive the walk.
void start_tree_iter_over(tree_iterator *iter, tree_list_ref *tree_list) {
  iter->previous = nullptr;  // the list head is the link in front
  iter->current = nullptr;
  iter->next = tree_list->tree_info;
  iter->tree_iter_list = tree_list;
}

tree_struct *get_next_tree(tree_iterator *iter) {
  // After a removal current is null, so previous stays on the tree in front of the removed one,
  // which is still the link to patch.
  if (iter->current != nullptr) iter->previous = iter->current;
  iter->current = iter->next;
  // The successor is saved now, so the walk goes on even after the current tree's tree_next is
  // cleared.
  if (iter->current != nullptr) iter->next = iter->current->tree_next;
  return iter->current;
}

// The link that designates the current tree: the previous tree's
// tree_next, or the list head.
static tree_struct **link_to_current(tree_iterator *iter) {
  return iter->previous != nullptr ? &iter->previous->tree_next : &iter->tree_iter_list->tree_info;
}

void remove_tree_in_iterator(tree_iterator *iter) {
  // There is no current tree before the first get_next_tree, after the end, or right after a
  // removal; the call is then reported and changes nothing.
  if (iter->current == nullptr) {
    internal_msg(NULL_SOURCE_POSITION, "continuing", "Remove_tree_in_iterator called with no current tree");
    return;
  }
  *link_to_current(iter) = iter->next;
  // A removed tree leaves with no successor, so adding it to another list does not drag the rest
  // of this one along.
  iter->current->tree_next = nullptr;
  iter->current = nullptr;
}

void replace_tree_in_iterator(tree_iterator *iter, tree_struct *tree) {
  if (iter->current == nullptr) {
    internal_msg(NULL_SOURCE_POSITION, "continuing", "Replace_tree_in_iterator called with no current tree");
    return;
  }
  *link_to_current(iter) = tree;
  // Cutting the old tree loose before looking for the chain's end lets the replacement contain the
  // old tree. Otherwise last_of_chain would run on into the rest of the list and the next link
  // would close a cycle.
  iter->current->tree_next = nullptr;
  tree_struct *last = last_of_chain(tree);
  last->tree_next = iter->next;
  // Standing on the last replacement makes the walk continue with the old successor, so the
  // inserted trees are not visited.
  iter->current = last;
}

// ---------------------------------------------------------------------------
// Index, actual and aggregate iterators
// ---------------------------------------------------------------------------

void start_index_iter_over(index_iterator *iter, indexed_tree_ref indexed) {
  iter->tr_list_context = indexed.tree_context;
  // The pointer is stored without its element type and cast back by the next function, so an
  // iterator must go to the function that matches its start.
  iter->tr_list_ptr = indexed.tree_info->tree_suboperands.indexed_suboperands.indexed_list;
}

tree_ref get_next_index(index_iterator *iter) {
  tree_ref_list_ptr element = static_cast<tree_ref_list_ptr>(iter->tr_list_ptr);
  if (element == nullptr) return NULL_TREE_REF;
  iter->tr_list_ptr = element->tree_ref_next;
  return in_iteration_context(iter->tr_list_context, element->tree_ref_expr);
}

void start_non_controlling_iter_over(actual_iterator *iter, call_tree_ref call) {
  iter->tr_list_context = call.tree_context;
  iter->tr_list_ptr = call.tree_info->tree_suboperands.call_suboperands.call_actuals;
}

// Walks the call's other list, call_controlling; get_next_actual serves both.
void start_controlling_iter_over(actual_iterator *iter, call_tree_ref call) {
  iter->tr_list_context = call.tree_context;
  iter->tr_list_ptr = call.tree_info->tree_suboperands.call_suboperands.call_controlling;
}

// Returns the position before advancing. At the end tr_list_ptr is null while the context may
// still be set, so the pointer is what callers must test.
actual_list_ref get_next_actual(actual_iterator *iter) {
  actual_list_ref actual = *iter;
  if (actual.tr_list_ptr != nullptr) iter->tr_list_ptr = static_cast<actual_list_ptr>(actual.tr_list_ptr)->actual_next;
  return actual;
}

// The actual must not be the end position, as its element is read without a test.
tree_ref actual_expr(actual_list_ref actual) {
  return in_iteration_context(actual.tr_list_context, static_cast<actual_list_ptr>(actual.tr_list_ptr)->actual_expr);
}

obj_sym_ref actual_expr_formal(actual_list_ref actual) {
  obj_sym_ref formal = static_cast<actual_list_ptr>(actual.tr_list_ptr)->actual_formal;
  return sym_to_obj_sym(sym_with_improvement(actual.tr_list_context, obj_sym_to_sym(formal)));
}

void start_array_agg_list_iter_over(array_agg_list_iterator *iter, aggregate_tree_ref aggregate) {
  iter->tr_list_context = aggregate.tree_context;
  iter->tr_list_ptr = aggregate.tree_info->tree_suboperands.aggregate_suboperands.values.array_value;
}

void start_record_agg_list_iter_over(record_agg_list_iterator *iter, aggregate_tree_ref aggregate) {
  iter->tr_list_context = aggregate.tree_context;
  iter->tr_list_ptr = aggregate.tree_info->tree_suboperands.aggregate_suboperands.values.record_value;
}

array_agg_list_ref get_next_array_agg_list_value(array_agg_list_iterator *iter) {
  array_agg_list_ref value = *iter;
  if (value.tr_list_ptr != nullptr) {
    iter->tr_list_ptr = static_cast<array_agg_list_ptr>(value.tr_list_ptr)->array_agg_next;
  }
  return value;
}

record_agg_list_ref get_next_record_agg_list_value(record_agg_list_iterator *iter) {
  record_agg_list_ref value = *iter;
  if (value.tr_list_ptr != nullptr) {
    iter->tr_list_ptr = static_cast<record_agg_list_ptr>(value.tr_list_ptr)->record_agg_next;
  }
  return value;
}

tree_ref array_agg_expr(array_agg_list_ref value) {
  return in_iteration_context(value.tr_list_context,
                              static_cast<array_agg_list_ptr>(value.tr_list_ptr)->array_agg_expr);
}

tree_ref record_agg_expr(record_agg_list_ref value) {
  return in_iteration_context(value.tr_list_context,
                              static_cast<record_agg_list_ptr>(value.tr_list_ptr)->record_agg_expr);
}

subtype_ref array_agg_expr_choice(array_agg_list_ref value) {
  subtype_ref choice = static_cast<array_agg_list_ptr>(value.tr_list_ptr)->array_agg_choice;
  // Without a context the choice is returned as stored, which is the null choice for elements from
  // append_to_array_agg_list.
  if (value.tr_list_context == nullptr) return choice;
  return subtype_with_improvement(value.tr_list_context, choice);
}

obj_sym_ref record_agg_expr_sym_ref(record_agg_list_ref value) {
  obj_sym_ref component = static_cast<record_agg_list_ptr>(value.tr_list_ptr)->record_agg_name;
  return sym_to_obj_sym(sym_with_improvement(value.tr_list_context, obj_sym_to_sym(component)));
}
