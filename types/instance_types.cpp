// Types of a generic rebuilt for each instance.
//
// A type of a generic that depends on a formal type (derived from one, or
// an array or record of the visible part) gets a first subtype of its own
// in every instance, built from the actual; the generic's records are never
// changed.
#include "subtype_record.h"

#include <cstring>

#include "primitives.h"
#include "rep_items.h"

namespace {

// Highest position at which copy_first_subtype_in_instance applies its record extension check.
// subtype_inherit_primitives_in_instance adds one, so a type at 999999 skips the first check but
// still gets the overriding check.
constexpr logical_position IT_LAST_VISIBLE_POSITION = 999998;
// Exclusive limit for an overriding that counts as visible in the generic: one at 999999 counts,
// one at 1000000 does not.
constexpr logical_position IT_PRIVATE_PART_POSITION = 1000000;
// The predefined "=" and "/=" of a nonlimited type.
constexpr operator_mask IT_EQUALITY_OPS = 0x20000;

// `stored` read through the instance context, without looking up its own
// slot (which is what the copy is made for).
subtype_ref it_through(context_ptr instance_ctx, subtype_ref stored) {
  // Null comes back unchanged, so an optional field such as a private type's completion can be
  // passed without a test.
  if (is_null_subtype_ref(stored)) return stored;
  context_ptr ctx = stored.subtype_ref_context;
  // A reference stored without a context takes the instance's own; one that has a context gets it
  // improved through the instance.
  ctx = ctx == nullptr ? instance_ctx : improve_context(instance_ctx, ctx);
  // Only the context differs: the result still points at the generic's record, so a write through
  // it would change the generic for every instance.
  return make_subtype_ref(ctx, rec(stored));
}

// Null when the type has no originating symbol or that symbol is not a subtype. The symbol goes to
// the constructors of record and untagged derived types.
subtype_sym_ref it_type_decl(subtype_ref old_type) {
  sym_ref origin = rec(old_type)->originating_sym;
  if (origin.sym_ref_sym == nullptr || origin.sym_ref_sym->sym_kind != SYM_KIND_SUBTYPE) return NULL_SUBTYPE_SYM_REF;
  return sym_to_subtype_sym(origin);
}

// Position for messages: the declared name is preferred, then the position kept in the type's
// record, and the null position when neither exists.
source_position it_decl_position(subtype_ref old_type) {
  sym_ref origin = rec(old_type)->originating_sym;
  if (origin.sym_ref_sym != nullptr && origin.sym_ref_sym->sym_designator != nullptr)
    return designator_source_position(origin.sym_ref_sym->sym_designator);
  if (rec(old_type)->subtype_position != nullptr) return rec(old_type)->subtype_position->fsrcpos_srcpos;
  return NULL_SOURCE_POSITION;
}

// A type without a symbol yields 0, which lies below both position limits, so it is checked like a
// type of the visible part.
logical_position it_decl_logical_position(subtype_ref old_type) {
  sym_ref origin = rec(old_type)->originating_sym;
  return origin.sym_ref_sym != nullptr ? origin.sym_ref_sym->sym_logical_position : 0;
}

// Only directly specified values are copied. Where the old type specifies nothing, the new type
// keeps what its constructor gave it, for instance a value taken from the parent.
void it_copy_size_and_alignment(subtype_ref old_first, subtype_ref new_type) {
  if (subtype_size_is_directly_specified(old_first))
    specify_subtype_size(new_type, subtype_specified_size_tree(old_first));
  if (subtype_alignment_is_directly_specified(old_first))
    specify_subtype_alignment(new_type, subtype_specified_alignment_tree(old_first));
}

// Builds the array from the index and component subtypes as old_type's context shows them, so the
// caller passes the type already read through the instance. One bad index makes the whole result
// plastic, and the partly filled array is dropped.
subtype_ref it_new_array(subtype_ref old_type) {
  subtype_ref t = new_array_first_subtype();
  array_index_subtype_iterator it;
  start_array_index_subtype_iterator(&it, old_type);
  subtype_ref index;
  while (get_next_index_subtype(&it, &index)) {
    // An index whose actual was rejected is erroneous in the instance: so
    // is the array type.
    if (is_null_subtype_ref(index) || subtype_is_plastic(index) || !subtype_is_discrete(index))
      return new_plastic_first_subtype();
    // Indexes are added in the order the iterator gives them, which keeps the dimensions in their
    // declared order.
    add_array_index_subtype(t, index);
  }
  subtype_ref component = array_subtype_component_subtype(old_type);
  if (!is_null_subtype_ref(component)) set_array_subtype_component_subtype(t, component);
  if (array_subtype_components_are_aliased(old_type)) set_array_subtype_components_are_aliased(t);
  if (array_subtype_component_size_is_directly_specified(old_type))
    specify_array_subtype_component_size(t, array_subtype_specified_component_size(old_type));
  return t;
}

// Builds the record part of a type: region, component list, classwide link and discriminant data.
// The region is chosen in three steps: the caller's if it belongs to this type, else a fresh copy
// for a type with a parent, else the generic's own. The common attributes are filled in afterwards
// by copy_first_subtype.
subtype_ref it_new_record(subtype_ref old_type, region_ref region) {
  const first_subtype_struct &of = fsi(old_type);
  subtype_ref t = new_record_first_subtype(it_type_decl(old_type), NULL_REGION_REF, of.is_abstract, false,
                                           of.has_reserved_word_LIMITED != 0);
  first_subtype_struct &f = fsi(t);
  record_type_info_struct &info = f.type_info.record_type_info;
  const record_type_info_struct &old_info = of.type_info.record_type_info;
  // Only the type's own internal region (the instance's copy of it) is
  // taken from the caller; any other region leaves the generic's.
  region_ref r = region;
  // A different region object is accepted if it has the same containing symbol, which is the case
  // for a region made by copy_subtype_internal_region_in_context. When the old type has no region
  // there is nothing to compare with, and the caller's region stays.
  if (!is_null_region_ref(r) && !is_null_region_ref(old_info.region) &&
      r.region_ref_region != old_info.region.region_ref_region &&
      r.region_ref_region->region_containing_sym.sym_ref_sym !=
          old_info.region.region_ref_region->region_containing_sym.sym_ref_sym)
    r = NULL_REGION_REF;
  // A type with a parent needs a region of its own, because its inherited components must come
  // from the parent the instance sees, not from the formal type.
  if (is_null_region_ref(r) && !is_null_subtype_ref(of.parent_subtype) && !is_null_region_ref(old_info.region))
    r = copy_subtype_internal_region_in_context(old_type.subtype_ref_context, rec(old_type)->first_subtype);
  // Still null for a type without a parent, or when no copy could be made. The generic's region is
  // then shared and only its context is improved.
  if (is_null_region_ref(r)) {
    r = old_info.region;
    if (!is_null_region_ref(r)) r.region_ref_context = improve_context(old_type.subtype_ref_context, r.region_ref_context);
  }
  if (!is_null_region_ref(r)) info.region = r;
  // The list itself is shared with the generic. Its context is replaced by that of the chosen
  // region, so that the list and the region's declarations are read through the same context.
  info.comp_list = old_info.comp_list;
  if (info.comp_list.comp_list_ref_comp_list != nullptr)
    info.comp_list.comp_list_ref_context = r.region_ref_context != nullptr
                                               ? r.region_ref_context
                                               : improve_context(old_type.subtype_ref_context,
                                                                 old_info.comp_list.comp_list_ref_context);
  info.rep_ancestor = old_info.rep_ancestor;
  f.is_tagged = of.is_tagged;
  // The classwide subtype is read through the old type's context, not taken as stored, since the
  // stored reference knows nothing of the instance.
  rec(t)->constraint.discrim_constraint.classwide_subtype =
      types_improve_subtype(old_type.subtype_ref_context, rec(old_type)->constraint.discrim_constraint.classwide_subtype);
  // Provisional for an extension that declares no discriminants: copy_first_subtype then replaces
  // these three values with the parent's.
  f.has_known_discrims = of.has_known_discrims;
  f.has_unknown_discrims = of.has_unknown_discrims;
  f.number_of_known_discrims = of.number_of_known_discrims;
  return t;
}

// Counterpart of it_new_record for private types and private extensions. It starts with no symbol
// and no region: the region is filled in here, the symbol by copy_first_subtype_in_instance once
// the type is built.
subtype_ref it_new_private(context_ptr instance_ctx, subtype_ref old_type, region_ref region) {
  const first_subtype_struct &of = fsi(old_type);
  subtype_ref t = new_private_first_subtype(NULL_SUBTYPE_SYM_REF, NULL_REGION_REF, false, false, false);
  first_subtype_struct &f = fsi(t);
  private_type_info_struct &info = f.type_info.private_type_info;
  const private_type_info_struct &old_info = of.type_info.private_type_info;
  region_ref r = region;
  // Same ownership test as in it_new_record, but a rejected or absent region falls straight back
  // to the generic's; no copy is made even when the type has a parent.
  if (!is_null_region_ref(r) && !is_null_region_ref(old_info.region) &&
      r.region_ref_region != old_info.region.region_ref_region &&
      r.region_ref_region->region_containing_sym.sym_ref_sym !=
          old_info.region.region_ref_region->region_containing_sym.sym_ref_sym)
    r = NULL_REGION_REF;
  if (is_null_region_ref(r)) {
    r = old_info.region;
    if (!is_null_region_ref(r)) r.region_ref_context = improve_context(old_type.subtype_ref_context, r.region_ref_context);
  }
  info.region = r;
  info.completion_must_be_tagged = false;
  // The generic's full type, read through the instance; whether it is seen
  // is decided where the view is asked for.
  info.completion = it_through(instance_ctx, old_info.completion);
  rec(t)->constraint.discrim_constraint.classwide_subtype =
      types_improve_subtype(old_type.subtype_ref_context, rec(old_type)->constraint.discrim_constraint.classwide_subtype);
  return t;
}

}  // namespace

