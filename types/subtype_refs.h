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
