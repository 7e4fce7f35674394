// Private, incomplete and class-wide types: the partial views, their links to
// the full views, the rule that decides which view is seen here, class-wide
// subtypes and the completeness test.
#include <unordered_set>

#include "subtype_record.h"
#include "ilgen.h"

// Builds private, incomplete and class-wide first subtypes and moves between the views of a type.
// A full type points back through completion_of, and a partial view points forward through
// completion; set_subtype_completion_of_conditionally writes both. full_view_of_first_subtype
// follows the forward links as far as visibility allows, and searches by name where an incomplete
// type has no stored completion. Class-wide subtypes are recorded in the discriminant constraint
// of their root and made on demand for partial views. The completeness test walks component types
// through their full views.
constexpr operator_mask EQUALITY_OPS = 0x20000;

// A task or protected body has a first subtype of the same kind as its type, so a search for a
// completion must tell the two apart.
static bool is_task_or_protected_body(const first_subtype_struct &f) {
  return (f.type_kind == TYPE_KIND_TASK && f.type_info.task_type_info.is_body) ||
         (f.type_kind == TYPE_KIND_PROTECTED && f.type_info.protected_type_info.is_body);
}

// The region of a type without a discriminant part: empty, owned by the type
// declaration, one level below the current region.
static region_ref new_type_region(subtype_sym_ref type_decl) {
  region_ref current = vis_current_region();
  int level = 0, depth = 0;
  bool in_generic = false;
  // Without a current region the result has accessibility level 0 and depth 1. Inside a region of
  // depth 3 the depth is 4, while the accessibility level is taken over unchanged.
  if (!is_null_region_ref(current)) {
    level = region_accessibility_level(current);
    in_generic = region_is_within_generic(current);
    depth = region_nesting_level(current);
  }
  return new_empty_region(subtype_sym_to_sym(type_decl), level, in_generic, depth + 1);
}

// Counts the discriminants of a discriminant part into the first subtype.
static void count_discrims(first_subtype_struct &f, region_ref discrim_part) {
  // A part that is present but empty stands for unknown discriminants. Callers must handle a null
  // part themselves, since that means no discriminant part at all.
  int count = number_of_syms_in_region_part(discrim_part);
  if (count > 0) {
    f.has_known_discrims = true;
    f.number_of_known_discrims = count;
  } else {
    f.has_unknown_discrims = true;
  }
}

static bool region_seen_through_context(region_ref region) { return region.region_ref_context != nullptr; }

// Makes the partial view with its completion still null; the link is added when the full type is
// known.
subtype_ref new_private_first_subtype(subtype_sym_ref type_decl, region_ref discrim_part, bool is_abstract,
                                      bool is_tagged, bool is_limited) {
  subtype_ref s = new_first_subtype(TYPE_KIND_PRIVATE);
  first_subtype_struct &f = fsi(s);
  f.type_info.private_type_info.completion = NULL_SUBTYPE_REF;
  f.type_info.private_type_info.completion_must_be_tagged = false;
  if (is_abstract) {
    CONSISTENCY_CHECK_TEXT(is_tagged, "is_tagged");
    f.is_abstract = true;
  }
  rec(s)->constraint.discrim_constraint.classwide_subtype = NULL_SUBTYPE_REF;
  if (is_tagged) {
    f.is_tagged = true;
    f.must_be_by_ref = true;
    // A tagged private type gets its class-wide subtype at once, so later requests find it
    // recorded instead of making it.
    rec(s)->constraint.discrim_constraint.classwide_subtype = new_classwide_first_subtype(s, is_limited);
  }
  // A null part and an empty part count alike here, although they are told apart further down.
  bool no_discrims = is_null_region_ref(discrim_part) || number_of_syms_in_region_part(discrim_part) == 0;
  if (region_seen_through_context(vis_current_region()) && no_discrims)
    f.base_subtype = new_equivalent_secondary_subtype(s);
  // Only the limited case writes is_nonlimited; otherwise the value from new_first_subtype stays
  // and the equality operators are made available.
  if (is_limited)
    f.is_nonlimited = false;
  else
    f.type_op_mask = EQUALITY_OPS;
  rec(s)->constraint.discrim_constraint.discrim_assocs = nullptr;
  if (!is_null_region_ref(discrim_part)) {
    f.type_info.private_type_info.region = discrim_part;
    count_discrims(f, discrim_part);
  } else {
    f.type_info.private_type_info.region = new_type_region(type_decl);
    // An untagged private type without a discriminant part may be completed by a scalar type, so
    // its staticness is left open.
    if (!is_tagged && !is_abstract) rec(s)->staticness_kind = maybe_static;
  }
  return s;
}