// Carries the attributes of old_type's first subtype over to new_type, or to a new record when
// new_type is null. Kind-specific data such as regions, indexes and components is not copied and
// must already be in new_type. A null old_type returns new_type untouched.
subtype_ref copy_first_subtype(subtype_ref old_type, subtype_ref new_type) {
  if (is_null_subtype_ref(old_type)) return new_type;
  subtype_ref o = subtype_first_subtype(old_type);
  bool derived = subtype_is_derived(o);
  subtype_ref p = derived ? subtype_first_subtype(subtype_parent(o)) : NULL_SUBTYPE_REF;
  // A derived type whose parent is missing is handled as underived. Each later read of fsi(p) or
  // rec(p) depends on this flag, so p is not used while null.
  if (is_null_subtype_ref(p)) derived = false;
  bool extension = subtype_is_private_extension(o) || subtype_is_record_extension(o);
  // An extension has a kind of its own, while any other derived type takes its parent's. This
  // matters only when the record is created here.
  subtype_ref kind_source = !derived || extension ? o : p;
  subtype_ref n = new_type;
  if (is_null_subtype_ref(n)) n = new_first_subtype(subtype_type_kind(kind_source));
  first_subtype_struct &nf = fsi(n);
  const first_subtype_struct &of = fsi(o);
  // Cleared on purpose, so a caller that needs operators must set the mask after this call. The
  // array case in copy_first_subtype_in_instance saves its mask beforehand for that reason.
  nf.type_op_mask = 0;
  rec(n)->subtype_llste = rec(o)->subtype_llste;
  rec(n)->subtype_llste_is_slot = rec(o)->subtype_llste_is_slot;
  nf.parent_subtype = of.parent_subtype;
  nf.completion_of = of.completion_of;
  nf.must_be_by_copy = of.must_be_by_copy;
  nf.must_be_by_ref = of.must_be_by_ref;

  // Representation items: directly specified on the old type, or inherited
  // from the parent (stream attributes only by an untagged type).
  it_copy_size_and_alignment(o, n);
  if (subtype_read_is_directly_specified(o)) specify_subtype_read(n, subtype_specified_read(o), false);
  if (subtype_write_is_directly_specified(o)) specify_subtype_write(n, subtype_specified_write(o), false);
  if (subtype_input_is_directly_specified(o)) specify_subtype_input(n, subtype_specified_input(o), false);
  if (subtype_output_is_directly_specified(o)) specify_subtype_output(n, subtype_specified_output(o), false);

  nf.is_generic_formal = false;
  nf.is_abstract = of.is_abstract;
  nf.is_tagged = of.is_tagged;
  // A derived type with no known discriminants of its own takes its parent's data: if o has none
  // and p has two, number_of_known_discrims becomes 2. If o declares one, its own count of 1 is
  // kept whatever p has.
  const first_subtype_struct &df = !derived || of.has_known_discrims ? of : fsi(p);
  nf.has_known_discrims = df.has_known_discrims;
  nf.has_unknown_discrims = df.has_unknown_discrims;
  nf.number_of_known_discrims = df.number_of_known_discrims;
  // A type derived from anything but an interface is as limited as its parent. Otherwise the old
  // values are copied for noncomposite, task, protected and explicitly limited types. Remaining
  // composites keep what n already holds, because their limitedness depends on components; for
  // underived arrays and records, copy_first_subtype_in_instance works it out afterwards.
  if (derived && !subtype_is_interface(p)) {
    nf.is_nonlimited = fsi(p).is_nonlimited;
    nf.may_become_nonlimited = fsi(p).may_become_nonlimited;
    nf.may_get_more_ops = fsi(p).may_get_more_ops;
  } else if (of.has_reserved_word_LIMITED || !subtype_is_composite(o) || of.type_kind == TYPE_KIND_TASK ||
             of.type_kind == TYPE_KIND_PROTECTED) {
    nf.is_nonlimited = of.is_nonlimited;
    nf.may_become_nonlimited = of.may_become_nonlimited;
    nf.may_get_more_ops = of.may_get_more_ops;
  }
  // Packing is inherited: either the type's own flag or the parent's is enough.
  nf.is_packed = of.is_packed || (derived && fsi(p).is_packed);
  nf.is_internal = of.is_internal;
  nf.has_reserved_word_LIMITED = of.has_reserved_word_LIMITED;
  rec(n)->staticness_kind = derived ? rec(p)->staticness_kind : rec(o)->staticness_kind;
  return n;
}

