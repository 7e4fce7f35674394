// With clauses: the augmented copies of the library units a compilation
// unit names, declared in augmented copies of their parents, and the merge
// of an analysed unit's context clause into the current one.
#include <vector>

#include "diag.h"
#include "sym_internal.h"

// Gives the current compilation its own augmented copies of library units and declares them in the
// augmented regions of their parents. vis_with_unit chooses the parent region, and
// vis_tmp_declare_in_aug_region searches it for an earlier declaration, maps the unit to its copy
// and introduces that copy. vis_merge_withs repeats this for the units declared in another region
// and goes down into their children; the two functions call each other when a copy takes over from
// an earlier one. An augmented copy of Standard has to exist before a context clause can be
// merged.
static bool unit_is_body(sym_ref sym) {
  switch (sym.sym_ref_sym->sym_kind) {
    case SYM_KIND_PKG:
      return pkg_is_body(sym_to_pkg_sym(sym));
    case SYM_KIND_SUBP:
      return subp_is_body(sym_to_subp_sym(sym));
    default:
      return sym_is_body(sym);
  }
}

// The symbol must be of kind SYM_KIND_SUBTYPE, because it is converted without a test; the caller
// checks the kind first.
static bool is_task_body_sym(sym_ref sym) {
  subtype_ref subtype = subtype_sym_subtype(sym_to_subtype_sym(sym));
  return subtype.subtype_ref_subtype != nullptr && sym_subtype_is_unit_type(subtype) && subtype_is_task_body(subtype);
}

static region_ref unit_region(sym_ref sym) {
  if (sym.sym_ref_sym->sym_kind == SYM_KIND_PKG) return pkg_region(sym_to_pkg_sym(sym));
  // A generic package has a region to declare into only once it is augmented. Other kinds give a
  // null region, which callers take as nothing to merge.
  if (sym.sym_ref_sym->sym_kind == SYM_KIND_GENERIC_PKG && sym_is_augmented(sym)) {
    return generic_augmented_region(sym_to_generic_sym(sym));
  }
  return NULL_REGION_REF;
}

static const char *unit_kind_image(sym_ref sym) {
  switch (sym.sym_ref_sym->sym_kind) {
    case SYM_KIND_PKG:
      return unit_is_body(sym) ? "package body" : "package";
    case SYM_KIND_SUBP:
      return unit_is_body(sym) ? "subprogram body" : "subprogram";
    case SYM_KIND_GENERIC_PKG:
      return "generic package";
    case SYM_KIND_GENERIC_SUBP:
      return "generic subprogram";
    default:
      return "unit";
  }
}

sym_ref vis_with_unit(sym_ref unit, sym_ref augmented_parent, bool private_with) {
  CONSISTENCY_CHECK_TEXT(sym_is_library_unit(unit), "sym_is_library_unit(lib_unit)");
  // The condition is tested again after the check, so that execution continuing past it still ends
  // in a null symbol.
  if (!sym_is_library_unit(unit)) return NULL_SYM_REF;
  region_ref parent_region;
  // A child unit goes into the region of its augmented parent. Without a parent the unit is a root
  // unit, and the innermost open region has to be that of Standard.
  if (augmented_parent.sym_ref_sym != nullptr) {
    int kind = augmented_parent.sym_ref_sym->sym_kind;
    bool ok = sym_is_augmented(augmented_parent) && sym_is_library_unit(augmented_parent) &&
              (kind == SYM_KIND_PKG || kind == SYM_KIND_GENERIC_PKG);
    CONSISTENCY_CHECK_TEXT(ok, "sym_is_augmented(aug_parent) && (sym_kind(aug_parent) == SYM_KIND_PKG || "
                               "sym_kind(aug_parent) == SYM_KIND_GENERIC_PKG)");
    if (!ok) return NULL_SYM_REF;
    parent_region = unit_region(augmented_parent);
  } else {
    region_view_struct *top = vis_top_view();
    bool ok = top != nullptr && region_nesting_level(top->region_view_region) == NESTING_LEVEL_OF_STANDARDS_REGION;
    CONSISTENCY_CHECK_TEXT(ok, "region_nesting_level(innermost region) == NESTING_LEVEL_OF_STANDARDS_REGION");
    if (!ok) return NULL_SYM_REF;
    parent_region = top->region_view_region;
  }
  if (parent_region.region_ref_region == nullptr) return NULL_SYM_REF;
  return vis_tmp_declare_in_aug_region(unit, parent_region, private_with);
}

// Takes the innermost open region as the parent, so the owner of that region must itself be
// augmented.
sym_ref vis_tmp_declare(sym_ref unit) { return vis_tmp_declare_in_aug_region(unit, vis_current_region(), false); }

