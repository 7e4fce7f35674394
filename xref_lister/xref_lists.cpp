// Definition and reference lists, full-definition chains and lists of
// chains.
#include <cstdlib>

#include "heap.h"
#include "xref.h"

namespace {
// Created on first use and shared by all full-definition chains and lists of chains. Their memory
// belongs to this heap, so it must not be passed to std::free.
heap_struct *xref_full_heap_ptr = nullptr;

// Assigning T{} clears the links and flags, which the add functions rely on when they test for an
// empty chain.
template <typename T>
T *full_alloc() {
  if (xref_full_heap_ptr == nullptr) xref_full_heap_ptr = mr_new_heap();
  T *p = static_cast<T *>(mr_alloc(xref_full_heap_ptr, sizeof(T)));
  *p = T{};
  return p;
}

// For list headers and nodes, which are released one by one with std::free. Memory comes back
// zeroed, so a new node's next is already null, and callers need no null check because failure
// aborts.
template <typename T>
T *c_alloc() {
  T *p = static_cast<T *>(std::calloc(1, sizeof(T)));
  if (p == nullptr) std::abort();
  return p;
}
}  // namespace

// A null head is the empty list. The header is made with the first node, so the caller must store
// the returned pointer. Keeping last makes adding at the end a single step, without a walk.
xref_ref_list_ptr xref_ref_list_add(xref_ref_list_ptr head, xref_info_struct *base, uint32_t index) {
  auto *n = c_alloc<xref_ref_node_struct>();
  n->ref = {base, index};
  if (head == nullptr) {
    head = c_alloc<xref_ref_list_struct>();
    head->first = head->last = n;
  } else {
    head->last->next = n;
    head->last = n;
  }
  return head;
}

// Removing the last node frees the header as well and returns null, so the old head must be
// replaced by the result. While nodes remain, last is still valid and needs no change.
xref_ref_list_ptr xref_ref_list_discard_first(xref_ref_list_ptr head) {
  if (head == nullptr) return nullptr;
  xref_ref_node_struct *n = head->first;
  head->first = n != nullptr ? n->next : nullptr;
  std::free(n);
  if (head->first == nullptr) {
    std::free(head);
    return nullptr;
  }
  return head;
}

xref_ref_t xref_ref_list_first(xref_ref_list_ptr head) {
  return head == nullptr || head->first == nullptr ? REF_NULL : head->first->ref;
}

// Moves the nodes of head2 behind those of head1 and frees the header of head2, which must not be
// used afterwards. The two must be different lists, or the nodes would form a ring under a freed
// header.
xref_ref_list_ptr xref_ref_list_append(xref_ref_list_ptr head1, xref_ref_list_ptr head2) {
  if (head1 == nullptr) return head2;
  if (head2 == nullptr) return head1;
  head1->last->next = head2->first;
  head1->last = head2->last;
  std::free(head2);
  return head1;
}

void xref_ref_list_free(xref_ref_list_ptr head) {
  while (head != nullptr) head = xref_ref_list_discard_first(head);
}

xref_def_list_ptr xref_def_list_add(xref_def_list_ptr head, xref_info_struct *base, uint16_t index) {
  auto *n = c_alloc<xref_def_node_struct>();
  n->def = {base, index};
  if (head == nullptr) {
    head = c_alloc<xref_def_list_struct>();
    head->first = head->last = n;
  } else {
    head->last->next = n;
    head->last = n;
  }
  return head;
}

// When the list has nodes, last stays as it is, since the old first node merely moves to second
// place.
xref_def_list_ptr xref_def_list_add_front(xref_def_list_ptr head, xref_info_struct *base, uint16_t index) {
  auto *n = c_alloc<xref_def_node_struct>();
  n->def = {base, index};
  if (head == nullptr) {
    head = c_alloc<xref_def_list_struct>();
    head->first = head->last = n;
  } else {
    n->next = head->first;
    head->first = n;
  }
  return head;
}

xref_def_list_ptr xref_def_list_discard_first(xref_def_list_ptr head) {
  if (head == nullptr) return nullptr;
  xref_def_node_struct *n = head->first;
  head->first = n != nullptr ? n->next : nullptr;
  std::free(n);
  if (head->first == nullptr) {
    std::free(head);
    return nullptr;
  }
  return head;
}

xref_def_t xref_def_list_first(xref_def_list_ptr head) {
  return head == nullptr || head->first == nullptr ? DEF_NULL : head->first->def;
}

// Takes over head2 in the same way as xref_ref_list_append, with the same need for two distinct
// lists.
xref_def_list_ptr xref_def_list_append(xref_def_list_ptr head1, xref_def_list_ptr head2) {
  if (head1 == nullptr) return head2;
  if (head2 == nullptr) return head1;
  head1->last->next = head2->first;
  head1->last = head2->last;
  std::free(head2);
  return head1;
}

// The iterator points at the node to be delivered next, so that node must not be discarded while
// the walk goes on.
void start_xref_def_list_iter_over(xref_def_list_iterator *iter, xref_def_list_ptr list) {
  *iter = list != nullptr ? list->first : nullptr;
}

// DEF_NULL marks the end, and further calls keep returning it because the iterator stays null.
xref_def_t get_next_xref_def(xref_def_list_iterator *iter) {
  if (*iter == nullptr) return DEF_NULL;
  xref_def_t d = (*iter)->def;
  *iter = (*iter)->next;
  return d;
}

// A null definition ends the search, so entries behind one are not seen.
bool xref_def_in_def_list(xref_def_list_ptr list, xref_def_t def) {
  if (list == nullptr) return false;
  for (xref_def_node_struct *n = list->first; n != nullptr && !def_null(n->def); n = n->next)
    if (xref_def_equal(n->def, def)) return true;
  return false;
}