// Unlike a private type, an incomplete one gets no operators and no class-wide subtype here. The
// null completion is what later marks it as deferred.
subtype_ref new_incomplete_first_subtype(subtype_sym_ref type_decl, region_ref discrim_part) {
  subtype_ref s = new_first_subtype(TYPE_KIND_INCOMPLETE);
  first_subtype_struct &f = fsi(s);
  incomplete_type_info_struct &info = f.type_info.incomplete_type_info;
  info.completion = NULL_SUBTYPE_REF;
  info.completion_must_be_tagged = false;
  info.limited_view = false;
  rec(s)->constraint.discrim_constraint.discrim_assocs = nullptr;
  rec(s)->constraint.discrim_constraint.classwide_subtype = NULL_SUBTYPE_REF;
  if (!is_null_region_ref(discrim_part)) {
    info.discrim_region = discrim_part;
    count_discrims(f, discrim_part);
  } else {
    info.discrim_region = new_type_region(type_decl);
  }
  return s;
}

// Makes the class-wide type for a root but does not record it on that root; the caller must store
// the link, or each request would make another type.
subtype_ref new_classwide_first_subtype(subtype_ref specific_root_subtype, bool is_limited) {
  subtype_ref root = specific_root_subtype;
  first_subtype_struct &stored = fsi(rec(root)->first_subtype);
  // An incomplete type with no stored completion is accepted as root without the checks below.
  bool uncompleted_incomplete = stored.type_kind == TYPE_KIND_INCOMPLETE &&
                                is_null_subtype_ref(stored.type_info.incomplete_type_info.completion);
  if (!uncompleted_incomplete) {
    CONSISTENCY_CHECK_TEXT(!subtype_is_classwide(root), "subtype_is_specific(specific_root_subtype)");
    CONSISTENCY_CHECK_TEXT(subtype_is_tagged(root) || subtype_is_private(root) || subtype_is_incomplete(root),
                           "subtype_is_tagged(specific_root_subtype) || subtype_is_private(specific_root_subtype) "
                           "|| subtype_is_incomplete(specific_root_subtype)");
  }
  subtype_ref cw = new_first_subtype(TYPE_KIND_CLASSWIDE);
  first_subtype_struct &f = fsi(cw);
  f.is_tagged = true;
  f.must_be_by_ref = true;
  // A class-wide type is indefinite whatever its root looks like.
  f.has_unknown_discrims = true;
  f.is_nonlimited = !is_limited;
  rec(cw)->constraint.root_subtype = root;
  return cw;
}

// ---------------------------------------------------------------------------
// Views and completion links
// ---------------------------------------------------------------------------

subtype_ref subtype_first_subtype_full_view(subtype_ref subtype) {
  subtype_ref stored = rec(subtype)->first_subtype;
  // Without a context, the kinds ordered before TYPE_KIND_PRIVATE are already full types and need
  // no view search. This relies on the order of the enumeration.
  if (subtype.subtype_ref_context == nullptr && fsi(stored).type_kind < TYPE_KIND_PRIVATE) return stored;
  // emitter_visibility is shared state that widens the search; completion_by_name looks into a
  // package body only while it is set. The old value is put back rather than cleared, so a caller
  // that had already set it keeps its setting.
  bool saved = emitter_visibility;
  emitter_visibility = true;
  subtype_ref full = subtype_first_subtype(subtype);
  emitter_visibility = saved;
  return full;
}

void set_subtype_completion_of(subtype_ref first_subtype, subtype_ref partial_type) {
  set_subtype_completion_of_conditionally(first_subtype, partial_type, false);
}

// Gives a reference into the record, so assigning to it stores the link. The first subtype must be
// private or incomplete, because every kind other than private is read as incomplete.
static subtype_ref &stored_completion(first_subtype_struct &f) {
  return f.type_kind == TYPE_KIND_PRIVATE ? f.type_info.private_type_info.completion
                                          : f.type_info.incomplete_type_info.completion;
}

// The region part that holds the declaration of a first subtype.
static region_ref declaring_region(subtype_ref first) {
  sym_ref origin = subtype_originating_sym(first);
  if (is_null_sym_ref(origin)) return NULL_REGION_REF;
  return sym_containing_region(origin);
}

