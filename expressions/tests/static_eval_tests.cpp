// Static evaluation, tree error messages, string values, choice lists,
// static constants and full conformance, through the layer's API on a few
// Standard types the fixture builds on the x86_64 base-type rows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "expr_fixture.h"
#include "config.h"
#include "diag.h"
#include "expressions.h"
#include "heap.h"
#include "lex.h"
#include "msgrec.h"
#include "options.h"
#include "symbols.h"
#include "target_model.h"
#include "target_base.h"
#include "tree_internal.h"
#include "types.h"

namespace {

// The third argument packs line and column into one number, so P(2, 3) passes 203. The numbers
// stay distinct as long as columns are below 100.
source_position P(uint32_t line, uint32_t col) { return srcpos_make(line, col, static_cast<int32_t>(line * 100 + col)); }

// Google Test allows one stderr capture at a time, so calls must not be nested: report must not
// itself call this helper. Only what report writes before it returns is in the result.
std::string stderr_of(const std::function<void()> &report) {
  testing::internal::CaptureStderr();
  report();
  return testing::internal::GetCapturedStderr();
}

// The search resumes one character after each hit, not after the whole match, so overlapping hits
// count too: "aa" is found twice in "aaa".
int count_of(const std::string &text, const std::string &part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

// Wraps a bare tree for the calls that take a tree_ref, leaving the first member null.
tree_ref R(tree_struct *tree) { return tree_ref{nullptr, tree}; }
// The value is passed as text, so bounds that do not fit an int32_t, such as 9223372036854775807,
// can be written too.
tree_ref itree(const char *v) { return new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, ui_value(v)); }

// Both enumerators are narrowed to one byte, so their values must stay below 256. The pattern
// defaults to T_T_T, which the tests here use throughout.
operator_info OP(operator_enum op, operator_pattern_enum pattern = T_T_T) {
  return operator_info{0, static_cast<uint8_t>(pattern), static_cast<uint8_t>(op)};
}

// Tests build operand trees with value, real, variable and literal, and combine them with binary
// and unary, which evaluate the new tree at once. The outcome is then read from the tree's
// typed_sem_info, mostly as text through integer_image. The types all come from global_std or are
// derived from it by the subtype helpers.
class Static : public ExprFixture {
 protected:
  // Operator rows live as long as the trees that point at them.
  std::vector<std::unique_ptr<operator_info>> rows;


