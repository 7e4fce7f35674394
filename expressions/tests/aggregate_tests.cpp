// Array aggregates resolved through the layer's API (the shape of the
// resolved tree, which no program shows), and the range test that selects
// variants of record aggregates.
#include <gtest/gtest.h>

#include <vector>

#include "expr_fixture.h"
#include "expr_syms.h"
#include "tree_internal.h"
#include "types.h"

namespace {

// The value is given as decimal text, which lets the tests write bounds wider than 32 bits. No
// subtype is passed, unlike new_known_integer_of_subtype further down.
tree_ref itree(const char *v) { return new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, ui_value(v)); }

class AggregateRange : public ExprFixture {
 protected:
  void build_standard() override {
    // Both range tests derive their subtypes from this one type, so no other Standard type is set
    // up here.
    global_std.std_integer = new_signed_integer_first_subtype(itree("-2147483648"), itree("2147483647"));
  }
};

TEST_F(AggregateRange, StaticValueAgainstSubtypeBounds) {
  subtype_ref small = new_secondary_subtype_with_range_constraint(global_std.std_integer, itree("1"), itree("10"));
  // Both bounds belong to the range, so 1 and 10 are inside and their neighbours 0 and 11 are
  // outside. The last two rows take the lowest Integer and a value beyond Integer itself, which
  // must be answered with false rather than with an error.
  struct {
    const char *value;
    bool inside;
  } cases[] = {{"1", true}, {"10", true}, {"5", true}, {"0", false}, {"11", false},
               {"-2147483648", false}, {"9223372036854775807", false}};
  for (const auto &c : cases) EXPECT_EQ(value_is_in_subtype_range(itree(c.value), small), c.inside) << c.value;
}

TEST_F(AggregateRange, BoundsThatAreNotStaticAcceptEveryValue) {
  tree_ref dynamic{expr_current_context(), new_plastic_tree(NULL_SOURCE_POSITION)};
  subtype_ref open = new_secondary_subtype_with_range_constraint(global_std.std_integer, itree("1"), dynamic);
  // 0 lies below the static low bound 1 and is still accepted: one bound that is not static
  // switches off the whole test, not just its own side.
  EXPECT_TRUE(value_is_in_subtype_range(itree("0"), open));
  EXPECT_TRUE(value_is_in_subtype_range(itree("100"), open));
  // A null range with static bounds holds nothing.
  subtype_ref null_range = new_secondary_subtype_with_range_constraint(global_std.std_integer, itree("5"), itree("1"));
  // 3 lies between 1 and 5, so a test that ignored the order of the bounds would wrongly accept
  // it.
  EXPECT_FALSE(value_is_in_subtype_range(itree("3"), null_range));
}

// The third number is made from the other two, so P(3, 14) gives 314. Positions stay distinct as
// long as columns are below 100.
source_position P(uint32_t line, uint32_t col) { return srcpos_make(line, col, static_cast<int32_t>(line * 100 + col)); }
designator_ptr name(const char *text) { return new_dummy_designator(text, P(1, 1)); }

class ArrayAggregates : public ExprFixture {
 protected:
  subtype_ref vector, grid;