// Makes the instance's version of old_type in three stages: read the type and its parent through
// the instance, build a record according to the resulting kind, then tie it to the generic's
// symbol, the instance context and its base subtype. Null input gives null; an erroneous type or
// parent gives a plastic type. The caller must use the returned reference, since it carries
// instance_ctx.
subtype_ref copy_first_subtype_in_instance(context_struct *instance_ctx, subtype_ref old_type, region_ref region) {
  if (is_null_subtype_ref(old_type) || instance_ctx == nullptr) return NULL_SUBTYPE_REF;
  subtype_ref o = it_through(instance_ctx, old_type);
  // Erroneous input gives a plastic result without a further message, here and for the parent
  // below.
  if (subtype_is_plastic(o)) return new_plastic_first_subtype();
  bool derived = subtype_is_derived(old_type);
  bool private_extension = subtype_is_private_extension(old_type);
  bool extension = private_extension || subtype_is_record_extension(old_type);
  // This is where a formal parent turns into the actual: the stored reference is resolved through
  // the instance context.
  subtype_ref parent = derived ? types_improve_subtype(instance_ctx, fsi(old_type).parent_subtype) : NULL_SUBTYPE_REF;
  if (derived && (is_null_subtype_ref(parent) || subtype_is_plastic(parent))) return new_plastic_first_subtype();
  // For a plain derived type the actual decides the kind. With "type T is new F" and an array type
  // as the actual for F, kind is that of an array, whatever the formal looked like. Extensions and
  // underived types keep the old type's kind.
  type_kind_enum kind = derived && !extension ? subtype_type_kind(parent) : subtype_type_kind(o);

  // A record extension goes with a tagged parent, and only with one, in
  // the visible part of an instance.
  if (derived && !private_extension && it_decl_logical_position(old_type) <= IT_LAST_VISIBLE_POSITION) {
    // Both mismatches are possible, since the generic was written against the formal. "type T is
    // new F;" fails when the actual is tagged, and "type T is new F with ..." fails when it is
    // not. The result is then plastic, so nothing is built on the wrong form.
    bool parent_tagged = subtype_is_tagged(parent);
    if ((parent_tagged && !extension) || (extension && !parent_tagged)) {
      error_msg("3.4(5)", it_decl_position(old_type), "Continuing", "A record_extension_part shall be provided if and %s %s",
                "only if the parent type is tagged; this applies in the", "visible part of a generic instantiation");
      return new_plastic_first_subtype();
    }
  }

  // Stays null when no branch below can build the type; that is tested once after the branches.
  subtype_ref n = NULL_SUBTYPE_REF;
  if (extension && kind == TYPE_KIND_RECORD) {
    // A record extension: its own components through the instance, its
    // parent (stored) read through the instance as the actual.
    n = copy_first_subtype(o, it_new_record(o, region));
    // Set after copy_first_subtype, which clears the mask and settles is_nonlimited. A limited
    // extension gets no predefined equality.
    fsi(n).type_op_mask = fsi(n).is_nonlimited ? IT_EQUALITY_OPS : 0;
  } else if ((extension || !derived) && kind == TYPE_KIND_PRIVATE) {
    n = copy_first_subtype(o, it_new_private(instance_ctx, o, region));
    fsi(n).type_op_mask = subtype_is_limited(o) ? 0 : IT_EQUALITY_OPS;
  } else if (derived && !extension) {
    // Chosen by the actual's kind. For the four kinds listed first no derived type is made, so n
    // stays null and the internal message below is issued.
    switch (kind) {
      case TYPE_KIND_TASK:
      case TYPE_KIND_PROTECTED:
      case TYPE_KIND_CLASSWIDE:
      case TYPE_KIND_INCOMPLETE:
        break;
      default:
        // A type derived from the actual: bounds, operators, base subtype,
        // discriminants, components and inherited items come from it.
        n = new_untagged_derived_first_subtype(it_type_decl(old_type), NULL_REGION_REF, parent, false);
        break;
    }
  } else if (!derived) {
    switch (kind) {
      case TYPE_KIND_ARRAY:
        n = it_new_array(o);
        // A plastic array is left as it is and returned further down, before any linking to the
        // generic's type.
        if (!subtype_is_plastic(n)) {
          // The constructor's operator mask is saved because copy_first_subtype zeroes it, and it
          // is put back last, after limitedness has been worked out.
          operator_mask mask = fsi(n).type_op_mask;
          n = copy_first_subtype(o, n);
          // Run only while the type counts as nonlimited, so a type already marked limited is not
          // reconsidered.
          if (fsi(n).is_nonlimited) init_composite_type_limitedness_and_extra_ops(n);
          fsi(n).type_op_mask = mask;
        }
        break;
      case TYPE_KIND_RECORD:
        // Limitedness comes again from the components as the instance
        // sees them: a component of a limited formal type is not limited
        // when its actual is not.
        n = copy_first_subtype(o, it_new_record(o, region));
        if (fsi(n).is_nonlimited) init_composite_type_limitedness_and_extra_ops(n);
        // Must follow the call above, which may change is_nonlimited; in the other order a record
        // found limited through a component would still get "=" and "/=".
        fsi(n).type_op_mask = fsi(n).is_nonlimited ? IT_EQUALITY_OPS : 0;
        break;
      default:
        break;
    }
  }
  // Reached, for example, by a type derived from a task type, or by an underived type that is not
  // an array, record or private type.
  if (is_null_subtype_ref(n)) {
    if (kind == TYPE_KIND_PLASTIC) return new_plastic_first_subtype();
    internal_msg(it_decl_position(old_type), "Continuing", "copy_first_subtype_in_instance: unexpected type kind");
    return NULL_SUBTYPE_REF;
  }
  if (subtype_is_plastic(n)) return n;

  first_subtype_struct &nf = fsi(n);
  nf.is_generic_formal = false;
  region_ref current = vis_current_region();
  // An instance placed inside another generic keeps the old type's subtype_ili_slot. Anywhere else
  // the slot is reset to 0 and subtype_llste is taken from the old type, together with its is_slot
  // flag; the two are copied as a pair throughout.
  if (!is_null_region_ref(current) && region_is_within_generic(current)) {
    rec(n)->subtype_ili_slot = rec(old_type)->subtype_ili_slot;
  } else {
    rec(n)->subtype_ili_slot = 0;
    rec(n)->subtype_llste = rec(old_type)->subtype_llste;
    rec(n)->subtype_llste_is_slot = rec(old_type)->subtype_llste_is_slot;
  }
  // Needed for plain derived types, which come from new_untagged_derived_first_subtype and did not
  // pass through copy_first_subtype. A size or alignment given directly in the generic replaces
  // what the constructor set.
  if (derived) it_copy_size_and_alignment(subtype_first_subtype(o), n);
  // The instance's type shares the generic's declaring symbol. Messages get their name and
  // position from it, and subtype_inherit_primitives_in_instance requires it to be present.
  rec(n)->originating_sym = rec(old_type)->originating_sym;
  // A derived type keeps the staticness that came from its actual parent while it was built.
  if (!derived) rec(n)->staticness_kind = rec(old_type)->staticness_kind;
  rec(n)->first_subtype.subtype_ref_context = instance_ctx;
  // Same record as n, now seen through the instance. The base subtype is linked to this reference,
  // not to n, so that following the link keeps the context.
  subtype_ref result = make_subtype_ref(instance_ctx, rec(n));
  // The comparison relies on the order of type_kind_enum: a kind inserted at or before
  // TYPE_KIND_DECIMAL_FIXED would get this base subtype handling too.
  if (kind <= TYPE_KIND_DECIMAL_FIXED || kind == TYPE_KIND_PRIVATE) {
    subtype_ref base = nf.base_subtype;
    if (!is_null_subtype_ref(base)) {
      subtype_ref old_base = fsi(old_type).base_subtype;
      if (!is_null_subtype_ref(old_base)) {
        rec(base)->subtype_llste = rec(old_base)->subtype_llste;
        rec(base)->subtype_llste_is_slot = rec(old_base)->subtype_llste_is_slot;
      }
      // Only a base that is not itself a first subtype has a subtype it was constrained from. The
      // test comes before the base's first_subtype is redirected on the next line.
      if (!is_first_subtype(base)) ssi(base).pre_constraint_subtype = result;
      rec(base)->first_subtype = result;
      // The base is stored again with the instance context, so that later reads through
      // nf.base_subtype stay within the instance.
      nf.base_subtype = make_subtype_ref(instance_ctx, rec(base));
    }
  }
  // Asked last, when context and base are in place. The type can become static here, but a
  // negative answer leaves the earlier staticness_kind alone.
  if (subtype_is_static(result)) rec(n)->staticness_kind = is_static;
  return result;
}

