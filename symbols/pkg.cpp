// Package symbols: the record, its constructors and accessors, the region
// of a package through renamings, stubs and augmentation, limited and full
// views, and the late overridings a package body records.
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "sym_internal.h"

// Creates package symbols and answers queries about them through references that pair a record
// with a context. pkg_region is the central query: it follows renamings and stubs to the region
// that holds the declarations, and the instance, other-view and completion queries build on it.
// Augmented packages are copies of a unit's record, linked back through sym_unaugmented_sym so
// that comparisons and renamings can return to the original. Links to other packages are stored
// with a context, which pkg_renames and pkg_spec_from_body improve with that of the asking
// reference. Late overridings hang off the body's record as a list that the tests and the iterator
// read.
static pkg_sym_struct *alloc_pkg(designator_ptr designator) {
  auto *p = static_cast<pkg_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(pkg_sym_struct)));
  // Clears flags and links to false and null. It has to precede initialize_sym, whose work it
  // would otherwise wipe out.
  memset(p, 0, sizeof(*p));
  initialize_sym(&p->pkg_sym_sym, SYM_KIND_PKG, designator);
  // Stays null for a nested package; pkg_is_comp_unit and the queries built on it rely on that
  // null.
  p->pkg_sym_comp_unit = vis_at_comp_unit_level() ? current_comp_unit : nullptr;
  return p;
}

// The region stays null until set_pkg_region supplies one.
pkg_sym_ref new_pkg_sym_no_region(designator_ptr designator) { return {vis_current_context(), alloc_pkg(designator)}; }

pkg_sym_ref new_pkg_sym(designator_ptr designator) {
  pkg_sym_ref pkg = {vis_current_context(), alloc_pkg(designator)};
  region_ref current = vis_current_region();
  int accessibility = current.region_ref_region != nullptr ? region_accessibility_level(current) : 0;
  bool within_generic = current.region_ref_region != nullptr && region_is_within_generic(current);
  // A package in a region of nesting level 2 gets a region of level 3. With no current region it
  // gets level 1, accessibility 0 and no enclosing generic.
  int nesting = current.region_ref_region != nullptr ? region_nesting_level(current) + 1 : 1;
  // The symbol must exist first, because the region is created with it as an argument.
  pkg.sym_ref_sym->pkg_sym_region = new_empty_region(pkg_sym_to_sym(pkg), accessibility, within_generic, nesting);
  return pkg;
}

// No region is made for the body here, unlike in new_pkg_sym; it has to be attached separately.
pkg_sym_ref new_pkg_body_sym(designator_ptr designator) {
  pkg_sym_ref pkg = {vis_current_context(), alloc_pkg(designator)};
  pkg.sym_ref_sym->pkg_sym_is_body = true;
  return pkg;
}

void set_pkg_region(pkg_sym_ref pkg, region_ref region) { pkg.sym_ref_sym->pkg_sym_region = region; }
comp_unit_ptr pkg_comp_unit(pkg_sym_ref pkg) { return pkg.sym_ref_sym->pkg_sym_comp_unit; }
void set_pkg_comp_unit(pkg_sym_ref pkg, comp_unit_ptr unit) { pkg.sym_ref_sym->pkg_sym_comp_unit = unit; }
bool pkg_is_spec(pkg_sym_ref pkg) { return !pkg.sym_ref_sym->pkg_sym_is_body; }
bool pkg_is_body(pkg_sym_ref pkg) { return pkg.sym_ref_sym->pkg_sym_is_body; }
void set_pkg_is_body(pkg_sym_ref pkg, bool value) { pkg.sym_ref_sym->pkg_sym_is_body = value; }
bool pkg_is_stub(pkg_sym_ref pkg) { return pkg.sym_ref_sym->pkg_sym_is_stub; }
void set_pkg_is_stub(pkg_sym_ref pkg, bool value) { pkg.sym_ref_sym->pkg_sym_is_stub = value; }
// Goes by the stored link alone, so a package recorded as renaming itself counts as a renaming
// too; pkg_renames gives that case its meaning.
bool pkg_is_renaming(pkg_sym_ref pkg) { return pkg.sym_ref_sym->pkg_sym_rename.sym_ref_sym != nullptr; }

