// Queries about the constructs that enclose the current point of analysis.
#include "diag.h"
#include "sym_internal.h"

// Answers questions about nesting in two ways: by walking the view stack from the innermost region
// outward, or by following sym_enclosing_sym from the innermost region's owner. Symbol kinds tell
// what encloses the current point, and the introduced mark tells which part of it has been
// reached. The functions differ mainly in which constructs they look through and which end the
// search. Nearly all of them only read; vis_record_late_overriding changes the top view and the
// package body, and vis_check_exit reports errors.
static sym_ref innermost_owner() {
  region_view_struct *top = vis_top_view();
  return top != nullptr ? region_containing_sym(top->region_view_region) : NULL_SYM_REF;
}

// Gives 0 when no region is open. The callers also look at the owner, which is null in that case,
// so the 0 does not lead to a positive answer.
static logical_position introduced_mark() {
  region_view_struct *top = vis_top_view();
  return top != nullptr ? top->region_view_introduced_mark : 0;
}

// Returns -1 for a missing owner, so the switches below can treat an ownerless region as a case of
// its own.
static int owner_kind(sym_ref owner) { return owner.sym_ref_sym != nullptr ? owner.sym_ref_sym->sym_kind : -1; }

// True while the innermost region still belongs to another unit, such as the parent of a child
// unit, which means that the current unit's own region has not been entered.
bool vis_at_comp_unit_level() {
  sym_ref owner = innermost_owner();
  if (owner.sym_ref_sym == nullptr) return false;
  comp_unit_ptr unit = sym_comp_unit(owner);
  return unit != nullptr && unit != current_comp_unit;
}

// Unlike vis_at_comp_unit_level, this also accepts an owner that is the current unit itself.
bool vis_immediately_enclosed_in_comp_unit() {
  sym_ref owner = innermost_owner();
  return owner.sym_ref_sym != nullptr && sym_comp_unit(owner) != nullptr;
}

bool vis_immediately_enclosed_in_library_unit() {
  sym_ref owner = innermost_owner();
  return owner.sym_ref_sym != nullptr && sym_is_library_unit(owner);
}

// A generic package has its formal part before the specification proper, so it needs a lower bound
// that an ordinary package does not.
bool vis_immediately_enclosed_in_pkg_spec() {
  int kind = owner_kind(innermost_owner());
  logical_position mark = introduced_mark();
  if (kind == SYM_KIND_PKG) return mark < REGION_BEGIN_BODY_PART;
  if (kind == SYM_KIND_GENERIC_PKG) return mark >= REGION_AFTER_FORMAL_PART && mark <= REGION_END_PRIVATE_PART;
  return false;
}

bool vis_immediately_enclosed_in_pkg_spec_visible_part() {
  return vis_immediately_enclosed_in_pkg_spec() && introduced_mark() < REGION_BEGIN_PRIVATE_PART;
}

// The introduced mark is used, so this turns true as soon as vis_enter_private_part has moved it,
// before anything is declared there.
bool vis_immediately_enclosed_in_private_part() {
  return vis_immediately_enclosed_in_pkg_spec() && introduced_mark() > REGION_END_VISIBLE_PART;
}

bool vis_immediately_enclosed_in_pkg_body() {
  int kind = owner_kind(innermost_owner());
  return (kind == SYM_KIND_PKG || kind == SYM_KIND_GENERIC_PKG) && introduced_mark() > REGION_END_PRIVATE_PART;
}

bool vis_immediately_enclosed_in_subp_body() {
  int kind = owner_kind(innermost_owner());
  return (kind == SYM_KIND_SUBP || kind == SYM_KIND_GENERIC_SUBP) && introduced_mark() > REGION_END_PRIVATE_PART;
}

// Uses the visible mark, not the introduced one: statements begin once it has reached
// REGION_SEEN_WHOLE.
bool vis_in_stmts() {
  region_view_struct *top = vis_top_view();
  return top != nullptr && top->region_view_visible_mark > REGION_SEEN_WHOLE - 1;
}

// Accepts a symbol from any part of the current region, so in a body it also covers the
// specification's declarations. vis_sym_in_current_region_part demands the very same part.
bool vis_sym_in_current_region(sym_ref sym) {
  return region_is_part_of_region(sym_containing_region(sym), vis_current_region());
}

bool vis_sym_in_current_region_part(sym_ref sym) {
  return region_parts_are_equal(sym_containing_region(sym), vis_current_region());
}