// Links a full type to its partial view. The backward link is set in every case, while the forward
// link is subject to the conditions below, so a type may know its partial view without the reverse
// holding.
void set_subtype_completion_of_conditionally(subtype_ref first_subtype, subtype_ref partial_type,
                                             bool in_instance) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(first_subtype), "is_first_subtype(first_subtype)");
  CONSISTENCY_CHECK_TEXT(is_first_subtype(partial_type), "is_first_subtype(partial_type)");
  first_subtype_struct &full = fsi(first_subtype);
  first_subtype_struct &partial = fsi(partial_type);
  full.completion_of = partial_type;
  // The class-wide types get the same backward link, but only when both exist by now and the call
  // is not for an instance.
  if (!in_instance && full.is_tagged && full.type_kind != TYPE_KIND_CLASSWIDE) {
    subtype_ref partial_cw = rec(partial_type)->constraint.discrim_constraint.classwide_subtype;
    subtype_ref full_cw = rec(first_subtype)->constraint.discrim_constraint.classwide_subtype;
    if (!is_null_subtype_ref(partial_cw) && !is_null_subtype_ref(full_cw))
      fsi(full_cw).completion_of = types_improve_subtype(partial_type.subtype_ref_context, partial_cw);
  }
  // Other kinds have no completion field to fill.
  if (partial.type_kind != TYPE_KIND_PRIVATE && partial.type_kind != TYPE_KIND_INCOMPLETE) return;
  subtype_ref &completion = stored_completion(partial);
  if (partial.type_kind == TYPE_KIND_INCOMPLETE) {
    // An incomplete type completed in a different region part, such as one declared in a private
    // part and completed in the package body, keeps a null completion. completion_by_name finds
    // the full type where it may be seen.
    region_ref a = declaring_region(first_subtype), b = declaring_region(partial_type);
    if (!is_null_region_ref(a) && !is_null_region_ref(b) && !region_parts_are_equal(a, b)) return;
  }
  // A partial view seen through a context keeps the completion it already has.
  if (partial_type.subtype_ref_context != nullptr && !is_null_subtype_ref(completion)) return;
  completion = first_subtype;
}

subtype_ref subtype_completion_of(subtype_ref first_subtype) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(first_subtype), "is_first_subtype(first_subtype)");
  // The link is stored once in the record, so it must be adjusted to the context of the reference
  // asked about.
  return types_improve_subtype(first_subtype.subtype_ref_context, fsi(first_subtype).completion_of);
}

bool subtype_is_completion(subtype_ref first_subtype) {
  return !is_null_subtype_ref(subtype_completion_of(first_subtype));
}

subtype_ref private_first_subtype_completion(subtype_ref private_subtype) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(private_subtype), "is_first_subtype(first_subtype)");
  CONSISTENCY_CHECK_TEXT(first_subtype_declared_kind(private_subtype) == TYPE_KIND_PRIVATE,
                         "first_subtype_declared_kind(private_subtype) == TYPE_KIND_PRIVATE");
  return types_improve_subtype(private_subtype.subtype_ref_context,
                               fsi(private_subtype).type_info.private_type_info.completion);
}

region_ref private_subtype_region(subtype_ref private_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_private(private_subtype), "subtype_is_private(private_subtype)");
  subtype_ref first = subtype_first_subtype(private_subtype);
  return region_with_improved_context(first.subtype_ref_context, fsi(first).type_info.private_type_info.region);
}

bool private_subtype_completion_must_be_tagged(subtype_ref private_subtype) {
  CONSISTENCY_CHECK_TEXT(first_subtype_declared_kind(private_subtype) == TYPE_KIND_PRIVATE,
                         "first_subtype_declared_kind(private_subtype) == TYPE_KIND_PRIVATE");
  return fsi(private_subtype).type_info.private_type_info.completion_must_be_tagged;
}

bool incomplete_subtype_completion_must_be_tagged(subtype_ref incomplete_subtype) {
  CONSISTENCY_CHECK_TEXT(first_subtype_declared_kind(incomplete_subtype) == TYPE_KIND_INCOMPLETE,
                         "first_subtype_declared_kind(incomplete_subtype) == TYPE_KIND_INCOMPLETE");
  return fsi(incomplete_subtype).type_info.incomplete_type_info.completion_must_be_tagged;
}

