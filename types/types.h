// The types layer's public interface: subtype records and their queries.
//
// Every Ada type is its first subtype; every other subtype is a secondary
// subtype that constrains another one. Subtypes are handled through
// subtype_ref (context, record); every query reads the references stored in
// the record through the caller's context and looks through partial views
// to the visible full view.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

#include <cstdint>

#include "target_base.h"
#include "util.h"

struct comp_unit_struct;

struct ui_struct;
struct ur_struct;
struct _tree_ref_list_struct;

enum subtype_interface_kind_enum : uint8_t {
  NOT_AN_INTERFACE = 0,
  NON_LIMITED_INTERFACE = 1,
  LIMITED_INTERFACE = 2,
  SYNCHRONIZED_INTERFACE = 3,
  PROTECTED_INTERFACE = 4,
  TASK_INTERFACE = 5
};

enum restricted_use_enum { DISCRIM_IN_CONSTRAINT = 0, CURRENT_INSTANCE_IN_CONSTRAINT = 1 };

// ===========================================================================
// Subtype records, references and views
// ===========================================================================

inline bool is_null_subtype_ref(subtype_ref s) { return s.subtype_ref_subtype == nullptr; }
inline bool subtype_refs_are_equal(subtype_ref a, subtype_ref b) {
  return a.subtype_ref_subtype == b.subtype_ref_subtype &&
         a.subtype_ref_context == b.subtype_ref_context;
}
inline bool is_null_subtype_sym_ref(subtype_sym_ref s) { return s.sym_ref_sym == nullptr; }

bool is_first_subtype(subtype_ref subtype);
subtype_ref new_first_subtype(type_kind_enum kind);
subtype_ref new_plastic_first_subtype();
subtype_ref copy_subtype(subtype_ref old_type);

subtype_ref subtype_with_improvement(context_struct *query_context, subtype_ref result_subtype);
subtype_ref subtype_first_subtype(subtype_ref subtype);
subtype_ref improved_first_subtype(subtype_ref subtype);
type_kind_enum subtype_type_kind(subtype_ref subtype);
type_kind_enum first_subtype_declared_kind(subtype_ref first_subtype);
subtype_ref subtype_with_full_constraint(subtype_ref subtype);
subtype_ref subtype_pre_constraint_subtype(subtype_ref secondary_subtype);
sym_ref subtype_originating_sym(subtype_ref subtype);
void set_subtype_originating_sym_if_null(subtype_ref subtype, sym_ref sym);
void *subtype_llste(subtype_ref subtype);
void set_subtype_llste(subtype_ref subtype, void *llst_entry);
void copy_subtype_llst_slot_num(subtype_ref from, subtype_ref to);
int subtype_ili_slot(subtype_ref subtype);
void set_subtype_ili_slot(subtype_ref subtype, int slot);
bool is_first_subtype_sym(subtype_sym_ref subtype_sym);
bool subtype_sym_is_body(subtype_sym_ref subtype_sym);
subtype_sym_ref declaration_sym_of_body_subtype_sym(subtype_sym_ref subtype_sym);

// Kind predicates.
bool subtype_is_scalar(subtype_ref subtype);
bool subtype_is_discrete(subtype_ref subtype);
bool subtype_is_enumeration(subtype_ref subtype);
bool subtype_is_integer(subtype_ref subtype);
bool subtype_is_signed_integer(subtype_ref subtype);
bool subtype_is_modular(subtype_ref subtype);
bool subtype_is_real(subtype_ref subtype);
bool subtype_is_float(subtype_ref subtype);
bool subtype_is_fixed(subtype_ref subtype);
bool subtype_is_ordinary_fixed(subtype_ref subtype);
bool subtype_is_decimal_fixed(subtype_ref subtype);
bool subtype_is_elementary(subtype_ref subtype);
bool subtype_is_access(subtype_ref subtype);
bool subtype_is_access_to_obj(subtype_ref subtype);
bool subtype_is_access_to_subp(subtype_ref subtype);
bool subtype_is_array(subtype_ref subtype);
bool subtype_is_record(subtype_ref subtype);
bool subtype_is_plastic(subtype_ref subtype);
bool subtype_is_composite(subtype_ref subtype);
bool subtype_is_classwide(subtype_ref subtype);

