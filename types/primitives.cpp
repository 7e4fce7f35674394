// Primitive operations of types: the list kept by each first subtype, its
// iteration (with the overridings recorded late in package bodies),
// inheritance by derived types and the addition of new primitives.
#include <cstdio>

#include "lex.h"
#include "rep_items.h"
#include "subtype_record.h"

namespace {

// A null symbol or a null context gives the subprogram back unchanged, so callers can pass either
// view of a list element untested and check sym_ref_sym on the result.
subp_sym_ref improved(context_ptr context, subp_sym_ref subp) {
  if (subp.sym_ref_sym == nullptr || context == nullptr) return subp;
  return subp_with_improved_context(context, subp);
}

// Dereferences the symbol without a test, so the caller must already know that the reference is
// not null.
logical_position position_of(subp_sym_ref subp) { return subp.sym_ref_sym->sym_info.sym_logical_position; }

// Either view may be null. subtype_inherit_from_ancestor passes two nulls and has the element
// filled in after it is linked. The element lives on the current heap and nothing here releases
// it.
subp_list_element_struct *new_element(subp_sym_ref visible_subp, subp_sym_ref private_subp) {
  auto *e = static_cast<subp_list_element_struct *>(mr_alloc(mr_the_current_heap, sizeof(subp_list_element_struct)));
  e->visible_subp = visible_subp;
  e->private_subp = private_subp;
  e->next = nullptr;
  return e;
}

// Head, tail and length must change together: the next dispatching index is computed from length,
// and iteration starts from head.
void append_element(subp_list_struct *list, subp_list_element_struct *e) {
  if (list->tail != nullptr)
    list->tail->next = e;
  else
    list->head = e;
  list->tail = e;
  list->length++;
}

// Gives error messages a place to point at, falling back to the null position when the symbol has
// no designator or the designator has no recorded position.
source_position designator_position_of(subp_sym_ref subp) {
  designator_ptr d = subp.sym_ref_sym->sym_info.sym_designator;
  if (d == nullptr || d->designator_source_position_ == nullptr) return NULL_SOURCE_POSITION;
  return designator_source_position(d);
}

// An overriding that applies only where the package body declaring it is
// visible: declared immediately in a package body, for a type of another
// region part, and not while the IL generator sees every full view.
bool overriding_is_late(subtype_ref first_subtype) {
  if (emitter_visibility || !vis_immediately_enclosed_in_pkg_body()) return false;
  return !vis_sym_in_current_region_part(subtype_originating_sym(first_subtype));
}

// Whether the subprogram is the type's own predefined-operator homograph:
// an operator symbol whose profile matches a predefined operator of the type.
bool matches_predefined_operator_of(subtype_ref first_subtype, subp_sym_ref subp, operator_enum *op) {
  *op = op_not_an_operator;
  // The operator is written to *op before the profile is tested, so its value means something to
  // the caller only when the result is true.
  designator_ptr d = subp.sym_ref_sym->sym_info.sym_designator;
  if (d == nullptr || !designator_is_operator(d)) return false;
  *op = string_is_operator(designator_canon(d));
  if (*op == op_not_an_operator) return false;
  subtype_ref operand = NULL_SUBTYPE_REF;
  if (operator_symbol_and_profile_matches_predefined(*op, subp_profile(subp), &operand) == nullptr) return false;
  // The profile may match a predefined operator of some other type, so the operand type that was
  // found must also be the type of first_subtype.
  return !is_null_subtype_ref(operand) && subtypes_are_of_same_type(operand, first_subtype);
}

// Returns the list inside the type's own record, so appending through this pointer changes the
// type itself, unlike the copy made by primitives_with_late_overridings.
subp_list_struct *own_list(subtype_ref first_subtype) { return &fsi(first_subtype).type_primitive_operations; }

}  // namespace

// ---------------------------------------------------------------------------
// Iteration
// ---------------------------------------------------------------------------

void start_primitive_subp_iterator(primitive_subp_iterator *iterator, subtype_ref subtype) {
  // Both fields are cleared before the early return, so a null or plastic subtype gives an
  // iteration that ends at once.
  iterator->query_context = nullptr;
  iterator->next_primitive = nullptr;
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return;
  subtype_ref first = subtype_first_subtype(subtype);
  // The context of the first subtype is kept because the list elements hold unimproved references;
  // get_next_primitive_subp applies it to each view as it is fetched.
  iterator->query_context = first.subtype_ref_context;
  // With late overridings the walk goes over a freshly built copy, so elements reached this way
  // are not those of the type's own list.
  if (vis_type_has_late_overridings(first))
    iterator->next_primitive = primitives_with_late_overridings(first)->head;
  else
    iterator->next_primitive = own_list(first)->head;
}