// Blocks, loops and ownerless regions are looked through. Anything else that is not callable, such
// as a package or a task, ends the search with a null result, so a subprogram further out is not
// found from inside a nested package.
sym_ref vis_innermost_callable_construct() {
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    sym_ref owner = region_containing_sym(view->region_view_region);
    switch (owner_kind(owner)) {
      case -1:
      case SYM_KIND_BLOCK_STMT:
      case SYM_KIND_LOOP_STMT:
        continue;
      case SYM_KIND_SUBP:
      case SYM_KIND_ACCEPT_STMT:
        return owner;
      case SYM_KIND_GENERIC_SUBP:
        // Inside a generic subprogram the callable symbol is its current instance, not the generic
        // itself.
        return sym_current_instance(owner);
      default:
        return NULL_SYM_REF;
    }
  }
  return NULL_SYM_REF;
}

// Looks through every other construct, packages and ordinary subprograms included, and so can find
// an accept statement or entry body well outside the nearest body.
sym_ref vis_innermost_entry_body_or_accept() {
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    sym_ref owner = region_containing_sym(view->region_view_region);
    int kind = owner_kind(owner);
    if (kind == SYM_KIND_ACCEPT_STMT) return owner;
    if (kind == SYM_KIND_SUBP && subp_is_entry_body(sym_to_subp_sym(owner))) return owner;
  }
  return NULL_SYM_REF;
}

// Follows the enclosing symbols outward until the exit finds its loop or meets a construct that it
// may not leave. For an exit naming Outer from a loop Inner inside Outer, Inner does not match,
// the walk moves on, and Outer ends it without a message.
void vis_check_exit(sym_ref named_loop, source_position position) {
  sym_ref s = innermost_owner();
  while (s.sym_ref_sym != nullptr) {
    switch (s.sym_ref_sym->sym_kind) {
      case SYM_KIND_PKG:
      case SYM_KIND_SUBP:
      case SYM_KIND_GENERIC_PKG:
      case SYM_KIND_GENERIC_SUBP:
      case SYM_KIND_ACCEPT_STMT:
        error_msg("5.7(4)", position, "Continuing", "Exit statement cannot transfer control outside a %s",
                  "subprogram, package or accept_statement");
        return;
      case SYM_KIND_LOOP_STMT:
        // An exit without a name leaves the innermost loop, so the first loop reached is enough.
        if (named_loop.sym_ref_sym == nullptr) return;
        {
          // A loop made without a name (after a syntax error) is never the
          // one named.
          designator_ptr here = s.sym_ref_sym->sym_designator;
          designator_ptr named = named_loop.sym_ref_sym->sym_designator;
          // Names are compared in canonical form, because the loop and the exit statement have
          // separate designators for the same name.
          if (here != nullptr && named != nullptr && designator_canon(here) == designator_canon(named)) return;
        }
        break;
      default:
        break;
    }
    s = sym_enclosing_sym(s);
  }
}

// ---------------------------------------------------------------------------
// Task and protected units
// ---------------------------------------------------------------------------

// The subtype of a type owner, or of a single task or protected object.
static subtype_ref owner_subtype(sym_ref owner) {
  switch (owner_kind(owner)) {
    case SYM_KIND_SUBTYPE:
      return subtype_sym_subtype(sym_to_subtype_sym(owner));
    case SYM_KIND_OBJ:
      return obj_subtype(sym_to_obj_sym(owner));
    default:
      return NULL_SUBTYPE_REF;
  }
}

// The null and kind tests come first, so the task and protected queries below are made only on a
// subtype of the matching kind.
static bool is_unit_subtype(subtype_ref subtype, type_kind_enum kind) {
  return subtype.subtype_ref_subtype != nullptr && subtype_type_kind(subtype) == kind;
}
static bool is_task_subtype(subtype_ref s) { return is_unit_subtype(s, TYPE_KIND_TASK) && subtype_is_task(s); }
static bool is_task_body_subtype(subtype_ref s) { return is_unit_subtype(s, TYPE_KIND_TASK) && subtype_is_task_body(s); }
static bool is_protected_subtype(subtype_ref s) {
  return is_unit_subtype(s, TYPE_KIND_PROTECTED) && subtype_is_protected(s);
}
static bool is_protected_body_subtype(subtype_ref s) {
  return is_unit_subtype(s, TYPE_KIND_PROTECTED) && subtype_is_protected_body(s);
}

bool vis_immediately_enclosed_in_protected_unit() { return is_protected_subtype(owner_subtype(innermost_owner())); }

// The protected test also holds for a body, so the body has to be ruled out to leave only the
// definition.
bool vis_immediately_enclosed_in_protected_definition() {
  subtype_ref s = owner_subtype(innermost_owner());
  return is_protected_subtype(s) && !is_protected_body_subtype(s);
}

