// Declarative regions: parts, their hash tables, slot numbering, pending
// completions and use clauses.
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "options.h"
#include "spell.h"
#include "sym_internal.h"

// ---------------------------------------------------------------------------
// Creation and shape
// ---------------------------------------------------------------------------

static sym_list_ptr new_blank_sym_list() {
  // An element with a null symbol is the empty list. Regions keep such a blank element in place of
  // a null pointer, which lets add_to_region_sym_list read the first element without testing for
  // null.
  auto *element = static_cast<completions_to_be_done_struct *>(
      mr_alloc(mr_the_current_heap, sizeof(completions_to_be_done_struct)));
  element->next_sym = nullptr;
  element->sym = NULL_SYM_REF;
  element->removed = false;
  return element;
}

static region_struct *alloc_region_part() {
  auto *r = static_cast<region_struct *>(mr_alloc(mr_the_current_heap, sizeof(region_struct)));
  // Zeroing gives an empty part: no symbols, no preceding part, no uses, and slot counters at 0,
  // the state region_bring_up_to_date takes as "nothing allocated yet".
  memset(r, 0, sizeof(*r));
  auto *table = static_cast<hash_table_struct *>(mr_alloc(mr_the_current_heap, sizeof(hash_table_struct)));
  memset(table, 0, sizeof(*table));
  table->hash_table_mask = 252;
  r->region_hash_table = table;
  r->region_completions_required_for_incomplete_types = new_blank_sym_list();
  r->region_completions_required_for_private_types = new_blank_sym_list();
  r->region_abstract_subps_to_be_overridden = new_blank_sym_list();
  return r;
}

// Hashes the pointer, not the characters, so a lookup finds a name only if it arrives with the
// same canon pointer the symbol was entered with. get_next_meaning compares pointers for the same
// reason.
int region_hash_bucket(const char *canon) {
  // Multiplicative mixing of the whole address; the top six bits pick the bucket.
  uint64_t a = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(canon));
  a *= 0x9E3779B97F4A7C15ull;
  // Shifting a 64-bit value right by 58 leaves six bits, so the bucket lies in 0 to 63. A null
  // pointer multiplies to 0 and lands in bucket 0, which is where symbols without a designator go.
  return static_cast<int>(a >> 58);
}

region_ref new_empty_region(sym_ref containing_sym, int accessibility_level, bool is_within_generic,
                            int nesting_level) {
  region_struct *r = alloc_region_part();
  r->region_containing_sym = containing_sym;
  r->region_accessibility_level = accessibility_level;
  r->region_is_within_generic = is_within_generic;
  r->region_nesting_level = nesting_level;
  region_ref result = {nullptr, r};
  // A context is attached only within a generic and while a visibility stack exists; otherwise the
  // reference keeps a null context. The kind of owner then decides which sort of context is made.
  if (is_within_generic && current_comp_unit != nullptr && current_comp_unit->top_of_vis_stack != nullptr) {
    sym_struct *owner = containing_sym.sym_ref_sym;
    // A region without an owner gets kind -1, which matches none of the symbol kinds tested and
    // leads to the last branch.
    int kind = owner != nullptr ? owner->sym_kind : -1;
    // Subprograms marked inline and generic units get a formal context tied to this region, which
    // is why the reference is passed along.
    if ((kind == SYM_KIND_SUBP && subp_inline_specified(containing_sym)) || is_generic_sym_kind(kind)) {
      result.region_ref_context = new_formal_context_for_region(nesting_level, result);
    } else if (kind == SYM_KIND_PKG || kind == SYM_KIND_SUBTYPE || kind == SYM_KIND_OBJ) {
      context_ptr context = new_semiformal_context(nesting_level);
      // The semiformal context is made without the region, so the region is recorded in it
      // afterwards, provided a context came back.
      if (context != nullptr) set_context_region(context, result);
      result.region_ref_context = context;
    } else {
      result.region_ref_context = new_formal_context(nesting_level);
    }
  }
  return result;
}

// Makes a new part with the nesting level of an existing region, for instance a body part after
// its spec. Symbols and use clauses are not copied, and the slot counters start at 0 so that
// region_bring_up_to_date fetches them from the preceding part when they are first needed.
static region_ref new_following_part(region_ref existing, bool link) {
  region_struct *old = existing.region_ref_region;
  region_struct *r = alloc_region_part();
  context_ptr context = existing.region_ref_context;
  r->region_nesting_level = old->region_nesting_level;
  // The old part's flag alone is not enough: seen through a context that is not within a generic,
  // such as one for an instance, the new part is not generic either.
  r->region_is_within_generic = old->region_is_within_generic && (context == nullptr || context_is_within_generic(context));
  r->region_accessibility_level = old->region_accessibility_level + (context != nullptr ? context->ctx_accessibility_delta : 0);
  // The owner is taken as seen through the context, so that a part added to an instance belongs to
  // the instance and not to the generic.
  r->region_containing_sym = region_containing_sym(existing);
  r->region_completions_required_in_body_part = old->region_completions_required_in_body_part;
  // region_next points from the newer part to the older one. Without the link the part stands
  // alone and lookups starting from it do not reach the old declarations.
  if (link) r->region_next = old;
  return {context, r};
}

region_ref new_concatenated_region(region_ref existing) { return new_following_part(existing, true); }

