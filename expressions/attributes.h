// Attributes: the attribute table and its lookup, the analysis of attribute
// references (X'A and the name S'A of an attribute definition clause), and
// the static evaluation of attribute values and of calls of function
// attributes. Included by expressions.h; attribute_kind_enum,
// attribute_is_indexable and the evaluate_* entry points that the static
// evaluation of expressions calls are declared there.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

#include <cstdint>

// ===========================================================================
// The attribute table
// ===========================================================================

// Analyses one reference to an attribute: the attribute's position, the
// prefix, the code, and whether the reference names the attribute of an
// attribute definition clause.
typedef tree_ref (*build_attr_ref)(source_position location, tree_ref prefix, attribute_kind_enum attr,
                                   bool specified);

// The code sits in the low byte of at_value, the property bits above it.
constexpr int32_t ATTR_MASK = 0xFF;
constexpr int32_t ATTR_FUNCTION = 0x100;        // a parameterless-function prefix is the function
constexpr int32_t ATTR_ACCESS_OBJECT = 0x200;   // an access prefix is not dereferenced
constexpr int32_t ATTR_INDEXABLE = 0x400;       // may take a dimension argument
constexpr int32_t ATTR_TYPE_RELATED = 0x800;    // a type-related representation attribute
constexpr int32_t ATTR_SPECIFIABLE = 0x1000;    // may be given by an attribute definition clause
constexpr int32_t ATTR_NEW_IN_ADA95 = 0x2000;   // Ada 83 mode warns of a possible new meaning
constexpr int32_t ATTR_ADA83_ONLY = 0x4000;     // removed by Ada 95
constexpr int32_t ATTR_IMPLEMENTATION = 0x8000; // of the tasking implementation
constexpr int32_t ATTR_STREAM = 0x10000;        // a stream attribute
constexpr int32_t ATTR_OPERATIONAL = 0x20000;   // an operational attribute

// Every spelling is shorter than this.
constexpr int MAX_ATTR_NAME_LENGTH = 32;

// One row of the table.
struct attr_struct {
  const char *at_name;  // the spelling; the canonical spelling pointer once the hash is built
  int32_t at_value;     // code | property bits
  build_attr_ref at_build;
};

// Row i describes the attribute of code i.
extern attr_struct attr_mapping[attr_last_lang_defined];

// The code of a designator given by its canonical spelling pointer;
// attr_unknown when no attribute has that spelling.
attribute_kind_enum lookup_attribute(const char *attr);

// The property bits of a code (attribute_is_indexable is declared with the
// static evaluation in expressions.h). Codes from attr_last_lang_defined up
// are the target's.
bool attribute_is_function_attribute(attribute_kind_enum attr);
bool attribute_is_access_object_attribute(attribute_kind_enum attr);
bool attribute_is_type_related(attribute_kind_enum attr);
bool attribute_is_specifiable(attribute_kind_enum attr);
bool attribute_is_operational(attribute_kind_enum attr);

// The spelling of a language attribute in upper case, for messages. The
// text lives in one buffer that the next call overwrites.
const char *attr_err_name(attribute_kind_enum attr);

// The profile of the stream attribute Input, Output, Read or Write of the
// subtype.
profile_ref stream_attribute_profile(attribute_kind_enum attr, subtype_ref subtype);
// Whether a stream attribute is available for the type.
bool attribute_is_available(attribute_kind_enum attr, subtype_ref first_subtype);
// Whether calls of the stream attribute of a tagged type go through the
// class-wide type's attribute.
bool ancestor_classwide_attribute_is_dispatching(attribute_kind_enum attr, subtype_ref subtype);

// The target's attribute hooks: the C target defines no attribute.
attribute_kind_enum tgt_lookup_attribute(const char *attr);
bool tgt_attribute_is_function_attribute(attribute_kind_enum attr);
bool tgt_attribute_is_access_object_attribute(attribute_kind_enum attr);
bool tgt_attribute_is_indexable(attribute_kind_enum attr);
bool tgt_attribute_is_type_related(attribute_kind_enum attr);
bool tgt_attribute_is_specifiable(attribute_kind_enum attr);
bool tgt_attribute_is_operational(attribute_kind_enum attr);
tree_ref tgt_build_attribute_reference_interp(source_position location, tree_ref prefix, attribute_kind_enum attr_id,
                                              const char *attr, bool specified);

// ===========================================================================
// Attribute references
// ===========================================================================

