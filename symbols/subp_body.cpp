// Subprogram bodies, stubs, renamings and out-of-line bodies: the links
// between subprogram symbols and the out-of-line marks.
#include "subp_body.h"

#include <cstring>

#include "diag.h"
#include "sym_internal.h"

// Records what stands behind a subprogram symbol, be it a declaration, a stub or a renamed
// subprogram, and follows those records to decide which subprograms get an out-of-line mark. The
// setters store links in body_info or in the renaming part of special_info, and the queries read
// them back, adjusting the stored context to that of the symbol asked about. The marking functions
// at the end resolve inheritance, trivial renamings and "/=" to a final implementation and put the
// mark there. Links must therefore be set before a symbol is compared or marked, because the walks
// stop where a link is still missing.
#define SUBP_BODY_CHECK(condition, text) CONSISTENCY_CHECK_TEXT(condition, text)

// Every walk here follows links that point to earlier declarations; the
// bound only guards against a corrupted chain.
static constexpr int LINK_WALK_LIMIT = 100000;

static bool is_renaming(subp_sym_ref subp) { return subp.sym_ref_sym->kind == SUBP_KIND_RENAMING; }

// The result points into the symbol's own special_info, so writing through it changes the links of
// every symbol that shares that record. It is null when the symbol has no special_info.
static renaming_info_struct *renaming_info_of(subp_sym_ref subp) {
  return subp.sym_ref_sym->special_info != nullptr ? &subp.sym_ref_sym->special_info->renaming_info : nullptr;
}

// Replaces the context and keeps the symbol. A null symbol or a null context leaves the reference
// as it was, so callers may pass an unset link straight through.
static subp_sym_ref improved(context_ptr context, subp_sym_ref subp) {
  if (subp.sym_ref_sym == nullptr || context == nullptr) return subp;
  return {improve_context(context, subp.sym_ref_context), subp.sym_ref_sym};
}

// The body takes over the primitive and representation records of the
// declaration it stands for.
static void take_over_records(subp_sym_ref to, subp_sym_ref from, const char *primitive_check) {
  // The pointer is shared, not copied. Finding the same record already in place is accepted, so
  // linking the same pair twice passes the check; a different record does not.
  SUBP_BODY_CHECK(to.sym_ref_sym->primitive_info == nullptr || to.sym_ref_sym->primitive_info == from.sym_ref_sym->primitive_info,
                  primitive_check);
  if (from.sym_ref_sym->primitive_info != nullptr) to.sym_ref_sym->primitive_info = from.sym_ref_sym->primitive_info;
  // A source without a representation record leaves the target's own record alone instead of
  // clearing it.
  if (from.sym_ref_sym->sym_info.sym_rep_spec_info != nullptr) {
    SUBP_BODY_CHECK(to.sym_ref_sym->sym_info.sym_rep_spec_info == nullptr ||
                        to.sym_ref_sym->sym_info.sym_rep_spec_info == from.sym_ref_sym->sym_info.sym_rep_spec_info,
                    "!sym_rep_spec_info(to)");
    to.sym_ref_sym->sym_info.sym_rep_spec_info = from.sym_ref_sym->sym_info.sym_rep_spec_info;
  }
}

region_ref subp_body_region(subp_sym_ref subp_body) {
  SUBP_BODY_CHECK(subp_is_body(subp_body), "subp_is_body(subp_body)");
  subp_body_info_struct *info = subp_body.sym_ref_sym->body_info;
  // A stub has body_info but stands for a body placed elsewhere, so it yields the null region just
  // like a missing body_info. Callers must be ready for that result.
  if (info == nullptr || info->is_stub) return NULL_REGION_REF;
  return region_with_improved_context(subp_body.sym_ref_context, info->body_region);
}

void set_subp_spec_from_body(subp_sym_ref subp_body, subp_sym_ref subp_spec) {
  SUBP_BODY_CHECK(subp_is_body(subp_body), "subp_is_body(subp_body)");
  SUBP_BODY_CHECK(subp_requires_completion(subp_spec), "subp_requires_completion(subp_spec)");
  if (!subp_is_body(subp_body)) return;
  // The same field holds the stub when the body is a subunit, see set_subp_corresponding_stub.
  // Code that wants the declaration behind a subunit has to take one more step through the stub.
  subp_body.sym_ref_sym->body_info->corresponding_decl = subp_spec;
  take_over_records(subp_body, subp_spec, "!subp_body.subp_sym_ref_subp_sym->primitive_info");
}

