// Reference types of the expression layer that other front-end folders hold
// by value. expressions.h is the layer's public header and includes this
// file first.
#pragma once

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
