// Debugging dump of expression trees and of their typed attributes on the
// standard output stream. Nothing in the compiler's flow calls it: it is
// entered from a debugger or from temporary diagnostic code.
#include <cstdio>

#include "diag.h"
#include "sym_names.h"
#include "tree_internal.h"

namespace {

// Deepest indent level that print_tree still prints. The test is "greater than", so a root at
// level 0 shows nodes at levels 0 to 4; a node at level 4 still writes its operand labels, but the
// operands themselves, at level 5, print nothing. This also bounds the recursion on deep trees.
constexpr int MAX_PRINTED_LEVEL = 4;

// Writes one tab per level and no newline, so the caller can go on with printf on the same line.
// Level 0 or below writes nothing.
void prefix(int indent_level) {
  for (int i = 0; i < indent_level; ++i) std::fputc('\t', stdout);
}

// Writes a complete line: tabs, text, newline. Use prefix with printf instead when the line
// carries a formatted value.
void line(int indent_level, const char *text) {
  prefix(indent_level);
  std::fputs(text, stdout);
  std::fputc('\n', stdout);
}

// Carries the parent's context down to an operand before it is printed. A null operand, or a
// parent without a context, leaves the reference exactly as it was, which is why callers may pass
// nullptr to mean "keep the operand's own context".
tree_ref operand(context_ptr context, tree_ref tree) {
  if (is_null_tree_ref(tree) || context == nullptr) return tree;
  return tree_with_improved_context(context, tree);
}

// The label line, then the operand one level deeper.
void print_operand(int indent_level, const char *label, context_ptr context, tree_ref tree) {
  line(indent_level, label);
  // A null operand is not filtered out here: print_tree reports it as "Tree is NULL" one level
  // deeper, so a missing operand is visible under its label. With indent_level 1 that text is
  // preceded by two tabs.
  print_tree(operand(context, tree), indent_level + 1);
}

// Counterpart of print_operand for a symbol. The symbol is read through the node's context when
// there is one, and printed as stored otherwise.
void print_symbol(int indent_level, const char *label, context_ptr context, sym_ref sym) {
  line(indent_level, label);
  // Tested before the improvement step and print_sym, so neither of them receives a null symbol
  // from here.
  if (sym.sym_ref_sym == nullptr) {
    line(indent_level + 1, "NULL_SYM_REF");
    return;
  }
  print_sym(context != nullptr ? sym_with_improvement(context, sym) : sym);
}

// Subtype recorded in the node's typed attributes, seen through the context if there is one.
// NULL_SUBTYPE_REF covers two cases: a class for which typed_sem_info is not consulted, and a
// typed node whose subtype is not set.
subtype_ref own_subtype(context_ptr context, const tree_struct *t) {
  // Must come before the read below: for these two classes typed_sem_info is not the place to look
  // for a subtype.
  if (t->tree_class == cl_other || t->tree_class == cl_callable) return NULL_SUBTYPE_REF;
  subtype_ref subtype = t->sem_attributes.typed_sem_info.tree_subtype;
  if (is_null_subtype_ref(subtype) || context == nullptr) return subtype;
  return subtype_with_improvement(context, subtype);
}

// The value lines of a static call, attribute, conversion, qualified
// expression or operator.
void print_static_value(int indent_level, tree_ref tree) {
  tree_struct *t = tree.tree_info;
  // The class test comes first so that the staticness field is read only for typed and range
  // nodes. Anything not marked is_static prints no value line at all.
  if (!tree_is_typed_or_range(t) || t->sem_attributes.typed_sem_info.tree_staticness_kind != is_static) return;
  // Checked before the subtype is looked up, so a raising value is reported even when the node has
  // no subtype, and no attempt is made to format it as a number.
  if (known_value_is_raising(t->sem_attributes.typed_sem_info.tree_known_value.known_value_word)) {
    prefix(indent_level);
    std::fputs("value raises exception", stdout);
    return;
  }
  // The subtype decides how the known value is read: real subtypes go through the ur_ptr query,
  // discrete ones through the ui_ptr query. With no subtype, or one that is neither, nothing is
  // printed.
  subtype_ref subtype = own_subtype(tree.tree_context, t);
  if (is_null_subtype_ref(subtype)) return;
  if (subtype_is_real(subtype)) {
    ur_ptr value = tree_ref_known_real_value(tree);
    // A node can be static and still have no known value; the line is then left out rather than
    // printed empty.
    if (!known_value_is_present(value)) return;
    prefix(indent_level);
    std::printf("static value is %s\n", ur_image(value));
  } else if (subtype_is_discrete(subtype)) {
    ui_ptr value = tree_ref_known_integer_value(tree);
    if (!known_value_is_present(value)) return;
    prefix(indent_level);
    std::printf("static value is %s\n", ui_image(value));
  }
}

// Gives the text for an operator in two steps: overloadable operators use their operator symbol,
// and the remaining ones that have no such symbol to show get a fixed upper-case name from the
// switch. A null info or an operator that neither step covers is reported through internal_msg and
// yields an empty string, so the result can go straight to printf.
const char *binary_operator_name(const operator_info *info) {
  if (info == nullptr) {
    internal_msg(NULL_SOURCE_POSITION, "", "Print_tree called with binary operator");
    return "";
  }
  operator_enum op = static_cast<operator_enum>(info->operator_name);
  // The range test guards the index into operator_sets and has to stay on the left of the &&. An
  // op equal to or above OPERATOR_COUNT skips the table and goes on to the switch.
  if (op < OPERATOR_COUNT && operator_sets[op]->operator_is_overloadable) return operator_symbol_of_op(op);
  switch (op) {
    case op_and_then: return "AND_THEN";
    case op_in: return "IN";
    case op_not_in: return "NOT_IN";
    case op_or_else: return "OR_ELSE";
    case op_range: return "DOT_DOT";
    default: break;
  }
  internal_msg(NULL_SOURCE_POSITION, "", "Print_tree called with binary operator");
  return "";
}

// An attribute kind without a case here gives an empty string, so the dump line simply ends after
// its colon. To have a further attribute shown by name, add its case.
const char *attribute_name(attribute_kind_enum kind) {
  switch (kind) {
    case attr_base: return "BASE";
    case attr_class: return "CLASS";
    case attr_constrained: return "CONSTRAINED";
    case attr_first: return "FIRST";
    case attr_image: return "IMAGE";
    case attr_img: return "IMG";
    case attr_last: return "LAST";
    case attr_length: return "LENGTH";
    case attr_max: return "MAX";
    case attr_min: return "MIN";
    case attr_pos: return "POS";
    case attr_pred: return "PRED";
    case attr_range: return "RANGE";
    case attr_succ: return "SUCC";
    case attr_val: return "VAL";
    case attr_value: return "VALUE";
    case attr_wide_image: return "WIDE_IMAGE";
    case attr_wide_value: return "WIDE_VALUE";
    case attr_width: return "WIDTH";
    default: return "";
  }
}

// Returns the whole line, label included, so print_call can hand it to line(). The return after
// the switch catches a value that matches none of the enumerators.
const char *tagged_kind_line(tagged_kind_enum kind) {
  switch (kind) {
    case no_tag: return "tagged_kind: no_tag";
    case dynamic_tag: return "tagged_kind: dynamic_tag";
    case static_tag: return "tagged_kind: static_tag";
    case tag_indeterminate: return "tagged_kind: tag_indeterminate";
  }
  return "tagged_kind: no_tag";
}

// Prints a call in a fixed order: static value if known, the called name, the number of actuals,
// then the actuals in two passes over the same call, first the non-controlling and then the
// controlling ones. The printed order can therefore differ from the order of the actuals in the
// list.
void print_call(int indent_level, tree_ref tree) {
  const call_suboperands_struct &c = tree.tree_info->tree_suboperands.call_suboperands;
  print_static_value(indent_level, tree);
  print_operand(indent_level, "call_subtree.call_name:", tree.tree_context, c.call_name);
  prefix(indent_level);
  std::printf("call_subtree.number_of_actuals:\t   %2d\n", static_cast<int>(c.number_of_actuals));
  // Without actuals neither heading is printed and no iterator is started.
  if (c.number_of_actuals < 1) return;
  actual_iterator iter;
  line(indent_level, "call_subtree.call_actuals: (non-controlling) ");
  start_non_controlling_iter_over(&iter, tree);
  // The iterator signals its end by a list reference whose tr_list_ptr is null, so the loop tests
  // the list element and not its expression. An element with a null expression does not stop the
  // loop; print_tree shows it as "Tree is NULL".
  for (actual_list_ref a = get_next_actual(&iter); a.tr_list_ptr != nullptr; a = get_next_actual(&iter))
    print_tree(actual_expr(a), indent_level + 1);
  line(indent_level, "call_subtree.call_controlling: ");
  start_controlling_iter_over(&iter, tree);
  for (actual_list_ref a = get_next_actual(&iter); a.tr_list_ptr != nullptr; a = get_next_actual(&iter)) {
    tree_ref expr = actual_expr(a);
    print_tree(expr, indent_level + 1);
    // The tagged kind is read from the node itself, hence the null test, which print_tree above
    // does not need. The line stands at the level of the heading, not at that of the actual, so it
    // follows the whole subtree it belongs to.
    if (!is_null_tree_ref(expr)) line(indent_level, tagged_kind_line(tree_tagged_kind(expr.tree_info)));
  }
}

// For nodes whose target subtype is the node's own subtype, as with conversions and qualified
// expressions. It reads the subtype through own_subtype, so a missing one is shown as a marker
// under the label.
void print_subtype_operand(int indent_level, const char *label, context_ptr context, const tree_struct *t) {
  line(indent_level, label);
  subtype_ref subtype = own_subtype(context, t);
  if (is_null_subtype_ref(subtype)) {
    prefix(indent_level);
    std::fputs("NULL_SUBTYPE_REF", stdout);
  } else {
    print_subtype(subtype);
  }
}

// Chooses between record and array components by the node's subtype and by the aggregate's
// is_array flag. A null or plastic subtype tells nothing about the shape, so it is handled with
// the array subtypes, and components are then printed only if is_array is set.
void print_aggregate(int indent_level, tree_ref tree) {
  tree_struct *t = tree.tree_info;
  const aggregate_suboperands_struct &a = t->tree_suboperands.aggregate_suboperands;
  subtype_ref subtype = own_subtype(tree.tree_context, t);
  if (!is_null_subtype_ref(subtype) && !subtype_is_plastic(subtype) && !subtype_is_array(subtype)) {
    // The subtype is known and is not an array, yet the aggregate is marked as one: the component
    // list is not walked as a record list, and the OTHERS part is not printed either.
    if (a.is_array) return;
    record_agg_list_iterator iter;
    start_record_agg_list_iter_over(&iter, tree);
    for (record_agg_list_ref v = get_next_record_agg_list_value(&iter); v.tr_list_ptr != nullptr;
         v = get_next_record_agg_list_value(&iter))
      print_operand(indent_level, "aggregate_subtree expression:", nullptr, record_agg_expr(v));
  } else if (a.is_array) {
    array_agg_list_iterator iter;
    // The iterator is started on the tree reference, not on the bare node. Its expressions are
    // then printed with a nullptr context, which leaves each reference as the iterator delivered
    // it instead of improving it a second time.
    start_array_agg_list_iter_over(&iter, tree);
    for (array_agg_list_ref v = get_next_array_agg_list_value(&iter); v.tr_list_ptr != nullptr;
         v = get_next_array_agg_list_value(&iter)) {
      subtype_ref choice = array_agg_expr_choice(v);
      // Choices are shown for named associations only. In a positional aggregate the components
      // follow each other without bounds in the dump.
      if (!a.is_positional && !is_null_subtype_ref(choice)) {
        tree_ref low = subtype_low_bound(choice), high = subtype_high_bound(choice);
        // Both bounds are needed to print the pair. For a choice such as 1 .. 3 two trees follow,
        // for 1 and for 3; if either bound is missing, a range attribute reference built from the
        // choice is printed in their place.
        if (!is_null_tree_ref(low) && !is_null_tree_ref(high)) {
          line(indent_level, "aggregate_subtree low and high bounds :");
          print_tree(low, indent_level + 1);
          print_tree(high, indent_level + 1);
        } else {
          print_operand(indent_level, "aggregate_subtree range :", nullptr,
                        subtype_bounds_range_attribute_reference(choice));
        }
      }
      print_operand(indent_level, "aggregate_subtree expression:", nullptr, array_agg_expr(v));
    }
  }
  // Shared by record and array aggregates. This expression is taken from the node directly and not
  // through an iterator, so here the aggregate's context has to be applied.
  if (a.has_others && !is_null_tree_ref(a.others))
    print_operand(indent_level, "aggregate_subtree OTHERS expression", tree.tree_context, a.others);
}

}  // namespace