  // The few Standard types the tests need.
  void build_standard() override {
    // The order of these assignments matters. std_positive is cut out of std_integer, and
    // string_type reads std_positive as well as the component type it is given, so the integer,
    // character and positive entries must be set before the two string types.
    global_std.std_universal_integer = new_signed_integer_first_subtype(itree("-9223372036854775808"), itree("9223372036854775807"));
    global_std.std_root_integer = global_std.std_universal_integer;
    global_std.std_integer = new_signed_integer_first_subtype(itree("-2147483648"), itree("2147483647"));
    global_std.std_universal_real = new_float_first_subtype(itree("15"));
    global_std.std_boolean = enumeration(1);
    global_std.std_character = enumeration(255);
    global_std.std_wide_character = enumeration(65535);
    global_std.std_positive = range(global_std.std_integer, 1, 2147483647);
    global_std.std_string = string_type(global_std.std_character);
    global_std.std_wide_string = string_type(global_std.std_wide_character);
  }
  // Makes an enumeration with positions 0 .. last, so last is the highest position and not the
  // number of literals: 1 gives the two values of Boolean. The same two bound trees serve as both
  // pairs of bounds.
  subtype_ref enumeration(int32_t last) {
    subtype_ref type = new_enumeration_first_subtype();
    tree_ref low = itree("0"), high = new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, long_to_ui(last));
    set_enumeration_first_subtype_bounds(type, low, high, low, high);
    return type;
  }
  // The index is Positive without a constraint, so the type itself fixes no length. It reads
  // global_std.std_positive, which must already be set.
  subtype_ref string_type(subtype_ref component) {
    subtype_ref type = new_array_first_subtype();
    add_array_index_subtype(type, new_secondary_unconstrained_index_subtype(global_std.std_positive));
    set_array_subtype_component_subtype(type, component);
    return type;
  }
  // Both bounds are inclusive: low 1 and high 512 describe a string of 512 characters. The
  // component type is not set here, since the subtype is derived from the given string type.
  subtype_ref constrained_string(subtype_ref string, int32_t low, int32_t high) {
    subtype_ref constrained = new_secondary_subtype_with_index_constraint(string);
    add_array_index_subtype(constrained, range(global_std.std_positive, low, high));
    return constrained;
  }
  // The bounds are built as values of the parent type. A low bound above the high one is allowed
  // and gives a null range, which the choice tests use as 5 .. 1.
  static subtype_ref range(subtype_ref type, int32_t low, int32_t high) {
    return new_secondary_subtype_with_range_constraint(type, new_known_integer_of_subtype(low, type),
                                                       new_known_integer_of_subtype(high, type));
  }
  // Each row is allocated on its own, so the returned address stays valid when the vector grows
  // and moves its elements. Storing the rows by value would leave earlier trees with dangling
  // pointers.
  operator_info *row(operator_enum op, operator_pattern_enum pattern = T_T_T) {
    rows.push_back(std::make_unique<operator_info>(OP(op, pattern)));
    return rows.back().get();
  }
  // A static value of the type.
  static tree_struct *value(int32_t v, subtype_ref type) { return new_known_integer_of_subtype(v, type).tree_info; }
  static tree_struct *real(const char *v) {
    tree_ref t = new_known_real_tree_ref_from_ur(P(1, 1), ur_value(v));
    return t.tree_info;
  }
  // A non-static expression of the type.
  static tree_struct *variable(subtype_ref type) {
    // Starts from a static 0 and takes back both marks of a known value. Clearing only the
    // staticness would leave the 0 readable through known_value_word; clearing only the word would
    // leave a tree that claims to be static without a value.
    tree_struct *t = value(0, type);
    t->sem_attributes.typed_sem_info.tree_staticness_kind = not_static;
    t->sem_attributes.typed_sem_info.tree_known_value.known_value_word = nullptr;
    return t;
  }
  // The type argument is the result type, not the operand type. It is stored in the tree before
  // evaluation and also handed to the evaluator, and the operator is placed at 2:3.
  tree_struct *binary(operator_enum op, tree_struct *l, tree_struct *r, subtype_ref type, operator_pattern_enum pattern = T_T_T) {
    tree_struct *t = new_binary_operator_tree(P(2, 3), row(op, pattern), R(l), R(r));
    t->sem_attributes.typed_sem_info.tree_subtype = type;
    evaluate_binary_operator_if_possible(t, type);
    return t;
  }
  // Works like binary with a single operand: the result type is stored first, then the operator is
  // evaluated, so the returned tree already carries its value if one could be found.
  tree_struct *unary(operator_enum op, tree_struct *operand, subtype_ref type) {
    tree_struct *t = new_unary_operator_tree(P(2, 3), row(op), R(operand));
    t->sem_attributes.typed_sem_info.tree_subtype = type;
    evaluate_unary_operator_if_possible(t, type);
    return t;
  }
  // A tab in the text marks a wide character escape, and the constructor is told whether there is
  // one. evaluate_string receives the address of t and can therefore put another tree in its
  // place, which is why the subtype is stored again afterwards on whatever t then points at.
  tree_struct *literal(const char *text, subtype_ref type) {
    tree_struct *t = new_string_literal_tree(P(3, 1), text, strchr(text, '\t') != nullptr);
    t->sem_attributes.typed_sem_info.tree_subtype = type;
    evaluate_string(&t, type, false);
    t->sem_attributes.typed_sem_info.tree_subtype = type;
    return t;
  }
  // The raising test comes first because a raising value is a marker in the same word, not an
  // integer that could be printed. A null word means no value is known and gives "none"; only what
  // is left is cast to ui_ptr.
  static std::string integer_image(tree_struct *t) {
    const void *word = t->sem_attributes.typed_sem_info.tree_known_value.known_value_word;
    if (known_value_is_raising(word)) return "raises";
    if (word == nullptr) return "none";
    return image(static_cast<ui_ptr>(word));
  }
  // The image without the leading blank of a non-negative value.
  static std::string image(ui_ptr value) {
    std::string text = ui_image(value);
    return text[0] == ' ' ? text.substr(1) : text;
  }
  // Compares with is_static exactly, so a tree marked maybe_static counts as not static here.
  static bool is_static_tree(tree_struct *t) { return t->sem_attributes.typed_sem_info.tree_staticness_kind == is_static; }
};

// ---------------------------------------------------------------------------
// Predefined operators
// ---------------------------------------------------------------------------