bool get_next_primitive_subp(primitive_subp_iterator *iterator, subp_sym_ref *next_primitive_subp) {
  while (iterator->next_primitive != nullptr) {
    subp_list_element_struct *e = iterator->next_primitive;
    // The iterator moves on before a view is chosen, so the continue below goes to the next
    // element instead of testing the same one again.
    iterator->next_primitive = e->next;
    subp_sym_ref visible_view = improved(iterator->query_context, e->visible_subp);
    subp_sym_ref private_view = improved(iterator->query_context, e->private_subp);
    subp_sym_ref chosen = visible_view;
    // The private view wins where its full view is visible; elsewhere the visible view is
    // returned. An element with only a hidden private view yields nothing and is skipped, so an
    // iteration may return fewer subprograms than the list length.
    if (private_view.sym_ref_sym != nullptr && vis_full_view_is_visible(subp_sym_to_sym(private_view)))
      chosen = private_view;
    if (chosen.sym_ref_sym == nullptr) continue;
    *next_primitive_subp = chosen;
    return true;
  }
  *next_primitive_subp = NULL_SUBP_SYM_REF;
  return false;
}

// Copies the type's list and lays the late overridings over the copy, leaving the original as it
// is for places where they do not apply. With elements A and B and a late homograph of B, the
// result is A, then B with the late subprogram as its private view. Each call allocates a new
// copy.
subp_list_ptr primitives_with_late_overridings(subtype_ref type) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(type), "is_first_subtype(type)");
  CONSISTENCY_CHECK_TEXT(vis_type_has_late_overridings(type), "vis_type_has_late_overridings(type)");
  auto *copy = static_cast<subp_list_struct *>(mr_alloc(mr_the_current_heap, sizeof(subp_list_struct)));
  *copy = subp_list_struct{0, nullptr, nullptr};
  for (subp_list_element_struct *e = own_list(type)->head; e != nullptr; e = e->next)
    append_element(copy, new_element(e->visible_subp, e->private_subp));

  late_overridings_iterator iterator;
  vis_start_late_overridings_iterator(&iterator, type);
  subp_sym_ref late;
  while (vis_get_next_late_overriding(&iterator, &late)) {
    bool placed = false;
    for (subp_list_element_struct *e = copy->head; e != nullptr && !placed; e = e->next) {
      // The private view, when present, stands for the element in the comparison; the visible view
      // is used only when there is no private one.
      subp_sym_ref view = e->private_subp.sym_ref_sym != nullptr ? e->private_subp : e->visible_subp;
      if (view.sym_ref_sym == nullptr) continue;
      if (subps_are_homographs(improved(type.subtype_ref_context, view), late)) {
        // Only the private slot is replaced. The visible view stays, so get_next_primitive_subp
        // can still fall back on it where the late subprogram is hidden.
        e->private_subp = late;
        placed = true;
      }
    }
    if (!placed) {
      designator_ptr d = late.sym_ref_sym->sym_info.sym_designator;
      // subtype_add_primitive_subprogram_conditionally records a late overriding only if it
      // overrides an inherited element or matches a predefined operator. One that finds no element
      // here must therefore be an operator, and it gets an element of its own at the end.
      CONSISTENCY_CHECK_TEXT(d != nullptr && designator_is_operator(d), "designator_is_operator(subp_designator)");
      append_element(copy, new_element(NULL_SUBP_SYM_REF, late));
    }
  }
  return copy;
}

// ---------------------------------------------------------------------------
// Inheritance
// ---------------------------------------------------------------------------

