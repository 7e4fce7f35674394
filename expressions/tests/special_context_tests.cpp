// Index constraints, assignments, allocators, qualified expressions,
// subtype definitions and names in special contexts, through the layer's
// API on a few Standard types declared in a package region.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../../types/subtype_record.h"
#include "expr_fixture.h"
#include "expr_syms.h"
#include "spell.h"
#include "tree_internal.h"
#include "types.h"

namespace {

// Takes the value as text so that bounds such as -9223372036854775808 can be written, which C++
// has no plain literal for. The tree carries no source position.
tree_ref itree(const char *v) { return new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, ui_value(v)); }
tree_ref rtree(const char *v) { return new_known_real_tree_ref_from_ur(NULL_SOURCE_POSITION, ur_value(v)); }

// Runs the callback and returns what it wrote to stderr, so an empty string means nothing was
// reported. Googletest allows one stderr capture at a time, so calls must not be nested. Results
// leave the callback through variables captured by reference.
std::string stderr_of(const std::function<void()> &report) {
  testing::internal::CaptureStderr();
  report();
  return testing::internal::GetCapturedStderr();
}

// The third argument is a single number that grows with line and column: P(3, 16) passes 316. It
// stays distinct and ordered as long as columns are below 100.
source_position P(uint32_t line, uint32_t col) { return srcpos_make(line, col, static_cast<int32_t>(line * 100 + col)); }
// All names get position 1, 1. A test that needs a particular position gives it to the tree built
// around the name, not to the name.
designator_ptr name(const char *text) { return new_dummy_designator(text, P(1, 1)); }

// Fixture that supplies the Standard types, a package P with five of them declared in it, and
// helpers that build operands by hand. The helpers return trees that already have their types set,
// so a test can pass them straight to the ovl_ functions without parsing anything. SetUp uses the
// global_std types right after the base SetUp, so build_standard must have run by then.
class SpecialContexts : public ExprFixture {
 protected:
  // Matrix has two indices, which gives the tests an array for which a single range is too few.
  // Neither type is kept in global_std, so tests reach them through these fields.
  subtype_ref flt, matrix;
  pkg_sym_ref pkg;

  // The order matters: Positive and Natural are built from Integer, and array_of reads
  // std_positive, so the string types and Matrix must come after it.
  void build_standard() override {
    // The universal and root integer types have 64-bit bounds while Integer below has 32-bit ones.
    // A value such as 2**40 is therefore a proper universal value that does not fit Integer, which
    // the subtype definition test relies on.
    global_std.std_universal_integer =
        new_signed_integer_first_subtype(itree("-9223372036854775808"), itree("9223372036854775807"));
    global_std.std_root_integer =
        new_signed_integer_first_subtype(itree("-9223372036854775808"), itree("9223372036854775807"));
    global_std.std_integer = new_signed_integer_first_subtype(itree("-2147483648"), itree("2147483647"));
    global_std.std_universal_real = new_float_first_subtype(itree("15"));
    global_std.std_root_real = new_float_first_subtype(itree("15"));
    global_std.std_universal_fixed = new_ordinary_fixed_first_subtype(rtree("0.001"), rtree("-1000.0"), rtree("1000.0"));
    global_std.std_boolean = enumeration(1);
    set_subtype_operator_mask(global_std.std_boolean, 0xe3e1c00);
    // The argument is the last position, not the count: 255 gives the positions 0 to 255, that is
    // 256 values.
    global_std.std_character = enumeration(255);
    global_std.std_wide_character = enumeration(65535);
    // Positive and Natural are ranges of Integer and not types of their own, so
    // subtypes_are_of_same_type holds between them and Integer.
    global_std.std_positive = range(global_std.std_integer, 1, 2147483647);
    global_std.std_natural = range(global_std.std_integer, 0, 2147483647);
    // Both string types have one index over Positive and no bounds, so they are unconstrained
    // until an index constraint is applied.
    global_std.std_string = array_of(global_std.std_character, 1);
    global_std.std_wide_string = array_of(global_std.std_wide_character, 1);
    flt = new_float_first_subtype(itree("6"));
    matrix = array_of(flt, 2);
  }
  // Builds the scopes from the outside in: the unit and its memory pool, a region at the nesting
  // level of Standard, package P declared in that region, and then P's own region. The five types
  // come last because declared puts a symbol in the region entered most recently.
  void SetUp() override {
    ExprFixture::SetUp();
    current_comp_unit = cu_new_comp_unit();
    current_comp_unit->memory_pool = heap;
    vis_initialize();
    vis_enter_region(new_empty_region(NULL_SYM_REF, 0, false, NESTING_LEVEL_OF_STANDARDS_REGION), 0);
    pkg = new_pkg_sym(name("P"));
    vis_declare(pkg_sym_to_sym(pkg));
    vis_enter_region(pkg_region(pkg), 0);
    // Besides making the names visible, these calls give each type its originating symbol, which
    // mark_of needs. A type left out here, such as Natural, must go through declared before a test
    // can use it as a subtype mark.
    declared(global_std.std_integer, "Integer");
    declared(global_std.std_positive, "Positive");
    declared(global_std.std_string, "String");
    declared(flt, "Float");
    declared(matrix, "Matrix");
  }
  // Runs in the reverse order of SetUp: the symbol state is reset while the base fixture is still
  // in place.
  void TearDown() override {
    symbols_reset_state();
    ExprFixture::TearDown();
  }

