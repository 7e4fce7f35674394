// The legality of a full type declaration that completes a private type, a
// private extension or an incomplete type, and the few type properties its
// rules ask that no other module of this layer gives yet.
#include "subtype_record.h"

// ---------------------------------------------------------------------------
// Properties the completion rules ask
// ---------------------------------------------------------------------------

bool subtypes_are_circular(subtype_ref subtype, subtype_list *enclosing_types) {
  // Null, plastic and elementary subtypes end the recursion. An access type is elementary, so a
  // record that holds an access value to itself is not circular, while a record that holds itself
  // as a component is.
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype) || !subtype_is_composite(subtype)) return false;
  // The chain of types being walked lives in the stack frames of the recursion: this link points
  // to its caller's link and is valid only until this call returns, so nothing may keep a pointer
  // to it.
  subtype_list link{&subtype, enclosing_types};
  component_type_iterator components;
  start_component_type_iterator(&components, subtype);
  subtype_ref component;
  while (get_next_component_type(&components, &component)) {
    if (is_null_subtype_ref(component)) continue;
    // The component is compared with the whole chain before the walk enters it, and this is what
    // makes the recursion stop. If A has a component of B and B one of A, the walk of A enters B
    // with the chain B, A, and B's component then matches the second link.
    for (subtype_list *l = &link; l != nullptr; l = l->sl_next)
      if (subtypes_are_of_same_type(component, *l->sl_subt)) return true;
    if (subtypes_are_circular(component, &link)) return true;
  }
  return false;
}

// The parent is what tells an extension from a plain tagged private type, which has the same kind
// and the same tagged flag. The answer comes from the first subtype, so constrained subtypes of an
// extension count too.
bool subtype_is_private_extension(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  subtype_ref first = subtype_first_subtype(subtype);
  const first_subtype_struct &f = fsi(first);
  return f.type_kind == TYPE_KIND_PRIVATE && f.is_tagged && !is_null_subtype_ref(types_parent_subtype(first));
}

// The property is inherited: the type's own interface kind is tried first, then the parent, then
// the listed interfaces, with the same question asked of each. The recursion ends at a type with
// no parent and an empty interface list.
bool subtype_is_synchronized(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  subtype_ref first = subtype_first_subtype(subtype);
  const first_subtype_struct &f = fsi(first);
  if (f.subtype_interface_kind == SYNCHRONIZED_INTERFACE || f.subtype_interface_kind == PROTECTED_INTERFACE ||
      f.subtype_interface_kind == TASK_INTERFACE)
    return true;
  subtype_ref parent = types_parent_subtype(first);
  if (!is_null_subtype_ref(parent) && subtype_is_synchronized(parent)) return true;
  // A listed interface is stored relative to the type that lists it, so it is improved with that
  // type's context before the recursive question.
  for (interface_list_element_struct *e = f.interface_list.head; e != nullptr; e = e->next)
    if (subtype_is_synchronized(types_improve_subtype(first.subtype_ref_context, e->subtype))) return true;
  return false;
}

void subtype_add_primitive_subprograms_from_partial_type(subtype_ref full_type, subtype_ref partial_type) {
  prim_merge_partial_type_primitives(full_type, partial_type);
}

// ---------------------------------------------------------------------------
// The completion rules
// ---------------------------------------------------------------------------

