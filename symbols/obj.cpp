// Object symbols: the record, its constructors and copies, the queries
// through a context (the effective declaration of a deferred constant), and
// the component clause of record components.
#include <cstring>

#include "diag.h"
#include "sym_internal.h"

// A precondition of this module: a failed one is reported as an internal
// error of the object module and the caller gives its null answer, touching
// nothing.
static bool obj_precondition(bool holds, const char *text, int line) {
  // The text is passed as an argument of "%s" and not as the format itself, so a percent sign in a
  // condition's text cannot be read as a conversion.
  if (!holds) internal_err(false, "CCOMP/obj", "", line, "%s", text);
  return holds;
}
// A macro, so that __LINE__ is the line of the failed check and not of the helper. Its value is
// the condition itself, which lets a caller test and return in one statement.
#define OBJ_REQUIRE(condition, text) obj_precondition((condition), (text), __LINE__)

// The enclosing component list and the corresponding ancestor are asked only of this kind.
// Discriminants are turned away there, although they use the same record.
static bool is_component_kind(const obj_sym_struct *o) { return o->obj_sym_kind == OBJ_KIND_COMPONENT; }
// Guards reads of component_obj_info: alloc_component fills that record for both of these kinds,
// and for other kinds obj_sym_info holds something else.
static bool is_component_or_discrim(const obj_sym_struct *o) {
  return o->obj_sym_kind == OBJ_KIND_COMPONENT || o->obj_sym_kind == OBJ_KIND_DISCRIM;
}

// Improvements of stored references by the object's context.
static subtype_ref improved_subtype(context_ptr context, subtype_ref s) {
  // A null context has nothing to improve with, and a null subtype nothing to improve, so both
  // come back as they are.
  if (context == nullptr || s.subtype_ref_subtype == nullptr) return s;
  return subtype_with_improvement(context, s);
}
static tree_ref improved_tree(context_ptr context, tree_ref t) {
  // Tested before the context, so an absent tree is answered with NULL_TREE_REF itself, whatever
  // context the stored reference carried.
  if (t.tree_info == nullptr) return NULL_TREE_REF;
  if (context == nullptr) return t;
  return improve_formal_tree(context, t);
}
static obj_sym_ref improved_obj(context_ptr context, obj_sym_ref o) {
  if (context == nullptr || o.sym_ref_sym == nullptr) return o;
  // Only the context half changes. The symbol stays the same record, so a write through the result
  // reaches the original declaration.
  return {improve_context(context, o.sym_ref_context), o.sym_ref_sym};
}

// ---------------------------------------------------------------------------
// Constructors
// ---------------------------------------------------------------------------

static obj_sym_struct *alloc_obj(designator_ptr designator, obj_kind_enum kind) {
  // The record comes from whichever heap is current at the call, so the caller must have the right
  // heap selected before it creates a symbol.
  auto *o = static_cast<obj_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(obj_sym_struct)));
  // Flags that no constructor sets, such as is_inherited, is_for_full_view_only and
  // storage_place_is_specified, are false only because of this clearing. It has to come before
  // initialize_sym, whose work it would otherwise wipe out.
  memset(o, 0, sizeof(*o));
  initialize_sym(&o->obj_sym_sym, SYM_KIND_OBJ, designator);
  o->obj_sym_subtype = NULL_SUBTYPE_REF;
  o->obj_sym_init_expr = NULL_TREE_REF;
  o->obj_sym_kind = kind;
  return o;
}

// The new symbol is paired with the context that is current at this moment. The record itself does
// not keep that context, only the returned reference does.
static obj_sym_ref obj_in_top_context(obj_sym_struct *o) { return {vis_current_context(), o}; }

// The completion starts out null, so until one is recorded a deferred constant stands for itself
// in obj_effective_declaration. The representation record is also left null and is made at the
// first item given for the object.
obj_sym_ref new_stand_alone_obj_sym(designator_ptr designator, bool is_aliased, bool is_constant) {
  obj_sym_struct *o = alloc_obj(designator, OBJ_KIND_STAND_ALONE);
  stand_alone_obj_struct &info = o->obj_sym_info.stand_alone_obj_info;
  info.is_aliased = is_aliased;
  info.addr_is_taken = false;
  info.is_constant = is_constant;
  info.completion = NULL_OBJ_SYM_REF;
  info.rep_specs = nullptr;
  return obj_in_top_context(o);
}