  // Makes an enumeration type with positions 0 to last but no literals. The same two trees are
  // passed for both pairs of bounds, so the pairs agree.
  static subtype_ref enumeration(int32_t last) {
    subtype_ref type = new_enumeration_first_subtype();
    tree_ref low = itree("0"), high = new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, long_to_ui(last));
    set_enumeration_first_subtype_bounds(type, low, high, low, high);
    return type;
  }
  // Adds one index subtype per dimension and then sets the component. Each index is a new
  // unconstrained subtype of Positive, so the array is unconstrained as well. The type has no
  // symbol until declared is called on it.
  static subtype_ref array_of(subtype_ref component, int dimensions) {
    subtype_ref type = new_array_first_subtype();
    for (int i = 0; i < dimensions; i++)
      add_array_index_subtype(type, new_secondary_unconstrained_index_subtype(global_std.std_positive));
    set_array_subtype_component_subtype(type, component);
    return type;
  }
  // Both bounds are inclusive and are built as values of the given type, so no universal value has
  // to be converted. They are int32_t, which just reaches the high bound of Integer, 2147483647.
  static subtype_ref range(subtype_ref type, int32_t low, int32_t high) {
    return new_secondary_subtype_with_range_constraint(type, new_known_integer_of_subtype(low, type),
                                                       new_known_integer_of_subtype(high, type));
  }
  // Declares the type in the current region under the given name and returns it, so a call can
  // wrap a type as it is made. The originating symbol is set only if there is none yet, so a
  // second name for the same type leaves the first as its origin.
  static subtype_ref declared(subtype_ref type, const char *text) {
    subtype_sym_ref sym = new_subtype_sym(name(text));
    set_subtype_sym_subtype(sym, type);
    set_subtype_originating_sym_if_null(type, subtype_sym_to_sym(sym));
    vis_declare(subtype_sym_to_sym(sym));
    return type;
  }
  // Wraps a tree as a list of interpretations in the current context. Further interpretations hang
  // off tree_next, so passing the head of a chain passes the whole chain, and passing a lone tree
  // gives one interpretation.
  static tree_list_ref list_of(tree_struct *tree) { return tree_list_ref{expr_current_context(), tree}; }
  // The type and staticness that a resolved literal would have are filled in by hand here. The
  // text serves both as the value and as the literal's spelling.
  static tree_struct *universal_literal(const char *value, source_position at = P(3, 20)) {
    tree_struct *t = new_known_integer_tree(at, ui_value(value), value);
    t->sem_attributes.typed_sem_info.tree_subtype = global_std.std_universal_integer;
    expr_set_staticness(t, is_static);
    return t;
  }
  // L .. H of universal literals.
  static tree_list_ref range_of(const char *low, const char *high, source_position at = P(3, 20)) {
    // The range goes through the layer's own operator building and is not put together by hand, so
    // it has the form that the functions under test receive. Both bounds and the operator share
    // one position.
    return ovl_build_binary_op_interps(at, op_range, list_of(universal_literal(low, at)), list_of(universal_literal(high, at)));
  }
  // Makes a new tree for the type's originating symbol on each call, so marks are not shared
  // between uses. The type must have been passed to declared first.
  static tree_list_ref mark_of(subtype_ref type, source_position at = P(3, 10)) {
    return list_of(new_sym_tree(at, subtype_originating_sym(type)));
  }
  // Turns the expressions into a list of positional associations in the given order. The first one
  // creates the list and the others are appended, and the list returned by each append replaces
  // the old one. An empty vector gives a null list.
  static assoc_list_ptr positional(std::vector<tree_list_ref> exprs) {
    assoc_list_ptr list = nullptr;
    for (tree_list_ref e : exprs) {
      assoc_ptr a = new_positional_assoc(e);
      list = list == nullptr ? new_assoc_list(a) : append_assoc_list(list, a);
    }
    return list;
  }
  // An object of the subtype, variable or constant.
  tree_struct *object_of(subtype_ref type, bool variable, const char *text, source_position at = P(4, 1)) {
    // The symbol is not declared in a region; it is reachable only through the returned tree.
    // Several objects can therefore have the same name, as the tests with two X or two A need. The
    // name still matters where a message quotes it.
    obj_sym_ref obj = new_stand_alone_obj_sym(name(text), false, !variable);
    obj.sym_ref_sym->obj_sym_subtype = type;
    return new_sym_tree(at, obj_sym_to_sym(obj));
  }
};

