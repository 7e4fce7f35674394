// The expression layer's public interface: semantic trees and their queries.
//
// Every expression, name, subtype mark, range and call the parser analyses
// is held as a tree: one tree_struct node per construct, with a header,
// semantic attributes chosen by the node's class and operands chosen by its
// kind. Competing interpretations of one construct are chained through
// tree_next into an interpretation list. Trees, lists, location records and
// error records live on the current heap and die with it.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

#include <cstddef>
#include <cstdint>

#include "tokens.h"
#include "uint.h"
#include "ureal.h"
#include "util.h"

struct _operator_info_struct;
struct _assoc_struct;
struct _tree_ref_list_struct;
struct _actual_list_struct;
struct _record_agg_list_struct;
struct _array_agg_list_struct;

// ===========================================================================
// Kinds, classes and small enumerations
// ===========================================================================

enum tree_kind_enum : uint8_t {
  tr_token = 0,
  tr_sym = 1,
  tr_call = 2,
  tr_assign = 3,
  tr_allocator = 4,
  tr_dereference = 5,
  tr_indexed = 6,
  tr_slice = 7,
  tr_selected = 8,
  tr_attribute = 9,
  tr_conversion = 10,
  tr_qualified = 11,
  tr_aggregate = 12,
  tr_binary_operator = 13,
  tr_unary_operator = 14,
  tr_predefined_operator = 15,
  tr_known_integer = 16,
  tr_known_real = 17,
  tr_character_literal = 18,
  tr_string_literal = 19,
  tr_null_literal = 20,
  tr_plastic = 21,
  tr_generic_formal = 22,
  tr_box = 23
};
constexpr int TREE_KIND_COUNT = 24;

enum tree_class_enum : uint8_t {
  cl_typed = 0,     // an expression with a type: typed_sem_info
  cl_callable = 1,  // names a subprogram or entry: callable_sem_info
  cl_subtype = 2,   // a subtype mark or subtype-valued attribute: subtype_sem_info
  cl_range = 3,     // a range: typed_sem_info
  cl_other = 4      // anything else: no attribute is valid
};

enum tagged_kind_enum : uint8_t { no_tag = 0, dynamic_tag = 1, static_tag = 2, tag_indeterminate = 3 };

// The value kinds of a numeric literal's image.
enum known_value_enum : int32_t { kv_integer_kind = 0, kv_real_kind = 1 };

// 0 sound; 1 a message is parked in the tree or an operand; -1 the error
// was reported, and every plastic tree.
typedef int16_t tree_error_status_kind;

typedef int32_t actual_count;

// A bit set of type classes (integer, real, character, Boolean, discrete,
// scalar, fixed, string, tagged, access, array ...).
typedef uint32_t type_class;

// Attribute codes in alphabetical order of the attributes' spellings.
enum attribute_kind_enum : int32_t {
  attr_access = 0, attr_address, attr_adjacent, attr_aft, attr_alignment, attr_base,
  attr_bit_order, attr_body_version, attr_callable, attr_caller, attr_caller_ecd,
  attr_caller_priority, attr_ceiling, attr_class, attr_component_size, attr_compose,
  attr_constrained, attr_copy_sign, attr_count, attr_definite, attr_delta, attr_denorm,
  attr_digits, attr_ecd, attr_emax, attr_epsilon, attr_exponent, attr_external_tag,
  attr_first, attr_first_bit, attr_floor, attr_fore, attr_fraction, attr_identity,
  attr_image, attr_img, attr_input, attr_large, attr_last, attr_last_bit,
  attr_leading_part, attr_length, attr_machine, attr_machine_emax, attr_machine_emin,
  attr_machine_mantissa, attr_machine_overflows, attr_machine_radix, attr_machine_rounds,
  attr_mantissa, attr_max, attr_max_size_in_storage_elements, attr_min, attr_model,
  attr_model_emin, attr_model_epsilon, attr_model_mantissa, attr_model_small,
  attr_modulus, attr_output, attr_partition_id, attr_pos, attr_position, attr_pred,
  attr_range, attr_read, attr_remainder, attr_round, attr_rounding, attr_safe_emax,
  attr_safe_first, attr_safe_large, attr_safe_last, attr_safe_small, attr_scale,
  attr_scaling, attr_signed_zeros, attr_size, attr_small, attr_storage_pool,
  attr_storage_size, attr_succ, attr_tag, attr_terminated, attr_truncation,
  attr_unbiased_rounding, attr_unchecked_access, attr_val, attr_valid, attr_value,
  attr_version, attr_wide_image, attr_wide_value, attr_wide_width, attr_width,
  attr_write,
  attr_unknown = 96,
  attr_last_lang_defined = 96
};
static_assert(attr_write == 95, "attribute codes are numbered 0 to 95");

// ===========================================================================
// Wildcard types: the open type of an expression that only the context fixes
// ===========================================================================

enum operator_visibility_enum : uint8_t {
  op_no_requirement = 0,
  op_direct_visibility = 1,
  op_in_region = 2,
  op_in_region_and_used = 3
};

struct _extended_type_info_struct;
typedef _extended_type_info_struct extended_type_info_struct;
typedef _extended_type_info_struct *extended_type_info_ptr;

// What is known of the component or designated type: null (nothing), one
// of the small values below, or the address of an extended_type_info_struct.
// The word holds either, so it is a uintptr_t read through the accessors.
constexpr uintptr_t ANY_COMPOSITE_COMPONENT = 1;
constexpr uintptr_t ANY_CHARACTER_COMPONENT = 2;
constexpr uintptr_t NULL_ACCESS = 3;
constexpr uintptr_t LAST_EXTENDED_INFO_MARKER = 3;

struct _wildcard_extra_struct {
  type_class minimum_class;  // every bit must be in the type's class
  type_class maximum_class;  // the type's class must lie within it
  uintptr_t extended_info;   // see above
};
typedef _wildcard_extra_struct wildcard_extra;
typedef _wildcard_extra_struct *wildcard_extra_ptr;

inline bool extended_info_is_record(uintptr_t word) { return word > LAST_EXTENDED_INFO_MARKER; }
inline extended_type_info_ptr extended_info_record(uintptr_t word) {
  return extended_info_is_record(word) ? reinterpret_cast<extended_type_info_ptr>(word) : nullptr;
}
inline uintptr_t extended_info_from_record(extended_type_info_ptr record) {
  return reinterpret_cast<uintptr_t>(record);
}

struct _wildcard_hiding_struct {
  subtype_ref wc_hiding_subtype;
  operator_mask wc_hiding_mask;
  _wildcard_hiding_struct *wc_hiding_next;
};
typedef _wildcard_hiding_struct *wildcard_hiding_ptr;

struct _wildcard_info_struct {
  operator_visibility_enum wc_visibility;
  region_ref wc_visibility_region;
  operator_mask wc_required_operators;
  operator_mask wc_possible_operators;
  wildcard_extra wc_wildcard_extra;
  wildcard_hiding_ptr wc_hiding_list;
};
typedef _wildcard_info_struct wildcard_info;
typedef _wildcard_info_struct *wildcard_info_ptr;

struct _extended_type_info_struct {
  subtype_ref ext_subtype;
  wildcard_info ext_wildcard;
  profile_ref ext_profile;
};

// No visibility requirement, null region, empty masks and classes, nothing
// known of components, empty hiding list.
void initialize_wildcard_info(wildcard_info_ptr wildcard);

// ===========================================================================
// The tree record
// ===========================================================================

// The value of a string-typed static expression; its characters are
// rebuilt from the tree when needed.
struct _string_value_struct {
  ui_ptr low_bound;
  ui_ptr length;
};
typedef _string_value_struct *string_info_ptr;

// The static value of a tree, chosen by its subtype: discrete, real or
// string. known_value_word reads the same pointer when only its presence
// matters.
union known_value_union {
  ui_ptr known_integer_value;
  ur_ptr known_real_value;
  _string_value_struct *known_string_value;
  const void *known_value_word;
};