obj_sym_ref new_named_number_sym(designator_ptr designator) {
  return obj_in_top_context(alloc_obj(designator, OBJ_KIND_NAMED_NUMBER));
}

// Components and discriminants share this record. The references are set to their null values by
// name, so that nothing depends on a null reference being all zero bytes.
static obj_sym_struct *alloc_component(designator_ptr designator, obj_kind_enum kind, bool is_aliased) {
  obj_sym_struct *o = alloc_obj(designator, kind);
  component_obj_struct &c = o->obj_sym_info.component_obj_info;
  c.is_aliased = is_aliased;
  c.enclosing_comp_list = NULL_COMP_LIST_REF;
  c.corresponding_ancestor = NULL_OBJ_SYM_REF;
  c.specified_position = NULL_TREE_REF;
  c.specified_first_bit = NULL_TREE_REF;
  c.specified_last_bit = NULL_TREE_REF;
  return o;
}

obj_sym_ref new_component_sym(designator_ptr designator, bool is_aliased) {
  return obj_in_top_context(alloc_component(designator, OBJ_KIND_COMPONENT, is_aliased));
}

// Never marked aliased, which agrees with obj_is_aliased: it answers false for a discriminant
// without looking at the flag.
obj_sym_ref new_discrim_sym(designator_ptr designator) {
  return obj_in_top_context(alloc_component(designator, OBJ_KIND_DISCRIM, false));
}

// The mode starts as MODE_IN, so obj_is_constant answers true for a new parameter until another
// mode is stored.
obj_sym_ref new_formal_param_sym(designator_ptr designator) {
  obj_sym_struct *o = alloc_obj(designator, OBJ_KIND_FORMAL_PARAM);
  o->obj_sym_info.formal_param_obj_info.mode = MODE_IN;
  return obj_in_top_context(o);
}

obj_sym_ref new_loop_param_sym(designator_ptr designator) {
  return obj_in_top_context(alloc_obj(designator, OBJ_KIND_LOOP_PARAM));
}

obj_sym_ref new_choice_param_sym(designator_ptr designator) {
  return obj_in_top_context(alloc_obj(designator, OBJ_KIND_CHOICE_PARAM));
}

obj_sym_ref new_entry_index_sym(designator_ptr designator) {
  return obj_in_top_context(alloc_obj(designator, OBJ_KIND_ENTRY_INDEX));
}

// The symbol must not be null. Like most queries here, this one reads the record without a test.
obj_kind_enum obj_sym_kind(obj_sym_ref obj) { return obj.sym_ref_sym->obj_sym_kind; }

// ---------------------------------------------------------------------------
// The effective declaration
// ---------------------------------------------------------------------------

// The declaration whose subtype and initialization stand for the object: the
// completion of a deferred constant once its full view is visible, else the
// object itself.
static obj_sym_ref obj_effective_declaration(obj_sym_ref obj) {
  obj_sym_struct *o = obj.sym_ref_sym;
  // Only a stand-alone constant without an initialization of its own can be deferred. The kind is
  // tested first because stand_alone_obj_info has a meaning for that kind alone.
  if (o->obj_sym_kind != OBJ_KIND_STAND_ALONE || o->obj_sym_init_expr.tree_info != nullptr ||
      !o->obj_sym_info.stand_alone_obj_info.is_constant) {
    return obj;
  }
  obj_sym_ref completion = o->obj_sym_info.stand_alone_obj_info.completion;
  if (completion.sym_ref_sym == nullptr) return obj;
  // The completion is brought into the context of the object before visibility is asked, so both
  // the question and the answer concern the same view of it.
  completion = improved_obj(obj.sym_ref_context, completion);
  return vis_full_view_is_visible(obj_sym_to_sym(completion)) ? completion : obj;
}