namespace {

// The symbol kind is tested first, as the conversion to an object symbol only makes sense for
// objects.
bool it_is_discrim(sym_ref decl) {
  return sym_kind(decl) == SYM_KIND_OBJ && obj_sym_kind(sym_to_obj_sym(decl)) == OBJ_KIND_DISCRIM;
}

// Adds the copy to the region currently entered, so it must be called between vis_enter_region and
// vis_exit_region. The original's sym_llste is set before the copy is introduced; a null copy is
// ignored.
void it_introduce_copy(sym_ref copy, sym_ref original) {
  if (copy.sym_ref_sym == nullptr) return;
  copy.sym_ref_sym->sym_llste = original.sym_ref_sym->sym_llste;
  vis_introduce(copy);
}

// The next discriminant of `region` after `*iterator` (started by the
// caller), or the null reference.
obj_sym_ref it_next_discrim(region_decls_iterator *iterator) {
  // The iterator keeps its place between calls, so repeated calls hand out the discriminants one
  // after another, passing over other declarations.
  sym_ref decl;
  while (get_next_decl_in_region(iterator, &decl))
    if (it_is_discrim(decl)) return sym_to_obj_sym(decl);
  return NULL_OBJ_SYM_REF;
}

}  // namespace

// Rebuilds the internal region of a type for an instance in two passes: discriminants first, then
// inherited components followed by the type's own components and subprograms. The generic's region
// is only read. Requires a first subtype; returns null if it has no region. With a null context
// the parent is used as stored.
region_ref copy_subtype_internal_region_in_context(context_struct *context, subtype_ref old_subtype) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(old_subtype), "is_first_subtype(old_subtype)");
  if (!subtype_has_internal_region(old_subtype)) return NULL_REGION_REF;
  region_ref old_region = subtype_internal_region(old_subtype);
  if (is_null_region_ref(old_region)) return NULL_REGION_REF;
  region_struct *r = old_region.region_ref_region;
  // The containing symbol stays the generic's; it_new_record and it_new_private recognise the
  // region by it when it is passed back to them.
  region_ref result = new_empty_region(r->region_containing_sym, r->region_accessibility_level,
                                       r->region_is_within_generic, r->region_nesting_level);
  result.region_ref_region->region_last_llst_slot_allocated = r->region_last_llst_slot_allocated;
  // The new region is read through the context of the generic's region;
  // whoever holds it improves it through the instance.
  result.region_ref_context = old_region.region_ref_context;
  if (result.region_ref_region == nullptr) return result;

  const first_subtype_struct &of = fsi(old_subtype);
  subtype_ref parent = NULL_SUBTYPE_REF;
  if (!is_null_subtype_ref(of.parent_subtype)) {
    parent = context == nullptr ? of.parent_subtype : types_improve_subtype(context, of.parent_subtype);
    // With an erroneous parent the region is returned empty, not null, since there is no telling
    // what would be inherited.
    if (subtype_is_plastic(parent)) return result;
    parent = subtype_first_subtype(parent);
  }
  region_ref parent_region = NULL_REGION_REF;
  // An incomplete parent has no components to offer, so parent_region stays null and only the
  // type's own declarations are copied.
  if (!is_null_subtype_ref(parent) && !subtype_is_incomplete(parent)) {
    type_kind_enum pk = subtype_type_kind(parent);
    if (subtype_has_known_discrims(parent) || pk == TYPE_KIND_RECORD || pk == TYPE_KIND_TASK ||
        pk == TYPE_KIND_PROTECTED || pk == TYPE_KIND_PRIVATE) {
      if (subtype_has_internal_region(parent)) parent_region = subtype_internal_region(parent);
    }
  }
  // Guards parent_discrims, which is started only under this condition and must not be read
  // otherwise.
  bool parent_known = !is_null_subtype_ref(parent) && subtype_has_known_discrims(parent) &&
                      !is_null_region_ref(parent_region);

  // Discriminants.
  vis_enter_region(result, 0);
  region_decls_iterator parent_discrims;
  if (parent_known) start_region_decls_iterator(&parent_discrims, parent_region);
  region_decls_iterator it;
  sym_ref decl;
  // The type declares no discriminants, so it takes all of those of the parent the instance sees,
  // even when the formal parent had none.
  if (!of.has_known_discrims && parent_known) {
    for (obj_sym_ref d = it_next_discrim(&parent_discrims); d.sym_ref_sym != nullptr; d = it_next_discrim(&parent_discrims))
      vis_introduce(obj_sym_to_sym(new_inherited_discrim(d)));
  } else if (of.has_known_discrims) {
    start_region_decls_iterator(&it, old_region);
    while (get_next_decl_in_region(&it, &decl)) {
      if (!it_is_discrim(decl)) continue;
      obj_sym_ref own = sym_to_obj_sym(decl);
      // Inherited discriminants are paired with the parent's by order, not by name. If the
      // generic's type inherited A and B and the actual has X and Y, A is replaced by X and B by
      // Y. If the actual has only X, B is copied from the generic. A discriminant that is not
      // inherited does not advance the parent's iterator.
      obj_sym_ref from_parent = parent_known && component_is_inherited(own) ? it_next_discrim(&parent_discrims)
                                                                            : NULL_OBJ_SYM_REF;
      if (from_parent.sym_ref_sym != nullptr)
        it_introduce_copy(obj_sym_to_sym(new_inherited_discrim(from_parent)), decl);
      else
        it_introduce_copy(obj_sym_to_sym(copy_obj(own)), decl);
    }
  }
  vis_exit_region();

  // Components: those inherited again from the parent as the instance sees
  // it, then the type's own.
  vis_enter_region(result, REGION_AFTER_FORMAL_PART);
  if (!is_null_region_ref(parent_region)) {
    start_region_decls_iterator(&it, parent_region);
    while (get_next_decl_in_region(&it, &decl)) {
      // Discriminants were introduced in the first pass; taking them here would declare them
      // twice.
      if (sym_kind(decl) != SYM_KIND_OBJ || it_is_discrim(decl)) continue;
      if (obj_sym_kind(sym_to_obj_sym(decl)) != OBJ_KIND_COMPONENT) continue;
      vis_introduce(obj_sym_to_sym(new_inherited_component(sym_to_obj_sym(decl))));
    }
  }
  start_region_decls_iterator(&it, old_region);
  while (get_next_decl_in_region(&it, &decl)) {
    if (sym_kind(decl) == SYM_KIND_OBJ) {
      obj_sym_ref own = sym_to_obj_sym(decl);
      // Inherited components are skipped because the loop above has already supplied the actual
      // parent's. If the generic's type has inherited A and its own B, and the actual has A and C,
      // the region ends up with A, C, B.
      if (obj_sym_kind(own) != OBJ_KIND_COMPONENT || component_is_inherited(own)) continue;
      it_introduce_copy(obj_sym_to_sym(copy_obj(own)), decl);
    } else if (sym_kind(decl) == SYM_KIND_SUBP) {
      subp_sym_ref own = sym_to_subp_sym(decl);
      // Inherited subprograms are left out of the copy; only those declared by the type itself are
      // carried over.
      if (subp_is_inherited(own)) continue;
      it_introduce_copy(subp_sym_to_sym(copy_subp(own)), decl);
    }
  }
  vis_exit_region();
  return result;
}