TEST_F(Static, ModularAndSignedOperatorsGiveExactValues) {
  // With modulus 7, 5 + 4 = 9 gives 2, 2 - 5 = -3 wraps to 4, 3 ** 3 = 27 gives 6 and 4 * 5 = 20
  // gives 6. Signed division truncates toward zero, so -7 / 2 is -3. rem takes the sign of the
  // left operand (-1), mod that of the right one (1 for -7 mod 2, -1 for 7 mod -2).
  subtype_ref mod7 = new_modular_first_subtype(itree("7"));
  subtype_ref integer = global_std.std_integer;
  struct binary_case {
    operator_enum op;
    int32_t left, right;
    subtype_ref type;
    const char *expected;
  } binaries[] = {
      {op_plus, 5, 4, mod7, "2"},     {op_minus, 2, 5, mod7, "4"},    {op_power, 3, 3, mod7, "6"},
      {op_times, 4, 5, mod7, "6"},    {op_divides, 7, 2, integer, "3"}, {op_divides, -7, 2, integer, "-3"},
      {op_rem, -7, 2, integer, "-1"}, {op_mod, -7, 2, integer, "1"},  {op_mod, 7, -2, integer, "-1"},
      {op_divides, 5, 0, integer, "raises"}, {op_mod, 5, 0, integer, "raises"}, {op_rem, 5, 0, integer, "raises"},
      {op_power, 2, -1, integer, "raises"},  {op_less_than, 1, 2, integer, "1"}, {op_equal, 1, 2, integer, "0"},
  };
  // One type serves both operands and the result, even for the comparisons, whose outcome is read
  // as 1 or 0. A raising case must still be static: raising is a known outcome, not a missing one.
  for (const binary_case &c : binaries) {
    tree_struct *t = binary(c.op, value(c.left, c.type), value(c.right, c.type), c.type);
    EXPECT_TRUE(is_static_tree(t)) << c.op << " " << c.left << " " << c.right;
    EXPECT_EQ(integer_image(t), c.expected) << c.op << " " << c.left << " " << c.right;
  }
  // Modular negation wraps, so -3 becomes 7 - 3 = 4. For not, the value is subtracted from the
  // highest one: 6 - 2 = 4.
  EXPECT_EQ(integer_image(unary(op_minus, value(3, mod7), mod7)), "4");
  EXPECT_EQ(integer_image(unary(op_not, value(2, mod7), mod7)), "4");
  EXPECT_EQ(integer_image(unary(op_abs, value(-5, integer), integer)), "5");
  // A raising operand makes every operator applied to it raise.
  tree_struct *raising = binary(op_divides, value(1, integer), value(0, integer), integer);
  EXPECT_EQ(integer_image(binary(op_plus, raising, value(1, integer), integer)), "raises");
  // Short circuit: the right operand is not examined when the left decides.
  subtype_ref boolean = global_std.std_boolean;
  // The same raising tree is reused as the right operand. False decides and_then and true decides
  // or_else, so the results are 0 and 1; op_plus above, which needs both operands, raised instead.
  EXPECT_EQ(integer_image(binary(op_and_then, value(0, boolean), raising, boolean)), "0");
  EXPECT_EQ(integer_image(binary(op_or_else, value(1, boolean), raising, boolean)), "1");
  EXPECT_EQ(integer_image(binary(op_xor, value(1, boolean), value(1, boolean), boolean)), "0");
}

// The exact value of 2 ** 2000000000 would need about two billion bits. The evaluator must give up
// without a value and leave a message in the tree, which is a different outcome from raising.
TEST_F(Static, HugeExponentIsReportedNotComputed) {
  subtype_ref integer = global_std.std_integer;
  tree_struct *huge = binary(op_power, value(2, integer), value(2000000000, integer), integer);
  EXPECT_FALSE(known_value_is_present(huge->sem_attributes.typed_sem_info.tree_known_value.known_value_word));
  ASSERT_NE(huge->tree_error, nullptr);
  EXPECT_NE(std::string(huge->tree_error->error_message).find("too large to be evaluated"), std::string::npos);
  // A modular power never grows past the modulus: evaluated by squaring.
  subtype_ref mod7 = new_modular_first_subtype(itree("7"));
  // Powers of 3 modulo 7 repeat every 6 steps, and 2000000000 leaves 2 when divided by 6, so the
  // result is 3 ** 2 = 9, or 2. The exponent must be used whole: reduced modulo 7 it would be 5,
  // and 3 ** 5 = 243 would give 5.
  EXPECT_EQ(integer_image(binary(op_power, value(3, mod7), value(2000000000, mod7), mod7)), "2");
  // Small powers of one and minus one need no arithmetic at all.
  EXPECT_EQ(integer_image(binary(op_power, value(-1, integer), value(2000000001, integer), integer)), "-1");
}

// The division by zero sits below a sum whose left operand is not static, so the sum has no value
// of its own to report. Its status 1 says that a message is to be looked for further down in the
// tree.
TEST_F(Static, RaisingSubexpressionParksOneMessagePrintedOnce) {
  subtype_ref integer = global_std.std_integer;
  tree_struct *raising = binary(op_divides, value(5, integer), value(0, integer), integer);
  tree_struct *sum = binary(op_plus, variable(integer), raising, integer);
  EXPECT_EQ(sum->tree_error_status, 1);
  // The caller supplies its own reference and text, but the message found below wins. The output
  // therefore shows 4.9(34) instead of the 4.5 passed here, and the formatted "caller's message"
  // must not appear.
  std::string first = stderr_of([&] { error_msg_from_tree(sum, "4.5", P(2, 1), "Continuing", "caller's %s", "message"); });
  EXPECT_EQ(count_of(first, "The static expression raises an exception, Continuing"), 1) << first;
  EXPECT_NE(first.find("4.9(34)"), std::string::npos) << first;
  EXPECT_EQ(first.find("caller's message"), std::string::npos) << first;
  // Having been printed, the message is used up, and the caller's text does not take its place
  // either: one fault gives one report however often the tree is asked.
  std::string second = stderr_of([&] { error_msg_from_tree(sum, "4.5", P(2, 1), "Continuing", "caller's message"); });
  EXPECT_EQ(second, "");
  // Under Ada 83 rules the raising value is legal where it stands.
  fdrv_opts.ada83_mode = 1;
  tree_error_info_ptr error = nullptr;
  // The error pointer is tested along with the result, since a legal expression must leave it
  // null.
  EXPECT_TRUE(is_legal_in_non_static_context(R(raising), integer, &error));
  EXPECT_EQ(error, nullptr);
}