// Flags.
bool subtype_is_abstract(subtype_ref subtype);
bool subtype_is_tagged(subtype_ref subtype);
bool subtype_has_reserved_word_LIMITED(subtype_ref subtype);
bool subtype_is_internal(subtype_ref subtype);
bool subtype_is_generic_formal(subtype_ref subtype);
bool first_subtype_is_visibly_tagged(subtype_ref first_subtype);
void set_subtype_has_reserved_word_LIMITED(subtype_ref first_subtype);
void set_subtype_is_internal(subtype_ref first_subtype);
void set_subtype_is_generic_formal(subtype_ref first_subtype);
void set_subtype_operator_mask(subtype_ref subtype, operator_mask mask);
staticness_kind_enum subtype_staticness_kind(subtype_ref subtype);
void set_subtype_non_static(subtype_ref subtype);
bool subtype_represents_a_range(subtype_ref subtype);
void set_subtype_represents_a_range(subtype_ref subtype);
bool subtype_is_range_box_index(subtype_ref subtype);
bool subtype_has_no_new_constraint(subtype_ref subtype);
bool subtype_is_of_anonymous_type(subtype_ref subtype);

// Regions of a type.
region_ref subtype_region_of_type(subtype_ref subtype);
region_ref first_subtype_visible_internal_region(subtype_ref first_subtype);
bool subtype_has_internal_region(subtype_ref first_subtype);
region_ref subtype_internal_region(subtype_ref first_subtype);

operator_mask subtype_operator_mask(subtype_ref subtype);
void subtype_mark_tagged(subtype_ref new_type, bool is_limited);
type_signature_hash subtype_signature(subtype_ref subtype, int position);

void print_subtype(subtype_ref subtype);
void print_subtype_sym(subtype_sym_ref subtype_sym);

// Subtype symbols: a new one (on the current heap, in the context of the
// top region view, with a null subtype), its subtype read through the
// symbol's context, and the setter.
subtype_sym_ref new_subtype_sym(designator_ptr designator);
subtype_ref subtype_sym_subtype(subtype_sym_ref subtype_sym);
void set_subtype_sym_subtype(subtype_sym_ref subtype_sym, subtype_ref subtype);
void print_subtype_ref(subtype_ref subtype);

// ===========================================================================
// Secondary subtypes and constraints
// ===========================================================================

subtype_ref new_equivalent_secondary_subtype(subtype_ref pre_constraint_subtype);
subtype_ref new_equivalent_secondary_subtype_with_same_constraint(subtype_ref subtype);
subtype_ref new_secondary_subtype_with_inherited_constraint(subtype_ref pre_constraint_subtype,
                                                            subtype_ref ancestor_subtype);
subtype_ref new_secondary_subtype_with_range_constraint(subtype_ref pre_constraint_subtype,
                                                        tree_ref low_bound, tree_ref high_bound);
subtype_ref new_secondary_subtype_with_range_attr_ref_constraint(
    subtype_ref pre_constraint_subtype, tree_ref range_attribute_reference);
subtype_ref new_secondary_subtype_with_digits_constraint(subtype_ref pre_constraint_subtype,
                                                         tree_ref digits);
subtype_ref new_secondary_subtype_with_delta_constraint(subtype_ref pre_constraint_subtype,
                                                        tree_ref delta);
subtype_ref new_secondary_subtype_with_digits_constraint_and_range(
    subtype_ref pre_constraint_subtype, tree_ref digits, tree_ref low_bound, tree_ref high_bound);
subtype_ref new_secondary_subtype_with_delta_constraint_and_range(
    subtype_ref pre_constraint_subtype, tree_ref delta, tree_ref low_bound, tree_ref high_bound);
subtype_ref new_secondary_subtype_with_digits_constraint_and_range_attr_ref(
    subtype_ref pre_constraint_subtype, tree_ref digits, tree_ref range_attribute_reference);
subtype_ref new_secondary_subtype_with_delta_constraint_and_range_attr_ref(
    subtype_ref pre_constraint_subtype, tree_ref delta, tree_ref range_attribute_reference);
subtype_ref new_secondary_subtype_with_index_constraint(subtype_ref pre_constraint_subtype);
subtype_ref new_secondary_unconstrained_index_subtype(subtype_ref pre_constraint_subtype);
subtype_ref new_secondary_subtype_with_discriminant_constraint(subtype_ref pre_constraint_subtype,
                                                               _tree_ref_list_struct *discrim_assocs);

