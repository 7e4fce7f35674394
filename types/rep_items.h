// Representation and operational items of types: the record a first
// subtype holds its items in, and per item the queries (specified, directly
// specified, the value given, its source position) and the specify
// operation the representation-clause and pragma handlers call after their
// own legality checks.
//
// Declared in types.h already (not repeated here): subtype_specified_size
// and subtype_specified_alignment (they give the known integer value of the
// expression, null when it has none), subtype_is_atomic,
// subtype_is_volatile, the stream-attribute specified/privately-specified
// queries, set_subtype_is_packed, specify_fixed_subtype_small,
// enumeration_subtype_rep_is_specified and
// set_array_subtype_components_are_aliased.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"
#include "util.h"

// Holds the data model and the interface for representation items. A subtype_rep_spec_struct
// carries, for each item, the expression given and flags for specified and directly specified, and
// it may point to a parallel struct of source positions. Both structs end in a union whose active
// member follows the type kind, so the kind must be known before kind-specific parts are touched.
// Callers go through the functions below: a specify operation records an item, and the matching
// queries read it back. Scalar size and alignment queries consult the record on the first subtype
// before they compute a value from the range.
struct subtype_rep_spec_span_struct {
  source_position_ptr size_position;
  source_position_ptr alignment_position;
  source_position_ptr atomic_position;
  source_position_ptr volatile_position;
  source_position_ptr asynchronous_position;
  source_position_ptr read_position;
  source_position_ptr write_position;
  source_position_ptr input_position;
  source_position_ptr output_position;
  source_position_ptr tag_position;
  // No tag is stored next to this union, so the kind of the type decides which member is
  // meaningful. Reading the member of another kind would take one item's pointer for another's,
  // for example a pool position for a component size position.
  union {
    // An enumeration representation has a position here but no member in the value union of
    // subtype_rep_spec_struct, so a non-null position is not the place to ask whether one was
    // given. Use the enumeration_subtype_rep queries for that.
    struct { source_position_ptr rep_position; } enumeration;
    struct { source_position_ptr small_position; } fixed;
    struct {
      source_position_ptr storage_pool_position;
      source_position_ptr storage_size_position;
    } acc_to_obj;
    struct {
      source_position_ptr component_size_position;
      source_position_ptr component_atomic_position;
      source_position_ptr component_volatile_position;
      source_position_ptr component_asynchronous_position;
    } array;
    struct {
      source_position_ptr bit_order_position;
      // As for enumerations, only the position of a record layout is kept in these structs. The
      // layout state has its own queries and setter, while Bit_Order has both a tree and flags in
      // the record.
      source_position_ptr rep_position;
    } record;
    struct {
      source_position_ptr priority_position;
      // Priority and Interrupt_Priority have separate positions although the value struct keeps a
      // single priority tree for the two.
      source_position_ptr interrupt_priority_position;
    } protected_;
    struct {
      source_position_ptr storage_size_position;
      source_position_ptr priority_position;
      source_position_ptr interrupt_priority_position;
    } task;
  } u;
};

