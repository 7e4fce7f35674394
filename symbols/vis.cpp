// Visibility: the region view stack of the current compilation unit, its
// logical-position marks, and declaration under the homograph rules.
#include <cstring>

#include "diag.h"
#include "lci_units.h"
#include "sym_internal.h"

// Tracks which declarations count at the current point by comparing numbers: each symbol gets a
// logical position in its region, and each open region has a view holding an introduced, a visible
// and a frozen mark to compare it with. Entering a region pushes a view onto current_comp_unit and
// leaving pops it, so that unit must be set first. A declaration is checked for a homograph, given
// a position, and then exposed by raising the visible mark, either at once or in a later call.
// Popped views go to a free list that is shared by the units and backed by one heap.
bool emitter_visibility = false;

static region_view_struct *free_region_view_list = nullptr;
static heap_struct *vis_view_heap = nullptr;

// The views on the free list live in the heap returned here, so both must be dropped together.
// Views still linked from a unit's stack come from the same heap, so no such stack may be used
// after this call.
void vis_reset_state() {
  free_region_view_list = nullptr;
  if (vis_view_heap != nullptr) mr_return_heap(vis_view_heap);
  vis_view_heap = nullptr;
  emitter_visibility = false;
}

// Null both when there is no current unit and when its stack is empty. Several callers dereference
// the result directly and so rely on a region having been entered.
region_view_struct *vis_top_view() {
  return current_comp_unit != nullptr ? current_comp_unit->top_of_vis_stack : nullptr;
}

region_ref vis_current_region() {
  region_view_struct *top = vis_top_view();
  return top != nullptr ? top->region_view_region : NULL_REGION_REF;
}

context_ptr vis_current_context() { return vis_current_region().region_ref_context; }

// A recycled view still holds its old marks, flags and link, so it must go through
// init_region_view before use. The heap is created on the first request that the free list can't
// meet.
static region_view_struct *take_view() {
  region_view_struct *view = free_region_view_list;
  if (view != nullptr) {
    free_region_view_list = view->region_view_next;
    return view;
  }
  if (vis_view_heap == nullptr) vis_view_heap = mr_new_heap();
  return static_cast<region_view_struct *>(mr_alloc(vis_view_heap, sizeof(region_view_struct)));
}

// Must run before the view is pushed, because the flags are inherited from the view that is on top
// at that moment. All three marks start at initial_mark, so a region entered at 0 has nothing
// introduced, visible or frozen.
void init_region_view(region_view_struct *view, region_ref region, logical_position initial_mark) {
  memset(view, 0, sizeof(*view));
  view->region_view_region = region;
  view->region_view_introduced_mark = initial_mark;
  view->region_view_visible_mark = initial_mark;
  view->region_view_frozen_mark = initial_mark;
  region_view_struct *top = vis_top_view();
  if (top != nullptr) {
    view->region_view_uses_cache = top->region_view_uses_cache;
    view->region_view_in_handler = top->region_view_in_handler;
    // Copying this flag inward means that a view with it clear has no view below it with it set.
    // The late-overriding searches depend on this and stop at the first clear flag.
    view->region_view_late_overridings_present = top->region_view_late_overridings_present;
  }
}

static sym_ref view_owner(region_view_struct *view) { return region_containing_sym(view->region_view_region); }

// True when the innermost region belongs to a different unit from the one being compiled, as when
// a child unit is entered into its parent's region. A symbol without an owner or without a unit
// gives false.
static bool owner_is_other_comp_unit(sym_ref owner) {
  if (owner.sym_ref_sym == nullptr) return false;
  comp_unit_ptr unit = sym_comp_unit(owner);
  return unit != nullptr && unit != current_comp_unit;
}