region_ref new_augmented_region(region_ref unaugmented, bool concatenate) {
  return new_following_part(unaugmented, concatenate);
}

// Appends tail behind the oldest part of head, so head's own parts are searched first. The two
// chains must not already share a part, or the link would close a cycle.
void concatenate_regions(region_ref head, region_ref tail) {
  region_struct *r = head.region_ref_region;
  while (r->region_next != nullptr) r = r->region_next;
  r->region_next = tail.region_ref_region;
}

void set_region_containing_sym(region_ref region, sym_ref sym) { region.region_ref_region->region_containing_sym = sym; }

sym_ref region_containing_sym(region_ref region) {
  if (region.region_ref_region == nullptr) return NULL_SYM_REF;
  sym_ref owner = region.region_ref_region->region_containing_sym;
  if (owner.sym_ref_sym == nullptr) return NULL_SYM_REF;
  context_ptr context = region.region_ref_context;
  if (context == nullptr) return owner;
  // For an instance the recorded instance symbol is the owner, since the stored symbol is that of
  // the generic. Without a recorded symbol the stored owner is improved like any other reference.
  if (context_is_for_instance(context) && context->ctx_instance_sym.sym_ref_sym != nullptr) {
    return context->ctx_instance_sym;
  }
  return sym_with_improvement(context, owner);
}

void region_ref_set_context(region_ref *region, context_ptr context) { region->region_ref_context = context; }

// Builds a new reference; the region itself is shared and not changed.
region_ref region_with_improved_context(context_ptr query_context, region_ref region) {
  return {improve_context(query_context, region.region_ref_context), region.region_ref_region};
}

// region_next leads to the part declared earlier. The context is kept, so older parts are seen in
// the same view; the region must not be null, but the answer may be.
region_ref region_preceding_part(region_ref region) {
  return {region.region_ref_context, region.region_ref_region->region_next};
}

const char *region_file_name(region_ref region) { return cu_comp_unit_file_name(region.region_ref_region); }

// ---------------------------------------------------------------------------
// Queries and equality
// ---------------------------------------------------------------------------

int region_nesting_level(region_ref region) { return region.region_ref_region->region_nesting_level; }

// The stored level is that of the place where the region was written; the context adds the shift
// for the view in hand. A stored level of 2 seen through a delta of 1 gives 3.
int region_accessibility_level(region_ref region) {
  int level = region.region_ref_region->region_accessibility_level;
  if (region.region_ref_context != nullptr) level += context_accessibility_delta(region.region_ref_context);
  return level;
}

// The flag says where the region was written. A context can lead out of the generic, so it has to
// agree as well before the answer is true.
bool region_is_within_generic(region_ref region) {
  if (!region.region_ref_region->region_is_within_generic) return false;
  return region.region_ref_context == nullptr || context_is_within_generic(region.region_ref_context);
}

// Counts this part only, not the parts before it, and reads a total that introduce_sym_in_region
// keeps up to date.
int number_of_syms_in_region_part(region_ref region) { return region.region_ref_region->region_total_syms_declared; }

bool region_has_uses(region_ref region) {
  for (region_struct *r = region.region_ref_region; r != nullptr; r = r->region_next) {
    if (r->region_uses_list != nullptr) return true;
  }
  return false;
}

// A list whose entries are all marked removed counts as null too, so the elements have to be
// looked at and not just the first symbol.
bool is_null_sym_list(sym_list_ptr list) {
  if (list == nullptr || list->sym.sym_ref_sym == nullptr) return true;
  for (sym_list_ptr e = list; e != nullptr && e->sym.sym_ref_sym != nullptr; e = e->next_sym) {
    if (!e->removed) return false;
  }
  return true;
}

bool region_parts_are_equal(region_ref a, region_ref b) {
  return a.region_ref_region == b.region_ref_region && a.region_ref_context == b.region_ref_context;
}

// Follows the links to the oldest part. Parts of one region share that part, which makes it usable
// as the region's identity.
static region_struct *first_part(region_struct *r) {
  while (r != nullptr && r->region_next != nullptr) r = r->region_next;
  return r;
}

// True for any two parts of the same region, even if one was concatenated to the other later. Two
// null regions are equal.
bool regions_are_equal(region_ref a, region_ref b) {
  if (a.region_ref_region == nullptr || b.region_ref_region == nullptr) {
    return a.region_ref_region == b.region_ref_region;
  }
  if (a.region_ref_region->region_nesting_level != b.region_ref_region->region_nesting_level) return false;
  // A null context matches any other; only two different non-null contexts keep the regions apart.
  if (a.region_ref_context != b.region_ref_context && a.region_ref_context != nullptr &&
      b.region_ref_context != nullptr) {
    return false;
  }
  return first_part(a.region_ref_region) == first_part(b.region_ref_region);
}