// The flags are kept one to a byte: only their meaning is relied upon.
struct subtype_rep_spec_struct {
  // The trees hold expressions, not evaluated numbers. A Size can therefore be specified while
  // subtype_specified_size gives null because its value is not known, so test the flag to learn
  // whether the item exists and test the number before using it.
  tree_ref specified_size;
  tree_ref specified_alignment;
  tree_ref specified_read;
  tree_ref specified_write;
  tree_ref specified_input;
  tree_ref specified_output;
  tree_ref specified_external_tag;
  // The two flags tell an inherited item from one given on the type itself. If a parent has Size
  // 16 and a type derived from it has no clause, the derived type has size_is_specified true and
  // size_is_directly_specified false. The same pairing holds for the items that follow.
  bool size_is_specified, size_is_directly_specified;
  bool alignment_is_specified, alignment_is_directly_specified;
  bool atomic_is_specified, atomic_is_directly_specified;
  bool volatile_is_specified, volatile_is_directly_specified;
  bool asynchronous_is_specified, asynchronous_is_directly_specified;
  bool write_is_specified, write_is_directly_specified;
  bool read_is_specified, read_is_directly_specified;
  bool input_is_specified, input_is_directly_specified;
  bool output_is_specified, output_is_directly_specified;
  // Only the four stream attributes carry this third flag. It is supplied by the
  // is_privately_specified argument of their specify operations, so a caller has to know which
  // kind of specification it is handling.
  bool write_is_privately_specified, read_is_privately_specified;
  bool input_is_privately_specified, output_is_privately_specified;
  bool external_tag_is_specified;
  bool external_tag_is_directly_specified;
  // Positions sit behind a pointer so that a record without spans pays for one pointer only. Code
  // reaching through it must test it for null first.
  subtype_rep_spec_span_struct *span_info;  // only with "-kspan"
  // This union follows the same rule as the one for positions: select the member from the type
  // kind. When adding an item for a kind, extend the position struct too if its source position is
  // to be reported.
  union {
    // Only the fact is kept here. The small itself lives in the fixed type information of the
    // first subtype, where fixed_subtype_small reads it.
    struct { bool small_is_specified; } fixed;
    struct {
      // The access items have no directly-specified flags, unlike the component items of arrays,
      // so this record cannot tell an inherited pool or storage size from one given on the type.
      tree_ref specified_storage_pool;
      tree_ref specified_storage_size;
      bool storage_pool_is_specified;
      bool storage_size_is_specified;
    } acc_to_obj;
    struct {
      tree_ref specified_component_size;
      bool component_size_is_specified;
      bool component_size_is_directly_specified;
      // The component flags are separate from atomic_is_specified and its neighbours in the common
      // part, which describe the array type as a whole. Setting one group does not set the other.
      bool components_are_specified_atomic;
      bool components_are_directly_specified_atomic;
      bool components_are_specified_volatile;
      bool components_are_directly_specified_volatile;
      bool components_are_specified_asynchronous;
      bool components_are_directly_specified_asynchronous;
    } array;
    struct {
      tree_ref specified_bit_order;
      bool bit_order_is_specified;
      bool bit_order_is_directly_specified;
    } record;
    struct {
      // One tree serves both priority forms, and the two flags below say which form it belongs to.
      // Code that reads the tree directly has to look at the flags first.
      tree_ref specified_priority;
      bool priority_is_specified;
      bool interrupt_priority_is_specified;
    } protected_;
    struct {
      tree_ref specified_storage_size;
      tree_ref specified_priority;
      bool storage_size_is_specified;
      bool storage_size_is_directly_specified;
      bool storage_size_is_specified_by_pragma;
      bool priority_is_specified;
      bool interrupt_priority_is_specified;
    } task;
  } u;
};

// The record itself.
bool subtype_has_something_specified(subtype_ref subtype);
// Creating a record and installing one are separate operations in this interface. Code reading a
// type's items must allow for a type that has no record: the scalar size and alignment queries
// test the pointer before they ask for a value.
subtype_rep_spec_struct *new_subtype_rep_spec_info(subtype_ref subtype);
void set_subtype_rep_spec_info(subtype_ref subtype, subtype_rep_spec_struct *rep);
void specify_something_specified_on_subtype(subtype_ref subtype);

// Items of the common part.
bool subtype_size_is_specified(subtype_ref subtype);
bool subtype_size_is_directly_specified(subtype_ref subtype);
// The Size expression as given (improved); the item must be specified.
tree_ref subtype_specified_size_tree(subtype_ref subtype);
// Takes the first subtype, since that is where scalar_subtype_size looks. The value then applies
// only to subtypes that statically match the first one; a narrower subtype still gets a size
// computed from its own range.
void specify_subtype_size(subtype_ref first_subtype, tree_ref size);
source_position_ptr subtype_size_position(subtype_ref subtype);
void specify_subtype_size_position(subtype_ref subtype, source_position_ptr position);

bool subtype_alignment_is_specified(subtype_ref subtype);
bool subtype_alignment_is_directly_specified(subtype_ref subtype);
// Gives the expression itself, whereas subtype_specified_alignment gives its integer value or
// null. Use the tree where the text or form of the clause matters and the value for arithmetic.
tree_ref subtype_specified_alignment_tree(subtype_ref subtype);
// The value is used by scalar_subtype_alignment under the same static matching rule as Size. If
// the expression has no known value, that query falls back to the default alignment.
void specify_subtype_alignment(subtype_ref first_subtype, tree_ref alignment);

bool subtype_atomic_is_directly_specified(subtype_ref subtype);
void specify_subtype_is_atomic(subtype_ref first_subtype);
bool subtype_volatile_is_directly_specified(subtype_ref subtype);
void specify_subtype_is_volatile(subtype_ref first_subtype);
bool subtype_is_asynchronous(subtype_ref subtype);
bool subtype_asynchronous_is_directly_specified(subtype_ref subtype);
void specify_subtype_is_asynchronous(subtype_ref first_subtype);