void subtype_inherit_primitive_subprograms(subtype_ref derived_type) {
  if (is_null_subtype_ref(derived_type) || subtype_is_plastic(derived_type)) return;
  subp_list_struct *new_primitive_subps = own_list(subtype_first_subtype(derived_type));
  // The list must be empty because inheritance fills it from the first position on. Anything added
  // earlier would shift the inherited elements away from the positions they have in the parent.
  CONSISTENCY_CHECK_TEXT(new_primitive_subps->length == 0, "new_primitive_subps->length == 0");
  CONSISTENCY_CHECK_TEXT(new_primitive_subps->head == nullptr, "new_primitive_subps->head == NULL_SUBP_LIST_ELEMENT_PTR");
  CONSISTENCY_CHECK_TEXT(!is_null_sym_ref(subtype_originating_sym(derived_type)),
                         "!is_null_sym_ref(subtype_originating_sym(derived_type))");
  // Repeats the conditions as a plain return, so that if control passes the checks above, a second
  // call does not append the inherited primitives again.
  if (new_primitive_subps->length != 0 || is_null_sym_ref(subtype_originating_sym(derived_type))) return;

  subtype_ref parent = subtype_parent(derived_type);
  if (!is_null_subtype_ref(parent) && !subtype_is_plastic(parent)) {
    CONSISTENCY_CHECK_TEXT(is_first_subtype(derived_type), "is_first_subtype(derived_type)");
    // A record extension inherits from the full view of the parent's first subtype, other
    // derivations from the first subtype as it stands.
    subtype_ref ancestor = subtype_is_record_extension(derived_type) ? subtype_first_subtype_full_view(parent)
                                                                     : subtype_first_subtype(parent);
    subtype_inherit_from_ancestor(derived_type, ancestor);
  }
  subtype_ref full = subtype_first_subtype_full_view(derived_type);
  // Interfaces come after the parent, so the parent's primitives keep their positions at the front
  // of the list. The interface list is read from the full view, but the primitives go into the
  // list of derived_type.
  for (interface_list_element_struct *i = fsi(full).interface_list.head; i != nullptr; i = i->next)
    subtype_inherit_from_ancestor(derived_type, types_improve_subtype(full.subtype_ref_context, i->subtype));

  // When the parent is private and the derived type is untagged or a generic formal, the derived
  // type's full view has a list of its own that must be filled too, by the recursive call below.
  if (!is_null_subtype_ref(parent) && !subtype_is_plastic(parent) && subtype_type_kind(parent) == TYPE_KIND_PRIVATE &&
      (subtype_is_generic_formal(derived_type) || !subtype_is_tagged(derived_type))) {
    subtype_ref derived_full = subtype_first_subtype_full_view(derived_type);
    // The recursion is taken only for a different subtype with a different list; otherwise it
    // would meet the list just filled and break the rule that it starts empty.
    if (!is_null_subtype_ref(derived_full) && derived_full.subtype_ref_subtype != derived_type.subtype_ref_subtype &&
        own_list(derived_full) != new_primitive_subps)
      subtype_inherit_primitive_subprograms(derived_full);
  }
}

void subtype_inherit_from_ancestor(subtype_ref derived_type, subtype_ref parent_type) {
  if (is_null_subtype_ref(parent_type) || subtype_is_plastic(parent_type)) return;
  subtype_ref ancestor = subtype_first_subtype(parent_type);
  // Where late overridings of the ancestor apply, the derived type inherits them in place of the
  // ones they override. Those without an element of their own come at the end of the copy, so the
  // earlier positions do not move.
  subp_list_struct *source = vis_type_has_late_overridings(ancestor) ? primitives_with_late_overridings(ancestor)
                                                                      : own_list(ancestor);
  subp_list_struct *target = own_list(subtype_first_subtype(derived_type));
  context_ptr context = ancestor.subtype_ref_context;
  for (subp_list_element_struct *e = source->head; e != nullptr; e = e->next) {
    // The element is linked in before its views are known, which gives the target one element per
    // source element in the same order. If the source element has no view at all, the new one
    // stays empty but still holds its position.
    subp_list_element_struct *element = new_element(NULL_SUBP_SYM_REF, NULL_SUBP_SYM_REF);
    append_element(target, element);
    subtype_declare_inherited_primitive(ancestor, derived_type, element, improved(context, e->visible_subp),
                                        improved(context, e->private_subp));
  }
}

// Fills the given element with the derived type's versions of a parent primitive. A hidden private
// view leads to two inherited subprograms with separate points of visibility; otherwise a single
// one is made, visible from the derived type's declaration.
void subtype_declare_inherited_primitive(subtype_ref parent_type, subtype_ref derived_type,
                                         subp_list_element_struct *next_new_primitive, subp_sym_ref visible_subp,
                                         subp_sym_ref private_subp) {
  sym_ref derived_sym = subtype_originating_sym(derived_type);
  // Zero stands for a type without an originating symbol, which the check below rejects.
  logical_position pos_of_derived_type = is_null_sym_ref(derived_sym) ? 0 : derived_sym.sym_ref_sym->sym_logical_position;
  CONSISTENCY_CHECK_TEXT(pos_of_derived_type > 0, "pos_of_derived_type > 0");

  if (private_subp.sym_ref_sym != nullptr && !vis_full_view_is_visible(subp_sym_to_sym(private_subp))) {
    // The private view is hidden here: both views are inherited, the
    // private one where the parent's full view becomes visible.
    next_new_primitive->visible_subp = NULL_SUBP_SYM_REF;
    if (visible_subp.sym_ref_sym != nullptr) {
      // The visible version can be used from the derived type's own position, independently of
      // where the private one appears.
      next_new_primitive->visible_subp = new_subp_inherited_primitive(visible_subp, parent_type, derived_type);
      vis_declare_inherited_subprogram(next_new_primitive->visible_subp, pos_of_derived_type);
    }
    subp_sym_ref inherited_private = new_subp_inherited_primitive(private_subp, parent_type, derived_type);
    next_new_primitive->private_subp = inherited_private;
    logical_position where;
    // The private version never becomes visible if the region of the parent's primitive does not
    // enclose this place, or if that primitive is at or past REGION_SEEN_WHOLE. Otherwise it
    // appears at the start of the private part directly inside a library unit, and at the start of
    // the body part elsewhere.
    if (!vis_region_is_enclosing(subp_region(private_subp)) || position_of(private_subp) >= REGION_SEEN_WHOLE)
      where = REGION_NEVER_VISIBLE;
    else if (vis_immediately_enclosed_in_library_unit())
      where = REGION_BEGIN_PRIVATE_PART;
    else
      where = REGION_BEGIN_BODY_PART;
    vis_declare_inherited_subprogram(inherited_private, where);
    return;
  }
  // Here the private view is either absent or visible, so it can be preferred without exposing
  // anything hidden.
  subp_sym_ref view = private_subp.sym_ref_sym != nullptr ? private_subp : visible_subp;
  CONSISTENCY_CHECK_TEXT(visible_subp.sym_ref_sym != nullptr || view.sym_ref_sym != nullptr,
                         "!is_null_subp_sym_ref(visible_subp)");
  // Leaves both views of the element null; iteration passes over such an element, but it still
  // counts in the list length.
  if (view.sym_ref_sym == nullptr) return;
  subp_sym_ref inherited = new_subp_inherited_primitive(view, parent_type, derived_type);
  // The slot follows the derived type's position: before the private part the inherited subprogram
  // is the visible view, from its beginning onwards the private view. The other slot is cleared.
  if (pos_of_derived_type < REGION_BEGIN_PRIVATE_PART) {
    next_new_primitive->visible_subp = inherited;
    next_new_primitive->private_subp = NULL_SUBP_SYM_REF;
  } else {
    next_new_primitive->visible_subp = NULL_SUBP_SYM_REF;
    next_new_primitive->private_subp = inherited;
  }
  vis_declare_inherited_subprogram(inherited, pos_of_derived_type);
}