// ---------------------------------------------------------------------------
// Index constraints
// ---------------------------------------------------------------------------

TEST_F(SpecialContexts, IndexConstraintsOfArraySubtypes) {
  // String (1 .. 10): a constrained array subtype whose index is a range.
  subtype_ref s10;
  // s10 outlives the callback because the fault table below uses it again as the array that is
  // already constrained.
  std::string out = stderr_of([&] {
    s10 = ovl_complete_index_constraint(P(3, 16), global_std.std_string, positional({range_of("1", "10")}));
  });
  EXPECT_EQ(out, "");
  // A rejected constraint gives back the mark itself, so a subtype that differs from String, yet
  // is of the same type, shows that the constraint was applied.
  ASSERT_FALSE(subtype_refs_are_equal(s10, global_std.std_string));
  EXPECT_TRUE(subtype_is_constrained(s10));
  EXPECT_TRUE(subtypes_are_of_same_type(s10, global_std.std_string));
  array_index_subtype_iterator indices;
  start_array_index_subtype_iterator(&indices, s10);
  subtype_ref index;
  // String has one index, so the first call must deliver it and the second must report the end.
  ASSERT_TRUE(get_next_index_subtype(&indices, &index));
  EXPECT_TRUE(subtype_represents_a_range(index));
  EXPECT_FALSE(get_next_index_subtype(&indices, &index));

  // String (Positive): the subtype mark is the index subtype.
  out = stderr_of([&] {
    // The result counts as constrained even though Positive covers the whole index range: what
    // matters is that the bounds are now fixed, here 1 to 2147483647.
    subtype_ref sp = ovl_complete_index_constraint(P(3, 16), global_std.std_string, positional({mark_of(global_std.std_positive)}));
    EXPECT_TRUE(subtype_is_constrained(sp));
  });
  EXPECT_EQ(out, "");

  // An access-to-String subtype constrained with (1 .. 5) designates a
  // constrained String.
  subtype_ref access = new_access_to_obj_first_subtype(global_std.std_string, false, false);
  // The constraint passes through the access type to the String it designates. The result is a new
  // access subtype, also used below as the access subtype that is already constrained.
  subtype_ref acc5;
  out = stderr_of([&] { acc5 = ovl_complete_index_constraint(P(3, 16), access, positional({range_of("1", "5")})); });
  EXPECT_EQ(out, "");
  EXPECT_TRUE(subtype_is_access_to_obj(acc5));
  EXPECT_FALSE(subtype_refs_are_equal(acc5, access));
  EXPECT_TRUE(subtype_is_constrained(access_to_obj_subtype_designated_subtype(acc5)));

  // Each faulty constraint reports once and gives back the subtype mark.
  struct {
    const char *what;
    subtype_ref named;
    // A function and not a ready list, so that each case builds its trees only when its turn
    // comes.
    std::function<assoc_list_ptr()> constraint;
    // Matched as a substring, so whatever the report puts before or after it, such as a position,
    // does not matter.
    const char *message;
  } faults[] = {
      {"two ranges for one index", global_std.std_string,
       [&] { return positional({range_of("1", "10"), range_of("1", "2")}); },
       "LRM:3.6.1(5), The index constraint has too many components, Returning the subtype mark"},
      {"one range for two indices", matrix, [&] { return positional({range_of("1", "2")}); },
       "LRM:3.6.1(6), An index constraint must provide a discrete range for each index of the array type, Returning subtype mark"},
      {"a named component", global_std.std_string,
       [&] {
         // Builds the identifier X by hand to serve as a choice, which gives the constraint (X =>
         // 1 .. 2). The empty initializer zeroes the token fields that are not set here.
         token_struct x{};
         x.tok_source_position = P(3, 17);
         x.tok_lexical_class = IDENTIFIER;
         x.tok_un.tok_un_string = token_hash_string("X");
         return new_assoc_list(new_named_assoc(new_choice_list(list_of(new_token_tree(P(3, 17), &x))), range_of("1", "2")));
       },
       "LRM:3.6.1(2), An index constraint cannot have named components, Returning the subtype mark"},
      {"an already constrained array", s10, [&] { return positional({range_of("1", "2")}); },
       "LRM:3.6.1(5), An index_constraint cannot appear in a subtype indication with a subtype mark which denotes a "
       "constrained array subtype, Returning the subtype mark"},
      {"a constrained designated array", acc5, [&] { return positional({range_of("1", "2")}); },
       "An index_constraint cannot appear in a subtype indication with a subtype mark which denotes a constrained "
       "access subtype"},
      {"a value, not a range", global_std.std_string, [&] { return positional({list_of(universal_literal("3"))}); },
       "LRM:3.6.1(2), The index constraint must be a discrete_range, Returning subtype mark"},
  };
  for (auto &fault : faults) {
    subtype_ref result;
    // Built before the capture starts, so the captured text holds only what
    // ovl_complete_index_constraint reports.
    assoc_list_ptr constraint = fault.constraint();
    out = stderr_of([&] { result = ovl_complete_index_constraint(P(3, 16), fault.named, constraint); });
    EXPECT_NE(out.find(fault.message), std::string::npos) << fault.what << ": " << out;
    // Looks for a second "Error:" starting just past the first. With two reports the search finds
    // the later one and the check fails. With no "Error:" at all, npos + 1 wraps to 0, the search
    // again finds nothing, and it is left to the check above to notice the absent message.
    EXPECT_EQ(out.find("Error:", out.find("Error:") + 1), std::string::npos) << fault.what << " reports once: " << out;
    EXPECT_TRUE(subtype_refs_are_equal(result, fault.named)) << fault.what;
  }
}