bool subtype_range_constraint_has_distinct_bounds(subtype_ref scalar_subtype);
bool subtype_has_range_constraint(subtype_ref scalar_subtype);
tree_ref subtype_bounds_range_attribute_reference(subtype_ref scalar_subtype);
tree_ref subtype_low_bound(subtype_ref scalar_subtype);
tree_ref subtype_high_bound(subtype_ref scalar_subtype);
bool subtype_is_constrained(subtype_ref subtype);
void copy_constraint(subtype_ref new_subtype, subtype_ref old_subtype);
void subtype_check_okay_for_constraint(subtype_ref constrained_subtype);
void check_for_use_in_constraint(restricted_use_enum which_use, subtype_ref constrained_subtype);

// ===========================================================================
// Scalar types
// ===========================================================================

subtype_ref new_enumeration_first_subtype();
void add_enumeration_literal(designator_struct *enumeral_id, int position, subtype_ref enum_type);
void set_enumeration_first_subtype_bounds(subtype_ref enum_subtype, tree_ref low_bound,
                                          tree_ref high_bound, tree_ref base_low_bound,
                                          tree_ref base_high_bound);
void set_enumeration_subtype_profile(subtype_ref enum_subtype, profile_ref profile);
profile_ref enumeration_subtype_profile(subtype_ref enum_subtype);
subtype_ref new_signed_integer_first_subtype(tree_ref low_bound, tree_ref high_bound);
subtype_ref new_modular_first_subtype(tree_ref modulus);
subtype_ref new_float_first_subtype(tree_ref digits);
subtype_ref new_float_first_subtype_with_range(tree_ref digits, tree_ref low_bound,
                                               tree_ref high_bound);
subtype_ref new_ordinary_fixed_first_subtype(tree_ref delta, tree_ref low_spec, tree_ref high_spec);
subtype_ref new_decimal_fixed_first_subtype(tree_ref delta, tree_ref digits);
subtype_ref new_decimal_fixed_first_subtype_with_range(tree_ref delta, tree_ref digits,
                                                       tree_ref low_bound, tree_ref high_bound);
subtype_ref new_fixed_first_subtype_from_info(type_kind_enum type, const fixed_info_struct &info,
                                              tree_ref constraint);
void set_fixed_first_subtype_ranges_from_info(subtype_ref first_subtype,
                                              const fixed_info_struct &info);

struct enumeral_iterator {
  context_struct *context;
  struct subp_list_element_struct *next;
};
void start_enumeral_iterator(enumeral_iterator *iterator, subtype_ref enum_subtype);
bool get_next_enumeral(enumeral_iterator *iterator, subp_sym_ref *next_enumeral);

subtype_ref subtype_base_subtype(subtype_ref scalar_subtype);
tree_ref modular_subtype_modulus(subtype_ref modular_subtype);
float_base_struct *float_subtype_base(subtype_ref float_subtype);
fixed_base_struct *fixed_subtype_base(subtype_ref fixed_subtype);
tree_ref float_subtype_digits(subtype_ref float_subtype);
tree_ref decimal_fixed_subtype_digits(subtype_ref decimal_fixed_subtype);
tree_ref fixed_subtype_delta(subtype_ref fixed_subtype);
tree_ref fixed_subtype_small(subtype_ref fixed_subtype);
const ur_struct *fixed_or_integer_subtype_small(subtype_ref subtype);
const ui_struct *fixed_subtype_fore(subtype_ref fixed_subtype);
const ui_struct *fixed_subtype_aft(subtype_ref fixed_subtype);
const ur_struct *fixed_subtype_conversion(subtype_ref type, const ur_struct *value);
const ur_struct *float_subtype_model_epsilon(subtype_ref float_subtype);
const ur_struct *float_subtype_model_small(subtype_ref float_subtype);
const ui_struct *real_subtype_machine_radix(subtype_ref real_subtype);
bool real_subtype_machine_overflows(subtype_ref real_subtype);
bool real_subtype_machine_rounds(subtype_ref real_subtype);
bool subtype_is_intrinsic_character(subtype_ref subtype);
bool subtype_is_character(subtype_ref subtype);
bool subtype_is_boolean(subtype_ref subtype);
bool subtype_is_string(subtype_ref subtype);

const ui_struct *twos_comp_integer_size(const ui_struct *low_bound, const ui_struct *high_bound);
const ui_struct *twos_comp_integer_alignment(const ui_struct *low, const ui_struct *high,
                                             const ui_struct *size_ui);