// Builds the region on top of the generic's formal part instead of starting from an empty one.
pkg_sym_ref new_pkg_current_instance(designator_ptr designator, region_ref formal_part_region) {
  pkg_sym_ref pkg = {vis_current_context(), alloc_pkg(designator)};
  pkg.sym_ref_sym->pkg_sym_region = new_concatenated_region(formal_part_region);
  return pkg;
}

pkg_sym_ref new_pkg_instance(designator_ptr designator) { return {vis_current_context(), alloc_pkg(designator)}; }

// The context counts as well: one record seen through two instance contexts gives two different
// packages here. pkg_syms_denote_same_declaration ignores the context.
bool pkg_sym_refs_are_equal(pkg_sym_ref a, pkg_sym_ref b) {
  return a.sym_ref_sym == b.sym_ref_sym && a.sym_ref_context == b.sym_ref_context;
}
bool pkg_is_comp_unit(pkg_sym_ref pkg) { return pkg.sym_ref_sym->pkg_sym_comp_unit != nullptr; }
// A nested package has no unit, so it is neither a library unit nor a subunit. The null test has
// to come first, before is_subunit is read through the pointer.
bool pkg_is_library_unit(pkg_sym_ref pkg) {
  return pkg_is_comp_unit(pkg) && !pkg.sym_ref_sym->pkg_sym_comp_unit->is_subunit;
}
bool pkg_is_subunit(pkg_sym_ref pkg) { return pkg_is_comp_unit(pkg) && pkg.sym_ref_sym->pkg_sym_comp_unit->is_subunit; }

void set_pkg_pure(pkg_sym_ref pkg, bool value) { pkg.sym_ref_sym->pkg_sym_is_pure = value; }
source_position pkg_end_position(pkg_sym_ref pkg) { return pkg.sym_ref_sym->pkg_sym_end_position; }
void set_pkg_end_position(pkg_sym_ref pkg, source_position position) { pkg.sym_ref_sym->pkg_sym_end_position = position; }
bool pkg_is_limited_view(pkg_sym_ref pkg) { return pkg.sym_ref_sym->pkg_sym_is_limited_view != 0; }
void set_pkg_is_limited_view(pkg_sym_ref pkg, bool value) { pkg.sym_ref_sym->pkg_sym_is_limited_view = value ? 1 : 0; }
stmt_tree_struct *pkg_body_stmts(pkg_sym_ref pkg) { return pkg.sym_ref_sym->pkg_sym_body_stmts; }
void set_pkg_body_stmts(pkg_sym_ref pkg, stmt_tree_struct *stmts) { pkg.sym_ref_sym->pkg_sym_body_stmts = stmts; }

// Stores the pointer without copying the text, so the string has to live as long as the package
// record.
void specify_pkg_group_name(pkg_sym_ref pkg, const char *name) {
  pkg.sym_ref_sym->pkg_sym_group_is_specified = 1;
  pkg.sym_ref_sym->pkg_sym_group_name = name;
}
bool pkg_group_is_specified(pkg_sym_ref pkg) { return pkg.sym_ref_sym->pkg_sym_group_is_specified != 0; }
// Callers ask pkg_group_is_specified first; without a specified group there is no name to return.
const char *pkg_group_name(pkg_sym_ref pkg) {
  CONSISTENCY_CHECK_TEXT(pkg_group_is_specified(pkg), "pkg_group_is_specified(pkg)");
  return pkg.sym_ref_sym->pkg_sym_group_name;
}

// A reference improved with the querying reference's context.
static pkg_sym_ref improved_pkg(context_ptr query_context, pkg_sym_ref stored) {
  // Without a query context there is nothing to improve with, and the stored reference is returned
  // as it is.
  if (query_context == nullptr || stored.sym_ref_sym == nullptr) return stored;
  univ_ref_struct ref = {stored.sym_ref_context, stored.sym_ref_sym};
  improve_ref_context(query_context, &ref);
  return {ref.univ_ref_context, stored.sym_ref_sym};
}

pkg_sym_ref pkg_renames(pkg_sym_ref pkg) {
  pkg_sym_ref stored = pkg.sym_ref_sym->pkg_sym_rename;
  if (stored.sym_ref_sym == nullptr) return NULL_PKG_SYM_REF;
  // A package recorded as renaming itself stands for the standard ASCII package, which is fetched
  // when asked for. If that yields nothing, the result is null, just as for a package that is no
  // renaming.
  if (stored.sym_ref_sym == pkg.sym_ref_sym && stored.sym_ref_context == pkg.sym_ref_context) {
    stored = build_package_standard_ascii();
    if (stored.sym_ref_sym == nullptr) return NULL_PKG_SYM_REF;
  }
  return improved_pkg(pkg.sym_ref_context, stored);
}