// The base range here is -128 .. 127. 300 lies outside and is rejected, while 127, the upper bound
// itself, is accepted.
TEST_F(Static, ValueOutsideBaseRangeGivesTheBaseRangeError) {
  subtype_ref byte = new_signed_integer_first_subtype(itree("-128"), itree("127"));
  tree_error_info_ptr error = nullptr;
  EXPECT_FALSE(is_legal_in_non_static_context(R(value(300, global_std.std_universal_integer)), byte, &error));
  ASSERT_NE(error, nullptr);
  // The whole text is compared, including the LRM prefix that tree_error_lrm_and_message splits
  // off and the closing "Continuing", so rewording the message breaks this test.
  EXPECT_STREQ(error->error_message,
               "LRM:4.9(35) The static expression which is not part of a larger static expression is outside the base "
               "range of its expected type, Continuing");
  // Reset so that the error of the rejected 300 is not carried into the next call.
  error = nullptr;
  EXPECT_TRUE(is_legal_in_non_static_context(R(value(127, global_std.std_universal_integer)), byte, &error));
  fdrv_opts.ada83_mode = 1;
  // The same 300 that failed above is accepted once Ada 83 mode is on; only the mode has changed.
  EXPECT_TRUE(is_legal_in_non_static_context(R(value(300, global_std.std_universal_integer)), byte, &error));
}

TEST_F(Static, RealToIntegerConversionRoundsAwayFromZero) {
  // The halves go away from zero in both directions, 2.5 to 3 and -2.5 to -3. 2.4 shows that the
  // result is the nearest integer and not simply the next one outward.
  struct { const char *operand; const char *expected; } cases[] = {{"2.5", "3"}, {"-2.5", "-3"}, {"2.4", "2"}};
  for (auto &c : cases) {
    tree_struct *conversion = new_conversion_tree(P(4, 1), global_std.std_integer, R(real(c.operand)));
    // Evaluation can write to stderr directly instead of leaving a message in the tree, so the
    // call itself is captured.
    std::string printed = stderr_of([&] { evaluate_conversion_if_possible(conversion); });
    EXPECT_TRUE(is_static_tree(conversion));
    EXPECT_EQ(integer_image(conversion), c.expected) << c.operand;
    EXPECT_EQ(printed.find("Rounding"), std::string::npos) << "no Ada 83 warning in Ada 95 mode";
  }
  // Switched only after the loop, which needs the Ada 95 setting. The value stays 3 in both modes;
  // what the mode adds is the warning.
  fdrv_opts.ada83_mode = 1;
  tree_struct *conversion = new_conversion_tree(P(4, 1), global_std.std_integer, R(real("2.5")));
  std::string printed = stderr_of([&] { evaluate_conversion_if_possible(conversion); });
  EXPECT_EQ(integer_image(conversion), "3");
  EXPECT_NE(printed.find("Rounding of Float to Integer now rounds away from 0"), std::string::npos) << printed;
  // Converting 0 to Positive raises.
  tree_struct *zero = new_conversion_tree(P(4, 1), global_std.std_positive, R(value(0, global_std.std_integer)));
  // Positive starts at 1, so 0 is a valid Integer but lies below the target's range. The
  // conversion must test the target's constraint and not just its base type.
  evaluate_conversion_if_possible(zero);
  EXPECT_EQ(integer_image(zero), "raises");
}

// ---------------------------------------------------------------------------
// String values
// ---------------------------------------------------------------------------

TEST_F(Static, ConcatenationOfStaticStrings) {
  subtype_ref string = global_std.std_string;
  tree_struct *abc = binary(op_concatenate, literal("ab", string), literal("c", string), string);
  ASSERT_TRUE(is_static_tree(abc));
  // For a string the known value is a string_info holding bounds and length, so it is read through
  // known_string_value and not through the integer view used by integer_image.
  string_info_ptr value = abc->sem_attributes.typed_sem_info.tree_known_value.known_string_value;
  ASSERT_TRUE(known_value_is_present(value));
  EXPECT_EQ(image(value->low_bound), "1");
  EXPECT_EQ(image(value->length), "3");
  EXPECT_STREQ(string_literal_for_known_string_value(R(abc)), "abc");
  // For an array type whose index is 1 .. 2 the same concatenation raises.
  subtype_ref pair = new_array_first_subtype();
  // Each operand fits the index 1 .. 2 by itself, "ab" with two characters and "c" with one. The
  // result needs three, and its upper bound 3 is outside the index subtype.
  add_array_index_subtype(pair, range(global_std.std_positive, 1, 2));
  set_array_subtype_component_subtype(pair, global_std.std_character);
  tree_struct *too_long = binary(op_concatenate, literal("ab", pair), literal("c", pair), pair);
  EXPECT_TRUE(known_value_is_raising(too_long->sem_attributes.typed_sem_info.tree_known_value.known_value_word));
}

