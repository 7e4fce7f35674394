// Discriminants: where they live, counting, finding and walking them, the
// discriminant constraint of a constrained subtype, inheritance by derived
// types and the physical slot lists of derived types.
#include "subtype_record.h"

// The kinds whose first region holds the discriminants.
static bool kind_holds_discrims(type_kind_enum k) {
  return k == TYPE_KIND_RECORD || k == TYPE_KIND_TASK || k == TYPE_KIND_PROTECTED || k == TYPE_KIND_PRIVATE ||
         k == TYPE_KIND_INCOMPLETE;
}

static bool is_discrim_sym(sym_ref sym) {
  // The null test comes first so that the result of a failed lookup can be passed in directly.
  return !is_null_sym_ref(sym) && sym_kind(sym) == SYM_KIND_OBJ &&
         sym_to_obj_sym(sym).sym_ref_sym->obj_sym_kind == OBJ_KIND_DISCRIM;
}

static component_obj_struct &component_info(obj_sym_ref obj) {
  // A reference is returned because discrim_index is also assigned through it. The callers here
  // pass discriminants only.
  return obj.sym_ref_sym->obj_sym_info.component_obj_info;
}

static source_position designator_position_of(obj_sym_ref obj) {
  designator_ptr d = obj.sym_ref_sym->obj_sym_sym.sym_designator;
  if (d == nullptr || d->designator_source_position_ == nullptr) return NULL_SOURCE_POSITION;
  return designator_source_position(d);
}

bool subtype_is_discriminated(subtype_ref subtype) { return subtype_has_known_discrims(subtype); }

bool subtype_has_unknown_discrims(subtype_ref subtype) {
  // A null subtype counts as having no unknown discriminants.
  if (is_null_subtype_ref(subtype)) return false;
  return fsi(subtype_first_subtype(subtype)).has_unknown_discrims;
}

bool first_subtype_is_visibly_discriminated(subtype_ref first_subtype) {
  return fsi(first_subtype).has_known_discrims;
}

int subtype_number_of_discrims(subtype_ref discriminated_subtype) {
  // This counts the discriminants that can be named, which may be fewer than the slots reported by
  // subtype_number_of_physical_discrims.
  return fsi(subtype_first_subtype(discriminated_subtype)).number_of_known_discrims;
}

int subtype_number_of_physical_discrims(subtype_ref discriminated_subtype) {
  // Slots hidden by a derivation are counted as well. With parent P(A, B) and `type D(X) is new
  // P(A => X, B => 3)`, D has one discriminant but two slots. Without a slot list each
  // discriminant has one slot, so the plain count is right.
  physical_discrim_info_struct *info = fsi(subtype_first_subtype(discriminated_subtype)).physical_discrim_info;
  if (info == nullptr) return subtype_number_of_discrims(discriminated_subtype);
  int count = 0;
  for (; info != nullptr; info = info->next) count++;
  return count;
}

static obj_sym_ref first_discrim(subtype_ref discriminated_subtype) {
  discrim_iterator it;
  start_discrim_iterator(&it, discriminated_subtype);
  obj_sym_ref first;
  // The subtype must have at least one discriminant. On an empty walk the check fires and `first`
  // is null, which is why the callers still test it.
  bool found = get_next_discrim(&it, &first);
  CONSISTENCY_CHECK_TEXT(found, "FALSE");
  return first;
}

bool subtype_discrims_have_defaults(subtype_ref discriminated_subtype) {
  obj_sym_ref first = first_discrim(discriminated_subtype);
  // Looking at the first discriminant is enough, since the language requires defaults for all
  // discriminants of a part or for none.
  return first.sym_ref_sym != nullptr && first.sym_ref_sym->obj_sym_init_expr.tree_info != nullptr;
}