bool subtype_read_is_directly_specified(subtype_ref subtype);
tree_ref subtype_specified_read(subtype_ref subtype);
// The subprogram is passed as a name tree, and the last argument fills the flag that the
// privately-specified query reports. The other three stream attributes follow the same form.
void specify_subtype_read(subtype_ref first_subtype, tree_ref subp_name, bool is_privately_specified);
bool subtype_write_is_directly_specified(subtype_ref subtype);
tree_ref subtype_specified_write(subtype_ref subtype);
void specify_subtype_write(subtype_ref first_subtype, tree_ref subp_name, bool is_privately_specified);
bool subtype_input_is_directly_specified(subtype_ref subtype);
tree_ref subtype_specified_input(subtype_ref subtype);
void specify_subtype_input(subtype_ref first_subtype, tree_ref subp_name, bool is_privately_specified);
bool subtype_output_is_directly_specified(subtype_ref subtype);
tree_ref subtype_specified_output(subtype_ref subtype);
void specify_subtype_output(subtype_ref first_subtype, tree_ref subp_name, bool is_privately_specified);

bool subtype_external_tag_is_specified(subtype_ref subtype);
bool subtype_external_tag_is_directly_specfied(subtype_ref subtype);
tree_ref subtype_specified_external_tag(subtype_ref subtype);
void specify_subtype_external_tag(subtype_ref first_subtype, tree_ref tag);

// Pack and the subtype's own position.
bool subtype_is_packed(subtype_ref subtype);
// The position struct has no slot for Pack or for the subtype's own position, so these pairs do
// not depend on subtype_rep_spec_span_struct.
source_position_ptr subtype_pack_position(subtype_ref subtype);
void specify_subtype_pack_position(subtype_ref subtype, source_position_ptr position);
source_position_ptr subtype_position(subtype_ref subtype);
void specify_subtype_position(subtype_ref subtype, source_position_ptr position);

// Kind-specific items.
bool fixed_subtype_small_is_specified(subtype_ref fixed_subtype);

bool access_to_obj_subtype_storage_pool_is_specified(subtype_ref access_to_obj_subtype);
tree_ref access_to_obj_subtype_specified_storage_pool(subtype_ref access_to_obj_subtype);
void specify_access_to_obj_subtype_storage_pool(subtype_ref access_to_obj_first_subtype, tree_ref pool);
bool access_to_obj_subtype_storage_size_is_specified(subtype_ref access_to_obj_subtype);
tree_ref access_to_obj_subtype_specified_storage_size(subtype_ref access_to_obj_subtype);
void specify_access_to_obj_subtype_storage_size(subtype_ref access_to_obj_first_subtype, tree_ref size);

bool array_subtype_component_size_is_specified(subtype_ref array_subtype);
bool array_subtype_component_size_is_directly_specified(subtype_ref array_subtype);
tree_ref array_subtype_specified_component_size(subtype_ref array_subtype);
void specify_array_subtype_component_size(subtype_ref array_first_subtype, tree_ref size);
bool array_subtype_components_are_atomic(subtype_ref array_subtype);
bool array_subtype_components_are_directly_specified_atomic(subtype_ref array_subtype);
void specify_array_subtype_components_are_atomic(subtype_ref array_first_subtype);
bool array_subtype_components_are_volatile(subtype_ref array_subtype);
bool array_subtype_components_are_directly_specified_volatile(subtype_ref array_subtype);
void specify_array_subtype_components_are_volatile(subtype_ref array_first_subtype);
bool array_subtype_components_are_asynchronous(subtype_ref array_subtype);
bool array_subtype_components_are_directly_specified_asynchronous(subtype_ref array_subtype);
void specify_array_subtype_components_are_asynchronous(subtype_ref array_first_subtype);
bool array_subtype_components_are_aliased(subtype_ref array_subtype);

bool record_subtype_bit_order_is_specified(subtype_ref record_subtype);
bool record_subtype_bit_order_is_directly_specified(subtype_ref record_subtype);
tree_ref record_subtype_specified_bit_order(subtype_ref record_subtype);
void specify_record_subtype_bit_order(subtype_ref record_first_subtype, tree_ref bit_order);
subtype_ref record_subtype_rep_ancestor(subtype_ref record_subtype);
bool record_subtype_layout_is_specified(subtype_ref record_subtype);
bool record_subtype_layout_is_directly_specified(subtype_ref record_subtype);
void set_record_subtype_layout_is_directly_specified(subtype_ref record_first_subtype);

subtype_ref enumeration_subtype_rep_ancestor(subtype_ref enum_subtype);
bool enumeration_subtype_rep_is_directly_specified(subtype_ref enum_subtype);
bool enumeration_subtype_rep_is_non_confirming(subtype_ref enum_subtype);
void set_enumeration_subtype_rep_is_directly_specified(subtype_ref enum_first_subtype);
void set_enumeration_subtype_rep_is_non_confirming(subtype_ref enum_subtype, bool flag);