// Instances are ruled out first, even when they have a body. A body counts when it has a separate
// declaration, so one that serves as its own declaration completes nothing.
bool subp_is_completion(subp_sym_ref subp) {
  if (subp_is_instance(subp)) return false;
  if (subp_is_body(subp)) return subp_spec_from_body(subp).sym_ref_sym != nullptr;
  return subp_is_renaming_as_body(subp);
}

subp_sym_ref subp_corresponding_stub(subp_sym_ref subunit) {
  SUBP_BODY_CHECK(subp_is_subunit(subunit), "subp_is_subunit(subunit)");
  if (subunit.sym_ref_sym->body_info == nullptr) return NULL_SUBP_SYM_REF;
  return improved(subunit.sym_ref_context, subunit.sym_ref_sym->body_info->corresponding_decl);
}

void set_subp_corresponding_stub(subp_sym_ref subunit, subp_sym_ref stub) {
  SUBP_BODY_CHECK(subp_is_subunit(subunit), "subp_is_subunit(subunit)");
  SUBP_BODY_CHECK(subp_is_body_stub(stub), "subp_is_body_stub(stub)");
  if (subunit.sym_ref_sym->body_info == nullptr) return;
  subunit.sym_ref_sym->body_info->corresponding_decl = stub;
  take_over_records(subunit, stub, "!subunit.subp_sym_ref_subp_sym->primitive_info");
}

// Bodies treated as generic templates (inline bodies) need the formal and
// inline contexts of instantiation, which this tool chain does not build
// yet: say so rather than pretend the body was turned into a template.
void set_subp_body_is_generic(subp_sym_ref) {
  internal_msg(sym_current_token_position(), "Continuing", "%s: not yet analysed", "set_subp_body_is_generic");
}
void set_subp_body_is_instance(subp_sym_ref) {
  internal_msg(sym_current_token_position(), "Continuing", "%s: not yet analysed", "set_subp_body_is_instance");
}

// The implementing subprogram of an inherited operation, through the whole
// inheritance chain.
static subp_sym_ref inherited_implementation(subp_sym_ref subp) {
  // Stops at the first subprogram that is not inherited, or at a link that is null or points to
  // itself. If C inherits from B and B from A, two steps lead from C to A.
  for (int steps = 0; steps < LINK_WALK_LIMIT && subp_is_inherited(subp); ++steps) {
    subp_sym_ref next = subp.sym_ref_sym->primitive_info->implemented_by;
    if (next.sym_ref_sym == nullptr || next.sym_ref_sym == subp.sym_ref_sym) break;
    // Each step adjusts the next link with the context gathered so far, so the context travels
    // along the whole chain.
    subp = improved(subp.sym_ref_context, next);
  }
  return subp;
}

void set_subp_renaming_implemented_by(subp_sym_ref subp_renaming, subp_sym_ref subp) {
  SUBP_BODY_CHECK(is_renaming(subp_renaming), "subp_is_renaming(subp_renaming)");
  renaming_info_struct *info = renaming_info_of(subp_renaming);
  if (!is_renaming(subp_renaming) || info == nullptr) return;
  // An inherited operation that is neither overridden nor in need of overriding is replaced by its
  // implementation now, so later reads skip the inheritance chain. Otherwise the operation itself
  // is stored. A null subp clears the link.
  if (subp.sym_ref_sym != nullptr && subp_is_inherited(subp) && !subp_is_overridden(subp) &&
      subp_status(subp) != SUBP_REQUIRES_OVERRIDING)
    subp = inherited_implementation(subp);
  info->implemented_by = subp;
}

