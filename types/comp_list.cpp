// Record types, component lists and variant lists: the record constructor,
// the list records, their copy for derived types, component counts and
// look-up, and the walks over components and component types.
#include <cstring>

#include "subtype_record.h"
#include "tm.h"

// Keeps a record type's components as a tree of component lists and provides the walks over it. A
// list stores only its first and last component, and those between are found by following
// declaration order. A variant part is a chain of sibling lists hanging from the enclosing list's
// first_subvariant, each with its governing discriminant and choices. Lists store bare pointers,
// so the accessors pair them again with the context of the list reference they were given. Derived
// types get a copied tree tied to the symbols of their own region, and record walks go from the
// oldest ancestor down to the type itself.
constexpr operator_mask EQUALITY_OPS = 0x20000;

static source_position current_token_position() {
  // Without an active scan state there is no current token to ask, so messages then carry the null
  // position.
  if (scan_state_stack_top == nullptr) return NULL_SOURCE_POSITION;
  return tm_current_token()->tok_source_position;
}

static bool is_obj_of_kind(sym_ref sym, obj_kind_enum kind) {
  return !is_null_sym_ref(sym) && sym_kind(sym) == SYM_KIND_OBJ &&
         sym_to_obj_sym(sym).sym_ref_sym->obj_sym_kind == kind;
}

static _comp_list_struct *cl(comp_list_ref list) { return list.comp_list_ref_comp_list; }
static comp_list_ref cl_ref(context_ptr context, _comp_list_struct *list) { return comp_list_ref{context, list}; }

// ---------------------------------------------------------------------------
// Record types
// ---------------------------------------------------------------------------

subtype_ref new_record_first_subtype(subtype_sym_ref type_decl, region_ref discrim_part, bool is_abstract,
                                     bool is_tagged, bool is_limited) {
  subtype_ref s = new_first_subtype(TYPE_KIND_RECORD);
  first_subtype_struct &f = fsi(s);
  if (is_abstract) {
    CONSISTENCY_CHECK_TEXT(is_tagged, "is_tagged");
    f.is_abstract = true;
  }
  rec(s)->constraint.discrim_constraint.classwide_subtype = NULL_SUBTYPE_REF;
  if (is_tagged) {
    f.is_tagged = true;
    // The class-wide subtype is created together with the type and kept in its constraint; an
    // untagged record keeps the null reference stored above.
    rec(s)->constraint.discrim_constraint.classwide_subtype = new_classwide_first_subtype(s, is_limited);
    f.must_be_by_ref = true;
  }
  if (is_limited) {
    f.is_nonlimited = false;
    f.must_be_by_ref = true;
  } else {
    f.type_op_mask = EQUALITY_OPS;
  }
  rec(s)->constraint.discrim_constraint.discrim_assocs = nullptr;
  record_type_info_struct &info = f.type_info.record_type_info;
  if (!is_null_region_ref(discrim_part)) {
    info.region = discrim_part;
    f.has_known_discrims = true;
    // The count is taken here because the components are later found in this same region, after
    // the discriminants.
    f.number_of_known_discrims = number_of_syms_in_region_part(discrim_part);
  } else {
    // Without a discriminant part the record gets a fresh region one level deeper than the current
    // one: a type declared at nesting level 2 gets 3. With no current region the accessibility
    // level is 0 and the depth 1.
    region_ref current = vis_current_region();
    int level = 0, depth = 0;
    bool in_generic = false;
    if (!is_null_region_ref(current)) {
      level = region_accessibility_level(current);
      in_generic = region_is_within_generic(current);
      depth = region_nesting_level(current);
    }
    info.region = new_empty_region(subtype_sym_to_sym(type_decl), level, in_generic, depth + 1);
  }
  // new_comp_list takes its context from the current region, so the record's region has to be
  // entered before the top list is created and left again afterwards.
  vis_enter_region(info.region, REGION_AFTER_FORMAL_PART);
  info.comp_list = new_comp_list(NULL_OBJ_SYM_REF, NULL_TREE_REF, NULL_COMP_LIST_REF);
  vis_exit_region();
  info.rep_ancestor = NULL_SUBTYPE_REF;
  return s;
}

bool subtype_is_record_extension(subtype_ref subtype) {
  return subtype_is_record(subtype) && subtype_is_tagged(subtype) && !is_null_subtype_ref(subtype_parent(subtype));
}