bool subtype_discrims_were_inherited(subtype_ref discriminated_subtype) {
  obj_sym_ref first = first_discrim(discriminated_subtype);
  // The first discriminant speaks for all, because inherit_discrims_from_parent introduces the
  // whole set and a type with its own part inherits none.
  return first.sym_ref_sym != nullptr && component_info(first).is_inherited != 0;
}

bool subtype_has_access_discrims(subtype_ref discriminated_subtype) {
  discrim_iterator it;
  start_discrim_iterator(&it, discriminated_subtype);
  obj_sym_ref d;
  while (get_next_discrim(&it, &d)) {
    subtype_ref s = obj_subtype(d);
    if (is_null_subtype_ref(s) || subtype_is_plastic(s)) continue;
    // Only an anonymous access type makes an access discriminant; one of a named access type does
    // not count.
    if (subtype_type_kind(s) == TYPE_KIND_ACCESS_TO_OBJ && subtype_is_of_anonymous_type(s)) return true;
  }
  return false;
}

// Whether objects of the subtype can be declared without a constraint or
// an initial value.
bool subtype_is_definite(subtype_ref subtype) {
  if (subtype_is_elementary(subtype) || subtype_is_plastic(subtype)) return true;
  if (subtype_is_array(subtype)) return subtype_is_constrained(subtype);
  // Unknown discriminants settle the answer before constraints and defaults are considered. After
  // that, a record with `N : Integer := 0` is definite even when unconstrained, while one with `N
  // : Integer` needs a constraint.
  if (subtype_has_unknown_discrims(subtype)) return false;
  if (!subtype_has_known_discrims(subtype)) return true;
  if (subtype_is_constrained(subtype)) return true;
  return subtype_discrims_have_defaults(subtype);
}

// ---------------------------------------------------------------------------
// Regions
// ---------------------------------------------------------------------------

region_ref discriminated_subtype_region(subtype_ref discriminated_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_discriminated(discriminated_subtype),
                         "subtype_is_discriminated(discriminated_subtype)");
  subtype_ref first = subtype_first_subtype(discriminated_subtype);
  first_subtype_struct *f = &fsi(first);
  // The discriminants of a task or protected type belong to its declaration. For a body, the walk
  // goes back through completion_of, and `f` has to be reloaded because the kind and region are
  // read from it below.
  if ((f->type_kind == TYPE_KIND_TASK && f->type_info.task_type_info.is_body) ||
      (f->type_kind == TYPE_KIND_PROTECTED && f->type_info.protected_type_info.is_body)) {
    first = types_improve_subtype(first.subtype_ref_context, f->completion_of);
    CONSISTENCY_CHECK_TEXT(!is_null_subtype_ref(first) && is_first_subtype(first), "is_first_subtype(first_subtype)");
    f = &fsi(first);
  }
  if (!kind_holds_discrims(f->type_kind)) return NULL_REGION_REF;
  // Every kind that has discriminants keeps its region first in type_info.
  region_ref region = f->type_kind == TYPE_KIND_INCOMPLETE ? f->type_info.incomplete_type_info.discrim_region
                                                           : f->type_info.record_type_info.region;
  // The stored region is relative to the type's own context, so it is re-expressed in the context
  // through which the caller reached the type.
  if (first.subtype_ref_context != nullptr) region = region_with_improved_context(first.subtype_ref_context, region);
  return region;
}

region_ref subtype_discrim_region(subtype_ref first_subtype) { return discriminated_subtype_region(first_subtype); }

region_ref incomplete_subtype_discrim_region(subtype_ref incomplete_subtype) {
  // Unlike discriminated_subtype_region, this does not demand known discriminants, only an
  // incomplete subtype.
  CONSISTENCY_CHECK_TEXT(subtype_is_incomplete(incomplete_subtype), "subtype_is_incomplete(incomplete_subtype)");
  subtype_ref first = subtype_first_subtype(incomplete_subtype);
  return region_with_improved_context(first.subtype_ref_context,
                                      fsi(first).type_info.incomplete_type_info.discrim_region);
}