namespace {

// Goes from a declaration to its subtype as seen in the declaration's context. A null result is
// handed back as it is, and the caller has to test for it.
subtype_ref improved_subtype_of(subtype_sym_ref decl) {
  subtype_ref subtype = subtype_sym_subtype(decl);
  if (is_null_subtype_ref(subtype)) return subtype;
  return subtype_with_improvement(decl.sym_ref_context, subtype);
}

// The view's own type record: the views are linked before the checks, so
// the usual first-subtype queries would answer for the full view.
first_subtype_struct &own_type(subtype_ref view) { return *&rec(view)->first_subtype.subtype_ref_subtype->subtype_info.first_subtype_info; }

// The discriminants a view declares itself (the partial view's own region,
// not the full view that the usual walk would see once the two are linked).
void start_own_discrim_iterator(discrim_iterator *iterator, subtype_ref view) {
  const first_subtype_struct &t = own_type(view);
  // A private view is read through record_type_info as well, so a change to where private types
  // keep their region has to be matched in this choice.
  region_ref region = t.type_kind == TYPE_KIND_INCOMPLETE ? t.type_info.incomplete_type_info.discrim_region
                                                          : t.type_info.record_type_info.region;
  // The position is cleared first, so that a view without a region leaves an iterator that has
  // nothing to deliver instead of an uninitialized one.
  iterator->next = NULL_SYM_REF;
  if (is_null_region_ref(region)) return;
  if (view.subtype_ref_context != nullptr) region = region_with_improved_context(view.subtype_ref_context, region);
  region_part_decls_iterator it;
  start_region_part_decls_iterator(&it, region);
  // Only the start position is taken over from the region walk. It is the first declaration of the
  // region, which need not be a discriminant, so users of this iterator must look at the kind of
  // what they get.
  iterator->next = it.next;
}

// Both discriminant parts declare the same discriminants: same names in the
// same order, statically matching subtypes, conformant defaults.
bool discrim_parts_conform(subtype_ref partial, subtype_ref full) {
  // Inherited discriminants do not count as a discriminant part of the full declaration, so such a
  // completion cannot conform.
  if (!own_type(full).has_known_discrims || subtype_discrims_were_inherited(full)) return false;
  // Comparing the counts first is what allows the loop below to accept as soon as either list runs
  // out: a surplus discriminant on one side has already been refused here.
  if (own_type(partial).number_of_known_discrims != own_type(full).number_of_known_discrims) return false;
  discrim_iterator partial_discrims, full_discrims;
  // The two sides need different walks: the partial view's discriminants come from its own region,
  // while the usual iterator already answers for the full view.
  start_own_discrim_iterator(&partial_discrims, partial);
  start_discrim_iterator(&full_discrims, full);
  for (;;) {
    obj_sym_ref p, f;
    if (!get_next_discrim(&partial_discrims, &p) || !get_next_discrim(&full_discrims, &f)) return true;
    // The region walk can run on into declarations after the discriminants, so another kind of
    // object ends the comparison just as the end of a list does. Pairs before it have matched by
    // then.
    if (obj_sym_kind(p) != OBJ_KIND_DISCRIM || obj_sym_kind(f) != OBJ_KIND_DISCRIM) return true;
    designator_ptr pd = obj_sym_to_sym(p).sym_ref_sym->sym_designator;
    designator_ptr fd = obj_sym_to_sym(f).sym_ref_sym->sym_designator;
    if (pd == nullptr || fd == nullptr || designator_canon(pd) != designator_canon(fd)) return false;
    if (!subtypes_statically_match(obj_subtype(p), obj_subtype(f))) return false;
    tree_ref pi = obj_initialization_expr(p), fi = obj_initialization_expr(f);
    // A default on one side only is a mismatch: D : Integer := 0 does not conform to D : Integer.
    // Past this test both defaults are present or both are absent, so checking one for null is
    // enough below.
    if (is_null_tree_ref(pi) != is_null_tree_ref(fi)) return false;
    if (!is_null_tree_ref(pi) && !tree_refs_are_fully_conformant(pi, fi, false)) return false;
  }
}

}  // namespace