// ---------------------------------------------------------------------------
// New primitives
// ---------------------------------------------------------------------------

void subtype_add_primitive_subprogram(subtype_ref first_subtype, subp_sym_ref primitive_subprogram) {
  // Passing false adds the subprogram even when it overrides nothing, and turns on the test for
  // several tagged types.
  subtype_add_primitive_subprogram_conditionally(first_subtype, primitive_subprogram, false);
}

// Passing true keeps the subprogram only if it overrides an inherited primitive or matches a
// predefined operator of the type; otherwise the type's primitives stay unchanged.
void subtype_add_subp_as_primitive_if_overrides(subtype_ref first_subtype, subp_sym_ref subp) {
  subtype_add_primitive_subprogram_conditionally(first_subtype, subp, true);
}

// Decides what becomes of a candidate primitive: rejected with an error, put in place of an
// inherited element, recorded as a late overriding, kept as the type's equality, or appended. The
// order matters, since the search for an overridden element must fail before the operator and
// append cases are tried.
void subtype_add_primitive_subprogram_conditionally(subtype_ref first_subtype, subp_sym_ref primitive_subprogram,
                                                    bool only_if_overrides) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(first_subtype), "is_first_subtype(first_subtype)");
  sym_ref type_sym = subtype_originating_sym(first_subtype);
  CONSISTENCY_CHECK_TEXT(!is_null_sym_ref(type_sym), "!is_null_sym_ref(type_sym)");
  if (is_null_sym_ref(type_sym)) return;
  CONSISTENCY_CHECK_TEXT(sym_kind(type_sym) == SYM_KIND_SUBTYPE, "sym_kind(type_sym) == SYM_KIND_SUBTYPE");
  subp_sym_ref n = primitive_subprogram;
  bool tagged = subtype_is_tagged(first_subtype);

  // 1. An operation may dispatch on one tagged type only.
  if (!only_if_overrides && tagged) {
    CONSISTENCY_CHECK_TEXT(subp_is_primitive_on_type(n, first_subtype),
                           "subp_is_primitive_on_type( primitive_subprogram, first_subtype)");
    if (subp_is_dispatching_on_multiple_types(n)) {
      subtype_ref partial = subtype_completion_of(first_subtype);
      bool completes_tagged_private = !is_null_subtype_ref(partial) && subtype_type_kind(partial) == TYPE_KIND_PRIVATE &&
                                      subtype_is_tagged(partial);
      // If the type completes a tagged private type, an operation positioned before the full
      // declaration belongs with the partial view, as do those handed over by
      // prim_merge_partial_type_primitives, and the test is not applied to it here.
      bool skip = completes_tagged_private && position_of(n) < type_sym.sym_ref_sym->sym_logical_position;
      if (!skip) {
        bool accepted = false;
        // An inherited operation is accepted when the subprogram implementing it is itself
        // primitive and dispatches on several types. Any other is reported, and the return comes
        // before the list has been touched.
        if (subp_is_inherited(n)) {
          subp_sym_ref implementation = inherited_subp_implemented_by(n);
          accepted = implementation.sym_ref_sym != nullptr && subp_is_primitive(implementation) &&
                     subp_is_dispatching_on_multiple_types(implementation);
        }
        if (!accepted) {
          error_msg("3.9.2(12)", designator_position_of(n), "only making subp a primitive of first tagged type",
                    "subprogram cannot be a dispatching operation %s", "of two or more distinct tagged types");
          return;
        }
      }
    }
  }

  // 2. The element the new subprogram overrides.
  subp_list_struct *list = own_list(first_subtype);
  context_ptr context = first_subtype.subtype_ref_context;
  subp_list_element_struct *overridden = nullptr;
  subp_sym_ref ov = NULL_SUBP_SYM_REF, op = NULL_SUBP_SYM_REF;
  for (subp_list_element_struct *e = list->head; e != nullptr; e = e->next) {
    subp_sym_ref v = improved(context, e->visible_subp);
    subp_sym_ref p = improved(context, e->private_subp);
    bool v_matches = v.sym_ref_sym != nullptr && subps_are_homographs(v, n);
    bool p_matches = p.sym_ref_sym != nullptr && subps_are_homographs(p, n);
    // A private homograph positioned beyond REGION_SEEN_WHOLE does not count as overridden by
    // itself; it counts only when the visible view of the same element matches as well.
    if (!v_matches && p_matches && position_of(p) > REGION_SEEN_WHOLE) p_matches = false;
    if (!v_matches && !p_matches) continue;
    // Only inherited views can be overridden, so each view that matches must be inherited. A view
    // that does not match has no say.
    bool all_inherited = (!v_matches || subp_is_inherited(v)) && (!p_matches || subp_is_inherited(p));
    if (all_inherited) {
      if (v_matches) set_subp_is_overridden(v);
      if (p_matches) set_subp_is_overridden(p);
      overridden = e;
      ov = v_matches ? v : NULL_SUBP_SYM_REF;
      op = p_matches ? p : NULL_SUBP_SYM_REF;
      // The first element that qualifies is the one overridden, and later homographs are not
      // examined.
      break;
    }
    if (context_is_for_instance(n.sym_ref_context) && subp_is_dispatching(n)) {
      error_msg("8.3(26)", designator_position_of(n), "Ignoring declaration",
                "There are overriding dispatching operations declared %s", "in the same region in an instantiation");
    } else {
      // Outside instances, a homograph that is not inherited is a conflicting declaration, for
      // which an error must already have been counted.
      CONSISTENCY_CHECK_TEXT(get_msg_count(ERROR_MSG) > 0, "get_msg_count(ERROR_MSG) > 0");
    }
  }

  bool late = overriding_is_late(first_subtype);
  if (overridden != nullptr) {
    // 3. The new subprogram overrides an inherited primitive.
    if (only_if_overrides) set_subp_is_primitive_on_type(n, first_subtype);
    if (tagged) {
      // The visible view, when it matched, supplies the dispatching index, the convention and the
      // profile to compare with; the private view is used only in its absence.
      subp_sym_ref o = ov.sym_ref_sym != nullptr ? ov : op;
      // The overriding subprogram takes over the index of the one it overrides, so a call
      // dispatched through index 3 of the parent reaches the new subprogram at index 3.
      if (subp_is_dispatching(o) && subp_is_dispatching(n)) set_subp_dispatching_index(n, subp_dispatching_index(o));
      if (!sym_convention_is_specified(subp_sym_to_sym(n)))
        set_profile_calling_convention(subp_profile(n), profile_calling_convention(subp_profile(o)));
      // Each overridden view is linked to its new implementation, the link that
      // inherited_subp_implemented_by follows in step 1.
      if (ov.sym_ref_sym != nullptr) set_inherited_subp_implemented_by(ov, n);
      if (op.sym_ref_sym != nullptr) set_inherited_subp_implemented_by(op, n);
      if (!profiles_are_subtype_conformant(subp_profile(o), subp_profile(n), false))
        error_msg("3.9.2(10)", designator_position_of(n), nullptr, "dispatching operation must be subtype conformant %s",
                  "with the inherited subprogram it overrides");
      subtype_check_legality_of_new_dispatching_op(first_subtype, n);
    }
    if (late) {
      // A late overriding leaves the element alone, since code outside the package body must still
      // see the inherited view. primitives_with_late_overridings puts it in place when needed.
      vis_record_late_overriding(first_subtype, n);
    } else if (position_of(n) > REGION_BEGIN_PRIVATE_PART) {
      // An overriding in the private part replaces only the private view, so users of the visible
      // part keep the inherited one. An overriding up to the start of the private part holds
      // everywhere, so it takes the visible slot and the private one is cleared.
      overridden->private_subp = n;
    } else {
      overridden->visible_subp = n;
      overridden->private_subp = NULL_SUBP_SYM_REF;
    }
    region_ref region = vis_current_region();
    if (ov.sym_ref_sym != nullptr) remove_from_region_abs_subp_list(region, subp_sym_to_sym(ov));
    if (op.sym_ref_sym != nullptr) remove_from_region_abs_subp_list(region, subp_sym_to_sym(op));
    return;
  }

  // 4. Nothing is overridden.
  operator_enum oper;
  if (matches_predefined_operator_of(first_subtype, n, &oper)) {
    if (only_if_overrides && !subp_is_primitive_on_type(n, first_subtype)) set_subp_is_primitive_on_type(n, first_subtype);
    if (late) {
      subtype_check_legality_of_new_dispatching_op(first_subtype, n);
      // No element matches this operator, so primitives_with_late_overridings will append it to
      // its copy instead of replacing a view.
      vis_record_late_overriding(first_subtype, n);
      return;
    }
    // Equality and inequality of a tagged nonlimited type are not entered in the list. Equality
    // goes into user_defined_equality, which other code must consult separately; for limited or
    // untagged types both operators are ordinary list elements.
    if ((oper == op_equal || oper == op_not_equal) && tagged && !subtype_is_limited(first_subtype)) {
      if (oper == op_equal) {
        fsi(first_subtype).user_defined_equality = n;
        if (profile_calling_convention(subp_profile(n)) == CONVENTION_ADA)
          subtype_check_legality_of_new_dispatching_op(first_subtype, n);
        else
          error_msg("3.9.2(10)", designator_position_of(n), nullptr, "a dispatching operation that overrides %s %s",
                    "the predefined equals operator must be of", "convention Ada");
      }
      // Index 0 cannot clash with list elements, whose indexes start at 1.
      if (subp_is_dispatching(n)) set_subp_dispatching_index(n, 0);
      return;
    }
    subtype_add_primitive_subprogram_to_list(first_subtype, n, list);
    return;
  }
  if (only_if_overrides) return;
  subtype_add_primitive_subprogram_to_list(first_subtype, n, list);
}