// ---------------------------------------------------------------------------
// Walking and finding discriminants
// ---------------------------------------------------------------------------

static void start_on_region(discrim_iterator *iterator, region_ref region) {
  // The iterator's whole state is its next declaration. Null there makes get_next_discrim return
  // false at once, so a missing region is simply an empty walk.
  if (is_null_region_ref(region)) {
    iterator->next = NULL_SYM_REF;
    return;
  }
  region_part_decls_iterator it;
  start_region_part_decls_iterator(&it, region);
  iterator->next = it.next;
}

void start_discrim_iterator(discrim_iterator *iterator, subtype_ref discriminated_subtype) {
  // A null or undiscriminated subtype also gives an empty walk, so callers need not test for
  // discriminants first.
  if (is_null_subtype_ref(discriminated_subtype) || !subtype_is_discriminated(discriminated_subtype)) {
    iterator->next = NULL_SYM_REF;
    return;
  }
  start_on_region(iterator, discriminated_subtype_region(discriminated_subtype));
}

void start_visible_discrim_iterator(discrim_iterator *iterator, subtype_ref first_subtype) {
  // Here the discriminants must be visible on the given view itself; a view without them fails the
  // check instead of giving an empty walk.
  CONSISTENCY_CHECK_TEXT(first_subtype_is_visibly_discriminated(first_subtype),
                         "first_subtype_is_visibly_discriminated(first_discriminated_subtype)");
  CONSISTENCY_CHECK_TEXT(is_first_subtype(first_subtype), "is_first_subtype(first_subtype)");
  region_ref region = first_subtype_visible_internal_region(first_subtype);
  start_on_region(iterator, region);
}

bool get_next_discrim(discrim_iterator *iterator, obj_sym_ref *next_discrim) {
  region_part_decls_iterator it{iterator->next};
  sym_ref decl = NULL_SYM_REF;
  // The walk ends at the first declaration that is not a discriminant, so discriminants must come
  // before everything else in the region. For N, M, Comp it yields N and M and then false.
  // Clearing the iterator keeps later calls false as well.
  if (!is_null_sym_ref(it.next) && get_next_decl(&it, &decl) && is_discrim_sym(decl)) {
    iterator->next = it.next;
    *next_discrim = sym_to_obj_sym(decl);
    return true;
  }
  iterator->next = NULL_SYM_REF;
  *next_discrim = NULL_OBJ_SYM_REF;
  return false;
}

obj_sym_ref discrim_by_name(subtype_ref discriminated_subtype, designator_ptr designator) {
  region_ref region = discriminated_subtype_region(discriminated_subtype);
  if (is_null_region_ref(region)) return NULL_OBJ_SYM_REF;
  tree_list_ref list = NULL_TREE_LIST_REF;
  // The region can also hold components, so a name that is found may still not be a discriminant.
  // The test on the first candidate turns that case into null.
  if (vis_lookup_selector_name(designator, region, &list) != visible || list.tree_info == nullptr)
    return NULL_OBJ_SYM_REF;
  sym_ref found = vis_candidate_sym(list, list.tree_info);
  return is_discrim_sym(found) ? sym_to_obj_sym(found) : NULL_OBJ_SYM_REF;
}

// The element of a slot list at `index` (from 1); null past the end.
static physical_discrim_info_struct *slot_at(physical_discrim_info_struct *list, int index) {
  // Zero marks a missing slot or a fixed value elsewhere, so it must not select an element.
  if (index < 1) return nullptr;
  for (int i = 1; list != nullptr && i < index; i++) list = list->next;
  return list;
}

static int list_length(physical_discrim_info_struct *list) {
  int n = 0;
  for (; list != nullptr; list = list->next) n++;
  return n;
}