static void check_record(subtype_ref record_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_record(record_subtype), "subtype_is_record(record_subtype)");
}

region_ref record_subtype_region(subtype_ref record_subtype) {
  check_record(record_subtype);
  subtype_ref first = subtype_first_subtype(record_subtype);
  return region_with_improved_context(first.subtype_ref_context, fsi(first).type_info.record_type_info.region);
}

comp_list_ref record_subtype_comp_list(subtype_ref record_subtype) {
  check_record(record_subtype);
  subtype_ref first = subtype_first_subtype(record_subtype);
  comp_list_ref list = fsi(first).type_info.record_type_info.comp_list;
  if (first.subtype_ref_context != nullptr)
    list.comp_list_ref_context = improve_context(first.subtype_ref_context, list.comp_list_ref_context);
  return list;
}

int record_subtype_max_number_of_total_components(subtype_ref record_subtype) {
  region_ref region = record_subtype_region(record_subtype);
  if (is_null_region_ref(region)) return 0;
  // The region's tally includes the discriminants, which record_subtype_number_of_components
  // subtracts: 5 symbols with 2 known discriminants leave 3.
  return region.region_ref_region->region_total_syms_declared;
}

int record_subtype_number_of_components(subtype_ref record_subtype) {
  int total = record_subtype_max_number_of_total_components(record_subtype);
  if (subtype_has_known_discrims(record_subtype)) total -= subtype_number_of_discrims(record_subtype);
  return total;
}

obj_sym_ref component_by_name(subtype_ref record_subtype, designator_ptr designator) {
  bool is_record = subtype_is_record(record_subtype);
  // A private extension is private, tagged and has a parent. It is accepted beside full records,
  // but its components are looked up in the private type's own region.
  bool private_extension = !is_record && subtype_is_private(record_subtype) && subtype_is_tagged(record_subtype) &&
                           !is_null_subtype_ref(subtype_parent(record_subtype));
  CONSISTENCY_CHECK_TEXT(is_record || private_extension,
                         "subtype_is_record(record_subtype)|| subtype_is_private_extension(record_subtype)");
  region_ref region = is_record ? record_subtype_region(record_subtype) : private_subtype_region(record_subtype);
  if (is_null_region_ref(region)) return NULL_OBJ_SYM_REF;
  tree_list_ref list = NULL_TREE_LIST_REF;
  if (vis_lookup_selector_name(designator, region, &list) != visible || list.tree_info == nullptr)
    return NULL_OBJ_SYM_REF;
  sym_ref found = vis_candidate_sym(list, list.tree_info);
  // Discriminants live in the same region, so a selector that finds one gives null here, just like
  // a name that is not visible.
  return is_obj_of_kind(found, OBJ_KIND_COMPONENT) ? sym_to_obj_sym(found) : NULL_OBJ_SYM_REF;
}

// The ancestor subtype whose constraint fixes the slot, following slots
// that stand for other slots; null when the chain does not end at a fixed
// value.
static subtype_ref fixing_ancestor(subtype_ref subtype, int slot) {
  subtype_ref first = subtype_first_subtype(subtype);
  physical_discrim_info_struct *list = fsi(first).physical_discrim_info;
  int length = 0;
  for (physical_discrim_info_struct *e = list; e != nullptr; e = e->next) length++;
  // Slots count from 1. If slot 3 has equivalent_index 1 and slot 1 has 0, the ancestor stored
  // with slot 1 is returned. A chain through distinct slots cannot be longer than the list, so the
  // step limit ends a circular one with null.
  for (int step = 0; step <= length; step++) {
    if (slot < 1 || slot > length) return NULL_SUBTYPE_REF;
    physical_discrim_info_struct *e = list;
    for (int i = 1; i < slot; i++) e = e->next;
    if (e->equivalent_index == 0)
      return types_improve_subtype(first.subtype_ref_context, e->ancestor_with_specified_value);
    // A slot that stands for itself has no fixed value, as opposed to index 0, which marks a slot
    // whose value an ancestor specified.
    if (e->equivalent_index == slot) return NULL_SUBTYPE_REF;
    slot = e->equivalent_index;
  }
  return NULL_SUBTYPE_REF;
}