// Augments a renamed library unit and, while that makes new copies, each
// enclosing package in turn.
static void augment_renamed_units(sym_ref renaming) {
  sym_ref renamed = sym_renames(renaming);
  if (renamed.sym_ref_sym == nullptr) return;
  CONSISTENCY_CHECK_TEXT(sym_is_library_unit(renamed) && !sym_is_augmented(renamed),
                         "sym_is_library_unit(renamed) && !sym_is_augmented(renamed)");
  if (!sym_is_library_unit(renamed) || sym_is_augmented(renamed)) return;
  sym_ref current = renamed;
  for (;;) {
    sym_ref augmented;
    // Stops at the first unit that already has a copy. For a renamed A.B.C the order is C, B, A;
    // if B is mapped already, A is not visited.
    if (!add_to_aug_mapping_table(current, &augmented) || augmented.sym_ref_sym == nullptr) return;
    augmented.sym_ref_sym->sym_logical_position = 0;
    sym_ref enclosing = region_containing_sym(sym_containing_region(current));
    if (enclosing.sym_ref_sym == nullptr) return;
    CONSISTENCY_CHECK_TEXT(enclosing.sym_ref_sym->sym_kind == SYM_KIND_PKG, "sym_kind(enclosing) == SYM_KIND_PKG");
    if (enclosing.sym_ref_sym->sym_kind != SYM_KIND_PKG) return;
    // The mapping table is keyed by unaugmented symbols, so the enclosing package is converted
    // back before the next round.
    current = sym_unaugmented_sym(enclosing);
  }
}

sym_ref vis_tmp_declare_in_aug_region(sym_ref unit, region_ref parent_region, bool private_with) {
  comp_unit_ptr unit_cu = sym_comp_unit(unit);
  CONSISTENCY_CHECK_TEXT(unit_cu != nullptr && !sym_is_augmented(unit),
                         "sym_is_comp_unit(comp_unit) && !sym_is_augmented(comp_unit)");
  if (unit_cu == nullptr || sym_is_augmented(unit)) return NULL_SYM_REF;
  sym_ref parent = region_containing_sym(parent_region);
  bool parent_ok = parent.sym_ref_sym != nullptr && sym_is_augmented(parent) && sym_comp_unit(parent) != nullptr;
  CONSISTENCY_CHECK_TEXT(parent_ok, "sym_is_augmented(region_owner) && sym_is_comp_unit(region_owner)");
  if (!parent_ok) return NULL_SYM_REF;

  int kind = unit.sym_ref_sym->sym_kind;
  bool generic_name_taken = false;
  sym_ref remembered = NULL_SYM_REF;
  // A subunit skips the search for earlier meanings of its name.
  if (!unit_cu->is_subunit) {
    region_meanings_iterator iterator;
    start_region_meanings_iterator(&iterator, unit.sym_ref_sym->sym_designator, parent_region);
    sym_ref meaning;
    while (get_next_meaning(&iterator, &meaning)) {
      if (sym_is_library_unit(meaning)) {
        // A unit named twice gets the copy declared the first time, so repeated with clauses add
        // nothing.
        if (sym_is_augmented(meaning) && sym_unaugmented_sym(meaning).sym_ref_sym == unit.sym_ref_sym) return meaning;
        if (meaning.sym_ref_sym->sym_kind != kind) {
          // When a symbol of another kind holds the name of a generic, the generic's copy is still
          // made and returned but is not introduced in the region.
          if (is_generic_sym_kind(kind)) generic_name_taken = true;
          continue;
        }
        bool meaning_is_body = unit_is_body(meaning);
        bool unit_body = unit_is_body(unit);
        if (meaning_is_body != unit_body) {
          // A package body that arrives after its specification gets a copy of its own. The
          // specification is remembered so that the units declared in its copy can be merged into
          // the body's.
          if (meaning.sym_ref_sym->sym_kind == SYM_KIND_PKG && unit_body) remembered = meaning;
          continue;
        }
        comp_unit_ptr meaning_cu = sym_comp_unit(meaning);
        // Limited units give way to full ones. A limited unit settles for the meaning already
        // present, while a full unit makes an earlier limited one invisible and takes over its
        // children through remembered.
        if (unit_cu->is_limited) return meaning;
        if (meaning_cu != nullptr && meaning_cu->is_limited) {
          remembered = meaning;
          meaning.sym_ref_sym->sym_logical_position = REGION_NEVER_VISIBLE;
          continue;
        }
        internal_msg(sym_current_token_position(), "continuing",
                     "duplicate library unit %s, %s in parent region %s; 1st source = %s, 2nd source = %s",
                     designator_chars(unit.sym_ref_sym->sym_designator), unit_kind_image(unit),
                     sym_full_expanded_name(parent), sym_file_name(meaning), sym_file_name(unit));
        continue;
      }
      // Overloadable library units may share a name as long as they are not homographs. Otherwise
      // the error is reported and the unit is still declared.
      if (sym_is_overloadable(meaning) && sym_is_overloadable(unit) && !syms_are_homographs(meaning, unit)) continue;
      error_msg("8.3(26)", sym_current_token_position(), "continuing", "library unit has an illegal homograph in its %s",
                "parent region");
    }
  }

  // Kinds that cannot be augmented keep the original symbol, which is then introduced and given
  // its position directly.
  sym_ref augmented = unit;
  bool made_new = false;
  bool augmentable = kind == SYM_KIND_PKG || kind == SYM_KIND_SUBP || is_generic_sym_kind(kind) ||
                     (kind == SYM_KIND_SUBTYPE && is_task_body_sym(unit));
  if (augmentable) {
    made_new = add_to_aug_mapping_table(unit, &augmented);
    if (augmented.sym_ref_sym == nullptr) return NULL_SYM_REF;
    // Renamed units are handled only when the copy is new, so naming the same renaming again does
    // not repeat the walk.
    if (made_new && (kind == SYM_KIND_PKG || kind == SYM_KIND_GENERIC_PKG) && sym_is_renaming(unit)) {
      augment_renamed_units(unit);
    }
  }
  if (remembered.sym_ref_sym != nullptr) {
    region_ref source = unit_region(remembered);
    region_ref target = unit_region(augmented);
    // Both regions must exist, which limits the merge to packages and augmented generic packages.
    if (source.region_ref_region != nullptr && target.region_ref_region != nullptr) vis_merge_withs(source, target);
  }
  if (!generic_name_taken) {
    introduce_sym_in_region(augmented, parent_region);
    // A private with places the unit at the start of the private part, a position that the
    // use-visible lookup skips; other units stand at the very beginning.
    augmented.sym_ref_sym->sym_logical_position = private_with ? REGION_BEGIN_PRIVATE_PART : REGION_BEGIN;
  }
  return augmented;
}