// ---------------------------------------------------------------------------
// Assignments
// ---------------------------------------------------------------------------

TEST_F(SpecialContexts, AssignmentChoosesTheTargetTheSourceFits) {
  // The simplest case: an Integer variable takes a universal literal, with one interpretation on
  // each side and no message.
  tree_struct *x = object_of(global_std.std_integer, true, "X");
  tree_ref assignment;
  std::string out = stderr_of([&] {
    assignment = ovl_build_assign_interp(P(4, 1), list_of(x), list_of(universal_literal("1")));
  });
  EXPECT_EQ(out, "");
  ASSERT_EQ(assignment.tree_info->tree_kind, tr_assign);

  // A target of two types: the source of one of them picks it.
  tree_struct *xi = object_of(global_std.std_integer, true, "X");
  tree_struct *xf = object_of(flt, true, "X");
  // The Float interpretation is put first, so a choice that simply took the head of the list would
  // give xf and not the expected xi.
  xf->tree_next = xi;
  // An Integer object, whatever its name suggests: its type is what rules out the Float target.
  tree_struct *f_value = object_of(global_std.std_integer, true, "Y", P(4, 6));
  out = stderr_of([&] { assignment = ovl_build_assign_interp(P(4, 1), list_of(xf), list_of(f_value)); });
  EXPECT_EQ(out, "");
  ASSERT_EQ(assignment.tree_info->tree_kind, tr_assign);
  // Compares node addresses: the chosen interpretation itself must end up in the assignment, not a
  // copy of it.
  EXPECT_EQ(assignment.tree_info->tree_suboperands.assign_suboperands.assign_target.tree_info, xi);

  // A literal fits both: ambiguous, the first is used.
  tree_struct *ai = object_of(global_std.std_integer, true, "A");
  // Natural is a subtype of Integer, so the universal literal 1 suits both interpretations and
  // nothing in the source can decide between them.
  tree_struct *ab = object_of(global_std.std_natural, true, "A");
  ab->tree_next = ai;
  out = stderr_of([&] { assignment = ovl_build_assign_interp(P(4, 1), list_of(ab), list_of(universal_literal("1"))); });
  EXPECT_NE(out.find("LRM:5.2(4), The assignment statement is ambiguous, Continuing using first interpretation"), std::string::npos)
      << out;
  EXPECT_EQ(assignment.tree_info->tree_kind, tr_assign);
}

