// The walk over resolved trees, on trees built through the layer's API in a
// library-level package region: freezing switched on by static trees,
// statements and enumeration representation aggregates, the
// preelaborability messages and their sharing of one key, source spans and
// the access-prefix query.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "expr_fixture.h"
#include "expr_syms.h"
#include "p_error_recovery.h"
#include "spell.h"
#include "tree_internal.h"
#include "types.h"

namespace {

tree_ref itree(const char *v) { return new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, ui_value(v)); }
tree_ref rtree(const char *v) { return new_known_real_tree_ref_from_ur(NULL_SOURCE_POSITION, ur_value(v)); }

std::string stderr_of(const std::function<void()> &report) {
  testing::internal::CaptureStderr();
  report();
  return testing::internal::GetCapturedStderr();
}

size_t count_of(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

source_position P(uint32_t line, uint32_t col) { return srcpos_make(line, col, static_cast<int32_t>(line * 100 + col)); }
designator_ptr name(const char *text) { return new_dummy_designator(text, P(1, 1)); }

tree_walk_actions no_actions() { return tree_walk_actions{}; }
tree_walk_actions preelab_actions() {
  tree_walk_actions actions{};
  actions.check_preelaborability = true;
  return actions;
}

class TreeWalk : public ExprFixture {
 protected:
  subtype_ref small;  // a declared integer type nobody has frozen yet

  void build_standard() override {
    global_std.std_universal_integer =
        new_signed_integer_first_subtype(itree("-9223372036854775808"), itree("9223372036854775807"));
    global_std.std_root_integer =
        new_signed_integer_first_subtype(itree("-9223372036854775808"), itree("9223372036854775807"));
    global_std.std_integer = new_signed_integer_first_subtype(itree("-2147483648"), itree("2147483647"));
    global_std.std_universal_real = new_float_first_subtype(itree("15"));
    global_std.std_root_real = new_float_first_subtype(itree("15"));
    global_std.std_universal_fixed = new_ordinary_fixed_first_subtype(rtree("0.001"), rtree("-1000.0"), rtree("1000.0"));
  }
  void SetUp() override {
    ExprFixture::SetUp();
    current_comp_unit = cu_new_comp_unit();
    current_comp_unit->memory_pool = heap;
    vis_initialize();
    vis_enter_region(new_empty_region(NULL_SYM_REF, 0, false, NESTING_LEVEL_OF_STANDARDS_REGION), 0);
    pkg_sym_ref pkg = new_pkg_sym(name("P"));
    vis_declare(pkg_sym_to_sym(pkg));
    vis_enter_region(pkg_region(pkg), 0);
    declared(global_std.std_integer, "Integer");
    small = declared(new_signed_integer_first_subtype(itree("0"), itree("9")), "Small");
    err_new_comp_unit();
  }
  void TearDown() override {
    sourcepos_spanning_info_needed = 0;
    symbols_reset_state();
    ExprFixture::TearDown();
  }

  static subtype_ref declared(subtype_ref type, const char *text) {
    subtype_sym_ref sym = new_subtype_sym(name(text));
    set_subtype_sym_subtype(sym, type);
    set_subtype_originating_sym_if_null(type, subtype_sym_to_sym(sym));
    vis_declare(subtype_sym_to_sym(sym));
    return type;
  }
  static bool frozen(subtype_ref type) { return sym_is_frozen(subtype_originating_sym(type)); }
  static tree_ref ref(tree_struct *tree) { return tree_ref{expr_current_context(), tree}; }

  // A static literal of the type.
  static tree_struct *literal(subtype_ref type, const char *value, source_position at = P(3, 20)) {
    tree_struct *t = new_known_integer_tree(at, ui_value(value), value);
    t->sem_attributes.typed_sem_info.tree_subtype = type;
    expr_set_staticness(t, is_static);
    return t;
  }
  // A name of an object of the type, resolved: typed and not static.
  static tree_struct *object_name(subtype_ref type, obj_kind_enum kind, const char *text,
                                  source_position at = P(4, 1)) {
    obj_sym_ref obj = kind == OBJ_KIND_DISCRIM ? new_discrim_sym(name(text))
                                               : new_stand_alone_obj_sym(name(text), false, false);
    obj.sym_ref_sym->obj_sym_subtype = type;
    tree_struct *t = new_sym_tree(at, obj_sym_to_sym(obj));
    t->tree_class = cl_typed;
    t->sem_attributes.typed_sem_info.tree_subtype = type;
    return t;
  }
  // A call of a parameterless function returning the type, not static.
  static tree_struct *function_call(subtype_ref type, source_position at = P(4, 10)) {
    subp_sym_ref f = new_subp_sym(name("F"));
    tree_struct *fname = new_sym_tree(at, subp_sym_to_sym(f));
    fname->tree_class = cl_callable;
    tree_struct *call = new_call_tree(at, cl_typed, ref(fname), new_parameterless_function_profile(type), 0,
                                      nullptr, nullptr);
    call->sem_attributes.typed_sem_info.tree_subtype = type;
    return call;
  }
  static tree_struct *sum(tree_struct *left, tree_struct *right, source_position at) {
    tree_struct *t = new_binary_operator_tree(at, nullptr, ref(left), ref(right));
    t->tree_class = cl_typed;
    t->sem_attributes.typed_sem_info.tree_subtype = global_std.std_integer;
    return t;
  }
  static void enter_statements() { vis_top_view()->region_view_visible_mark = REGION_SEEN_WHOLE; }
};

TEST_F(TreeWalk, NullTreeComesBackWithNothingDone) {
  tree_walk_actions all{true, true, true, true, true, true};
  std::string out = stderr_of([&] {
    tree_ref result = walk_tree(NULL_TREE_REF, all);
    EXPECT_TRUE(is_null_tree_ref(result));
    EXPECT_TRUE(is_null_tree_ref(walk_enumeration_aggregate_tree(NULL_TREE_REF, all)));
    freeze_tree(NULL_TREE_REF);
  });
  EXPECT_EQ(out, "");
}

// A static expression freezes where it occurs in a declaration, even when
// the walk was not asked to freeze; not inside statements and not in the
// aggregate of an enumeration representation clause.
TEST_F(TreeWalk, StaticTreesFreezeOnlyInDeclarations) {
  tree_ref in_enum_clause = ref(literal(small, "3"));
  walk_enumeration_aggregate_tree(in_enum_clause, no_actions());
  EXPECT_FALSE(frozen(small));
  EXPECT_EQ(walking_enumeration_aggregate, 0);

  region_view_struct *view = vis_top_view();
  logical_position saved = view->region_view_visible_mark;
  enter_statements();
  walk_tree(ref(literal(small, "3")), no_actions());
  EXPECT_FALSE(frozen(small));
  view->region_view_visible_mark = saved;

  tree_ref in_declaration = ref(literal(small, "3"));
  EXPECT_EQ(walk_tree(in_declaration, no_actions()).tree_info, in_declaration.tree_info);
  EXPECT_TRUE(frozen(small));
}

// The freezing reaches the operands of operators, and freeze_tree freezes
// the names of a non-static tree too; a box is never frozen.
TEST_F(TreeWalk, FreezingReachesOperandsButNotBoxes) {
  subtype_ref other = declared(new_signed_integer_first_subtype(itree("0"), itree("5")), "Other");
  tree_struct *box = new_box_tree(P(3, 1));
  walk_tree(ref(box), tree_walk_actions{true, false, false, false, false, false});
  tree_struct *operand = object_name(other, OBJ_KIND_STAND_ALONE, "V");
  freeze_tree(ref(sum(operand, literal(small, "1"), P(4, 3))));
  EXPECT_TRUE(frozen(other));
  EXPECT_TRUE(frozen(small));
}

// An aggregate whose subtype resolution has not set is walked as an array
// aggregate: its element expressions are reached.
TEST_F(TreeWalk, AggregateWithoutSubtypeIsWalkedAsArray) {
  tree_struct *agg = new_aggregate_tree(P(5, 1), NULL_TREE_REF, NULL_TREE_REF, true, false, nullptr);
  agg->tree_class = cl_typed;
  array_agg_list_ptr values = nullptr;
  append_to_array_agg_list(&values, ref(object_name(small, OBJ_KIND_STAND_ALONE, "E")));
  agg->tree_suboperands.aggregate_suboperands.is_array = true;
  agg->tree_suboperands.aggregate_suboperands.values.array_value = values;
  freeze_tree(ref(agg));
  EXPECT_TRUE(frozen(small));
}

// In the aggregate of an enumeration representation clause the choices
// and an anonymous array subtype are not frozen, the element values are;
// the same aggregate elsewhere freezes all three.
TEST_F(TreeWalk, EnumerationAggregateFreezesOnlyItsValues) {
  subtype_ref value_type = declared(new_signed_integer_first_subtype(itree("0"), itree("99")), "Code");
  subtype_ref component = declared(new_signed_integer_first_subtype(itree("0"), itree("7")), "Comp");
  auto build = [&] {
    subtype_ref anonymous = new_array_first_subtype();
    add_array_index_subtype(anonymous, new_secondary_unconstrained_index_subtype(small));
    set_array_subtype_component_subtype(anonymous, component);
    subtype_ref choice = new_secondary_subtype_with_range_constraint(small, ref(literal(small, "1", P(8, 4))),
                                                                     ref(literal(small, "2", P(8, 9))));
    tree_struct *agg = new_aggregate_tree(P(8, 3), NULL_TREE_REF, NULL_TREE_REF, false, false, nullptr);
    agg->tree_class = cl_typed;
    agg->sem_attributes.typed_sem_info.tree_subtype = anonymous;
    agg->tree_suboperands.aggregate_suboperands.is_array = true;
    array_agg_list_ptr values = nullptr;
    EXPECT_TRUE(insert_in_array_agg_list(&values, choice, ref(literal(value_type, "10", P(8, 14)))));
    agg->tree_suboperands.aggregate_suboperands.values.array_value = values;
    return ref(agg);
  };
  tree_walk_actions freezing{};
  freezing.do_freezing = true;
  walk_enumeration_aggregate_tree(build(), freezing);
  EXPECT_FALSE(frozen(small)) << "choice";
  EXPECT_FALSE(frozen(component)) << "anonymous array subtype";
  EXPECT_TRUE(frozen(value_type)) << "value";
  EXPECT_EQ(walking_enumeration_aggregate, 0);

  walk_tree(build(), freezing);
  EXPECT_TRUE(frozen(small));
  EXPECT_TRUE(frozen(component));
}

// RM 10.2.1(7) and (8) at library level: names of non-static objects and
// non-static calls; one message per current token, the two kinds sharing
// the key; discriminants and attribute prefixes are not reported.
TEST_F(TreeWalk, PreelaborabilityMessagesOncePerToken) {
  const std::string object_msg =
      "LRM:10.2.1(8), Evaluation of a primary that is the name of a non-static object is not Preelaborable";
  const std::string call_msg = "LRM:10.2.1(7), Call to a subprogram other than a static function is not Preelaborable";
  struct row {
    const char *what;
    std::function<tree_struct *()> build;
    size_t objects, calls;
  };
  row rows[] = {
      {"one object", [&] { return object_name(global_std.std_integer, OBJ_KIND_STAND_ALONE, "X"); }, 1, 0},
      {"one call", [&] { return function_call(global_std.std_integer); }, 0, 1},
      {"two objects, one token",
       [&] {
         return sum(object_name(global_std.std_integer, OBJ_KIND_STAND_ALONE, "X"),
                    object_name(global_std.std_integer, OBJ_KIND_STAND_ALONE, "Y", P(4, 5)), P(4, 3));
       },
       1, 0},
      {"object then call, one token",
       [&] {
         return sum(object_name(global_std.std_integer, OBJ_KIND_STAND_ALONE, "X"),
                    function_call(global_std.std_integer), P(4, 3));
       },
       1, 0},
      {"discriminant", [&] { return object_name(global_std.std_integer, OBJ_KIND_DISCRIM, "D"); }, 0, 0},
      {"attribute prefix",
       [&] {
         tree_struct *attr = new_attribute_tree(P(4, 2), cl_typed, attr_size,
                                                ref(object_name(global_std.std_integer, OBJ_KIND_STAND_ALONE, "X")));
         attr->sem_attributes.typed_sem_info.tree_subtype = global_std.std_integer;
         return attr;
       },
       0, 0},
      {"static literal", [&] { return literal(global_std.std_integer, "1"); }, 0, 0},
  };
  for (const row &r : rows) {
    err_new_comp_unit();
    std::string out = stderr_of([&] { walk_tree(ref(r.build()), preelab_actions()); });
    EXPECT_EQ(count_of(out, object_msg), r.objects) << r.what << "\n" << out;
    EXPECT_EQ(count_of(out, call_msg), r.calls) << r.what << "\n" << out;
    EXPECT_EQ(count_of(out, "Internal"), 0u) << r.what << "\n" << out;
  }
}

// Below library level nothing is reported.
TEST_F(TreeWalk, PreelaborabilityOnlyAtLibraryLevel) {
  vis_enter_region(new_empty_region(NULL_SYM_REF, 1, false, 3), 0);
  std::string out = stderr_of([&] {
    walk_tree(ref(object_name(global_std.std_integer, OBJ_KIND_STAND_ALONE, "X")), preelab_actions());
    walk_tree(ref(function_call(global_std.std_integer)), preelab_actions());
  });
  EXPECT_EQ(out, "");
}

// Spans: every walked tree starts at its own position unless a start was
// set; an operator starts where its left operand starts, unless it is
// parenthesized; an operand without an end gets the operator's.
TEST_F(TreeWalk, SourceSpansOfOperators) {
  sourcepos_spanning_info_needed = 1;
  tree_walk_actions spans{};
  spans.set_source_span = true;
  for (bool parenthesized : {false, true}) {
    tree_struct *left = literal(global_std.std_integer, "1", P(2, 5));
    tree_struct *right = literal(global_std.std_integer, "2", P(2, 9));
    tree_struct *op = sum(left, right, P(2, 7));
    op->tree_is_parenthesized = parenthesized;
    op->tree_location->fsrcpos_end_position = P(2, 9);
    walk_tree(ref(op), spans);
    EXPECT_EQ(left->tree_location->fsrcpos_start_position.srcpos_line_col, P(2, 5).srcpos_line_col);
    EXPECT_EQ(left->tree_location->fsrcpos_end_position.srcpos_line_col, P(2, 7).srcpos_line_col);
    EXPECT_EQ(right->tree_location->fsrcpos_end_position.srcpos_line_col, P(2, 9).srcpos_line_col);
    EXPECT_EQ(op->tree_location->fsrcpos_start_position.srcpos_line_col,
              (parenthesized ? P(2, 7) : P(2, 5)).srcpos_line_col)
        << "parenthesized " << parenthesized;
  }
  // Inside statements a walk that only widens spans does nothing.
  enter_statements();
  tree_struct *alone = literal(global_std.std_integer, "1", P(6, 4));
  walk_tree(ref(alone), spans);
  EXPECT_TRUE(srcpos_is_null(alone->tree_location->fsrcpos_start_position));
}

// The checks repeated in instances: a conversion between types that are
// not convertible is reported with its message as it stands; an operand of
// the plastic subtype (an error already reported) and an 'Access whose
// prefix is plastic are not checked again.
TEST_F(TreeWalk, InstantiationChecks) {
  subtype_ref colour = new_enumeration_first_subtype();
  set_enumeration_first_subtype_bounds(colour, itree("0"), itree("2"), itree("0"), itree("2"));
  declared(colour, "Colour");
  auto conversion = [&](subtype_ref target, tree_struct *operand) {
    tree_struct *c = new_conversion_tree(P(7, 3), target, ref(operand));
    c->sem_attributes.typed_sem_info.tree_subtype = target;
    return c;
  };
  auto plastic_value = [&] { return literal(new_plastic_first_subtype(), "1"); };
  struct row {
    const char *what;
    std::function<tree_struct *()> build;
    const char *expected;  // null: no message at all
  } rows[] = {
      {"convertible", [&] { return conversion(global_std.std_integer, literal(small, "3")); }, nullptr},
      {"not convertible", [&] { return conversion(colour, literal(global_std.std_integer, "1")); },
       "Error: LRM:4.6(21) The types are not convertible; the operand type and target type must "
       "have a common ancestor type, Continuing"},
      {"plastic operand", [&] { return conversion(colour, plastic_value()); }, nullptr},
      {"access of a plastic prefix",
       [&] { return new_attribute_tree(P(7, 5), cl_typed, attr_access, ref(new_plastic_tree(P(7, 5)))); }, nullptr},
  };
  for (const row &r : rows) {
    std::string out = stderr_of([&] { check_instantiation_tree(ref(r.build())); });
    if (r.expected == nullptr) {
      EXPECT_EQ(out, "") << r.what;
    } else {
      EXPECT_EQ(count_of(out, r.expected), 1u) << r.what << "\n" << out;
      EXPECT_EQ(count_of(out, "Error"), 1u) << r.what << "\n" << out;
    }
  }
}

TEST_F(TreeWalk, BeginningAccessTypePrefix) {
  auto deref = [&](tree_struct *name) { return new_dereference_tree(P(1, 1), cl_typed, ref(name)); };
  tree_struct *sym = object_name(global_std.std_integer, OBJ_KIND_STAND_ALONE, "A");
  struct row {
    const char *what;
    tree_struct *tree;
    bool expected;
  } rows[] = {
      {"null", nullptr, false},
      {"symbol", sym, false},
      {"dereference of a symbol", deref(sym), true},
      {"chain of dereferences", deref(deref(deref(sym))), true},
      {"dereference of a call", deref(function_call(global_std.std_integer)), false},
  };
  for (const row &r : rows) EXPECT_EQ(is_beginning_access_type_prefix(ref(r.tree)), r.expected) << r.what;
}

}  // namespace