const ui_struct *scalar_subtype_min_size(subtype_ref subtype);
const ui_struct *scalar_subtype_size(subtype_ref subtype);
const ui_struct *scalar_subtype_default_alignment(subtype_ref subtype);
const ui_struct *scalar_subtype_alignment(subtype_ref subtype);

// ===========================================================================
// Access and array types
// ===========================================================================

struct array_index_subtype_iterator {
  context_struct *context;
  struct subtype_list_element_struct *next;
};

subtype_ref new_access_to_obj_first_subtype(subtype_ref designated_subtype, bool is_general,
                                            bool is_constant);
subtype_ref new_access_to_subp_first_subtype(profile_ref designated_profile);
subtype_ref new_array_first_subtype();
void add_array_index_subtype(subtype_ref array_subtype, subtype_ref index_subtype);
void set_array_subtype_component_subtype(subtype_ref array_subtype, subtype_ref component_subtype);
// Marks the components of an array type aliased ("of aliased ...").
void set_array_subtype_components_are_aliased(subtype_ref array_subtype);
void set_access_to_obj_subtype_designated_subtype(subtype_ref access_to_obj_subtype,
                                                  subtype_ref designated_subtype);
subtype_ref access_to_obj_subtype_designated_subtype(subtype_ref access_to_obj_subtype);
subtype_ref access_to_obj_subtype_designated_first_subtype(subtype_ref access_to_obj_subtype);
bool subtype_is_access_to_variable(subtype_ref subtype);
bool subtype_is_access_to_constant(subtype_ref subtype);
bool subtype_is_general_access(subtype_ref subtype);
bool subtype_is_pool_specific_access(subtype_ref subtype);
profile_ref access_to_subp_subtype_designated_profile(subtype_ref access_to_subp_subtype);
subtype_ref array_subtype_component_subtype(subtype_ref array_subtype);
void start_array_index_subtype_iterator(array_index_subtype_iterator *iterator,
                                        subtype_ref array_subtype);
bool get_next_index_subtype(array_index_subtype_iterator *iterator,
                            subtype_ref *next_index_subtype);
int array_subtype_num_of_dimensions(subtype_ref array_subtype);
bool array_subtype_is_one_dimensional(subtype_ref array_subtype);
bool array_subtype_is_discrete(subtype_ref array_subtype);

// ===========================================================================
// Type relations, staticness and static matching
// ===========================================================================

struct subtype_list {
  subtype_ref *sl_subt;
  subtype_list *sl_next;
};

bool subtypes_are_of_same_type(subtype_ref subtype_1, subtype_ref subtype_2);
bool subtype_syms_denote_same_declaration(subtype_sym_ref sym1, subtype_sym_ref sym2);
// The root of the derivation chain (for T'Class, that of T), as stored.
subtype_ref subtype_ultimate_ancestor(subtype_ref subtype);
// Whether the enumeration type's literals have representation values of
// their own (a non-confirming representation clause).
bool enumeration_subtype_rep_is_specified(subtype_ref subtype);
bool subtype_is_ancestor(subtype_ref ancestor_type, subtype_ref new_type);
bool subtype_is_static(subtype_ref subtype);
bool subtype_constraint_is_static(subtype_ref subtype);
bool subtype_is_statically_constrained(subtype_ref subtype);
subtype_ref scalar_subtype_nearest_static_precursor(subtype_ref subtype);
bool subtypes_statically_match(subtype_ref subtype_1, subtype_ref subtype_2);
bool constraints_statically_match(subtype_ref subtype_1, subtype_ref subtype_2);
bool subtypes_are_statically_compatible(subtype_ref subtype_1, subtype_ref subtype_2);

// ===========================================================================
// Operations of the layer's modules whose sections follow (views,
// class-wide types, discriminants, component lists, derivation,
// limitedness, task and protected types, representation items)
// ===========================================================================

subtype_ref full_view_of_first_subtype(subtype_ref first_subtype);
subtype_ref classwide_subtype_root(subtype_ref classwide_subtype);
region_ref subtype_discrim_region(subtype_ref first_subtype);
bool subtype_is_discriminated(subtype_ref subtype);
// Whether the type is in the class of the class-wide subtype.
bool subtype_is_in_class(subtype_ref subtype, subtype_ref classwide_subtype);
// Whether every discriminant of the type has a static subtype.
bool subtype_discrims_are_static(subtype_ref first_subtype);
const ui_struct *subtype_specified_size(subtype_ref first_subtype);
const ui_struct *subtype_specified_alignment(subtype_ref first_subtype);
subtype_ref new_classwide_first_subtype(subtype_ref specific_type, bool is_limited);
subtype_ref classwide_subtype_of_tagged_subtype(subtype_ref tagged_subtype);
bool composite_subtype_may_get_additional_characteristics(subtype_ref subtype);