// A renaming has no subtype of its own to give: the answer is that of the renamed tree, and the
// subtype stored in the record is ignored. For other kinds the stored subtype of the effective
// declaration is improved by that declaration's context, not by the one first passed in.
subtype_ref obj_subtype(obj_sym_ref obj) {
  if (obj.sym_ref_sym->obj_sym_kind == OBJ_KIND_RENAMING) {
    tree_ref renamed = obj_renames(obj);
    return renamed.tree_info != nullptr ? tree_ref_subtype(renamed) : NULL_SUBTYPE_REF;
  }
  obj = obj_effective_declaration(obj);
  return improved_subtype(obj.sym_ref_context, obj.sym_ref_sym->obj_sym_subtype);
}

// For a deferred constant this is null while the full view is hidden and the expression of the
// completion once it is visible. The answer can therefore change during one compilation.
tree_ref obj_initialization_expr(obj_sym_ref obj) {
  obj_sym_ref effective = obj_effective_declaration(obj);
  return improved_tree(effective.sym_ref_context, effective.sym_ref_sym->obj_sym_init_expr);
}

// Decided by kind. A formal parameter is constant when its mode is MODE_IN, and a renaming when
// the renamed tree is not a variable. A component is never constant by itself; whether the
// enclosing object is constant has to be asked elsewhere.
bool obj_is_constant(obj_sym_ref obj) {
  obj_sym_struct *o = obj.sym_ref_sym;
  switch (o->obj_sym_kind) {
    case OBJ_KIND_STAND_ALONE: return o->obj_sym_info.stand_alone_obj_info.is_constant != 0;
    case OBJ_KIND_COMPONENT: return false;
    case OBJ_KIND_FORMAL_PARAM: return o->obj_sym_info.formal_param_obj_info.mode == MODE_IN;
    case OBJ_KIND_RENAMING: return !tree_ref_is_variable(obj_renames(obj));
    case OBJ_KIND_NAMED_NUMBER:
    case OBJ_KIND_DISCRIM:
    case OBJ_KIND_LOOP_PARAM:
    case OBJ_KIND_CHOICE_PARAM:
    case OBJ_KIND_ENTRY_INDEX: return true;
  }
  // Reached only when the stored kind is none of the enumerators above, as in a damaged record.
  OBJ_REQUIRE(false, "FALSE");
  return false;
}

bool obj_is_aliased(obj_sym_ref obj) {
  obj_sym_struct *o = obj.sym_ref_sym;
  switch (o->obj_sym_kind) {
    case OBJ_KIND_STAND_ALONE: {
      // The flag is taken from the completion once that is visible. It is read as stand-alone
      // information without a further test, so a completion must itself be a stand-alone object.
      obj_sym_ref effective = obj_effective_declaration(obj);
      return effective.sym_ref_sym->obj_sym_info.stand_alone_obj_info.is_aliased != 0;
    }
    case OBJ_KIND_COMPONENT: return o->obj_sym_info.component_obj_info.is_aliased != 0;
    case OBJ_KIND_FORMAL_PARAM: {
      // A formal parameter carries no aliased flag. It counts as aliased exactly when its subtype
      // is tagged, and a missing subtype gives false.
      subtype_ref s = obj_subtype(obj);
      return !is_null_subtype_ref(s) && subtype_is_tagged(s);
    }
    case OBJ_KIND_RENAMING: return tree_ref_is_aliased_view(obj_renames(obj));
    case OBJ_KIND_NAMED_NUMBER:
    case OBJ_KIND_DISCRIM:
    case OBJ_KIND_LOOP_PARAM:
    case OBJ_KIND_CHOICE_PARAM:
    case OBJ_KIND_ENTRY_INDEX: return false;
  }
  OBJ_REQUIRE(false, "FALSE");
  return false;
}

// Looks at the declaration's own initialization and not at the effective one, so the answer stays
// true after the completion has become visible.
bool obj_is_deferred_constant(obj_sym_ref obj) {
  obj_sym_struct *o = obj.sym_ref_sym;
  return o->obj_sym_kind == OBJ_KIND_STAND_ALONE && o->obj_sym_info.stand_alone_obj_info.is_constant &&
         o->obj_sym_init_expr.tree_info == nullptr;
}

// Gives the completion whether or not its full view is visible, unlike obj_effective_declaration.
// The result is null while none has been recorded.
obj_sym_ref deferred_constant_completion(obj_sym_ref obj) {
  if (!OBJ_REQUIRE(obj.sym_ref_sym->obj_sym_kind == OBJ_KIND_STAND_ALONE, "obj_sym_is_stand_alone(obj)")) {
    return NULL_OBJ_SYM_REF;
  }
  return improved_obj(obj.sym_ref_context, obj.sym_ref_sym->obj_sym_info.stand_alone_obj_info.completion);
}