// The constraint expression that gives the discriminant's value in a
// constrained subtype: its own constraint for a discriminant of the
// subtype's type, else that of the ancestor that fixed it. Null when none.
static tree_ref governing_value(subtype_ref constrained, obj_sym_ref discrim) {
  // Each round moves to an ancestor that fixed the value; the limit of 1000 keeps a faulty chain
  // from looping for ever.
  for (int depth = 0; depth < 1000 && !is_null_subtype_ref(constrained); depth++) {
    if (!subtype_is_discriminated(constrained) || !subtype_is_constrained(constrained)) return NULL_TREE_REF;
    // The discriminants come from the subtype and the values from the record that carries its
    // constraint. Both iterators advance together, so the pairing rests on the two being in the
    // same order.
    subtype_ref carrier = subtype_with_full_constraint(constrained);
    discrim_iterator it;
    start_discrim_iterator(&it, constrained);
    discrim_constraint_iterator values;
    start_discrim_constraint_iterator(&values, carrier);
    obj_sym_ref d;
    tree_ref value;
    while (get_next_discrim(&it, &d)) {
      if (!get_next_discrim_constraint(&values, &value)) break;
      if (d.sym_ref_sym == discrim.sym_ref_sym) return value;
    }
    // The discriminant is not one of this type's own, so the search goes on in the ancestor that
    // fixed its slot. A null ancestor ends the loop.
    constrained = fixing_ancestor(constrained, discrim.sym_ref_sym->obj_sym_info.component_obj_info.discrim_index);
  }
  return NULL_TREE_REF;
}