// Sets up the view, pushes it, and only then widens the ancestors, since
// vis_make_ancestor_private_parts_visible starts from the view below the top. The uses cache is
// validated at most once per call: the early return after a change skips the second test, which
// would only repeat the work.
void vis_enter_region(region_ref region, logical_position initial_mark) {
  region_view_struct *view = take_view();
  init_region_view(view, region, initial_mark);
  sym_ref owner = region_containing_sym(region);
  if (owner.sym_ref_sym != nullptr) {
    sym_ref body = owner;
    // For a generic package the body's late overridings are looked up on its current instance,
    // because the test below needs an ordinary package symbol.
    if (body.sym_ref_sym->sym_kind == SYM_KIND_GENERIC_PKG && body.sym_ref_sym->sym_current_instance != nullptr) {
      body = sym_current_instance(body);
    }
    if (body.sym_ref_sym->sym_kind == SYM_KIND_PKG && pkg_is_body(sym_to_pkg_sym(body)) &&
        pkg_body_has_late_overridings(sym_to_pkg_sym(body))) {
      view->region_view_late_overridings_present = true;
    }
  }
  view->region_view_next = current_comp_unit->top_of_vis_stack;
  current_comp_unit->top_of_vis_stack = view;
  if (initial_mark > REGION_END_VISIBLE_PART) {
    bool changed = false;
    if (owner.sym_ref_sym != nullptr && sym_is_library_unit(owner)) changed = vis_make_ancestor_private_parts_visible();
    // A body starts outside any exception handler, so the flag inherited from the enclosing view
    // is cleared. Other initial marks keep the inherited value.
    if (initial_mark == REGION_BEGIN_BODY_PART) view->region_view_in_handler = false;
    if (changed) {
      vis_validate_uses_cache();
      return;
    }
  }
  int kind = owner.sym_ref_sym != nullptr ? owner.sym_ref_sym->sym_kind : -1;
  // Regions with use clauses need the cache brought up to date, and so does a package entered at
  // or past the start of its body, even if this region part has no use clauses itself.
  if (region_has_uses(region) ||
      ((kind == SYM_KIND_PKG || kind == SYM_KIND_GENERIC_PKG) && view->region_view_introduced_mark >= REGION_BEGIN_BODY_PART)) {
    vis_validate_uses_cache();
  }
}

// Does nothing on an empty stack. The popped view can be handed out again by the next
// vis_enter_region, so pointers to it must not be kept across this call.
void vis_exit_region() {
  region_view_struct *view = current_comp_unit->top_of_vis_stack;
  if (view == nullptr) return;
  current_comp_unit->top_of_vis_stack = view->region_view_next;
  view->region_view_next = free_region_view_list;
  free_region_view_list = view;
}

// Builds a fresh stack of at most two views: an ownerless outermost region and, inside it, the
// region of the standard package. The second is left out when the standard unit is itself being
// compiled, or is not there yet.
void vis_initialize() {
  while (current_comp_unit->top_of_vis_stack != nullptr) vis_exit_region();
  current_comp_unit->augmented_sym_map = new_aug_mapping_table();
  region_ref outermost = new_empty_region(NULL_SYM_REF, 0, false, 0);
  vis_enter_region(outermost, 0);
  if (standard_cu != nullptr && standard_cu->sym.sym_ref_sym != nullptr && standard_cu != current_comp_unit) {
    sym_ref standard = NULL_SYM_REF;
    add_to_aug_mapping_table(standard_cu->sym, &standard);
    if (standard.sym_ref_sym != nullptr) {
      // Introduced but not made visible: in the outermost view the introduced mark goes from 0 to
      // 1, the symbol gets position 1, and the visible mark stays 0. vis_make_standard_visible
      // opens both views later.
      vis_introduce(standard);
      vis_enter_region(pkg_region(sym_to_pkg_sym(standard)), 0);
    }
  }
}