// The reserved known value whose bits are all set: the tree is static but
// its evaluation raises at compile time. Every presence test treats it as
// no value.
constexpr uintptr_t RAISING_KNOWN_VALUE_BITS = ~static_cast<uintptr_t>(0);
inline const void *raising_known_value() { return reinterpret_cast<const void *>(RAISING_KNOWN_VALUE_BITS); }
#define RAISING_KNOWN_VALUE (raising_known_value())
inline bool known_value_is_raising(const void *value) {
  return reinterpret_cast<uintptr_t>(value) == RAISING_KNOWN_VALUE_BITS;
}
// Present: neither null nor the raising marker.
inline bool known_value_is_present(const void *value) {
  return value != nullptr && !known_value_is_raising(value);
}

struct typed_sem_attributes {
  subtype_ref tree_subtype;  // null until resolution sets it
  int32_t tree_accessibility_level;
  tagged_kind_enum tree_tagged_kind;
  staticness_kind_enum tree_staticness_kind;
  bool tree_has_wildcard;
  bool tree_is_variable;
  bool tree_is_aliased;
  bool tree_needs_applicable_constraint;
  bool tree_is_wildcard;
  wildcard_info tree_wildcard;
  known_value_union tree_known_value;
};

struct callable_sem_attributes {
  profile_ref callable_profile;
  _operator_info_struct *callable_operator_info;  // set by resolution
};

// tree_subtype sits where the typed attributes hold theirs.
struct subtype_sem_attributes {
  subtype_ref tree_subtype;
};

union sem_attributes_union {
  typed_sem_attributes typed_sem_info;
  callable_sem_attributes callable_sem_info;
  subtype_sem_attributes subtype_sem_info;
};
static_assert(offsetof(typed_sem_attributes, tree_subtype) == offsetof(subtype_sem_attributes, tree_subtype),
              "the subtype of typed, range and subtype trees is one field");

// A message recorded on a tree for later reporting: "LRM:", the paragraph,
// a blank, the text, ", " and the recovery action.
struct _tree_error_info {
  const char *error_message;
  source_position error_src_pos;
};
typedef _tree_error_info *tree_error_info_ptr;

typedef _assoc_struct *assoc_list_ptr;
typedef _tree_ref_list_struct *index_list_ptr;
typedef _tree_ref_list_struct *discrim_expr_list_ptr;
typedef _tree_ref_list_struct *tree_ref_list_ptr;
typedef _actual_list_struct *actual_list_ptr;
typedef _record_agg_list_struct *record_agg_list_ptr;
typedef _array_agg_list_struct *array_agg_list_ptr;

// The operand records, one per kind.
struct token_suboperands_struct {
  token_struct token;  // a copy: a simple name whose lookup was deferred
};
struct sym_suboperands_struct {
  tree_struct *sym_prefix;  // prefix of an expanded name; null for a direct name
  sym_ref sym;
};
struct call_suboperands_struct {
  tree_ref call_name;
  actual_count number_of_actuals;
  profile_ref call_profile;
  actual_list_ptr call_actuals;      // the actuals that are not controlling
  actual_list_ptr call_controlling;  // the controlling actuals of a dispatching call
  assoc_list_ptr call_assoc_list;    // as written; null when none
  int32_t call_accessibility_level;  // of the master that evaluates the call
};
struct assign_suboperands_struct {
  tree_ref assign_target;
  tree_ref assign_source;
};
struct allocator_suboperands_struct {
  subtype_ref allocator_subtype;
  tree_ref allocator_initialization;
};
struct dereference_suboperands_struct {
  tree_ref dereference_name;
  int32_t dereference_is_implicit;
};
struct indexed_suboperands_struct {
  tree_ref indexed_prefix;
  index_list_ptr indexed_list;
};
struct slice_suboperands_struct {
  tree_ref slice_prefix;
};
struct selected_suboperands_struct {
  tree_ref selected_prefix;
  sym_ref selected_name;
};
struct attribute_suboperands_struct {
  attribute_kind_enum attribute_kind;
  tree_ref attribute_prefix;
  int32_t attribute_index;  // the dimension; -1 until the attribute builder sets it
};
struct conversion_suboperands_struct {
  tree_ref conversion_operand;
  tree_ref conversion_subtype_mark;
};
struct qualified_suboperands_struct {
  tree_ref qualified_operand;
  tree_ref qualified_subtype_mark;
};
union aggregate_values_union {
  record_agg_list_ptr record_value;
  array_agg_list_ptr array_value;
};
struct aggregate_suboperands_struct {
  tree_ref others;
  tree_ref ancestor;
  bool is_positional;
  bool has_others;
  bool is_array;
  assoc_list_ptr unresolved_value;
  aggregate_values_union values;  // chosen by is_array; null until resolved
};
struct binary_operator_suboperands_struct {
  _operator_info_struct *binary_operator;
  sym_ref binary_call_name;  // null for a predefined operator
  assoc_list_ptr binary_assoc_list;
  tree_ref left_operand;
  tree_ref right_operand;
};
struct unary_operator_suboperands_struct {
  _operator_info_struct *unary_operator;
  sym_ref unary_call_name;
  assoc_list_ptr unary_assoc_list;
  tree_ref operand;
};
struct predefined_operator_suboperands_struct {
  tree_struct *sym_prefix;
  operator_enum predefined_op;
};
struct known_integer_suboperands_struct {
  const char *orig_image;  // empty when the value was computed
};
struct known_real_suboperands_struct {
  ur_ptr orig_real_value;
  const char *orig_image;
};
struct character_literal_suboperands_struct {
  tree_struct *sym_prefix;
  designator_ptr character_value;
};
struct string_literal_suboperands_struct {
  const char *string_value;  // as scanned: a tab and four hex digits for a 16-bit character
  int32_t contains_extended_chars;
};
struct generic_formal_suboperands_struct {
  int32_t ili_slot;
  tree_ref default_expr;
};

union tree_suboperands_union {
  token_suboperands_struct token_suboperands;
  sym_suboperands_struct sym_suboperands;
  call_suboperands_struct call_suboperands;
  assign_suboperands_struct assign_suboperands;
  allocator_suboperands_struct allocator_suboperands;
  dereference_suboperands_struct dereference_suboperands;
  indexed_suboperands_struct indexed_suboperands;
  slice_suboperands_struct slice_suboperands;
  selected_suboperands_struct selected_suboperands;
  attribute_suboperands_struct attribute_suboperands;
  conversion_suboperands_struct conversion_suboperands;
  qualified_suboperands_struct qualified_suboperands;
  aggregate_suboperands_struct aggregate_suboperands;
  binary_operator_suboperands_struct binary_operator_suboperands;
  unary_operator_suboperands_struct unary_operator_suboperands;
  predefined_operator_suboperands_struct predefined_operator_suboperands;
  known_integer_suboperands_struct known_integer_suboperands;
  known_real_suboperands_struct known_real_suboperands;
  character_literal_suboperands_struct character_literal_suboperands;
  string_literal_suboperands_struct string_literal_suboperands;
  generic_formal_suboperands_struct generic_formal_suboperands;
};

// One node. A tree is allocated with room for the header, the attribute
// union and the operand record of its own kind only (tree_allocation_size):
// code must never touch another kind's operand record.
struct tree_struct {
  tree_struct *tree_next;  // next interpretation, or next choice of a choice list
  tree_kind_enum tree_kind;
  tree_class_enum tree_class;
  bool tree_is_ambiguous;
  uint8_t tree_depends_on_discriminant : 4;
  uint8_t tree_depends_on_acc_discrim : 4;
  bool tree_depends_on_current_instance;
  bool tree_is_parenthesized;
  tree_error_status_kind tree_error_status;
  tree_error_info_ptr tree_error;
  // Where the construct begins; with spans (-kspan) also its extent.
  // Without spans only fsrcpos_srcpos exists.
  source_position_ptr tree_location;
  sem_attributes_union sem_attributes;
  tree_suboperands_union tree_suboperands;
};