bool record_subtype_has_dynamic_governing_discrim(subtype_ref record_subtype) {
  check_record(record_subtype);
  CONSISTENCY_CHECK_TEXT(subtype_is_constrained(record_subtype), "subtype_is_constrained(record_subtype)");
  if (!subtype_has_known_discrims(record_subtype)) return false;
  comp_list_ref list = record_subtype_comp_list(record_subtype);
  // Follows only the variants that the known values select. If the first discriminant is 2 and the
  // variant for 1 | 2 holds a nested variant part, that part's discriminant is checked next, while
  // one governing a part inside the variant for 3 is not looked at.
  while (!is_null_comp_list_ref(list) && cl(list)->first_subvariant != nullptr) {
    comp_list_ref first_variant = comp_list_first_subvariant(list);
    obj_sym_ref discrim = sym_to_obj_sym(comp_list_governing_discrim(first_variant));
    tree_ref value = governing_value(record_subtype, discrim);
    // One governing discriminant without a static value is enough for true, since the variants
    // below it cannot be chosen.
    if (is_null_tree_ref(value) || !tree_ref_is_static(value)) return true;
    ui_ptr known = types_tree_integer_value(value);
    if (known == nullptr) return true;
    comp_list_ref chosen = NULL_COMP_LIST_REF;
    comp_list_variant_iterator variants;
    start_comp_list_variant_iterator(&variants, list);
    comp_list_ref variant;
    while (get_next_comp_list_variant(&variants, &variant)) {
      if (discrete_choice_list_covers_value(comp_list_discrete_choice_list(variant), known)) {
        chosen = variant;
        break;
      }
    }
    // No variant covers the value, so no further variant part can apply and nothing dynamic
    // governs the record.
    if (is_null_comp_list_ref(chosen)) return false;
    list = chosen;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Component lists
// ---------------------------------------------------------------------------

comp_list_ref new_comp_list(obj_sym_ref governing_discrim, tree_ref discrete_choice_list,
                            comp_list_ref enclosing_comp_list) {
  context_ptr context = nullptr;
  // With no view open there is no current region, and the list gets a null context.
  if (vis_top_view() != nullptr) context = vis_current_region().region_ref_context;
  auto *list = static_cast<_comp_list_struct *>(mr_alloc(mr_current_heap, sizeof(_comp_list_struct)));
  // Null links mark an empty list, a missing variant part and the end of a variant chain, so a new
  // list has to start out zeroed.
  std::memset(list, 0, sizeof(*list));
  if (governing_discrim.sym_ref_sym != nullptr)
    CONSISTENCY_CHECK_TEXT(governing_discrim.sym_ref_sym->obj_sym_kind == OBJ_KIND_DISCRIM,
                           "obj_sym_is_discrim(governing_discrim)");
  list->governing_discrim = reinterpret_cast<sym_struct *>(governing_discrim.sym_ref_sym);
  list->discrete_choice_list = discrete_choice_list.tree_info;
  _comp_list_struct *enclosing = cl(enclosing_comp_list);
  list->enclosing_comp_list = enclosing;
  // The numbering gives variants distinct indexes in source order, and an enclosing list holds the
  // highest index below it. Three variants, the second with two nested ones, are numbered so: the
  // first gets 1, the second 2, its nested ones 2 and 3, and the third 4. The second variant's own
  // index has by then risen to 3.
  if (enclosing == nullptr) {
    // The top list starts at 1, and its first variant takes over that number.
    list->variant_index = 1;
  } else if (enclosing->first_subvariant == nullptr) {
    // The first variant is recognised by first_subvariant still being null. The caller must
    // therefore set that link after creating the first variant and before creating the second, or
    // both get the same index.
    list->variant_index = enclosing->variant_index;
  } else {
    int number = enclosing->variant_index + 1;
    list->variant_index = number;
    // The new number is passed up through all enclosing lists, so that the next variant at any
    // outer level counts on from it.
    for (_comp_list_struct *e = enclosing; e != nullptr; e = e->enclosing_comp_list) e->variant_index = number;
  }
  return cl_ref(context, list);
}

void add_to_comp_list(comp_list_ref comp_list, obj_sym_ref component) {
  CONSISTENCY_CHECK_TEXT(component.sym_ref_sym->obj_sym_kind == OBJ_KIND_COMPONENT, "obj_sym_is_component(component)");
  _comp_list_struct *list = cl(comp_list);
  sym_struct *sym = reinterpret_cast<sym_struct *>(component.sym_ref_sym);
  // Only the two ends are recorded, so components have to be added in declaration order; the
  // iterator reaches the rest through the declaration chain.
  if (list->first_component == nullptr) list->first_component = sym;
  list->last_component = sym;
  set_component_enclosing_comp_list(component, comp_list);
}

void set_comp_list_first_subvariant(comp_list_ref comp_list, comp_list_ref variant) {
  cl(comp_list)->first_subvariant = cl(variant);
}

void set_comp_list_next_variant(comp_list_ref comp_list, comp_list_ref next_variant) {
  // The link is stored as a bare pointer and later read with the context of the preceding variant,
  // so it would be misread if the two contexts differed.
  CONSISTENCY_CHECK_TEXT(comp_list.comp_list_ref_context == next_variant.comp_list_ref_context,
                         "comp_list.comp_list_ref_context == next_variant.comp_list_ref_context");
  cl(comp_list)->next_variant = cl(next_variant);
}

sym_ref comp_list_governing_discrim(comp_list_ref comp_list) {
  return sym_ref{comp_list.comp_list_ref_context, cl(comp_list)->governing_discrim};
}

tree_ref comp_list_discrete_choice_list(comp_list_ref comp_list) {
  return tree_ref{comp_list.comp_list_ref_context, cl(comp_list)->discrete_choice_list};
}

comp_list_ref comp_list_enclosing_comp_list(comp_list_ref comp_list) {
  return cl_ref(comp_list.comp_list_ref_context, cl(comp_list)->enclosing_comp_list);
}

comp_list_ref comp_list_first_subvariant(comp_list_ref comp_list) {
  // The pointer in the result is null when the list has no variant part, which variant iteration
  // takes as the end.
  return cl_ref(comp_list.comp_list_ref_context, cl(comp_list)->first_subvariant);
}

int comp_list_variant_index(comp_list_ref comp_list) { return cl(comp_list)->variant_index; }

void start_comp_list_component_iterator(comp_list_component_iterator *iterator, comp_list_ref comp_list) {
  _comp_list_struct *list = cl(comp_list);
  context_ptr context = comp_list.comp_list_ref_context;
  if (list != nullptr && list->first_component != nullptr) {
    CONSISTENCY_CHECK_TEXT(list->last_component != nullptr, "ptr->last_component != NULL_SYM_PTR");
    iterator->last_component = sym_ref{context, list->last_component};
    iterator->current_component = sym_ref{context, list->first_component};
  } else {
    // The two ends are set together, so a last component without a first means a damaged list. A
    // null list is accepted and walks as empty.
    CONSISTENCY_CHECK_TEXT(list == nullptr || list->last_component == nullptr, "ptr->last_component == NULL_SYM_PTR");
    iterator->last_component = NULL_SYM_REF;
    iterator->current_component = NULL_SYM_REF;
  }
}

bool get_next_comp_list_component(comp_list_component_iterator *iterator, obj_sym_ref *next_component) {
  sym_ref current = iterator->current_component;
  while (!is_null_sym_ref(current) && !is_obj_of_kind(current, OBJ_KIND_COMPONENT)) {
    if (current.sym_ref_sym == iterator->last_component.sym_ref_sym) {
      current = NULL_SYM_REF;
      break;
    }
    current = sym_next_declared_sym(current);
  }
  if (is_null_sym_ref(current)) {
    iterator->current_component = NULL_SYM_REF;
    *next_component = NULL_OBJ_SYM_REF;
    return false;
  }
  *next_component = sym_to_obj_sym(current);
  // Comparing the bare symbols as well recognises the last component even if its reference carries
  // another context.
  if (sym_refs_are_equal(current, iterator->last_component) ||
      current.sym_ref_sym == iterator->last_component.sym_ref_sym) {
    iterator->current_component = NULL_SYM_REF;
  } else {
    iterator->current_component = sym_next_declared_sym(current);
    // The last component has not been reached yet, so the declaration chain must still have a
    // successor.
    CONSISTENCY_CHECK_TEXT(!is_null_sym_ref(iterator->current_component),
                           "!is_null_sym_ref(iterator->current_component)");
  }
  return true;
}

void start_comp_list_variant_iterator(comp_list_variant_iterator *iterator, comp_list_ref comp_list) {
  *iterator = comp_list_first_subvariant(comp_list);
}

bool get_next_comp_list_variant(comp_list_variant_iterator *iterator, comp_list_ref *next_variant) {
  if (is_null_comp_list_ref(*iterator)) {
    *next_variant = NULL_COMP_LIST_REF;
    return false;
  }
  *next_variant = *iterator;
  *iterator = cl_ref(iterator->comp_list_ref_context, cl(*iterator)->next_variant);
  return true;
}

// One list of the copy; its variants are copied in turn, nesting by
// recursion and siblings by iteration, so a long variant part costs no
// stack.
static sym_struct *copied_component(sym_struct *old, region_ref new_region) {
  if (old == nullptr) return nullptr;
  designator_ptr designator = old->sym_designator;
  tree_list_ref found = NULL_TREE_LIST_REF;
  // Finds the new type's symbol by name, so the components must already be declared in the new
  // region. Any result but not_found is accepted, unlike in component_by_name, which insists on
  // visible.
  if (designator != nullptr && vis_lookup_selector_name(designator, new_region, &found) != not_found &&
      found.tree_info != nullptr) {
    sym_ref sym = vis_candidate_sym(found, found.tree_info);
    if (!is_null_sym_ref(sym) && sym_kind(sym) == SYM_KIND_OBJ) return sym.sym_ref_sym;
  }
  // The message is reported and the copy goes on with a null end. If only one end of a list is
  // missing, the checks in start_comp_list_component_iterator catch it later.
  internal_msg(current_token_position(), "Continuing", "Sym %s not found or of the wrong kind in copy_comp_list",
               designator != nullptr ? designator_chars(designator) : "");
  return nullptr;
}

static _comp_list_struct *copy_one_list(_comp_list_struct *old, _comp_list_struct *new_enclosing,
                                        context_ptr old_context, subtype_ref new_type, region_ref new_region) {
  auto *copy = static_cast<_comp_list_struct *>(mr_alloc(mr_current_heap, sizeof(_comp_list_struct)));
  std::memset(copy, 0, sizeof(*copy));
  copy->enclosing_comp_list = new_enclosing;
  // The choices are shared with the old list, not copied; a change to that tree would show in both
  // types.
  copy->discrete_choice_list = old->discrete_choice_list;
  // Indexes are taken over as they stand, so a variant has the same number in the derived type as
  // in its parent.
  copy->variant_index = old->variant_index;
  copy->governing_discrim = old->governing_discrim;
  if (old->governing_discrim != nullptr) {
    auto *old_discrim = reinterpret_cast<obj_sym_struct *>(old->governing_discrim);
    // The variant part should be governed by the new type's own discriminant. Where the new type
    // has none that corresponds, the old symbol stays in place.
    obj_sym_ref corresponding =
        subtype_corresponding_discrim(new_type, old_discrim->obj_sym_info.component_obj_info.discrim_index);
    if (corresponding.sym_ref_sym != nullptr)
      copy->governing_discrim = reinterpret_cast<sym_struct *>(corresponding.sym_ref_sym);
  }
  copy->first_component = copied_component(old->first_component, new_region);
  copy->last_component = copied_component(old->last_component, new_region);
  // Variant parts nest no deeper than the source's nesting limit.
  _comp_list_struct *previous = nullptr;
  for (_comp_list_struct *v = old->first_subvariant; v != nullptr; v = v->next_variant) {
    _comp_list_struct *variant_copy = copy_one_list(v, copy, old_context, new_type, new_region);
    if (previous == nullptr)
      copy->first_subvariant = variant_copy;
    else
      previous->next_variant = variant_copy;
    previous = variant_copy;
  }
  return copy;
}

comp_list_ref copy_comp_list_for_new_type(comp_list_ref old_comp_list, subtype_ref new_type, region_ref new_region) {
  if (is_null_comp_list_ref(old_comp_list)) return NULL_COMP_LIST_REF;
  _comp_list_struct *root =
      copy_one_list(cl(old_comp_list), nullptr, old_comp_list.comp_list_ref_context, new_type, new_region);
  // The copied components belong to the new region, so the copy is paired with that region's
  // context and not with the old list's.
  return cl_ref(new_region.region_ref_context, root);
}

// ---------------------------------------------------------------------------
// Walks over a record type
// ---------------------------------------------------------------------------

static subtype_list_element_struct *new_ancestor_element(subtype_ref subtype, subtype_list_element_struct *next) {
  auto *e = static_cast<subtype_list_element_struct *>(mr_alloc(mr_current_heap, sizeof(subtype_list_element_struct)));
  e->subtype = subtype;
  e->next = next;
  return e;
}

static void walk_list(record_component_iterator *iterator, comp_list_ref list) {
  iterator->current_comp_list = list;
  // A value supplied for one variant part must not select in the next, so every newly entered list
  // starts without one.
  iterator->current_governing_discrim_value = NULL_TREE_REF;
  start_comp_list_component_iterator(&iterator->current_comp_list_component_iterator, list);
}

void start_record_component_iterator(record_component_iterator *iterator, subtype_ref record_subtype,
                                     subtype_ref ancestor_subtype) {
  check_record(record_subtype);
  iterator->ancestor_subtype_list = nullptr;
  if (subtype_is_tagged(record_subtype) && !is_null_subtype_ref(subtype_parent(record_subtype))) {
    // The list is built from the type upwards, with each parent put in front, so it ends up oldest
    // first. For C derived from B derived from A it reads A, B, C; with A given as
    // ancestor_subtype it reads B, C.
    subtype_list_element_struct *list = new_ancestor_element(record_subtype, nullptr);
    subtype_ref next = record_subtype;
    for (int guard = 0; guard < 10000; guard++) {
      subtype_ref parent = subtype_parent(next);
      if (is_null_subtype_ref(parent)) break;
      CONSISTENCY_CHECK_TEXT(subtype_is_tagged(parent), "subtype_is_tagged(next_parent)");
      // The given ancestor is itself left out. This test comes before the record check, so the
      // ancestor may be a type that is not a record, while the types between must be records.
      if (!is_null_subtype_ref(ancestor_subtype) && subtypes_are_of_same_type(parent, ancestor_subtype)) break;
      CONSISTENCY_CHECK_TEXT(subtype_is_record(parent), "subtype_is_record(next_parent)");
      list = new_ancestor_element(parent, list);
      next = parent;
    }
    iterator->ancestor_subtype_list = list;
    walk_list(iterator, record_subtype_comp_list(list->subtype));
  } else {
    CONSISTENCY_CHECK_TEXT(is_null_subtype_ref(ancestor_subtype), "is_null_subtype_ref(ancestor_subtype)");
    walk_list(iterator, record_subtype_comp_list(record_subtype));
  }
}

// Yields components until a list's variant part is reached, then yields the governing
// discriminant. The caller answers with specify_next_governing_discrim_value, and the next call
// enters the variant that covers the value. Without an answer the same discriminant is returned
// again, so callers have to tell discriminants from components in the results.
bool get_next_component(record_component_iterator *iterator, obj_sym_ref *next_component) {
  for (;;) {
    if (is_null_comp_list_ref(iterator->current_comp_list)) break;
    if (get_next_comp_list_component(&iterator->current_comp_list_component_iterator, next_component)) return true;
    _comp_list_struct *list = cl(iterator->current_comp_list);
    if (list->first_subvariant != nullptr) {
      comp_list_ref first_variant = comp_list_first_subvariant(iterator->current_comp_list);
      if (is_null_tree_ref(iterator->current_governing_discrim_value)) {
        *next_component = sym_to_obj_sym(comp_list_governing_discrim(first_variant));
        return true;
      }
      ui_ptr value = types_tree_integer_value(iterator->current_governing_discrim_value);
      comp_list_variant_iterator variants;
      start_comp_list_variant_iterator(&variants, iterator->current_comp_list);
      comp_list_ref variant, chosen = NULL_COMP_LIST_REF;
      while (value != nullptr && get_next_comp_list_variant(&variants, &variant)) {
        if (discrete_choice_list_covers_value(comp_list_discrete_choice_list(variant), value)) {
          chosen = variant;
          break;
        }
      }
      if (is_null_comp_list_ref(chosen)) break;
      walk_list(iterator, chosen);
      continue;
    }
    // This type's part of the record is finished, variants included, so the walk goes on with the
    // next extension in the ancestor list.
    if (iterator->ancestor_subtype_list != nullptr && iterator->ancestor_subtype_list->next != nullptr) {
      iterator->ancestor_subtype_list = iterator->ancestor_subtype_list->next;
      walk_list(iterator, record_subtype_comp_list(iterator->ancestor_subtype_list->subtype));
      continue;
    }
    break;
  }
  // Clearing the list makes further calls return false at once.
  iterator->current_comp_list = NULL_COMP_LIST_REF;
  *next_component = NULL_OBJ_SYM_REF;
  return false;
}

void specify_next_governing_discrim_value(record_component_iterator *iterator, tree_ref static_value) {
  // The value is turned into an integer to choose a variant, so it must be present and static. It
  // serves the current variant part only, because walk_list clears it.
  CONSISTENCY_CHECK_TEXT(!is_null_tree_ref(static_value), "!is_null_tree_ref(static_value)");
  CONSISTENCY_CHECK_TEXT(tree_ref_is_static(static_value), "tree_ref_is_static(static_value)");
  iterator->current_governing_discrim_value = static_value;
}

static void start_decls(record_component_decl_iterator *iterator, region_ref region) {
  // A null region gives a walk that ends at its first step.
  if (is_null_region_ref(region)) {
    iterator->next = NULL_SYM_REF;
    return;
  }
  region_part_decls_iterator it;
  start_region_part_decls_iterator(&it, region);
  iterator->next = it.next;
}

void start_record_component_decl_iterator(record_component_decl_iterator *iterator, subtype_ref record_subtype) {
  start_decls(iterator, record_subtype_region(record_subtype));
}

void start_private_component_decl_iterator(record_component_decl_iterator *iterator,
                                           subtype_ref private_first_subtype) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(private_first_subtype), "is_first_subtype(private_first_subtype)");
  CONSISTENCY_CHECK_TEXT(first_subtype_declared_kind(private_first_subtype) == TYPE_KIND_PRIVATE,
                         "first_subtype_declared_kind(private_first_subtype) == TYPE_KIND_PRIVATE");
  start_decls(iterator, first_subtype_visible_internal_region(private_first_subtype));
}