// Task and protected types, their bodies and the units of those bodies.
bool subtype_is_task(subtype_ref subtype);
bool subtype_is_task_body(subtype_ref subtype);
bool subtype_is_task_body_stub(subtype_ref subtype);
bool subtype_is_protected(subtype_ref subtype);
bool subtype_is_protected_body(subtype_ref subtype);
bool subtype_is_protected_body_stub(subtype_ref subtype);
comp_unit_struct *task_body_comp_unit(subtype_ref subtype);
comp_unit_struct *protected_body_comp_unit(subtype_ref subtype);
subtype_ref subtype_completion_of(subtype_ref body_subtype);
region_ref task_subtype_region(subtype_ref task_subtype);
region_ref protected_subtype_region(subtype_ref protected_subtype);

// Freezing.
// The legality of a full type declaration completing a partial view (both
// subtype symbols), with the properties its rules ask.
void do_type_completion_legality_checks(subtype_sym_ref partial_type_decl, subtype_sym_ref full_type_decl);
void subtype_add_primitive_subprograms_from_partial_type(subtype_ref full_type, subtype_ref partial_type);
bool subtypes_are_circular(subtype_ref subtype, subtype_list *enclosing_types);
bool subtype_is_private_extension(subtype_ref subtype);
bool subtype_is_synchronized(subtype_ref subtype);

// Freezing: a subtype without a subtype symbol of its own counts as frozen.
bool subtype_is_frozen(subtype_ref subtype);
void set_subtype_is_frozen(subtype_ref subtype, source_position_struct freezing_point);

// Return by reference of limited types.
bool subtype_is_return_by_ref(subtype_ref subtype);

// Record types and their component lists, discriminant constraints,
// derivation.
comp_list_ref comp_list_enclosing_comp_list(comp_list_ref comp_list);
subtype_ref derive_corresponding_subtype(subtype_ref parent_subtype, subtype_ref derived_type);
struct discrim_constraint_iterator {
  context_struct *context;
  void *next;
};
void start_discrim_constraint_iterator(discrim_constraint_iterator *iterator, subtype_ref subtype);
bool get_next_discrim_constraint(discrim_constraint_iterator *iterator, tree_ref *constraint);

// Representation items of types.
bool subtype_is_atomic(subtype_ref subtype);
bool subtype_is_volatile(subtype_ref subtype);
bool subtype_is_definite(subtype_ref subtype);

// Record setters and queries of the first-subtype record that those later
// modules will use too (real, not stand-ins).
// Whether the type is limited where it is seen from: a composite type
// limited only by components of private types is nonlimited where its own
// declaration's region encloses this place.
bool subtype_is_limited(subtype_ref subtype);
// The parent subtype of a derived type (improved), null otherwise.
subtype_ref subtype_parent(subtype_ref subtype);
// Whether objects of the type are passed by reference: by its own flag, or
// for an array by its components', or for a component that is atomic,
// volatile or itself passed by reference.
bool subtype_must_be_by_ref(subtype_ref subtype);
bool subtype_has_known_discrims(subtype_ref subtype);
void set_subtype_is_packed(subtype_ref first_subtype);
void specify_fixed_subtype_small(subtype_ref fixed_subtype, tree_ref small);

// ===========================================================================
// Derived types and type extensions
// ===========================================================================

// The three constructors of derived type definitions: a derivation from an
// untagged parent (also a generic formal derived type), a record extension
// of a tagged parent, and a private extension. None reports a language
// error; the parser has checked the declaration.
subtype_ref new_untagged_derived_first_subtype(subtype_sym_ref type_decl, region_ref known_discrim_part,
                                               subtype_ref parent_subtype, bool is_generic_formal);
subtype_ref new_record_extension_first_subtype(subtype_sym_ref type_decl, region_ref known_discrim_part,
                                               bool is_abstract, subtype_ref parent_subtype);
subtype_ref new_private_extension_first_subtype(subtype_sym_ref type_decl, region_ref discrim_part,
                                                bool is_abstract, subtype_ref ancestor_subtype,
                                                bool is_generic_formal);