void set_incomplete_subtype_completion_must_be_tagged(subtype_ref incomplete_subtype, bool val) {
  CONSISTENCY_CHECK_TEXT(first_subtype_declared_kind(incomplete_subtype) == TYPE_KIND_INCOMPLETE,
                         "first_subtype_declared_kind(incomplete_subtype) == TYPE_KIND_INCOMPLETE");
  fsi(incomplete_subtype).type_info.incomplete_type_info.completion_must_be_tagged = val;
  classwide_subtype_of_incomplete_subtype(incomplete_subtype);
}

bool subtype_is_private(subtype_ref subtype) { return subtype_type_kind(subtype) == TYPE_KIND_PRIVATE; }
bool subtype_is_incomplete(subtype_ref subtype) { return subtype_type_kind(subtype) == TYPE_KIND_INCOMPLETE; }

bool subtype_is_of_deferred_incomplete_type(subtype_ref subtype) {
  // Reads the record directly, so the answer does not depend on which view is visible. A type
  // whose completion can only be found by name still counts as deferred.
  first_subtype_struct &f = fsi(rec(subtype)->first_subtype);
  return f.type_kind == TYPE_KIND_INCOMPLETE && is_null_subtype_ref(f.type_info.incomplete_type_info.completion);
}

// The first meaning of the designator in `region` other than the incomplete
// type's own declaration; null when there is none.
static subtype_ref lookup_completion_in(region_ref region, subtype_ref incomplete, sym_ref own_decl,
                                        bool require_llst_slot) {
  region_meanings_iterator it;
  start_region_meanings_iterator(&it, own_decl.sym_ref_sym->sym_designator, region);
  sym_ref meaning;
  while (get_next_meaning(&it, &meaning)) {
    // A meaning that is not a subtype ends the search; it is not skipped.
    if (sym_kind(meaning) != SYM_KIND_SUBTYPE) return NULL_SUBTYPE_REF;
    // Coming upon the incomplete declaration itself means that nothing before it completes the
    // type.
    if (meaning.sym_ref_sym == own_decl.sym_ref_sym) return NULL_SUBTYPE_REF;
    subtype_ref candidate = subtype_sym_subtype(sym_to_subtype_sym(meaning));
    if (is_null_subtype_ref(candidate)) return NULL_SUBTYPE_REF;
    // A body shares its name with the type it belongs to, so the search goes on to the next
    // meaning.
    if (is_first_subtype(candidate) && is_task_or_protected_body(fsi(candidate))) continue;
    // In a context whose slot for this subtype is still empty, the candidate cannot be used yet.
    if (require_llst_slot && candidate.subtype_ref_context != nullptr && rec(candidate)->subtype_llste_is_slot &&
        nth_llst_slot(candidate.subtype_ref_context, static_cast<int>(rec(candidate)->subtype_llste)) == nullptr)
      return NULL_SUBTYPE_REF;
    (void)incomplete;
    return candidate;
  }
  return NULL_SUBTYPE_REF;
}

