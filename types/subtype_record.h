// The subtype record and the helpers the types layer's modules share. Other
// folders hold subtypes only through subtype_ref and the operations of
// types.h.
#pragma once

#include <cstdint>

#include "types.h"
#include "symbols.h"
#include "expressions.h"
#include "diag.h"

struct physical_discrim_info_struct;
struct subtype_rep_spec_struct;

struct subp_list_element_struct {
  subp_sym_ref visible_subp;
  subp_sym_ref private_subp;
  subp_list_element_struct *next;
};
struct subp_list_struct {
  int32_t length;
  subp_list_element_struct *head;
  subp_list_element_struct *tail;
};

struct interface_list_element_struct {
  subtype_ref subtype;
  interface_list_element_struct *next;
};
struct interface_list_struct {
  int32_t length;
  interface_list_element_struct *head;
  interface_list_element_struct *tail;
};

struct subtype_list_element_struct {
  subtype_ref subtype;
  subtype_list_element_struct *next;
};
struct subtype_list_struct {
  int32_t length;
  subtype_list_element_struct *head;
  subtype_list_element_struct *tail;
};

// ---------------------------------------------------------------------------
// Per-kind information of a type
// ---------------------------------------------------------------------------

struct enumeration_type_info_struct {
  profile_ref enumeral_profile;
  subtype_ref rep_ancestor;
  uint16_t has_characters;
  uint16_t rep_is_non_confirming;
};
struct modular_type_info_struct {
  tree_ref modulus;
};
struct float_type_info_struct {
  float_base_struct *base;
};
struct fixed_type_info_struct {
  fixed_base_struct *base;
  tree_ref small_ref;
  ur_ptr requested_low_bound;
  ur_ptr requested_high_bound;
};
struct access_to_obj_type_info_struct {
  uint16_t is_general;
  uint16_t is_constant;
};
struct access_to_subp_type_info_struct {
  profile_ref designated_profile;
};
struct array_type_info_struct {
  subtype_ref component_subtype;
  bool components_are_aliased;
};
struct record_type_info_struct {
  region_ref region;
  comp_list_ref comp_list;
  subtype_ref rep_ancestor;
};
struct task_type_info_struct {
  region_ref region;
  comp_unit_ptr comp_unit;
  void *body_stmts;
  uint16_t is_body;
  uint16_t is_stub;
  source_position task_body_end_position;
};
struct protected_type_info_struct {
  region_ref region;
  comp_list_ref comp_list;
  comp_unit_ptr comp_unit;
  uint16_t is_body;
  uint16_t is_stub;
};
struct private_type_info_struct {
  region_ref region;
  subtype_ref completion;
  bool completion_must_be_tagged;
};
struct incomplete_type_info_struct {
  region_ref discrim_region;
  subtype_ref completion;
  bool completion_must_be_tagged;
  bool limited_view;
};

union type_info_union {
  enumeration_type_info_struct enumeration_type_info;
  modular_type_info_struct modular_type_info;
  float_type_info_struct float_type_info;
  fixed_type_info_struct fixed_type_info;
  access_to_obj_type_info_struct access_to_obj_type_info;
  access_to_subp_type_info_struct access_to_subp_type_info;
  array_type_info_struct array_type_info;
  record_type_info_struct record_type_info;
  task_type_info_struct task_type_info;
  protected_type_info_struct protected_type_info;
  private_type_info_struct private_type_info;
  incomplete_type_info_struct incomplete_type_info;
};

struct first_subtype_struct {
  type_info_union type_info;
  operator_mask type_op_mask;
  subp_list_struct type_primitive_operations;
  interface_list_struct interface_list;
  subp_sym_ref user_defined_equality;
  subtype_ref parent_subtype;
  subtype_ref base_subtype;
  subtype_ref completion_of;
  int32_t number_of_known_discrims;
  physical_discrim_info_struct *physical_discrim_info;
  subtype_rep_spec_struct *subtype_rep_spec_info;
  type_kind_enum type_kind;
  bool has_known_discrims;
  bool has_unknown_discrims;
  bool is_generic_formal;
  bool is_abstract;
  bool is_tagged;
  bool is_nonlimited;
  uint8_t may_become_nonlimited : 4;
  uint8_t is_explicit_limited : 4;
  bool may_get_more_ops;
  bool must_be_by_copy;
  bool must_be_by_ref;
  bool is_packed;
  source_position_ptr pack_position;
  subtype_interface_kind_enum subtype_interface_kind;
  bool is_internal;
  uint16_t has_reserved_word_LIMITED;
};