void vis_make_standard_visible() {
  region_view_struct *top = vis_top_view();
  CONSISTENCY_CHECK_TEXT(top != nullptr && region_nesting_level(top->region_view_region) == NESTING_LEVEL_OF_STANDARDS_REGION,
                         "region_nesting_level(innermost region) == NESTING_LEVEL_OF_STANDARDS_REGION");
  // The standard package's own view and the outermost view below it are opened together, so that
  // the package's name and its contents become visible at the same time.
  region_view_struct *views[2] = {top, top->region_view_next};
  for (region_view_struct *view : views) {
    if (view == nullptr) continue;
    view->region_view_visible_mark = REGION_END_VISIBLE_PART;
    // The introduced mark is only ever raised here, so a view that is already further on keeps its
    // place.
    if (view->region_view_introduced_mark < REGION_END_VISIBLE_PART) {
      view->region_view_introduced_mark = REGION_END_VISIBLE_PART;
    }
  }
}

// Needs an open region. The visible mark is set outright, while the introduced mark moves only if
// it is still within the visible part, so positions already given out in the private part are not
// reused.
void vis_enter_private_part() {
  region_view_struct *top = vis_top_view();
  top->region_view_visible_mark = REGION_BEGIN_PRIVATE_PART;
  if (top->region_view_introduced_mark <= REGION_END_VISIBLE_PART) {
    top->region_view_introduced_mark = REGION_BEGIN_PRIVATE_PART;
  }
  if (vis_make_ancestor_private_parts_visible()) vis_validate_uses_cache();
}

static bool owner_belongs_to_private_unit(sym_ref owner) {
  if (owner.sym_ref_sym == nullptr) return false;
  comp_unit_ptr unit = sym_comp_unit(owner);
  return unit != nullptr && unit->is_private;
}

// Opens the private parts of the enclosing units, working outward from the view below the top. The
// result tells the callers here whether the uses cache must be validated; it is also true when an
// ancestor was already open or the walk reached the bottom of the stack, so true does not prove
// that a mark moved.
bool vis_make_ancestor_private_parts_visible() {
  region_view_struct *top = vis_top_view();
  sym_ref owner = view_owner(top);
  if (owner.sym_ref_sym == nullptr || sym_comp_unit(owner) == nullptr) return false;
  // Neither a private unit nor a subunit widens its ancestors here.
  if (current_comp_unit->is_private || current_comp_unit->is_subunit) return false;
  bool changed = false;
  for (region_view_struct *view = top->region_view_next; view != nullptr; view = view->region_view_next) {
    if (region_nesting_level(view->region_view_region) == NESTING_LEVEL_OF_STANDARDS_REGION) return changed;
    // An ancestor that is already open ends the walk, and the views beyond it are left as they
    // are.
    if (view->region_view_visible_mark == REGION_END_PRIVATE_PART) return true;
    // This is the visible mark that vis_introduce_without_homograph_check leaves after entering a
    // unit at the end of another unit's visible part. Such an ancestor is not opened, and neither
    // is anything outside it.
    if (view->region_view_visible_mark == REGION_END_VISIBLE_PART - 1) return changed;
    view->region_view_visible_mark = REGION_END_PRIVATE_PART;
    if (view->region_view_introduced_mark < REGION_END_PRIVATE_PART) {
      view->region_view_introduced_mark = REGION_END_PRIVATE_PART;
    }
    changed = true;
    // A private ancestor is opened itself but ends the walk, so the units around it keep their
    // marks.
    if (owner_belongs_to_private_unit(view_owner(view))) return true;
  }
  return true;
}

// Winds the region back to the place of the stub. With a stub at position 12 both marks become 12,
// so an explicit declaration at 13 is beyond the introduced mark and vis_find_prior_homograph
// passes over it.
void vis_set_subunit_visibility_in_current_region(sym_ref stub) {
  region_view_struct *top = vis_top_view();
  CONSISTENCY_CHECK_TEXT(sym_is_body_stub(stub), "sym_is_body_stub(stub)");
  CONSISTENCY_CHECK_TEXT(region_is_part_of_region(sym_containing_region(stub), top->region_view_region),
                         "region_is_part_of_region(sym_containing_region(stub), innermost region)");
  top->region_view_introduced_mark = stub.sym_ref_sym->sym_logical_position;
  top->region_view_visible_mark = stub.sym_ref_sym->sym_logical_position;
}