// Links a full type and its partial view in both directions. Both must be first subtypes. The link
// from full to partial is always replaced, the one back only under the condition below.
void set_subtype_completion_of_in_instance(subtype_ref first_subtype, subtype_ref partial_type) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(first_subtype), "is_first_subtype(first_subtype)");
  CONSISTENCY_CHECK_TEXT(is_first_subtype(partial_type), "is_first_subtype(partial_type)");
  fsi(first_subtype).completion_of = partial_type;
  first_subtype_struct &q = fsi(partial_type);
  // A view reached through a context may share its record with the generic. If it already has a
  // completion, that one is kept; a view without a context has its completion overwritten.
  bool seen_through_context = partial_type.subtype_ref_context != nullptr;
  if (q.type_kind == TYPE_KIND_PRIVATE) {
    if (!(seen_through_context && !is_null_subtype_ref(q.type_info.private_type_info.completion)))
      q.type_info.private_type_info.completion = first_subtype;
  } else if (q.type_kind == TYPE_KIND_INCOMPLETE) {
    if (!(seen_through_context && !is_null_subtype_ref(q.type_info.incomplete_type_info.completion)))
      q.type_info.incomplete_type_info.completion = first_subtype;
  }
}

namespace {

// A missing symbol or designator gives an empty string, so the strcmp in the override search has
// something to compare.
const char *it_subp_canon(subp_sym_ref subp) {
  designator_ptr d = subp.sym_ref_sym != nullptr ? subp.sym_ref_sym->sym_info.sym_designator : nullptr;
  return d != nullptr ? designator_canon(d) : "";
}

// Gives the messages a string to print even when the type has no name.
const char *it_type_name(subtype_ref type) {
  sym_ref origin = rec(type)->originating_sym;
  if (origin.sym_ref_sym == nullptr || origin.sym_ref_sym->sym_designator == nullptr) return "";
  return designator_chars(origin.sym_ref_sym->sym_designator);
}

// Whether the generic's type overrides, in its visible part, an operation
// homograph of `inherited`: an element of its list with the same designator
// and a corresponding profile that it declares itself.
bool it_visibly_overridden_in_generic(subtype_ref old_type, subtype_ref new_type, subp_sym_ref inherited) {
  const subp_list_struct &list = fsi(old_type).type_primitive_operations;
  for (subp_list_element_struct *e = list.head; e != nullptr; e = e->next) {
    // The visible view is preferred, and the private one is used only when there is no visible
    // one.
    subp_sym_ref view = e->visible_subp.sym_ref_sym != nullptr ? e->visible_subp : e->private_subp;
    if (view.sym_ref_sym == nullptr) continue;
    view = subp_with_improved_context(old_type.subtype_ref_context, view);
    if (std::strcmp(it_subp_canon(view), it_subp_canon(inherited)) != 0) continue;
    // The two profiles belong to different types, so they are compared with old_type in one
    // standing for new_type in the other.
    if (!profiles_are_corresponding(subp_profile(view), subp_profile(inherited), old_type, new_type)) continue;
    // The first homograph settles the answer. If the generic's type merely inherited it, nothing
    // was overridden and the search stops.
    if (subp_is_inherited(view)) return false;
    return view.sym_ref_sym->sym_info.sym_logical_position < IT_PRIVATE_PART_POSITION;
  }
  return false;
}

}  // namespace