void set_pkg_renames(pkg_sym_ref pkg, pkg_sym_ref renamed) {
  // The link is kept to the unaugmented package, because an augmented copy belongs to one unit's
  // view. pkg_region looks up the copy for the current unit when it follows the link.
  if (renamed.sym_ref_sym != nullptr && renamed.sym_ref_sym->pkg_sym_sym.sym_unaugmented_sym != nullptr) {
    renamed = sym_to_pkg_sym(sym_unaugmented_sym(pkg_sym_to_sym(renamed)));
  }
  pkg.sym_ref_sym->pkg_sym_rename = renamed;
}

// The package at the end of a chain of renamings; the guard stops a cycle
// that bad input could make.
static pkg_sym_ref final_renamed(pkg_sym_ref pkg) {
  for (int guard = 0; guard < 10000 && pkg.sym_ref_sym != nullptr && pkg_is_renaming(pkg); guard++) {
    pkg_sym_ref next = pkg_renames(pkg);
    // On a missing target or a step back to the same record, the last package reached is returned,
    // not null.
    if (next.sym_ref_sym == nullptr || next.sym_ref_sym == pkg.sym_ref_sym) break;
    pkg = next;
  }
  return pkg;
}

bool pkg_is_pure(pkg_sym_ref pkg) {
  // The flag is read at the end of the chain, so one set on the renaming itself has no effect on
  // the answer.
  pkg_sym_ref final = final_renamed(pkg);
  return final.sym_ref_sym != nullptr && final.sym_ref_sym->pkg_sym_is_pure != 0;
}

region_ref pkg_region(pkg_sym_ref pkg) {
  // Follows the chain itself instead of calling final_renamed, because each step may have to
  // switch to an augmented copy.
  for (int guard = 0; guard < 10000 && pkg_is_renaming(pkg); guard++) {
    pkg_sym_ref next = pkg_renames(pkg);
    if (next.sym_ref_sym == nullptr) return NULL_REGION_REF;
    // The map is consulted just for compilation units that are not already augmented copies. If
    // the current unit has no copy of the target, the plain package is used.
    if (next.sym_ref_sym->pkg_sym_comp_unit != nullptr && next.sym_ref_sym->pkg_sym_sym.sym_unaugmented_sym == nullptr &&
        current_comp_unit != nullptr && current_comp_unit->augmented_sym_map != nullptr) {
      sym_ref copy = aug_mapping_lookup(pkg_sym_to_sym(next));
      if (copy.sym_ref_sym != nullptr) next = sym_to_pkg_sym(copy);
    }
    if (next.sym_ref_sym == pkg.sym_ref_sym) break;
    pkg = next;
  }
  // A stub is answered with the region of its specification. A missing specification, or one that
  // is the stub itself, gives a null region and ends the recursion.
  if (pkg.sym_ref_sym->pkg_sym_is_stub) {
    pkg_sym_ref spec = pkg_spec_from_body(pkg);
    if (spec.sym_ref_sym == nullptr || spec.sym_ref_sym == pkg.sym_ref_sym) return NULL_REGION_REF;
    return pkg_region(spec);
  }
  region_ref r = pkg.sym_ref_sym->pkg_sym_region;
  if (r.region_ref_region == nullptr) return r;
  // Improving the context is what makes a package seen through an instance show the region as that
  // instance sees it.
  return pkg.sym_ref_context != nullptr ? region_with_improved_context(pkg.sym_ref_context, r) : r;
}

pkg_sym_ref pkg_spec_from_body(pkg_sym_ref body) {
  // The link to the specification is read from the stub, not the subunit. A subunit therefore goes
  // first to its stub, and on again if that is a subunit too.
  for (int guard = 0; guard < 10000 && pkg_is_subunit(body); guard++) {
    pkg_sym_ref stub = pkg_corresponding_stub(body);
    if (stub.sym_ref_sym == nullptr || stub.sym_ref_sym == body.sym_ref_sym) break;
    body = stub;
  }
  pkg_sym_ref r = body.sym_ref_sym->pkg_sym_spec_from_body;
  // The result can be null when no specification was recorded, which callers have to test; just a
  // real link has its context improved.
  if (body.sym_ref_context != nullptr && r.sym_ref_sym != nullptr) {
    r.sym_ref_context = improve_context(body.sym_ref_context, r.sym_ref_context);
  }
  return r;
}