// The second half of a two-step declaration. Everything entered since the last call becomes
// visible together, which lets a caller analyse the rest of a declaration before its own name can
// be seen.
void vis_make_introduced_declarations_visible() {
  region_view_struct *top = vis_top_view();
  top->region_view_visible_mark = top->region_view_introduced_mark;
}

// Freezes up to the visible mark, not the introduced one, so a declaration that is introduced but
// not yet visible stays outside.
void vis_freeze_current_region() {
  region_view_struct *top = vis_top_view();
  top->region_view_frozen_mark = top->region_view_visible_mark;
}

// Searches from the innermost view outward and accepts any part of a view's region, so a symbol
// declared in a specification is matched with the view of the corresponding body. Null means that
// the region is not open.
static region_view_struct *enclosing_view(region_ref region) {
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    if (region_is_part_of_region(region, view->region_view_region)) return view;
  }
  return nullptr;
}

// The region must be open; vis_region_is_enclosing gives the answer beforehand.
logical_position vis_enclosing_region_frozen_mark(region_ref region) {
  region_view_struct *view = enclosing_view(region);
  CONSISTENCY_CHECK_TEXT(view != nullptr, "vis_region_is_enclosing(region)");
  return view->region_view_frozen_mark;
}

logical_position vis_enclosing_region_visible_mark(region_ref region) {
  region_view_struct *view = enclosing_view(region);
  CONSISTENCY_CHECK_TEXT(view != nullptr, "vis_region_is_enclosing(region)");
  return view->region_view_visible_mark;
}

bool vis_region_is_enclosing(region_ref region) { return enclosing_view(region) != nullptr; }

// Outside its region a full view counts only if it lies in the visible part; inside, it must not
// be past the visible mark. emitter_visibility bypasses both tests.
bool vis_full_view_is_visible(sym_ref full_view) {
  if (emitter_visibility) return true;
  logical_position position = full_view.sym_ref_sym->sym_logical_position;
  region_ref region = sym_containing_region(full_view);
  region_view_struct *view = is_null_region_ref(region) ? nullptr : enclosing_view(region);
  if (view == nullptr) return position < REGION_END_VISIBLE_PART;
  if (position <= view->region_view_visible_mark) return true;
  region_view_struct *top = vis_top_view();
  // Exception for a symbol with a current instance that is still being declared. With introduced
  // mark 5 and visible mark 4, the symbol at position 5 is hidden within its own region but
  // visible from a more deeply nested one.
  return full_view.sym_ref_sym->sym_current_instance != nullptr && position == view->region_view_introduced_mark &&
         region_nesting_level(view->region_view_region) < region_nesting_level(top->region_view_region);
}

// ---------------------------------------------------------------------------
// Introducing and declaring
// ---------------------------------------------------------------------------