// Each faulty assignment must give its message and still return a tree, so that a caller can go on
// after the error without testing for null.
TEST_F(SpecialContexts, AssignmentErrors) {
  struct {
    const char *what;
    std::function<tree_ref()> build;
    const char *message;
  } faults[] = {
      {"constant target",
       [&] { return ovl_build_assign_interp(P(4, 1), list_of(object_of(global_std.std_integer, false, "C")), list_of(universal_literal("1"))); },
       "LRM:5.2(5), The target of an assignment statement must be a variable, Continuing"},
      {"literal target",
       [&] {
         // A null literal can stand for a value but is not a variable. It takes a different path
         // from the constant object above, as the wording "an assign" in the expected message
         // shows.
         return ovl_build_assign_interp(P(4, 1), list_of(build_wildcard_null_literal(P(4, 1))), list_of(universal_literal("2")));
       },
       "LRM:5.2(5), The target of an assign must be a variable, Continuing"},
      {"type mismatch",
       [&] {
         // One interpretation on each side, an Integer target and a Float source, so there is no
         // other pair to fall back on.
         return ovl_build_assign_interp(P(4, 1), list_of(object_of(global_std.std_integer, true, "X")),
                                        list_of(object_of(flt, true, "F", P(4, 6))));
       },
       "LRM:5.2(4), Type mismatch in assignment statement, continuing"},
      {"subtype mark target",
       [&] { return ovl_build_assign_interp(P(4, 1), mark_of(global_std.std_integer), list_of(universal_literal("2"))); },
       "LRM:5.2(4), The variable name has no interpretation as a name of a non limited type, Continuing"},
  };
  for (auto &fault : faults) {
    tree_ref result;
    std::string out = stderr_of([&] { result = fault.build(); });
    EXPECT_NE(out.find(fault.message), std::string::npos) << fault.what << ": " << out;
    ASSERT_NE(result.tree_info, nullptr) << fault.what;
  }
  // A constant target still gives the assignment tree; the others are plastic.
  tree_ref constant;
  // The message was already checked in the loop above. The capture here only keeps it out of the
  // test output, and its text is dropped.
  stderr_of([&] {
    constant = ovl_build_assign_interp(P(4, 1), list_of(object_of(global_std.std_integer, false, "C")), list_of(universal_literal("1")));
  });
  EXPECT_EQ(constant.tree_info->tree_kind, tr_assign);
  // A plastic target is passed through silently.
  std::string out = stderr_of([&] {
    // A plastic tree stands for something already found to be wrong, so a second message about it
    // would only repeat the first error.
    tree_ref r = ovl_build_assign_interp(P(4, 1), list_of(new_plastic_tree(P(4, 1))), list_of(universal_literal("1")));
    EXPECT_EQ(r.tree_info->tree_kind, tr_plastic);
  });
  EXPECT_EQ(out, "");
}

// ---------------------------------------------------------------------------
// Qualified expressions and allocators
// ---------------------------------------------------------------------------