// Completes the full view of a type derived from a private type: its own
// subtype symbol, the link to the partial view, limitedness and operators.
void finish_derived_full_view(subtype_ref derived_full_view, subtype_ref derived_partial_view,
                              subtype_ref ancestor_full_view, subtype_sym_ref partial_view_sym);
// The subtype of the full view to derive from (constrained like the partial
// view when only the partial view is constrained).
subtype_ref private_subtype_constrained_full_view(subtype_ref partial_view, subtype_ref full_view);
bool subtype_is_derived(subtype_ref subtype);
bool first_subtype_is_visibly_derived(subtype_ref first_subtype);
bool subtype_has_an_ancestor(subtype_ref new_type);
bool subtype_is_derived_from_generic_formal(subtype_ref subtype);

// ===========================================================================
// Limitedness, parameter passing and other type properties
// ===========================================================================

// Limitedness and the extra predefined operators of a composite type, once
// its components are known.
void init_composite_type_limitedness_and_extra_ops(subtype_ref composite_first_subtype);
bool component_type_may_cause_more_ops(subtype_ref component_type);
bool subtype_must_be_by_copy(subtype_ref subtype);
void set_subtype_must_be_by_copy(subtype_ref first_subtype);
void set_subtype_must_be_by_ref(subtype_ref first_subtype);
bool subtype_is_explicit_limited(subtype_ref subtype);
void set_subtype_is_explicit_limited(subtype_ref first_subtype, bool val);
// FALSE for a declaration with the reserved word limited (then passed by
// reference).
void set_subtype_is_nonlimited(subtype_ref first_subtype, bool value);
bool subtype_is_controlled(subtype_ref subtype);
// Whether default-initialized objects of the subtype make a declaration not
// preelaborable.
bool subtype_is_not_preelaborable(subtype_ref subtype);

// ===========================================================================
// Private, incomplete and class-wide types
// ===========================================================================

subtype_ref new_private_first_subtype(subtype_sym_ref type_decl, region_ref discrim_part, bool is_abstract,
                                      bool is_tagged, bool is_limited);
subtype_ref new_incomplete_first_subtype(subtype_sym_ref type_decl, region_ref discrim_part);
// The first subtype with the IL generator's visibility: every full view.
subtype_ref subtype_first_subtype_full_view(subtype_ref subtype);
void set_subtype_completion_of(subtype_ref first_subtype, subtype_ref partial_type);
void set_subtype_completion_of_conditionally(subtype_ref first_subtype, subtype_ref partial_type,
                                             bool in_instance);
bool subtype_is_completion(subtype_ref first_subtype);
subtype_ref private_first_subtype_completion(subtype_ref private_subtype);
region_ref private_subtype_region(subtype_ref private_subtype);
bool private_subtype_completion_must_be_tagged(subtype_ref private_subtype);
bool incomplete_subtype_completion_must_be_tagged(subtype_ref incomplete_subtype);
void set_incomplete_subtype_completion_must_be_tagged(subtype_ref incomplete_subtype, bool val);
bool subtype_is_private(subtype_ref subtype);
bool subtype_is_incomplete(subtype_ref subtype);
bool subtype_is_of_deferred_incomplete_type(subtype_ref subtype);
subtype_ref classwide_subtype_of_private_subtype(subtype_ref private_subtype);
subtype_ref classwide_subtype_of_incomplete_subtype(subtype_ref incomplete_subtype);
bool subtype_is_completely_defined(subtype_ref subtype);
// enclosing_types: the composite types being walked around this one.
bool subtype_is_completely_defined_rec(subtype_ref subtype, subtype_list *enclosing_types);

// ===========================================================================
// Discriminants
// ===========================================================================

// One physical discriminant slot of a derived type, in slot order.
struct physical_discrim_info_struct {
  int32_t equivalent_index;
  subtype_ref ancestor_with_specified_value;
  physical_discrim_info_struct *next;
};

// A walk over the declarations of a region part (the layout of the symbol
// layer's region_part_decls_iterator).
struct discrim_iterator {
  sym_ref next;
};