bool vis_immediately_enclosed_in_protected_body() { return is_protected_body_subtype(owner_subtype(innermost_owner())); }

bool vis_immediately_enclosed_in_task_unit() { return is_task_subtype(owner_subtype(innermost_owner())); }

// Returns the null subtype both outside a task and inside a task body.
subtype_ref vis_immediately_enclosing_task_definition() {
  subtype_ref s = owner_subtype(innermost_owner());
  return is_task_subtype(s) && !is_task_body_subtype(s) ? s : NULL_SUBTYPE_REF;
}

// Checks every open view and does not stop at subprograms or packages, so code in a procedure
// nested in a task body still counts as in a task.
bool vis_in_task() {
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    if (is_task_subtype(owner_subtype(region_containing_sym(view->region_view_region)))) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Bodies and accept statements
// ---------------------------------------------------------------------------

// Walks the views outward to the innermost subprogram or task body; sets
// *is_task_body when the body found is a task body.
static sym_ref innermost_body(bool *is_task_body) {
  *is_task_body = false;
  // Accept statements are looked through here, unlike in vis_innermost_callable_construct, because
  // they belong to the task body around them. A package ends the search with a null result.
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    sym_ref owner = region_containing_sym(view->region_view_region);
    switch (owner_kind(owner)) {
      case -1:
      case SYM_KIND_BLOCK_STMT:
      case SYM_KIND_LOOP_STMT:
      case SYM_KIND_ACCEPT_STMT:
        continue;
      case SYM_KIND_SUBP:
        return owner;
      case SYM_KIND_GENERIC_SUBP:
        return sym_current_instance(owner);
      case SYM_KIND_SUBTYPE:
      case SYM_KIND_OBJ:
        // A type or object counts only if it is a task body. Others, protected units among them,
        // are passed over and the search goes on outward.
        if (is_task_body_subtype(owner_subtype(owner))) {
          *is_task_body = true;
          return owner;
        }
        continue;
      default:
        return NULL_SYM_REF;
    }
  }
  return NULL_SYM_REF;
}

sym_ref vis_innermost_enclosing_body() {
  bool is_task_body;
  return innermost_body(&is_task_body);
}

// Also false when no body is found at all, since the flag starts out false.
bool vis_innermost_enclosing_body_is_task_body() {
  bool is_task_body;
  innermost_body(&is_task_body);
  return is_task_body;
}

sym_ref vis_enclosing_accept() {
  sym_ref owner = innermost_owner();
  if (owner.sym_ref_sym == nullptr) return NULL_SYM_REF;
  // Starts from the symbol around the innermost owner, so an accept statement that is itself the
  // innermost construct is not returned. Directly inside an accept nested in another one, the
  // result is the outer one.
  for (sym_ref s = sym_enclosing_sym(owner); s.sym_ref_sym != nullptr; s = sym_enclosing_sym(s)) {
    if (s.sym_ref_sym->sym_kind == SYM_KIND_ACCEPT_STMT) return s;
  }
  return NULL_SYM_REF;
}

// Accept statements for other entries are passed over, so the result may lie outside a nearer
// accept.
sym_ref vis_innermost_accept_with_corresponding_decl(sym_ref entry) {
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    sym_ref owner = region_containing_sym(view->region_view_region);
    if (owner_kind(owner) != SYM_KIND_ACCEPT_STMT) continue;
    subp_sym_ref accepted = stmt_sym_accept_corresponding_entry(sym_to_stmt_sym(owner));
    if (sym_refs_are_equal(subp_sym_to_sym(accepted), entry)) return owner;
  }
  return NULL_SYM_REF;
}

// ---------------------------------------------------------------------------
// Generic units
// ---------------------------------------------------------------------------

bool vis_in_generic_subprogram_profile() {
  sym_ref owner = innermost_owner();
  int kind = owner_kind(owner);
  if (kind == SYM_KIND_GENERIC_SUBP) return true;
  if (kind != SYM_KIND_SUBP) return false;
  // The region of a generic subprogram's body can be owned by an ordinary subprogram symbol. In
  // that case the preceding part, which belongs to the generic declaration, shows that it is
  // generic.
  region_ref preceding = region_preceding_part(vis_current_region());
  return preceding.region_ref_region != nullptr &&
         owner_kind(region_containing_sym(preceding)) == SYM_KIND_GENERIC_SUBP;
}

bool vis_enclosed_in_generic_declaration() {
  // Only the innermost region's mark is tested. Once that region has reached its body part, the
  // answer is false, whatever generic units lie further out.
  if (introduced_mark() >= REGION_BEGIN_BODY_PART) return false;
  for (sym_ref s = innermost_owner(); s.sym_ref_sym != nullptr; s = sym_enclosing_sym(s)) {
    if (is_generic_sym_kind(s.sym_ref_sym->sym_kind)) return true;
  }
  return false;
}