// Any other kind is quietly answered with false, so callers may ask this of an object without
// testing its kind first.
bool is_for_full_view_only(obj_sym_ref component) {
  if (!is_component_or_discrim(component.sym_ref_sym)) return false;
  return component.sym_ref_sym->obj_sym_info.component_obj_info.is_for_full_view_only != 0;
}

// The renamed tree is improved by the context of the renaming. Any other kind is reported and gets
// a null tree, so obj_subtype and obj_is_constant test the kind before they call.
tree_ref obj_renames(obj_sym_ref obj) {
  if (!OBJ_REQUIRE(obj.sym_ref_sym->obj_sym_kind == OBJ_KIND_RENAMING, "obj_sym_is_renaming(obj)")) {
    return NULL_TREE_REF;
  }
  return improved_tree(obj.sym_ref_context, obj.sym_ref_sym->obj_sym_info.obj_renaming_info.renames);
}

// Turns an existing object into a renaming in place, so references already handed out see the
// change. Clearing obj_sym_info discards what the former kind kept there, including a completion
// or representation record; anything still needed must be read before the call.
void set_obj_renames(obj_sym_ref obj, tree_ref renamed_obj) {
  obj_sym_struct *o = obj.sym_ref_sym;
  o->obj_sym_kind = OBJ_KIND_RENAMING;
  memset(&o->obj_sym_info, 0, sizeof(o->obj_sym_info));
  o->obj_sym_info.obj_renaming_info.renames = renamed_obj;
}

obj_sym_ref obj_with_improved_context(context_ptr query_context, obj_sym_ref obj) {
  return improved_obj(query_context, obj);
}

// Two references match if they name the same symbol, or if one is the deferred constant and the
// other its completion, in either order. Contexts added by augmentation are removed from both
// sides before comparing.
bool obj_syms_denote_same_declaration(obj_sym_ref sym1, obj_sym_ref sym2) {
  sym_ref u1 = sym_unaugmented_sym(obj_sym_to_sym(sym1));
  sym_ref u2 = sym_unaugmented_sym(obj_sym_to_sym(sym2));
  if (sym_refs_are_equal(u1, u2)) return true;
  // Only stand-alone objects have completions. Without this test deferred_constant_completion
  // would report an internal error for an ordinary pair of, say, different components.
  if (sym1.sym_ref_sym->obj_sym_kind != OBJ_KIND_STAND_ALONE || sym2.sym_ref_sym->obj_sym_kind != OBJ_KIND_STAND_ALONE) {
    return false;
  }
  obj_sym_ref c1 = deferred_constant_completion(sym1);
  if (c1.sym_ref_sym != nullptr && sym_refs_are_equal(sym_unaugmented_sym(obj_sym_to_sym(c1)), u2)) return true;
  obj_sym_ref c2 = deferred_constant_completion(sym2);
  if (c2.sym_ref_sym != nullptr) return sym_refs_are_equal(sym_unaugmented_sym(obj_sym_to_sym(c2)), u1);
  return false;
}

// Positions at or past REGION_AFTER_FORMAL_PART are shifted back into the range of the formal
// part. A stored value of REGION_AFTER_FORMAL_PART + 2 gives 2, and so does a stored 2.
logical_position position_of_parameter(obj_sym_ref formal_param) {
  logical_position p = formal_param.sym_ref_sym->obj_sym_sym.sym_logical_position;
  return p >= REGION_AFTER_FORMAL_PART ? p - REGION_AFTER_FORMAL_PART : p;
}

// A parameter controls when its type is the tagged type itself or when it is an access parameter
// designating that type.
bool param_is_controlling(obj_sym_ref formal_param, subtype_ref tagged_type) {
  subtype_ref s = obj_subtype(formal_param);
  if (is_null_subtype_ref(s)) return false;
  // Only an anonymous access type is looked through. A parameter of a named access type keeps that
  // type and is compared as such.
  if (subtype_is_access_to_obj(s) && subtype_is_of_anonymous_type(s)) s = access_to_obj_subtype_designated_subtype(s);
  return !is_null_subtype_ref(s) && subtypes_are_of_same_type(s, tagged_type);
}

