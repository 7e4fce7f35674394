// Generic formal packages. A formal package is an instance of its template
// made inside the enclosing generic's formal part: its instance context is
// formal and owns an ILI slot of the enclosing generic, which each instance
// of the enclosing generic fills with the actual package's context.
#include <cstdio>

#include "sym_internal.h"

#include "diag.h"
#include "switches.h"
#include "tm.h"

namespace {

// Gives an empty string for a null symbol or one without a designator, so callers can pass the
// result straight to a %s in a message.
const char *fp_sym_name(sym_ref sym) {
  if (sym.sym_ref_sym == nullptr || sym.sym_ref_sym->sym_designator == nullptr) return "";
  return designator_chars(sym.sym_ref_sym->sym_designator);
}

// Falls back to the null position when the tree or its location is missing, because
// analyze_formal_pkg_actual asks for the position before it has tested the actual for null.
source_position fp_tree_position(tree_ref tree) {
  if (tree.tree_info == nullptr || tree.tree_info->tree_location == nullptr) return NULL_SOURCE_POSITION;
  return tree_source_position(tree.tree_info);
}

// The generic declaration itself (renamings and augmented copies resolved
// through the formal part region), or null after reporting a template that
// is not a generic package.
generic_sym_ref fp_template_declaration(generic_sym_ref template_generic) {
  // A null template comes back as null without a message; only a generic of the wrong kind is
  // reported here.
  if (template_generic.sym_ref_sym == nullptr) return NULL_GENERIC_SYM_REF;
  if (sym_kind(generic_sym_to_sym(template_generic)) != SYM_KIND_GENERIC_PKG) {
    error_msg("12.7(4)", sym_current_token_position(), "Ignoring formal parameter",
              "The generic name must denote a generic package");
    return NULL_GENERIC_SYM_REF;
  }
  region_ref formal_part = generic_formal_part_region(template_generic);
  if (is_null_region_ref(formal_part)) return NULL_GENERIC_SYM_REF;
  // The formal part region is shared by a declaration, its body and its renamings, so the symbol
  // that contains it is the declaration, however the template was named. If that symbol is not a
  // generic package, the template is returned as it was given.
  sym_ref declaration = region_containing_sym(formal_part);
  if (declaration.sym_ref_sym == nullptr || sym_kind(declaration) != SYM_KIND_GENERIC_PKG) return template_generic;
  return sym_to_generic_sym(declaration);
}

// The specification region of a generic package: its current instance's
// package region.
region_ref fp_spec_region(generic_sym_ref generic) {
  // The result is null when the generic has no current instance or has one that is not a package.
  // Both init functions then return before they set a region on the formal package.
  sym_ref current = sym_current_instance(generic_sym_to_sym(generic));
  if (current.sym_ref_sym == nullptr || sym_kind(current) != SYM_KIND_PKG) return NULL_REGION_REF;
  pkg_sym_ref cur_instance = sym_to_pkg_sym(current);
  CONSISTENCY_CHECK_TEXT(!pkg_is_body(cur_instance), "!pkg_is_body(cur_instance)");
  return pkg_region(cur_instance);
}

// The instance context over the specification region, made with the
// accessibility level of the current region set to the template's.
context_ptr fp_new_context(pkg_sym_ref formal_pkg, generic_sym_ref generic, region_ref spec) {
  // The level is not an argument of new_instance_context, so it is passed by changing the current
  // region for the length of the call and putting it back afterwards. A return added between the
  // two would leave the region at the template's level.
  region_ref current = vis_current_region();
  int saved_level = 0;
  if (current.region_ref_region != nullptr) {
    saved_level = current.region_ref_region->region_accessibility_level;
    current.region_ref_region->region_accessibility_level = sym_accessibility_level(generic_sym_to_sym(generic));
  }
  univ_ref_struct generic_ref = {generic.sym_ref_context, generic.sym_ref_sym};
  context_ptr context = new_instance_context(&generic_ref, spec.region_ref_context, region_last_ili_slot_allocated(spec));
  if (current.region_ref_region != nullptr) current.region_ref_region->region_accessibility_level = saved_level;
  // Ties the context to the formal package. fp_compare_actuals reads this symbol back through
  // instance_context_instance_sym to learn which package a nested formal package stands for.
  set_instance_context_instance_sym(context, pkg_sym_to_sym(formal_pkg));
  return context;
}

void fp_set_ref_slot(context_ptr context, int slot, context_ptr ref_context, void *info) {
  // Slots count from 1, and a slot of 0 or less means that the entity has none. The call then does
  // nothing, which lets callers pass most slot numbers without testing them first.
  if (context == nullptr || slot < 1) return;
  univ_ref_struct ref = {ref_context, info};
  set_nth_ili_ref_slot(context, slot, &ref);
}

// The region part concatenated to the specification region in the
// instance, where declarations that exist only in the instance go. As in
// a package instance, the part is seen through the instance context, so
// that the generic's declarations that follow it in the chain are seen
// with the formal package's actuals in place.
void fp_concatenate_spec_region(context_ptr context, pkg_sym_ref formal_pkg, region_ref spec) {
  region_ref part = new_concatenated_region(spec);
  // The part must have its context before the slot is filled, because the slot takes the context
  // and the region from this same reference. After that, looking up the specification region's
  // slot in the instance leads to the new part.
  region_ref_set_context(&part, context);
  fp_set_ref_slot(context, region_ili_slot(spec), part.region_ref_context, part.region_ref_region);
  set_region_containing_sym(part, pkg_sym_to_sym(formal_pkg));
}

// Re-derives the declarations of a region part seen in an instance.
void fp_rederive_decls(context_ptr context, region_ref part, generic_sym_ref generic) {
  region_ref formal_part = generic_formal_part_region(generic);
  // The entry on the instance stack ties messages from the loop to an instance of this generic at
  // the current token. It has to be pushed before the first declaration is updated and popped
  // after the last one. A generic without a formal part region gives an empty file name.
  push_msg_instance_stack(is_null_region_ref(formal_part) ? "" : region_file_name(formal_part),
                          sym_current_token_position(), INST_GENERIC, fp_sym_name(generic_sym_to_sym(generic)));
  region_part_decls_iterator it;
  start_region_part_decls_iterator(&it, part);
  sym_ref decl;
  while (get_next_decl(&it, &decl)) update_sym_in_instance(context, decl, true);
  pop_msg_instance_stack();
}

// The template's formals are mapped to themselves in a box context; its
// formal part region's slot then marks the box.
bool fp_context_is_box(context_ptr context, generic_sym_ref template_generic) {
  if (context == nullptr || template_generic.sym_ref_sym == nullptr) return false;
  region_ref formal_part = generic_formal_part_region(template_generic);
  if (is_null_region_ref(formal_part)) return false;
  int slot = region_ili_slot(formal_part);
  // The slot is read only once the vector is known to reach past it: for slot 5 the test asks for
  // 6. A vector that is too short means that the marker was not written, so the answer is false.
  if (slot < 1 || !context_ili_vector_is_extended(context, slot + 1)) return false;
  univ_ref_struct ref;
  get_nth_ili_ref_slot(context, slot, &ref);
  // A non-null entry is the mark that update_formals_in_pkg_with_box writes as its last step.
  // Filling this slot for a formal package with explicit actuals would make
  // analyze_formal_pkg_actual skip the comparison of those actuals.
  return ref.univ_ref_info != nullptr;
}

// The generic of an instance context.
generic_sym_ref fp_context_generic(context_ptr context) {
  // A context that is null or was not made for an instance gives a null generic, so callers can
  // test the symbol of the result instead of the context.
  if (context == nullptr || !context_is_for_instance(context)) return NULL_GENERIC_SYM_REF;
  generic_sym_ref *generic = instance_context_generic_spec(context);
  return generic != nullptr ? *generic : NULL_GENERIC_SYM_REF;
}

// The context a formal package's region is seen through, as stored.
context_ptr fp_formal_pkg_context(pkg_sym_ref formal_pkg) {
  // Reads the stored field rather than calling pkg_region, because callers need the context that
  // owns the slot in the enclosing generic and apply their own mapping to it. The formal package
  // must not be null, as it is not tested here.
  return formal_pkg.sym_ref_sym->pkg_sym_region.region_ref_context;
}

}  // namespace