TEST_F(Static, WideStringValuesKeepWholeCharactersAndLongStringsFit) {
  subtype_ref wide = global_std.std_wide_string;
  // A tab and the four digits after it stand for one wide character, so "x\t0101y" has length 3. a
  // and b differ only in the first two digits, 01 against 02; a value that kept just the last two
  // would make them equal.
  tree_struct *a = binary(op_concatenate, literal("x\t0101", wide), literal("y", wide), wide);
  tree_struct *b = binary(op_concatenate, literal("x\t0201", wide), literal("y", wide), wide);
  tree_struct *c = binary(op_concatenate, literal("x\t0101", wide), literal("y", wide), wide);
  EXPECT_STREQ(string_literal_for_known_string_value(R(a)), "x\t0101y");
  EXPECT_EQ(image(tree_ref_string_length(R(a))), "3");
  EXPECT_FALSE(tree_refs_have_same_static_value(R(a), R(b)));
  EXPECT_TRUE(tree_refs_have_same_static_value(R(a), R(c)));
  // Static strings longer than one heap request are held whole.
  std::string half(3000, 'q');
  // Two halves of 3000 characters give 6000. Comparing the full text shows that nothing is cut or
  // lost where the halves meet.
  tree_struct *big = binary(op_concatenate, literal(half.c_str(), global_std.std_string),
                            literal(half.c_str(), global_std.std_string), global_std.std_string);
  EXPECT_EQ(std::string(string_literal_for_known_string_value(R(big))), half + half);
}

TEST_F(Static, StringConstantsUpTo512CharactersAreStatic) {
  // Both sides of the limit are tried: 512 is the last length that stays static, 513 the first
  // that does not.
  for (int32_t length : {512, 513}) {
    subtype_ref subtype = constrained_string(global_std.std_string, 1, length);
    std::string text(static_cast<size_t>(length), 'z');
    // text dies at the end of each pass, so the tree gets a copy on the heap. The literal itself
    // is static at both lengths; the limit applies only when the value is reached through the
    // constant's name.
    tree_struct *init = literal(mr_strdup(heap, text.c_str()), subtype);
    ASSERT_TRUE(is_static_tree(init));
    obj_sym_ref constant = new_stand_alone_obj_sym(new_dummy_designator("C", P(5, 1)), false, true);
    constant.sym_ref_sym->obj_sym_subtype = subtype;
    constant.sym_ref_sym->obj_sym_init_expr = R(init);
    tree_struct *name = new_sym_tree(P(6, 1), obj_sym_to_sym(constant));
    tree_struct *result = nullptr;
    // The call succeeds for 513 characters too. The limit shows only in the staticness of the tree
    // it hands back, so a caller has to look at result and not just at the return value.
    ASSERT_TRUE(tree_is_static_constant_or_named_number(name, &result)) << length;
    EXPECT_EQ(result->sem_attributes.typed_sem_info.tree_staticness_kind, length == 512 ? is_static : maybe_static)
        << length;
  }
  // A variable is no static constant.
  obj_sym_ref variable_sym = new_stand_alone_obj_sym(new_dummy_designator("V", P(5, 1)), false, false);
  variable_sym.sym_ref_sym->obj_sym_subtype = global_std.std_integer;
  tree_struct *result = nullptr;
  EXPECT_FALSE(tree_is_static_constant_or_named_number(new_sym_tree(P(6, 1), obj_sym_to_sym(variable_sym)), &result));
}

// ---------------------------------------------------------------------------
// Tree error messages
// ---------------------------------------------------------------------------

TEST_F(Static, ParkedMessagesKeepTheFirstAndReportOnce) {
  tree_struct *tree = value(1, global_std.std_integer);
  // The first message wins: the second text is dropped, and storing a null error afterwards does
  // not clear what is there.
  put_error_msg_in_tree(tree, P(7, 2), "LRM:4.2(5) First %s message, Continuing");
  put_error_msg_in_tree(tree, P(7, 3), "LRM:4.2(6) Second message, Continuing");
  put_error_info_in_tree(tree, nullptr);
  ASSERT_NE(tree->tree_error, nullptr);
  EXPECT_STREQ(tree->tree_error->error_message, "LRM:4.2(5) First %s message, Continuing");
  char lrm[LRM_REFERENCE_BUFFER];
  tree_ref ref = R(tree);
  // Splits the stored text in two: the reference after "LRM:" goes into the caller's buffer, which
  // must hold LRM_REFERENCE_BUFFER characters, and the rest is returned. The %s comes back
  // untouched.
  EXPECT_STREQ(tree_error_lrm_and_message(&ref, lrm), "First %s message, Continuing");
  EXPECT_STREQ(lrm, "4.2(5)");
  // The parked text is printed as it is, never used as a format.
  std::string printed = stderr_of([&] { error_msg_from_tree(tree, "1.1", P(7, 1), "Continuing", "caller"); });
  EXPECT_NE(printed.find("First %s message, Continuing"), std::string::npos) << printed;
  // A plastic tree never reports; status 1 with nothing parked below gives
  // the caller's message.
  EXPECT_EQ(stderr_of([&] { error_msg_from_tree(new_plastic_tree(P(7, 1)), "1.1", P(7, 1), "Continuing", "x"); }), "");
  // The status is set by hand, which makes the tree promise a message below that does not exist.
  // Without the fallback to the caller's text, the error would vanish silently.
  tree_struct *orphan = value(2, global_std.std_integer);
  orphan->tree_error_status = 1;
  std::string caller = stderr_of([&] { error_msg_from_tree(orphan, "1.1", P(7, 1), "Continuing", "caller text"); });
  EXPECT_NE(caller.find("caller text"), std::string::npos) << caller;
  // An over-long caller text is cut at the buffer, not overflowed.
  tree_struct *other = value(3, global_std.std_integer);
  std::string long_text(2000, 'w');
  // Of the 2000 characters 511 are printed, which with the terminating null fills 512 bytes. The
  // count works only while the rest of the output contains no "w", so changes to the message frame
  // can disturb it.
  std::string cut = stderr_of([&] { error_msg_from_tree(other, "1.1", P(7, 1), nullptr, "%s", long_text.c_str()); });
  EXPECT_EQ(count_of(cut, "w"), 511);
}