void set_subp_is_renaming_of(subp_sym_ref subp_renaming, tree_ref renamed) {
  SUBP_BODY_CHECK(is_renaming(subp_renaming), "subp_is_renaming(subp_renaming)");
  renaming_info_struct *info = renaming_info_of(subp_renaming);
  if (!is_renaming(subp_renaming) || info == nullptr) return;
  // The tree is stored before its kind is examined, so a renamed name that is not a plain symbol
  // is still kept. In that case implemented_by is left unchanged.
  info->renaming_of = renamed;
  if (renamed.tree_info == nullptr || tree_kind(renamed.tree_info) != tr_sym) return;
  sym_ref renamed_sym = sym_with_improvement(renamed.tree_context, renamed.tree_info->tree_suboperands.sym_suboperands.sym);
  SUBP_BODY_CHECK(renamed_sym.sym_ref_sym != nullptr && sym_kind(renamed_sym) == SYM_KIND_SUBP,
                  "sym_kind(renamed_sym) == SYM_KIND_SUBP");
  if (renamed_sym.sym_ref_sym == nullptr || sym_kind(renamed_sym) != SYM_KIND_SUBP) return;
  set_subp_renaming_implemented_by(subp_renaming, sym_to_subp_sym(renamed_sym));
}

bool subp_is_renaming_as_body(subp_sym_ref subp) {
  if (!is_renaming(subp)) return false;
  renaming_info_struct *info = renaming_info_of(subp);
  // A set corresponding_spec is what distinguishes a renaming that completes a declaration from
  // one that is a declaration itself.
  return info != nullptr && info->corresponding_spec.sym_ref_sym != nullptr;
}

void set_subp_is_renaming_as_body(subp_sym_ref subp_renaming, subp_sym_ref subp_spec) {
  SUBP_BODY_CHECK(is_renaming(subp_renaming), "subp_is_renaming(subp_renaming)");
  renaming_info_struct *info = renaming_info_of(subp_renaming);
  if (!is_renaming(subp_renaming) || info == nullptr || subp_spec.sym_ref_sym == nullptr) return;
  info->corresponding_spec = subp_spec;
  take_over_records(subp_renaming, subp_spec, "!subp_renaming.subp_sym_ref_subp_sym->primitive_info");
  // Completed before it is frozen: the declaration shares the renaming's
  // links, so that calls of it reach what the renaming reaches.
  if (!sym_is_frozen(subp_sym_to_sym(subp_spec)) && subp_spec.sym_ref_sym->kind == SUBP_KIND_PLAIN &&
      subp_spec.sym_ref_sym->special_info == nullptr)
    subp_spec.sym_ref_sym->special_info = subp_renaming.sym_ref_sym->special_info;
}

bool subp_is_completed_with_renaming_as_body(subp_sym_ref subp) {
  subp_sym_struct *s = subp.sym_ref_sym;
  // On a plain subprogram, special_info is read as the mark left by set_subp_is_renaming_as_body.
  // Inside a protected unit it is not taken that way. A declaration frozen before the renaming
  // gets no shared record there, so the renaming alone does not make this true.
  return s->kind == SUBP_KIND_PLAIN && s->special_info != nullptr && !s->declared_in_protected_unit;
}

subp_sym_ref subp_spec_from_renaming_as_body(subp_sym_ref subp_renaming_as_body) {
  SUBP_BODY_CHECK(subp_is_renaming_as_body(subp_renaming_as_body), "subp_is_renaming_as_body(subp_renaming_as_body)");
  if (!subp_is_renaming_as_body(subp_renaming_as_body)) return NULL_SUBP_SYM_REF;
  return improved(subp_renaming_as_body.sym_ref_context, renaming_info_of(subp_renaming_as_body)->corresponding_spec);
}

static tree_ref improved_renamed_name(subp_sym_ref subp, const renaming_info_struct *info) {
  if (info->renaming_of.tree_info == nullptr) return NULL_TREE_REF;
  return subp.sym_ref_context != nullptr ? improve_formal_tree(subp.sym_ref_context, info->renaming_of) : info->renaming_of;
}

// Trivial means that the renaming leads directly to a symbol. A stored implementation settles it;
// otherwise the renamed name is examined again in the renaming's context, since a name that was no
// plain symbol when stored may be one after improvement.
bool subp_is_trivial_renaming(subp_sym_ref subp) {
  if (!is_renaming(subp)) return false;
  renaming_info_struct *info = renaming_info_of(subp);
  if (info == nullptr) return false;
  if (info->implemented_by.sym_ref_sym != nullptr) return true;
  if (subp.sym_ref_context == nullptr) return false;
  tree_ref renamed = improved_renamed_name(subp, info);
  return renamed.tree_info != nullptr && tree_kind(renamed.tree_info) == tr_sym;
}