typedef tree_struct *tree_ptr;
typedef tree_struct *sym_tree_ptr;
typedef tree_struct *call_tree_ptr;
typedef tree_struct *aggregate_tree_ptr;
typedef tree_struct *indexed_tree_ptr;
typedef tree_struct *attribute_tree_ptr;
typedef tree_struct *string_literal_tree_ptr;
typedef tree_struct *generic_formal_tree_ptr;

// Bytes of a tree of the kind.
size_t tree_allocation_size(tree_kind_enum kind);

inline tree_ref new_tree_ref(context_ptr context, tree_struct *tree) { return tree_ref{context, tree}; }
inline tree_struct *tree_ref_info(tree_ref tree) { return tree.tree_info; }
inline context_ptr tree_ref_context(tree_ref tree) { return tree.tree_context; }
inline bool is_null_tree_ref(tree_ref tree) { return tree.tree_info == nullptr; }
inline tree_kind_enum tree_kind(const tree_struct *tree) { return tree->tree_kind; }
inline tree_class_enum tree_class(const tree_struct *tree) { return tree->tree_class; }
inline source_position tree_source_position(const tree_struct *tree) {
  return tree->tree_location->fsrcpos_srcpos;
}
inline bool tree_is_typed_or_range(const tree_struct *tree) {
  return tree->tree_class == cl_typed || tree->tree_class == cl_range;
}

// {improve_context (query_context, stored context), tree}.
tree_ref tree_with_improved_context(context_ptr query_context, tree_ref tree);

// ===========================================================================
// Constructors: the position first; each returns the new tree
// ===========================================================================

tree_struct *new_token_tree(source_position position, const token_struct *token);
tree_struct *new_sym_tree(source_position position, sym_ref sym);
tree_struct *new_call_tree(source_position position, tree_class_enum tree_class, tree_ref call_name,
                           profile_ref call_profile, actual_count number_of_actuals,
                           actual_list_ptr call_actuals, actual_list_ptr controlling);
tree_struct *new_assign_tree(source_position position, tree_ref target, tree_ref source);
tree_struct *new_allocator_tree(source_position position, subtype_ref subtype, tree_ref initializer);
tree_struct *new_dereference_tree(source_position position, tree_class_enum tree_class, tree_ref name);
tree_struct *new_indexed_tree(source_position position, tree_class_enum tree_class, tree_ref prefix,
                              index_list_ptr index);
tree_struct *new_slice_tree(source_position position, tree_ref prefix);
tree_struct *new_selected_tree(source_position position, tree_class_enum tree_class, tree_ref prefix,
                               sym_ref component);
tree_struct *new_attribute_tree(source_position position, tree_class_enum tree_class,
                                attribute_kind_enum attribute, tree_ref prefix);
tree_struct *new_conversion_tree(source_position position, subtype_ref subtype, tree_ref operand);
tree_struct *new_qualified_tree(source_position position, subtype_ref subtype, tree_ref operand);
tree_struct *new_aggregate_tree(source_position position, tree_ref others, tree_ref ancestor,
                                bool is_positional, bool has_others, assoc_list_ptr assoc_list);
tree_struct *new_binary_operator_tree(source_position position, _operator_info_struct *op, tree_ref left,
                                      tree_ref right);
tree_struct *new_unary_operator_tree(source_position position, _operator_info_struct *op, tree_ref operand);
tree_struct *new_predefined_operator_tree(source_position position, operator_enum op);
tree_struct *new_known_integer_tree(source_position position, ui_ptr value, const char *orig_image);
tree_struct *new_known_real_tree(source_position position, ur_ptr value, const char *orig_image);
tree_struct *new_character_literal_tree(source_position position, tree_class_enum tree_class,
                                        designator_ptr char_lit);
tree_struct *new_null_literal_tree(source_position position);
tree_struct *new_string_literal_tree(source_position position, const char *string_value,
                                     bool contains_extended);
tree_struct *new_generic_formal_in_object_tree(source_position position, subtype_ref subtype_of_formal_object,
                                               int32_t ili_slot);
tree_struct *new_generic_formal_in_out_object_tree(source_position position,
                                                   subtype_ref subtype_of_formal_object, int32_t ili_slot);
tree_struct *new_generic_formal_subp_tree(source_position position, profile_ref profile_of_formal_subp,
                                          int32_t ili_slot);
tree_struct *new_plastic_tree(source_position position);
tree_struct *new_box_tree(source_position position);

// Known-value trees, as references in the context of the region on top of
// the visibility stack.
tree_ref new_known_value_tree_ref(source_position location, known_value_enum value_kind,
                                  const char *string_value);
tree_ref new_known_integer_tree_ref_from_ui(source_position location, ui_ptr value);
tree_ref new_known_real_tree_ref_from_ur(source_position location, ur_ptr value);
tree_ref new_known_integer_of_subtype(int32_t l, subtype_ref desired_subtype);

// Error information; the builders attach it and set tree_error_status 1.
tree_error_info_ptr new_tree_error(const char *message, source_position location);
void set_tree_error_msg(tree_struct *tree, const char *error_message);

// Attribute copies between typed trees; neither copies tree_tagged_kind.
void copy_non_wildcard_typed_attributes(tree_struct *dest, const tree_struct *source);
void copy_wildcard_typed_attributes(tree_struct *dest, const tree_struct *source);

// One new node sharing everything below it with the source.
tree_struct *copy_tree(tree_struct *tree);
tree_ref copy_tree_ref(tree_ref source);

// Characters (not bytes) of a string literal tree's string_value.
int32_t tree_string_value_length(const tree_struct *string_literal_tree);

void legality_check_tree_ref(tree_ref tree);
void derive_tree_ref(tree_ref tree, subtype_ref old_type, subtype_ref new_type);

// ===========================================================================
// Generic formal trees
// ===========================================================================

int32_t generic_formal_tree_ili_slot(generic_formal_tree_ref formal_tree);
void set_generic_formal_tree_default_expr(generic_formal_tree_ref formal_tree, tree_ref default_expr);
tree_ref generic_formal_tree_default_expr(generic_formal_tree_ref formal_tree);
// A generic formal tree seen from the query context becomes the actual of
// the instance; any other tree gets its context improved.
tree_ref improve_formal_tree(context_ptr query_context, tree_ref tree);

// ===========================================================================
// Lists and iterators
// ===========================================================================

// Lists of references, actuals and aggregate values. Only the first
// element's last pointer is kept up to date.
struct _tree_ref_list_struct {
  tree_ref tree_ref_expr;
  _tree_ref_list_struct *tree_ref_next;
  _tree_ref_list_struct *tree_ref_last;
};
struct _actual_list_struct {
  obj_sym_ref actual_formal;
  tree_ref actual_expr;
  _actual_list_struct *actual_next;
  _actual_list_struct *actual_last;
};
struct _record_agg_list_struct {
  obj_sym_ref record_agg_name;
  tree_ref record_agg_expr;
  _record_agg_list_struct *record_agg_next;
  _record_agg_list_struct *record_agg_last;
};
struct _array_agg_list_struct {
  subtype_ref array_agg_choice;  // NULL_SUBTYPE_REF for a positional element
  tree_ref array_agg_expr;
  _array_agg_list_struct *array_agg_next;
  _array_agg_list_struct *array_agg_last;
};