// Each level must lie in the visible part of the next one out. At the innermost level the
// introduced mark is tested; after each step outward, the position of the package just left is
// tested instead. A package declared in the private part of a generic package therefore gives
// false, even while its own visible part is being analysed.
bool vis_enclosed_in_generic_pkg_spec_visible_part() {
  logical_position position = introduced_mark();
  sym_ref s = innermost_owner();
  while (s.sym_ref_sym != nullptr && s.sym_ref_sym->sym_kind == SYM_KIND_PKG) {
    if (position > REGION_END_VISIBLE_PART) return false;
    position = s.sym_ref_sym->sym_logical_position;
    s = sym_enclosing_sym(s);
  }
  return s.sym_ref_sym != nullptr && s.sym_ref_sym->sym_kind == SYM_KIND_GENERIC_PKG &&
         position <= REGION_END_VISIBLE_PART;
}

// Like enclosing_view, accepts any part of an open region and not just the part that is on the
// stack.
static bool view_shows(region_ref region) {
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    if (region_is_part_of_region(region, view->region_view_region)) return true;
  }
  return false;
}

// The nearest region that is on the stack: the region itself, or the
// containing region of the first enclosing symbol whose region is.
static region_ref enclosing_visible_region(region_ref region) {
  if (region.region_ref_region == nullptr || view_shows(region)) return region;
  for (sym_ref s = region_containing_sym(region); s.sym_ref_sym != nullptr; s = sym_enclosing_sym(s)) {
    region_ref containing = sym_containing_region(s);
    if (containing.region_ref_region != nullptr && view_shows(containing)) return containing;
  }
  // With nothing open around it, the region is returned unchanged, and the caller's comparison
  // with the open views then decides.
  return region;
}

// Steps back through the earlier parts of a region to the one where it was first declared; a null
// region is returned as it is.
static region_ref first_part(region_ref region) {
  region_ref r = region;
  while (r.region_ref_region != nullptr && r.region_ref_region->region_next != nullptr) r = region_preceding_part(r);
  return r;
}

// Walks outward and reports whether one generic body holds both regions. *region1_in_generic_body
// is a separate answer and can be true when the result is false, as when region2 is null. If
// region1 is in generic body B and region2 is in the generic body A around it, B sets the flag but
// has not passed region2; the walk goes on and A gives true.
bool vis_region_in_same_generic_body(region_ref region1, region_ref region2, bool *region1_in_generic_body) {
  *region1_in_generic_body = false;
  if (region1.region_ref_context == nullptr) return false;
  region_ref r1 = enclosing_visible_region(region1);
  region_ref r2 = enclosing_visible_region(region2);
  bool passed1 = false;
  bool passed2 = false;
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    region_ref region = view->region_view_region;
    // Once a view is no longer within a generic, no view further out is examined.
    if (!region_is_within_generic(region)) return false;
    if (region_parts_are_equal(region, r1)) passed1 = true;
    if (region_parts_are_equal(region, r2)) passed2 = true;
    if (!passed1) continue;
    sym_ref owner = region_containing_sym(region);
    if (owner.sym_ref_sym == nullptr) continue;
    // The owner of a body part need not be of a generic kind, so whether the unit is generic is
    // read from the first part of the region.
    sym_ref first_owner = region_containing_sym(first_part(region));
    if (first_owner.sym_ref_sym == nullptr || !is_generic_sym_kind(first_owner.sym_ref_sym->sym_kind)) continue;
    if (!sym_is_body(owner)) continue;
    *region1_in_generic_body = true;
    if (passed2) return true;
    if (region2.region_ref_context == nullptr) return false;
  }
  return false;
}

// ---------------------------------------------------------------------------
// 'Count
// ---------------------------------------------------------------------------