void vis_introduce_without_homograph_check(sym_ref sym) {
  // Needs an open region. Normally the introduced mark is advanced and becomes the symbol's
  // position, while the visible mark stays behind.
  region_view_struct *top = vis_top_view();
  introduce_sym_in_region(sym, top->region_view_region);
  sym_ref owner = view_owner(top);
  if (owner_is_other_comp_unit(owner)) {
    // A unit added to another unit's region takes the fixed position of the mark instead of a new
    // number. Lowering the visible mark to one below it hides the unit until
    // vis_make_introduced_declarations_visible raises it again.
    logical_position mark = top->region_view_introduced_mark;
    if (mark == REGION_END_VISIBLE_PART || mark == REGION_END_PRIVATE_PART) {
      sym.sym_ref_sym->sym_logical_position = mark;
      top->region_view_visible_mark = mark - 1;
    } else {
      CONSISTENCY_CHECK_TEXT(sym_is_subunit(sym), "sym_is_subunit(sym)");
      CONSISTENCY_CHECK_TEXT(mark >= REGION_BEGIN_BODY_PART, "introduced_mark >= REGION_BEGIN_BODY_PART");
      sym.sym_ref_sym->sym_logical_position = REGION_BEGIN_BODY_PART;
    }
  } else {
    // Incremented before use: with the mark at 4, the new symbol gets position 5 and the mark
    // stays at 5.
    top->region_view_introduced_mark += 1;
    sym.sym_ref_sym->sym_logical_position = top->region_view_introduced_mark;
    // Packages and subprograms declared in a package specification with a foreign convention take
    // over that convention if their own is still Ada. Renamings and instances are left out.
    if (owner.sym_ref_sym != nullptr && owner.sym_ref_sym->sym_kind == SYM_KIND_PKG &&
        pkg_is_spec(sym_to_pkg_sym(owner)) && sym_convention(owner) != CONVENTION_ADA &&
        sym_convention(sym) == CONVENTION_ADA) {
      int kind = sym.sym_ref_sym->sym_kind;
      if ((kind == SYM_KIND_PKG && !pkg_is_renaming(sym_to_pkg_sym(sym)) && !pkg_is_instance(sym_to_pkg_sym(sym))) ||
          (kind == SYM_KIND_SUBP && subp_kind(sym_to_subp_sym(sym)) != SUBP_KIND_RENAMING &&
           !subp_is_instance(sym_to_subp_sym(sym)))) {
        set_sym_default_convention(sym, sym_convention(owner));
      }
    }
  }
  if (switch_save_xref_info && current_comp_unit != standard_cu && xref_def_should_be_built(sym)) xref_build_def(sym);
}

// Looks only in the innermost region. An explicit homograph is preferred over an inherited one,
// whatever order the meanings come in. On not_found *prior is left untouched, so callers must test
// the status before reading it.
lookup_status_enum vis_find_prior_homograph(sym_ref sym, sym_ref *prior) {
  region_view_struct *top = vis_top_view();
  bool new_overloadable = sym_is_overloadable(sym);
  sym_ref remembered = NULL_SYM_REF;
  region_meanings_iterator iterator;
  start_region_meanings_iterator(&iterator, sym.sym_ref_sym->sym_designator, top->region_view_region);
  sym_ref meaning;
  while (get_next_meaning(&iterator, &meaning)) {
    if (meaning.sym_ref_sym == sym.sym_ref_sym) continue;
    logical_position position = meaning.sym_ref_sym->sym_logical_position;
    bool inherited = sym_is_inherited_subp(meaning);
    // Explicit declarations past the introduced mark do not count yet. This is what hides the
    // declarations that follow a stub once the marks have been wound back. Inherited operations
    // are exempt and are judged by the next test.
    if (position > top->region_view_introduced_mark && !inherited) continue;
    // An inherited operation that was hidden still counts if its original position was recorded,
    // as vis_declare_inherited_subprogram does for homographs that hide each other. Without one it
    // is passed over.
    if (inherited && position > REGION_SEEN_WHOLE && subp_sym_original_position(sym_to_subp_sym(meaning)) == 0) continue;
    if (!sym_is_overloadable(meaning)) {
      *prior = meaning;
      return visible;
    }
    if (!new_overloadable) {
      // A new name that can't be overloaded simply hides inherited subprograms, so they are no
      // conflict.
      if (inherited) continue;
      *prior = meaning;
      return visible;
    }
    profile_ref new_profile = subp_profile(sym_to_subp_sym(sym));
    // Without a profile, conformance can't be tested, so an overloadable meaning is not reported
    // as a homograph.
    if (new_profile.profile_ref_profile == nullptr) return not_found;
    if (!sym_profiles_are_type_conformant(new_profile, subp_profile(sym_to_subp_sym(meaning)))) continue;
    if (inherited) {
      // Only the first conformant inherited operation is kept, and the scan goes on in case an
      // explicit one follows.
      if (remembered.sym_ref_sym == nullptr) remembered = meaning;
      continue;
    }
    *prior = meaning;
    return visible;
  }
  if (remembered.sym_ref_sym != nullptr) {
    *prior = remembered;
    return visible;
  }
  return not_found;
}