// Messages do not stop the checks, so one declaration can draw several of them. The order matters:
// the bookkeeping of pending completions comes first, then the rules shared by both kinds of
// partial view, then those for private types, and last those for private extensions. Each early
// return cuts off the groups that do not apply.
void do_type_completion_legality_checks(subtype_sym_ref partial_type_decl, subtype_sym_ref full_type_decl) {
  subtype_ref q = improved_subtype_of(partial_type_decl);
  subtype_ref f = improved_subtype_of(full_type_decl);

  // Only a completion that was still pending here counts as done: one of
  // an incomplete type whose missing completion was already reported at the
  // end of the visible part (an illegal completion in the private part)
  // would otherwise be counted against the completions the body owes.
  region_ref region = vis_current_region();
  sym_ref partial_sym = subtype_sym_to_sym(partial_type_decl);
  // This runs before the test for plastic views, so a completion whose full type is plastic still
  // comes off the pending list.
  if (!is_null_subtype_ref(q) && !is_null_region_ref(region)) {
    type_kind_enum kind = own_type(q).type_kind;
    bool was_pending = false;
    if (kind == TYPE_KIND_PRIVATE)
      was_pending = remove_from_region_priv_compl_list(region, partial_sym);
    else if (kind == TYPE_KIND_INCOMPLETE)
      was_pending = remove_from_region_inc_type_list(region, partial_sym);
    if (was_pending) region.region_ref_region->region_completions_done_in_this_part++;
  }

  if (is_null_subtype_ref(q) || is_null_subtype_ref(f) || subtype_is_plastic(q) || subtype_is_plastic(f)) return;

  designator_ptr designator = subtype_sym_to_sym(full_type_decl).sym_ref_sym->sym_designator;
  // Messages are placed at the name in the full declaration, since that is where the completion
  // goes wrong. Without a designator they carry no position.
  source_position_struct where = designator != nullptr ? designator_source_position(designator) : NULL_SOURCE_POSITION;
  const first_subtype_struct &qf = own_type(q);
  const first_subtype_struct &ff = own_type(f);
  bool q_private = qf.type_kind == TYPE_KIND_PRIVATE;
  bool q_discrims_inherited = false;
  // Looking at the first discriminant is enough, because a type either inherits its discriminants
  // or declares a new part that replaces them. If they are inherited, the partial view has no
  // discriminant part of its own to conform to.
  if (qf.has_known_discrims) {
    discrim_iterator own;
    start_own_discrim_iterator(&own, q);
    obj_sym_ref first;
    q_discrims_inherited = get_next_discrim(&own, &first) && obj_sym_to_sym(first).sym_ref_sym != nullptr &&
                           component_is_inherited(first);
  }
  bool q_incomplete = qf.type_kind == TYPE_KIND_INCOMPLETE;

  // The parent test lets through a type derived from a private type: it can have a private kind
  // itself and still be a full type declaration.
  if ((ff.type_kind == TYPE_KIND_PRIVATE || ff.type_kind == TYPE_KIND_INCOMPLETE) &&
      is_null_subtype_ref(ff.parent_subtype))
    error_msg("3.10.1(3) & 7.3(4)", where, nullptr, "A private or incomplete type may only be %s",
              "completed by a full_type_declaration");
  if (q_private && !vis_immediately_enclosed_in_private_part())
    error_msg("7.3(4)", where, nullptr, "Private type must be completed in private part");
  if (subtypes_are_circular(f, nullptr)) error_msg("3.2.1(5)", where, nullptr, "type is circularly defined");

  if (qf.has_known_discrims && !q_discrims_inherited && !discrim_parts_conform(q, f))
    error_msg("3.10.1(4) & 7.3(9)", where, nullptr, "A full type declaration that completes an %s %s %s",
              "incomplete or private type declaration with a", "known_discriminant_part must have a fully conforming",
              "known_discriminant_part");

  // A tagged view on either side satisfies an earlier use of 'Class. The kind is tested before the
  // flag is read, because each kind keeps that flag in its own part of type_info.
  if (!qf.is_tagged && !ff.is_tagged) {
    if (q_private && qf.type_info.private_type_info.completion_must_be_tagged)
      error_msg("7.3.1(9)", where, nullptr, "The full type declaration must be tagged since %s",
                "'Class was used with the corresponding private type");
    else if (q_incomplete && qf.type_info.incomplete_type_info.completion_must_be_tagged)
      error_msg("3.10.1(9)", where, nullptr, "The full type declaration must be tagged since %s",
                "'Class was used with the corresponding incomplete type");
  }
  if (q_incomplete) return;

  // The partial view is judged by its own flag and not by subtype_is_limited, which would answer
  // for the linked full view and make both values agree.
  bool q_limited = !qf.is_nonlimited, f_limited = subtype_is_limited(f);
  bool q_tagged = qf.is_tagged;
  if (!q_limited && f_limited)
    error_msg("7.3(6)", where, nullptr, "If the partial view is nonlimited, %s", "then the full view must be nonlimited");
  // Limitedness binds both ways only for a tagged view. An untagged limited private type may have
  // a nonlimited full type, but a nonlimited partial view can never hide a limited one.
  if (q_tagged && q_limited && !f_limited)
    error_msg("7.3(6)", where, nullptr, "If a tagged partial view is limited, %s", "then the full view must be limited");
  if (q_tagged && !ff.is_tagged)
    error_msg("7.3(7)", where, nullptr, "If the partial view is tagged, %s", "then the full view must be tagged");
  // Clients could declare uninitialized objects of a view without discriminants, so the full type
  // must allow that. A plain private type completed by an array with a box index is refused here.
  if (!qf.has_known_discrims && !qf.has_unknown_discrims && !subtype_is_definite(f))
    error_msg("7.3(12)", where, nullptr, "If a partial view has neither known nor unknown %s %s",
              "discriminants, then the full_type_declaration", "must define a definite subtype");
  if (!qf.is_abstract && ff.is_abstract)
    error_msg("3.9.3(9)", where, nullptr, "If a partial view is not abstract, the corresponding %s",
              "full view shall not be abstract");

  // A private extension (as declared: its full view is visible here).
  if (!q_private || !q_tagged || is_null_subtype_ref(qf.parent_subtype)) return;
  subtype_ref ancestor = types_improve_subtype(q.subtype_ref_context, qf.parent_subtype);
  // An interface is exempt from the next rule: a limited interface as ancestor does not force the
  // extension to be limited, while another limited ancestor does.
  bool ancestor_is_interface = fsi(subtype_first_subtype(ancestor)).subtype_interface_kind != NOT_AN_INTERFACE;
  bool ancestor_limited = subtype_is_limited(ancestor);
  if (!ancestor_is_interface && ancestor_limited && !q_limited)
    error_msg("7.3(6)", where, nullptr,
              "If the ancestor type is a limited type that  is not an interface type, then the private extension  "
              "has to be limited");
  if (qf.has_reserved_word_LIMITED && !ancestor_limited)
    error_msg("7.3(8.1)", where, nullptr,
              " If the reserved word limited appears in a  private extension declaration, the ancestor  type shall "
              "be a limited type");
  // This is null when the full type is not derived. The two rules that compare it with the
  // extension are then passed over.
  subtype_ref f_parent = types_parent_subtype(f);
  if (!is_null_subtype_ref(f_parent) && (qf.has_reserved_word_LIMITED != 0) != (ff.has_reserved_word_LIMITED != 0))
    error_msg("7.3(10.1)", where, nullptr,
              "If the full type declaration for a private  extension is a derived type declaration, then the  "
              "reserved word limited shall appear in the full type  declaration iff it also appears in the  "
              "private extension declaration.");
  if (subtype_is_synchronized(f) != subtype_is_synchronized(q))
    error_msg("7.3(7.2)", where, nullptr,
              "If a full type has a partial view that is tagged, then the partial view shall be a synchronized "
              "tagged type iff the full type is a synchronized tagged type.");
  // The parent of the full type need not be the named ancestor. If the extension names A, a full
  // type derived from B is accepted when B descends from A.
  if (!is_null_subtype_ref(f_parent) && !subtype_is_ancestor(ancestor, f_parent))
    error_msg("7.3(8)", where, nullptr,
              "Type must be derived (directly or indirectly) from the ancestor type of the private extension it "
              "completes");
  // The interfaces are compared in both directions, and by ancestry instead of by presence in the
  // other list, so an interface that is inherited rather than listed also counts.
  for (interface_list_element_struct *e = qf.interface_list.head; e != nullptr; e = e->next)
    if (!subtype_is_ancestor(types_improve_subtype(q.subtype_ref_context, e->subtype), f))
      error_msg("7.3(7.3)", where, nullptr, "Interface listed in the partial view is not in the full view");
  for (interface_list_element_struct *e = ff.interface_list.head; e != nullptr; e = e->next)
    if (!subtype_is_ancestor(types_improve_subtype(f.subtype_ref_context, e->subtype), q))
      error_msg("7.3(7.3)", where, nullptr, "Interface listed in the full view is not in the partial view");
}