// The slot of a discriminant of a completed declaration: its ordinal when
// no slot was recorded.
static int slot_of(obj_sym_ref d) {
  // An index of 0 means that no slot was recorded. set_physical_discrim_info_from_parent clears
  // the indexes of the new type while it pairs them, and there it tests discrim_index directly,
  // since this function would already give the ordinal.
  int slot = component_info(d).discrim_index;
  return slot != 0 ? slot : d.sym_ref_sym->obj_sym_sym.sym_logical_position;
}

static obj_sym_ref discrim_with_slot(subtype_ref subtype, int index) {
  discrim_iterator it;
  start_discrim_iterator(&it, subtype);
  obj_sym_ref d;
  // No match means that the slot is hidden in this type: its value was fixed, or it shares the
  // value of another slot.
  while (get_next_discrim(&it, &d))
    if (slot_of(d) == index) return d;
  return NULL_OBJ_SYM_REF;
}

obj_sym_ref subtype_discrim_from_index(subtype_ref subtype, int index) {
  subtype_ref s = subtype;
  // A slot keeps its number through derivation, so one that is hidden here is looked for in the
  // parent, then in the parent's parent. For D(X) derived from P(A => X, B => 3), index 2 matches
  // nothing in D and finds B in P. The guard limits the climb should the parent links not end.
  for (int guard = 0; guard < 10000 && !is_null_subtype_ref(s) && subtype_has_known_discrims(s); guard++) {
    obj_sym_ref d = discrim_with_slot(s, index);
    if (d.sym_ref_sym != nullptr) return d;
    s = subtype_parent(s);
  }
  return NULL_OBJ_SYM_REF;
}

obj_sym_ref subtype_corresponding_discrim(subtype_ref discriminated_subtype, int index) {
  if (!subtype_has_known_discrims(discriminated_subtype)) return NULL_OBJ_SYM_REF;
  physical_discrim_info_struct *list = fsi(subtype_first_subtype(discriminated_subtype)).physical_discrim_info;
  // Each step follows an equivalent slot; a chain never visits a slot twice.
  int steps = list_length(list) + 1;
  for (int step = 0; step < steps; step++) {
    // The answer is a discriminant of this same type, unlike in subtype_discrim_from_index. For
    // `type D(X) is new P(A => X, B => X)`, slot 1 belongs to X and slot 2 has equivalent_index 1,
    // so index 2 leads to X. An equivalent_index of 0 means a fixed value, for which no
    // discriminant exists.
    obj_sym_ref d = discrim_with_slot(discriminated_subtype, index);
    if (d.sym_ref_sym != nullptr) return d;
    physical_discrim_info_struct *info = slot_at(list, index);
    if (info == nullptr || info->equivalent_index == 0) return NULL_OBJ_SYM_REF;
    CONSISTENCY_CHECK_TEXT(info->equivalent_index != index, "info->equivalent_index != index");
    index = info->equivalent_index;
  }
  return NULL_OBJ_SYM_REF;
}

subtype_ref subtype_ancestor_with_specified_discrim_value(subtype_ref discriminated_subtype, int index) {
  CONSISTENCY_CHECK_TEXT(subtype_is_discriminated(discriminated_subtype),
                         "subtype_is_discriminated(discriminated_subtype)");
  subtype_ref first = subtype_first_subtype(discriminated_subtype);
  physical_discrim_info_struct *list = fsi(first).physical_discrim_info;
  physical_discrim_info_struct *info = slot_at(list, index);
  if (info == nullptr) return NULL_SUBTYPE_REF;
  // A hidden slot may name another slot whose value a later derivation
  // fixed: the value is that of the slot at the end of the chain.
  int steps = list_length(list);
  // Suppose slot 2 of a type is equivalent to slot 1, and a later extension has a parent subtype
  // that fixes slot 1 to 7. Asking for index 2 moves on to slot 1, whose equivalent_index is 0,
  // and returns that constrained parent subtype. The loop also ends at a slot that names itself.
  for (int step = 0; step < steps && info->equivalent_index != 0 && info->equivalent_index != index; step++) {
    index = info->equivalent_index;
    info = slot_at(list, index);
    CONSISTENCY_CHECK_TEXT(info != nullptr, "info");
  }
  // The slot must end in a fixed value. Asking about one that still belongs to a discriminant
  // fails here; only an index without any slot gives null.
  CONSISTENCY_CHECK_TEXT(info->equivalent_index == 0, "info->equivalent_index == 0");
  return types_improve_subtype(first.subtype_ref_context, info->ancestor_with_specified_value);
}

