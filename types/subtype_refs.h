// Reference types of the types layer that other front-end folders hold by
// value. types.h is the layer's public header and includes this file first.
#pragma once

#include <cstdint>

struct context_struct;
struct _subtype_struct;

struct subtype_ref {
  context_struct *subtype_ref_context;
  _subtype_struct *subtype_ref_subtype;
};
constexpr subtype_ref NULL_SUBTYPE_REF = {nullptr, nullptr};

// Predefined operators of a type, one bit per operator form.
typedef int32_t operator_mask;

struct _comp_list_struct;

// A component list of a record or protected type, seen through a context.
struct comp_list_ref {
  context_struct *comp_list_ref_context;
  _comp_list_struct *comp_list_ref_comp_list;
};
constexpr comp_list_ref NULL_COMP_LIST_REF = {nullptr, nullptr};

// The kind of a type, read from its first subtype. The order is relied
// upon: 0 to 2 are discrete, 0 to 5 scalar, 0 to 7 elementary, 13 is the
// erroneous (plastic) type, 14 and 15 are partial views.
enum type_kind_enum : uint8_t {
  TYPE_KIND_ENUMERATION = 0,
  TYPE_KIND_SIGNED_INTEGER = 1,
  TYPE_KIND_MODULAR = 2,
  TYPE_KIND_FLOAT = 3,
  TYPE_KIND_ORDINARY_FIXED = 4,
  TYPE_KIND_DECIMAL_FIXED = 5,
  TYPE_KIND_ACCESS_TO_OBJ = 6,
  TYPE_KIND_ACCESS_TO_SUBP = 7,
  TYPE_KIND_ARRAY = 8,
  TYPE_KIND_RECORD = 9,
  TYPE_KIND_TASK = 10,
  TYPE_KIND_PROTECTED = 11,
  TYPE_KIND_CLASSWIDE = 12,
  TYPE_KIND_PLASTIC = 13,
  TYPE_KIND_PRIVATE = 14,
  TYPE_KIND_INCOMPLETE = 15
};

// The hash of a type in profile signatures.
typedef uint32_t type_signature_hash;