  // Gives a type with the positions 0 to last and no literals. The same two trees serve for both
  // pairs of bounds.
  static subtype_ref enumeration(int32_t last) {
    subtype_ref type = new_enumeration_first_subtype();
    tree_ref low = itree("0"), high = new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, long_to_ui(last));
    set_enumeration_first_subtype_bounds(type, low, high, low, high);
    return type;
  }
  static subtype_ref range(subtype_ref type, int32_t low, int32_t high) {
    return new_secondary_subtype_with_range_constraint(type, new_known_integer_of_subtype(low, type),
                                                       new_known_integer_of_subtype(high, type));
  }
  // The indexes are added in the order of the list, one per dimension, so two entries make a
  // two-dimensional array.
  static subtype_ref array_of(subtype_ref component, std::vector<subtype_ref> indices) {
    subtype_ref type = new_array_first_subtype();
    for (subtype_ref index : indices) add_array_index_subtype(type, index);
    set_array_subtype_component_subtype(type, component);
    return type;
  }
  void build_standard() override {
    // The universal and root types span 64 bits, wider than Integer. The literals built below are
    // of the universal type, while the arrays have Integer components.
    global_std.std_universal_integer =
        new_signed_integer_first_subtype(itree("-9223372036854775808"), itree("9223372036854775807"));
    global_std.std_root_integer =
        new_signed_integer_first_subtype(itree("-9223372036854775808"), itree("9223372036854775807"));
    global_std.std_integer = new_signed_integer_first_subtype(itree("-2147483648"), itree("2147483647"));
    global_std.std_boolean = enumeration(1);
    set_subtype_operator_mask(global_std.std_boolean, 0xe3e1c00);
    global_std.std_character = enumeration(255);
    // The sizes matter to the tests: the vector has the indexes 1 to 3, so choices 1 and 3 leave a
    // hole at 2, and each row of the grid takes two values.
    vector = array_of(global_std.std_integer, {range(global_std.std_integer, 1, 3)});
    grid = array_of(global_std.std_integer, {range(global_std.std_integer, 1, 2), range(global_std.std_integer, 1, 2)});
  }
  // The order counts. The compilation unit must exist before its pool is set, and the package is
  // declared while the outer region is current; only then is the package's own region entered,
  // which leaves the tests working inside it.
  void SetUp() override {
    ExprFixture::SetUp();
    current_comp_unit = cu_new_comp_unit();
    current_comp_unit->memory_pool = heap;
    vis_initialize();
    vis_enter_region(new_empty_region(NULL_SYM_REF, 0, false, NESTING_LEVEL_OF_STANDARDS_REGION), 0);
    pkg_sym_ref pkg = new_pkg_sym(name("P"));
    vis_declare(pkg_sym_to_sym(pkg));
    vis_enter_region(pkg_region(pkg), 0);
  }
  void TearDown() override {
    // Symbol state was set up after the base fixture, so it is reset before the base fixture is
    // taken down.
    symbols_reset_state();
    ExprFixture::TearDown();
  }

  static tree_list_ref list_of(tree_struct *tree) { return tree_list_ref{expr_current_context(), tree}; }
  static tree_list_ref literal(const char *value) {
    tree_struct *t = new_known_integer_tree(P(3, 20), ui_value(value), value);
    // The literal is handed over as if already analyzed, with a subtype and a staticness, because
    // the tests start at the resolution of the aggregate.
    t->sem_attributes.typed_sem_info.tree_subtype = global_std.std_universal_integer;
    expr_set_staticness(t, is_static);
    return list_of(t);
  }
  static assoc_list_ptr append(assoc_list_ptr list, assoc_ptr assoc) {
    // A list is started from its first association, so null stands for the empty list. The
    // returned list must be used, as the first call creates it.
    return list == nullptr ? new_assoc_list(assoc) : append_assoc_list(list, assoc);
  }
  static tree_list_ref aggregate(assoc_list_ptr assocs) { return list_of(build_wildcard_aggregate(P(3, 14), assocs)); }
  static assoc_ptr named(const char *choice, tree_list_ref value) {
    return new_named_assoc(new_choice_list(literal(choice)), value);
  }
  // Walks the resolved elements in their linked order and gives the low bound of each choice. An
  // element without a choice, which is what a positional value becomes, is shown as -1; that
  // cannot be mistaken for an index, since the index ranges here start at 1.
  static std::vector<long> choice_lows(tree_struct *resolved) {
    std::vector<long> lows;
    for (array_agg_list_ptr e = resolved->tree_suboperands.aggregate_suboperands.values.array_value; e != nullptr;
         e = e->array_agg_next) {
      if (is_null_subtype_ref(e->array_agg_choice)) {
        lows.push_back(-1);
        continue;
      }
      ui_ptr low = tree_ref_known_integer_value(tree_ref_static_value(subtype_low_bound(e->array_agg_choice)));
      lows.push_back(ui_to_long(low));
    }
    return lows;
  }
};