// Iterator and element reference of index, actual and aggregate lists: the
// context of the tree the iteration started from and an element pointer.
struct tr_list_ref_struct {
  context_ptr tr_list_context;
  void *tr_list_ptr;
};
typedef tr_list_ref_struct index_iterator;
typedef tr_list_ref_struct actual_iterator;
typedef tr_list_ref_struct actual_list_ref;
typedef tr_list_ref_struct array_agg_list_iterator;
typedef tr_list_ref_struct array_agg_list_ref;
typedef tr_list_ref_struct record_agg_list_iterator;
typedef tr_list_ref_struct record_agg_list_ref;
constexpr tr_list_ref_struct NULL_ACTUAL_LIST_REF = {nullptr, nullptr};
constexpr tr_list_ref_struct NULL_ARRAY_AGG_LIST_REF = {nullptr, nullptr};
constexpr tr_list_ref_struct NULL_RECORD_AGG_LIST_REF = {nullptr, nullptr};

typedef _tree_ref_list_struct *tree_ref_list_iterator;
typedef _tree_ref_list_struct *discrim_expr_list_iterator;

// A walk over an interpretation list. previous is null while the list's
// head pointer is the link in front of current; tree_iter_list is that
// list, so removing or replacing the first tree updates its head.
struct _tree_iterator_struct {
  tree_struct *previous;
  tree_struct *current;
  tree_struct *next;
  tree_list_ref *tree_iter_list;
};
typedef _tree_iterator_struct tree_iterator;

tree_ref_list_ptr new_tree_ref_list(tree_ref first_expr);
void append_to_tree_ref_list(tree_ref_list_ptr front, tree_ref next_expr);
void start_tree_ref_iter_over(tree_ref_list_iterator *iter, tree_ref_list_ptr list);
tree_ref get_next_tree_ref_expr(tree_ref_list_iterator *iter);

void append_to_actual_list(actual_list_ptr *front, tree_ref expr, obj_sym_ref formal);
void append_to_array_agg_list(array_agg_list_ptr *front, tree_ref expr);
void append_to_record_agg_list(record_agg_list_ptr *front, obj_sym_ref sym, tree_ref expr);
// Inserts a named element in order of its choice; FALSE, inserting
// nothing, when the choice overlaps an element already there.
bool insert_in_array_agg_list(array_agg_list_ptr *front, subtype_ref choice, tree_ref expr);

void add_to_tree_list_ref(tree_list_ref *tree_list, tree_struct *tree);
int32_t length_of_tree_list(tree_list_ref tree_list);
void start_tree_iter_over(tree_iterator *iter, tree_list_ref *tree_list);
tree_struct *get_next_tree(tree_iterator *iter);
void remove_tree_in_iterator(tree_iterator *iter);
void replace_tree_in_iterator(tree_iterator *iter, tree_struct *tree);

void start_index_iter_over(index_iterator *iter, indexed_tree_ref indexed);
tree_ref get_next_index(index_iterator *iter);

void start_non_controlling_iter_over(actual_iterator *iter, call_tree_ref call);
void start_controlling_iter_over(actual_iterator *iter, call_tree_ref call);
actual_list_ref get_next_actual(actual_iterator *iter);
tree_ref actual_expr(actual_list_ref actual);
obj_sym_ref actual_expr_formal(actual_list_ref actual);

void start_array_agg_list_iter_over(array_agg_list_iterator *iter, aggregate_tree_ref aggregate);
void start_record_agg_list_iter_over(record_agg_list_iterator *iter, aggregate_tree_ref aggregate);
array_agg_list_ref get_next_array_agg_list_value(array_agg_list_iterator *iter);
record_agg_list_ref get_next_record_agg_list_value(record_agg_list_iterator *iter);
tree_ref array_agg_expr(array_agg_list_ref value);
tree_ref record_agg_expr(record_agg_list_ref value);
subtype_ref array_agg_expr_choice(array_agg_list_ref value);
obj_sym_ref record_agg_expr_sym_ref(record_agg_list_ref value);

// ===========================================================================
// Building resolved trees (the merge of operand flags)
// ===========================================================================

// ORs the error status, ambiguity and depends-on flags of left and right
// (either may be null) into target; the correctness form only the first two.
void inherit_all_tree_booleans(tree_struct *target, const tree_struct *left, const tree_struct *right);
void inherit_correctness_tree_booleans(tree_struct *target, const tree_struct *left,
                                       const tree_struct *right);

// ===========================================================================
// Predefined operator signatures (the rows the operator trees point at)
// ===========================================================================

enum operator_pattern_enum : uint8_t {
  T_T_T = 0,
  T_T_Bool = 1,
  T_T_Range = 2,
  T_Range_Bool = 3,
  T_Int_T = 4,
  Int_T_T = 5,
  T_RootInt_T = 6,
  RootInt_T_T = 7,
  Cat_Pat = 8,
  T_C_T = 9,
  C_T_T = 10,
  C_C_T = 11,
  T_T = 12,
  Any_Any_Any = 13
};

// One predefined signature of an operator.
struct _operator_info_struct {
  operator_mask operator_bit_mask;
  uint8_t operator_pattern;  // operator_pattern_enum
  uint8_t operator_name;     // operator_enum
};
typedef _operator_info_struct operator_info;
typedef _operator_info_struct *operator_info_ptr;

// Type classes (bits of type_class).
constexpr type_class TYPE_CLASS_NONE = 0;
constexpr type_class TYPE_CLASS_INTEGER = 0x1;
constexpr type_class TYPE_CLASS_REAL = 0x2;
constexpr type_class TYPE_CLASS_CHARACTER = 0x4;
constexpr type_class TYPE_CLASS_BOOLEAN = 0x8;
constexpr type_class TYPE_CLASS_DISCRETE = 0x10;
constexpr type_class TYPE_CLASS_SCALAR = 0x20;
constexpr type_class TYPE_CLASS_FIXED = 0x40;
constexpr type_class TYPE_CLASS_ROOT_REAL = 0x80;
constexpr type_class TYPE_CLASS_STRING = 0x100;
constexpr type_class TYPE_CLASS_ARRAY = 0x8000;

// ===========================================================================
// Associations and choice lists: parenthesized lists as the parser reads
// them, before their meaning is known
// ===========================================================================

struct _choice_list_struct {
  tree_list_ref choice_list_expr;
  _choice_list_struct *choice_list_next;
  _choice_list_struct *choice_list_last;  // in the head element only
};
typedef _choice_list_struct *choice_list_ptr;

// assoc_choices: null for a positional association, ASSOC_OTHERS_MARKER for
// `others =>`, ASSOC_EXTENSION_MARKER for the head of an extension
// aggregate (the ancestor part), otherwise the choice list. The markers are
// never dereferenced.
struct _assoc_struct {
  choice_list_ptr assoc_choices;
  tree_list_ref assoc_expr;
  _assoc_struct *assoc_next;
  _assoc_struct *assoc_last;  // in the head element only
};
typedef _assoc_struct *assoc_ptr;
constexpr assoc_list_ptr NULL_ASSOC_LIST_PTR = nullptr;
inline choice_list_ptr assoc_others_marker() { return reinterpret_cast<choice_list_ptr>(static_cast<uintptr_t>(1)); }
inline choice_list_ptr assoc_extension_marker() { return reinterpret_cast<choice_list_ptr>(static_cast<uintptr_t>(2)); }

typedef assoc_list_ptr assoc_iterator;
typedef choice_list_ptr choice_iterator;