// ---------------------------------------------------------------------------
// Discrete choice lists
// ---------------------------------------------------------------------------

class Choices : public Static {
 protected:
  // A choice that is a range of the subtype Integer lo .. hi; a choice
  // without bounds when lo > hi + 100 (stands for one whose subtype was
  // lost after an error).
  tree_ref choice(int32_t lo, int32_t hi, uint32_t column) {
    // Two kinds of odd pairs are told apart by the distance between the bounds. For 5, 1 the test
    // 5 <= 101 holds, so a null range is built; for 999, 0 the test 999 <= 100 fails, and the tree
    // gets no subtype at all.
    tree_struct *t = expr_alloc_tree(P(8, column), tr_attribute);
    expr_start_class(t, cl_range);
    if (lo <= hi + 100) t->sem_attributes.typed_sem_info.tree_subtype = range(global_std.std_integer, lo, hi);
    return R(t);
  }
  // Builds the list in the order written and then sorts it, so tests can give choices out of
  // order. Each choice gets its own column. head is taken after the first append because cursor is
  // passed by address and can move on; with no ranges it stays null.
  choice_lst_ptr sorted(std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
    choice_lst_ptr head = nullptr, cursor = nullptr;
    uint32_t column = 1;
    for (auto [lo, hi] : ranges) {
      append_choice_to_choice_list(&cursor, choice(lo, hi, column++));
      if (head == nullptr) head = cursor;
    }
    return sort_choice_list(head);
  }
  // The diagnosis adds its text to a message that is already open, so it has to run between
  // start_msg and end_msg. The expected texts therefore begin right after the word "covered" of
  // the opening message.
  std::string gaps(choice_lst_ptr list, subtype_ref subtype) {
    return stderr_of([&] {
      start_msg(ERROR_MSG, "5.4(9)", P(9, 1), nullptr, "each value of range of subtype shall be covered");
      diagnose_choice_list_with_gaps(list, subtype);
      end_msg(", Continuing");
    });
  }
};

TEST_F(Choices, GapsAreDiagnosedInRangeOrSingleForm) {
  subtype_ref one_to_ten = range(global_std.std_integer, 1, 10);
  // The initializer lists do not own their elements. Their arrays live as long as cases because
  // they are written directly in its initializer; assigning a braced list to a member later would
  // leave it dangling.
  struct gap_case {
    std::initializer_list<std::pair<int32_t, int32_t>> choices;
    bool has_gap;
    const char *appended;
  } cases[] = {
      {{{7, 10}, {1, 3}}, true, ", 4..6 not covered, Continuing"},
      {{{1, 3}, {5, 10}}, true, ", 4 not covered, Continuing"},
      {{{2, 10}}, true, ", 1 not covered, Continuing"},
      {{{1, 9}}, true, ", 10 not covered, Continuing"},
      {{{1, 8}}, true, ", 9..10 not covered, Continuing"},
      {{{1, 10}, {2, 3}}, false, nullptr},
      {{{1, 4}, {999, 0}, {5, 10}}, false, nullptr},  // the choice without bounds is skipped
      {{{5, 1}}, true, ", 1..10 not covered, Continuing"},
  };
  // In the case 1 .. 10 with 2 .. 3, the scan has to remember the highest value covered so far:
  // going by the last choice alone, it would find 4 .. 10 open. The null range 5 .. 1 covers
  // nothing, so all of 1 .. 10 is missing.
  for (const gap_case &c : cases) {
    choice_lst_ptr list = sorted(c.choices);
    EXPECT_EQ(choice_list_has_gap(list, one_to_ten), c.has_gap);
    if (c.appended != nullptr) {
      std::string text = gaps(list, one_to_ten);
      EXPECT_NE(text.find(std::string("covered") + c.appended), std::string::npos) << text;
    }
  }
  // An empty list has its own wording, unlike a list whose only choice is a null range, which
  // reports 1..10 as not covered.
  EXPECT_NE(gaps(nullptr, one_to_ten).find(", no part of range covered"), std::string::npos);
  // A null subtype range has no gap whatever the choices.
  EXPECT_FALSE(choice_list_has_gap(nullptr, range(global_std.std_integer, 5, 1)));
}