struct secondary_subtype_struct {
  subtype_ref pre_constraint_subtype;
  uint16_t is_range_box_index;
  uint16_t has_no_new_constraint;
};

union subtype_info_union {
  first_subtype_struct first_subtype_info;
  secondary_subtype_struct secondary_subtype_info;
};

// ---------------------------------------------------------------------------
// Constraints
// ---------------------------------------------------------------------------

struct distinct_bounds_struct {
  tree_ref low_bound;
  tree_ref high_bound;
};
union range_bounds_union {
  distinct_bounds_struct distinct;
  tree_ref range_attribute_reference;
};
struct range_constraint_struct {
  bool is_constrained;
  bool has_distinct_bounds;
  range_bounds_union bounds;
};
// The digits and delta constraints share one layout, so the range of
// every real subtype lies at one place.
struct digits_constraint_struct {
  tree_ref digits;
  bool has_range_constraint;
  range_constraint_struct range;
};
struct delta_constraint_struct {
  tree_ref delta;
  bool has_range_constraint;
  range_constraint_struct range;
};
struct discrim_constraint_struct {
  discrim_expr_list_ptr discrim_assocs;
  subtype_ref classwide_subtype;
};

union constraint_union {
  range_constraint_struct range_constraint;
  digits_constraint_struct digits_constraint;
  delta_constraint_struct delta_constraint;
  subtype_list_struct index_subtypes;
  discrim_constraint_struct discrim_constraint;
  subtype_ref designated_subtype;
  subtype_ref root_subtype;
};

struct _subtype_struct {
  subtype_ref first_subtype;
  subtype_info_union subtype_info;
  constraint_union constraint;
  bool represents_a_range;
  staticness_kind_enum staticness_kind;
  sym_ref originating_sym;
  source_position_ptr subtype_position;
  int32_t subtype_ili_slot;
  // The low-level entry, or an LLST slot number of the record's context
  // when it was made inside a generic.
  intptr_t subtype_llste;
  bool subtype_llste_is_slot;  // subtype_llste holds a slot number
};

// ---------------------------------------------------------------------------
// Helpers shared by the layer's modules
// ---------------------------------------------------------------------------

inline _subtype_struct *rec(subtype_ref s) { return s.subtype_ref_subtype; }
inline first_subtype_struct &fsi(subtype_ref first) {
  return first.subtype_ref_subtype->subtype_info.first_subtype_info;
}
inline secondary_subtype_struct &ssi(subtype_ref secondary) {
  return secondary.subtype_ref_subtype->subtype_info.secondary_subtype_info;
}
inline subtype_ref make_subtype_ref(context_ptr context, _subtype_struct *record) {
  return subtype_ref{context, record};
}

// The kinds of first subtype accessors read through the reference's
// context: the first subtype (full view where visible) for type questions.
subtype_ref types_full_first_subtype(subtype_ref subtype);
// A stored subtype reference read through a query context.
subtype_ref types_improve_subtype(context_ptr query_context, subtype_ref stored);
// A stored tree read through a query context.
tree_ref types_improve_tree(context_ptr query_context, tree_ref stored);
// A new record of `kind` placement (first or secondary) with region and
// context chosen by the creation rule; zero-filled.
_subtype_struct *types_new_record(context_ptr *context_out);
// The place of the range of a scalar subtype's full constraint.
range_constraint_struct *types_range_of(subtype_ref scalar_subtype);

// Static values of trees: true when the tree is static; the known values.
bool types_tree_is_static(tree_ref tree);
ui_ptr types_tree_integer_value(tree_ref tree);
ur_ptr types_tree_real_value(tree_ref tree);
// The same expression (identical trees, or equal by the tree layer).
bool types_trees_are_equal(tree_ref a, tree_ref b);
// The parent subtype of a derived type, improved; null otherwise.
subtype_ref types_parent_subtype(subtype_ref first_subtype);
// The first subtype (full view) of the root of the derivation chain.
subtype_ref types_root_first_subtype(subtype_ref subtype);
// The type is limited by its own record (the limitedness flag of its full
// view); plastic types count as not limited.
bool types_is_limited(subtype_ref subtype);
// Some proper ancestor of the type is a generic formal type.
bool types_derived_from_generic_formal(subtype_ref subtype);
