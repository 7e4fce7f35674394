// Types of limited views: the incomplete types that a limited view of a
// package declares, and their links to the full types of the package.
#include "subtype_record.h"

// Ties the incomplete types of a package's limited view to the types of the full package,
// whichever of the two is analysed last. Both directions find the other package through the owner
// of the declaring region, look the type up there by name, and record the link with
// set_subtype_completion_of_conditionally. A missing region, package or name ends the attempt
// quietly. The limited_view flag tells these incomplete types from ordinary ones and steers the
// walk back through partial views.
bool incomplete_subtype_limited_view(subtype_ref incomplete_subtype) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(incomplete_subtype), "is_first_subtype(first_subtype)");
  CONSISTENCY_CHECK_TEXT(first_subtype_declared_kind(incomplete_subtype) == TYPE_KIND_INCOMPLETE,
                         "first_subtype_declared_kind(incomplete_subtype) == TYPE_KIND_INCOMPLETE");
  return fsi(incomplete_subtype).type_info.incomplete_type_info.limited_view;
}

void set_incomplete_subtype_limited_view(subtype_ref incomplete_subtype, bool val) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(incomplete_subtype), "is_first_subtype(first_subtype)");
  CONSISTENCY_CHECK_TEXT(first_subtype_declared_kind(incomplete_subtype) == TYPE_KIND_INCOMPLETE,
                         "first_subtype_declared_kind(incomplete_subtype) == TYPE_KIND_INCOMPLETE");
  fsi(incomplete_subtype).type_info.incomplete_type_info.limited_view = val;
}

namespace {

// The region that holds the type's declaration, seen through the type's context.
region_ref declaring_region(subtype_ref type) {
  sym_ref origin = subtype_originating_sym(type);
  if (is_null_sym_ref(origin)) return NULL_REGION_REF;
  region_ref region = sym_containing_region(origin);
  // Callers take a null region as the sign that the type has no usable declaration.
  if (region.region_ref_region == nullptr) return NULL_REGION_REF;
  return region_with_improved_context(type.subtype_ref_context, region);
}

// The subtype symbol named like `type` in the package region, or null.
sym_ref lookup_type_in(subtype_ref type, region_ref pkg_region_ref) {
  // The origin must not be null. Both callers ensure this by getting a region from
  // declaring_region first, which fails for a type without an origin.
  sym_ref origin = subtype_originating_sym(type);
  designator_ptr name = origin.sym_ref_sym->sym_designator;
  if (name == nullptr || pkg_region_ref.region_ref_region == nullptr) return NULL_SYM_REF;
  tree_list_ref list = NULL_TREE_LIST_REF;
  // Only a plainly visible result with a candidate counts; the first candidate is taken.
  if (vis_lookup_selector_name(name, pkg_region_ref, &list) != visible || list.tree_info == nullptr) return NULL_SYM_REF;
  return vis_candidate_sym(list, list.tree_info);
}

}  // namespace

// Starts from the incomplete type of the limited view and links the full package's type to it.
void connect_limited_type_to_full_type(subtype_ref inc_subtype) {
  region_ref region = declaring_region(inc_subtype);
  if (region.region_ref_region == nullptr) return;
  CONSISTENCY_CHECK_TEXT(is_first_subtype(inc_subtype), "is_first_subtype(first_subtype)");
  CONSISTENCY_CHECK_TEXT(first_subtype_declared_kind(inc_subtype) == TYPE_KIND_INCOMPLETE,
                         "first_subtype_declared_kind(incomplete_subtype) == TYPE_KIND_INCOMPLETE");
  if (!incomplete_subtype_limited_view(inc_subtype)) return;
  sym_ref owner = region_containing_sym(region);
  if (is_null_sym_ref(owner) || sym_kind(owner) != SYM_KIND_PKG) return;
  pkg_sym_ref full_pkg = pkg_full_view_from_limited_view(sym_to_pkg_sym(owner));
  if (full_pkg.sym_ref_sym == nullptr) return;
  CONSISTENCY_CHECK_TEXT(!pkg_is_limited_view(full_pkg), "!pkg_is_limited_view(full_pkg)");
  sym_ref found = lookup_type_in(inc_subtype, pkg_region(full_pkg));
  if (is_null_sym_ref(found) || sym_kind(found) != SYM_KIND_SUBTYPE) return;
  subtype_ref earliest = subtype_sym_subtype(sym_to_subtype_sym(found));
  if (is_null_subtype_ref(earliest) || subtype_is_plastic(earliest)) return;
  CONSISTENCY_CHECK_TEXT(is_first_subtype(earliest), "is_first_subtype(first_subtype)");
  // Back to the earliest view of the type (a private type's partial view).
  for (int guard = 0; guard < 1000; guard++) {
    // Steps from the full type to its partial view until there is none. For a private type
    // completed by a record, the walk goes from the record to the private view and stops there. A
    // link to a limited view's incomplete type also ends it, so a repeated call arrives at the
    // same type.
    subtype_ref partial = subtype_completion_of(earliest);
    if (is_null_subtype_ref(partial) || subtype_is_plastic(partial)) break;
    if (first_subtype_declared_kind(partial) == TYPE_KIND_INCOMPLETE && incomplete_subtype_limited_view(partial))
      break;
    CONSISTENCY_CHECK_TEXT(is_first_subtype(partial), "is_first_subtype(partial_type)");
    earliest = partial;
  }
  // The earliest view is the one linked, giving the order limited view, private view, full type.
  set_subtype_completion_of_conditionally(earliest, inc_subtype, false);
}

// The opposite direction: starts from a type of the full package and looks for its namesake in the
// limited view, if that view exists.
void check_for_incomplete_type_in_limited_view(subtype_ref first_subtype) {
  region_ref region = declaring_region(first_subtype);
  if (region.region_ref_region == nullptr) return;
  sym_ref owner = region_containing_sym(region);
  if (is_null_sym_ref(owner) || sym_kind(owner) != SYM_KIND_PKG) return;
  pkg_sym_ref lim_pkg = pkg_limited_view_from_full_view(sym_to_pkg_sym(owner));
  if (lim_pkg.sym_ref_sym == nullptr) return;
  CONSISTENCY_CHECK_TEXT(pkg_is_limited_view(lim_pkg), "pkg_is_limited_view(lim_pkg)");
  sym_ref found = lookup_type_in(first_subtype, pkg_region(lim_pkg));
  if (is_null_sym_ref(found)) return;
  CONSISTENCY_CHECK_TEXT(sym_kind(found) == SYM_KIND_SUBTYPE, "sym_kind(sym) == SYM_KIND_SUBTYPE");
  if (sym_kind(found) != SYM_KIND_SUBTYPE) return;
  // The stored subtype is adjusted to the context in which the symbol was found before it is
  // linked.
  subtype_ref incomplete = subtype_with_improvement(found.sym_ref_context,
                                                         subtype_sym_subtype(sym_to_subtype_sym(found)));
  set_subtype_completion_of_conditionally(first_subtype, incomplete, false);
}