TEST_F(ArrayAggregates, PositionalAndNamedLevels) {
  assoc_list_ptr positional = nullptr;
  for (const char *v : {"1", "2", "3"}) positional = append(positional, new_positional_assoc(literal(v)));
  tree_ref agg = resolve_aggregate_to_array(aggregate(positional), vector, false);
  const aggregate_suboperands_struct &p = agg.tree_info->tree_suboperands.aggregate_suboperands;
  EXPECT_TRUE(p.is_positional);
  EXPECT_TRUE(p.is_array);
  EXPECT_FALSE(p.has_others);
  EXPECT_EQ(agg.tree_info->tree_error_status, 0);
  EXPECT_EQ(choice_lows(agg.tree_info), (std::vector<long>{-1, -1, -1}));

  // Named values are kept in the order of their choices, not as written.
  assoc_list_ptr reversed = append(append(nullptr, named("2", literal("20"))), named("1", literal("10")));
  // Written as 2 then 1, the choices must come back as 1, 2. The indexes 1 and 2 leave no hole
  // between them, so no error is expected here although the vector runs to 3.
  agg = resolve_aggregate_to_array(aggregate(reversed), vector, false);
  const aggregate_suboperands_struct &n = agg.tree_info->tree_suboperands.aggregate_suboperands;
  EXPECT_FALSE(n.is_positional);
  EXPECT_TRUE(n.is_array);
  EXPECT_EQ(agg.tree_info->tree_error_status, 0);
  EXPECT_EQ(choice_lows(agg.tree_info), (std::vector<long>{1, 2}));
}

TEST_F(ArrayAggregates, OthersInASubaggregateMarksTheWholeAggregate) {
  // Only the first row has an others choice; the second is plain (1, 2), and the outer level is
  // purely positional. The flag expected on the outer aggregate can therefore come from nowhere
  // but the row.
  assoc_list_ptr row = new_assoc_list(new_others_assoc(literal("0")));
  assoc_list_ptr rows = append(append(nullptr, new_positional_assoc(aggregate(row))),
                               new_positional_assoc(aggregate(append(append(nullptr, new_positional_assoc(literal("1"))),
                                                                     new_positional_assoc(literal("2"))))));
  tree_ref agg = resolve_aggregate_to_array(aggregate(rows), grid, false);
  EXPECT_TRUE(agg.tree_info->tree_suboperands.aggregate_suboperands.has_others);
  EXPECT_TRUE(agg.tree_info->tree_suboperands.aggregate_suboperands.is_positional);
  EXPECT_EQ(agg.tree_info->tree_error_status, 0);
}

TEST_F(ArrayAggregates, CopyingLeavesTheSharedInterpretationUntouched) {
  // (1 => 1, 3 => 3): a gap, parked in the copy only.
  assoc_list_ptr gap = append(append(nullptr, named("1", literal("1"))), named("3", literal("3")));
  tree_list_ref shared = aggregate(gap);
  // The last argument asks for a copy, where the other tests pass false. The error about the
  // missing index 2 must land on the new tree.
  tree_ref agg = resolve_aggregate_to_array(shared, vector, true);
  ASSERT_NE(agg.tree_info, shared.tree_info);
  EXPECT_EQ(agg.tree_info->tree_kind, tr_aggregate);
  // This has to be an assertion that ends the test, since the next statement reads through the
  // pointer.
  ASSERT_NE(agg.tree_info->tree_error, nullptr);
  EXPECT_NE(std::string(agg.tree_info->tree_error->error_message).find("does not provide values for all components"),
            std::string::npos);
  // The shared tree must still be as it was built, with its association list unresolved and no
  // array values, so that it can be resolved again against another type.
  const aggregate_suboperands_struct &original = shared.tree_info->tree_suboperands.aggregate_suboperands;
  EXPECT_EQ(shared.tree_info->tree_error_status, 0);
  EXPECT_EQ(original.values.array_value, nullptr);
  EXPECT_FALSE(original.is_array);
  EXPECT_EQ(original.unresolved_value, gap);
}

}  // namespace