TEST_F(SpecialContexts, QualifiedExpressionTakesTheNamedSubtype) {
  tree_ref q;
  std::string out = stderr_of([&] {
    // Positive'(3): the universal literal is accepted for Positive, and the result must carry
    // Positive itself and not just its base type Integer.
    q = ovl_build_qualified_expression_interp(P(5, 1), mark_of(global_std.std_positive, P(5, 1)),
                                              positional({list_of(universal_literal("3"))}));
  });
  EXPECT_EQ(out, "");
  ASSERT_EQ(q.tree_info->tree_kind, tr_qualified);
  EXPECT_TRUE(subtype_refs_are_equal(q.tree_info->sem_attributes.typed_sem_info.tree_subtype, global_std.std_positive));
  // Integer'(F) where F is a Float: no interpretation, a plastic tree.
  out = stderr_of([&] {
    // The exact wording is left open here; the test only asks for some message and a plastic
    // result.
    q = ovl_build_qualified_expression_interp(P(5, 1), mark_of(global_std.std_integer, P(5, 1)),
                                              positional({list_of(object_of(flt, true, "F", P(5, 10)))}));
  });
  EXPECT_NE(out, "");
  EXPECT_EQ(q.tree_info->tree_kind, tr_plastic);
  // A name that is no subtype mark.
  out = stderr_of([&] {
    // F'(3), where F is a variable: the name is rejected as a subtype mark, so a literal that
    // would be fine by itself does not help.
    q = ovl_build_qualified_expression_interp(P(5, 1), list_of(object_of(flt, true, "F", P(5, 1))),
                                              positional({list_of(universal_literal("3"))}));
  });
  EXPECT_NE(out.find("LRM:3.2.2(8), The name does not resolve to a subtype mark, Continuing"), std::string::npos) << out;
  EXPECT_EQ(q.tree_info->tree_kind, tr_plastic);
}

// An allocator tree comes back in each case, including the two that report an error. The accepted
// case is then repeated to look at the allocated subtype, and the form with an initial value is
// tried last.
TEST_F(SpecialContexts, AllocatorsOfSubtypeMarks) {
  struct {
    const char *what;
    subtype_ref mark;
    std::function<assoc_list_ptr()> constraint;
    const char *message;  // null: no message
  } cases[] = {
      {"new String", global_std.std_string, [] { return nullptr; },
       "LRM:4.8(4), The subtype mark must denote a definite subtype, Continuing"},
      {"new String (1 .. 10)", global_std.std_string, [&] { return positional({range_of("1", "10")}); }, nullptr},
      {"new Integer (1 .. 10)", global_std.std_integer, [&] { return positional({range_of("1", "10")}); },
       "LRM:4.8(4), The subtype mark must denote a composite type which is either an array or a discriminated type, Ignoring "
       "constraint"},
  };
  for (auto &c : cases) {
    tree_ref allocator;
    // A null list means that no constraint was written, as in "new String". The list is built
    // before the capture so that only the allocator's own messages are compared.
    assoc_list_ptr constraint = c.constraint();
    std::string out =
        stderr_of([&] { allocator = ovl_build_uninit_allocator_interp(P(6, 5), mark_of(c.mark, P(6, 9)), constraint); });
    if (c.message == nullptr)
      EXPECT_EQ(out, "") << c.what;
    else
      EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
    ASSERT_EQ(allocator.tree_info->tree_kind, tr_allocator) << c.what;
  }
  // new String (1 .. 10) allocates a constrained String.
  tree_ref allocator = ovl_build_uninit_allocator_interp(P(6, 5), mark_of(global_std.std_string, P(6, 9)),
                                                         positional({range_of("1", "10")}));
  // Holds the subtype after the constraint is applied, so it must be constrained although the
  // mark, String, is not.
  subtype_ref allocated = allocator.tree_info->tree_suboperands.allocator_suboperands.allocator_subtype;
  EXPECT_TRUE(subtype_is_constrained(allocated));
  // The qualified form takes the qualified expression as initial value.
  tree_ref q = ovl_build_qualified_expression_interp(P(6, 9), mark_of(global_std.std_integer, P(6, 9)),
                                                     positional({list_of(universal_literal("3"))}));
  tree_ref initialized;
  std::string out = stderr_of([&] { initialized = ovl_build_allocator_interp(P(6, 5), q); });
  EXPECT_EQ(out, "");
  ASSERT_EQ(initialized.tree_info->tree_kind, tr_allocator);
  // The same node is expected, so the allocator takes over the qualified expression without
  // rebuilding it.
  EXPECT_EQ(initialized.tree_info->tree_suboperands.allocator_suboperands.allocator_initialization.tree_info, q.tree_info);
}

