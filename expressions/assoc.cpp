// Association lists and the choice lists of named associations: every
// parenthesized list as the parser reads it, before its meaning is known.
#include "diag.h"
#include "heap.h"
#include "tree_internal.h"

// Builds the nodes of association lists and choice lists, links them, and answers questions about
// their form. The head node holds the pointer to the tail, so appending must be given the head and
// takes constant time. The choices pointer tells what an association is: null for positional, one
// of two marker addresses for an others choice or an extension aggregate's ancestor part, and
// otherwise a real choice list. Markers are compared by address and never walked. An iterator is
// just a pointer to the next node.
static bool is_marker(choice_list_ptr choices) {
  return choices == assoc_others_marker() || choices == assoc_extension_marker();
}

static assoc_ptr new_assoc(choice_list_ptr choices, tree_list_ref expression) {
  assoc_ptr assoc = static_cast<assoc_ptr>(mr_alloc(mr_current_heap, sizeof(_assoc_struct)));
  assoc->assoc_choices = choices;
  assoc->assoc_expr = expression;
  assoc->assoc_next = nullptr;
  assoc->assoc_last = nullptr;
  return assoc;
}

assoc_ptr new_positional_assoc(tree_list_ref expression) { return new_assoc(nullptr, expression); }
assoc_ptr new_named_assoc(choice_list_ptr choices, tree_list_ref expression) { return new_assoc(choices, expression); }
assoc_ptr new_others_assoc(tree_list_ref expression) { return new_assoc(assoc_others_marker(), expression); }

tree_list_ref assoc_expr(assoc_ptr assoc) { return assoc->assoc_expr; }
bool assoc_has_choice_list(assoc_ptr assoc) { return assoc->assoc_choices != nullptr; }
bool assoc_has_others_choice(assoc_ptr assoc) { return assoc->assoc_choices == assoc_others_marker(); }

bool assoc_has_single_choice(assoc_ptr assoc) {
  choice_list_ptr choices = assoc->assoc_choices;
  return choices != nullptr && !is_marker(choices) && choices->choice_list_next == nullptr;
}

choice_list_ptr new_choice_list(tree_list_ref first_choice) {
  choice_list_ptr choice = static_cast<choice_list_ptr>(mr_alloc(mr_current_heap, sizeof(_choice_list_struct)));
  choice->choice_list_expr = first_choice;
  choice->choice_list_next = nullptr;
  choice->choice_list_last = choice;
  return choice;
}

// A null front makes the new element the head. Otherwise its own last pointer is cleared, since
// just the head tracks the tail, and the unchanged head is returned.
choice_list_ptr append_choice_list(choice_list_ptr front, tree_list_ref next_choice) {
  choice_list_ptr element = new_choice_list(next_choice);
  if (front == nullptr) return element;
  element->choice_list_last = nullptr;
  front->choice_list_last->choice_list_next = element;
  front->choice_list_last = element;
  return front;
}

void start_choice_iter_over(choice_iterator *cursor, assoc_ptr assoc) { *cursor = assoc->assoc_choices; }

tree_list_ref get_next_choice(choice_iterator *cursor) {
  choice_list_ptr choice = *cursor;
  // A marker is no list node, so others and extension associations yield no choices, as positional
  // ones do.
  if (choice == nullptr || is_marker(choice)) return NULL_TREE_LIST_REF;
  *cursor = choice->choice_list_next;
  return choice->choice_list_expr;
}

// Replaces the association's choices with the marker; component associations are then appended
// behind it.
assoc_list_ptr new_extension_agg_assoc_list(assoc_ptr ancestor_assoc) {
  ancestor_assoc->assoc_choices = assoc_extension_marker();
  ancestor_assoc->assoc_next = nullptr;
  ancestor_assoc->assoc_last = ancestor_assoc;
  return ancestor_assoc;
}

assoc_list_ptr new_null_record_agg_assoc_list() { return NULL_ASSOC_LIST_PTR; }

assoc_list_ptr new_assoc_list(assoc_ptr first_assoc) {
  first_assoc->assoc_next = nullptr;
  first_assoc->assoc_last = first_assoc;
  return first_assoc;
}

assoc_list_ptr append_assoc_list(assoc_list_ptr front, assoc_ptr next_assoc) {
  if (front == nullptr) return new_assoc_list(next_assoc);
  next_assoc->assoc_next = nullptr;
  next_assoc->assoc_last = nullptr;
  front->assoc_last->assoc_next = next_assoc;
  front->assoc_last = next_assoc;
  return front;
}

bool assoc_list_is_extension_agg(assoc_list_ptr list) {
  return list != nullptr && list->assoc_choices == assoc_extension_marker();
}

tree_list_ref assoc_list_ancestor_expr(assoc_list_ptr list) { return list->assoc_expr; }

// True for exactly one positional association: (X) qualifies, while (X, Y) and (A => X) do not.
bool assoc_list_is_parenthesized_expr(assoc_list_ptr list) {
  return list != nullptr && list->assoc_next == nullptr && list->assoc_choices == nullptr;
}

tree_list_ref assoc_list_expr(assoc_list_ptr list) { return list->assoc_expr; }

// The ancestor part of an extension aggregate is stepped over, so iteration yields just the
// component associations; read the ancestor through assoc_list_ancestor_expr.
void start_assoc_iter_over(assoc_iterator *cursor, assoc_list_ptr list) {
  *cursor = assoc_list_is_extension_agg(list) ? list->assoc_next : list;
}

assoc_ptr get_next_assoc(assoc_iterator *cursor) {
  assoc_ptr assoc = *cursor;
  if (assoc != nullptr) *cursor = assoc->assoc_next;
  return assoc;
}