// ---------------------------------------------------------------------------
// Discriminant constraints
// ---------------------------------------------------------------------------

void start_discrim_constraint_iterator(discrim_constraint_iterator *iterator, subtype_ref discriminated_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_discriminated(discriminated_subtype),
                         "subtype_is_discriminated(discriminated_subtype)");
  CONSISTENCY_CHECK_TEXT(subtype_is_constrained(discriminated_subtype),
                         "subtype_is_constrained(discriminated_subtype)");
  // The context is kept beside the list so that each expression can be re-expressed in it when it
  // is handed out.
  iterator->context = discriminated_subtype.subtype_ref_context;
  iterator->next = rec(discriminated_subtype)->constraint.discrim_constraint.discrim_assocs;
}

bool get_next_discrim_constraint(discrim_constraint_iterator *iterator, tree_ref *constraint) {
  auto *element = static_cast<_tree_ref_list_struct *>(iterator->next);
  if (element == nullptr) {
    *constraint = NULL_TREE_REF;
    return false;
  }
  // The iterator advances before the expression is handed out. A null expression is still returned
  // with true, so callers must test the tree and not only the result.
  iterator->next = element->tree_ref_next;
  tree_ref expr = element->tree_ref_expr;
  if (iterator->context != nullptr && !is_null_tree_ref(expr))
    expr = tree_with_improved_context(iterator->context, expr);
  *constraint = expr;
  return true;
}

// ---------------------------------------------------------------------------
// Derived types
// ---------------------------------------------------------------------------

static physical_discrim_info_struct *new_slot(int equivalent_index, subtype_ref ancestor) {
  auto *e = static_cast<physical_discrim_info_struct *>(
      mr_alloc(mr_current_heap, sizeof(physical_discrim_info_struct)));
  // The equivalent_index tells the state of a slot. Its own number means a live discriminant,
  // another number means that it shares that slot's value, and 0 means that the value was fixed by
  // the constraint of ancestor_with_specified_value.
  e->equivalent_index = equivalent_index;
  e->ancestor_with_specified_value = ancestor;
  e->next = nullptr;
  return e;
}

// Gives the new type a slot list from its parent: a copy of the parent's,
// or one slot per parent discriminant.
static void initialize_physical_discrim_info_from_parent(subtype_ref new_type, subtype_ref parent_subtype) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(new_type), "is_first_subtype(new_type)");
  bool saved = emitter_visibility;
  // The flag is raised for this one lookup and restored at once, so that the rest of the analysis
  // does not run with changed visibility.
  emitter_visibility = true;
  subtype_ref parent_first = subtype_first_subtype(parent_subtype);
  emitter_visibility = saved;
  physical_discrim_info_struct *head = nullptr, *tail = nullptr;
  auto append = [&](physical_discrim_info_struct *e) {
    if (tail == nullptr)
      head = e;
    else
      tail->next = e;
    tail = e;
  };
  physical_discrim_info_struct *parent_list = fsi(parent_first).physical_discrim_info;
  // The parent's slots are copied and not shared, because set_physical_discrim_info_from_parent
  // goes on to change them and would otherwise alter the parent.
  if (parent_list != nullptr) {
    for (physical_discrim_info_struct *p = parent_list; p != nullptr; p = p->next)
      append(new_slot(p->equivalent_index,
                      types_improve_subtype(parent_subtype.subtype_ref_context, p->ancestor_with_specified_value)));
  } else {
    int n = subtype_number_of_discrims(parent_first);
    // Each slot starts out as its own equivalent: a parent with three discriminants gives slots 1,
    // 2 and 3 with equivalent indexes 1, 2 and 3.
    for (int i = 1; i <= n; i++) append(new_slot(i, NULL_SUBTYPE_REF));
  }
  fsi(new_type).physical_discrim_info = head;
}