static source_position sym_position(sym_ref sym) {
  return sym.sym_ref_sym->sym_designator != nullptr ? designator_source_position(sym.sym_ref_sym->sym_designator)
                                                    : NULL_SOURCE_POSITION;
}

// The symbol is introduced in every case, even after an error, so that later references to it can
// still be resolved.
static void declare_or_introduce(sym_ref sym) {
  sym_ref prior;
  if (vis_find_prior_homograph(sym, &prior) == visible) {
    // Overriding an inherited subprogram is legal unless a protected operation or task entry
    // implements it. Even then the override is recorded after the message, and the inherited
    // operation leaves the region's list of abstract subprograms because it no longer needs
    // overriding.
    if (sym_is_inherited_subp(prior)) {
      subp_sym_ref inherited = sym_to_subp_sym(prior);
      if (subp_is_implemented_by_protected_operation(inherited)) {
        error_msg("9.4(11.5)", sym_position(sym), nullptr, "For protected types, the inherited subprogram %s %s",
                  "can't be overridden if it is implemented by", "protected operation");
      }
      if (subp_is_implemented_by_task_entry(inherited)) {
        error_msg("9.1(9.6)", sym_position(sym), nullptr, "For task types, the inherited subprogram %s %s",
                  "can't be overridden if it is implemented by", "task entry");
      }
      if (sym.sym_ref_sym->sym_kind == SYM_KIND_SUBP) {
        set_subp_overrides(sym_to_subp_sym(sym), true);
        remove_from_region_abs_subp_list(vis_current_region(), prior);
      }
    } else {
      CONSISTENCY_CHECK_TEXT(!sym_is_inherited_subp(sym), "!sym_is_inherited_subp(sym)");
      error_msg("8.3(26)", sym_position(sym), "Introducing new declaration anyway", "Illegal to override declaration in same region");
    }
  }
  vis_introduce_without_homograph_check(sym);
}

// Leaves the visible mark for the caller to raise; vis_declare does both steps.
void vis_introduce(sym_ref sym) { declare_or_introduce(sym); }

void vis_declare(sym_ref sym) {
  declare_or_introduce(sym);
  vis_make_introduced_declarations_visible();
}

// Enters an inherited operation into the innermost region at `position`,
// leaving the marks as they are.
static void introduce_inherited_at(sym_ref sym, logical_position position) {
  region_view_struct *top = vis_top_view();
  introduce_sym_in_region(sym, top->region_view_region);
  sym.sym_ref_sym->sym_logical_position = position;
  if (position > REGION_SEEN_WHOLE) remove_from_region_abs_subp_list(top->region_view_region, sym);
}