// Ends its line with a newline, which print_tree relies on to finish the header line of a node. A
// null reference prints nothing, and a class value without a case is reported through
// internal_msg.
void print_class(tree_ref tree) {
  if (is_null_tree_ref(tree)) return;
  switch (tree.tree_info->tree_class) {
    case cl_typed: std::puts("tree_class: typed"); return;
    case cl_callable: std::puts("tree_class: callable"); return;
    case cl_subtype: std::puts("tree_class: subtype"); return;
    case cl_range: std::puts("tree_class: range"); return;
    case cl_other: std::puts("tree_class: other"); return;
  }
  internal_msg(NULL_SOURCE_POSITION, "", "Print_tree called with unexpected tree_class");
}

// Prints one node and, through print_operand and the helpers above, its operands at indent_level +
// 1. The first line holds the node's address, kind and class; the lines below it use the same
// indentation. The switch returns from every case, so control gets past it only for a kind without
// a case.
void print_tree(tree_ref tree, int indent_level) {
  // Has to precede any output: the cut-off leaves no trace of its own, only a label with nothing
  // under it.
  if (indent_level > MAX_PRINTED_LEVEL) return;
  tree_struct *t = tree.tree_info;
  if (t == nullptr) {
    line(indent_level, "Tree is NULL");
    return;
  }
  context_ptr context = tree.tree_context;
  int inner = indent_level;  // labels and value lines share the node's prefix
  prefix(indent_level);
  // No newline here: the kind and the class are appended to this line by the cases below.
  std::printf("tree :%8p  ", static_cast<void *>(t));
  // Completes the line begun with the address: kind text first, then print_class, which adds the
  // class and the newline. A case must call it before it prints any label.
  auto header = [&](const char *text) {
    std::fputs(text, stdout);
    print_class(tree);
  };
  switch (t->tree_kind) {
    // A token first closes the address line and then shares the message with predefined operators.
    // The kind is printed as its enumerator's number.
    case tr_token:
      std::fputc('\n', stdout);
      [[fallthrough]];
    case tr_predefined_operator:
      prefix(indent_level);
      std::printf("Print_tree not yet supported for tree_kind %5d\n", static_cast<int>(t->tree_kind));
      return;
    case tr_sym:
      header("tree_kind: sym  ");
      print_symbol(inner, "sym_subtree.sym:", context, t->tree_suboperands.sym_suboperands.sym);
      return;
    case tr_call:
      header("tree_kind: call  ");
      print_call(inner, tree);
      return;
    case tr_assign: {
      const assign_suboperands_struct &a = t->tree_suboperands.assign_suboperands;
      header("tree_kind: assign  ");
      print_operand(inner, "assign_subtree.assign_target:", context, a.assign_target);
      print_operand(inner, "assign_subtree.assign_source:", context, a.assign_source);
      return;
    }
    case tr_allocator: {
      const allocator_suboperands_struct &a = t->tree_suboperands.allocator_suboperands;
      header("tree_kind: allocator  ");
      // The allocator's two forms are told apart by the subtype: when it is null the
      // initialization expression is shown, otherwise only the subtype is printed.
      if (is_null_subtype_ref(a.allocator_subtype)) {
        print_operand(inner, "allocator_subtree.allocator_initialization:", context, a.allocator_initialization);
      } else {
        line(inner, "allocator_subtree.allocator_subtype:");
        print_subtype(context != nullptr ? subtype_with_improvement(context, a.allocator_subtype)
                                         : a.allocator_subtype);
      }
      return;
    }
    case tr_dereference:
      header("tree_kind: dereference  ");
      print_operand(inner, "dereference_subtree.dereference_name:", context,
                    t->tree_suboperands.dereference_suboperands.dereference_name);
      return;
    case tr_indexed: {
      header("tree_kind: indexed ");
      print_operand(inner, "indexed_subtree.indexed_prefix:", context, t->tree_suboperands.indexed_suboperands.indexed_prefix);
      line(inner, "indexed_subtree.indexed_list:");
      index_iterator iter;
      start_index_iter_over(&iter, tree);
      // Here the end of the list is a null tree reference, unlike the actual and aggregate
      // iterators, which end on a null list pointer.
      for (tree_ref index = get_next_index(&iter); !is_null_tree_ref(index); index = get_next_index(&iter))
        print_tree(index, inner + 1);
      return;
    }
    case tr_slice:
      header("tree_kind: slice");
      print_operand(inner, "slice_subtree.slice_prefix:", context, t->tree_suboperands.slice_suboperands.slice_prefix);
      line(inner, "slice_subtree.slice_range:");
      return;
    case tr_selected:
      header("tree_kind: selected ");
      print_operand(inner, "selected_subtree.selected_prefix:", context,
                    t->tree_suboperands.selected_suboperands.selected_prefix);
      print_symbol(inner, "selected_subtree.selected_name:", context, t->tree_suboperands.selected_suboperands.selected_name);
      return;
    case tr_attribute: {
      const attribute_suboperands_struct &a = t->tree_suboperands.attribute_suboperands;
      header("tree_kind: attribute");
      print_static_value(inner, tree);
      prefix(inner);
      std::printf("attribute_subtree.attribute_kind:%s\n", attribute_name(a.attribute_kind));
      print_operand(inner, "attribute_subtree.attribute_prefix:", context, a.attribute_prefix);
      return;
    }
    case tr_conversion:
      header("tree_kind: conversion");
      print_static_value(inner, tree);
      print_operand(inner, "conversion_subtree.conversion_operand:", context,
                    t->tree_suboperands.conversion_suboperands.conversion_operand);
      // The target of the conversion is not an operand of its own; it is the node's subtype, and
      // so t is passed and not a suboperand.
      print_subtype_operand(inner, "conversion_subtree.tree_subtype:", context, t);
      return;
    case tr_qualified:
      header("tree_kind: qualified");
      print_static_value(inner, tree);
      print_operand(inner, "qualified_subtree.qualified_operand:", context,
                    t->tree_suboperands.qualified_suboperands.qualified_operand);
      print_subtype_operand(inner, "qualified_subtree.tree_subtype:", context, t);
      return;
    case tr_aggregate:
      header("tree_kind: aggregate ");
      print_aggregate(inner, tree);
      return;
    case tr_binary_operator: {
      const binary_operator_suboperands_struct &b = t->tree_suboperands.binary_operator_suboperands;
      header("tree_kind: binary_operator  ");
      print_static_value(inner, tree);
      prefix(inner);
      std::printf("binary_operator_subtree.binary_operator:%s\n", binary_operator_name(b.binary_operator));
      print_operand(inner, "binary_operator_subtree.left_operand:", context, b.left_operand);
      print_operand(inner, "binary_operator_subtree.right_operand:", context, b.right_operand);
      return;
    }
    case tr_unary_operator: {
      const unary_operator_suboperands_struct &u = t->tree_suboperands.unary_operator_suboperands;
      header("tree_kind: unary_operator  ");
      print_static_value(inner, tree);
      prefix(inner);
      // A missing operator gives an empty name after the colon. Unlike the binary case, this is
      // not reported through internal_msg.
      std::printf("unary_operator_subtree.unary_operator:%s\n",
                  u.unary_operator != nullptr
                      ? operator_symbol_of_op(static_cast<operator_enum>(u.unary_operator->operator_name))
                      : "");
      print_operand(inner, "unary_operator_subtree.operand:", context, u.operand);
      return;
    }
    case tr_known_integer: {
      header("tree_kind: known_integer  ");
      ui_ptr value = tree_ref_known_integer_value(tree);
      prefix(inner);
      std::printf("known_integer_subtree.known_integer_value:%s\n",
                  known_value_is_present(value) ? ui_image(value) : "");
      return;
    }
    case tr_known_real: {
      header("tree_kind: known_real  ");
      ur_ptr value = tree_ref_known_real_value(tree);
      prefix(inner);
      std::printf("known_real_subtree.known_real_value:%s\n", known_value_is_present(value) ? ur_image(value) : "");
      return;
    }
    case tr_character_literal:
      header("tree_kind: character_literal  ");
      line(inner, "character_literal_subtree.character_value:");
      // The label is printed in either case, so a literal without a character value shows the
      // label alone.
      if (t->tree_suboperands.character_literal_suboperands.character_value != nullptr)
        print_designator(t->tree_suboperands.character_literal_suboperands.character_value);
      return;
    case tr_string_literal: {
      const char *text = t->tree_suboperands.string_literal_suboperands.string_value;
      header("tree_kind: string_literal  ");
      prefix(inner);
      std::printf("string_literal_subtree.string_value:%s\n", text != nullptr ? text : "");
      return;
    }
    case tr_null_literal:
      line(indent_level, "tree_kind: null_literal");
      print_class(tree);
      return;
    case tr_plastic:
      header("tree_kind: plastic  ");
      return;
    case tr_generic_formal:
      std::puts("tree_kind: generic_formal  ");
      return;
    case tr_box:
      std::puts("tree_kind: box");
      return;
  }
  // Reached when tree_kind matches no case. The newline closes the address line so that the
  // message does not run on from it.
  std::fputc('\n', stdout);
  internal_msg(NULL_SOURCE_POSITION, "", "Print_tree called with unexpected tree_kind");
}

