// Access and array types: their first subtypes, designated subtypes and
// profiles, component and index subtypes, and the predefined operators of
// an array type.
#include "subtype_record.h"

// Builds the first subtypes of access and array types and answers queries about them. Facts shared
// by a whole type, such as operator masks, access flags and component subtypes, sit in the first
// subtype's information, while designated subtypes and index lists sit in a subtype's constraint.
// An array type is built in a fixed order: create it, add every index subtype, then set the
// component subtype, because that last step derives the operators from the number of indexes.
// Queries find the record that holds the fact and adjust the stored reference to that record's
// context.
constexpr operator_mask EQUALITY_OPS = 0x20000;
constexpr operator_mask CONCATENATION_OPS = 0x1e000;
// These bits include the 0x20000 of EQUALITY_OPS, so a mask that gets them needs no separate
// equality bit.
constexpr operator_mask ORDERING_AND_EQUALITY_OPS = 0x3e0000;
constexpr operator_mask BOOLEAN_OPS = 0x2001c00;

subtype_ref new_access_to_obj_first_subtype(subtype_ref designated, bool is_general, bool is_constant) {
  subtype_ref t = new_first_subtype(TYPE_KIND_ACCESS_TO_OBJ);
  fsi(t).type_op_mask = EQUALITY_OPS;
  fsi(t).type_info.access_to_obj_type_info.is_general = is_general;
  fsi(t).type_info.access_to_obj_type_info.is_constant = is_constant;
  rec(t)->constraint.designated_subtype = designated;
  rec(t)->staticness_kind = not_static;
  return t;
}

subtype_ref new_access_to_subp_first_subtype(profile_ref designated_profile) {
  subtype_ref t = new_first_subtype(TYPE_KIND_ACCESS_TO_SUBP);
  fsi(t).type_op_mask = EQUALITY_OPS;
  fsi(t).type_info.access_to_subp_type_info.designated_profile = designated_profile;
  return t;
}

subtype_ref new_array_first_subtype() {
  subtype_ref t = new_first_subtype(TYPE_KIND_ARRAY);
  fsi(t).type_info.array_type_info.component_subtype = NULL_SUBTYPE_REF;
  fsi(t).type_info.array_type_info.components_are_aliased = false;
  rec(t)->constraint.index_subtypes = subtype_list_struct{0, nullptr, nullptr};
  // Staticness stays open until the component subtype is known;
  // set_array_subtype_component_subtype then settles it if the subtype proves static.
  rec(t)->staticness_kind = maybe_static;
  return t;
}

void add_array_index_subtype(subtype_ref array_subtype, subtype_ref index_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_array(array_subtype), "subtype_is_array(array_subtype)");
  CONSISTENCY_CHECK_TEXT(subtype_is_discrete(index_subtype), "subtype_is_discrete(index_subtype)");
  auto *e = static_cast<subtype_list_element_struct *>(
      mr_alloc(mr_current_heap, sizeof(subtype_list_element_struct)));
  e->subtype = index_subtype;
  e->next = nullptr;
  subtype_list_struct &list = rec(array_subtype)->constraint.index_subtypes;
  // Appending at the tail keeps the indexes in the order they are added, which is the order the
  // iterator returns them in.
  if (list.tail)
    list.tail->next = e;
  else
    list.head = e;
  list.tail = e;
  list.length++;
}

void set_array_subtype_component_subtype(subtype_ref array_subtype, subtype_ref component) {
  CONSISTENCY_CHECK_TEXT(subtype_is_array(array_subtype), "subtype_is_array(array_subtype)");
  CONSISTENCY_CHECK_TEXT(is_first_subtype(array_subtype), "is_first_subtype(array_subtype)");
  fsi(array_subtype).type_info.array_type_info.component_subtype = component;
  bool limited = types_is_limited(component);
  operator_mask mask = limited ? 0 : EQUALITY_OPS;
  // Only a one-dimensional array gets more than equality. With a Boolean component the mask is
  // 0x1e000 | 0x3e0000 | 0x2001c00 = 0x23ffc00; with a nonlimited record component it is 0x1e000 |
  // 0x20000 = 0x3e000. Two dimensions give 0x20000, or 0 if the component is limited.
  if (rec(array_subtype)->constraint.index_subtypes.length == 1) {
    mask = limited ? 0 : CONCATENATION_OPS;
    if (subtype_is_discrete(component))
      mask |= ORDERING_AND_EQUALITY_OPS;
    else if (!limited)
      mask |= EQUALITY_OPS;
    if (subtype_is_boolean(component)) mask |= BOOLEAN_OPS;
  }
  fsi(subtype_first_subtype(array_subtype)).type_op_mask = mask;
  if (subtype_is_static(array_subtype)) rec(array_subtype)->staticness_kind = is_static;
}