// Decides whether an inherited operation is visible, hidden or overridden by comparing it with an
// existing homograph, then enters it at the resulting position. Here `position` is chosen by the
// caller and the introduced mark is not advanced.
void vis_declare_inherited_subprogram(subp_sym_ref inherited, logical_position position) {
  sym_ref sym = subp_sym_to_sym(inherited);
  CONSISTENCY_CHECK_TEXT(subp_is_inherited(inherited), "subp_is_inherited(inherited_subp)");
  if (!subp_is_inherited(inherited)) return;
  // Positions this far on are entered directly, without looking for a homograph.
  if (position >= REGION_SEEN_WHOLE) {
    introduce_inherited_at(sym, position);
    return;
  }
  sym_ref prior;
  if (vis_find_prior_homograph(sym, &prior) != visible) {
    introduce_inherited_at(sym, position);
    if (position <= REGION_END_PRIVATE_PART) {
      region_view_struct *top = vis_top_view();
      sym_ref owner = view_owner(top);
      int kind = owner.sym_ref_sym != nullptr ? owner.sym_ref_sym->sym_kind : -1;
      logical_position mark = top->region_view_introduced_mark;
      // The primitive check is made only while the innermost region is a package specification.
      // For a generic package the formal part is excluded as well.
      if ((kind == SYM_KIND_PKG && mark < REGION_BEGIN_BODY_PART) ||
          (kind == SYM_KIND_GENERIC_PKG && mark >= REGION_AFTER_FORMAL_PART && mark <= REGION_END_PRIVATE_PART)) {
        check_for_primitive(inherited);
      }
    }
    return;
  }
  // A homograph that can't be overloaded, such as an object of the same name, hides the operation
  // for good.
  if (!sym_is_overloadable(prior)) {
    introduce_inherited_at(sym, REGION_NEVER_VISIBLE);
    return;
  }
  subp_sym_ref p = sym_to_subp_sym(prior);
  logical_position result = position;
  if (prior.sym_ref_sym->sym_logical_position == position) {
    // Two inherited homographs that become visible together.
    subp_status_enum new_status = subp_status(inherited);
    subp_status_enum old_status = subp_status(p);
    // The status values are compared by their order: the higher one overrides the lower. If the
    // new operation loses, it is still entered, but at REGION_NEVER_VISIBLE.
    if (new_status > old_status) {
      subp_sub1_overrides_sub2(inherited, p);
    } else if (new_status < old_status) {
      subp_sub1_overrides_sub2(p, inherited);
      result = REGION_NEVER_VISIBLE;
    } else if (new_status != SUBP_HAS_BODY &&
               profiles_are_fully_conformant(subp_profile(inherited), subp_profile(p))) {
      subp_sub1_overrides_sub2(inherited, p);
    } else {
      // Neither operation wins, so both are hidden. Their original positions are kept so that a
      // later declaration can still find and override them. The old position must be saved before
      // the next assignment replaces it.
      set_subp_sym_original_position(inherited, position);
      set_subp_sym_original_position(p, prior.sym_ref_sym->sym_logical_position);
      prior.sym_ref_sym->sym_logical_position = REGION_NEVER_VISIBLE;
      remove_from_region_abs_subp_list(vis_current_region(), prior);
      result = REGION_NEVER_VISIBLE;
    }
  } else if (position == subp_sym_original_position(p)) {
    set_subp_sym_original_position(inherited, position);
    result = REGION_NEVER_VISIBLE;
  } else if (subp_is_inherited(p)) {
    subp_sub1_overrides_sub2(inherited, p);
  } else {
    // An explicit declaration already overrides the operation.
    set_subp_is_overridden(inherited);
    set_subp_overrides(p, true);
    remove_from_region_abs_subp_list(vis_current_region(), sym);
    if (subp_is_dispatching(inherited) && p.sym_ref_sym->primitive_info != nullptr) {
      int32_t new_index = inherited.sym_ref_sym->primitive_info->dispatching_index;
      // Taken by reference so that the assignment below updates the explicit subprogram itself. If
      // it has -1 and the inherited operation has index 3, it takes over 3; another inherited
      // operation that it overrides must then have 3 as well.
      int32_t &old_index = p.sym_ref_sym->primitive_info->dispatching_index;
      if (old_index == -1) {
        CONSISTENCY_CHECK_TEXT(new_index != -1, "new_index != -1");
        old_index = new_index;
      } else {
        CONSISTENCY_CHECK_TEXT(old_index == new_index, "old_index == new_index");
      }
    }
    set_inherited_subp_implemented_by(inherited, p);
  }
  introduce_inherited_at(sym, result);
}