TEST_F(Choices, OverlapsAreReportedAtEachOverlappingChoice) {
  std::string text;
  bool overlapped = false;
  // After sorting, 1 .. 5 comes before 3 .. 7, and the second starts at 3, inside the first: one
  // report.
  text = stderr_of([&] { overlapped = choice_list_overlaps(sorted({{3, 7}, {1, 5}})); });
  EXPECT_TRUE(overlapped);
  EXPECT_EQ(count_of(text, "discrete_choices overlap"), 1) << text;
  // 2 .. 3 and 4 .. 5 do not touch each other, but both lie within 1 .. 10. Two reports appear
  // only if each choice is compared with the furthest upper bound so far, not just with its
  // neighbour.
  text = stderr_of([&] { overlapped = choice_list_overlaps(sorted({{1, 10}, {2, 3}, {4, 5}})); });
  EXPECT_EQ(count_of(text, "discrete_choices overlap"), 2) << text;
  // A null range and a choice without bounds are neither overlaps nor
  // compared.
  text = stderr_of([&] { overlapped = choice_list_overlaps(sorted({{1, 5}, {999, 0}, {5, 1}, {6, 7}})); });
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(text, "");
}

TEST_F(Choices, CoveringValues) {
  // The list starts as a null tree, which covers nothing, and the appends update it through its
  // address.
  discrete_choice_list_ref list = NULL_TREE_REF;
  EXPECT_FALSE(discrete_choice_list_covers_value(list, long_to_ui(3)));
  append_choice_to_discrete_choice_list(&list, choice(1, 3, 1));
  // A single value can stand beside ranges in the same list. The last choice has no bounds and
  // must be passed over without matching anything or stopping the search.
  append_choice_to_discrete_choice_list(&list, R(value(7, global_std.std_integer)));
  append_choice_to_discrete_choice_list(&list, choice(999, 0, 2));
  // 1 and 3 show that both ends of the range are included; 0, 4 and 8 are the values just outside
  // the range and the single choice.
  for (int32_t v : {1, 3, 7}) EXPECT_TRUE(discrete_choice_list_covers_value(list, long_to_ui(v))) << v;
  for (int32_t v : {0, 4, 8}) EXPECT_FALSE(discrete_choice_list_covers_value(list, long_to_ui(v))) << v;
  // The others list names no values, so 42 is covered by the marker alone.
  EXPECT_TRUE(discrete_choice_list_covers_value(tree_ref{nullptr, others_discrete_choice_list_ptr()}, long_to_ui(42)));
}

// ---------------------------------------------------------------------------
// Associations
// ---------------------------------------------------------------------------

TEST_F(Static, AssociationListsAndTheirMarkers) {
  // One tree is shared by the associations in this test, since only the shape of the lists matters
  // and not the expressions in them.
  tree_list_ref e = R(value(1, global_std.std_integer));
  EXPECT_FALSE(assoc_list_is_extension_agg(new_null_record_agg_assoc_list()));
  EXPECT_FALSE(assoc_list_is_parenthesized_expr(new_null_record_agg_assoc_list()));
  // A lone positional association is what (E) looks like as a list. An others association on its
  // own, or the null record marker, is not taken for a parenthesized expression.
  EXPECT_TRUE(assoc_list_is_parenthesized_expr(new_assoc_list(new_positional_assoc(e))));
  EXPECT_FALSE(assoc_list_is_parenthesized_expr(new_assoc_list(new_others_assoc(e))));
  assoc_ptr others = new_others_assoc(e);
  EXPECT_TRUE(assoc_has_choice_list(others));
  EXPECT_FALSE(assoc_has_single_choice(others));
  choice_iterator choices;
  // others counts as having a choice list, but iterating over it yields nothing, so code that
  // loops over choices must handle others separately.
  start_choice_iter_over(&choices, others);
  EXPECT_EQ(get_next_choice(&choices).tree_info, nullptr);
  assoc_ptr two = new_named_assoc(append_choice_list(new_choice_list(e), e), e);
  EXPECT_FALSE(assoc_has_single_choice(two));
  // (A with X => 1, 2): iteration skips the ancestor part.
  assoc_list_ptr extension = new_extension_agg_assoc_list(new_positional_assoc(e));
  // append_assoc_list returns the list to go on with, so its result is stored each time. The
  // ancestor was given at construction, and the two associations appended here are the ones
  // counted below.
  extension = append_assoc_list(extension, new_named_assoc(new_choice_list(e), e));
  extension = append_assoc_list(extension, new_positional_assoc(e));
  EXPECT_TRUE(assoc_list_is_extension_agg(extension));
  assoc_iterator iter;
  start_assoc_iter_over(&iter, extension);
  int count = 0;
  while (get_next_assoc(&iter) != nullptr) count++;
  EXPECT_EQ(count, 2);
  // Appending to an empty list starts one that later appends extend.
  assoc_list_ptr list = append_assoc_list(nullptr, new_positional_assoc(e));
  list = append_assoc_list(list, new_positional_assoc(e));
  // Starting again resets the iterator, so the one left at the end of the extension aggregate can
  // be used for the new list.
  start_assoc_iter_over(&iter, list);
  count = 0;
  while (get_next_assoc(&iter) != nullptr) count++;
  EXPECT_EQ(count, 2);
}