// ---------------------------------------------------------------------------
// Setting up formal packages
// ---------------------------------------------------------------------------

void init_formal_pkg(pkg_sym_ref formal_pkg, generic_sym_ref template_generic, _assoc_struct *assoc_list) {
  // Sets up a formal package whose actuals are written out. The association list is analysed into
  // a new instance context, and the template's specification is then seen through that context.
  // Each early return leaves the region of the formal package as it was.
  if (formal_pkg.sym_ref_sym == nullptr) return;
  generic_sym_ref generic = fp_template_declaration(template_generic);
  if (generic.sym_ref_sym == nullptr) return;
  region_ref spec = fp_spec_region(generic);
  if (is_null_region_ref(spec)) return;
  // fp_new_context sets the template's level for its own call only. Here the level must also hold
  // while the actuals are analysed and the declarations re-derived, so it is set before that call
  // and restored at the very end. The inner save and restore then work on the level already set.
  region_ref current = vis_current_region();
  int saved_level = 0;
  if (current.region_ref_region != nullptr) {
    saved_level = current.region_ref_region->region_accessibility_level;
    current.region_ref_region->region_accessibility_level = sym_accessibility_level(generic_sym_to_sym(generic));
  }
  context_ptr context = fp_new_context(formal_pkg, generic, spec);
  fp_concatenate_spec_region(context, formal_pkg, spec);
  // The actuals must be in the context before the declarations are re-derived, since
  // fp_rederive_decls looks at each declaration through this context and would otherwise meet
  // formals that have no actual yet.
  analyze_generic_actuals(context, generic, assoc_list);
  // The instance uses the template's own specification region and differs from it only in the
  // context. A change to that region is therefore seen by the template as well, which is why
  // additions for the instance go to the concatenated part.
  region_ref instance_region = {context, spec.region_ref_region};
  set_pkg_region(formal_pkg, instance_region);
  fp_rederive_decls(context, instance_region, generic);
  if (switch_emit_trace) {
    printf("Instance context in instantiate_generic_pkg:\n");
    print_context(context);
  }
  if (current.region_ref_region != nullptr) current.region_ref_region->region_accessibility_level = saved_level;
}