// ---------------------------------------------------------------------------
// Copies
// ---------------------------------------------------------------------------

obj_sym_ref copy_obj(obj_sym_ref obj) {
  auto *copy = static_cast<obj_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(obj_sym_struct)));
  *copy = *obj.sym_ref_sym;
  // The structure assignment also copied this field from the original; the copy has to start
  // without it.
  copy->obj_sym_sym.sym_llste = 0;
  // The copy is returned in the current context, so the context of the original is lost to later
  // queries. Its improvements are therefore stored in the record now. For a deferred constant
  // whose completion is visible, this stores the subtype and expression of the completion.
  copy->obj_sym_subtype = obj_subtype(obj);
  copy->obj_sym_init_expr = obj_initialization_expr(obj);
  return obj_in_top_context(copy);
}

// Copies a parameter for a derived subprogram and replaces the old type by the new one, either
// directly or below an anonymous access type. A parameter that involves neither keeps the subtype
// given by copy_obj.
obj_sym_ref derive_formal_param(obj_sym_ref formal_param, subtype_ref old_type, subtype_ref new_type) {
  if (!OBJ_REQUIRE(formal_param.sym_ref_sym->obj_sym_kind == OBJ_KIND_FORMAL_PARAM,
                   "obj_sym_is_formal_param(formal_param)")) {
    return NULL_OBJ_SYM_REF;
  }
  obj_sym_ref copy = copy_obj(formal_param);
  subtype_ref s = obj_subtype(formal_param);
  region_ref current = vis_current_region();
  // The setting must stay on while the new subtypes are made and is taken back below on the same
  // region. A return added between the two calls would leave it on.
  if (current.region_ref_region != nullptr) set_region_allocate_from_enclosing_region(current, true);
  // An anonymous access subtype cannot simply be derived: a new access type is built around the
  // derived designated subtype. If the old type is Old and the parameter is "access Old", the copy
  // becomes "access New"; an access to some other type is left alone.
  if (!is_null_subtype_ref(s) && subtype_is_access_to_obj(s) && subtype_is_of_anonymous_type(s)) {
    subtype_ref designated = access_to_obj_subtype_designated_subtype(s);
    if (!is_null_subtype_ref(designated) && subtypes_are_of_same_type(designated, old_type)) {
      subtype_ref access = new_access_to_obj_first_subtype(derive_corresponding_subtype(designated, new_type), true, false);
      // The new anonymous type is tied to the copied parameter and not to the one it was copied
      // from.
      set_subtype_originating_sym_if_null(access, obj_sym_to_sym(copy));
      copy.sym_ref_sym->obj_sym_subtype = access;
    }
  } else if (!is_null_subtype_ref(s) && subtypes_are_of_same_type(s, old_type)) {
    copy.sym_ref_sym->obj_sym_subtype = derive_corresponding_subtype(s, new_type);
  }
  if (current.region_ref_region != nullptr) set_region_allocate_from_enclosing_region(current, false);
  return copy;
}

// Makes the component that a derived type inherits. The clause values and the
// storage_place_is_specified flag come along with the copy, while the flags for direct
// specification are cleared, since nothing was given on the new component itself.
obj_sym_ref new_inherited_component(obj_sym_ref corresponding_parent_component) {
  if (!OBJ_REQUIRE(is_component_kind(corresponding_parent_component.sym_ref_sym),
                   "obj_sym_is_component(corresponding_parent_component)")) {
    return NULL_OBJ_SYM_REF;
  }
  obj_sym_ref copy = copy_obj(corresponding_parent_component);
  component_obj_struct &c = copy.sym_ref_sym->obj_sym_info.component_obj_info;
  c.is_inherited = true;
  c.storage_place_is_directly_specified = false;
  c.atomic_is_directly_specified = false;
  c.volatile_is_directly_specified = false;
  // This is the component one step up. After several derivations the first declaration is reached
  // by following the link repeatedly.
  c.corresponding_ancestor = corresponding_parent_component;
  comp_list_ref list = corresponding_parent_component.sym_ref_sym->obj_sym_info.component_obj_info.enclosing_comp_list;
  // The list is improved by the parent's context here because the copy is returned in the current
  // context and no longer carries the other one.
  if (corresponding_parent_component.sym_ref_context != nullptr && list.comp_list_ref_comp_list != nullptr) {
    list.comp_list_ref_context = improve_context(corresponding_parent_component.sym_ref_context, list.comp_list_ref_context);
  }
  c.enclosing_comp_list = list;
  return copy;
}