// Entry for a whole tree, starting at level 0. A null reference prints nothing here, whereas
// print_tree would write "Tree is NULL".
void print_tree_ref(tree_ref tree) {
  if (is_null_tree_ref(tree)) return;
  print_tree(tree, 0);
}

// Entry for a bare node pointer, handy in a debugger. The reference gets a null context, so
// symbols, subtypes and operands are shown as they are stored in the nodes, without any
// improvement.
void print_tree_ptr(tree_struct *tree) {
  if (tree == nullptr) return;
  print_tree(new_tree_ref(nullptr, tree), 0);
}

void print_typed_attributes(tree_ref tree) {
  tree_struct *t = tree.tree_info;
  if (t == nullptr) return;
  // This only binds the reference. Its fields are read further down, after the class test that
  // admits typed and range nodes.
  const typed_sem_attributes &a = t->sem_attributes.typed_sem_info;
  std::puts("tree->sem_attributes:");
  subtype_ref subtype = own_subtype(tree.tree_context, t);
  // A subtype node keeps its subtype in subtype_sem_info, so this replaces whatever own_subtype
  // returned. It is taken as stored, without the context's improvement.
  if (t->tree_class == cl_subtype) subtype = t->sem_attributes.subtype_sem_info.tree_subtype;
  if (is_null_subtype_ref(subtype)) {
    std::puts("  typed_sem_info.tree_subtype is NULL_SUBTYPE_REF");
  } else {
    std::puts("  typed_sem_info.tree_subtype:");
    print_subtype(subtype);
  }
  // The remaining lines describe typed_sem_info, so other classes stop here. A callable node, for
  // example, prints the heading and the NULL_SUBTYPE_REF line and nothing more.
  if (t->tree_class != cl_typed && t->tree_class != cl_range) return;
  std::printf("  typed_sem_info.tree_staticness_kind: %8d \n", static_cast<int>(a.tree_staticness_kind));
  std::printf("  typed_sem_info.tree_is_variable: %8d \n", static_cast<int>(a.tree_is_variable));
  std::printf("  typed_sem_info.tree_is_aliased: %8d \n", static_cast<int>(a.tree_is_aliased));
  std::printf("  typed_sem_info.tree_is_wildcard: %8d \n", static_cast<int>(a.tree_is_wildcard));
  const wildcard_info &w = a.tree_wildcard;
  // The next two lines carry the same label: the first shows minimum_class, the second
  // maximum_class.
  std::printf("  typed_sem_info.tree_wildcard_extra: %u\n", static_cast<unsigned>(w.wc_wildcard_extra.minimum_class));
  std::printf("  typed_sem_info.tree_wildcard_extra: %u\n", static_cast<unsigned>(w.wc_wildcard_extra.maximum_class));
  std::printf("  typed_sem_info.tree_visibility: %d\n", static_cast<int>(w.wc_visibility));
  // The operator sets are printed in hexadecimal, the fields above them in decimal.
  std::printf("  typed_sem_info.tree_required_operators: %8x\n", static_cast<unsigned>(w.wc_required_operators));
  std::printf("  typed_sem_info.tree_possible_operators: %8x\n", static_cast<unsigned>(w.wc_possible_operators));
  if (w.wc_visibility_region.region_ref_region == nullptr) {
    std::puts("  typed_sem_info.tree_visibility_region is NULL_REGION_REF");
  } else {
    std::puts("  typed_sem_info.tree_visibility_region:");
    print_region(w.wc_visibility_region);
  }
  // The subtype is needed as well as the value, because it decides which member of
  // tree_known_value is read: the integer one for discrete subtypes, the real one for real
  // subtypes.
  if (!known_value_is_present(a.tree_known_value.known_value_word) || is_null_subtype_ref(subtype)) return;
  if (subtype_is_discrete(subtype)) {
    std::printf("  typed_sem_info.tree_known_integer_value: %s\n", ui_image(a.tree_known_value.known_integer_value));
  } else if (subtype_is_real(subtype)) {
    std::printf("  typed_sem_info.tree_known_integer_value: %s\n", ur_image(a.tree_known_value.known_real_value));
  } else if (subtype_is_string(subtype)) {
    std::fputs("  typed_sem_info.tree_known_string_value: NYI", stdout);
  } else {
    std::fputs("  Unexpected subtype for tree with known value", stdout);
  }
}