// Sets up a formal package given with a box. There are no actuals to analyse:
// update_formals_in_pkg_with_box maps each formal of the template to itself and leaves the marker
// that fp_context_is_box looks for.
void init_formal_pkg_with_box(pkg_sym_ref formal_pkg, generic_sym_ref template_generic) {
  if (formal_pkg.sym_ref_sym == nullptr) return;
  generic_sym_ref generic = fp_template_declaration(template_generic);
  if (generic.sym_ref_sym == nullptr) return;
  region_ref spec = fp_spec_region(generic);
  if (is_null_region_ref(spec)) return;
  context_ptr context = fp_new_context(formal_pkg, generic, spec);
  update_formals_in_pkg_with_box(context);
  if (switch_emit_trace) {
    printf("Instance context in init_formal_pkg_with_box:\n");
    print_context(context);
  }
  region_ref instance_region = {context, spec.region_ref_region};
  set_pkg_region(formal_pkg, instance_region);
  fp_concatenate_spec_region(context, formal_pkg, spec);
  // Comes last because it needs everything set up above: the formals mapped in the context, the
  // package region, and the concatenated part that the specification's slot now leads to.
  fp_rederive_decls(context, instance_region, generic);
}

// Fills the slots of the generic's formals with the formals themselves, seen through this same
// context. For a nested formal package that was also given with a box it calls itself on the
// context made for the nested one, so boxes inside boxes are mapped at every depth.
void update_formals_in_pkg_with_box(context_struct *context) {
  generic_sym_ref generic = fp_context_generic(context);
  if (generic.sym_ref_sym == nullptr) return;
  region_ref formal_part = generic_formal_part_region(generic);
  if (is_null_region_ref(formal_part)) return;
  region_decls_iterator it;
  start_region_decls_iterator(&it, formal_part);
  sym_ref formal;
  while (get_next_decl_in_region(&it, &formal)) {
    // The formal part region can hold declarations that are not formals. They take no actual, so
    // they are passed over.
    if (!generic_decl_is_formal(formal)) continue;
    switch (sym_kind(formal)) {
      case SYM_KIND_SUBP:
      case SYM_KIND_OBJ: {
        // Objects and subprograms are mapped through the tr_generic_formal node that stands for
        // them, and that node carries the number of the slot to fill. A formal without such a node
        // is left unmapped.
        tree_ref formal_tree = generic_formal_tree_of(formal);
        if (formal_tree.tree_info != nullptr && formal_tree.tree_info->tree_kind == tr_generic_formal)
          fp_set_ref_slot(context, formal_tree.tree_info->tree_suboperands.generic_formal_suboperands.ili_slot, context,
                          formal_tree.tree_info);
        break;
      }
      case SYM_KIND_SUBTYPE: {
        subtype_ref subtype = sym_to_subtype_sym(formal).sym_ref_sym->subtype_sym_subtype;
        if (is_null_subtype_ref(subtype)) break;
        // A formal subtype can have related subtypes with slots of their own: the base, the
        // class-wide subtype and the full view. Each is mapped below, since a reference to T'Class
        // or T'Base uses its own slot and would miss the mapping if only T were entered.
        fp_set_ref_slot(context, subtype_ili_slot(subtype), context, subtype.subtype_ref_subtype);
        if (subtype_has_internal_region(subtype)) {
          region_ref internal = subtype_internal_region(subtype);
          if (!is_null_region_ref(internal) && internal.region_ref_context != nullptr &&
              internal.region_ref_context->ctx_ili_slot > 0)
            new_nested_context(internal.region_ref_context, context, region_last_ili_slot_allocated(internal));
        }
        if (subtype_is_scalar(subtype)) {
          subtype_ref base = subtype_base_subtype(subtype);
          // The base can be the subtype itself, whose slot is already filled, so it is entered
          // only when it is a different one.
          if (!is_null_subtype_ref(base) && base.subtype_ref_subtype != subtype.subtype_ref_subtype)
            fp_set_ref_slot(context, subtype_ili_slot(base), context, base.subtype_ref_subtype);
        }
        if (subtype_is_tagged(subtype) && !subtype_is_classwide(subtype)) {
          subtype_ref classwide = classwide_subtype_of_tagged_subtype(subtype);
          if (!is_null_subtype_ref(classwide))
            fp_set_ref_slot(context, subtype_ili_slot(classwide), context, classwide.subtype_ref_subtype);
        }
        if (subtype_is_derived(subtype)) {
          // For a derived formal, the full view of the first subtype can be a separate subtype. It
          // is entered only when it differs from the formal and has a slot.
          subtype_ref full = subtype_first_subtype_full_view(subtype);
          if (!is_null_subtype_ref(full) && full.subtype_ref_subtype != subtype.subtype_ref_subtype &&
              subtype_ili_slot(full) > 0)
            fp_set_ref_slot(context, subtype_ili_slot(full), context, full.subtype_ref_subtype);
        }
        break;
      }
      case SYM_KIND_PKG: {
        pkg_sym_ref nested = sym_to_pkg_sym(formal);
        context_ptr nested_formal_context = fp_formal_pkg_context(nested);
        if (nested_formal_context == nullptr) break;
        // The nested formal package gets a context of its own inside the new one, and that context
        // goes into the slot which the nested formal package owns in this generic. Storing the old
        // context there would lead references out of the mapping.
        context_ptr mapped = new_nested_context(nested_formal_context, context, 0);
        int slot = context_ili_slot(nested_formal_context);
        if (slot > 0) set_nth_ili_ptr_slot(context, slot, mapped);
        generic_sym_ref nested_generic = fp_context_generic(nested_formal_context);
        // The copied vector still sees the part concatenated to the
        // template's specification through the old context: see it
        // through the new one, or names selected through it would leave
        // the mapping.
        region_ref nested_spec = fp_spec_region(nested_generic);
        // Without a specification region the slot counts as 0, which skips the step below.
        // Otherwise the length of the vector is tested before the slot is read, as in
        // fp_context_is_box.
        int spec_slot = is_null_region_ref(nested_spec) ? 0 : region_ili_slot(nested_spec);
        if (spec_slot > 0 && context_ili_vector_is_extended(mapped, spec_slot + 1)) {
          univ_ref_struct part;
          get_nth_ili_ref_slot(mapped, spec_slot, &part);
          // Keeps the region part found in the slot and replaces only the context it is seen
          // through. An empty slot stays empty.
          if (part.univ_ref_info != nullptr) fp_set_ref_slot(mapped, spec_slot, mapped, part.univ_ref_info);
        }
        // The test uses the nested package's stored context, where the marker was written when
        // that package was set up. With explicit actuals the mapped context is left as it is; with
        // a box the formals must be mapped again to the new context, and the declarations
        // re-derived after that.
        if (fp_context_is_box(nested_formal_context, nested_generic)) {
          update_formals_in_pkg_with_box(mapped);
          region_ref nested_region = nested.sym_ref_sym->pkg_sym_region;
          fp_rederive_decls(mapped, {mapped, nested_region.region_ref_region}, nested_generic);
        }
        break;
      }
      default:
        // An unexpected kind is reported and its slot left alone. The loop goes on with the next
        // formal, so the box marker after it is still written.
        internal_msg(sym_current_token_position(), "Continuing",
                     "init_formal_pkg_with_box: unexpected kind of generic formal");
        printf("bad formal: ");
        print_sym(formal);
        printf("\n");
        break;
    }
  }
  // The box marker: the formal part seen through this context, so that a
  // name selected through the formal package finds the template's formals
  // mapped by this context (the region's own stored context is null for a
  // generic that is not nested in another).
  fp_set_ref_slot(context, region_ili_slot(formal_part), context, formal_part.region_ref_region);
}