// ---------------------------------------------------------------------------
// Subtype definitions
// ---------------------------------------------------------------------------

TEST_F(SpecialContexts, DiscreteRangeOfUniversalBoundsIsOfTypeInteger) {
  subtype_ref subtype;
  // Both bounds are universal, which alone would not name a specific type. The result is a new
  // range subtype whose type is Integer, not the universal type.
  std::string out = stderr_of([&] { subtype = ovl_build_subtype_defn_interp(range_of("1", "10")); });
  EXPECT_EQ(out, "");
  EXPECT_TRUE(subtypes_are_of_same_type(subtype, global_std.std_integer));
  EXPECT_FALSE(subtype_refs_are_equal(subtype, global_std.std_integer));
  EXPECT_TRUE(subtype_represents_a_range(subtype));

  // 1 .. 2**40: the high bound is no Integer value; the answer is Integer.
  out = stderr_of([&] { subtype = ovl_build_subtype_defn_interp(range_of("1", "1099511627776", P(7, 14))); });
  EXPECT_NE(out.find("LRM:4.9(33), High bound is not a legal static value, Continuing"), std::string::npos) << out;
  // Here the subtype must be Integer itself. 2**40 is 1099511627776, above Integer's last value
  // 2147483647, so no narrower range is made.
  EXPECT_TRUE(subtype_refs_are_equal(subtype, global_std.std_integer));

  // A subtype mark gives its subtype.
  out = stderr_of([&] { subtype = ovl_build_subtype_defn_interp(mark_of(global_std.std_positive)); });
  EXPECT_EQ(out, "");
  EXPECT_TRUE(subtype_refs_are_equal(subtype, global_std.std_positive));
}

TEST_F(SpecialContexts, IndexAndDiscreteSubtypeIndications) {
  // Positive range <>: a new unconstrained index subtype.
  tree_ref index;
  std::string out = stderr_of([&] { index = ovl_build_index_subtype_interp(mark_of(global_std.std_positive)); });
  EXPECT_EQ(out, "");
  ASSERT_EQ(index.tree_info->tree_class, cl_subtype);
  // Positive was made as a range of Integer, so an index subtype derived from it is still of type
  // Integer.
  EXPECT_TRUE(subtypes_are_of_same_type(tree_ref_subtype(index), global_std.std_integer));

  // Float range <>: not discrete.
  out = stderr_of([&] {
    index = ovl_build_index_subtype_interp(mark_of(flt));
    EXPECT_EQ(index.tree_info->tree_kind, tr_plastic);
  });
  EXPECT_NE(out.find("LRM:3.6(9), The type of the index_subtype_definition must be discrete"), std::string::npos) << out;

  // Integer range 1 .. 10: the mark becomes a subtype tree of the range.
  tree_ref discrete;
  // Unlike a bare range, the mark here names the type, and the universal bounds 1 and 10 have to
  // fit it. The result must be a constrained subtype that is distinct from the mark's own.
  out = stderr_of([&] { discrete = ovl_build_discrete_subtype_interp(mark_of(global_std.std_integer), range_of("1", "10")); });
  EXPECT_EQ(out, "");
  ASSERT_EQ(discrete.tree_info->tree_class, cl_subtype);
  subtype_ref s = tree_ref_subtype(discrete);
  EXPECT_TRUE(subtype_is_constrained(s));
  EXPECT_FALSE(subtype_refs_are_equal(s, global_std.std_integer));

  // Integer range (1 .. 10): the range is parenthesized.
  tree_list_ref parenthesized = range_of("1", "10");
  // Parentheses leave no node of their own in the tree, only this flag, so setting it is enough to
  // stand for (1 .. 10).
  parenthesized.tree_info->tree_is_parenthesized = true;
  out = stderr_of([&] { ovl_build_discrete_subtype_interp(mark_of(global_std.std_integer, P(8, 9)), parenthesized); });
  EXPECT_NE(out.find("LRM:3.5(2), The range cannot be parenthesized, Continuing"), std::string::npos) << out;
}

// ---------------------------------------------------------------------------
// Names in special contexts
// ---------------------------------------------------------------------------