// ---------------------------------------------------------------------------
// Full conformance
// ---------------------------------------------------------------------------

TEST_F(Static, FullConformance) {
  obj_sym_ref a_sym = new_stand_alone_obj_sym(new_dummy_designator("A", P(1, 1)), false, false);
  a_sym.sym_ref_sym->obj_sym_subtype = global_std.std_integer;
  // Builds a new tree on each call, so two names of A conform through their symbol and not because
  // they are the same tree. The class is set to cl_typed along with the subtype kept in the typed
  // attributes.
  auto name = [&](obj_sym_ref sym) {
    tree_struct *t = new_sym_tree(P(1, 1), obj_sym_to_sym(sym));
    t->tree_class = cl_typed;
    t->sem_attributes.typed_sem_info.tree_subtype = global_std.std_integer;
    return t;
  };
  tree_struct *a = name(a_sym);
  tree_struct *parenthesized = name(a_sym);
  parenthesized->tree_is_parenthesized = true;
  // Parentheses matter: (A) does not conform to A, although both name the same object. Two missing
  // trees conform, a missing and a present one do not.
  EXPECT_FALSE(tree_refs_are_fully_conformant(R(parenthesized), R(a), false));
  EXPECT_TRUE(tree_refs_are_fully_conformant(R(name(a_sym)), R(a), false));
  EXPECT_TRUE(tree_refs_are_fully_conformant(NULL_TREE_REF, NULL_TREE_REF, false));
  EXPECT_FALSE(tree_refs_are_fully_conformant(R(a), NULL_TREE_REF, false));

  // "+"(X, Y) conforms to X + Y; "+"(Left => X, Right => Y) does not.
  operator_info *plus = row(op_plus);
  // The operands and the operator row are the same in all sums, and only the association list
  // differs. A null list stands for the infix form X + Y, a list for the call form, so the results
  // below depend on that list alone.
  auto sum = [&](assoc_list_ptr assocs) {
    tree_struct *t = new_binary_operator_tree(P(1, 1), plus, R(name(a_sym)), R(name(a_sym)));
    t->sem_attributes.typed_sem_info.tree_subtype = global_std.std_integer;
    t->tree_suboperands.binary_operator_suboperands.binary_assoc_list = assocs;
    return t;
  };
  assoc_list_ptr positional = new_assoc_list(new_positional_assoc(R(name(a_sym))));
  positional = append_assoc_list(positional, new_positional_assoc(R(name(a_sym))));
  // One named association is enough for the mismatch; the list does not need an entry for the
  // second operand.
  assoc_list_ptr named = new_assoc_list(new_named_assoc(new_choice_list(R(name(a_sym))), R(name(a_sym))));
  EXPECT_TRUE(tree_refs_are_fully_conformant(R(sum(positional)), R(sum(nullptr)), false));
  EXPECT_FALSE(tree_refs_are_fully_conformant(R(sum(named)), R(sum(nullptr)), false));

  // String literals with different texts, and allocators of different
  // subtypes, do not conform.
  EXPECT_TRUE(tree_refs_are_fully_conformant(R(literal("ab", global_std.std_string)), R(literal("ab", global_std.std_string)), false));
  EXPECT_FALSE(tree_refs_are_fully_conformant(R(literal("ab", global_std.std_string)), R(literal("cd", global_std.std_string)), false));
  // Neither allocator has an initial expression, so the subtype alone decides between the matching
  // pair and the differing one.
  EXPECT_TRUE(tree_refs_are_fully_conformant(R(new_allocator_tree(P(1, 1), global_std.std_integer, NULL_TREE_REF)),
                                             R(new_allocator_tree(P(1, 1), global_std.std_integer, NULL_TREE_REF)), false));
  EXPECT_FALSE(tree_refs_are_fully_conformant(R(new_allocator_tree(P(1, 1), global_std.std_integer, NULL_TREE_REF)),
                                              R(new_allocator_tree(P(1, 1), global_std.std_string, NULL_TREE_REF)), false));
  // Known integers compare by value.
  EXPECT_TRUE(tree_refs_are_fully_conformant(R(value(4, global_std.std_integer)), R(value(4, global_std.std_integer)), false));
  // The two trees have the same type and position of use and differ only in value, 4 against 5, so
  // the rejection comes from the value.
  EXPECT_FALSE(tree_refs_are_fully_conformant(R(value(4, global_std.std_integer)), R(value(5, global_std.std_integer)), false));
}

}  // namespace