assoc_ptr new_positional_assoc(tree_list_ref expression);
assoc_ptr new_named_assoc(choice_list_ptr choices, tree_list_ref expression);
assoc_ptr new_others_assoc(tree_list_ref expression);
tree_list_ref assoc_expr(assoc_ptr assoc);
bool assoc_has_choice_list(assoc_ptr assoc);
bool assoc_has_single_choice(assoc_ptr assoc);
bool assoc_has_others_choice(assoc_ptr assoc);
choice_list_ptr new_choice_list(tree_list_ref first_choice);
choice_list_ptr append_choice_list(choice_list_ptr front, tree_list_ref next_choice);
void start_choice_iter_over(choice_iterator *cursor, assoc_ptr assoc);
tree_list_ref get_next_choice(choice_iterator *cursor);
assoc_list_ptr new_extension_agg_assoc_list(assoc_ptr ancestor_assoc);
assoc_list_ptr new_null_record_agg_assoc_list();
assoc_list_ptr new_assoc_list(assoc_ptr first_assoc);
assoc_list_ptr append_assoc_list(assoc_list_ptr front, assoc_ptr next_assoc);
bool assoc_list_is_extension_agg(assoc_list_ptr list);
tree_list_ref assoc_list_ancestor_expr(assoc_list_ptr list);
bool assoc_list_is_parenthesized_expr(assoc_list_ptr list);
tree_list_ref assoc_list_expr(assoc_list_ptr list);
void start_assoc_iter_over(assoc_iterator *cursor, assoc_list_ptr list);
assoc_ptr get_next_assoc(assoc_iterator *cursor);

// ===========================================================================
// Discrete choice lists: the resolved choices of a variant, a case
// alternative or a named array-aggregate association
// ===========================================================================

// The first choice; the rest are chained through tree_next. A null tree is
// the empty list; the all-bits-set tree pointer stands for `others`.
typedef tree_ref discrete_choice_list_ref;
typedef tree_struct *discrete_choice_list_ptr;
typedef tree_ref discrete_choice_list_iterator;
inline tree_struct *others_discrete_choice_list_ptr() {
  return reinterpret_cast<tree_struct *>(~static_cast<uintptr_t>(0));
}

struct _choice_lst_struct {
  _choice_lst_struct *next_choice;
  discrete_choice_list_ptr choice;
  context_ptr choice_context;
};
typedef _choice_lst_struct *choice_lst_ptr;

bool is_null_discrete_choice_list_ref(discrete_choice_list_ref list);
bool is_others_discrete_choice_list_ref(discrete_choice_list_ref list);
bool is_null_choice_list_ptr(choice_lst_ptr list);
void append_choice_to_discrete_choice_list(discrete_choice_list_ref *list, tree_ref choice);
void append_choice_to_choice_list(choice_lst_ptr *cursor, tree_ref choice);
void start_discrete_choice_list_iterator(discrete_choice_list_iterator *cursor, discrete_choice_list_ref list);
bool get_next_discrete_choice(discrete_choice_list_iterator *cursor, tree_ref *choice);
ui_ptr choice_low_bound(tree_ref choice);
ui_ptr choice_high_bound(tree_ref choice);
choice_lst_ptr sort_choice_list(choice_lst_ptr list);
bool discrete_choice_list_covers_value(discrete_choice_list_ref list, ui_ptr value);
bool choice_list_has_gap(choice_lst_ptr sorted, subtype_ref subtype);
void diagnose_choice_list_with_gaps(choice_lst_ptr sorted, subtype_ref subtype);
bool choice_list_overlaps(choice_lst_ptr sorted);

// ===========================================================================
// Tree predicates and subtype queries (plain tree pointers, no evaluation)
// ===========================================================================

subtype_ref subtype_if_object_or_value(tree_struct *tree);
subtype_ref subtype_if_object_value_range_subtype(tree_struct *tree);
subtype_ref tree_base_subtype(tree_struct *tree);
subtype_ref allocator_tree_object_subtype(tree_struct *tree);
profile_ref tree_profile(tree_struct *tree);
tagged_kind_enum tree_tagged_kind(tree_struct *tree);
subp_sym_ref tree_entry_name(tree_struct *tree);
calling_convention_kind callable_tree_calling_convention(tree_struct *call_name);

bool tree_is_variable_object(tree_struct *tree);
bool tree_is_subtype_mark(tree_struct *tree);
bool tree_is_first_subtype(tree_struct *tree);
bool tree_is_callable_entity(tree_struct *tree);
bool tree_has_profile(tree_struct *tree);
bool tree_is_function_name(tree_struct *tree);
bool tree_is_indexable_attribute(tree_struct *tree);
bool tree_is_array_object(tree_struct *tree);
bool tree_is_an_entry(tree_struct *tree);
bool tree_is_entry_decl(tree_struct *tree);
bool tree_is_entry_family(tree_struct *tree);
bool tree_is_object_or_value(tree_struct *tree);
bool tree_is_range_or_subtype(tree_struct *tree);
bool tree_is_dispatching(tree_struct *tree);
bool tree_is_dispatching_on_type(tree_struct *tree, subtype_ref *type);
bool tree_is_exception(tree_struct *tree);
bool tree_is_abstract_subp(tree_struct *tree);
bool call_tree_is_function_call(tree_struct *tree);
bool callable_tree_is_formal_subp(tree_struct *tree);
bool call_name_is_renaming(tree_struct *tree);
bool tree_is_program_unit(tree_struct *tree);
bool tree_type_is_universal(tree_struct *tree);
bool tree_type_is_in_machine_code(tree_struct *tree);
bool tree_has_same_type(tree_struct *tree, subtype_ref type);
// For a symbol tree of an object whose name denotes a static value: a copy
// of the tree, typed with the object's subtype, static (or maybe static)
// with the value; TRUE. FALSE otherwise, *value untouched.
bool tree_is_static_constant_or_named_number(tree_struct *tree, tree_struct **value);

// Static strings longer than this are only maybe static as constants.
constexpr int32_t MAX_STATIC_STRING_CONSTANT_LENGTH = 512;

// ===========================================================================
// Tree error messages: parking and reporting once
// ===========================================================================

void put_error_msg_in_tree(tree_struct *tree, source_position location, const char *message);
void put_error_info_in_tree(tree_struct *tree, tree_error_info_ptr error_info);
void error_msg_from_tree(tree_struct *tree, const char *LRM_reference, source_position location,
                         const char *action, const char *msgandformat, ...)
    __attribute__((format(printf, 5, 6)));
bool walk_tree_for_error_msg(tree_ref *tree);
// lrm receives at most 13 characters and the terminator (a buffer of at
// least LRM_REFERENCE_BUFFER bytes).
constexpr size_t LRM_REFERENCE_BUFFER = 14;
const char *tree_error_lrm_and_message(tree_ref *tree, char *lrm);

// ===========================================================================
// Tree queries (through references: contexts improved, values evaluated)
// ===========================================================================

subtype_ref tree_ref_subtype(tree_ref tree);
tagged_kind_enum tree_ref_tagged_kind(tree_ref tree);
bool tree_ref_is_callable_entity(tree_ref tree);
profile_ref tree_ref_callable_profile(tree_ref tree);
subp_sym_ref tree_ref_subp_sym(tree_ref tree);
subp_sym_ref tree_ref_entry_sym(tree_ref tree);
bool tree_ref_is_protected_subp_name(tree_ref tree);
bool tree_ref_call_name_is_user_equality(call_tree_ref call);
bool tree_ref_call_name_is_user_inequality(call_tree_ref call);
bool tree_ref_call_name_is_generic_actual_subp(call_tree_ref call);
bool tree_ref_is_renaming_of_predefined_operator(tree_ref call_name, profile_ref call_profile,
                                                 tree_ref *renamed_call_name);

// Only typed and range trees can be static; a maybe_static tree, and a
// static symbol tree, is static through its evaluated value tree.
bool tree_ref_is_static(tree_ref tree);
bool tree_ref_is_maybe_static(tree_ref tree);
bool tree_ref_has_static_value(tree_ref tree, tree_ref *value);
bool tree_ref_has_compile_time_static_value(tree_ref tree, tree_ref *value);
// The static value tree, or the tree's context with a null tree.
tree_ref tree_ref_static_value(tree_ref tree);
bool tree_ref_is_known_value(tree_ref tree);
// The known values of a tree (of its evaluated value tree when it is
// maybe_static); null when there is none. RAISING_KNOWN_VALUE is returned
// as stored: callers test for it.
ui_ptr tree_ref_known_integer_value(tree_ref tree);
ur_ptr tree_ref_known_real_value(tree_ref tree);
string_info_ptr tree_ref_known_string_value(tree_ref tree);
ui_ptr tree_ref_known_string_low_bound(tree_ref tree);
ui_ptr tree_ref_known_string_length(tree_ref tree);
// The characters of a static string, in the encoding of string literals
// (one byte per character, a tab and four hex digits for a character above
// 255), zero-terminated. Strings of any length are held.
const char *string_literal_for_known_string_value(tree_ref value);
tree_ref tree_ref_known_range_value(tree_ref tree);
ui_ptr tree_ref_string_length(tree_ref tree);