bool subtype_has_unknown_discrims(subtype_ref subtype);
bool first_subtype_is_visibly_discriminated(subtype_ref first_subtype);
int subtype_number_of_discrims(subtype_ref discriminated_subtype);
int subtype_number_of_physical_discrims(subtype_ref discriminated_subtype);
bool subtype_discrims_have_defaults(subtype_ref discriminated_subtype);
bool subtype_discrims_were_inherited(subtype_ref discriminated_subtype);
bool subtype_has_access_discrims(subtype_ref discriminated_subtype);
region_ref discriminated_subtype_region(subtype_ref discriminated_subtype);
region_ref incomplete_subtype_discrim_region(subtype_ref incomplete_subtype);
void start_discrim_iterator(discrim_iterator *iterator, subtype_ref discriminated_subtype);
void start_visible_discrim_iterator(discrim_iterator *iterator, subtype_ref first_subtype);
bool get_next_discrim(discrim_iterator *iterator, obj_sym_ref *next_discrim);
obj_sym_ref discrim_by_name(subtype_ref discriminated_subtype, designator_ptr designator);
obj_sym_ref subtype_discrim_from_index(subtype_ref subtype, int index);
obj_sym_ref subtype_corresponding_discrim(subtype_ref discriminated_subtype, int index);
subtype_ref subtype_ancestor_with_specified_discrim_value(subtype_ref discriminated_subtype, int index);
void inherit_discrims_from_parent(subtype_ref new_type, subtype_ref parent_subtype);
void set_physical_discrim_info_from_parent(subtype_ref new_type, subtype_ref parent_subtype);

// ===========================================================================
// Record types, components and variant lists
// ===========================================================================

// One component list: the root list of a record, or one variant.
struct _comp_list_struct {
  sym_struct *governing_discrim;
  tree_struct *discrete_choice_list;
  sym_struct *first_component;
  sym_struct *last_component;
  _comp_list_struct *first_subvariant;
  _comp_list_struct *next_variant;
  _comp_list_struct *enclosing_comp_list;
  int32_t variant_index;
};

inline bool is_null_comp_list_ref(comp_list_ref list) { return list.comp_list_ref_comp_list == nullptr; }

struct comp_list_component_iterator {
  sym_ref last_component;
  sym_ref current_component;
};
typedef comp_list_ref comp_list_variant_iterator;

struct subtype_list_element_struct;
struct record_component_iterator {
  subtype_list_element_struct *ancestor_subtype_list;
  comp_list_ref current_comp_list;
  comp_list_component_iterator current_comp_list_component_iterator;
  tree_ref current_governing_discrim_value;
};

struct record_component_decl_iterator {
  sym_ref next;
};
// The components of a protected type's region.
struct protected_component_iterator {
  sym_ref next;
};

struct component_type_iterator {
  subtype_ref composite_type;
  uint16_t done_with_array;
  uint16_t done_with_discrims;
  union {
    discrim_iterator discrims;
    record_component_decl_iterator record_components;
    protected_component_iterator protected_components;
  } component_iterator;
};

subtype_ref new_record_first_subtype(subtype_sym_ref type_decl, region_ref discrim_part, bool is_abstract,
                                     bool is_tagged, bool is_limited);
bool subtype_is_record_extension(subtype_ref subtype);
region_ref record_subtype_region(subtype_ref record_subtype);
comp_list_ref record_subtype_comp_list(subtype_ref record_subtype);
int record_subtype_max_number_of_total_components(subtype_ref record_subtype);
int record_subtype_number_of_components(subtype_ref record_subtype);
obj_sym_ref component_by_name(subtype_ref record_subtype, designator_ptr designator);
bool record_subtype_has_dynamic_governing_discrim(subtype_ref record_subtype);

comp_list_ref new_comp_list(obj_sym_ref governing_discrim, tree_ref discrete_choice_list,
                            comp_list_ref enclosing_comp_list);
void add_to_comp_list(comp_list_ref comp_list, obj_sym_ref component);
void set_comp_list_first_subvariant(comp_list_ref comp_list, comp_list_ref variant);
void set_comp_list_next_variant(comp_list_ref comp_list, comp_list_ref next_variant);
sym_ref comp_list_governing_discrim(comp_list_ref comp_list);
tree_ref comp_list_discrete_choice_list(comp_list_ref comp_list);
comp_list_ref comp_list_first_subvariant(comp_list_ref comp_list);
int comp_list_variant_index(comp_list_ref comp_list);
void start_comp_list_component_iterator(comp_list_component_iterator *iterator, comp_list_ref comp_list);
bool get_next_comp_list_component(comp_list_component_iterator *iterator, obj_sym_ref *next_component);
void start_comp_list_variant_iterator(comp_list_variant_iterator *iterator, comp_list_ref comp_list);
bool get_next_comp_list_variant(comp_list_variant_iterator *iterator, comp_list_ref *next_variant);
comp_list_ref copy_comp_list_for_new_type(comp_list_ref old_comp_list, subtype_ref new_type,
                                          region_ref new_region);

