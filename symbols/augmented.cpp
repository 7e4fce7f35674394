// The augmented-symbol map of a compilation unit: for each library unit the
// unit's context clause names, the copy declared for this unit alone.
#include <cstring>

#include "diag.h"
#include "sym_internal.h"
#include "task_protected.h"

// Maps original symbols to the copies made for the current compilation unit, and makes a copy the
// first time one is asked for. Lookups and additions both use the map attached to
// current_comp_unit, and an addition needs that map to exist already. The symbol's address alone
// picks the bucket; contexts are compared while walking the chain. For a package instance of a
// library-unit generic, the generic's copy is found or made first by recursion, and the instance's
// copy is built on it.
static int aug_map_bucket(const sym_struct *unaugmented) {
  uint64_t a = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(unaugmented));
  a *= 0x9E3779B97F4A7C15ull;
  // The shift keeps the top five bits of the 64-bit product, which gives an index from 0 to 31.
  return static_cast<int>(a >> 59);  // 32 buckets
}

augmented_sym_map_struct *new_aug_mapping_table() {
  auto *map = static_cast<augmented_sym_map_struct *>(mr_alloc(mr_the_current_heap, sizeof(augmented_sym_map_struct)));
  // Zero filling makes every bucket an empty chain.
  memset(map, 0, sizeof(*map));
  map->hash_table_mask = 124;
  return map;
}

// A copy is recognised by its link back to the original; a null reference counts as not augmented.
bool sym_is_augmented(sym_ref sym) { return sym.sym_ref_sym != nullptr && sym.sym_ref_sym->sym_unaugmented_sym != nullptr; }

// Returns null when there is no current unit or it has no map. The search treats that as an empty
// map, while an addition insists on a real one.
static augmented_sym_map_struct *current_map() {
  if (current_comp_unit == nullptr) return nullptr;
  return static_cast<augmented_sym_map_struct *>(current_comp_unit->augmented_sym_map);
}

static sym_map_struct *aug_map_search(augmented_sym_map_struct *map, sym_ref unaugmented) {
  if (map == nullptr) return nullptr;
  for (sym_map_struct *e = map->hash_table_mappings[aug_map_bucket(unaugmented.sym_ref_sym)]; e != nullptr;
       e = e->sym_map_colliding_map) {
    if (e->sym_map_unaugmented_sym.sym_ref_sym != unaugmented.sym_ref_sym) continue;
    // A generic matches on its symbol alone, whatever context it was reached through; other
    // symbols must match in context too.
    if (e->sym_map_unaugmented_sym.sym_ref_context == unaugmented.sym_ref_context ||
        is_generic_sym_kind(unaugmented.sym_ref_sym->sym_kind)) {
      return e;
    }
  }
  return nullptr;
}

sym_ref aug_mapping_lookup(sym_ref unaugmented) {
  CONSISTENCY_CHECK_TEXT(!sym_is_augmented(unaugmented), "!sym_is_augmented(unaugmented_sym)");
  sym_map_struct *e = aug_map_search(current_map(), unaugmented);
  return e != nullptr ? e->sym_map_augmented_sym : NULL_SYM_REF;
}

// Returns true only when a new entry was made. False covers both an existing copy and a failure,
// so callers must look at *augmented, which is null only after a failure.
bool add_to_aug_mapping_table(sym_ref unaugmented, sym_ref *augmented) {
  augmented_sym_map_struct *map = current_map();
  CONSISTENCY_CHECK_TEXT(map != nullptr, "current_comp_unit->augmented_sym_map != NULL");
  sym_map_struct *found = aug_map_search(map, unaugmented);
  if (found != nullptr && found->sym_map_augmented_sym.sym_ref_sym != nullptr) {
    *augmented = found->sym_map_augmented_sym;
    return false;
  }
  sym_ref made = NULL_SYM_REF;
  switch (unaugmented.sym_ref_sym->sym_kind) {
    case SYM_KIND_PKG: {
      pkg_sym_ref pkg = sym_to_pkg_sym(unaugmented);
      generic_sym_ref generic = pkg_is_instance_of(pkg);
      if (generic.sym_ref_sym != nullptr && pkg_is_body(pkg)) {
        // A body instance: the generic body whose region the instance's
        // region instantiates.
        sym_ref body = find_body(generic_sym_to_sym(generic), NO_DEPENDENCY, nullptr);
        // The body replaces the spec only if it is itself a generic symbol; otherwise the generic
        // found first is kept.
        if (body.sym_ref_sym != nullptr && is_generic_sym_kind(sym_kind(body))) generic = sym_to_generic_sym(body);
      }
      if (generic.sym_ref_sym != nullptr && generic_is_library_unit(generic)) {
        sym_ref augmented_generic = NULL_SYM_REF;
        // Keys must be originals, so the generic is taken back to its original first. The result
        // flag is ignored because a copy that already exists serves just as well.
        add_to_aug_mapping_table(sym_unaugmented_sym(generic_sym_to_sym(generic)), &augmented_generic);
        if (augmented_generic.sym_ref_sym == nullptr) {
          *augmented = NULL_SYM_REF;
          return false;
        }
        made = pkg_sym_to_sym(new_augmented_pkg_instance(pkg, sym_to_generic_sym(augmented_generic)));
        break;
      }
      made = pkg_sym_to_sym(new_augmented_pkg_sym(pkg));
      break;
    }
    case SYM_KIND_SUBP:
      made = subp_sym_to_sym(new_augmented_subp_sym(sym_to_subp_sym(unaugmented)));
      break;
    case SYM_KIND_SUBTYPE: {
      subtype_sym_ref task_body = sym_to_subtype_sym(unaugmented);
      CONSISTENCY_CHECK_TEXT(subtype_is_task_body(subtype_sym_subtype(task_body)),
                             "subtype_is_task_body(subtype_sym_subtype( sym_to_subtype_sym(unaugmented_sym)))");
      if (!subtype_is_task_body(subtype_sym_subtype(task_body))) {
        *augmented = NULL_SYM_REF;
        return false;
      }
      made = subtype_sym_to_sym(new_augmented_task_body_sym(task_body));
      break;
    }
    case SYM_KIND_GENERIC_PKG:
    case SYM_KIND_GENERIC_SUBP:
      made = generic_sym_to_sym(new_augmented_generic_sym(sym_to_generic_sym(unaugmented)));
      break;
    default:
      CONSISTENCY_CHECK_TEXT(false, "FALSE");
      *augmented = NULL_SYM_REF;
      return false;
  }
  auto *entry = static_cast<sym_map_struct *>(mr_alloc(mr_the_current_heap, sizeof(sym_map_struct)));
  entry->sym_map_unaugmented_sym = unaugmented;
  entry->sym_map_augmented_sym = made;
  int bucket = aug_map_bucket(unaugmented.sym_ref_sym);
  // The chain head is read only now, after any recursive call, so entries that call put in the
  // same bucket stay linked.
  entry->sym_map_colliding_map = map->hash_table_mappings[bucket];
  map->hash_table_mappings[bucket] = entry;
  *augmented = made;
  return true;
}
