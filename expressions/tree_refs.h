// Reference types of the expression layer that other front-end folders hold
// by value. expressions.h is the layer's public header and includes this
// file first.
#pragma once

#include <cstdint>

struct context_struct;
struct tree_struct;

struct tree_ref {
  context_struct *tree_context;
  tree_struct *tree_info;
};
constexpr tree_ref NULL_TREE_REF = {nullptr, nullptr};

// The same pair; the names only say which kind of tree is expected.
typedef tree_ref tree_list_ref;
typedef tree_ref call_tree_ref;
typedef tree_ref aggregate_tree_ref;
typedef tree_ref indexed_tree_ref;
typedef tree_ref generic_formal_tree_ref;

// The empty interpretation list.
constexpr tree_list_ref NULL_TREE_LIST_REF = {nullptr, nullptr};

// Whether an expression or a subtype is static: `maybe_static` marks what
// lies in a shared generic body and may be static in an instance. Subtype
// records and trees both hold it.
enum staticness_kind_enum : uint8_t { not_static = 0, is_static = 1, maybe_static = 2 };