// ---------------------------------------------------------------------------
// Matching an actual package
// ---------------------------------------------------------------------------

namespace {

// Two generics are the same when they share an unaugmented symbol or when their current instances
// denote one package declaration. The second test covers a renaming, which has a symbol of its own
// but takes the current instance of the generic it renames. A null on either side gives false.
bool fp_generics_are_same(generic_sym_ref a, generic_sym_ref b) {
  if (a.sym_ref_sym == nullptr || b.sym_ref_sym == nullptr) return false;
  sym_ref ua = sym_unaugmented_sym(generic_sym_to_sym(a));
  sym_ref ub = sym_unaugmented_sym(generic_sym_to_sym(b));
  if (ua.sym_ref_sym == ub.sym_ref_sym) return true;
  sym_ref ca = sym_current_instance(generic_sym_to_sym(a));
  sym_ref cb = sym_current_instance(generic_sym_to_sym(b));
  if (ca.sym_ref_sym == nullptr || cb.sym_ref_sym == nullptr) return false;
  if (sym_kind(ca) != SYM_KIND_PKG || sym_kind(cb) != SYM_KIND_PKG) return false;
  return pkg_syms_denote_same_declaration(sym_to_pkg_sym(ca), sym_to_pkg_sym(cb));
}

// An in object's value followed through constants to what it finally is.
tree_ref fp_follow_constants(tree_ref value) {
  // Goes from a constant to its initial value until something other than a plain constant is
  // reached. With A initialised by B and B by the call F(X), A ends at the call. The bound of 1000
  // steps stops constants that lead back to each other, and the value reached by then is returned.
  for (int guard = 0; guard < 1000 && value.tree_info != nullptr; guard++) {
    if (value.tree_info->tree_kind != tr_sym) return value;
    if (tree_ref_is_variable(value)) return value;
    tree_ref static_value;
    // A constant with a static value ends the walk, because fp_same_static_value can compare it by
    // value from here.
    if (tree_ref_has_static_value(value, &static_value)) return value;
    sym_ref named = sym_with_improvement(value.tree_context, value.tree_info->tree_suboperands.sym_suboperands.sym);
    if (named.sym_ref_sym == nullptr || sym_kind(named) != SYM_KIND_OBJ) return value;
    tree_ref init = obj_initialization_expr(sym_to_obj_sym(named));
    if (init.tree_info == nullptr) return value;
    value = init;
  }
  return value;
}

bool fp_same_static_value(tree_ref a, tree_ref b) {
  tree_ref va, vb;
  if (!tree_ref_has_static_value(a, &va) || !tree_ref_has_static_value(b, &vb)) return false;
  // Integers are tried first and then reals, each with exact equality. A pair without two known
  // integers or two known reals gives false, which leaves the decision to the later tests in
  // fp_in_objects_match.
  ui_ptr ia = tree_ref_known_integer_value(a);
  ui_ptr ib = tree_ref_known_integer_value(b);
  if (known_value_is_present(ia) && known_value_is_present(ib)) return ui_is_equal(ia, ib);
  ur_ptr ra = tree_ref_known_real_value(a);
  ur_ptr rb = tree_ref_known_real_value(b);
  if (known_value_is_present(ra) && known_value_is_present(rb)) return ur_is_equal(ra, rb);
  return false;
}

bool fp_in_objects_match(tree_ref f, tree_ref a) {
  // Both sides are reduced to what they finally stand for, so a constant matches the constant or
  // value it was initialised from.
  f = fp_follow_constants(f);
  a = fp_follow_constants(a);
  if (f.tree_info == nullptr || a.tree_info == nullptr) return f.tree_info == a.tree_info;
  // A plastic tree stands for something already reported, so it matches anything and causes no
  // second message.
  if (f.tree_info->tree_kind == tr_plastic || a.tree_info->tree_kind == tr_plastic) return true;
  if (f.tree_info == a.tree_info) return true;
  if (fp_same_static_value(f, a)) return true;
  if (tree_refs_statically_denote_same_constant(f, a)) return true;
  // Each null literal in the source is a node of its own and has no number to compare, so two of
  // them match by their kind alone.
  return f.tree_info->tree_kind == tr_null_literal && a.tree_info->tree_kind == tr_null_literal;
}

// The entity a subprogram actual statically denotes, renamings (formal
// subprograms of an enclosing generic among them) followed.
bool fp_subp_entity(tree_ref actual, context_ptr view, tree_ref *entity) {
  tree_ref current = actual;
  for (int guard = 0; guard < 100; guard++) {
    if (current.tree_info == nullptr) return false;
    tree_ref denoted;
    if (!tree_ref_statically_denotes_an_entity(current, &denoted)) return false;
    // The view is the instance context for the formal package's side and null for the actual's
    // side. Through it a formal subprogram of the enclosing generic becomes the actual given in
    // this instance. It is applied at every step, because a renaming can lead to such a formal.
    if (view != nullptr) denoted = improve_formal_tree(view, denoted);
    if (denoted.tree_info != nullptr && denoted.tree_info->tree_kind == tr_sym) {
      sym_ref named =
          sym_with_improvement(denoted.tree_context, denoted.tree_info->tree_suboperands.sym_suboperands.sym);
      if (named.sym_ref_sym != nullptr && sym_kind(named) == SYM_KIND_SUBP &&
          subp_kind(sym_to_subp_sym(named)) == SUBP_KIND_RENAMING) {
        tree_ref renamed = subp_is_renaming_of(sym_to_subp_sym(named));
        // A renaming of itself or of a formal still without an actual is not followed, and the
        // renaming is then the entity. A longer cycle, such as P renaming Q and Q renaming P, uses
        // up the 100 steps and gives false.
        if (renamed.tree_info != nullptr && renamed.tree_info != denoted.tree_info &&
            renamed.tree_info->tree_kind != tr_generic_formal) {
          current = renamed;
          continue;
        }
      }
    }
    *entity = denoted;
    return true;
  }
  return false;
}

bool fp_subps_match(tree_ref f, tree_ref a, context_ptr instance_context) {
  // Unlike in fp_in_objects_match, a missing tree does not match here, even when both are missing.
  if (f.tree_info == nullptr || a.tree_info == nullptr) return false;
  if (f.tree_info->tree_kind == tr_plastic || a.tree_info->tree_kind == tr_plastic) return true;
  tree_ref fe, ae;
  if (!fp_subp_entity(f, instance_context, &fe) || !fp_subp_entity(a, nullptr, &ae)) return false;
  // Two subprogram symbols are compared by declaration, so that different symbols for one
  // subprogram still match. Other cases fall through to the general test on entities.
  if (fe.tree_info->tree_kind == tr_sym && ae.tree_info->tree_kind == tr_sym) {
    sym_ref fs = sym_with_improvement(fe.tree_context, fe.tree_info->tree_suboperands.sym_suboperands.sym);
    sym_ref as = sym_with_improvement(ae.tree_context, ae.tree_info->tree_suboperands.sym_suboperands.sym);
    if (fs.sym_ref_sym != nullptr && as.sym_ref_sym != nullptr && sym_kind(fs) == SYM_KIND_SUBP &&
        sym_kind(as) == SYM_KIND_SUBP)
      return subp_syms_denote_same_declaration(sym_to_subp_sym(fs), sym_to_subp_sym(as));
  }
  return tree_refs_statically_denote_same_entity(fe, ae);
}

// Compares the formal package's own actuals with those of the actual
// instance; reports the first mismatch.
void fp_compare_actuals(context_ptr instance_context, generic_sym_ref template_generic, context_ptr formal_context,
                        context_ptr actual_context, source_position position) {
  // Each formal of the template is looked at twice, through the formal package's context and
  // through the actual's, and the two results are compared. The function stops at the first
  // mismatch, so one actual package gets at most one message from here.
  region_ref formal_part = generic_formal_part_region(template_generic);
  if (is_null_region_ref(formal_part) || actual_context == nullptr) return;
  region_decls_iterator it;
  start_region_decls_iterator(&it, formal_part);
  sym_ref formal;
  while (get_next_decl_in_region(&it, &formal)) {
    if (!generic_decl_is_formal(formal)) continue;
    switch (sym_kind(formal)) {
      case SYM_KIND_PKG: {
        context_ptr nested = fp_formal_pkg_context(sym_to_pkg_sym(formal));
        if (nested == nullptr) break;
        // The formal side needs two steps. The formal package's context leads to the actual
        // written there, and the instance context then replaces it if it is itself a formal of the
        // enclosing generic. The actual side needs only its own context.
        context_ptr f_ctx = improve_context(instance_context, improve_context(formal_context, nested));
        context_ptr a_ctx = improve_context(actual_context, nested);
        sym_ref f_sym = f_ctx != nullptr ? instance_context_instance_sym(f_ctx) : NULL_SYM_REF;
        sym_ref a_sym = a_ctx != nullptr ? instance_context_instance_sym(a_ctx) : NULL_SYM_REF;
        if (f_sym.sym_ref_sym == nullptr || a_sym.sym_ref_sym == nullptr || sym_kind(f_sym) != SYM_KIND_PKG ||
            sym_kind(a_sym) != SYM_KIND_PKG)
          break;
        CONSISTENCY_CHECK_TEXT(pkg_is_instance(sym_to_pkg_sym(a_sym)) && pkg_is_instance(sym_to_pkg_sym(f_sym)),
                               "pkg_is_instance(actual_pkg)&& pkg_is_instance(formal_pkg)");
        if (!pkg_syms_denote_same_declaration(sym_to_pkg_sym(f_sym), sym_to_pkg_sym(a_sym))) {
          error_msg("12.7(8)", position, "Continuing", "The package actuals for the formal package and %s",
                    "actual package must statically denote the same entity");
          return;
        }
        break;
      }
      case SYM_KIND_SUBTYPE: {
        subtype_ref subtype = sym_to_subtype_sym(formal).sym_ref_sym->subtype_sym_subtype;
        if (is_null_subtype_ref(subtype)) break;
        // If the formal package was given T, a formal type of the enclosing generic, and this
        // instance gives Integer for T, the inner step leads from the template's formal to T and
        // the outer one from T to Integer. Integer is then matched with the actual package's
        // subtype.
        subtype_ref f = subtype_with_improvement(instance_context, subtype_with_improvement(formal_context, subtype));
        subtype_ref a = subtype_with_improvement(actual_context, subtype);
        if (is_null_subtype_ref(f) || is_null_subtype_ref(a) || subtype_is_plastic(f) || subtype_is_plastic(a)) break;
        if (!subtypes_statically_match(f, a)) {
          error_msg("12.7(7)", position, "Continuing", "For a formal subtype of a formal package, the %s %s",
                    "actual subtype of the actual package and the template ", "package must statically match");
          return;
        }
        break;
      }
      case SYM_KIND_OBJ: {
        if (sym_to_obj_sym(formal).sym_ref_sym->obj_sym_kind == OBJ_KIND_RENAMING) break;  // in out: not compared
        tree_ref formal_tree = generic_formal_tree_of(formal);
        if (formal_tree.tree_info == nullptr) break;
        tree_ref f = improve_formal_tree(instance_context, improve_formal_tree(formal_context, formal_tree));
        tree_ref a = improve_formal_tree(actual_context, formal_tree);
        // A tree that comes back unchanged was not mapped to an actual, so there is nothing to
        // compare.
        if (f.tree_info == formal_tree.tree_info || a.tree_info == formal_tree.tree_info) break;
        if (!fp_in_objects_match(f, a)) {
          error_msg("12.7(6)", position, "Continuing", "The actuals for the IN formal object of the %s %s",
                    "formal package and actual package do not", "match");
          return;
        }
        break;
      }
      case SYM_KIND_SUBP: {
        tree_ref formal_tree = generic_formal_tree_of(formal);
        if (formal_tree.tree_info == nullptr) break;
        // The instance context is not applied yet. It is handed to fp_subps_match instead, which
        // applies it at each step while it follows renamings.
        tree_ref f = improve_formal_tree(formal_context, formal_tree);
        tree_ref a = improve_formal_tree(actual_context, formal_tree);
        if (f.tree_info == formal_tree.tree_info || a.tree_info == formal_tree.tree_info) break;
        if (!fp_subps_match(f, a, instance_context)) {
          error_msg("12.7(8)", position, "Continuing", "The subprogram actuals for the formal package and %s",
                    "actual package must statically denote the same entity");
          return;
        }
        break;
      }
      default:
        break;
    }
  }
}

// A rejected actual leaves the formal package seen as it is in the
// generic: its slot receives the formal package's own context, so that
// the rest of the instance is analysed without a null slot behind every
// reference through the formal package.
void fp_fill_rejected(context_ptr instance_context, context_ptr formal_context) {
  if (instance_context == nullptr || formal_context == nullptr) return;
  int slot = context_ili_slot(formal_context);
  if (slot > 0) set_nth_ili_ptr_slot(instance_context, slot, formal_context);
}

}  // namespace