// Fills the empty primitive list of new_type from its actual parent, then reports operations that
// should have been overridden. Both types must be derived, and new_type needs its originating
// symbol, so this comes after copy_first_subtype_in_instance. A second call on the same type would
// fail the empty list checks.
void subtype_inherit_primitives_in_instance(subtype_ref new_type, subtype_ref old_type) {
  CONSISTENCY_CHECK_TEXT(subtype_is_derived(new_type), "subtype_is_derived(new_type)");
  CONSISTENCY_CHECK_TEXT(subtype_is_derived(old_type), "subtype_is_derived(old_type)");
  CONSISTENCY_CHECK_TEXT(is_first_subtype(new_type), "is_first_subtype(new_type)");
  // A reference to the live list, not a copy: checked to be empty here, it shows the inherited
  // operations once subtype_inherit_from_ancestor has run.
  const subp_list_struct &list = fsi(new_type).type_primitive_operations;
  CONSISTENCY_CHECK_TEXT(list.length == 0, "new_primitive_subps->length == 0");
  CONSISTENCY_CHECK_TEXT(list.head == nullptr, "new_primitive_subps->head == NULL_SUBP_LIST_ELEMENT_PTR");
  CONSISTENCY_CHECK_TEXT(rec(new_type)->originating_sym.sym_ref_sym != nullptr,
                         "!is_null_sym_ref(subtype_originating_sym(new_type))");
  subtype_ref parent = subtype_parent(new_type);
  if (is_null_subtype_ref(parent) || subtype_is_plastic(parent)) return;
  subtype_ref ancestor = subtype_first_subtype(parent);
  subtype_inherit_from_ancestor(new_type, ancestor);

  // An abstract operation, or a function with a controlling result, that
  // the instance's type inherits from the actual must have been overridden
  // visibly in the generic.
  if (!fsi(new_type).is_tagged || fsi(new_type).is_abstract) return;
  // A type at 999999 is still checked, one at 1000000 is not.
  if (it_decl_logical_position(old_type) > IT_LAST_VISIBLE_POSITION + 1) return;
  for (subp_list_element_struct *e = list.head; e != nullptr; e = e->next) {
    subp_sym_ref view = e->visible_subp;
    // Operations with only a private view, and those the type declares itself, need no overriding
    // check.
    if (view.sym_ref_sym == nullptr || !subp_is_inherited(view)) continue;
    profile_ref profile = subp_profile(view);
    bool controlling_result = false;
    if (profile_is_function(profile)) {
      subtype_ref result = profile_return_subtype_with_improve(profile);
      // Compared with new_type, not the parent: the inherited function counts as controlling only
      // if its result is now of the derived type.
      controlling_result = !is_null_subtype_ref(result) && subtypes_are_of_same_type(result, new_type);
    }
    bool is_abstract = view.sym_ref_sym->is_abstract;
    if (!controlling_result && !is_abstract) continue;
    if (it_visibly_overridden_in_generic(old_type, new_type, view)) continue;
    // A function that is both abstract and has a controlling result gets this message only, so
    // each operation is reported once.
    if (controlling_result)
      error_msg("3.9.3(6)", it_decl_position(old_type), nullptr,
                "Type %s declared in generic instantiation inherits function %s with a controlling result which was "
                "not overridden",
                it_type_name(new_type), designator_chars(view.sym_ref_sym->sym_info.sym_designator));
    else
      error_msg("3.9.3(6)", it_decl_position(old_type), nullptr,
                "Type %s declared in generic instantiation inherits abstract subprogram %s which was not overridden",
                it_type_name(new_type), designator_chars(view.sym_ref_sym->sym_info.sym_designator));
  }
}