// Copies the definitions up to the first null one into a new chain; the list itself stays with the
// caller. A list that starts with a null definition gives an empty chain, not a null pointer.
xref_full_defs_ptr xref_new_full_defs(xref_def_list_ptr def_list) {
  if (def_list == nullptr) return nullptr;
  auto *chain = full_alloc<xref_full_defs_struct>();
  for (xref_def_node_struct *n = def_list->first; n != nullptr && !def_null(n->def); n = n->next)
    xref_add_def_to_full_defs(chain, n->def, false);
  return chain;
}

// A null definition changes nothing, so a null chain stays null. Otherwise the chain is created
// when needed, and the result must be stored.
xref_full_defs_ptr xref_add_def_to_full_defs(xref_full_defs_ptr chain, xref_def_t def, bool cycle) {
  if (def_null(def)) return chain;
  if (chain == nullptr) chain = full_alloc<xref_full_defs_struct>();
  auto *link = full_alloc<xref_keep_def_node_struct>();
  link->def = def;
  link->cyclic = cycle;
  if (chain->full_defs.first_def == nullptr)
    chain->full_defs.first_def = link;
  else
    chain->full_defs.last_def->next = link;
  chain->full_defs.last_def = link;
  return chain;
}

// Marks the first link that holds def; later links with the same definition keep their flag.
void set_xref_keep_def_cyclic(xref_full_defs_ptr chain, xref_def_t def) {
  if (chain == nullptr) return;
  for (xref_keep_def_node_struct *l = chain->full_defs.first_def; l != nullptr; l = l->next)
    if (xref_def_equal(l->def, def)) {
      l->cyclic = true;
      return;
    }
}

// For a chain built from A, B and C this gives A, and xref_last_field_of_full_defs gives C.
xref_def_t xref_prefix_of_full_defs(xref_full_defs_ptr chain) {
  return chain == nullptr || chain->full_defs.first_def == nullptr ? DEF_NULL : chain->full_defs.first_def->def;
}
xref_def_t xref_last_field_of_full_defs(xref_full_defs_ptr chain) {
  return chain == nullptr || chain->full_defs.last_def == nullptr ? DEF_NULL : chain->full_defs.last_def->def;
}
int xref_full_defs_index(xref_full_defs_ptr chain) { return chain == nullptr ? 0 : chain->full_defs.full_defs_index; }
void xref_set_full_defs_index(xref_full_defs_ptr chain, int index) {
  if (chain != nullptr) chain->full_defs.full_defs_index = index;
}
void start_xref_full_defs_iter_over(xref_full_defs_iterator *iter, xref_full_defs_ptr chain) {
  *iter = chain != nullptr ? chain->full_defs.first_def : nullptr;
}
// At the end the iterator is left null, so calling again just returns null again.
xref_keep_def_node_struct *get_next_xref_full_defs(xref_full_defs_iterator *iter) {
  xref_keep_def_node_struct *l = *iter;
  if (l != nullptr) *iter = l->next;
  return l;
}
bool xref_keep_def_node_is_cyclic(xref_keep_def_node_struct *link) { return link != nullptr && link->cyclic; }
xref_def_t xref_def_of_keep_def_node(xref_keep_def_node_struct *link) { return link == nullptr ? DEF_NULL : link->def; }

// Chains are linked through their own next field, so one chain can be in one list at a time.
// Adding it elsewhere clears next and cuts the first list off behind it. Duplicates are not
// checked here; xref_full_defs_in_full_defs_list can be asked beforehand.
xref_full_defs_list_ptr xref_full_defs_list_add(xref_full_defs_list_ptr head, xref_full_defs_ptr chain) {
  if (chain == nullptr) return head;
  chain->next = nullptr;
  if (head == nullptr) {
    head = full_alloc<xref_full_defs_list_struct>();
    head->first_full_defs = head->last_full_defs = chain;
  } else {
    head->last_full_defs->next = chain;
    head->last_full_defs = chain;
  }
  return head;
}

// Compares definitions in order and ignores the cyclic flags and the index. Two null chains are
// equal.
bool xref_full_defs_are_equal(xref_full_defs_ptr a, xref_full_defs_ptr b) {
  if (a == nullptr || b == nullptr) return a == b;
  xref_keep_def_node_struct *x = a->full_defs.first_def, *y = b->full_defs.first_def;
  for (; x != nullptr && y != nullptr; x = x->next, y = y->next)
    if (!xref_def_equal(x->def, y->def)) return false;
  // Both must end together: for A.B against A.B.C, x is null while y still stands at C, so the
  // result is false.
  return x == nullptr && y == nullptr;
}

bool xref_full_defs_in_full_defs_list(xref_full_defs_list_ptr list, xref_full_defs_ptr chain) {
  if (list == nullptr) return false;
  for (xref_full_defs_struct *c = list->first_full_defs; c != nullptr; c = c->next)
    if (xref_full_defs_are_equal(c, chain)) return true;
  return false;
}

void start_xref_full_defs_list_iter_over(xref_full_defs_list_iterator *iter, xref_full_defs_list_ptr list) {
  *iter = list != nullptr ? list->first_full_defs : nullptr;
}
// The step reads the chain's own next field, so adding a chain to another list before the walk
// reaches it would end the walk there.
xref_full_defs_ptr get_next_xref_full_defs_list(xref_full_defs_list_iterator *iter) {
  xref_full_defs_struct *c = *iter;
  if (c != nullptr) *iter = c->next;
  return c;
}