TEST_F(SpecialContexts, SubtypeMarks) {
  subtype_ref s;
  std::string out = stderr_of([&] { s = ovl_resolve_name_as_subtype(mark_of(global_std.std_positive)); });
  EXPECT_EQ(out, "");
  EXPECT_TRUE(subtype_refs_are_equal(s, global_std.std_positive));

  // Two marks of unrelated types in one chain, as if one name denoted both Integer and Float. The
  // result is a plastic subtype: unlike an ambiguous assignment, the first interpretation is not
  // used.
  tree_struct *two = new_sym_tree(P(3, 10), subtype_originating_sym(global_std.std_integer));
  two->tree_next = new_sym_tree(P(3, 10), subtype_originating_sym(flt));
  out = stderr_of([&] { s = ovl_resolve_name_as_subtype(list_of(two)); });
  EXPECT_NE(out.find("LRM:3.2.2(8), The subtype mark is ambiguous, Continuing"), std::string::npos) << out;
  EXPECT_TRUE(subtype_is_plastic(s));

  // A plastic name with a pending error gets the general message once; one
  // already reported passes silently.
  tree_struct *pending = new_plastic_tree(P(3, 10));
  // Marks the error as not yet reported. Both calls below must be given this same node, since the
  // first call's report is what silences the second.
  pending->tree_error_status = 1;
  out = stderr_of([&] {
    s = ovl_resolve_name_as_subtype(list_of(pending));
    ovl_resolve_name_as_subtype(list_of(pending));
  });
  EXPECT_NE(out.find("LRM:8.6(28), Name has no acceptable interpretation, Continuing"), std::string::npos) << out;
  EXPECT_EQ(out.find("Name has no acceptable", out.find("Name has no acceptable") + 1), std::string::npos) << out;
  EXPECT_TRUE(subtype_is_plastic(s));
}

TEST_F(SpecialContexts, CallStatementsAndStatementNames) {
  // An object where a call statement is expected.
  std::string out = stderr_of([&] {
    // The flag selects what is expected: false asks for any call or code statement, true only for
    // an entry call. The same kind of object is passed both times, so the two messages differ only
    // because of the flag.
    tree_ref r = ovl_resolve_call_or_mci(list_of(object_of(global_std.std_integer, true, "X")), false);
    EXPECT_EQ(r.tree_info->tree_kind, tr_plastic);
    r = ovl_resolve_call_or_mci(list_of(object_of(global_std.std_integer, true, "X")), true);
    EXPECT_EQ(r.tree_info->tree_kind, tr_plastic);
  });
  EXPECT_NE(out.find("LRM:5.1(4), Procedure call, entry call, or code statement expected, Continuing"), std::string::npos) << out;
  EXPECT_NE(out.find("LRM:9.5.3(3), Entry call expected, Continuing"), std::string::npos) << out;

  // exit L where L names an object: not a loop name; goto of it: not a label.
  out = stderr_of([&] {
    // The L in the expected messages is the text given to object_of. A failed lookup returns a
    // reference whose symbol is null, which callers have to test before using it.
    stmt_sym_ref loop = ovl_resolve_name_as_loop(list_of(object_of(global_std.std_integer, true, "L")));
    EXPECT_EQ(loop.sym_ref_sym, nullptr);
    stmt_sym_ref label = ovl_resolve_name_as_label(list_of(object_of(global_std.std_integer, true, "L")));
    EXPECT_EQ(label.sym_ref_sym, nullptr);
  });
  EXPECT_NE(out.find("LRM:5.7(3), The name L is not a loop name, Continuing"), std::string::npos) << out;
  EXPECT_NE(out.find("LRM:5.8(3), The name L is not a label name, Continuing"), std::string::npos) << out;
}

TEST_F(SpecialContexts, CurrentRegionPartOfOnlyPragmas) {
  // Package P's region already holds the types declared in SetUp, so the test enters a new, empty
  // region. With nothing declared in it, the condition holds.
  vis_enter_region(new_empty_region(NULL_SYM_REF, 0, false, 3), 0);
  EXPECT_TRUE(ovl_current_region_part_only_has_pragmas());
  declared(new_float_first_subtype(itree("6")), "F2");
  EXPECT_FALSE(ovl_current_region_part_only_has_pragmas());
}

}  // namespace