// With dont_override false the decision whether to add is left to the conditional routine. With
// true the subprogram goes to the list directly, with no search here for one it might override;
// the consistency checks apply to this path only.
void subtype_add_primitive_subprogram_in_instance(subtype_ref first_subtype, subp_sym_ref primitive_subprogram,
                                                  bool dont_override) {
  if (!dont_override) {
    subtype_add_primitive_subprogram_conditionally(first_subtype, primitive_subprogram, false);
    return;
  }
  CONSISTENCY_CHECK_TEXT(is_first_subtype(first_subtype), "is_first_subtype(first_subtype)");
  sym_ref type_sym = rec(first_subtype)->originating_sym;
  CONSISTENCY_CHECK_TEXT(type_sym.sym_ref_sym != nullptr, "!is_null_sym_ref(type_sym)");
  CONSISTENCY_CHECK_TEXT(type_sym.sym_ref_sym->sym_kind == SYM_KIND_SUBTYPE, "sym_kind(type_sym) == SYM_KIND_SUBTYPE");
  subp_list_struct *list = &fsi(first_subtype).type_primitive_operations;
  // Appended as a private view when declared in the private part, else as
  // a visible one.
  subtype_add_primitive_subprogram_to_list(first_subtype, primitive_subprogram, list);
}

// Tells whether the subprogram is among the type's primitives under either view. Each stored view
// is read through the subtype's context before comparison, so the reference passed in must carry
// the instance's context.
bool first_subtype_in_instance_has_subp_as_primitive(subtype_ref subtype, subp_sym_ref primitive) {
  const subp_list_struct &list = fsi(subtype).type_primitive_operations;
  for (subp_list_element_struct *e = list.head; e != nullptr; e = e->next) {
    if (e->visible_subp.sym_ref_sym != nullptr &&
        subp_syms_denote_same_declaration(subp_with_improved_context(subtype.subtype_ref_context, e->visible_subp),
                                          primitive))
      return true;
    if (e->private_subp.sym_ref_sym != nullptr &&
        subp_syms_denote_same_declaration(subp_with_improved_context(subtype.subtype_ref_context, e->private_subp),
                                          primitive))
      return true;
  }
  return false;
}
