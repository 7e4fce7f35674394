// Compilation-unit records and the table of kept units.
#include <cstdio>
#include <cstring>
#include <string>

#include "diag.h"
#include "lci_units.h"
#include "lexinput.h"
#include "spell.h"
#include "sym_internal.h"

// Creates compilation-unit records on one shared heap and keeps saved units in a hash table
// chained through their next fields. A unit can be saved only once its unit_info is set, because
// the name held there picks the bucket. Lookup then filters by view, name, validity and unit kind.
// Limited and full views of a unit are paired on demand and remembered in both records, and an
// address can be traced back to the unit whose memory pool holds it.
comp_unit_ptr current_comp_unit = nullptr;
comp_unit_ptr standard_cu = nullptr;
heap_struct *cu_heap_ptr = nullptr;

static comp_unit_ptr comp_unit_table[COMP_UNIT_TABLE_SIZE];
static int cu_generation_counter = 0;

static heap_struct *cu_heap() {
  if (cu_heap_ptr == nullptr) cu_heap_ptr = mr_new_heap();
  return cu_heap_ptr;
}

// Only the current unit is cleared; the table, the heap and the generation counter carry on.
void cu_reset_state() {
  current_comp_unit = nullptr;
}

comp_unit_ptr cu_new_comp_unit() {
  auto *cu = static_cast<comp_unit_struct *>(mr_alloc(cu_heap(), sizeof(comp_unit_struct)));
  memset(cu, 0, sizeof(*cu));
  cu->sym = NULL_SYM_REF;
  // Numbers start at 0 and rise by one per record, so a higher number means a later record.
  cu->generation_number = cu_generation_counter++;
  cu->has_llst_info = true;
  mr_set_comp_unit(cu_heap(), cu);
  return cu;
}

void _cu_add_withed_private(comp_unit_ptr unit, comp_unit_ptr withed) {
  auto *element = static_cast<comp_unit_list_struct *>(mr_alloc(cu_heap(), sizeof(comp_unit_list_struct)));
  element->cu_element = withed;
  element->position = sym_current_token_position();
  // Pushing at the front makes the iterator return the most recently added unit first.
  element->next = unit->withed_privates;
  unit->withed_privates = element;
}

void start_withed_private_cu_iterator(withed_private_iterator *iterator, comp_unit_ptr unit) {
  *iterator = unit->withed_privates;
}

bool get_next_withed_private_cu(withed_private_iterator *iterator, source_position *position, comp_unit_ptr *unit) {
  // At the end *unit is set to null, but *position keeps its old value.
  if (*iterator == nullptr) {
    *unit = nullptr;
    return false;
  }
  *unit = (*iterator)->cu_element;
  *position = (*iterator)->position;
  *iterator = (*iterator)->next;
  return true;
}

// h = h * 17 + L(c) over the Latin-1 lower-case fold of each byte, taken
// unsigned so that letters above 127 give a valid index.
uint32_t cu_unit_name_hash(const char *name) {
  uint32_t h = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p != 0; ++p) {
    // For "ab" this gives 97, then 97 * 17 + 98 = 1747; "AB" folds to the same letters and so gets
    // the same bucket, which the caseless name comparison in lookups relies on.
    h = h * 17u + static_cast<uint32_t>(_ToLower[*p]);
  }
  return h % COMP_UNIT_TABLE_SIZE;
}

static const char *cu_unit_name(comp_unit_ptr unit) {
  return unit->unit_info != nullptr ? lti_unit_name(unit->unit_info) : nullptr;
}

void save_comp_unit(comp_unit_ptr cu) {
  // A non-null next would mean the unit already sits in a chain, and linking it again would cut
  // off the units behind it.
  CONSISTENCY_CHECK_TEXT(cu && (cu->next == NULL_COMP_UNIT_PTR) && cu->unit_info,
                         "cu && (cu->next == NULL_COMP_UNIT_PTR) && cu->unit_info");
  const char *name = cu_unit_name(cu);
  uint32_t index = cu_unit_name_hash(name != nullptr ? name : "");
  // The newest unit goes to the head, so among units of the same name a lookup meets the latest
  // first.
  cu->next = comp_unit_table[index];
  comp_unit_table[index] = cu;
}

comp_unit_ptr lookup_saved_comp_unit(const char *full_name, bool find_body, bool full_view) {
  for (comp_unit_ptr cu = comp_unit_table[cu_unit_name_hash(full_name)]; cu != nullptr; cu = cu->next) {
    // The two flags must differ: a search for the full view skips limited units, and a search for
    // the limited view skips full ones.
    if (cu->is_limited == full_view) continue;
    if (cu->unit_info == nullptr) continue;
    const char *name = cu_unit_name(cu);
    if (name == nullptr || !strcaseeq(name, full_name)) continue;
    // Invalid units stay in the table and are passed over, so an older valid one can still be
    // found.
    if (lti_unit_invalid(cu->unit_info)) continue;
    switch (lti_unit_kind(cu->unit_info)) {
      case SUBP_DECL:
      case SUBP_GENERIC:
      case PKG_DECL:
      case PKG_GENERIC:
      case LIM_PKG_DECL:
        if (!find_body) return cu;
        break;
      case PKG_BODY:
        if (find_body) return cu;
        break;
      // A body without a separate spec acts as its own declaration, so it also answers a search
      // for the spec. A body with a spec, or a generic one, does not.
      case SUBP_BODY: {
        if (find_body) return cu;
        sym_ref sym = cu->sym;
        if (is_generic_sym_kind(sym.sym_ref_sym->sym_kind)) break;
        CONSISTENCY_CHECK_TEXT(sym_kind(sym) == SYM_KIND_SUBP, "sym_kind(sym) == SYM_KIND_SUBP");
        CONSISTENCY_CHECK_TEXT(subp_is_body(sym_to_subp_sym(sym)), "subp_is_body(sym_to_subp_sym(sym))");
        if (subp_spec_from_body(sym_to_subp_sym(sym)).sym_ref_sym == nullptr) return cu;
        break;
      }
      case SUBP_INST:
      case SUBP_RENAME:
      case SUBP_GENERIC_RENAME:
      case PKG_INST:
      case PKG_RENAME:
      case PKG_GENERIC_RENAME:
      case SUBP_SUBUNIT:
      case PKG_SUBUNIT:
      case TASK_SUBUNIT:
      case PROT_SUBUNIT:
        // These kinds are returned whatever find_body says.
        return cu;
      default:
        CONSISTENCY_CHECK_TEXT(false, "FALSE");
    }
  }
  return nullptr;
}