subp_sym_ref subp_renaming_directly_implemented_by(subp_sym_ref subp_renaming) {
  SUBP_BODY_CHECK(subp_is_trivial_renaming(subp_renaming), "subp_is_trivial_renaming(subp_renaming)");
  if (!subp_is_trivial_renaming(subp_renaming)) return NULL_SUBP_SYM_REF;
  renaming_info_struct *info = renaming_info_of(subp_renaming);
  if (info->implemented_by.sym_ref_sym != nullptr) return improved(subp_renaming.sym_ref_context, info->implemented_by);
  tree_ref renamed = improved_renamed_name(subp_renaming, info);
  sym_ref sym = sym_with_improvement(renamed.tree_context, renamed.tree_info->tree_suboperands.sym_suboperands.sym);
  // A plain symbol need not be a subprogram, so the result can be null even though the renaming
  // passed as trivial. Callers test for this.
  if (sym.sym_ref_sym == nullptr || sym_kind(sym) != SYM_KIND_SUBP) return NULL_SUBP_SYM_REF;
  return sym_to_subp_sym(sym);
}

// The subprogram finally reached through inheritance and trivial renamings.
static subp_sym_ref underlying_subp(subp_sym_ref subp) {
  for (int steps = 0; steps < LINK_WALK_LIMIT && subp.sym_ref_sym != nullptr; ++steps) {
    if (subp_is_inherited(subp)) {
      subp_sym_ref next = inherited_implementation(subp);
      if (next.sym_ref_sym == subp.sym_ref_sym) return subp;
      subp = next;
    } else if (subp_is_trivial_renaming(subp)) {
      subp_sym_ref next = subp_renaming_directly_implemented_by(subp);
      // A link that is missing or points back ends the walk at the last subprogram reached, not at
      // null.
      if (next.sym_ref_sym == nullptr || next.sym_ref_sym == subp.sym_ref_sym) return subp;
      subp = next;
    } else {
      return subp;
    }
  }
  return subp;
}

subp_sym_ref subp_renaming_implemented_by(subp_sym_ref subp) {
  return underlying_subp(subp_renaming_directly_implemented_by(subp));
}

static bool same_unaugmented(subp_sym_ref a, subp_sym_ref b) {
  return sym_refs_are_equal(sym_unaugmented_sym(subp_sym_to_sym(a)), sym_unaugmented_sym(subp_sym_to_sym(b)));
}

// At most one side is replaced by its declaration, with a tried before b. For body B of
// declaration S, the pair (B, S) turns a into S and the pair (S, B) turns b into S; both then
// compare equal.
bool subp_syms_denote_same_declaration(subp_sym_ref a, subp_sym_ref b) {
  if (a.sym_ref_sym == nullptr || b.sym_ref_sym == nullptr) return a.sym_ref_sym == b.sym_ref_sym;
  if (same_unaugmented(a, b)) return true;
  if (subp_is_body(a)) {
    a = subp_spec_from_body(a);
    if (a.sym_ref_sym == nullptr) return false;
  } else if (subp_is_renaming_as_body(a)) {
    a = subp_spec_from_renaming_as_body(a);
  } else if (subp_is_body(b)) {
    b = subp_spec_from_body(b);
    if (b.sym_ref_sym == nullptr) return false;
  } else if (subp_is_renaming_as_body(b)) {
    b = subp_spec_from_renaming_as_body(b);
  } else if (subp_is_inherited(a) && subp_is_inherited(b)) {
    // Sharing an implementation is not enough for two inherited operations: their profiles must
    // conform and their designators must match as well, since one operation can be inherited more
    // than once.
    subp_sym_ref ua = underlying_subp(a), ub = underlying_subp(b);
    return sym_refs_are_equal(subp_sym_to_sym(ua), subp_sym_to_sym(ub)) &&
           profiles_are_type_conformant(subp_profile(a), subp_profile(b)) &&
           strcmp(designator_canon(a.sym_ref_sym->sym_info.sym_designator), designator_canon(b.sym_ref_sym->sym_info.sym_designator)) == 0;
  } else {
    return false;
  }
  return same_unaugmented(a, b);
}