// Uses the same flags as an inherited component but sets neither an ancestor nor a component list;
// the queries for those accept components only.
obj_sym_ref new_inherited_discrim(obj_sym_ref corresponding_parent_discrim) {
  if (!OBJ_REQUIRE(corresponding_parent_discrim.sym_ref_sym->obj_sym_kind == OBJ_KIND_DISCRIM,
                   "obj_sym_is_discrim(corresponding_parent_discrim)")) {
    return NULL_OBJ_SYM_REF;
  }
  obj_sym_ref copy = copy_obj(corresponding_parent_discrim);
  component_obj_struct &c = copy.sym_ref_sym->obj_sym_info.component_obj_info;
  c.is_inherited = true;
  c.storage_place_is_directly_specified = false;
  c.atomic_is_directly_specified = false;
  c.volatile_is_directly_specified = false;
  return copy;
}

// ---------------------------------------------------------------------------
// Components and their clauses
// ---------------------------------------------------------------------------

void set_component_enclosing_comp_list(obj_sym_ref component, comp_list_ref comp_list) {
  if (!OBJ_REQUIRE(is_component_kind(component.sym_ref_sym), "obj_sym_is_component(component)")) return;
  component.sym_ref_sym->obj_sym_info.component_obj_info.enclosing_comp_list = comp_list;
}

// The stored list is improved by the component's context at each query and the record is left
// unchanged. A component not yet placed in a list gives a null list.
comp_list_ref component_enclosing_comp_list(obj_sym_ref component) {
  if (!OBJ_REQUIRE(is_component_kind(component.sym_ref_sym), "obj_sym_is_component(component)")) {
    return NULL_COMP_LIST_REF;
  }
  comp_list_ref list = component.sym_ref_sym->obj_sym_info.component_obj_info.enclosing_comp_list;
  if (component.sym_ref_context != nullptr && list.comp_list_ref_comp_list != nullptr) {
    list.comp_list_ref_context = improve_context(component.sym_ref_context, list.comp_list_ref_context);
  }
  return list;
}

// Accepts any kind of object and answers false outside components and discriminants, without a
// report.
bool component_is_inherited(obj_sym_ref component) {
  return is_component_or_discrim(component.sym_ref_sym) &&
         component.sym_ref_sym->obj_sym_info.component_obj_info.is_inherited != 0;
}

obj_sym_ref component_corresponding_ancestor(obj_sym_ref inherited_component) {
  // The kind is tested first because an inherited discriminant would pass the second test. The
  // operator stops at the first failure, so only one error is reported.
  if (!OBJ_REQUIRE(is_component_kind(inherited_component.sym_ref_sym), "obj_sym_is_component(inherited_component)") ||
      !OBJ_REQUIRE(component_is_inherited(inherited_component), "component_is_inherited(inherited_component)")) {
    return NULL_OBJ_SYM_REF;
  }
  return improved_obj(inherited_component.sym_ref_context,
                      inherited_component.sym_ref_sym->obj_sym_info.component_obj_info.corresponding_ancestor);
}