// An incomplete type completed elsewhere: its completion found by name.
static subtype_ref completion_by_name(subtype_ref fs) {
  sym_ref origin = subtype_originating_sym(fs);
  if (is_null_sym_ref(origin) || origin.sym_ref_sym->sym_designator == nullptr) return NULL_SUBTYPE_REF;
  region_ref r = sym_containing_region(origin);
  if (is_null_region_ref(r)) return NULL_SUBTYPE_REF;
  sym_ref owner = region_containing_sym(r);
  // A limited view's type is completed in the full package, so the lookup goes there and the
  // region views are not consulted.
  if (fsi(fs).type_info.incomplete_type_info.limited_view) {
    if (is_null_sym_ref(owner) || sym_kind(owner) != SYM_KIND_PKG) return NULL_SUBTYPE_REF;
    pkg_sym_ref full_pkg = pkg_full_view_from_limited_view(sym_to_pkg_sym(owner));
    if (full_pkg.sym_ref_sym == nullptr) return NULL_SUBTYPE_REF;
    CONSISTENCY_CHECK_TEXT(!pkg_is_limited_view(full_pkg), "!pkg_is_limited_view(full_pkg)");
    tree_list_ref list = NULL_TREE_LIST_REF;
    if (vis_lookup_selector_name(origin.sym_ref_sym->sym_designator, pkg_region(full_pkg), &list) != visible ||
        list.tree_info == nullptr)
      return NULL_SUBTYPE_REF;
    sym_ref found = vis_candidate_sym(list, list.tree_info);
    if (is_null_sym_ref(found) || sym_kind(found) != SYM_KIND_SUBTYPE) return NULL_SUBTYPE_REF;
    return subtype_sym_subtype(sym_to_subtype_sym(found));
  }
  // Walks the region views from the top looking for a part of the declaring region. If the first
  // one met is the declaring part itself, there is no body to search; if it belongs to a body,
  // that body is searched. For a type declared in a private part and asked about inside the
  // package body, the body part comes first and its declaration is found.
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    region_ref part = view->region_view_region;
    if (!region_is_part_of_region(r, part)) continue;
    if (region_parts_are_equal(part, r)) break;
    sym_ref part_owner = region_containing_sym(part);
    if (is_null_sym_ref(part_owner) || !sym_is_body(part_owner)) break;
    return lookup_completion_in(part, fs, origin, false);
  }
  // Elsewhere the completion in a body stays hidden, except while IL is emitted with
  // emitter_visibility set.
  if (!emitter_visibility || !region_state_emitting_IL()) return NULL_SUBTYPE_REF;
  if (is_null_sym_ref(owner) || sym_kind(owner) != SYM_KIND_PKG || sym_llste(owner) == nullptr)
    return NULL_SUBTYPE_REF;
  find_body_status_enum status;
  // The body is requested with NEED_DEPENDENCY, and one without an llste counts as not found.
  sym_ref body = find_body(owner, NEED_DEPENDENCY, &status);
  if (is_null_sym_ref(body) || sym_kind(body) != SYM_KIND_PKG || sym_llste(body) == nullptr)
    return NULL_SUBTYPE_REF;
  return lookup_completion_in(pkg_region(sym_to_pkg_sym(body)), fs, origin, true);
}

// Follows completions one view at a time and returns the last view that may be seen, which is the
// argument itself when nothing further is visible. For an incomplete type completed by a private
// type and then by a record, the first step reaches the private type and the second the record. If
// only the record is hidden, the private type is returned.
subtype_ref full_view_of_first_subtype(subtype_ref first_subtype) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(first_subtype), "is_first_subtype(first_subtype)");
  subtype_ref fs = first_subtype;
  // A chain of views is short; the bound only keeps a corrupt cycle finite.
  for (int step = 0; step < 64; step++) {
    first_subtype_struct &f = fsi(fs);
    subtype_ref candidate;
    if (f.type_kind == TYPE_KIND_PRIVATE) {
      candidate = f.type_info.private_type_info.completion;
      if (is_null_subtype_ref(candidate)) return fs;
      // An untagged private type with a parent stays at its partial view unless it may get
      // additional characteristics here.
      if (!is_null_subtype_ref(f.parent_subtype) && !f.is_tagged &&
          !composite_subtype_may_get_additional_characteristics(fs))
        return fs;
    } else if (f.type_kind == TYPE_KIND_INCOMPLETE) {
      candidate = f.type_info.incomplete_type_info.completion;
      if (is_null_subtype_ref(candidate)) {
        candidate = completion_by_name(fs);
        if (is_null_subtype_ref(candidate)) return fs;
      }
    } else {
      return fs;
    }
    // A completion with a context of its own is tested for visibility before that context is
    // adjusted; the test further down is applied to the adjusted one.
    if (candidate.subtype_ref_context != nullptr) {
      sym_ref decl = subtype_originating_sym(candidate);
      if (is_null_sym_ref(decl) || !vis_full_view_is_visible(decl)) return fs;
    }
    candidate = types_improve_subtype(fs.subtype_ref_context, candidate);
    // The adjustment can yield a subtype that is not a first subtype, and the loop works on first
    // subtypes only.
    if (!is_first_subtype(candidate)) candidate = improved_first_subtype(candidate);
    sym_ref origin = subtype_originating_sym(candidate);
    CONSISTENCY_CHECK_TEXT(!is_null_sym_ref(origin) && sym_kind(origin) == SYM_KIND_SUBTYPE,
                           "!is_null_sym_ref(subtype_originating_sym(full_view)) && "
                           "sym_kind(subtype_originating_sym(full_view)) == SYM_KIND_SUBTYPE");
    if (!vis_full_view_is_visible(origin)) return fs;
    // Stops at a type that completes itself or at a kind that can have no further view; another
    // private or incomplete type goes round again.
    if (candidate.subtype_ref_subtype == fs.subtype_ref_subtype || fsi(candidate).type_kind <= TYPE_KIND_PLASTIC)
      return candidate;
    fs = candidate;
  }
  return fs;
}