void mark_subp_as_needing_out_of_line_body(subp_sym_ref subp) {
  subp_sym_struct *s = subp.sym_ref_sym;
  // A symbol already marked returns at once, so repeated calls do no further work.
  if (s == nullptr || s->needs_out_of_line_body) return;
  s->needs_out_of_line_body = 1;
  if (s->body_info != nullptr) {
    subp_sym_ref decl = s->body_info->corresponding_decl;
    // For a subunit the first link leads to the stub, and the stub's own link leads to the
    // declaration: subunit, stub, declaration.
    if (decl.sym_ref_sym != nullptr && subp_is_body_stub(decl)) decl = decl.sym_ref_sym->body_info->corresponding_decl;
    // If the declaration already carries the mark, the enclosing subprogram is not notified again
    // on behalf of its body.
    if (decl.sym_ref_sym != nullptr && decl.sym_ref_sym->needs_out_of_line_body) return;
  }
  mark_enclosing_subp_as_having_nested_body(sym_containing_region(subp_sym_to_sym(subp)));
}

// The subprogram whose code is finally executed: an implicit "/=" runs its
// "=".
static subp_sym_ref final_implementation(subp_sym_ref subp) {
  subp_sym_ref current = underlying_subp(subp);
  for (int steps = 0; steps < LINK_WALK_LIMIT && current.sym_ref_sym != nullptr; ++steps) {
    subp_sym_ref equal = current.sym_ref_sym->corresponding_equal;
    if (equal.sym_ref_sym == nullptr) break;
    equal = improved(current.sym_ref_context, equal);
    // The "=" found may itself be inherited or a renaming, so it is resolved before the next
    // round. For a "/=" whose "=" E renames F, the walk goes from "/=" to E and on to F, and ends
    // there if F has no corresponding_equal.
    current = (subp_is_inherited(equal) || subp_is_trivial_renaming(equal)) ? underlying_subp(equal) : equal;
  }
  return current;
}

void mark_subp_as_having_address_taken(subp_sym_ref subp) {
  if (subp.sym_ref_sym == nullptr || subp.sym_ref_sym->needs_out_of_line_body) return;
  // Inlining is not considered here as it is for calls: an address needs real code to point to.
  mark_subp_as_needing_out_of_line_body(final_implementation(subp));
}

void mark_subp_as_being_called(subp_sym_ref subp) {
  if (subp.sym_ref_sym == nullptr || subp.sym_ref_sym->needs_out_of_line_body) return;
  subp_sym_ref impl = final_implementation(subp);
  if (impl.sym_ref_sym == nullptr) return;
  // The inline request counts whether it was made on the name used in the call or on the
  // implementation behind it.
  if (subp_inline_specified(subp_sym_to_sym(subp)) || subp_inline_specified(subp_sym_to_sym(impl))) {
    // Inlined unless the call is made from inside the implementation.
    region_ref impl_region = subp_region(impl);
    int impl_level = region_nesting_level(impl_region);
    region_ref region = vis_current_region();
    // Climbs outwards from the place of the call until it is no deeper than the implementation's
    // region. With the implementation at level 3 and the call at level 5, the walk ends at level 3
    // and the two regions are compared. A call from level 2 does not climb at all.
    for (int steps = 0; steps < LINK_WALK_LIMIT && !is_null_region_ref(region) && region_nesting_level(region) > impl_level;
         ++steps) {
      sym_ref owner = region_containing_sym(region);
      if (is_null_sym_ref(owner)) {
        // A region without a containing symbol has nothing further out, so the call is treated as
        // coming from outside the implementation.
        region = NULL_REGION_REF;
        break;
      }
      region = sym_containing_region(owner);
    }
    // Outside the implementation the call is expected to be inlined and needs no mark. A call from
    // within is recursive and cannot be expanded without end, so it goes on to the marking below.
    if (is_null_region_ref(region) || !regions_are_equal(region, impl_region)) return;
  }
  // An imported subprogram has its code supplied from elsewhere, so no body is requested for it.
  if (impl.sym_ref_sym->needs_out_of_line_body || sym_is_imported(subp_sym_to_sym(impl))) return;
  mark_subp_as_needing_out_of_line_body(impl);
}