// One interpretation of X'A for one interpretation of its prefix. attr is
// the designator as written (for messages); specified is set for the name
// of an attribute definition clause. Always a tree: a plastic one when the
// reference is rejected.
tree_ref build_attribute_reference_interp(source_position location, tree_ref prefix, attribute_kind_enum attr_id,
                                          const char *attr, bool specified);

// Applies the argument list that follows First, Last, Range or Length.
tree_ref complete_indexed_attribute_interp(tree_ref attribute_tree, assoc_list_ptr index);

// The builders, called only through the attribute table.
tree_ref build_ACCESS_UNCHECKED_ACCESS_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_ADDRESS_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_float_binary_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_FORE_AFT_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_ALIGNMENT_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_BASE_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_BIT_ORDER_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_BODY_VERSION_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_CALLABLE_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_CALLER_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_CALLER_ECD_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_CALLER_PRIORITY_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_float_unary_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_CLASS_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_COMPONENT_SIZE_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_float_binary_with_int_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_CONSTRAINED_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_COUNT_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_DEFINITE_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_DELTA_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_float_nullary_bool_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_DIGITS_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_ECD_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_float_nullary_int_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_float_nullary_real_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_EXPONENT_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_EXTERNAL_TAG_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_bound_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_storage_place_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_IDENTITY_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_IMAGE_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_stream_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_LARGE_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_LENGTH_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_ROUND_OVERFLOW_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_MACHINE_RADIX_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_MANTISSA_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_MAX_MIN_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_MAX_SIZE_IN_STORAGE_ELEMENTS_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_MODULUS_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_PARTITION_ID_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_POS_VAL_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_PRED_SUCC_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_ROUND_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_SAFE_LARGE_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_SAFE_SMALL_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_SCALE_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_SIZE_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_SMALL_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_STORAGE_POOL_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_STORAGE_SIZE_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_TAG_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_TERMINATED_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_VALID_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_VALUE_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_VERSION_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);
tree_ref build_WIDTH_attribute_reference(source_position, tree_ref, attribute_kind_enum, bool);

// ===========================================================================
// Static evaluation of attributes (evaluate_scalar_attribute,
// evaluate_bound_attribute and evaluate_attribute_call are in expressions.h)
// ===========================================================================

// Folds Width of a static scalar subtype into result_tree.
void evaluate_WIDTH_attribute(source_position location, subtype_ref subtype, tree_struct *result_tree);
// The decimal exponent of the image of a bound of a floating point subtype.
int32_t image_exp(ur_ptr bound, subtype_ref subtype, bool low_not_high);
// Folds First, Last, Length or Range now when it can (or marks the tree
// maybe static).
void evaluate_bound_attribute_if_possible(tree_struct *tree);
// Folds First, Last or Length of a static string constant from its value.
void evaluate_constant_string_bound_attribute(tree_struct *attr_tree, tree_ref value);
// The position of a value of a discrete subtype, or null.
ui_ptr evaluate_static_pos(subtype_ref discrete_subtype, ui_ptr val);
// The argument rounded to the nearest integer, halves to even.
ur_ptr UNBIASED_ROUNDING_attr_value(ur_ptr arg);

// The value tree of an attribute tree whose scalar prefix subtype is static
// by now (in an instance, after freezing); a null tree otherwise. The
// static evaluation of expressions calls it for its attribute trees.
tree_ref evaluate_attribute_tree_ref(tree_ref tree);

// The Ada 83 model numbers of floating and fixed point subtypes; null (or
// -1 for the mantissa) when what they need is unknown.
int32_t float_subtype_mantissa(subtype_ref subtype);
ui_ptr float_subtype_emax(subtype_ref subtype);
ur_ptr float_subtype_epsilon(subtype_ref subtype);
ur_ptr float_subtype_small(subtype_ref subtype);
ur_ptr float_subtype_large(subtype_ref subtype);
ur_ptr float_subtype_safe_large(subtype_ref subtype);
int32_t fixed_subtype_mantissa(subtype_ref subtype);
ur_ptr fixed_subtype_large(subtype_ref subtype);
ur_ptr fixed_subtype_safe_small(subtype_ref subtype);
ur_ptr fixed_subtype_safe_large(subtype_ref subtype);

// ===========================================================================
// The interpretation of an attribute reference as the parser reads it
// ===========================================================================

// X'A for the prefix's interpretations and the designator token (an
// identifier or one of the reserved words Access, Delta, Digits, Range).
// specified: the name of an attribute definition clause; resolved: the
// prefix is already resolved. A plastic tree when nothing fits.
tree_list_ref ovl_build_attribute_ref_interp(tree_list_ref prefix, token_struct *simple_name, bool specified,
                                             bool resolved);