// Asks whether part can be reached from whole by going back to earlier parts, so the newest part
// is not found from an older one. Contexts must be identical here; a null one is no wildcard,
// unlike in regions_are_equal.
bool region_is_part_of_region(region_ref part, region_ref whole) {
  if (part.region_ref_region == nullptr || whole.region_ref_region == nullptr) return false;
  if (part.region_ref_region->region_nesting_level != whole.region_ref_region->region_nesting_level) return false;
  if (part.region_ref_context != whole.region_ref_context) return false;
  for (region_struct *r = whole.region_ref_region; r != nullptr; r = r->region_next) {
    if (r == part.region_ref_region) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Symbols and iteration
// ---------------------------------------------------------------------------

void introduce_sym_in_region(sym_ref sym, region_ref part) {
  sym_struct *s = sym.sym_ref_sym;
  region_struct *r = part.region_ref_region;
  // The symbol must not be in another region already: the links set below are stored in the symbol
  // itself, and a second insertion would cut the first list.
  set_sym_containing_region(sym, part);
  // New symbols go to the end of the declaration list, so iteration follows the order of
  // declaration. The first symbol of a part also sets region_first_sym.
  if (r->region_last_sym != nullptr) {
    r->region_last_sym->sym_next_declared_sym = s;
  } else {
    r->region_first_sym = s;
  }
  r->region_last_sym = s;
  s->sym_next_declared_sym = nullptr;
  r->region_total_syms_declared += 1;
  const char *canon = s->sym_designator != nullptr ? designator_canon(s->sym_designator) : nullptr;
  int bucket = region_hash_bucket(canon);
  // New symbols go to the head of their bucket, so get_next_meaning meets the latest declaration
  // of a name first. region_sym_collision_index counts on this order.
  s->sym_next_colliding_sym = r->region_hash_table->hash_table_syms[bucket];
  r->region_hash_table->hash_table_syms[bucket] = s;
}

// A null region gives an iterator that is finished from the start, so callers need not test for
// it.
void start_region_part_decls_iterator(region_part_decls_iterator *iterator, region_ref part) {
  iterator->next = part.region_ref_region != nullptr ? sym_ref{part.region_ref_context, part.region_ref_region->region_first_sym}
                                                      : NULL_SYM_REF;
}

// Resumes after a symbol seen earlier, which picks up declarations added since then. With no
// symbol seen so far it starts from the beginning of the part.
void continue_region_part_decls_iterator(region_part_decls_iterator *iterator, region_ref part, sym_ref last_seen) {
  if (last_seen.sym_ref_sym == nullptr) {
    start_region_part_decls_iterator(iterator, part);
  } else {
    iterator->next = {part.region_ref_context, last_seen.sym_ref_sym->sym_next_declared_sym};
  }
}

bool get_next_decl(region_part_decls_iterator *iterator, sym_ref *decl) {
  if (iterator->next.sym_ref_sym == nullptr) return false;
  *decl = iterator->next;
  // The successor is read before the symbol is handed out. A symbol appended while the last one is
  // being processed is therefore missed, unless the iterator is set again with
  // continue_region_part_decls_iterator.
  iterator->next = sym_next_declared_sym(*decl);
  return true;
}

void start_region_decls_iterator(region_decls_iterator *iterator, region_ref part) {
  iterator->current_region_part = part;
  start_region_part_decls_iterator(&iterator->current_region_part_decls_iterator, part);
}

// Goes from the newest part back to the oldest, but through each part in order of declaration. A
// body part's declarations thus come before those of the spec it follows.
bool get_next_decl_in_region(region_decls_iterator *iterator, sym_ref *decl) {
  for (;;) {
    if (get_next_decl(&iterator->current_region_part_decls_iterator, decl)) return true;
    if (iterator->current_region_part.region_ref_region == nullptr) return false;
    iterator->current_region_part = region_preceding_part(iterator->current_region_part);
    // The part is left null at the end, so further calls keep answering false.
    if (iterator->current_region_part.region_ref_region == nullptr) return false;
    start_region_part_decls_iterator(&iterator->current_region_part_decls_iterator, iterator->current_region_part);
  }
}

void start_region_meanings_iterator(region_meanings_iterator *iterator, designator_ptr designator, region_ref part) {
  iterator->designator = designator;
  iterator->current_region_part = part;
  iterator->current_meaning = NULL_SYM_REF;
  iterator->region_part_with_slot = nullptr;
}

// Yields the symbols whose canon pointer equals the designator's, newest first within a part, then
// those of the preceding parts. The iterator keeps the next candidate in the collision chain and
// the next part to search once that chain runs out.
bool get_next_meaning(region_meanings_iterator *iterator, sym_ref *meaning) {
  const char *canon = designator_canon(iterator->designator);
  for (;;) {
    while (iterator->current_meaning.sym_ref_sym == nullptr) {
      region_ref part = iterator->current_region_part;
      if (part.region_ref_region == nullptr) return false;
      context_ptr context = part.region_ref_context;
      region_struct *r = part.region_ref_region;
      // A context can supply another region part for this one through its slot. The part is then
      // exchanged before its hash table is read, and the search goes on in the context stored with
      // it. Remembering the part in region_part_with_slot keeps it from being exchanged twice.
      if (context != nullptr && r->region_ili_slot > 0 && r != iterator->region_part_with_slot &&
          context_ili_vector_is_extended(context, r->region_ili_slot)) {
        iterator->region_part_with_slot = r;
        univ_ref_struct actual;
        get_nth_ili_ref_slot(context, r->region_ili_slot, &actual);
        // An empty slot ends the search; the remaining parts are not tried.
        if (actual.univ_ref_info == nullptr) return false;
        part = {actual.univ_ref_context, static_cast<region_struct *>(actual.univ_ref_info)};
        iterator->current_region_part = part;
        context = part.region_ref_context;
        r = part.region_ref_region;
      }
      iterator->current_meaning = {context, r->region_hash_table->hash_table_syms[region_hash_bucket(canon)]};
      // The step to the preceding part is taken now, while the chain of this part is still to be
      // walked, so an empty bucket can simply continue with the next one.
      iterator->current_region_part = {context, r->region_next};
      if (iterator->current_meaning.sym_ref_sym == nullptr) continue;
    }
    sym_struct *s = iterator->current_meaning.sym_ref_sym;
    context_ptr context = iterator->current_meaning.sym_ref_context;
    // A bucket mixes different names whose hashes agree, so non-matching symbols are passed over,
    // as are symbols without a designator.
    while (s != nullptr && (s->sym_designator == nullptr || designator_canon(s->sym_designator) != canon)) {
      s = s->sym_next_colliding_sym;
    }
    if (s == nullptr) {
      iterator->current_meaning = NULL_SYM_REF;
      continue;
    }
    *meaning = {context, s};
    // The position is saved past the symbol returned, so the next call goes on with its older
    // homographs.
    iterator->current_meaning = {context, s->sym_next_colliding_sym};
    return true;
  }
}

// Numbers a symbol among its homographs, counting itself and the older ones. For three overloads
// declared in turn without a compare function the indexes are 1, 2 and 3; a symbol that cannot be
// overloaded gets 0.
int region_sym_collision_index(sym_ref sym, sym_compare_func compare) {
  if (!sym_is_overloadable(sym)) return 0;
  region_meanings_iterator iterator;
  region_ref region = sym_containing_region(sym);
  start_region_meanings_iterator(&iterator, sym.sym_ref_sym->sym_designator, region);
  // Start with the symbol itself: skip the newer homographs of its part.
  sym_ref meaning;
  bool started = false;
  int count = 0;
  while (get_next_meaning(&iterator, &meaning)) {
    if (!started) {
      // Homographs declared after the symbol come first from the iterator. They are not counted,
      // so declaring a further overload does not change the number of an earlier one.
      if (meaning.sym_ref_sym != sym.sym_ref_sym) continue;
      started = true;
    }
    // With for_cpp set, overridden subprograms take no number, so the count is closed up over
    // them.
    if (fdrv_opts.for_cpp && meaning.sym_ref_sym->sym_kind == SYM_KIND_SUBP && subp_is_overridden(sym_to_subp_sym(meaning))) {
      continue;
    }
    // The symbol itself is also passed to compare; a function that does not accept a symbol
    // against itself would lower the index by one.
    if (compare != nullptr && !compare(sym, meaning)) continue;
    ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------
// Slot numbering
// ---------------------------------------------------------------------------

static region_struct *region_bring_up_to_date(region_struct *r) {
  if (r->region_last_ili_slot_allocated == 0 && r->region_last_llst_slot_allocated == 0 && r->region_next != nullptr) {
    region_struct *prev = region_bring_up_to_date(r->region_next);
    r->region_last_ili_slot_allocated = prev->region_last_ili_slot_allocated;
    r->region_last_llst_slot_allocated = prev->region_last_llst_slot_allocated;
  }
  return r;
}

int region_ili_slot(region_ref region) { return region.region_ref_region->region_ili_slot; }
void set_region_ili_slot(region_ref region, int slot) { region.region_ref_region->region_ili_slot = slot; }

int region_last_ili_slot_allocated(region_ref region) {
  return region_bring_up_to_date(region.region_ref_region)->region_last_ili_slot_allocated;
}

// Slots count from 1, which leaves 0 free to mean "no slot", as get_next_meaning assumes when it
// tests for a slot above 0.
int region_allocate_ili_ptr_slot(region_ref region) {
  region_struct *r = region_bring_up_to_date(region.region_ref_region);
  return ++r->region_last_ili_slot_allocated;
}

// A reference takes two consecutive slots and is known by the first. With 4 as the last slot the
// answer is 5 and the counter moves to 6.
int region_allocate_ili_ref_slot(region_ref region) {
  region_struct *r = region_bring_up_to_date(region.region_ref_region);
  int slot = r->region_last_ili_slot_allocated + 1;
  r->region_last_ili_slot_allocated += 2;
  return slot;
}

int region_last_llst_slot_allocated(region_ref region) {
  return region_bring_up_to_date(region.region_ref_region)->region_last_llst_slot_allocated;
}

// Uses a counter of its own, so these numbers advance independently of the ili slots.
int region_allocate_llst_slot(region_ref region) {
  region_struct *r = region_bring_up_to_date(region.region_ref_region);
  return ++r->region_last_llst_slot_allocated;
}

bool region_allocate_from_enclosing_region(region_ref region) {
  return region.region_ref_region->region_allocate_from_enclosing;
}

void set_region_allocate_from_enclosing_region(region_ref region, bool value) {
  region.region_ref_region->region_allocate_from_enclosing = value;
}

// ---------------------------------------------------------------------------
// Sym lists
// ---------------------------------------------------------------------------

void add_to_region_sym_list(sym_list_ptr *list, sym_ref sym) {
  // The list must have a first element, blank or not; its pointer is read without a test.
  sym_list_ptr first = *list;
  if (first->sym.sym_ref_sym == nullptr) {
    first->sym = sym;
    first->removed = false;
    return;
  }
  bool some_live = false;
  sym_list_ptr last = first;
  for (sym_list_ptr e = first; e != nullptr; e = e->next_sym) {
    if (e->sym.sym_ref_sym != nullptr && !e->removed) some_live = true;
    last = e;
  }
  // When each entry is marked removed the first element is used again instead of growing the list.
  // Elements behind it stay linked but are still marked, so the iterator passes over them.
  if (!some_live) {
    first->sym = sym;
    first->removed = false;
    return;
  }
  sym_list_ptr element = new_blank_sym_list();
  element->sym = sym;
  // New entries go to the end, which keeps completion messages in the order in which the symbols
  // were added.
  last->next_sym = element;
}

// Answers whether a live entry for the symbol was there. Depending on the region on top of the
// visibility stack, the entry is unlinked or only marked.
bool remove_from_region_compl_list(sym_list_ptr *list, sym_ref sym) {
  sym_list_ptr first = *list;
  sym_list_ptr predecessor = nullptr;  // last live element before the found one
  sym_list_ptr found = nullptr;
  for (sym_list_ptr e = first; e != nullptr && e->sym.sym_ref_sym != nullptr; e = e->next_sym) {
    if (!e->removed) {
      if (sym_refs_are_equal(e->sym, sym)) {
        found = e;
        break;
      }
      predecessor = e;
    }
  }
  if (found == nullptr) return false;
  region_ref containing = sym_containing_region(sym);
  region_view_struct *top = vis_top_view();
  // When the symbol's region part is not the one on top of the visibility stack, its entry is
  // marked and the list keeps its shape. The comparison is by part and context, so a body part
  // does not count as the spec part it follows.
  if (top == nullptr || !region_parts_are_equal(containing, top->region_view_region)) {
    found->removed = true;
    return true;
  }
  // Entries exist before the found one but none is live, so the link of the first element is
  // changed. This cannot hide the found element being first, which is tested separately below.
  if (predecessor == nullptr) predecessor = first;
  sym_list_ptr successor = found->next_sym;
  bool live_follows = false;
  for (sym_list_ptr e = successor; e != nullptr && e->sym.sym_ref_sym != nullptr; e = e->next_sym) {
    if (!e->removed) {
      live_follows = true;
      break;
    }
  }
  // predecessor is the last live entry, not the direct neighbour, so marked entries between it and
  // the found one are dropped along with it. In A, B (removed), C, D, taking out C leaves A, D.
  if (successor != nullptr && successor->sym.sym_ref_sym != nullptr && live_follows) {
    if (found == first) {
      *list = successor;
    } else {
      predecessor->next_sym = successor;
    }
  } else if (found == first) {
    *list = new_blank_sym_list();
  } else {
    predecessor->next_sym = nullptr;
  }
  return true;
}

bool remove_from_region_abs_subp_list(region_ref region, sym_ref sym) {
  return remove_from_region_compl_list(&region.region_ref_region->region_abstract_subps_to_be_overridden, sym);
}

bool remove_from_region_inc_type_list(region_ref region, sym_ref sym) {
  region_struct *r = region.region_ref_region;
  // In a package body the incomplete types waiting for completion were entered in the part before,
  // so the search moves back to it when there is one.
  if (vis_immediately_enclosed_in_pkg_body() && r->region_next != nullptr) r = r->region_next;
  return remove_from_region_compl_list(&r->region_completions_required_for_incomplete_types, sym);
}

bool remove_from_region_priv_compl_list(region_ref region, sym_ref sym) {
  return remove_from_region_compl_list(&region.region_ref_region->region_completions_required_for_private_types, sym);
}

void start_sym_list_iterator(sym_list_iterator *iterator, sym_list_ptr list) { *iterator = list; }

// Ends at a null pointer or at a blank element, and skips entries marked removed. The iterator
// moves on before the entry is examined, so it stands behind the symbol returned.
bool get_next_sym_list_element(sym_list_iterator *iterator, sym_ref *sym) {
  while (*iterator != nullptr && (*iterator)->sym.sym_ref_sym != nullptr) {
    sym_list_ptr e = *iterator;
    *iterator = e->next_sym;
    if (!e->removed) {
      *sym = e->sym;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// End-of-region checks
// ---------------------------------------------------------------------------

// Position and suffix of a completion message about `sym`.
static source_position completion_message_place(sym_ref sym, char *suffix, size_t size) {
  suffix[0] = '\0';
  source_position own = sym.sym_ref_sym->sym_designator != nullptr
                            ? designator_source_position(sym.sym_ref_sym->sym_designator)
                            : NULL_SOURCE_POSITION;
  // A position in another source file cannot serve as the place of this message. The current token
  // is used instead, and the suffix names the line and file of the declaration; for a local symbol
  // the suffix stays empty.
  if (!sym_is_external_to_source_file(sym)) return own;
  snprintf(suffix, size, " at line %ld of file %s", static_cast<long>(srcpos_line(own)),
           extract_file_name(sym_file_name(sym)));
  return sym_current_token_position();
}

// A task or protected type (or single object) declared here, not as an
// incomplete type, whose body has yet to come. The type kind is read first,
// so only task and protected types reach the body queries.
static bool unit_type_needs_body(subtype_ref subtype) {
  type_kind_enum kind = subtype_type_kind(subtype);
  // Tasks and protected types are the only ones completed by a body of their own, so other kinds
  // leave before the specific queries are made.
  if (kind != TYPE_KIND_TASK && kind != TYPE_KIND_PROTECTED) return false;
  bool needs = kind == TYPE_KIND_TASK ? subtype_is_task(subtype) && !subtype_is_task_body(subtype)
                                      : subtype_is_protected(subtype) && !subtype_is_protected_body(subtype);
  // A first subtype declared as incomplete is left out: what it lacks first is a full type
  // declaration, not a body.
  return needs && first_subtype_declared_kind(subtype_first_subtype(subtype)) != TYPE_KIND_INCOMPLETE;
}

// A task or protected body completes the declaration it belongs to.
static void remove_completed_unit_type(sym_list_ptr *pending, subtype_ref subtype) {
  if (subtype.subtype_ref_subtype == nullptr) return;
  type_kind_enum kind = subtype_type_kind(subtype);
  if (kind != TYPE_KIND_TASK && kind != TYPE_KIND_PROTECTED) return;
  // Only the body completes anything; the declaration itself also comes through here and must not
  // remove its own entry.
  if (!(kind == TYPE_KIND_TASK ? subtype_is_task_body(subtype) : subtype_is_protected_body(subtype))) return;
  subtype_ref completed = subtype_completion_of(subtype);
  if (completed.subtype_ref_subtype == nullptr) return;
  sym_ref declaration = subtype_originating_sym(completed);
  // The entry is held under the symbol of the declaration, so the search goes from the body's
  // subtype to the one it completes and on to that one's symbol.
  if (declaration.sym_ref_sym != nullptr) remove_from_region_compl_list(pending, declaration);
}

// What a missing completion completes: a deferred constant, or the
// specification of anything else (a single task or protected object waits
// for its body, not for a constant's full declaration).
static const char *completion_kind_text(sym_ref missing) {
  if (missing.sym_ref_sym->sym_kind == SYM_KIND_OBJ && obj_is_constant(sym_to_obj_sym(missing))) return "deferred constant";
  return "specification";
}

// Two passes over the parts of the region: the first collects declarations that need a completion,
// the second strikes out those whose completion is found. What is left is reported, and the answer
// says whether anything was.
bool find_completion_error(region_ref region) {
  region_view_struct *top = vis_top_view();
  if (switch_emit_trace && top != nullptr) {
    // The trace shows the counters of the region on top of the visibility stack, which need not be
    // the region passed in.
    region_struct *r = top->region_view_region.region_ref_region;
    printf("In find_completion_error, required/done_in_body = %d/%d\n", r->region_completions_required_in_body_part,
           r->region_completions_done_in_this_part);
  }
  // The list is local to this call, so the pending lists stored in the region are not affected.
  sym_list_ptr pending = new_blank_sym_list();
  region_decls_iterator iterator;
  sym_ref decl;
  start_region_decls_iterator(&iterator, region);
  while (get_next_decl_in_region(&iterator, &decl)) {
    // Both passes replace a generic unit by its current instance. If just one did, the
    // specification found from a body would not equal the entry made for it.
    if (is_generic_sym_kind(decl.sym_ref_sym->sym_kind) && decl.sym_ref_sym->sym_current_instance != nullptr) {
      decl = sym_current_instance(decl);
    }
    switch (decl.sym_ref_sym->sym_kind) {
      case SYM_KIND_PKG:
      case SYM_KIND_SUBP:
        if (sym_requires_completion(decl)) add_to_region_sym_list(&pending, decl);
        break;
      case SYM_KIND_SUBTYPE: {
        subtype_ref subtype = subtype_sym_subtype(sym_to_subtype_sym(decl));
        if (subtype.subtype_ref_subtype != nullptr && is_first_subtype(subtype) && unit_type_needs_body(subtype)) {
          add_to_region_sym_list(&pending, decl);
        }
        break;
      }
      case SYM_KIND_OBJ: {
        obj_sym_ref obj = sym_to_obj_sym(decl);
        if (obj_is_deferred_constant(obj)) {
          sym_ref owner = region_containing_sym(sym_containing_region(decl));
          // A deferred constant declared in a package specification is not collected here; one
          // declared anywhere else is.
          bool in_pkg_spec = owner.sym_ref_sym != nullptr && owner.sym_ref_sym->sym_kind == SYM_KIND_PKG &&
                             !pkg_is_body(sym_to_pkg_sym(owner));
          if (!in_pkg_spec) add_to_region_sym_list(&pending, decl);
        } else {
          subtype_ref subtype = obj_subtype(obj);
          // A single task or protected object has an anonymous type and no type symbol of its own,
          // so the object stands for it in the list. Objects of a named type are skipped, as the
          // type's own declaration is collected.
          if (subtype.subtype_ref_subtype != nullptr && subtype_is_of_anonymous_type(subtype) &&
              unit_type_needs_body(subtype)) {
            add_to_region_sym_list(&pending, decl);
          }
        }
        break;
      }
      default:
        break;
    }
  }
  // Removal needs a pass of its own because the walk goes from the newest part back: a body is met
  // before the specification in an earlier part, when there would be no entry to strike out yet.
  start_region_decls_iterator(&iterator, region);
  while (get_next_decl_in_region(&iterator, &decl)) {
    // A generic body completes through its current instance.
    if (is_generic_sym_kind(decl.sym_ref_sym->sym_kind) && decl.sym_ref_sym->sym_current_instance != nullptr)
      decl = sym_current_instance(decl);
    switch (decl.sym_ref_sym->sym_kind) {
      case SYM_KIND_PKG:
        if (pkg_is_body(sym_to_pkg_sym(decl))) {
          remove_from_region_compl_list(&pending, pkg_sym_to_sym(pkg_spec_from_body(sym_to_pkg_sym(decl))));
        }
        break;
      case SYM_KIND_SUBP: {
        subp_sym_ref subp = sym_to_subp_sym(decl);
        if (subp_is_body(subp)) remove_from_region_compl_list(&pending, subp_sym_to_sym(subp_spec_from_body(subp)));
        break;
      }
      case SYM_KIND_OBJ:
        // An imported object is completed by the import itself, so its entry is removed directly.
        // Other objects matter here only if their type is a task or protected body.
        if (sym_is_imported(decl)) {
          remove_from_region_compl_list(&pending, decl);
        } else {
          remove_completed_unit_type(&pending, obj_subtype(sym_to_obj_sym(decl)));
        }
        break;
      case SYM_KIND_SUBTYPE:
        remove_completed_unit_type(&pending, subtype_sym_subtype(sym_to_subtype_sym(decl)));
        break;
      default:
        break;
    }
  }
  bool reported = false;
  sym_list_iterator list_iterator;
  sym_ref missing;
  start_sym_list_iterator(&list_iterator, pending);
  while (get_next_sym_list_element(&list_iterator, &missing)) {
    reported = true;
    char suffix[600];
    source_position where = completion_message_place(missing, suffix, sizeof suffix);
    const char *name = designator_chars(missing.sym_ref_sym->sym_designator);
    // For the static analyzer a missing subprogram completion goes through error_msg_stop_IL; the
    // wording is the same as below for a specification.
    if (fdrv_opts.for_static_analyzer && missing.sym_ref_sym->sym_kind == SYM_KIND_SUBP) {
      error_msg_stop_IL("3.11.1(6)", where, "Continuing", "Completion required for specification '%s'%s", name,
                        suffix);
    } else {
      error_msg("3.11.1(6)", where, "Continuing", "Completion required for %s '%s'%s",
                completion_kind_text(missing), name, suffix);
    }
  }
  return reported;
}

void print_region_priv_compl_err_if_any(region_ref region) {
  sym_list_iterator iterator;
  sym_ref sym;
  // Reads the list of the given part alone; lists of preceding parts are not visited.
  start_sym_list_iterator(&iterator, region.region_ref_region->region_completions_required_for_private_types);
  while (get_next_sym_list_element(&iterator, &sym)) {
    char suffix[600];
    source_position where = completion_message_place(sym, suffix, sizeof suffix);
    error_msg("3.11.1(6)", where, "Continuing", "Completion required in private part for '%s'",
              designator_chars(sym.sym_ref_sym->sym_designator));
  }
}

void print_subp_override_error_if_any(region_ref region) {
  sym_list_iterator iterator;
  sym_ref sym;
  start_sym_list_iterator(&iterator, region.region_ref_region->region_abstract_subps_to_be_overridden);
  while (get_next_sym_list_element(&iterator, &sym)) {
    bool is_subp = sym.sym_ref_sym->sym_kind == SYM_KIND_SUBP;
    subp_sym_ref subp = sym_to_subp_sym(sym);
    // The primitive test guards the question which type the subprogram dispatches on; for other
    // symbols the controlling type stays null and the entry fails the test below.
    subtype_ref controlling = is_subp && subp_is_primitive(subp) ? subp_dispatching_on(subp) : NULL_SUBTYPE_REF;
    sym_ref type_sym = controlling.subtype_ref_subtype != nullptr
                           ? subtype_originating_sym(subtype_first_subtype(controlling))
                           : NULL_SYM_REF;
    bool well_formed = is_subp && subp_is_inherited(subp) && controlling.subtype_ref_subtype != nullptr &&
                       !subp_is_overridden(subp) && type_sym.sym_ref_sym != nullptr;
    CONSISTENCY_CHECK_TEXT(well_formed, "subp_is_inherited(subp) && subp_is_dispatching(subp) && "
                                        "!subp_is_overridden(subp) && !is_null_sym_ref(type_sym)");
    // The entry is skipped if the check above returns, because the message needs the type's
    // symbol.
    if (!well_formed) continue;
    // The message is placed at the type that inherits the subprogram, since an inherited
    // subprogram has no declaration of its own in the source.
    source_position where = type_sym.sym_ref_sym->sym_designator != nullptr
                                ? designator_source_position(type_sym.sym_ref_sym->sym_designator)
                                : NULL_SOURCE_POSITION;
    const char *name = designator_chars(sym.sym_ref_sym->sym_designator);
    profile_ref profile = subp_profile(subp);
    subtype_ref result = profile.profile_ref_profile != nullptr ? profile.profile_ref_profile->profile_return_subtype
                                                                : NULL_SUBTYPE_REF;
    if (result.subtype_ref_subtype != nullptr && profile.profile_ref_context != nullptr) {
      result = subtype_with_improvement(profile.profile_ref_context, result);
    }
    // A function whose result is of the controlling type gets its own wording, because such an
    // inherited function has to be overridden as well.
    if (result.subtype_ref_subtype != nullptr && subtypes_are_of_same_type(result, controlling)) {
      error_msg("3.9.3(6)", where, nullptr,
                "inherited primitive function %s with controlling result must be overridden with a nonabstract "
                "subprogram",
                name);
    } else {
      error_msg("3.9.3(6)", where, nullptr,
                "inherited abstract primitive %s must be overridden with a nonabstract subprogram", name);
    }
  }
}

void print_region_inc_type_err_if_any(region_ref region) {
  sym_list_ptr e = region.region_ref_region->region_completions_required_for_incomplete_types;
  for (; e != nullptr && e->sym.sym_ref_sym != nullptr; e = e->next_sym) {
    bool live_ahead = false;
    // Looks ahead for a live entry and stops when there is none, so a run of removed entries at
    // the end of the list keeps its marks.
    for (sym_list_ptr f = e; f != nullptr && f->sym.sym_ref_sym != nullptr; f = f->next_sym) {
      if (!f->removed) {
        live_ahead = true;
        break;
      }
    }
    if (!live_ahead) break;
    if (e->removed) {
      e->removed = false;
      continue;
    }
    char suffix[600];
    source_position where = completion_message_place(e->sym, suffix, sizeof suffix);
    error_msg("3.10.1(3)", where, "Continuing", "Completion required for incomplete type '%s'",
              designator_chars(e->sym.sym_ref_sym->sym_designator));
    e->removed = true;
  }
}

// ---------------------------------------------------------------------------
// Use clauses
// ---------------------------------------------------------------------------

static void push_use(region_ref region, region_ref used, subtype_ref type, logical_position position) {
  auto *use = static_cast<use_struct *>(mr_alloc(mr_the_current_heap, sizeof(use_struct)));
  use->use_region = used;
  use->use_type = type;
  use->use_position = position;
  use->use_next = region.region_ref_region->region_uses_list;
  region.region_ref_region->region_uses_list = use;
}

void region_add_pkg_use(region_ref region, region_ref used, logical_position position) {
  push_use(region, used, NULL_SUBTYPE_REF, position);
}

void region_add_type_use(region_ref region, subtype_ref type, region_ref declaring, logical_position position) {
  push_use(region, declaring, type, position);
}

void start_region_uses_iterator(region_uses_iterator *iterator, region_ref region, logical_position visible_mark) {
  iterator->current_region_part = region;
  iterator->current_use = region.region_ref_region != nullptr ? region.region_ref_region->region_uses_list : nullptr;
  // Only uses up to this position are delivered, which lets a lookup made on behalf of an earlier
  // place ignore clauses that come later.
  iterator->visible_mark = visible_mark;
}

// Delivers the uses of the newest part, then those of the parts before it. Parts without use
// clauses are passed over by the inner loop.
bool get_next_use(region_uses_iterator *iterator, region_ref *used_region, subtype_ref *used_type) {
  for (;;) {
    while (iterator->current_use == nullptr) {
      if (iterator->current_region_part.region_ref_region == nullptr) return false;
      iterator->current_region_part = region_preceding_part(iterator->current_region_part);
      if (iterator->current_region_part.region_ref_region == nullptr) return false;
      iterator->current_use = iterator->current_region_part.region_ref_region->region_uses_list;
    }
    use_struct *use = iterator->current_use;
    iterator->current_use = use->use_next;
    // With a visible mark of 5, uses at positions 3 and 5 are delivered and one at 6 is skipped.
    // Clauses are tested one by one; a late one does not end the walk.
    if (use->use_position > iterator->visible_mark) continue;
    region_ref used = use->use_region;
    sym_ref owner = region_containing_sym(used);
    // The used package is an augmented version made in another compilation unit. Its region is
    // exchanged for that of the version mapped for the current unit, or of the unaugmented package
    // if there is none, so that declarations added for the other unit do not show up here.
    if (owner.sym_ref_sym != nullptr && owner.sym_ref_sym->sym_unaugmented_sym != nullptr &&
        mr_comp_unit(owner.sym_ref_sym) != current_comp_unit) {
      CONSISTENCY_CHECK_TEXT(owner.sym_ref_sym->sym_kind == SYM_KIND_PKG, "sym_kind(owner) == SYM_KIND_PKG");
      sym_ref unaugmented = sym_unaugmented_sym(owner);
      sym_ref augmented = aug_mapping_lookup(unaugmented);
      used = pkg_region(sym_to_pkg_sym(augmented.sym_ref_sym != nullptr ? augmented : unaugmented));
    }
    *used_region = used;
    *used_type = use->use_type;
    return true;
  }
}

// ---------------------------------------------------------------------------
// Debug prints
// ---------------------------------------------------------------------------

void print_logical_position(logical_position position) { printf("logical position %d", position); }

// Prints one part and does not follow region_next, so declarations of preceding parts are missing
// from the output. print_region has the same limit.
void print_region_part(region_ref region) {
  if (region.region_ref_region == nullptr) {
    printf("Null Region");
    return;
  }
  printf("\n");
  region_part_decls_iterator iterator;
  sym_ref sym;
  start_region_part_decls_iterator(&iterator, region);
  while (get_next_decl(&iterator, &sym)) print_sym(sym);
}

void print_region(region_ref region) { print_region_part(region); }