// ---------------------------------------------------------------------------
// Class-wide types
// ---------------------------------------------------------------------------

subtype_ref classwide_subtype_root(subtype_ref classwide_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_classwide(classwide_subtype), "subtype_is_classwide(classwide_subtype)");
  // The root is stored without regard to the reference's context, so that context is applied on
  // each read.
  return types_improve_subtype(classwide_subtype.subtype_ref_context, rec(classwide_subtype)->constraint.root_subtype);
}

bool subtype_is_in_class(subtype_ref subtype, subtype_ref classwide_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_classwide(classwide_subtype), "subtype_is_classwide(classwide_subtype)");
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  // A class-wide operand is judged by its root, so T'Class belongs to a class exactly when T does.
  subtype_ref type = subtype_is_classwide(subtype) ? classwide_subtype_root(subtype) : subtype;
  if (!subtype_is_tagged(type)) return false;
  return subtype_is_ancestor(classwide_subtype_root(classwide_subtype), type);
}

static subtype_ref recorded_classwide(subtype_ref s) {
  subtype_ref cw = rec(s)->constraint.discrim_constraint.classwide_subtype;
  if (is_null_subtype_ref(cw)) return cw;
  // A secondary subtype copies its pre-constraint subtype's constraint; only
  // a class-wide subtype made for it is its own.
  if (!is_first_subtype(s) && rec(cw)->constraint.root_subtype.subtype_ref_subtype != rec(s)) return NULL_SUBTYPE_REF;
  return types_improve_subtype(s.subtype_ref_context, cw);
}

// Looks for a recorded class-wide subtype on the subtype itself and then on its first subtype,
// repeating until the first subtype is the one in hand. The precondition lets an untagged private
// type through if it has an ILI slot.
subtype_ref classwide_subtype_of_tagged_subtype(subtype_ref tagged_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_tagged(tagged_subtype) ||
                             (subtype_is_private(tagged_subtype) && (subtype_ili_slot(tagged_subtype) > 0)),
                         "subtype_is_tagged(tagged_subtype) || (subtype_is_private(tagged_subtype) && "
                         "(subtype_ili_slot(tagged_subtype) > 0))");
  if (subtype_is_classwide(tagged_subtype)) return tagged_subtype;
  subtype_ref s = tagged_subtype;
  for (int step = 0; step < 64; step++) {
    // Only these kinds keep a discriminant constraint, where the class-wide
    // subtype is recorded.
    type_kind_enum stored_kind = fsi(rec(s)->first_subtype).type_kind;
    if (stored_kind == TYPE_KIND_RECORD || stored_kind == TYPE_KIND_TASK || stored_kind == TYPE_KIND_PROTECTED ||
        stored_kind == TYPE_KIND_PRIVATE || stored_kind == TYPE_KIND_INCOMPLETE) {
      subtype_ref cw = recorded_classwide(s);
      if (!is_null_subtype_ref(cw)) return cw;
    }
    subtype_ref first = subtype_first_subtype(s);
    if (first.subtype_ref_subtype == s.subtype_ref_subtype) {
      // At the end of the walk, partial views get a class-wide subtype made now. Other kinds give
      // null, so callers must allow for that.
      if (fsi(first).type_kind == TYPE_KIND_PRIVATE) return classwide_subtype_of_private_subtype(first);
      if (fsi(first).type_kind == TYPE_KIND_INCOMPLETE) return classwide_subtype_of_incomplete_subtype(first);
      return NULL_SUBTYPE_REF;
    }
    s = first;
  }
  return NULL_SUBTYPE_REF;
}