void set_pkg_spec_from_body(pkg_sym_ref body, pkg_sym_ref spec) { body.sym_ref_sym->pkg_sym_spec_from_body = spec; }

pkg_sym_ref pkg_corresponding_stub(pkg_sym_ref subunit) {
  CONSISTENCY_CHECK_TEXT(pkg_is_subunit(subunit), "pkg_is_subunit(pkg)");
  pkg_sym_ref stub = subunit.sym_ref_sym->pkg_sym_corresponding_stub;
  // The stub is returned in the subunit's context, and the context stored with the link is
  // dropped.
  return {subunit.sym_ref_context, stub.sym_ref_sym};
}

// The subunit must already have its compilation unit, and the stub its stub flag, when this is
// called.
void set_pkg_corresponding_stub(pkg_sym_ref subunit, pkg_sym_ref stub) {
  CONSISTENCY_CHECK_TEXT(pkg_is_subunit(subunit), "pkg_is_subunit(pkg)");
  CONSISTENCY_CHECK_TEXT(pkg_is_stub(stub), "pkg_is_stub(stub)");
  subunit.sym_ref_sym->pkg_sym_corresponding_stub = stub;
}

// Compares the unaugmented records, so an augmented copy matches its original. A body also matches
// its own specification, whichever of the two comes first.
bool pkg_syms_denote_same_declaration(pkg_sym_ref a, pkg_sym_ref b) {
  sym_ref ua = sym_unaugmented_sym(pkg_sym_to_sym(a));
  sym_ref ub = sym_unaugmented_sym(pkg_sym_to_sym(b));
  if (ua.sym_ref_sym == ub.sym_ref_sym) return true;
  if (pkg_is_body(a)) {
    pkg_sym_ref spec = pkg_spec_from_body(sym_to_pkg_sym(ua));
    return spec.sym_ref_sym != nullptr && sym_unaugmented_sym(pkg_sym_to_sym(spec)).sym_ref_sym == ub.sym_ref_sym;
  }
  if (pkg_is_body(b)) {
    pkg_sym_ref spec = pkg_spec_from_body(sym_to_pkg_sym(ub));
    return spec.sym_ref_sym != nullptr && sym_unaugmented_sym(pkg_sym_to_sym(spec)).sym_ref_sym == ua.sym_ref_sym;
  }
  return false;
}

pkg_sym_ref new_augmented_pkg_sym(pkg_sym_ref unaugmented) {
  CONSISTENCY_CHECK_TEXT(unaugmented.sym_ref_sym->pkg_sym_comp_unit != nullptr, "sym_is_comp_unit(unaug_pkg)");
  CONSISTENCY_CHECK_TEXT(unaugmented.sym_ref_sym->pkg_sym_sym.sym_unaugmented_sym == nullptr,
                         "!sym_is_augmented(unaug_pkg)");
  auto *copy = static_cast<pkg_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(pkg_sym_struct)));
  *copy = *unaugmented.sym_ref_sym;
  // The struct copy brought along the original's list links. Cleared, they keep the copy from
  // leading into the declaration and collision lists of the original.
  copy->pkg_sym_sym.sym_next_declared_sym = nullptr;
  copy->pkg_sym_sym.sym_next_colliding_sym = nullptr;
  copy->pkg_sym_sym.sym_unaugmented_sym = &unaugmented.sym_ref_sym->pkg_sym_sym;
  pkg_sym_ref result = {unaugmented.sym_ref_context, copy};
  // A renaming gets no region of its own, since pkg_region finds one by following the link that
  // was copied with the record.
  if (!pkg_is_renaming(unaugmented) && unaugmented.sym_ref_sym->pkg_sym_region.region_ref_region != nullptr) {
    region_ref region = new_augmented_region(pkg_region(unaugmented), true);
    // The new region has to name the copy as its owner; otherwise a lookup from the region
    // outwards would arrive at the unaugmented package.
    set_region_containing_sym(region, {unaugmented.sym_ref_context, &copy->pkg_sym_sym});
    copy->pkg_sym_region = region;
    // For an instance the context names a package as well, and it must be the same one as the
    // region's owner.
    if (region.region_ref_context != nullptr && context_is_for_instance(region.region_ref_context)) {
      set_instance_context_instance_sym(region.region_ref_context, pkg_sym_to_sym(result));
    }
  }
  return result;
}