bool tree_ref_is_name(tree_ref tree);
bool tree_ref_is_object(tree_ref tree);
bool tree_ref_is_variable(tree_ref tree);
bool tree_ref_is_aliased_view(tree_ref tree);
bool tree_ref_is_atomic_object(tree_ref tree);
bool tree_ref_is_volatile_object(tree_ref tree);
int32_t tree_ref_accessibility_level(tree_ref tree);
bool tree_ref_is_statically_deeper_than_type(tree_ref tree, subtype_ref type);
sym_ref tree_ref_obj_acc_param(tree_ref tree);
sym_ref tree_ref_access_val_acc_param(tree_ref tree);
bool tree_ref_statically_denotes_an_entity(tree_ref tree, tree_ref *the_entity);
tree_ref array_aggregate_tree_ref_low(aggregate_tree_ref aggregate);
tree_ref array_aggregate_tree_ref_high(aggregate_tree_ref aggregate);

// ===========================================================================
// Symbol trees: view questions answered from the named symbol
// ===========================================================================

bool sym_tree_is_callable(tree_struct *tree);
profile_ref sym_tree_callable_profile(tree_struct *tree);
bool sym_tree_is_variable(tree_struct *tree);
bool sym_tree_ref_is_variable(tree_ref tree);
tagged_kind_enum sym_tree_tagged_kind(tree_struct *tree);
tagged_kind_enum sym_tree_ref_tagged_kind(tree_ref tree);
bool sym_tree_is_aliased(tree_struct *tree);
bool sym_tree_ref_is_aliased(tree_ref tree);
region_ref sym_tree_region(tree_struct *tree);
bool sym_tree_is_pkg_or_enclosing(tree_struct *tree, region_ref *region);
bool sym_tree_is_local_renaming_of_subp(tree_struct *tree);

// ===========================================================================
// Static evaluation
// ===========================================================================

typedef int32_t enum_pos;

// The value tree of a static expression, or a null tree.
tree_ref evaluate_tree_ref(tree_ref tree);
tree_struct *evaluate_call(tree_struct *call_tree);
void evaluate_conversion(tree_struct *tree);
void evaluate_conversion_if_possible(tree_struct *tree);
void evaluate_qualified(tree_struct *tree);
void evaluate_qualified_if_possible(tree_struct *tree);
bool value_is_in_range_of_static_integer_subtype(subtype_ref subtype, ui_ptr value);
bool value_is_in_range_of_static_real_subtype(subtype_ref subtype, ur_ptr value);
bool value_is_in_range_of_static_enumeration_subtype(subtype_ref subtype, enum_pos value);
bool value_is_in_range_of_static_string_subtype(subtype_ref subtype, string_info_ptr value);
tree_ref truncate_if_fixed_point_static(tree_ref tree, bool copy);
void set_fixed_point_static_value(tree_struct *tree, subtype_ref type, ur_ptr value);
tree_struct *evaluate_character(tree_struct *tree, subtype_ref type);
void evaluate_string(tree_struct **tree, subtype_ref type, bool copy_wildcard);
// Writes the characters of a static string value (the encoding of string
// literals) and returns the position after the last one, where a zero byte
// stands. The caller gives room for tree_ref_string_byte_count (value) + 1
// bytes.
char *build_string_value(char *the_value, tree_ref value);
// Bytes build_string_value writes for the value (without the terminator).
size_t tree_ref_string_byte_count(tree_ref value);

// Predefined operators on static operands.
void evaluate_binary_operator_if_possible(tree_struct *tree, subtype_ref type);
void evaluate_binary_operator(tree_struct *tree, subtype_ref type);
void evaluate_unary_operator_if_possible(tree_struct *tree, subtype_ref type);
void evaluate_unary_operator(tree_struct *tree, subtype_ref type);
void evaluate_membership_if_possible(tree_struct *tree, subtype_ref type);
void evaluate_membership(tree_struct *tree, subtype_ref type);
bool is_legal_in_non_static_context(tree_ref tree, subtype_ref expected_type, tree_error_info_ptr *error_info);

// Exponents beyond this are not evaluated at compile time (the value would
// not fit the universal arithmetic); the expression is reported instead.
constexpr int32_t MAX_STATIC_EXPONENT_DIGITS = 4 * 5000;

// Attribute evaluation of a later module.
tree_struct *evaluate_attribute_call(tree_struct *call_tree);
tree_struct *evaluate_bound_attribute(tree_struct *attribute_tree, subtype_ref prefix_subtype);
tree_struct *evaluate_scalar_attribute(tree_struct *attribute_tree, subtype_ref prefix_subtype);
// The attribute table of a later module.
bool attribute_is_indexable(attribute_kind_enum attribute);
// Type classes of a later module.
type_class tree_type_class(tree_struct *tree);

// ===========================================================================
// Full conformance and static sameness
// ===========================================================================

bool tree_refs_are_fully_conformant(tree_ref tree_1, tree_ref tree_2, bool report_mismatch);
bool assoc_lists_are_fully_conformant(assoc_list_ptr assoc_list_1, assoc_list_ptr assoc_list_2);
bool tree_refs_are_equal(tree_ref tree_1, tree_ref tree_2);
bool tree_refs_have_same_static_value(tree_ref tree_1, tree_ref tree_2);
bool tree_refs_statically_denote_same_entity(tree_ref entity_1, tree_ref entity_2);
bool tree_refs_statically_denote_same_constant(tree_ref tree_1, tree_ref tree_2);

// ===========================================================================
// Predefined operators: the operator vocabulary and its signatures
// ===========================================================================

constexpr int OPERATOR_COUNT = 25;

// One operator: precedence (1 logical .. 6 highest; -1 for no operator),
// its forms, and its predefined signatures.
struct _operator_enum_info_struct {
  int operator_precedence;
  bool operator_can_be_unary;
  bool operator_can_be_binary;
  bool operator_is_overloadable;
  int operator_set_length;
  operator_info_ptr operator_set;
};
typedef _operator_enum_info_struct operator_enum_info;
typedef _operator_enum_info_struct *operator_enum_info_ptr;

// Indexed by operator_enum; never null.
extern operator_enum_info_ptr const operator_sets[OPERATOR_COUNT];

// The operator masks every fixed point type has (and the universal_fixed
// wildcard's possible set).
constexpr operator_mask ANY_FIXED_OP_MASK = 0x29fe0383;

// "AND_THEN", "IN", "NOT_IN", "OR_ELSE", "DOT_DOT", else the operator's
// canonical spelling ("+", "/=", "AND").
const char *operator_symbol_of_op(operator_enum op);
// The three signatures Cat_Pat stands for: T_C_T, C_T_T, C_C_T.
operator_info_ptr operator_set_of_cat_pat_op(int member);
int cat_pat_operator_set_length();
// The predefined signature of op that a user-declared operator function
// of the profile is a homograph of, or null; *subtype is the type the
// signature is for (the operand type for T_T_Bool, else the result type).
operator_info_ptr operator_symbol_and_profile_matches_predefined(operator_enum op, profile_ref profile,
                                                                 subtype_ref *subtype);

// ===========================================================================
// Type classes, convertibility and acceptable types
// ===========================================================================