bool get_next_component_decl(record_component_decl_iterator *iterator, obj_sym_ref *next_component) {
  region_part_decls_iterator it{iterator->next};
  sym_ref decl;
  while (!is_null_sym_ref(it.next) && get_next_decl(&it, &decl)) {
    // Discriminants share the region with the components and are left to the discriminant
    // iterator. Any other kind of declaration in a record's region fails the check below.
    if (sym_kind(decl) == SYM_KIND_PRAGMA || is_obj_of_kind(decl, OBJ_KIND_DISCRIM)) continue;
    CONSISTENCY_CHECK_TEXT(is_obj_of_kind(decl, OBJ_KIND_COMPONENT), "sym_is_component_obj(next_sym)");
    iterator->next = it.next;
    *next_component = sym_to_obj_sym(decl);
    // True promises a component with a subtype, so get_next_component_type can use obj_subtype
    // without a null test.
    return !is_null_subtype_ref(obj_subtype(*next_component));
  }
  iterator->next = NULL_SYM_REF;
  *next_component = NULL_OBJ_SYM_REF;
  return false;
}

// ---------------------------------------------------------------------------
// Component types of a composite type
// ---------------------------------------------------------------------------

static void start_component_walk(component_type_iterator *iterator) {
  subtype_ref type = iterator->composite_type;
  type_kind_enum k = fsi(type).type_kind;
  if (k == TYPE_KIND_RECORD) {
    start_record_component_decl_iterator(&iterator->component_iterator.record_components, type);
  } else if (k == TYPE_KIND_PROTECTED) {
    region_ref region = first_subtype_visible_internal_region(type);
    record_component_decl_iterator decls;
    start_decls(&decls, region);
    iterator->component_iterator.protected_components.next = decls.next;
  } else {
    // Other composite kinds have no components to show here, so they yield at most their
    // discriminants.
    iterator->component_iterator.record_components.next = NULL_SYM_REF;
  }
}