void start_record_component_iterator(record_component_iterator *iterator, subtype_ref record_subtype,
                                     subtype_ref ancestor_subtype);
bool get_next_component(record_component_iterator *iterator, obj_sym_ref *next_component);
void specify_next_governing_discrim_value(record_component_iterator *iterator, tree_ref static_value);
void start_record_component_decl_iterator(record_component_decl_iterator *iterator, subtype_ref record_subtype);
void start_private_component_decl_iterator(record_component_decl_iterator *iterator,
                                           subtype_ref private_first_subtype);
bool get_next_component_decl(record_component_decl_iterator *iterator, obj_sym_ref *next_component);
void start_component_type_iterator(component_type_iterator *iterator, subtype_ref composite_subtype);
bool get_next_component_type(component_type_iterator *iterator, subtype_ref *next_type);

// The user-defined primitive operations of a type, and the interrupt
// handlers of a protected type.
bool subtype_has_user_defined_primitives(subtype_ref subtype);
struct interrupt_handler_iterator {
  context_struct *context;
  void *next;
};
void start_interrupt_handler_iterator(interrupt_handler_iterator *iterator, subtype_ref protected_subtype);
bool get_next_interrupt_handler_subp(interrupt_handler_iterator *iterator, subp_sym_ref *handler);

// Interfaces and progenitor lists.
struct interface_list_struct;
bool subtype_is_interface(subtype_ref subtype);
void subtype_add_interface(interface_list_struct *list, subtype_ref subtype);
void set_subtype_interface_kind(subtype_ref type, uint8_t kind);
interface_list_struct *subtype_interface_list(subtype_ref type);
void set_subtype_interface_list(subtype_ref type, interface_list_struct *list);
subtype_interface_kind_enum subtype_interface_kind(subtype_ref subtype);
bool subtype_is_classwide_interface(subtype_ref subtype);
void print_interface_kind(subtype_ref subtype);
// The legality of a type's parent and progenitors with respect to
// limitedness and the kinds of interfaces.
void subtype_check_interface_descendant(subtype_ref type);
// Inheritance of primitive operations from the parent and the progenitors.
void subtype_inherit_primitive_subprograms(subtype_ref derived_type);
// Incomplete types of limited views: the flag, the link the structural
// scanner makes for each incomplete type it declares, and the link a full
// type declaration makes to the limited view's incomplete type.
bool incomplete_subtype_limited_view(subtype_ref incomplete_subtype);
void set_incomplete_subtype_limited_view(subtype_ref incomplete_subtype, bool val);
void connect_limited_type_to_full_type(subtype_ref inc_subtype);
void check_for_incomplete_type_in_limited_view(subtype_ref first_subtype);

// Primitive operations: adds a subprogram already made primitive on the
// first subtype to the type's list; the same only when it overrides one of
// the type's operations or a predefined operator of the type; the prefixed
// view of a primitive of a tagged task or protected type.
void subtype_add_primitive_subprogram(subtype_ref first_subtype, subp_sym_ref primitive_subprogram);
void subtype_add_subp_as_primitive_if_overrides(subtype_ref first_subtype, subp_sym_ref subp);
void check_prefixed_view_of_primitive(subp_sym_ref subp, subtype_ref first_subtype);
// The legality rules for a new dispatching operation of a tagged type.
void subtype_check_legality_of_new_dispatching_op(subtype_ref tagged_type, subp_sym_ref new_op);

// Stream attribute clauses of a type (representation items) and task parts
// of types.
bool subtype_input_is_specified(subtype_ref subtype);
bool subtype_input_is_privately_specified(subtype_ref subtype);
bool subtype_output_is_specified(subtype_ref subtype);
bool subtype_output_is_privately_specified(subtype_ref subtype);
bool subtype_read_is_specified(subtype_ref subtype);
bool subtype_read_is_privately_specified(subtype_ref subtype);
bool subtype_write_is_specified(subtype_ref subtype);
bool subtype_write_is_privately_specified(subtype_ref subtype);
bool subtype_has_task_ancestor(subtype_ref subtype);

// Task and protected types; representation items of types; primitive
// operations.
#include "task_protected.h"
#include "rep_items.h"
#include "primitives.h"

// Resets the state of this layer that lives across a source file (none
// today: the converted target tables are built once per process).
void types_reset_state();
#include "instance_types.h"