bool saved_comp_unit(comp_unit_ptr unit) {
  const char *name = cu_unit_name(unit);
  if (name == nullptr) return false;
  for (comp_unit_ptr cu = comp_unit_table[cu_unit_name_hash(name)]; cu != nullptr; cu = cu->next) {
    // Compares addresses, so a different record with the same name does not count as saved.
    if (cu == unit) return true;
  }
  return false;
}

void cu_remove_saved_comp_unit(comp_unit_ptr unit) {
  const char *name = cu_unit_name(unit);
  if (name != nullptr) {
    // Walks the links rather than the records, so the head of the chain is removed the same way as
    // a later unit. The name must still be the one the unit was saved under, or the wrong bucket
    // is searched.
    for (comp_unit_ptr *link = &comp_unit_table[cu_unit_name_hash(name)]; *link != nullptr; link = &(*link)->next) {
      if (*link == unit) {
        *link = unit->next;
        break;
      }
    }
  }
  // Cleared even if the unit was not found, so that save_comp_unit accepts it again.
  unit->next = nullptr;
}

// Parent "A" and designator "B" give "A.B", newly allocated on the unit heap. In the other cases
// an existing string is returned, so callers must not free or change the result.
const char *cu_full_unit_name(comp_unit_ptr parent, designator_ptr designator) {
  if (designator == nullptr) {
    if (parent != nullptr && parent->unit_info != nullptr) return lti_unit_name(parent->unit_info);
    return "";
  }
  if (parent == nullptr || parent->unit_info == nullptr) return designator_chars(designator);
  std::string name = lti_unit_name(parent->unit_info);
  name += '.';
  name += designator_chars(designator);
  return mr_strdup(cu_heap(), name.c_str());
}

const char *cu_comp_unit_file_name(const void *pointer) {
  comp_unit_ptr cu = mr_comp_unit(pointer);
  if (cu == nullptr || cu->unit_info == nullptr) return "standard.ada";
  source_info_struct *source = lti_unit_source(cu->unit_info);
  const char *name = source != nullptr ? lti_source_name(source) : nullptr;
  return name != nullptr ? name : "standard.ada";
}

static bool heap_holds(heap_struct *heap, const void *pointer) {
  if (heap == nullptr) return false;
  auto address = reinterpret_cast<uintptr_t>(pointer);
  for (heap_chunk_struct *chunk = heap->hs_first_chunk; chunk != nullptr; chunk = chunk->hc_next) {
    auto start = reinterpret_cast<uintptr_t>(chunk);
    // A chunk is taken to cover MR_CHUNK_SIZE bytes from its own header.
    if (address >= start && address < start + MR_CHUNK_SIZE) return true;
    if (chunk == heap->hs_last_chunk) break;
  }
  return false;
}

comp_unit_ptr find_comp_unit_containing_ptr(const void *pointer) {
  // The current unit is tried first, which also finds it while it is not yet in the table.
  if (current_comp_unit != nullptr && heap_holds(current_comp_unit->memory_pool, pointer)) return current_comp_unit;
  for (comp_unit_ptr chain : comp_unit_table) {
    for (comp_unit_ptr cu = chain; cu != nullptr; cu = cu->next) {
      if (heap_holds(cu->memory_pool, pointer)) return cu;
    }
  }
  return nullptr;
}

comp_unit_ptr full_comp_unit_from_lim_comp_unit(comp_unit_ptr limited) {
  if (limited->full_view != nullptr) return limited->full_view;
  designator_ptr d = limited->sym.sym_ref_sym != nullptr ? limited->sym.sym_ref_sym->sym_designator : nullptr;
  comp_unit_ptr full = lci_find_comp_unit(cu_full_unit_name(limited->parent, d), false);
  // Both records are linked so that either direction is answered at once next time. A failed
  // search is not remembered and is repeated on the next call.
  if (full != nullptr) {
    limited->full_view = full;
    full->limited_view = limited;
  }
  return full;
}

comp_unit_ptr lim_comp_unit_from_full_comp_unit(comp_unit_ptr full) {
  if (full->limited_view != nullptr) return full->limited_view;
  designator_ptr d = full->sym.sym_ref_sym != nullptr ? full->sym.sym_ref_sym->sym_designator : nullptr;
  // Mirrors the function above, but uses the lookup that accepts either view.
  comp_unit_ptr limited = lci_find_comp_unit_any_view(cu_full_unit_name(full->parent, d), false, false);
  if (limited != nullptr) {
    full->limited_view = limited;
    limited->full_view = full;
  }
  return limited;
}

void print_comp_unit(comp_unit_ptr unit) {
  if (unit->sym.sym_ref_sym != nullptr) print_sym(unit->sym);
  printf(unit->is_limited ? "limited comp_unit \n" : "full view comp_unit \n");
}