pkg_sym_ref new_augmented_pkg_instance(pkg_sym_ref unaugmented, generic_sym_ref augmented_generic) {
  CONSISTENCY_CHECK_TEXT(unaugmented.sym_ref_sym->pkg_sym_comp_unit != nullptr, "sym_is_comp_unit(unaug_pkg)");
  CONSISTENCY_CHECK_TEXT(unaugmented.sym_ref_sym->pkg_sym_sym.sym_unaugmented_sym == nullptr,
                         "!sym_is_augmented(unaug_pkg)");
  CONSISTENCY_CHECK_TEXT(augmented_generic.sym_ref_sym != nullptr, "sym_is_augmented(aug_generic)");
  auto *copy = static_cast<pkg_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(pkg_sym_struct)));
  *copy = *unaugmented.sym_ref_sym;
  copy->pkg_sym_sym.sym_next_declared_sym = nullptr;
  copy->pkg_sym_sym.sym_next_colliding_sym = nullptr;
  copy->pkg_sym_sym.sym_unaugmented_sym = &unaugmented.sym_ref_sym->pkg_sym_sym;
  pkg_sym_ref result = {unaugmented.sym_ref_context, copy};
  region_ref generic_region = generic_augmented_region(augmented_generic);
  // If the generic has no augmented region, the copy keeps the region it received with the struct
  // copy.
  if (generic_region.region_ref_region != nullptr) {
    region_ref region = new_augmented_region(generic_region, true);
    // The region comes from the generic, so it is paired with the context of the original
    // instance. That pairing makes it the region of this instance and not of the generic.
    region.region_ref_context = unaugmented.sym_ref_sym->pkg_sym_region.region_ref_context;
    set_region_containing_sym(region, pkg_sym_to_sym(result));
    copy->pkg_sym_region = region;
    if (region.region_ref_context != nullptr && context_is_for_instance(region.region_ref_context)) {
      set_instance_context_instance_sym(region.region_ref_context, pkg_sym_to_sym(result));
    }
  }
  return result;
}

generic_sym_ref pkg_is_instance_of(pkg_sym_ref pkg) {
  region_ref region = pkg_region(pkg);
  if (region.region_ref_region == nullptr || region.region_ref_context == nullptr) return NULL_GENERIC_SYM_REF;
  // The direct case: the context of an instance records which generic it came from. Otherwise the
  // answer is sought from the owner of the region.
  if (context_is_for_instance(region.region_ref_context)) {
    generic_sym_ref *generic = instance_context_generic_spec(region.region_ref_context);
    return generic != nullptr ? *generic : NULL_GENERIC_SYM_REF;
  }
  // A body is judged by the region of its specification, and an augmented package by that of its
  // original, whose owner may still be the generic.
  if (pkg_is_body(pkg)) {
    pkg_sym_ref spec = pkg_spec_from_body(pkg);
    if (spec.sym_ref_sym == nullptr) return NULL_GENERIC_SYM_REF;
    region = pkg_region(spec);
  } else if (pkg.sym_ref_sym->pkg_sym_sym.sym_unaugmented_sym != nullptr) {
    region = pkg_region(sym_to_pkg_sym(sym_unaugmented_sym(pkg_sym_to_sym(pkg))));
  }
  if (region.region_ref_region == nullptr) return NULL_GENERIC_SYM_REF;
  // A region still owned by a generic package marks the package as an instance of that generic;
  // with any other owner the package is no instance.
  sym_ref owner = region_containing_sym(region);
  if (owner.sym_ref_sym != nullptr && sym_kind(owner) == SYM_KIND_GENERIC_PKG) return sym_to_generic_sym(owner);
  return NULL_GENERIC_SYM_REF;
}

bool pkg_is_instance(pkg_sym_ref pkg) { return pkg_is_instance_of(pkg).sym_ref_sym != nullptr; }