constexpr type_class TYPE_CLASS_NON_LIMITED = 0x200;
constexpr type_class TYPE_CLASS_TAGGED = 0x400;
constexpr type_class TYPE_CLASS_COMPOSITE = 0x800;
constexpr type_class TYPE_CLASS_ONE_DIMENSIONAL = 0x1000;
constexpr type_class TYPE_CLASS_ACCESS = 0x2000;
constexpr type_class TYPE_CLASS_ACCESS_TO_OBJECT = 0x4000;
constexpr type_class TYPE_CLASS_NOT_ABSTRACT = 0x10000;
constexpr type_class TYPE_CLASS_NUMERIC = 3;
constexpr type_class TYPE_CLASS_ANY = static_cast<type_class>(-1);

type_class subtype_type_class(subtype_ref subtype);
// tree_type_class (declared with static evaluation above): the class of the
// tree's type, or its wildcard's minimum class.
const char *type_class_string(type_class cls);
// On FALSE *lrm_msg is the whole message ("LRM:4.6(8) ..., Continuing").
bool type_is_convertible_to_target_type(subtype_ref operand_type, tree_ref operand, subtype_ref target,
                                        const char **lrm_msg);
// On FALSE *reason is an error record at the tree's position, or null when
// the operand's error was reported elsewhere.
bool tree_type_is_convertible(subtype_ref target, tree_ref tree, tree_error_info_ptr *reason);
bool tree_has_acceptable_type(tree_struct *tree, subtype_ref exp_type);
bool tree_is_aggregate(tree_struct *tree);
bool tree_is_access_object(tree_struct *tree);
bool tree_list_is_single_with_plastic_subtype(tree_list_ref tree_list);
bool assoc_list_has_plastic(assoc_list_ptr assoc_list);
// Universal: the first subtype is universal_integer, universal_real or
// universal_fixed; its class bit is INTEGER, REAL or FIXED.
bool subtype_is_universal(subtype_ref subtype);
type_class universal_class_bit(subtype_ref subtype);

// ===========================================================================
// Wildcard types: building, testing a particular type, hiding, expanding
// ===========================================================================

struct spelling_struct;

tree_struct *build_wildcard_character_literal(token_struct *token, region_ref region);
tree_struct *build_wildcard_string_literal(source_position position, const spelling_struct *spelling);
tree_struct *build_wildcard_aggregate(source_position position, assoc_list_ptr assoc_list);
tree_struct *build_wildcard_null_literal(source_position position);
tree_struct *build_wildcard_box_tree(source_position position);
// subtype is null for an allocator with a qualified expression; the
// designated subtype is kept in an extended record of the allocator's own.
tree_struct *build_wildcard_allocator(source_position position, subtype_ref subtype, tree_ref initial_value);
tree_struct *build_wildcard_attribute_reference(source_position position, attribute_kind_enum attribute,
                                                tree_ref prefix);
tree_struct *build_wildcard_operator(source_position position, operator_enum op, region_ref visibility);
// The tree itself, or a wildcard copy when its type is universal.
tree_struct *convert_universal_type_to_wildcard(tree_struct *tree);
tree_list_ref convert_wildcard_operator_to_syms(tree_list_ref list, bool *operator_is_hidden);
// A fresh extended record (component or designated type or wildcard).
extended_type_info_ptr new_extended_type_info(subtype_ref subtype, const wildcard_info *wildcard);

bool combine_particular_and_wildcard(subtype_ref particular, wildcard_info_ptr wildcard, bool wildcard_is_ambiguous);
bool combine_visibility_particular(subtype_ref type, operator_visibility_enum visibility, region_ref region);
bool combine_extra_particular(subtype_ref particular, wildcard_extra_ptr extra, bool wildcard_is_ambiguous);
bool wildcard_tree_operators_match_mask(tree_struct *tree, operator_mask mask);
bool character_is_legal_for_type(subtype_ref type, designator_ptr character, subp_sym_ref *enum_subp);

tree_list_ref expand_wildcard_type(tree_struct *wildcard_tree);
tree_list_ref expand_wildcard(tree_ref interpretation);

void insert_in_wc_hiding_list(wildcard_hiding_ptr *head, subtype_ref type, operator_mask mask);
void add_wc_hiding_list_to_wildcard_info(wildcard_info_ptr wildcard, wildcard_hiding_ptr list);
bool subtype_is_on_hiding_list(wildcard_hiding_ptr list, subtype_ref type, operator_mask mask);

type_class wildcard_extended_type_class(wildcard_info_ptr wildcard);
bool wildcard_is_universal_fixed(wildcard_info_ptr wildcard);


// ===========================================================================
// Combining wildcards (into a working copy: they change it even on FALSE)
// ===========================================================================

bool combine_operators(wildcard_info_ptr wildcard, operator_mask required);
bool combine_visibility_wildcard(wildcard_info_ptr wildcard, operator_visibility_enum visibility, region_ref region);
bool combine_extra_wildcard(wildcard_extra_ptr result, wildcard_extra_ptr other);
bool combine_wildcards(wildcard_info_ptr wildcard, wildcard_info_ptr other);
// The pointers may hold the small extended-information values.
extended_type_info_ptr combine_extra_array_extended(extended_type_info_ptr a, extended_type_info_ptr b,
                                                    bool wildcard_is_ambiguous);
bool combine_wildcards_array_and_component(wildcard_info_ptr wildcard, wildcard_info_ptr component);
bool combine_wildcard_array_and_particular_component(wildcard_info_ptr wildcard, subtype_ref component,
                                                     bool wildcard_is_ambiguous);
bool combine_particular_array_and_wildcard_component(subtype_ref array, wildcard_info_ptr component,
                                                     bool wildcard_is_ambiguous);
wildcard_info cat_pat_wildcard_info(operator_visibility_enum visibility, region_ref region);
wildcard_info cat_c_c_wildcard_info(operator_visibility_enum visibility, region_ref region, wildcard_info_ptr component);
wildcard_info cat_c_c_type_info(operator_visibility_enum visibility, region_ref region, subtype_ref component);

// ===========================================================================
// Building resolved trees
// ===========================================================================

// actual_interps: one per formal in profile order. The result is a call
// tree, or an operator tree for a renamed predefined operator.
tree_struct *build_call_tree(tree_ref call_name, profile_ref call_profile, actual_count num_actuals,
                             tree_ref *actual_interps, bool is_ambiguous, tree_error_info_ptr error_info);
// The parameterless call of a callable name (the defaults as actuals), or
// null when some formal has no default.
tree_struct *build_implicit_call_tree(tree_struct *tree);
tree_struct *build_binary_op_result_tree(source_position location, operator_info_ptr op_info, tree_ref left_operand,
                                         tree_ref right_operand, subtype_ref subtype);
tree_struct *build_unary_op_result_tree(source_position location, operator_info_ptr op_info, tree_ref right_operand,
                                        subtype_ref subtype);
void set_binary_op_tagged_kind(tree_struct *tree);
tree_struct *build_conversion_tree(source_position location, subtype_ref subtype, tree_ref operand);
tree_struct *build_dereference_tree(tree_ref name);
tree_struct *build_assignment_tree(source_position location, tree_ref lhs_tree, tree_ref rhs_tree);
tree_list_ref build_selected_tree_list(tree_ref prefix, tree_list_ref sym_list);
subtype_ref build_subtype_from_range_tree(subtype_ref subtype, tree_ref range);
tagged_kind_enum access_param_tagged_kind(tree_ref actual_param);

// ===========================================================================
// Interpretations of names and primaries (bottom-up, reporting at once)
// ===========================================================================

// A null region looks up a direct name. A selector with report_errors
// clear gives the null list where it would report.
tree_list_ref ovl_build_simple_name_interps(token_struct *simple_name, region_ref region, bool report_errors,
                                            bool not_visible_okay);