// Checks the package given for a formal package in an instance of the enclosing generic, then
// stores its context in the slot the formal package owns. From then on, references through the
// formal package reach the actual. The actual must be an instance of the right generic before its
// own actuals are looked at.
void analyze_formal_pkg_actual(context_struct *instance_context, tree_ref actual, pkg_sym_ref formal_pkg) {
  // The actual is walked ahead of the early returns, so it is analysed even when the formal
  // package was not set up. The tests below use the tree that the walk returns.
  actual = walk_tree(actual, generic_actual_walk_actions());
  if (formal_pkg.sym_ref_sym == nullptr) return;
  region_ref formal_region = formal_pkg.sym_ref_sym->pkg_sym_region;
  if (is_null_region_ref(formal_region)) return;
  source_position position = fp_tree_position(actual);
  if (actual.tree_info == nullptr || actual.tree_info->tree_kind == tr_plastic) {
    // Missing or already reported.
    fp_fill_rejected(instance_context, formal_region.region_ref_context);
    return;
  }
  pkg_sym_ref actual_pkg = NULL_PKG_SYM_REF;
  if (actual.tree_info->tree_kind == tr_sym) {
    // The name counts only if it denotes a package that is itself an instance. An ordinary package
    // leaves actual_pkg null and gets the message below.
    sym_ref named = sym_with_improvement(actual.tree_context, actual.tree_info->tree_suboperands.sym_suboperands.sym);
    if (named.sym_ref_sym != nullptr && sym_kind(named) == SYM_KIND_PKG && pkg_is_instance(sym_to_pkg_sym(named)))
      actual_pkg = sym_to_pkg_sym(named);
  }
  if (actual_pkg.sym_ref_sym == nullptr) {
    error_msg_from_tree(actual.tree_info, "12.7(5)", position, "Continuing",
                        "Actual parameter is not an instance of a generic package");
    fp_fill_rejected(instance_context, formal_region.region_ref_context);
    return;
  }
  context_ptr formal_context = formal_region.region_ref_context;
  // The slot of this context is where the actual's context has to go. Without one there is nowhere
  // to store a result, and fp_fill_rejected could do nothing either.
  if (formal_context == nullptr || context_ili_slot(formal_context) < 1) {
    internal_msg(position, "Continuing", "Slot is zero for formal package");
    printf("formal pkg context with zero slot: ");
    if (formal_context != nullptr) print_context(formal_context);
    printf("\n");
    return;
  }
  generic_sym_ref formal_generic = fp_context_generic(formal_context);
  generic_sym_ref formal_generic_seen = formal_generic;
  if (instance_context != nullptr && formal_generic.sym_ref_sym != nullptr)
    formal_generic_seen = sym_to_generic_sym(sym_with_improvement(instance_context, generic_sym_to_sym(formal_generic)));
  generic_sym_ref actual_generic = pkg_is_instance_of(actual_pkg);
  // The template can itself look different in this instance, for example when it is declared
  // inside the enclosing generic. A match with either the template as stored or the template seen
  // through the instance context is enough.
  if (!fp_generics_are_same(formal_generic_seen, actual_generic) &&
      !fp_generics_are_same(formal_generic, actual_generic)) {
    error_msg("12.7(5)", position, "Continuing", "Actual parameter is not an instance of %s",
              fp_sym_name(generic_sym_to_sym(formal_generic)));
    fp_fill_rejected(instance_context, formal_context);
    return;
  }
  region_ref actual_region = pkg_region(actual_pkg);
  context_ptr actual_context = actual_region.region_ref_context;
  // A box accepts any instance of the template, so the actuals are compared only when the formal
  // package wrote them out.
  if (!fp_context_is_box(formal_context, formal_generic)) {
    update_sym_in_instance(instance_context, pkg_sym_to_sym(formal_pkg), false);
    region_ref actual_part = generic_instance_actual_part_region(pkg_sym_to_sym(actual_pkg));
    // For a package both contexts come from pkg_region, so the fallback counts only when no formal
    // part region was found.
    context_ptr compared = actual_part.region_ref_context != nullptr ? actual_part.region_ref_context : actual_context;
    fp_compare_actuals(instance_context, formal_generic, formal_context, compared, position);
  }
  // The slot is filled even when fp_compare_actuals has reported a mismatch, so the rest of the
  // instance is analysed with the actual package that was named.
  if (instance_context != nullptr) set_nth_ili_ptr_slot(instance_context, context_ili_slot(formal_context), actual_context);
}
