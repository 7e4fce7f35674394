// Restriction feature sets: the numbered features that pragma Restrictions
// forbids and that compiled units use, some of them with an integer value;
// the set type with its operations, and its one-line text image as stored
// in information files ("16#" hexadecimal bits "#(" values ")").
#pragma once

#include <cstddef>
#include <cstdint>

struct heap_struct;

typedef uint32_t feature_t;

enum feature_enum : feature_t {
  F_NULL_FEATURE = 0,
  F_TASK_HIERARCHY = 1,
  F_NESTED_FINALIZATION = 2,
  F_ABORT_STATEMENTS = 3,
  F_TERMINATE_ALTERNATIVES = 4,
  F_TASK_ALLOCATORS = 5,
  F_IMPLICIT_HEAP_ALLOCATIONS = 6,
  F_DYNAMIC_PRIORITIES = 7,
  F_ASYNCHRONOUS_CONTROL = 8,
  F_PROTECTED_TYPES = 9,
  F_ALLOCATORS = 10,
  F_LOCAL_ALLOCATORS = 11,
  F_UNCHECKED_DEALLOCATION = 12,
  F_IMMEDIATE_RECLAMATION = 13,
  F_EXCEPTIONS = 14,
  F_FLOATING_POINT = 15,
  F_FIXED_POINT = 16,
  F_UNCHECKED_CONVERSION = 17,
  F_ACCESS_SUBPROGRAMS = 18,
  F_UNCHECKED_ACCESS = 19,
  F_DISPATCH = 20,
  F_IO = 21,
  F_DELAY = 22,
  F_RECURSION = 23,
  F_REENTRANCY = 24,
  F_SELECT_ALTERNATIVES = 25,
  F_TASK_ENTRIES = 26,
  F_PROTECTED_ENTRIES = 27,
  F_STORAGE_AT_BLOCKING = 28,
  F_ASYNCHRONOUS_SELECT_NESTING = 29,
  F_TASKS = 30,
  F_ENTRY_QUEUE_DEPTH = 31,
  F_HAS_VALUE = 32,  // not a feature: set while a valued feature is in the set
  F_STATIC_PRIORITIES = 33,
  F_STREAMS = 34,
  F_EXCEPTION_HANDLERS = 35,
  F_DYNAMIC_INTERRUPTS = 36,
  F_PROTECTED_ALLOCATORS = 37,
  F_LOCAL_PROTECTED_OBJECTS = 38,
  F_REQUEUE = 39,
  F_CALENDAR = 40,
  F_RELATIVE_DELAY = 41,
  F_SELECT_STATEMENTS = 42,
  F_TASK_ATTRIBUTES = 43,
  F_ENUMERATION_MAPS = 44,
  F_WIDE_CHARACTERS = 45,
  F_STATIC_STORAGE_SIZE = 46,
  F_STANDARD_STORAGE_POOLS = 47,
  F_BOOLEAN_ENTRY_BARRIERS = 48,
  F_TASK_TERMINATION = 49,
};

constexpr feature_t FIRST_VALUE_FEATURE = 25;
constexpr feature_t LAST_VALUE_FEATURE = 31;
constexpr feature_t LAST_LANGUAGE_DEFINED_FEATURE = 30;
constexpr feature_t NUM_FEATURES = 50;
constexpr int NUM_VALUE_FEATURES = LAST_VALUE_FEATURE - FIRST_VALUE_FEATURE + 1;

// Room for the longest restriction identifier and its terminator.
constexpr size_t RESTRICTION_IDENTIFIER_SIZE = 32;

struct feature_set_struct {
  int32_t values[NUM_VALUE_FEATURES];  // value of feature 25 + i, -1 when absent
  // One per feature number. Entry 0 is the non-empty flag (set by every
  // addition, never cleared by a removal); entry F_HAS_VALUE is set while
  // the set holds a valued feature.
  uint8_t flags[NUM_FEATURES];
};
typedef feature_set_struct *feature_set_ptr;

extern const feature_set_struct empty_feature_set;

struct feature_set_iterator {
  const feature_set_struct *set;
  feature_t feature;  // the feature returned last
};

bool feature_has_value(feature_t feature);
feature_t feature_from_restriction_identifier(const char *identifier);
void restriction_identifier_from_feature(feature_t feature, char *buffer);

feature_set_struct *new_empty_feature_set(heap_struct *heap);
bool feature_is_in_set(const feature_set_struct *set, feature_t feature);
void add_feature_to_set(feature_set_struct *set, feature_t feature);
void add_feature_with_value_to_set(feature_set_struct *set, feature_t feature, int32_t value);
void remove_feature_from_set(feature_set_struct *set, feature_t feature);
int32_t feature_value(const feature_set_struct *set, feature_t feature);

bool feature_violates_restrictions(feature_t feature, const feature_set_struct *restrictions);
bool feature_with_value_violates_restrictions(feature_t feature, int32_t value,
                                              const feature_set_struct *restrictions);
bool features_violate_restrictions(const feature_set_struct *used, const feature_set_struct *restricted);

void merge_used_features(const feature_set_struct *set, feature_set_struct *superset);
void merge_restricted_features(const feature_set_struct *set, feature_set_struct *superset);

void start_feature_set_iterator(feature_set_iterator *iterator, const feature_set_struct *set);
feature_t get_next_feature(feature_set_iterator *iterator);

feature_t feature_for_dependence_on_lib_unit(const char *unit_name);

// The image in a static buffer that the next call overwrites.
const char *feature_set_image(const feature_set_struct *set);
// The set an image denotes, on `heap`; null when the text is malformed.
feature_set_struct *feature_set_value(const char *image, heap_struct *heap);

void print_feature_set(const feature_set_struct *set);