tree_list_ref ovl_build_selected_interps(tree_list_ref prefix, token_struct *simple_name);
tree_list_ref ovl_build_numeric_literal_interp(token_struct *literal);
tree_list_ref ovl_build_null_interp(source_position location);
tree_list_ref ovl_build_box_interp(source_position location);
tree_list_ref ovl_build_primary_from_assoc_list(source_position location, assoc_list_ptr assoc_list);
tree_list_ref ovl_build_primary_from_name(tree_list_ref name);
// The parameterless calls the interpretations allow, put in front.
void add_implicit_calls(tree_list_ref *tree_list);
tree_list_ref ovl_build_explicit_deref_interps(tree_list_ref prefix);
stmt_sym_ref ovl_build_stmt_name_interp(token_struct *simple_name);
obj_sym_ref ovl_build_discrim_name_interp(token_struct *simple_name);

// ===========================================================================
// Resolving to an expected type or class
// ===========================================================================

typedef int32_t resolve_mask;
constexpr resolve_mask RESOLVE_SAME_TYPE = 0x1;
constexpr resolve_mask RESOLVE_RANGE = 0x2;
constexpr resolve_mask RESOLVE_NO_TAG_CHECKS = 0x4;
constexpr resolve_mask RESOLVE_RANGE_OR_SUBTYPE = 0x8;
constexpr resolve_mask RESOLVE_OBJECT_OR_VALUE = 0x10;
constexpr resolve_mask RESOLVE_NO_STATIC_CHECK = 0x20;
constexpr resolve_mask RESOLVE_NO_CONSTRAINT_CHECK = 0x40;
constexpr resolve_mask RESOLVE_NO_ABSTRACT_CHECK = 0x80;

// report_errors set: final, messages at once, always a tree (plastic when
// nothing fits); is_ambiguous and error_info may be null. Clear:
// tentative, silent, wildcard trees copied before they change; the
// outputs are written and a tree is null when nothing fits.
tree_ref ovl_resolve_to_exp_type(tree_list_ref interps, subtype_ref expected_type, resolve_mask resolve_context,
                                 bool report_errors, bool *is_ambiguous, tree_error_info_ptr *error_info);
tree_ref ovl_resolve_to_class(tree_list_ref interps, type_class cls, resolve_mask resolve_context, bool report_errors,
                              bool *is_ambiguous, tree_error_info_ptr *error_info);
tree_ref ovl_resolve_subtype_of_exp_type(tree_list_ref interps, subtype_ref expected_type, bool same_type,
                                         bool report_errors, bool *is_ambiguous, tree_error_info_ptr *error_info);
void ovl_do_resolve_legality_checks(tree_struct *result_tree, subtype_ref expected_type, resolve_mask resolve_context,
                                    tree_error_info_ptr *error_info);

// ===========================================================================
// Resolving wildcards and propagating the chosen type
// ===========================================================================

tree_ref resolve_wildcard_interps_of_exp_type(tree_list_ref interps, subtype_ref expected_type, bool copy_wildcards,
                                              bool same_type, int num_of_particular, int *num_of_wildcards);
tree_ref resolve_wildcard_interps_of_class(tree_list_ref interps, type_class cls, tree_error_info_ptr *error,
                                           int num_of_particular, int *num_of_wildcards);
// Operator symbols and character literals where a profile is expected; a
// fitting operator of hiding_type is removed from the list.
tree_ref resolve_wildcard_interps_of_profile(tree_list_ref interps, profile_ref profile, subtype_ref hiding_type,
                                             bool make_copy, int num_of_particular, int *num_of_wildcards);
tree_ref resolve_wildcard_operator_no_context(tree_list_ref interps, int *num_matches);
// cls: TYPE_CLASS_INTEGER for root_integer, TYPE_CLASS_REAL for root_real.
tree_ref preference_to_root_type(tree_list_ref interps, type_class cls, bool propagate_type, bool copy_wildcard,
                                 bool expr_is_range);
// The tree with the type set (a copy when copy is set and the tree would
// change): the given tree is then never changed.
tree_ref propagate_type_through_wildcard_tree(tree_ref tree, subtype_ref type, bool copy);
// Later modules: 'Access resolution and aggregates.
tree_struct *resolve_attribute_reference_to_access(tree_struct *attribute_tree, subtype_ref access_type);
tree_ref resolve_aggregate_to_array(tree_ref aggregate, subtype_ref type, bool copy);
tree_ref resolve_aggregate_to_record(tree_ref aggregate, subtype_ref type, bool copy);

// ===========================================================================
// Interpretations of predefined operators
// ===========================================================================

tree_list_ref ovl_build_binary_wildcard_op_interps(source_position position, operator_enum op, tree_list_ref left,
                                                   tree_list_ref right, region_ref region, wildcard_hiding_ptr hiding_list);
tree_list_ref ovl_build_binary_op_interps(source_position position, operator_enum op, tree_list_ref left,
                                          tree_list_ref right);
tree_list_ref ovl_build_unary_op_interps(source_position position, operator_enum op, tree_list_ref operand);
tree_list_ref ovl_build_t_op_interps(source_position position, operator_info_ptr signature, tree_list_ref operand,
                                     region_ref region, wildcard_hiding_ptr hiding_list);
void check_for_hiding_and_overriding(subp_sym_ref user_operator, operator_enum op, wildcard_hiding_ptr *hiding_list,
                                     bool *is_visible, bool check_hiding);
// explicit_interps may be null (no explicit interpretations).
tree_ref ovl_resolve_interps_to_standard_boolean(tree_list_ref predefined, tree_list_ref *explicit_interps);
tree_ref resolve_op_tree_to_standard_boolean(tree_struct *tree);
const char *tree_ref_type_name(tree_ref tree);
// An operator symbol (a tr_predefined_operator tree) called as a function.
tree_list_ref ovl_build_wildcard_op_call_interps(tree_ref prefix, assoc_list_ptr assoc_list);

// ===========================================================================
// Calls, indexing, slices and type conversions
// ===========================================================================

tree_list_ref ovl_build_apply_interps(tree_list_ref prefix, assoc_list_ptr assoc_list);
// give_error: appends the reasons of a mismatch to the open message and
// returns null. bad_assoc: a positional association after a named one.
tree_struct *ovl_build_call_interp_or_give_error(tree_ref prefix, assoc_list_ptr assoc_list, bool *bad_assoc,
                                                 bool give_error);
// The call interpretation of one callable name, or the null list.
tree_list_ref ovl_build_call_interp(tree_ref call_name, assoc_list_ptr assoc_list);
tree_list_ref ovl_build_slice_interp(tree_ref tree, assoc_list_ptr assoc_list);
tree_list_ref ovl_build_type_conversion_interp(tree_list_ref subtype_mark, assoc_list_ptr assoc);
bool legality_check_for_out_inout_param(tree_ref expr, tree_error_info_ptr *error_msg_out);

// ===========================================================================
// State of the layer across a source file
// ===========================================================================

// Legality of X'Access and X'Unchecked_Access against the expected access
// type: *error_info null when legal, else the error (its module comes
// later).
void do_ACCESS_UNCHECKED_ACCESS_legality_checks(tree_ref prefix, subtype_ref exp_type, attribute_kind_enum attr,
                                                tree_error_info_ptr *error_info);

// Resets all of this folder's state that lives across a source file.
void expressions_reset_state();

// Debugging dump on the standard output: a tree and its operands (at most
// five levels, one tab per level), its class, and its typed attributes.
void print_tree(tree_ref tree, int indent_level);
void print_tree_ref(tree_ref tree);
void print_tree_ptr(tree_struct *tree);
void print_class(tree_ref tree);
void print_typed_attributes(tree_ref tree);

// Attributes; assignments, allocators, qualified expressions and names in
// special contexts.
#include "attributes.h"
#include "special_contexts.h"
#include "aggregates.h"
#include "tree_walk.h"
#include "access_legality.h"