// The other view of a package (limited or full): a compilation unit maps
// through its unit; a package nested in another is looked up by name in the
// other view of its enclosing package.
static pkg_sym_ref pkg_other_view(pkg_sym_ref pkg, comp_unit_ptr (*other_unit)(comp_unit_ptr), int depth) {
  if (pkg_is_comp_unit(pkg)) {
    comp_unit_ptr other = other_unit(pkg_comp_unit(pkg));
    if (other == nullptr || other->sym.sym_ref_sym == nullptr) return NULL_PKG_SYM_REF;
    return sym_to_pkg_sym(other->sym);
  }
  // For R nested in Q in unit P, the recursion climbs to P, which maps through its unit. On the
  // way back Q is looked up in the other P, and R in the other Q. A failure at one level makes the
  // whole result null.
  region_ref container = sym_containing_region(pkg_sym_to_sym(pkg));
  // The depth limit ends the climb should the chain of enclosing packages not reach a unit.
  if (container.region_ref_region == nullptr || depth > 1000) return NULL_PKG_SYM_REF;
  sym_ref enclosing = region_containing_sym(container);
  if (enclosing.sym_ref_sym == nullptr || sym_kind(enclosing) != SYM_KIND_PKG) return NULL_PKG_SYM_REF;
  pkg_sym_ref enclosing_other = pkg_other_view(sym_to_pkg_sym(enclosing), other_unit, depth + 1);
  if (enclosing_other.sym_ref_sym == nullptr) return NULL_PKG_SYM_REF;
  tree_list_ref list = NULL_TREE_LIST_REF;
  if (vis_lookup_selector_name(pkg.sym_ref_sym->pkg_sym_sym.sym_designator, pkg_region(enclosing_other), &list) ==
      not_found) {
    return NULL_PKG_SYM_REF;
  }
  sym_ref first = vis_candidate_sym(list, list.tree_info);
  // The name may denote something else in the other view, so the first candidate is accepted only
  // if it is a package.
  return first.sym_ref_sym != nullptr && sym_kind(first) == SYM_KIND_PKG ? sym_to_pkg_sym(first) : NULL_PKG_SYM_REF;
}

pkg_sym_ref pkg_full_view_from_limited_view(pkg_sym_ref limited) {
  return pkg_other_view(limited, full_comp_unit_from_lim_comp_unit, 0);
}
pkg_sym_ref pkg_limited_view_from_full_view(pkg_sym_ref full) {
  return pkg_other_view(full, lim_comp_unit_from_full_comp_unit, 0);
}

bool pkg_requires_completion(pkg_sym_ref pkg) {
  if (pkg_is_body(pkg) || pkg_is_renaming(pkg)) return false;
  region_ref region = pkg_region(pkg);
  if (region.region_ref_region == nullptr) return false;
  // An instance is not completed by a body that the user writes, so its region is not asked for
  // open completions.
  if (region.region_ref_context != nullptr && context_is_for_instance(region.region_ref_context)) return false;
  // Counts declarations still waiting for a completion in the body. Even at zero the unit's own
  // information can demand a body, which the last lines test.
  int required = region.region_ref_region->region_completions_required_in_body_part;
  if (required != 0) {
    CONSISTENCY_CHECK_TEXT(required > 0, "region_completions_required_in_body_part(region) > 0");
    return true;
  }
  comp_unit_ptr unit = pkg_comp_unit(pkg);
  return unit != nullptr && unit->unit_info != nullptr && lti_unit_elabbody(unit->unit_info);
}

// ---------------------------------------------------------------------------
// Late overridings recorded in a package body
// ---------------------------------------------------------------------------

struct late_overriding_info_struct {
  subtype_ref type;
  subp_sym_ref overriding_subp;
  // Leads to the entry recorded before this one; the newest is at the head.
  late_overriding_info_struct *next;
};

// Adds at the head without looking for an equal entry, so recording the same pair twice makes the
// iterator return it twice.
void record_late_overriding_in_pkg_body(pkg_sym_ref body, subtype_ref type, subp_sym_ref overriding) {
  CONSISTENCY_CHECK_TEXT(pkg_is_body(body), "pkg_is_body(pkg)");
  auto *info = static_cast<late_overriding_info_struct *>(mr_alloc(mr_the_current_heap, sizeof(late_overriding_info_struct)));
  info->type = type;
  info->overriding_subp = overriding;
  info->next = body.sym_ref_sym->pkg_sym_late_overriding_info;
  body.sym_ref_sym->pkg_sym_late_overriding_info = info;
}

bool pkg_body_has_late_overridings(pkg_sym_ref body) { return body.sym_ref_sym->pkg_sym_late_overriding_info != nullptr; }