bool vis_allow_count_attribute(sym_ref entry) {
  // An entry of a protected unit may be named from program units nested inside the body, so the
  // walk can pass through them. For other entries, the first enclosing subprogram, package or
  // generic subprogram ends it with false.
  bool nesting_allowed = entry.sym_ref_sym->sym_kind == SYM_KIND_SUBP &&
                         sym_to_subp_sym(entry).sym_ref_sym->declared_in_protected_unit;
  region_ref entry_region = sym_containing_region(entry);
  for (sym_ref s = innermost_owner(); s.sym_ref_sym != nullptr; s = sym_enclosing_sym(s)) {
    switch (s.sym_ref_sym->sym_kind) {
      case SYM_KIND_SUBP:
        // Being inside a protected entry body is enough; which entry is being named is not
        // compared here.
        if (subp_is_entry_body(sym_to_subp_sym(s)) && sym_to_subp_sym(s).sym_ref_sym->declared_in_protected_unit) {
          return true;
        }
        if (!nesting_allowed) return false;
        break;
      case SYM_KIND_PKG:
      case SYM_KIND_GENERIC_PKG:
      case SYM_KIND_GENERIC_SUBP:
      case SYM_KIND_EXCEPTION:
        if (!nesting_allowed) return false;
        break;
      case SYM_KIND_SUBTYPE: {
        subtype_ref subtype = owner_subtype(s);
        if (is_task_body_subtype(subtype)) {
          // The entry must be declared in the very unit whose body encloses the attribute. Bodies
          // of other units are passed through only if nesting is allowed.
          if (regions_are_equal(entry_region, task_subtype_region(subtype))) return true;
          if (!nesting_allowed) return false;
        } else if (is_protected_body_subtype(subtype)) {
          if (regions_are_equal(entry_region, protected_subtype_region(subtype))) return true;
          if (!nesting_allowed) return false;
        }
        break;
      }
      case SYM_KIND_OBJ: {
        subtype_ref subtype = owner_subtype(s);
        // For a single task or protected object the answer is given at once, without comparing
        // regions or looking further out.
        return is_task_body_subtype(subtype) || is_protected_body_subtype(subtype);
      }
      default:
        break;  // statement symbols
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Late overridings
// ---------------------------------------------------------------------------

// The package body that owns a view's region, through the current instance
// of a generic package body.
static pkg_sym_ref view_pkg_body(region_view_struct *view) {
  sym_ref owner = region_containing_sym(view->region_view_region);
  if (owner_kind(owner) == SYM_KIND_GENERIC_PKG && owner.sym_ref_sym->sym_current_instance != nullptr) {
    owner = sym_current_instance(owner);
  }
  if (owner_kind(owner) != SYM_KIND_PKG || !pkg_is_body(sym_to_pkg_sym(owner))) return NULL_PKG_SYM_REF;
  return sym_to_pkg_sym(owner);
}

// The innermost region must be a package body. Setting the flag on the top view is enough for
// regions entered later, because init_region_view copies it inward.
void vis_record_late_overriding(subtype_ref type, subp_sym_ref overriding) {
  region_view_struct *top = vis_top_view();
  pkg_sym_ref body = top != nullptr ? view_pkg_body(top) : NULL_PKG_SYM_REF;
  CONSISTENCY_CHECK_TEXT(body.sym_ref_sym != nullptr, "sym_is_pkg_body(&enclosing_construct)");
  if (body.sym_ref_sym == nullptr) return;
  record_late_overriding_in_pkg_body(body, type, overriding);
  top->region_view_late_overridings_present = true;
}

// The loop may stop at the first view with a clear flag, since the views below it are then clear
// too. Each body is asked only about overridings up to its view's visible mark, so later ones
// don't count yet.
bool vis_type_has_late_overridings(subtype_ref type) {
  for (region_view_struct *view = vis_top_view(); view != nullptr && view->region_view_late_overridings_present;
       view = view->region_view_next) {
    pkg_sym_ref body = view_pkg_body(view);
    if (body.sym_ref_sym != nullptr && pkg_body_has_late_overridings_for_type(body, type, view->region_view_visible_mark)) {
      return true;
    }
  }
  return false;
}

// Call this only after vis_type_has_late_overridings has returned true for the same type and with
// the view stack unchanged; it repeats that search. The iterator covers the innermost matching
// body only, not the bodies further out.
void vis_start_late_overridings_iterator(late_overridings_iterator *iterator, subtype_ref type) {
  for (region_view_struct *view = vis_top_view(); view != nullptr && view->region_view_late_overridings_present;
       view = view->region_view_next) {
    pkg_sym_ref body = view_pkg_body(view);
    if (body.sym_ref_sym != nullptr && pkg_body_has_late_overridings_for_type(body, type, view->region_view_visible_mark)) {
      start_pkg_body_late_overridings_iterator(iterator, body, type, view->region_view_visible_mark);
      return;
    }
  }
  CONSISTENCY_CHECK_TEXT(false, "vis_type_has_late_overridings(type)");
  *iterator = {};
}

// The iterator must have been started by vis_start_late_overridings_iterator.
bool vis_get_next_late_overriding(late_overridings_iterator *iterator, subp_sym_ref *overriding) {
  return get_next_pkg_body_late_overriding(iterator, overriding);
}