void vis_merge_withs(region_ref source, region_ref target) {
  region_decls_iterator iterator;
  start_region_decls_iterator(&iterator, source);
  sym_ref decl;
  while (get_next_decl_in_region(&iterator, &decl)) {
    bool augmented_unit = sym_is_augmented(decl) && sym_is_library_unit(decl);
    if (!augmented_unit) {
      // If the owner of the region is not augmented, no copies are declared in it and the whole
      // walk can end. Otherwise only this declaration is skipped.
      if (!sym_is_augmented(region_containing_sym(sym_containing_region(decl)))) return;
      continue;
    }
    sym_ref declared = vis_tmp_declare_in_aug_region(sym_unaugmented_sym(decl), target, false);
    int kind = decl.sym_ref_sym->sym_kind;
    if (declared.sym_ref_sym != nullptr && (kind == SYM_KIND_PKG || kind == SYM_KIND_GENERIC_PKG)) {
      region_ref from = unit_region(decl);
      region_ref to = unit_region(declared);
      if (from.region_ref_region != nullptr && to.region_ref_region != nullptr &&
          from.region_ref_region != to.region_ref_region) {
        vis_merge_withs(from, to);
      }
    }
  }
}

void vis_merge_context_clause(comp_unit_ptr other) {
  sym_ref standard = standard_cu != nullptr ? aug_mapping_lookup(standard_cu->sym) : NULL_SYM_REF;
  CONSISTENCY_CHECK_TEXT(standard.sym_ref_sym != nullptr, "!is_null_sym_ref(aug_standard)");
  if (standard.sym_ref_sym == nullptr || other == nullptr) return;
  region_ref target = pkg_region(sym_to_pkg_sym(standard));
  region_view_struct *view = other->top_of_vis_stack;
  // The other unit's stack is followed outward to its Standard level, where the units of its
  // context clause are declared.
  while (view != nullptr && region_nesting_level(view->region_view_region) != NESTING_LEVEL_OF_STANDARDS_REGION) {
    view = view->region_view_next;
  }
  if (view == nullptr) return;
  region_ref source = view->region_view_region;
  // The units are merged before the use clauses, so the packages are declared before their uses
  // are added.
  vis_merge_withs(source, target);
  // The context clause's use clauses, kept in their order.
  std::vector<use_struct *> uses;
  for (use_struct *use = source.region_ref_region->region_uses_list; use != nullptr; use = use->use_next) {
    // Position 0 selects the clauses recorded by use_clause_position for a context clause; uses at
    // later positions are left out.
    if (use->use_position == 0) uses.push_back(use);
  }
  // The clauses are added from the back of the list to the front: a list of U3, U2, U1 is added as
  // U1, U2, U3.
  for (auto it = uses.rbegin(); it != uses.rend(); ++it) {
    if ((*it)->use_type.subtype_ref_subtype == nullptr) {
      region_add_pkg_use(target, (*it)->use_region, 0);
    } else {
      region_add_type_use(target, (*it)->use_type, (*it)->use_region, 0);
    }
  }
  // Adding uses to a region does not touch the cache, so one rebuild after the last of them brings
  // it up to date.
  vis_validate_uses_cache();
}