void inherit_discrims_from_parent(subtype_ref new_type, subtype_ref parent_subtype) {
  subtype_ref parent = subtype_first_subtype_full_view(parent_subtype);
  CONSISTENCY_CHECK_TEXT(subtype_is_discriminated(parent), "subtype_is_discriminated(parent)");
  // The discriminants go in at the start of the region, ahead of the components, because
  // get_next_discrim stops at the first declaration of another kind.
  vis_enter_region(subtype_internal_region(new_type), REGION_BEGIN);
  discrim_iterator it;
  start_discrim_iterator(&it, parent_subtype);
  obj_sym_ref d;
  while (get_next_discrim(&it, &d)) vis_introduce(obj_sym_to_sym(new_inherited_discrim(d)));
  vis_exit_region();
  first_subtype_struct &f = fsi(new_type);
  f.has_known_discrims = true;
  f.number_of_known_discrims = subtype_number_of_discrims(parent_subtype);
  // A constraint on the parent subtype applies to the derived type as well. The association list
  // itself is shared with the parent and not copied.
  rec(new_type)->constraint.discrim_constraint.discrim_assocs =
      rec(parent_subtype)->constraint.discrim_constraint.discrim_assocs;
  // If the parent has no slot list, the new type gets none either, and ordinals serve as slots.
  if (fsi(parent).physical_discrim_info != nullptr) initialize_physical_discrim_info_from_parent(new_type, parent_subtype);
  if (subtype_type_kind(parent_subtype) == TYPE_KIND_PRIVATE) {
    discrim_iterator full_it, new_it;
    start_discrim_iterator(&full_it, parent);
    start_discrim_iterator(&new_it, new_type);
    obj_sym_ref full_d, new_d;
    // The discriminants of a private view may sit in other slots in the full view, so each new one
    // takes the slot of its counterpart, matched by order. If the first discriminant of the full
    // view has slot 2, the first new one records 2.
    while (get_next_discrim(&full_it, &full_d) && get_next_discrim(&new_it, &new_d))
      component_info(new_d).discrim_index = static_cast<uint16_t>(slot_of(full_d));
  }
}