// True if the presence or the shape of the component can vary with a discriminant. With a
// discriminant N, an array component with index range 1 .. N has a dependent high bound and gives
// true; with 1 .. 10 neither bound depends and the result is false.
bool component_depends_on_discrim(obj_sym_ref component) {
  subtype_ref s = obj_subtype(component);
  comp_list_ref list = component_enclosing_comp_list(component);
  // A list that lies within another list, as in a variant, exists only for some discriminant
  // values. Its components depend on the discriminant whatever their subtype is.
  if (list.comp_list_ref_comp_list != nullptr &&
      comp_list_enclosing_comp_list(list).comp_list_ref_comp_list != nullptr) {
    return true;
  }
  if (is_null_subtype_ref(s)) return false;
  // For a constrained subtype with discriminants the constraint values alone decide, and the array
  // test below is not reached.
  if (subtype_has_known_discrims(s) && subtype_is_constrained(s)) {
    discrim_constraint_iterator it;
    start_discrim_constraint_iterator(&it, s);
    tree_ref constraint;
    while (get_next_discrim_constraint(&it, &constraint)) {
      if (constraint.tree_info != nullptr && constraint.tree_info->tree_depends_on_discriminant) return true;
    }
    return false;
  }
  if (subtype_is_array(s)) {
    array_index_subtype_iterator it;
    start_array_index_subtype_iterator(&it, s);
    subtype_ref index;
    while (get_next_index_subtype(&it, &index)) {
      // Bounds are fetched only from an index whose range has distinct bounds; the others are
      // passed over.
      if (!subtype_range_constraint_has_distinct_bounds(index)) continue;
      tree_ref low = subtype_low_bound(index);
      tree_ref high = subtype_high_bound(index);
      if ((low.tree_info != nullptr && low.tree_info->tree_depends_on_discriminant) ||
          (high.tree_info != nullptr && high.tree_info->tree_depends_on_discriminant)) {
        return true;
      }
    }
  }
  return false;
}

// Shared by the functions below so that they all report this precondition in the same words.
static const char *const COMPONENT_OR_DISCRIM_TEXT = "obj_sym_is_component(component) || obj_sym_is_discrim(component)";

// Sets both flags. After a clause on a parent component, its inherited copy is specified but not
// directly specified; a call on the copy makes both true there and leaves the parent's record as
// it was.
void specify_component_storage_place(obj_sym_ref component, tree_ref position, tree_ref first_bit, tree_ref last_bit) {
  if (!OBJ_REQUIRE(is_component_or_discrim(component.sym_ref_sym), COMPONENT_OR_DISCRIM_TEXT)) return;
  component_obj_struct &c = component.sym_ref_sym->obj_sym_info.component_obj_info;
  c.storage_place_is_specified = true;
  c.storage_place_is_directly_specified = true;
  c.specified_position = position;
  c.specified_first_bit = first_bit;
  c.specified_last_bit = last_bit;
}

bool component_storage_place_is_specified(obj_sym_ref component) {
  if (!OBJ_REQUIRE(is_component_or_discrim(component.sym_ref_sym), COMPONENT_OR_DISCRIM_TEXT)) return false;
  return component.sym_ref_sym->obj_sym_info.component_obj_info.storage_place_is_specified != 0;
}

// False for a clause that merely came along with an inherited component, where
// component_storage_place_is_specified still answers true.
bool component_storage_place_is_directly_specified(obj_sym_ref component) {
  if (!OBJ_REQUIRE(is_component_or_discrim(component.sym_ref_sym), COMPONENT_OR_DISCRIM_TEXT)) return false;
  return component.sym_ref_sym->obj_sym_info.component_obj_info.storage_place_is_directly_specified != 0;
}

// The clause record of a component whose storage place was given, or null
// after the report.
static const component_obj_struct *specified_clause(obj_sym_ref component) {
  if (!OBJ_REQUIRE(is_component_or_discrim(component.sym_ref_sym), COMPONENT_OR_DISCRIM_TEXT)) return nullptr;
  const component_obj_struct &c = component.sym_ref_sym->obj_sym_info.component_obj_info;
  // The flag decides and not the trees, so asking for a value before any clause was given is an
  // error of the caller and is reported as one.
  if (!OBJ_REQUIRE(c.storage_place_is_specified != 0, "component_storage_place_is_specified(component)")) return nullptr;
  return &c;
}

// This query and the two after it return the tree as it was stored, without improving it by the
// component's context. Callers that are unsure should ask component_storage_place_is_specified
// first.
tree_ref component_specified_position(obj_sym_ref component) {
  const component_obj_struct *c = specified_clause(component);
  return c != nullptr ? c->specified_position : NULL_TREE_REF;
}
tree_ref component_specified_first_bit(obj_sym_ref component) {
  const component_obj_struct *c = specified_clause(component);
  return c != nullptr ? c->specified_first_bit : NULL_TREE_REF;
}
tree_ref component_specified_last_bit(obj_sym_ref component) {
  const component_obj_struct *c = specified_clause(component);
  return c != nullptr ? c->specified_last_bit : NULL_TREE_REF;
}