// S'Class of a partial view, made on first use.
static subtype_ref classwide_of_partial_view(subtype_ref s, bool incomplete) {
  subtype_ref cw = recorded_classwide(s);
  if (!is_null_subtype_ref(cw)) return cw;
  // S'Class of a first subtype is a new type. For a constrained subtype S of private T, the
  // recursion obtains T'Class, and S'Class becomes a secondary subtype of it, so both share one
  // class-wide type.
  if (is_first_subtype(s)) {
    cw = new_classwide_first_subtype(s, incomplete ? false : subtype_is_limited(s));
  } else {
    subtype_ref pre = subtype_pre_constraint_subtype(s);
    subtype_ref pre_cw = classwide_of_partial_view(pre, incomplete);
    cw = new_equivalent_secondary_subtype(pre_cw);
    // The new root marks this subtype as made for S; recorded_classwide compares it to reject a
    // class-wide subtype merely copied along with the constraint.
    rec(cw)->constraint.root_subtype = s;
  }
  rec(s)->constraint.discrim_constraint.classwide_subtype = cw;
  set_subtype_originating_sym_if_null(cw, rec(s)->originating_sym);
  first_subtype_struct &stored = fsi(rec(s)->first_subtype);
  // Using S'Class of a partial view obliges the full type to be tagged, so the need is noted for
  // the completion. This is reached only when the class-wide subtype is new, not when it was
  // already recorded.
  if (stored.type_kind == TYPE_KIND_PRIVATE)
    stored.type_info.private_type_info.completion_must_be_tagged = true;
  else if (stored.type_kind == TYPE_KIND_INCOMPLETE)
    stored.type_info.incomplete_type_info.completion_must_be_tagged = true;
  return cw;
}

subtype_ref classwide_subtype_of_private_subtype(subtype_ref private_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_private(private_subtype), "subtype_is_private(private_subtype)");
  return classwide_of_partial_view(private_subtype, false);
}

subtype_ref classwide_subtype_of_incomplete_subtype(subtype_ref incomplete_subtype) {
  // The kind is taken from the stored first subtype, so the call remains valid after a full view
  // has become visible.
  CONSISTENCY_CHECK_TEXT(
      first_subtype_declared_kind(rec(incomplete_subtype)->first_subtype) == TYPE_KIND_INCOMPLETE,
      "first_subtype_declared_kind( subtype_first_subtype_without_full_view(incomplete_subtype)) == "
      "TYPE_KIND_INCOMPLETE");
  return classwide_of_partial_view(incomplete_subtype, true);
}

// ---------------------------------------------------------------------------
// Completeness
// ---------------------------------------------------------------------------

// Types already found completely defined during one check: a type reached
// along several paths of component types is walked once, so types that
// share their component types cost linear time, not exponential.
typedef std::unordered_set<const _subtype_struct *> complete_types;

// True when the full view and, recursively, its component types are all known. enclosing_types is
// the chain of types now being walked, linked through the callers' stack frames.
static bool completely_defined(subtype_ref subtype, subtype_list *enclosing_types, complete_types *done) {
  subtype_ref full = subtype_first_subtype_full_view(subtype);
  // A type still private or incomplete in its full view has no completion to look into. Types
  // derived from a generic formal are exempt.
  type_kind_enum k = fsi(full).type_kind;
  if ((k == TYPE_KIND_PRIVATE || k == TYPE_KIND_INCOMPLETE) && !subtype_is_derived_from_generic_formal(full))
    return false;
  // A type that is not composite has no components to wait for, so a record may refer to itself
  // through an access type.
  if (!subtype_is_composite(full)) return true;
  if (done->count(rec(full)) != 0) return true;
  subtype_list self{&full, enclosing_types};
  component_type_iterator it;
  start_component_type_iterator(&it, full);
  subtype_ref component;
  while (get_next_component_type(&it, &component)) {
    // Meeting an enclosing type again means that the type contains itself. The chain starts above
    // the current type, so a record T with a component of type T passes this loop at the first
    // level and fails at the second, where T is enclosing.
    for (subtype_list *e = enclosing_types; e != nullptr; e = e->sl_next)
      if (subtypes_are_of_same_type(component, *e->sl_subt)) return false;
    if (!completely_defined(component, &self, done)) return false;
  }
  // Entered only after all components passed. Entering it earlier would let a type that contains
  // itself appear complete. Failures need no record, because the first one ends the whole walk.
  done->insert(rec(full));
  return true;
}

bool subtype_is_completely_defined(subtype_ref subtype) { return subtype_is_completely_defined_rec(subtype, nullptr); }

bool subtype_is_completely_defined_rec(subtype_ref subtype, subtype_list *enclosing_types) {
  // The set lasts for a single check, so its results do not outlive a change in what is visible.
  complete_types done;
  return completely_defined(subtype, enclosing_types, &done);
}