void set_physical_discrim_info_from_parent(subtype_ref new_type, subtype_ref parent_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_discriminated(new_type), "subtype_is_discriminated(new_type)");
  subtype_ref parent = subtype_first_subtype(parent_subtype);
  // With no parent discriminants there is nothing to pair. A tagged extension may add its own,
  // which keep their ordinals as slots; an untagged type may not.
  if (!fsi(parent).has_known_discrims) {
    if (subtype_is_tagged(new_type)) return;
    obj_sym_ref first = first_discrim(new_type);
    error_msg("3.7(14)", designator_position_of(first), nullptr,
              "Only a tagged type may be extended with new discriminants");
    return;
  }
  if (!subtype_is_constrained(parent_subtype)) return;
  discrim_iterator it;
  obj_sym_ref d;
  // From here on, 0 means that a new discriminant has not been paired with a parent slot. Both
  // loops below rely on that, so the indexes are cleared first.
  start_discrim_iterator(&it, new_type);
  while (get_next_discrim(&it, &d)) component_info(d).discrim_index = 0;
  initialize_physical_discrim_info_from_parent(new_type, parent_subtype);
  physical_discrim_info_struct *list = fsi(new_type).physical_discrim_info;

  discrim_iterator parent_it;
  start_discrim_iterator(&parent_it, subtype_first_subtype_full_view(parent_subtype));
  discrim_constraint_iterator constraint_it;
  start_discrim_constraint_iterator(&constraint_it, subtype_with_full_constraint(parent_subtype));
  obj_sym_ref parent_d;
  tree_ref expr;
  // Parent discriminants and constraint expressions are taken in step, which relies on both being
  // in the same order.
  while (get_next_discrim(&parent_it, &parent_d) && get_next_discrim_constraint(&constraint_it, &expr)) {
    physical_discrim_info_struct *slot = slot_at(list, slot_of(parent_d));
    CONSISTENCY_CHECK_TEXT(slot != nullptr, "info");
    sym_ref named = NULL_SYM_REF;
    // Only an expression that is a plain name can pass on a new discriminant. Anything else, such
    // as a literal, ends up in the branch for fixed values.
    if (!is_null_tree_ref(expr) && tree_kind(expr.tree_info) == tr_sym) {
      named = expr.tree_info->tree_suboperands.sym_suboperands.sym;
      if (expr.tree_context != nullptr) named = sym_with_improvement(expr.tree_context, named);
    }
    if (is_discrim_sym(named)) {
      obj_sym_ref new_d = sym_to_obj_sym(named);
      // The first use of a new discriminant gives it the parent's slot; a further use makes that
      // slot equivalent to the first. In `type D(X) is new P(A => X, B => X)`, A sets X's index to
      // 1, and B then finds it nonzero and sets slot 2's equivalent_index to 1.
      if (component_info(new_d).discrim_index != 0)
        slot->equivalent_index = component_info(new_d).discrim_index;
      else
        component_info(new_d).discrim_index = static_cast<uint16_t>(slot_of(parent_d));
      subtype_ref new_s = obj_subtype(new_d), parent_s = obj_subtype(parent_d);
      if (!is_null_subtype_ref(new_s) && !is_null_subtype_ref(parent_s) &&
          !subtypes_are_statically_compatible(new_s, parent_s))
        error_msg("3.7(15)", tree_source_position(expr.tree_info), nullptr,
                  "Subtype of discriminant must be statically %s %s",
                  "compatible with subtype of the corresponding", "parent discriminant");
    } else {
      // The value is fixed from here down, and the constrained parent subtype is remembered as the
      // place to read it from. For `B => 3` in slot 2, that slot gets equivalent_index 0 and this
      // subtype.
      slot->equivalent_index = 0;
      slot->ancestor_with_specified_value = parent_subtype;
    }
  }

  bool tagged = subtype_is_tagged(new_type);
  physical_discrim_info_struct *tail = list;
  int length = 0;
  // The end and length of the list are found once, so that extra slots can be appended with
  // numbers that follow on.
  for (physical_discrim_info_struct *e = list; e != nullptr; e = e->next) {
    tail = e;
    length++;
  }
  start_discrim_iterator(&it, new_type);
  while (get_next_discrim(&it, &d)) {
    // Discriminants still at 0 were not used in the parent's constraint, so they need storage of
    // their own. With two parent slots, the first such discriminant gets slot 3 and the next slot
    // 4, which leaves the parent's slots in place.
    if (component_info(d).discrim_index != 0) continue;
    physical_discrim_info_struct *e = new_slot(++length, NULL_SUBTYPE_REF);
    if (tail == nullptr)
      fsi(new_type).physical_discrim_info = e;
    else
      tail->next = e;
    tail = e;
    component_info(d).discrim_index = static_cast<uint16_t>(length);
    // Only a tagged type may add discriminants. The slot has already been assigned when the error
    // is reported, so the type stays consistent for later analysis.
    if (!tagged)
      error_msg("3.7(14)", designator_position_of(d), nullptr, "Each discriminant of an untagged derived type must %s",
                "be used in the constraint defining the parent subtype");
  }
}