// Arrays yield just their component type. Other composites yield the types of their known
// discriminants first and then those of their components, which is why the component walk starts
// here only if there are no discriminants.
void start_component_type_iterator(component_type_iterator *iterator, subtype_ref composite_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_composite(composite_subtype), "subtype_is_composite(composite_subtype)");
  iterator->composite_type = subtype_first_subtype(composite_subtype);
  iterator->component_iterator.record_components.next = NULL_SYM_REF;
  if (fsi(iterator->composite_type).type_kind == TYPE_KIND_ARRAY) {
    iterator->done_with_array = false;
    iterator->done_with_discrims = true;
    return;
  }
  iterator->done_with_array = true;
  if (fsi(iterator->composite_type).has_known_discrims) {
    iterator->done_with_discrims = false;
    start_discrim_iterator(&iterator->component_iterator.discrims, iterator->composite_type);
  } else {
    iterator->done_with_discrims = true;
    start_component_walk(iterator);
  }
}

// Results are first subtypes, so constraints on a component are dropped. Repeats are not filtered:
// two components of type Integer yield the same type twice.
bool get_next_component_type(component_type_iterator *iterator, subtype_ref *next_type) {
  *next_type = NULL_SUBTYPE_REF;
  subtype_ref type = iterator->composite_type;
  type_kind_enum k = fsi(type).type_kind;
  if (k == TYPE_KIND_ARRAY) {
    if (iterator->done_with_array) return false;
    iterator->done_with_array = true;
    subtype_ref component = array_subtype_component_subtype(type);
    if (is_null_subtype_ref(component)) return false;
    *next_type = subtype_first_subtype(component);
    return true;
  }
  if (!iterator->done_with_discrims) {
    obj_sym_ref d;
    while (get_next_discrim(&iterator->component_iterator.discrims, &d)) {
      subtype_ref s = obj_subtype(d);
      if (is_null_subtype_ref(s)) continue;
      *next_type = subtype_first_subtype(s);
      return true;
    }
    iterator->done_with_discrims = true;
    // The discriminants are used up, so the component walk starts now and this same call goes on
    // to the first component.
    start_component_walk(iterator);
  }
  obj_sym_ref component;
  if (k == TYPE_KIND_RECORD) {
    if (!get_next_component_decl(&iterator->component_iterator.record_components, &component)) return false;
    *next_type = subtype_first_subtype(obj_subtype(component));
    return true;
  }
  if (k == TYPE_KIND_PROTECTED) {
    region_part_decls_iterator it{iterator->component_iterator.protected_components.next};
    sym_ref decl;
    while (!is_null_sym_ref(it.next) && get_next_decl(&it, &decl)) {
      // A protected type's region may hold declarations other than components, so these are
      // skipped here, where the record walk would fail a check.
      if (!is_obj_of_kind(decl, OBJ_KIND_COMPONENT)) continue;
      subtype_ref s = obj_subtype(sym_to_obj_sym(decl));
      if (is_null_subtype_ref(s)) continue;
      iterator->component_iterator.protected_components.next = it.next;
      *next_type = subtype_first_subtype(s);
      return true;
    }
    iterator->component_iterator.protected_components.next = NULL_SYM_REF;
  }
  return false;
}