void subtype_add_primitive_subprogram_to_list(subtype_ref first_subtype, subp_sym_ref primitive_subprogram,
                                              subp_list_ptr subp_list) {
  subp_sym_ref n = primitive_subprogram;
  if (subtype_is_tagged(first_subtype)) {
    // An explicit convention is kept, as is that of a subprogram with a corresponding equal; any
    // other takes the convention of the type.
    if (!sym_convention_is_specified(subp_sym_to_sym(n)) && subp_corresponding_equal(n).sym_ref_sym == nullptr)
      set_profile_calling_convention(subp_profile(n), sym_convention(subtype_originating_sym(first_subtype)));
    subtype_check_legality_of_new_dispatching_op(first_subtype, n);
    // The index is the 1-based position the element is about to get, so it must be computed before
    // the append: with four elements present, the new one gets 5. For a private type no index is
    // set here.
    if (subtype_type_kind(first_subtype) != TYPE_KIND_PRIVATE && subp_is_dispatching(n))
      set_subp_dispatching_index(n, subp_list->length + 1);
  }
  // The element gets exactly one view, chosen by whether the subprogram is declared past the start
  // of the private part.
  if (position_of(n) <= REGION_BEGIN_PRIVATE_PART)
    append_element(subp_list, new_element(n, NULL_SUBP_SYM_REF));
  else
    append_element(subp_list, new_element(NULL_SUBP_SYM_REF, n));
}