bool task_subtype_storage_size_is_specified(subtype_ref task_subtype);
bool task_subtype_storage_size_is_directly_specified(subtype_ref task_subtype);
bool task_subtype_storage_size_is_specified_by_pragma(subtype_ref task_subtype);
tree_ref task_subtype_specified_storage_size(subtype_ref task_subtype);
void specify_task_subtype_storage_size(subtype_ref task_subtype, tree_ref size);
void specify_task_subtype_storage_size_by_pragma(subtype_ref task_subtype, tree_ref size);
bool task_subtype_priority_is_specified(subtype_ref task_subtype);
tree_ref task_subtype_specified_priority(subtype_ref task_subtype);
void specify_task_subtype_priority(subtype_ref task_subtype, tree_ref priority);
bool task_subtype_interrupt_priority_is_specified(subtype_ref task_subtype);
// Ask the interrupt-priority query before using this one: the record has a single priority tree
// for both forms, and only the flags separate them. The protected functions follow the same rule.
tree_ref task_subtype_specified_interrupt_priority(subtype_ref task_subtype);
void specify_task_subtype_interrupt_priority(subtype_ref task_subtype, tree_ref priority);
bool protected_subtype_priority_is_specified(subtype_ref protected_subtype);
tree_ref protected_subtype_specified_priority(subtype_ref protected_subtype);
void specify_protected_subtype_priority(subtype_ref protected_subtype, tree_ref priority);
bool protected_subtype_interrupt_priority_is_specified(subtype_ref protected_subtype);
tree_ref protected_subtype_specified_interrupt_priority(subtype_ref protected_subtype);
void specify_protected_subtype_interrupt_priority(subtype_ref protected_subtype, tree_ref priority);

// Positions: null without "-kspan" or when none was stored; the setters
// store only while spans are kept.
#define REP_POSITION_PAIR(getter, setter) \
  source_position_ptr getter(subtype_ref subtype); \
  void setter(subtype_ref subtype, source_position_ptr position);
// Each use expands to two complete declarations, with the semicolons inside the macro, so the
// lines take none of their own. The getter and setter names are passed separately because they do
// not follow one pattern throughout.
REP_POSITION_PAIR(subtype_alignment_position, specify_subtype_alignment_position)
REP_POSITION_PAIR(subtype_atomic_position, specify_subtype_atomic_position)
REP_POSITION_PAIR(subtype_volatile_position, specify_subtype_volatile_position)
REP_POSITION_PAIR(subtype_asynchronous_position, specify_subtype_asynchronous_position)
REP_POSITION_PAIR(subtype_read_position, specify_subtype_read_position)
REP_POSITION_PAIR(subtype_write_position, specify_subtype_write_position)
REP_POSITION_PAIR(subtype_input_position, specify_subtype_input_position)
REP_POSITION_PAIR(subtype_output_position, specify_subtype_output_position)
REP_POSITION_PAIR(subtype_tag_position, specify_subtype_tag_position)
REP_POSITION_PAIR(enum_subtype_rep_position, specify_enum_subtype_rep_position)
REP_POSITION_PAIR(record_subtype_rep_position, specify_record_subtype_rep_position)
REP_POSITION_PAIR(fixed_subtype_small_position, specify_fixed_subtype_small_position)
REP_POSITION_PAIR(access_to_obj_subtype_storage_pool_position, specify_access_to_obj_subtype_storage_pool_position)
REP_POSITION_PAIR(access_to_obj_subtype_storage_size_position, specify_access_to_obj_subtype_storage_size_position)
REP_POSITION_PAIR(array_subtype_component_size_position, specify_array_subtype_component_size_position)
REP_POSITION_PAIR(array_subtype_component_atomic_position, specify_array_subtype_component_atomic_position)
REP_POSITION_PAIR(array_subtype_component_volatile_position, specify_array_subtype_component_volatile_position)
REP_POSITION_PAIR(array_subtype_component_atomic_asynchronous, specify_array_subtype_component_asynchronous_position)
REP_POSITION_PAIR(record_subtype_bit_order_position, specify_record_subtype_bit_order_position)
REP_POSITION_PAIR(protected_subtype_priority_position, specify_protected_subtype_priority_position)
REP_POSITION_PAIR(protected_subtype_interrupt_priority_position, specify_protected_subtype_interrupt_priority_position)
REP_POSITION_PAIR(task_subtype_storage_size_position, specify_task_subtype_storage_size_position)
REP_POSITION_PAIR(task_subtype_priority_position, specify_task_subtype_priority_position)
REP_POSITION_PAIR(task_subtype_interrupt_priority_position, specify_task_subtype_interrupt_priority_position)
#undef REP_POSITION_PAIR

// The representation items a derived type inherits from its parent (size,
// alignment, atomic, volatile, asynchronous and the four stream attributes,
// then the kind's own: Component_Size and the component flags, Bit_Order,
// task Storage_Size, pragma Pack), each specified but not directly.
void subtype_inherit_rep_items(subtype_ref new_type, subtype_ref parent);