void set_access_to_obj_subtype_designated_subtype(subtype_ref access_subtype, subtype_ref designated) {
  CONSISTENCY_CHECK_TEXT(subtype_is_access_to_obj(access_subtype),
                         "subtype_is_access_to_obj(access_to_obj_subtype)");
  rec(access_subtype)->constraint.designated_subtype = designated;
}

subtype_ref access_to_obj_subtype_designated_subtype(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_access_to_obj(s), "subtype_is_access_to_obj(access_to_obj_subtype)");
  // A subtype without a constraint of its own may rely on another record for it, so both the
  // designated subtype and the context come from the record found here.
  subtype_ref full = subtype_with_full_constraint(s);
  return types_improve_subtype(full.subtype_ref_context, rec(full)->constraint.designated_subtype);
}

subtype_ref access_to_obj_subtype_designated_first_subtype(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_access_to_obj(s), "subtype_is_access_to_obj(access_to_obj_subtype)");
  // Starts from the root type, so constraints placed on later access subtypes do not show in the
  // answer.
  subtype_ref root = types_root_first_subtype(s);
  return types_improve_subtype(root.subtype_ref_context, rec(root)->constraint.designated_subtype);
}

// Null for anything but an access-to-object subtype. The four predicates below therefore all
// answer false for other types, and none of the pairs can be used as a plain negation.
static access_to_obj_type_info_struct *access_flags(subtype_ref s) {
  if (!subtype_is_access_to_obj(s)) return nullptr;
  return &fsi(subtype_first_subtype(s)).type_info.access_to_obj_type_info;
}

bool subtype_is_access_to_variable(subtype_ref s) {
  auto *f = access_flags(s);
  return f && !f->is_constant;
}
bool subtype_is_access_to_constant(subtype_ref s) {
  auto *f = access_flags(s);
  return f && f->is_constant;
}
bool subtype_is_general_access(subtype_ref s) {
  auto *f = access_flags(s);
  return f && f->is_general;
}
bool subtype_is_pool_specific_access(subtype_ref s) {
  auto *f = access_flags(s);
  return f && !f->is_general;
}

profile_ref access_to_subp_subtype_designated_profile(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_access_to_subp(s), "subtype_is_access_to_subp(access_to_subp_subtype)");
  subtype_ref first = subtype_first_subtype(s);
  profile_ref p = fsi(first).type_info.access_to_subp_type_info.designated_profile;
  // The contexts are combined only when both exist; otherwise the profile keeps the context it was
  // stored with.
  if (first.subtype_ref_context && p.profile_ref_context)
    p.profile_ref_context = improve_context(first.subtype_ref_context, p.profile_ref_context);
  return p;
}

subtype_ref array_subtype_component_subtype(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_array(s), "subtype_is_array(array_subtype)");
  subtype_ref first = subtype_first_subtype(s);
  return types_improve_subtype(first.subtype_ref_context, fsi(first).type_info.array_type_info.component_subtype);
}

void start_array_index_subtype_iterator(array_index_subtype_iterator *it, subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_array(s), "subtype_is_array(array_subtype)");
  subtype_ref full = subtype_with_full_constraint(s);
  // The context is kept with the list position because the elements hold references relative to
  // the subtype that owns the list.
  it->context = full.subtype_ref_context;
  it->next = rec(full)->constraint.index_subtypes.head;
}

bool get_next_index_subtype(array_index_subtype_iterator *it, subtype_ref *next) {
  if (it->next == nullptr) {
    *next = NULL_SUBTYPE_REF;
    return false;
  }
  *next = types_improve_subtype(it->context, it->next->subtype);
  it->next = it->next->next;
  return true;
}

int array_subtype_num_of_dimensions(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_array(s), "subtype_is_array(array_subtype)");
  return rec(subtype_first_subtype(s))->constraint.index_subtypes.length;
}

bool array_subtype_is_one_dimensional(subtype_ref s) { return array_subtype_num_of_dimensions(s) == 1; }

bool array_subtype_is_discrete(subtype_ref s) {
  // The component is examined only for one dimension; a component subtype not yet set gives false
  // as well.
  if (!array_subtype_is_one_dimensional(s)) return false;
  subtype_ref component = array_subtype_component_subtype(s);
  return !is_null_subtype_ref(component) && subtype_is_discrete(component);
}

void set_array_subtype_components_are_aliased(subtype_ref array_subtype) {
  CONSISTENCY_CHECK(is_first_subtype(array_subtype));
  fsi(array_subtype).type_info.array_type_info.components_are_aliased = true;
}