// ---------------------------------------------------------------------------
// Merging a partial view into its full type
// ---------------------------------------------------------------------------

namespace {

// The 1-based position of the element of the full type's list whose visible
// view (or private view when it has none) is a homograph of the subprogram.
subp_list_element_struct *find_homograph_element(subtype_ref full_type, subp_sym_ref subp, int *position) {
  int index = 0;
  for (subp_list_element_struct *e = own_list(full_type)->head; e != nullptr; e = e->next) {
    // Elements are counted before the empty ones are skipped, so the position agrees with the
    // indexes derived from the list length.
    ++index;
    subp_sym_ref view = e->visible_subp.sym_ref_sym != nullptr ? e->visible_subp : e->private_subp;
    if (view.sym_ref_sym == nullptr) continue;
    if (subps_are_homographs(improved(full_type.subtype_ref_context, view), subp)) {
      *position = index;
      return e;
    }
  }
  *position = 0;
  return nullptr;
}

}  // namespace

namespace {

// The record of the full view with every item the partial view specifies
// laid over it. The partial view, being private, holds only items of the
// common part; the kind-specific part is the full view's.
subtype_rep_spec_struct *merge_rep_spec_records(subtype_ref full_type, subtype_rep_spec_struct *full,
                                                subtype_rep_spec_struct *partial) {
  // When only one record exists it is returned itself, not a copy.
  if (partial == nullptr) return full;
  if (full == nullptr) return partial;
  subtype_rep_spec_struct *m = new_subtype_rep_spec_info(full_type);
  // The structure copy below overwrites span_info, so the new record's own span is saved and put
  // back. Without this, the merged positions would be written into the full view's span.
  subtype_rep_spec_span_struct *span = m->span_info;
  *m = *full;
  m->span_info = span;
  if (span != nullptr && full->span_info != nullptr) *span = *full->span_info;
  const subtype_rep_spec_span_struct *ps = partial->span_info;
// A source position is replaced only if the partial view has one; otherwise the position copied
// from the full view stays.
#define MERGE_POSITION(item) \
  if (span != nullptr && ps != nullptr && ps->item##_position != nullptr) span->item##_position = ps->item##_position;
#define MERGE_FLAGS(item)                                                       \
  if (partial->item##_is_specified) {                                           \
    m->item##_is_specified = true;                                              \
    m->item##_is_directly_specified = partial->item##_is_directly_specified;    \
    MERGE_POSITION(item)                                                        \
  }
#define MERGE_TREE(item, tree)                                                  \
  if (partial->item##_is_specified) m->tree = partial->tree;                    \
  MERGE_FLAGS(item)
  // If the full view has a size and an alignment and the partial view specifies only a size, the
  // result has the partial view's size and the full view's alignment.
  MERGE_TREE(size, specified_size)
  MERGE_TREE(alignment, specified_alignment)
  MERGE_FLAGS(atomic)
  MERGE_FLAGS(volatile)
  MERGE_FLAGS(asynchronous)
#define MERGE_STREAM(item)                                                       \
  if (partial->item##_is_specified)                                              \
    m->item##_is_privately_specified = partial->item##_is_privately_specified;   \
  MERGE_TREE(item, specified_##item)
  MERGE_STREAM(read)
  MERGE_STREAM(write)
  MERGE_STREAM(input)
  MERGE_STREAM(output)
#undef MERGE_STREAM
  if (partial->external_tag_is_specified) {
    // Written out by hand because the position field is called tag_position, a name the macros
    // could not build from external_tag.
    m->specified_external_tag = partial->specified_external_tag;
    m->external_tag_is_specified = true;
    m->external_tag_is_directly_specified = partial->external_tag_is_directly_specified;
    if (span != nullptr && ps != nullptr && ps->tag_position != nullptr) span->tag_position = ps->tag_position;
  }
#undef MERGE_TREE
#undef MERGE_FLAGS
#undef MERGE_POSITION
  return m;
}

}  // namespace

// Carries the primitives, equality and representation items of the partial view over to the full
// type. The full type must have done its inheriting first: subtype_inherit_primitive_subprograms
// demands an empty list, and the inherited elements are what the partial view's primitives are
// matched against.
void prim_merge_partial_type_primitives(subtype_ref full_type, subtype_ref partial_type) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(full_type), "is_first_subtype(full_type)");
  CONSISTENCY_CHECK_TEXT(is_first_subtype(partial_type), "is_first_subtype(partial_type)");
  context_ptr context = partial_type.subtype_ref_context;
  for (subp_list_element_struct *next_partial_prim = own_list(partial_type)->head; next_partial_prim != nullptr;
       next_partial_prim = next_partial_prim->next) {
    subp_sym_ref v = improved(context, next_partial_prim->visible_subp);
    if (v.sym_ref_sym != nullptr) {
      if (!subp_is_inherited(v)) {
        // An explicit declaration takes the normal route, so it overrides the homograph that the
        // full type inherited or is appended.
        subtype_add_primitive_subprogram_conditionally(full_type, v, false);
        CONSISTENCY_CHECK_TEXT(next_partial_prim->private_subp.sym_ref_sym == nullptr,
                               "is_null_subp_sym_ref(next_partial_prim->private_subp)");
      } else {
        int position = 0;
        subp_list_element_struct *found = find_homograph_element(full_type, v, &position);
        if (found != nullptr) {
          // An index of -1 means none has been assigned yet. The position in the full type's list
          // becomes the index, so a homograph found in the second element gives 2.
          if (subp_is_dispatching(v) && subp_dispatching_index(v) == -1) set_subp_dispatching_index(v, position);
          // Only the visible slot changes; a private view of the full type remains and is still
          // chosen where it is visible.
          found->visible_subp = v;
        } else {
          subtype_add_primitive_subprogram_conditionally(full_type, v, false);
        }
      }
    }
    subp_sym_ref next_subp = improved(context, next_partial_prim->private_subp);
    if (next_subp.sym_ref_sym != nullptr) {
      if (!subp_is_inherited(next_subp)) {
        subtype_add_primitive_subprogram_conditionally(full_type, next_subp, false);
      } else {
        int position = 0;
        // When the full type already has a homograph, its element stays as it is; a dispatching
        // subprogram is merely checked to have an index.
        if (find_homograph_element(full_type, next_subp, &position) != nullptr) {
          if (subp_is_dispatching(next_subp))
            CONSISTENCY_CHECK_TEXT(subp_dispatching_index(next_subp) != -1, "subp_dispatching_index(next_subp) != -1");
        } else {
          subtype_add_primitive_subprogram_conditionally(full_type, next_subp, false);
        }
      }
    }
  }
  // Equality of a tagged nonlimited type is not in the list walked above, so it has to be carried
  // over separately. One already given for the full type takes precedence.
  if (subtype_is_tagged(partial_type) && !subtype_is_limited(partial_type) &&
      fsi(partial_type).user_defined_equality.sym_ref_sym != nullptr &&
      fsi(full_type).user_defined_equality.sym_ref_sym == nullptr)
    subtype_add_primitive_subprogram_conditionally(
        full_type, improved(context, fsi(partial_type).user_defined_equality), false);
  // Items given for the partial view are merged into what the full view
  // already has (inherited by derivation), and both views share the result.
  if (fsi(partial_type).subtype_rep_spec_info != nullptr) {
    CONSISTENCY_CHECK_TEXT(is_first_subtype(full_type), "is_first_subtype(subtype)");
    subtype_rep_spec_struct *merged = merge_rep_spec_records(
        full_type, fsi(full_type).subtype_rep_spec_info, fsi(partial_type).subtype_rep_spec_info);
    // Both views now point to one record, so a later change made through either is seen by both.
    fsi(full_type).subtype_rep_spec_info = merged;
    fsi(partial_type).subtype_rep_spec_info = merged;
  }
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

bool subtype_has_user_defined_primitives(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  subtype_ref first = subtype_first_subtype(subtype);
  if (vis_type_has_late_overridings(first)) return true;
  if (subtype_is_tagged(first) && !subtype_is_limited(first) && fsi(first).user_defined_equality.sym_ref_sym != nullptr)
    return true;
  if (own_list(first)->length == 0) return false;
  // For types other than enumerations a nonempty list is enough, and inherited elements count too.
  // An enumeration type needs a closer look, because its literals can be list elements: one with
  // only literals gives false, one with an added function gives true.
  if (!subtype_is_enumeration(first)) return true;
  primitive_subp_iterator iterator;
  start_primitive_subp_iterator(&iterator, first);
  subp_sym_ref primitive;
  while (get_next_primitive_subp(&iterator, &primitive))
    if (subp_kind(primitive) != SUBP_KIND_ENUMERAL) return true;
  return false;
}

int subtype_number_of_dispatching_operations(subtype_ref tagged_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_tagged(tagged_subtype), "subtype_is_tagged(tagged_subtype)");
  subtype_ref first = subtype_first_subtype(tagged_subtype);
  // Takes the length of the type's own list, so late overridings are not counted, while elements
  // without a view are.
  int count = own_list(first)->length;
  // Equality and inequality are kept out of the list for these types, so a user-defined equality
  // adds both: five list elements give 7.
  if (!subtype_is_limited(first) && fsi(first).user_defined_equality.sym_ref_sym != nullptr) count += 2;
  return count;
}

subp_sym_ref subtype_user_defined_equality(subtype_ref tagged_nonlimited_subtype) {
  subtype_ref first_subtype = subtype_first_subtype(tagged_nonlimited_subtype);
  CONSISTENCY_CHECK_TEXT(subtype_is_tagged(first_subtype), "subtype_is_tagged(first_subtype)");
  CONSISTENCY_CHECK_TEXT(!subtype_is_limited(first_subtype), "!subtype_is_limited(first_subtype)");
  subp_sym_ref equality = fsi(first_subtype).user_defined_equality;
  // A null result means that no equality was recorded for the type; one recorded as a late
  // overriding is not found here.
  if (equality.sym_ref_sym == nullptr) return NULL_SUBP_SYM_REF;
  return subp_with_improved_context(first_subtype.subtype_ref_context, equality);
}

void subtype_print_primitives(subtype_ref subtype) {
  sym_ref origin = subtype_originating_sym(subtype);
  designator_ptr d = is_null_sym_ref(origin) ? nullptr : origin.sym_ref_sym->sym_designator;
  const char *spelling = d != nullptr ? designator_chars(d) : nullptr;
  printf("Primitives for type %s \n", spelling != nullptr ? spelling : "");
  primitive_subp_iterator iterator;
  // Printing goes through the iterator, so the output shows the views visible at the current
  // place, late overridings included, and not the raw list.
  start_primitive_subp_iterator(&iterator, subtype);
  subp_sym_ref primitive;
  while (get_next_primitive_subp(&iterator, &primitive)) subp_print_a_primitive(primitive);
}