// A null result covers two cases: there is no earlier declaration, which is silent, or there is
// one that this type can't complete, which is reported. Only an incomplete or private first
// subtype that is not a generic formal can be completed.
subtype_sym_ref vis_find_corresponding_partial_type(subtype_sym_ref type_decl) {
  sym_ref decl = subtype_sym_to_sym(type_decl);
  sym_ref prior = NULL_SYM_REF;
  if (vis_lookup_corresponding_declaration(decl, &prior) != visible || prior.sym_ref_sym == nullptr) {
    return NULL_SUBTYPE_SYM_REF;
  }
  if (prior.sym_ref_sym->sym_kind == SYM_KIND_SUBTYPE) {
    subtype_ref partial = subtype_sym_subtype(sym_to_subtype_sym(prior));
    if (partial.subtype_ref_subtype != nullptr && is_first_subtype(partial)) {
      type_kind_enum kind = subtype_type_kind(partial);
      if ((kind == TYPE_KIND_INCOMPLETE || kind == TYPE_KIND_PRIVATE) && !subtype_is_generic_formal(partial)) {
        if (switch_save_xref_info && current_comp_unit != standard_cu) xref_build_completion(prior, sym_position(decl));
        return sym_to_subtype_sym(prior);
      }
    }
  }
  error_msg(nullptr, sym_position(decl), "Declaring type anyway", "Illegal homograph %s found in current region",
            designator_chars(decl.sym_ref_sym->sym_designator));
  return NULL_SUBTYPE_SYM_REF;
}

// Within a unit's own regions this is just the homograph search. When the innermost region belongs
// to another unit, the completion is a library unit, and its specification is looked for in the
// library under that parent. *declaration is set only when the result is visible.
lookup_status_enum vis_lookup_corresponding_declaration(sym_ref completion, sym_ref *declaration) {
  sym_ref prior = NULL_SYM_REF;
  lookup_status_enum status = vis_find_prior_homograph(completion, &prior);
  // An inherited subprogram can't be the earlier declaration of something that is not a
  // subprogram.
  if (status == visible && sym_is_inherited_subp(prior) && completion.sym_ref_sym->sym_kind != SYM_KIND_SUBP) {
    status = not_found;
  }
  region_view_struct *top = vis_top_view();
  sym_ref owner = view_owner(top);
  if (!owner_is_other_comp_unit(owner)) {
    if (status == visible) *declaration = prior;
    return status;
  }
  if (status == visible) {
    // The specification has already been entered into the parent's region, so the symbol found
    // there is used and the library is not searched.
    if (sym_is_library_unit(prior) && sym_is_library_unit(completion)) {
      CONSISTENCY_CHECK_TEXT(prior.sym_ref_sym->sym_unaugmented_sym != nullptr, "sym_is_augmented(prior)");
      *declaration = prior;
      return visible;
    }
    if (completion.sym_ref_sym->sym_kind == SYM_KIND_SUBP &&
        subp_profile(sym_to_subp_sym(completion)).profile_ref_profile == nullptr) {
      return not_found;
    }
    source_position prior_position = prior.sym_ref_sym->sym_designator != nullptr
                                         ? designator_source_position(prior.sym_ref_sym->sym_designator)
                                         : NULL_SOURCE_POSITION;
    // The conflict is reported, but the library search below still runs, so the caller may receive
    // a specification all the same.
    error_msg("8.3(26)", sym_current_token_position(), "Continuing", "Library unit conflicts with declaration %s %ld",
              "in parent unit at line", static_cast<long>(srcpos_line(prior_position)));
  }
  // Any completion that is not a subprogram is searched for as a package.
  sym_kind_enum kind = completion.sym_ref_sym->sym_kind == SYM_KIND_SUBP ? SYM_KIND_SUBP : SYM_KIND_PKG;
  comp_unit_ptr parent = sym_comp_unit(owner);
  comp_unit_ptr spec = lci_find_lib_unit_spec(parent, completion.sym_ref_sym->sym_designator, kind);
  if (spec == nullptr) return not_found;
  *declaration = spec->sym;
  return visible;
}