static bool late_overriding_applies(const late_overriding_info_struct *info, context_ptr query_context, subtype_ref type,
                                    logical_position visible_mark) {
  // The type was recorded in the body's own terms. It has to be put into the query context before
  // comparison, or a type seen through an instance would not match.
  subtype_ref recorded = query_context != nullptr ? subtype_with_improvement(query_context, info->type) : info->type;
  // The mark is inclusive: with a mark of 40, an overriding at position 40 counts and one at 41
  // does not.
  return subtypes_are_of_same_type(recorded, type) &&
         info->overriding_subp.sym_ref_sym->sym_info.sym_logical_position <= visible_mark;
}

// Gives the same answer as asking the iterator for a first result, without building a reference to
// the overriding subprogram.
bool pkg_body_has_late_overridings_for_type(pkg_sym_ref body, subtype_ref type, logical_position visible_mark) {
  CONSISTENCY_CHECK_TEXT(pkg_is_body(body), "pkg_is_body(pkg)");
  for (late_overriding_info_struct *info = body.sym_ref_sym->pkg_sym_late_overriding_info; info != nullptr;
       info = info->next) {
    if (late_overriding_applies(info, body.sym_ref_context, type, visible_mark)) return true;
  }
  return false;
}

void start_pkg_body_late_overridings_iterator(late_overridings_iterator *iterator, pkg_sym_ref body, subtype_ref type,
                                              logical_position visible_mark) {
  iterator->body = body;
  iterator->type = type;
  iterator->visible_mark = visible_mark;
  // Takes the head of the list as it is now. Later recordings go in front of it and are not seen
  // by this iteration. A null body gives an empty iteration.
  iterator->next = body.sym_ref_sym != nullptr ? body.sym_ref_sym->pkg_sym_late_overriding_info : nullptr;
}

bool get_next_pkg_body_late_overriding(late_overridings_iterator *iterator, subp_sym_ref *overriding) {
  context_ptr query_context = iterator->body.sym_ref_context;
  while (iterator->next != nullptr) {
    auto *info = static_cast<late_overriding_info_struct *>(iterator->next);
    // Moves on before the test, so that after a match the next call resumes behind the entry just
    // returned.
    iterator->next = info->next;
    if (late_overriding_applies(info, query_context, iterator->type, iterator->visible_mark)) {
      *overriding = info->overriding_subp;
      if (query_context != nullptr) {
        // The subprogram gets the same treatment as the recorded type, so the caller receives both
        // in the context it asked from.
        overriding->sym_ref_context = improve_context(query_context, overriding->sym_ref_context);
      }
      return true;
    }
  }
  *overriding = NULL_SUBP_SYM_REF;
  return false;
}

// ---------------------------------------------------------------------------
// Debugging print
// ---------------------------------------------------------------------------

static void print_pkg_at(pkg_sym_ref pkg, int depth) {
  if (pkg.sym_ref_sym == nullptr) {
    printf(" -- NULL PACKAGE");
    return;
  }
  if (pkg_is_subunit(pkg)) printf("separate ");
  print_context(pkg.sym_ref_context);
  print_sym(pkg_sym_to_sym(pkg));
  printf(" pkg_sym_region: ");
  // Prints the stored field and not the result of pkg_region, so a renaming or a stub shows what
  // its own record holds.
  print_region(pkg.sym_ref_sym->pkg_sym_region);
  if (pkg_is_pure(pkg)) printf(" PURE ");
  // The depth limit ends the output when renamings form a cycle.
  if (pkg_is_renaming(pkg) && depth < 100) {
    printf(" renames ");
    print_pkg_at(pkg_renames(pkg), depth + 1);
  }
  if (pkg_is_stub(pkg)) printf(" is separate");
  source_position end = pkg.sym_ref_sym->pkg_sym_end_position;
  if (!srcpos_is_null(end)) {
    printf("end position: ");
    printf(" at line %ld column %ld", static_cast<long>(srcpos_line(end)), static_cast<long>(srcpos_col(end)));
  }
}

void print_pkg(pkg_sym_ref pkg) {
  print_pkg_at(pkg, 0);
  printf("\n");
}

region_state_struct *pkg_region_state(pkg_sym_ref pkg) { return pkg.sym_ref_sym->pkg_sym_region_state; }
void set_pkg_region_state(pkg_sym_ref pkg, region_state_struct *state) { pkg.sym_ref_sym->pkg_sym_region_state = state; }
