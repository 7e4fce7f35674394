// Predefined operators, type classes, convertibility and acceptability, and
// wildcard types, through the layer's API on a few Standard types the
// fixture builds on the x86_64 base-type rows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../../types/subtype_record.h"
#include "expr_fixture.h"
#include "config.h"
#include "diag.h"
#include "expressions.h"
#include "heap.h"
#include "lex.h"
#include "msgrec.h"
#include "options.h"
#include "spell.h"
#include "symbols.h"
#include "target_base.h"
#include "target_model.h"
#include "expr_syms.h"
#include "tree_internal.h"
#include "types.h"

namespace {

// Takes the value as text, so a bound such as -9223372036854775808 can be given; written as a C++
// literal, its digits would overflow the signed type before the minus sign applied.
tree_ref itree(const char *v) { return new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, ui_value(v)); }
// Decimal text keeps values such as "0.01" free of a C++ double, which has no exact form for them.
tree_ref rtree(const char *v) { return new_known_real_tree_ref_from_ur(NULL_SOURCE_POSITION, ur_value(v)); }

// Runs the callback with stderr redirected and returns what was printed. The googletest capture
// cannot be nested, so a callback must not call stderr_of itself. An ASSERT inside the callback
// would leave just the callback, which is why results are assigned to captured variables and
// asserted on afterwards.
std::string stderr_of(const std::function<void()> &report) {
  testing::internal::CaptureStderr();
  report();
  return testing::internal::GetCapturedStderr();
}

// Builds Standard by hand and adds builders for types, trees, symbols and interpretation lists.
// The fixture's SetUp calls build_standard last, once the heap, target tables and lexer are ready,
// so the builders may allocate freely. What they build belongs to the current test's heap and must
// not be kept in static storage from one test to the next.
class Resolution : public ExprFixture {
 protected:
  // Types that tests name directly: a float of 6 digits, a fixed type of delta 0.01 over -10.0 to
  // 10.0, a type mod 256, and the same subtype that is stored as std_natural.
  subtype_ref flt, fixed, modular, natural;


  // The order matters, because later types are made from earlier ones: Integer comes before
  // Positive and Natural, and Character and Positive before String, since array_of reads
  // std_positive as its index. SetUp has just cleared global_std, so a type used too early would
  // be a null reference.
  void build_standard() override {
    // The universal and the root integer have equal bounds but are two separate first subtypes.
    // Comparing types can therefore tell them apart, which the class resolution test needs when it
    // expects an open integer to become root_integer.
    global_std.std_universal_integer =
        new_signed_integer_first_subtype(itree("-9223372036854775808"), itree("9223372036854775807"));
    global_std.std_root_integer =
        new_signed_integer_first_subtype(itree("-9223372036854775808"), itree("9223372036854775807"));
    global_std.std_integer = new_signed_integer_first_subtype(itree("-2147483648"), itree("2147483647"));
    // Universal and root real are again two types with the same 15 digits; flt below has 6, so it
    // is distinct from both.
    global_std.std_universal_real = new_float_first_subtype(itree("15"));
    global_std.std_root_real = new_float_first_subtype(itree("15"));
    global_std.std_universal_fixed = new_ordinary_fixed_first_subtype(rtree("0.001"), rtree("-1000.0"), rtree("1000.0"));
    global_std.std_boolean = enumeration(1);
    // The mask lists the predefined operators a type offers. This one contains 0x20000 and
    // 0x40000, the bits that the tests below use for "=" and "<", but not 0x1, the bit for "+".
    set_subtype_operator_mask(global_std.std_boolean, 0xe3e1c00);
    global_std.std_character = enumeration(255);
    global_std.std_wide_character = enumeration(65535);
    // Positive and Natural are ranges of std_integer and so remain the same type as Integer; they
    // differ from it in their constraint alone. Several tests rely on this by passing natural
    // where Integer is the type.
    global_std.std_positive = range(global_std.std_integer, 1, 2147483647);
    natural = range(global_std.std_integer, 0, 2147483647);
    global_std.std_natural = natural;
    // Both string types are ordinary one-dimensional arrays over Positive. What makes them strings
    // is their character component, as the string literal cases show by rejecting an array of
    // Integer.
    global_std.std_string = array_of(global_std.std_character, 1);
    global_std.std_wide_string = array_of(global_std.std_wide_character, 1);
    flt = new_float_first_subtype(itree("6"));
    fixed = new_ordinary_fixed_first_subtype(rtree("0.01"), rtree("-10.0"), rtree("10.0"));
    modular = new_modular_first_subtype(itree("256"));
  }
  // Makes an enumeration with positions 0 to last, so enumeration(1) has two values and
  // enumeration(255) has 256. No literals are attached, so the type has values but no names for
  // them.
  static subtype_ref enumeration(int32_t last) {
    subtype_ref type = new_enumeration_first_subtype();
    tree_ref low = itree("0"), high = new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, long_to_ui(last));
    // One pair of trees serves for both pairs of bounds, so the two ranges passed here are equal.
    set_enumeration_first_subtype_bounds(type, low, high, low, high);
    return type;
  }
  // Builds an unconstrained array whose dimensions are all indexed by Positive. A call makes a new
  // type even for the same component and number of dimensions: two results of array_of(chr, 1) are
  // different types, and neither is String. Tests use this to get a second string-like type.
  // std_positive must be set before the first call.
  static subtype_ref array_of(subtype_ref component, int dimensions) {
    subtype_ref type = new_array_first_subtype();
    for (int i = 0; i < dimensions; i++)
      add_array_index_subtype(type, new_secondary_unconstrained_index_subtype(global_std.std_positive));
    set_array_subtype_component_subtype(type, component);
    return type;
  }
  // Constrains an existing type, with both bounds built as values of that type. The result is a
  // secondary subtype, not a new type, so range(std_integer, 0, 2147483647) still compares as the
  // same type as Integer.
  static subtype_ref range(subtype_ref type, int32_t low, int32_t high) {
    return new_secondary_subtype_with_range_constraint(type, new_known_integer_of_subtype(low, type),
                                                       new_known_integer_of_subtype(high, type));
  }
  // Makes a new record type without components. Two calls give unrelated types, which the
  // conversion and equality tests use to get operands that have nothing in common.
  static subtype_ref record(bool limited) {
    subtype_ref type = new_first_subtype(TYPE_KIND_RECORD);
    // A nonlimited record gets the single bit 0x20000, that of "=", and a limited one gets no
    // operators at all. Ordering such as "<" is absent in both cases.
    set_subtype_operator_mask(type, limited ? 0 : 0x20000);
    // An empty operator mask is not enough to make the type limited; the flag is cleared as well.
    // The wildcard test depends on the difference when an aggregate fits record(false) but not
    // record(true).
    if (limited) fsi(type).is_nonlimited = false;
    return type;
  }
  // A typed tree of the subtype.
  static tree_struct *value_of(subtype_ref type) {
    // The tree is an integer 0 whatever the type, even for a record or an access type, because the
    // tests that use it look at the subtype. Use universal_literal where the value or the
    // staticness counts.
    tree_struct *tree = new_known_integer_tree(NULL_SOURCE_POSITION, ui_value("0"), "");
    tree->sem_attributes.typed_sem_info.tree_subtype = type;
    return tree;
  }
  // Builds the wildcard for 'A' from a token, as the lexer would deliver it. The token text keeps
  // its apostrophes, unlike the text of string_literal, which has no quotes. No region is given,
  // so the literal is not tied to a package prefix.
  static tree_struct *character_literal() {
    token_struct token{};
    token.tok_lexical_class = CHAR_LIT;
    const char *text = "'A'";
    token.tok_un.tok_un_char_lit = CopyString(text, text + strlen(text));
    return build_wildcard_character_literal(&token, NULL_REGION_REF);
  }
  // Builds the open literal "abc". CopyString takes the start and the position one past the last
  // character, so three characters are copied here.
  static tree_struct *string_literal() {
    const char *text = "abc";
    return build_wildcard_string_literal(NULL_SOURCE_POSITION, CopyString(text, text + strlen(text)));
  }
  // Derives the third argument from line and column, so that P(9, 4) gives 904 and P(2, 5) gives
  // 205. The numbers rise with the position and stay distinct while the column is below 100, so
  // keep columns in that range.
  static source_position P(uint32_t line, uint32_t col) {
    return srcpos_make(line, col, static_cast<int32_t>(line * 100 + col));
  }
  static designator_ptr name(const char *text) { return new_dummy_designator(text, P(1, 1)); }
  // A function symbol with formals of the types, each with a default when
  // given one, returning the result type.
  static subp_sym_ref function(const char *text, subtype_ref result, std::vector<std::pair<subtype_ref, tree_ref>> formals) {
    // The formals are collected in a region of their own, from which the profile is made after the
    // loop.
    region_ref parameters = new_empty_region(NULL_SYM_REF, 1, false, 2);
    int i = 0;
    for (auto &[type, initial] : formals) {
      // Formals are named by position: X0, X1 and so on. The std::string ends with the loop pass,
      // so its text is copied to the test heap before the designator takes it.
      std::string formal_name = "X" + std::to_string(i++);
      obj_sym_ref formal = new_formal_param_sym(name(strdup_heap(formal_name.c_str())));
      formal.sym_ref_sym->obj_sym_subtype = type;
      // A null tree means that the formal has no default. ImplicitCallsTakeTheDefaultsOrNothing
      // uses this to make a function that cannot be called without actuals.
      formal.sym_ref_sym->obj_sym_init_expr = initial;
      // The order of introduction is the order of the parameters, so the pairs must be given in
      // the order in which a call would supply them.
      introduce_sym_in_region(sym_ref{nullptr, reinterpret_cast<sym_struct *>(formal.sym_ref_sym)}, parameters);
    }
    profile_ref profile = new_profile(parameters);
    // The return subtype makes this the profile of a function. The procedures in
    // CallsThatDoNotFitAreExplained are built in the same way without this step.
    set_profile_return_subtype(profile, result);
    subp_sym_ref subp = new_subp_sym(name(text));
    subp.sym_ref_sym->profile = profile;
    return subp;
  }
  // The copy lives in the current heap, which TearDown gives back, so callers never free it.
  static const char *strdup_heap(const char *text) { return mr_strdup(mr_current_heap, text); }
  static tree_struct *sym_tree_of(subp_sym_ref subp) {
    return new_sym_tree(P(4, 2), sym_ref{nullptr, reinterpret_cast<sym_struct *>(subp.sym_ref_sym)});
  }
  // Gives the type a declared name, as a type declaration does.
  static void declare(subtype_ref type, const char *text) {
    // Gives the type a name for messages but does not enter it in a scope, unlike declared in the
    // Names class. The first name stays: naming a type that already has an originating symbol
    // changes nothing.
    subtype_sym_ref sym = new_subtype_sym(name(text));
    set_subtype_originating_sym_if_null(type, subtype_sym_to_sym(sym));
  }
  // The parameterless calls of the functions, as one interpretation list in
  // the order given.
  static tree_list_ref calls(std::vector<subp_sym_ref> functions) {
    // Builds one implicit call per function and links them through tree_next. The functions must
    // be callable without actuals, because the call tree is used without a test for null. The
    // order is kept, and it matters: an ambiguous resolution returns the first interpretation.
    tree_list_ref list = NULL_TREE_LIST_REF;
    tree_struct *last = nullptr;
    for (subp_sym_ref f : functions) {
      tree_struct *call = build_implicit_call_tree(sym_tree_of(f));
      // Clears the link first, so the list ends at its newest member until another call is
      // attached.
      call->tree_next = nullptr;
      if (last == nullptr)
        list.tree_info = call;
      else
        last->tree_next = call;
      last = call;
    }
    return list;
  }
  // An integer literal of universal type, marked static so that later steps may evaluate it.
  // value_of sets no staticness and has the value 0, so it would not do for 2 + 3 or for the
  // out-of-range 300.
  static tree_struct *universal_literal(int value) {
    tree_struct *t = new_known_integer_of_subtype(value, global_std.std_universal_integer).tree_info;
    expr_set_staticness(t, is_static);
    return t;
  }
  // Asks whether a particular type satisfies the wildcard in the tree. The ambiguity flag goes in
  // with it because it changes the answer: the hiding list test gets false for Integer, then true
  // for the same tree once it is flagged ambiguous.
  static bool fits(subtype_ref type, tree_struct *wildcard_tree) {
    return combine_particular_and_wildcard(type, &wildcard_tree->sem_attributes.typed_sem_info.tree_wildcard,
                                           wildcard_tree->tree_is_ambiguous);
  }
};

// ---------------------------------------------------------------------------
// Predefined operators
// ---------------------------------------------------------------------------

TEST_F(Resolution, OperatorTableNamesAndInvariants) {
  // Operators written as words are stored in capitals and the others by their symbol. The range
  // operator has the word DOT_DOT, and "and then" has an underscore in place of the space.
  EXPECT_STREQ(operator_symbol_of_op(op_range), "DOT_DOT");
  EXPECT_STREQ(operator_symbol_of_op(op_and), "AND");
  EXPECT_STREQ(operator_symbol_of_op(op_and_then), "AND_THEN");
  EXPECT_STREQ(operator_symbol_of_op(op_not_equal), "/=");
  // Checks the table's own consistency for every operator: each has an entry, its rows name the
  // operator they are filed under, and a one-operand pattern occurs for plus, minus, abs and not
  // alone. A row filed under the wrong operator would be caught here and not in a later
  // resolution.
  for (int op = 0; op < OPERATOR_COUNT; op++) {
    const operator_enum_info *info = operator_sets[op];
    ASSERT_NE(info, nullptr);
    for (int i = 0; i < info->operator_set_length; i++) {
      EXPECT_EQ(info->operator_set[i].operator_name, op);
      bool unary_pattern = info->operator_set[i].operator_pattern == T_T;
      if (unary_pattern) {
        EXPECT_TRUE(op == op_plus || op == op_minus || op == op_abs || op == op_not) << op;
      }
    }
  }
  // The entry for "no operator" exists but is empty, so code can walk a set without first testing
  // for this value.
  EXPECT_EQ(operator_sets[op_not_an_operator]->operator_set_length, 0);
  EXPECT_EQ(operator_sets[op_times]->operator_precedence, 5);
  // The short-circuit form "and then" is not an operator in Ada and cannot be overloaded, although
  // it has an entry in this table.
  EXPECT_FALSE(operator_sets[op_and_then]->operator_is_overloadable);
  // Category pattern 2 leads to the row with bit 0x10000, the one that the next test finds for
  // Character & Character.
  EXPECT_EQ(operator_set_of_cat_pat_op(2)->operator_bit_mask, 0x10000);
  // A fixed type has exactly the fixed operator set.
  EXPECT_EQ(subtype_operator_mask(fixed), ANY_FIXED_OP_MASK);
}

// Checks which user-declared operator profiles coincide with a predefined signature. A match must
// give the row with its bit and the type that owns the operator; a profile that fits none must
// give null.
TEST_F(Resolution, UserOperatorIsHomographOfPredefinedSignature) {
  subtype_ref rec = record(false), integer = global_std.std_integer, boolean = global_std.std_boolean;
  // A second integer type over 0 to 100. Multiplying it by Integer matches nothing, because
  // predefined integer multiplication takes both operands from one type; a fixed type times
  // Integer does match.
  subtype_ref user_int = new_signed_integer_first_subtype(itree("0"), itree("100"));
  subtype_ref str = global_std.std_string, chr = global_std.std_character;
  // It has the shape of String, but its operator mask is emptied next. The "&" case then fails
  // because of the missing operator and not because of the operand types.
  subtype_ref limited_array = array_of(chr, 1);
  set_subtype_operator_mask(limited_array, 0);
  // Some rows show finer points. "/=" is found under 0x20000, the bit of "=", since one bit covers
  // both. Equality returning Integer fails because the result must be Boolean. For fixed * Integer
  // the owning type is fixed, although one operand is Integer. For Character & Character the owner
  // is String, which appears in the profile just as the result.
  struct Case {
    const char *name;
    operator_enum op;
    profile_ref profile;
    operator_mask bit;  // 0: no match
    subtype_ref for_type;
  } cases[] = {
      {"= on record", op_equal, new_two_param_function_profile(boolean, rec, rec), 0x20000, rec},
      {"= returning Integer", op_equal, new_two_param_function_profile(integer, rec, rec), 0, {}},
      {"/= shares the bit", op_not_equal, new_two_param_function_profile(boolean, rec, rec), 0x20000, rec},
      {"fixed * Integer", op_times, new_two_param_function_profile(fixed, fixed, integer), 0x80, fixed},
      {"user int * Integer", op_times, new_two_param_function_profile(user_int, user_int, integer), 0, {}},
      {"Integer * Integer", op_times, new_two_param_function_profile(integer, integer, integer), 0x4, integer},
      {"String & Character", op_concatenate, new_two_param_function_profile(str, str, chr), 0x4000, str},
      {"Character & Character", op_concatenate, new_two_param_function_profile(str, chr, chr), 0x10000, str},
      {"limited array &", op_concatenate,
       new_two_param_function_profile(limited_array, limited_array, chr), 0, {}},
      {"unary - with two formals", op_minus, new_two_param_function_profile(rec, rec, rec), 0, {}},
      {"unary - on Integer", op_minus, new_one_param_function_profile(integer, integer), 0x800000, integer},
      {"procedure", op_plus, new_one_param_procedure_profile(integer, MODE_IN), 0, {}},
  };
  for (const Case &c : cases) {
    // Cleared for each row, so a type found for an earlier case cannot make a later one pass.
    subtype_ref found = NULL_SUBTYPE_REF;
    operator_info_ptr row = operator_symbol_and_profile_matches_predefined(c.op, c.profile, &found);
    if (c.bit == 0) {
      EXPECT_EQ(row, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(row->operator_bit_mask, c.bit) << c.name;
    // Compares types and not subtypes, since the owner may be returned as another subtype of the
    // same type.
    EXPECT_TRUE(subtypes_are_of_same_type(found, c.for_type)) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Type classes, convertibility, acceptability
// ---------------------------------------------------------------------------

TEST_F(Resolution, TypeClassesOfStandardTypes) {
  // A class is a set of bits, and the class of a type contains the wider classes it belongs to.
  // Integer 0x10231, Character 0x10234 and Boolean 0x10238 differ in their low four bits alone,
  // while float, fixed and universal_real all contain 0x10222. Natural has the class of Integer,
  // as a constraint does not change the class.
  struct Case {
    const char *name;
    subtype_ref type;
    type_class cls;
  } cases[] = {
      {"Integer", global_std.std_integer, 0x10231}, {"Boolean", global_std.std_boolean, 0x10238},
      {"Character", global_std.std_character, 0x10234}, {"String", global_std.std_string, 0x19b00},
      {"float", flt, 0x10222}, {"fixed", fixed, 0x10262}, {"Natural", natural, 0x10231},
      {"universal_real", global_std.std_universal_real, 0x102a2},
      {"limited record", record(true), 0x10800},
  };
  for (const Case &c : cases) EXPECT_EQ(subtype_type_class(c.type), c.cls) << c.name;
  // Scalar has no wording of its own and gets the fallback text, so it is not a class to name in a
  // message; the classes tested after it are.
  EXPECT_STREQ(type_class_string(TYPE_CLASS_SCALAR), "unexpected class");
  EXPECT_STREQ(type_class_string(TYPE_CLASS_ANY), "any");
  EXPECT_STREQ(type_class_string(TYPE_CLASS_NUMERIC), "any numeric");
}

// Runs each conversion rule once and checks that the message starts with the paragraph of the rule
// that failed. The order of the operands counts: variable to constant access is allowed, while the
// reverse is refused under 4.6(14).
TEST_F(Resolution, ConvertibilityGivesTheParagraphOfEachFailure) {
  subtype_ref integer = global_std.std_integer;
  subtype_ref int_array = array_of(integer, 1);
  subtype_ref int_matrix = array_of(integer, 2);
  subtype_ref nat_array = array_of(natural, 1);
  // The two access types differ in the last argument alone, which is true for access to constant.
  // Any difference in their results therefore comes from constancy.
  subtype_ref to_constant = new_access_to_obj_first_subtype(integer, true, true);
  subtype_ref to_variable = new_access_to_obj_first_subtype(integer, true, false);
  // The array cases go one step deeper each time: the operand must be an array, then have the same
  // number of dimensions, then have matching components. Integer and Natural components fail at
  // the last step although they are of one type, because the constraints differ. The record case
  // uses two calls of record, and so two types with no common ancestor.
  struct Case {
    const char *name;
    subtype_ref from, to;
    const char *reference;  // null: convertible
  } cases[] = {
      {"Integer to float", integer, flt, nullptr},
      {"fixed to Integer", fixed, integer, nullptr},
      {"Natural to Integer", natural, integer, nullptr},
      {"Boolean to Integer", global_std.std_boolean, integer, "LRM:4.6(8) "},
      {"Integer to array", integer, int_array, "LRM:4.6(9) "},
      {"one to two dimensions", int_array, int_matrix, "LRM:4.6(10) "},
      {"Integer to Natural components", int_array, nat_array, "LRM:4.6(12) "},
      {"constant to variable access", to_constant, to_variable, "LRM:4.6(14) "},
      {"variable to constant access", to_variable, to_constant, nullptr},
      {"record to record", record(false), record(false), "LRM:4.6(21) "},
  };
  for (const Case &c : cases) {
    // Starts at null for each case, so the text printed for an unexpected failure cannot be left
    // over from an earlier row.
    const char *message = nullptr;
    bool ok = type_is_convertible_to_target_type(c.from, NULL_TREE_REF, c.to, &message);
    if (c.reference == nullptr) {
      EXPECT_TRUE(ok) << c.name << ": " << (message ? message : "");
    } else {
      ASSERT_FALSE(ok) << c.name;
      // Searching backwards from position 0 can match only at the start, so this tests that the
      // message begins with the paragraph.
      EXPECT_EQ(std::string(message).rfind(c.reference, 0), 0u) << c.name << ": " << message;
    }
  }
  // The loop checks just the paragraph, so one message is compared in full. The text ends in ",
  // Continuing", which is part of the stored message.
  const char *message = nullptr;
  type_is_convertible_to_target_type(global_std.std_boolean, NULL_TREE_REF, integer, &message);
  EXPECT_STREQ(message, "LRM:4.6(8) The types are not convertible; the operand type must be a numeric type, Continuing");
  // The component mismatch also warns in Ada 83 mode.
  fdrv_opts.ada83_mode = 1;
  // The mode stays on for the rest of the test and is set back to 0 in TearDown. The warning goes
  // to stderr, apart from the text handed back in message, which is why it has to be captured.
  std::string out = stderr_of([&] { type_is_convertible_to_target_type(int_array, NULL_TREE_REF, nat_array, &message); });
  EXPECT_NE(out.find("Conversion is illegal because the component ranges are not static."), std::string::npos) << out;
}

// The variant for trees does the same check but hands back an error record, so the caller can
// attach or print it later.
TEST_F(Resolution, ConvertingATreeParksTheMessageAtTheTree) {
  tree_error_info_ptr reason = nullptr;
  tree_struct *operand = value_of(global_std.std_boolean);
  EXPECT_FALSE(tree_type_is_convertible(global_std.std_integer, tree_ref{nullptr, operand}, &reason));
  ASSERT_NE(reason, nullptr);
  EXPECT_NE(std::string(reason->error_message).find("4.6(8)"), std::string::npos);
  // An erroneous operand gives no second message.
  reason = nullptr;
  // The plastic type stands for an operand that was already found wrong. The conversion is still
  // refused, but without a reason, so callers have to accept a false answer that comes with a null
  // error.
  EXPECT_FALSE(tree_type_is_convertible(global_std.std_integer, tree_ref{nullptr, value_of(new_plastic_first_subtype())},
                                        &reason));
  EXPECT_EQ(reason, nullptr);
}

// Shows that implicit acceptance follows the universal types. A universal integer suits signed and
// modular types but not float, and a universal real suits both fixed and float. A value of type
// Integer gets no such freedom and is refused for the modular type, while Natural passes for
// Integer because it is the same type.
TEST_F(Resolution, AcceptableTypesWithUniversalOperands) {
  subtype_ref integer = global_std.std_integer;
  tree_struct *univ_int = value_of(global_std.std_universal_integer);
  tree_struct *univ_real = value_of(global_std.std_universal_real);
  EXPECT_TRUE(tree_has_acceptable_type(univ_int, integer));
  EXPECT_TRUE(tree_has_acceptable_type(univ_int, modular));
  EXPECT_FALSE(tree_has_acceptable_type(univ_int, flt));
  EXPECT_TRUE(tree_has_acceptable_type(univ_real, fixed));
  EXPECT_TRUE(tree_has_acceptable_type(univ_real, flt));
  EXPECT_TRUE(tree_has_acceptable_type(value_of(natural), integer));
  EXPECT_FALSE(tree_has_acceptable_type(value_of(integer), modular));
  EXPECT_FALSE(tree_has_acceptable_type(value_of(new_plastic_first_subtype()), integer));
  // An access-to-constant value is not acceptable for an access parameter.
  subtype_ref param = new_access_to_obj_first_subtype(integer, true, false);
  EXPECT_FALSE(tree_has_acceptable_type(value_of(new_access_to_obj_first_subtype(integer, true, true)), param));
  EXPECT_TRUE(tree_has_acceptable_type(value_of(new_access_to_obj_first_subtype(integer, true, false)), param));
}

// ---------------------------------------------------------------------------
// Wildcards
// ---------------------------------------------------------------------------

TEST_F(Resolution, LiteralAndAggregateWildcardsAgainstParticularTypes) {
  // Each kind of literal starts without a type and carries requirements in its place. The table
  // checks which particular types meet them, with at least one misfit for each kind.
  subtype_ref integer = global_std.std_integer;
  subtype_ref derived_character = global_std.std_character;  // same type: accepted
  // Has positions 0 to 3 and no character literals, so 'A' cannot belong to it even though both
  // are enumeration matters.
  subtype_ref plain_enum = enumeration(3);
  tree_struct *character = character_literal();
  tree_struct *string = string_literal();
  tree_struct *aggregate = build_wildcard_aggregate(NULL_SOURCE_POSITION, nullptr);
  subtype_ref access_to_subp = new_access_to_subp_first_subtype(new_parameterless_function_profile(integer));
  subtype_ref access_to_int = new_access_to_obj_first_subtype(integer, false, false);
  tree_struct *null_literal = build_wildcard_null_literal(NULL_SOURCE_POSITION);
  // An allocator keeps the type it creates. That is why this one fits an access to Integer while
  // the float one, built in the same way, does not.
  tree_struct *allocator = build_wildcard_allocator(NULL_SOURCE_POSITION, integer, NULL_TREE_REF);
  tree_struct *float_allocator = build_wildcard_allocator(NULL_SOURCE_POSITION, flt, NULL_TREE_REF);
  // A string literal needs one dimension and a character component, so both the matrix and the
  // array of Integer fail. Null fits access to objects and to subprograms alike, but an allocator
  // creates an object and so fails for access to subprograms. An aggregate fits a record or an
  // array, unless the record is limited.
  struct Case {
    const char *name;
    tree_struct *wildcard;
    subtype_ref type;
    bool fits;
  } cases[] = {
      {"'A' Character", character, derived_character, true},
      {"'A' Integer", character, integer, false},
      {"'A' Boolean", character, global_std.std_boolean, false},
      {"'A' enumeration without characters", character, plain_enum, false},
      {"string String", string, global_std.std_string, true},
      {"string array of Integer", string, array_of(integer, 1), false},
      {"string two dimensions", string, array_of(global_std.std_character, 2), false},
      {"aggregate record", aggregate, record(false), true},
      {"aggregate limited record", aggregate, record(true), false},
      {"aggregate Integer", aggregate, integer, false},
      {"aggregate String", aggregate, global_std.std_string, true},
      {"null access-to-subprogram", null_literal, access_to_subp, true},
      {"null access", null_literal, access_to_int, true},
      {"null Integer", null_literal, integer, false},
      {"allocator access-to-subprogram", allocator, access_to_subp, false},
      {"allocator designated Integer", allocator, access_to_int, true},
      {"allocator designated float", float_allocator, access_to_int, false},
  };
  // The same trees serve several rows, so a match must not narrow the wildcard it tests. Had null
  // been tied to the subprogram access type, the row for the object access type after it would
  // fail.
  for (const Case &c : cases) EXPECT_EQ(fits(c.type, c.wildcard), c.fits) << c.name;
  EXPECT_TRUE(tree_is_aggregate(aggregate));
  EXPECT_FALSE(tree_is_aggregate(string));
  EXPECT_TRUE(tree_is_access_object(null_literal));
  // A character literal is known to be static at once, while for the string literal the question
  // stays open as long as it has no type.
  EXPECT_EQ(expr_staticness(string), maybe_static);
  EXPECT_EQ(expr_staticness(character), is_static);
}

// Turns a value of a universal type into a wildcard that can take any type of the matching class.
// The result is a new tree, so callers must go on with the returned pointer; the argument keeps
// its universal type.
TEST_F(Resolution, UniversalValuesBecomeWildcardsOfTheirClass) {
  tree_struct *univ_int = value_of(global_std.std_universal_integer);
  tree_struct *int_wildcard = convert_universal_type_to_wildcard(univ_int);
  ASSERT_NE(int_wildcard, univ_int);
  EXPECT_FALSE(univ_int->sem_attributes.typed_sem_info.tree_is_wildcard);  // the original stays typed
  EXPECT_TRUE(subtype_refs_are_equal(univ_int->sem_attributes.typed_sem_info.tree_subtype, global_std.std_universal_integer));
  tree_struct *real_wildcard = convert_universal_type_to_wildcard(value_of(global_std.std_universal_real));
  tree_struct *fixed_wildcard = convert_universal_type_to_wildcard(value_of(global_std.std_universal_fixed));
  tree_struct *plain = value_of(global_std.std_integer);
  // A type that is not universal needs no wildcard, and the very same tree comes back. Pointer
  // equality therefore tells a caller whether a conversion took place.
  EXPECT_EQ(convert_universal_type_to_wildcard(plain), plain);
  // Universal fixed is marked apart from universal real, because it is narrower: in the table
  // below the real wildcard fits float and fixed, but the fixed one refuses float.
  EXPECT_TRUE(wildcard_is_universal_fixed(&fixed_wildcard->sem_attributes.typed_sem_info.tree_wildcard));
  EXPECT_FALSE(wildcard_is_universal_fixed(&real_wildcard->sem_attributes.typed_sem_info.tree_wildcard));
  // The wildcards follow the class and not one special type, so the real one also accepts
  // root_real. Integer and real never cross over: the integer wildcard refuses fixed, and the real
  // one refuses Integer.
  struct Case {
    const char *name;
    tree_struct *wildcard;
    subtype_ref type;
    bool fits;
  } cases[] = {
      {"integer signed", int_wildcard, global_std.std_integer, true},
      {"integer modular", int_wildcard, modular, true},
      {"integer fixed", int_wildcard, fixed, false},
      {"real float", real_wildcard, flt, true},
      {"real fixed", real_wildcard, fixed, true},
      {"real root_real", real_wildcard, global_std.std_root_real, true},
      {"real Integer", real_wildcard, global_std.std_integer, false},
      {"fixed fixed", fixed_wildcard, fixed, true},
      {"fixed float", fixed_wildcard, flt, false},
  };
  for (const Case &c : cases) EXPECT_EQ(fits(c.type, c.wildcard), c.fits) << c.name;
}

TEST_F(Resolution, RequiredOperatorsAndHidingLists) {
  // "<" of two aggregates: a record has no ordering, an array of a discrete
  // type has.
  tree_struct *aggregate = build_wildcard_aggregate(NULL_SOURCE_POSITION, nullptr);
  // Requires the bit for "<" of whatever type is chosen. The record's mask is 0x20000, which
  // shares no bit with 0x40000, so it is refused; an array of Integer has ordering and passes.
  aggregate->sem_attributes.typed_sem_info.tree_wildcard.wc_required_operators = 0x40000;
  EXPECT_FALSE(fits(record(false), aggregate));
  EXPECT_TRUE(fits(array_of(global_std.std_integer, 1), aggregate));

  // Prepares an open integer that needs "+", to test operators that are hidden for certain types.
  // The wildcard is edited in place through the pointer, so the later calls of fits see the
  // change.
  tree_struct *sum = convert_universal_type_to_wildcard(value_of(global_std.std_universal_integer));
  wildcard_info *wildcard = &sum->sem_attributes.typed_sem_info.tree_wildcard;
  wildcard->wc_required_operators = 0x1;
  subtype_ref integer = global_std.std_integer;
  // Entries are kept per type, not per subtype. After the three insertions there are two nodes:
  // modular with 0x2 and then Integer with 0x1 | 0x4 = 0x5, since Natural falls under the entry
  // for Integer.
  insert_in_wc_hiding_list(&wildcard->wc_hiding_list, modular, 0x2);
  insert_in_wc_hiding_list(&wildcard->wc_hiding_list, integer, 0x1);
  insert_in_wc_hiding_list(&wildcard->wc_hiding_list, natural, 0x4);  // same type: merged
  // Asserted, not just expected, because the next lines read through this pointer.
  ASSERT_NE(wildcard->wc_hiding_list->wc_hiding_next, nullptr);
  EXPECT_EQ(wildcard->wc_hiding_list->wc_hiding_next->wc_hiding_next, nullptr);
  EXPECT_EQ(wildcard->wc_hiding_list->wc_hiding_next->wc_hiding_mask, 0x5);
  // The sum requires 0x1 and Integer hides 0x5. They share 0x1, so Integer is refused.
  EXPECT_FALSE(fits(integer, sum));
  EXPECT_TRUE(fits(modular, sum));  // "-" hidden, "+" not
  // An ambiguous tree stands for more than one interpretation, so the hiding list no longer rules
  // Integer out. The list itself is unchanged; the flag alone turns the answer from false to true.
  sum->tree_is_ambiguous = true;
  EXPECT_TRUE(fits(integer, sum));

  // Merging into an empty list shares it; into a full one merges entries.
  wildcard_info other;
  // The local structures hold no defined values until this call, so it must come before the first
  // merge or insertion.
  initialize_wildcard_info(&other);
  add_wc_hiding_list_to_wildcard_info(&other, wildcard->wc_hiding_list);
  // Pointer equality shows that the nodes are shared, not copied. The list now hangs on two
  // wildcards, so a change made to its nodes in place would reach both.
  EXPECT_EQ(other.wc_hiding_list, wildcard->wc_hiding_list);
  // A separate list for the merge: float hides 0x8 and modular hides 0x10. The target will hold
  // modular with 0x2, so one entry has to be added and the other combined to 0x12.
  wildcard_hiding_ptr extra = nullptr;
  insert_in_wc_hiding_list(&extra, flt, 0x8);
  insert_in_wc_hiding_list(&extra, modular, 0x10);
  wildcard_info third;
  initialize_wildcard_info(&third);
  insert_in_wc_hiding_list(&third.wc_hiding_list, modular, 0x2);
  add_wc_hiding_list_to_wildcard_info(&third, extra);
  // The query takes a type and a bit and is true only if that type's entry holds the bit. Integer
  // is on neither of the merged lists and gives false even for 0x8, which float hides.
  EXPECT_TRUE(subtype_is_on_hiding_list(third.wc_hiding_list, modular, 0x10));
  EXPECT_TRUE(subtype_is_on_hiding_list(third.wc_hiding_list, flt, 0x8));
  EXPECT_FALSE(subtype_is_on_hiding_list(third.wc_hiding_list, integer, 0x8));
  // The source kept modular at 0x10 alone. If the bits had been combined in its node, 0x2 would be
  // found here as well.
  EXPECT_FALSE(subtype_is_on_hiding_list(extra, modular, 0x2));  // the merged list is untouched
}

// ---------------------------------------------------------------------------
// Combining wildcards
// ---------------------------------------------------------------------------

TEST_F(Resolution, CombiningLiteralWildcards) {
  // Returns the wildcard by value, so a combination changes a local copy and not the tree. The
  // copy is shallow: pointers and handles inside it still lead to the same records.
  auto wc = [](tree_struct *tree) { return tree->sem_attributes.typed_sem_info.tree_wildcard; };
  wildcard_info one = wc(convert_universal_type_to_wildcard(value_of(global_std.std_universal_integer)));
  wildcard_info real = wc(convert_universal_type_to_wildcard(value_of(global_std.std_universal_real)));
  wildcard_info null_literal = wc(build_wildcard_null_literal(NULL_SOURCE_POSITION));
  wildcard_info allocator = wc(build_wildcard_allocator(NULL_SOURCE_POSITION, global_std.std_integer, NULL_TREE_REF));
  wildcard_info aggregate = wc(build_wildcard_aggregate(NULL_SOURCE_POSITION, nullptr));
  wildcard_info string = wc(string_literal());
  wildcard_info two_aggregates = cat_pat_wildcard_info(op_no_requirement, NULL_REGION_REF);

  // The result is written to the first operand, so w is set again from an unused copy before each
  // combination. Leaving that out would test the outcome of the previous step.
  wildcard_info w = one;
  EXPECT_FALSE(combine_wildcards(&w, &real));  // integer and real: no common type

  w = null_literal;
  // Null by itself asks for some access type. The allocator is the stricter of the two, so the
  // result takes over its designated type information and the minimum class 0x6000.
  ASSERT_TRUE(combine_wildcards(&w, &allocator));
  EXPECT_EQ(w.wc_wildcard_extra.minimum_class, 0x6000u);
  EXPECT_EQ(w.wc_wildcard_extra.extended_info, allocator.wc_wildcard_extra.extended_info);

  w = null_literal;
  // Null needs an access type and an aggregate a composite one, so no type could satisfy both.
  EXPECT_FALSE(combine_wildcards(&w, &aggregate));

  w = string;
  // Combining a string with itself must succeed and keep the demand for a character component. The
  // aggregate below puts no demand on the component, so there the demand comes from the string.
  ASSERT_TRUE(combine_wildcards(&w, &string));
  EXPECT_EQ(w.wc_wildcard_extra.extended_info, ANY_CHARACTER_COMPONENT);
  w = aggregate;
  ASSERT_TRUE(combine_wildcards(&w, &string));
  EXPECT_EQ(w.wc_wildcard_extra.extended_info, ANY_CHARACTER_COMPONENT);
  w = string;
  EXPECT_FALSE(combine_wildcards(&w, &two_aggregates));
  // 0x1c000 is 0x4000 + 0x8000 + 0x10000. The first and the last are the bits that the homograph
  // test finds for String & Character and for Character & Character.
  EXPECT_EQ(two_aggregates.wc_required_operators, 0x1c000);
}

TEST_F(Resolution, CombiningVisibilityRequirements) {
  // Two regions made with the same arguments. They stay different regions, so the last row can
  // show that two region requirements conflict when they do not name the same one.
  region_ref p = new_empty_region(NULL_SYM_REF, 1, false, 1);
  region_ref q = new_empty_region(NULL_SYM_REF, 1, false, 1);
  // No requirement gives way to the other side. Direct visibility together with a region gives the
  // stronger op_in_region_and_used, in whichever order the two come. The result in the last row is
  // a placeholder, because it is not compared when the combination fails.
  struct Case {
    operator_visibility_enum left;
    region_ref left_region;
    operator_visibility_enum right;
    region_ref right_region;
    bool ok;
    operator_visibility_enum result;
  } cases[] = {
      {op_no_requirement, {}, op_in_region, p, true, op_in_region},
      {op_direct_visibility, {}, op_no_requirement, {}, true, op_direct_visibility},
      {op_direct_visibility, {}, op_in_region, p, true, op_in_region_and_used},
      {op_in_region, p, op_direct_visibility, {}, true, op_in_region_and_used},
      {op_in_region, p, op_in_region, p, true, op_in_region},
      {op_in_region, p, op_in_region_and_used, p, true, op_in_region_and_used},
      {op_in_region, p, op_in_region, q, false, op_in_region},
  };
  for (const Case &c : cases) {
    wildcard_info w;
    initialize_wildcard_info(&w);
    // Overwrites the defaults with the left-hand requirement, which is then combined in place with
    // the right-hand one.
    w.wc_visibility = c.left;
    w.wc_visibility_region = c.left_region;
    std::string name = std::to_string(c.left) + " with " + std::to_string(c.right);
    EXPECT_EQ(combine_visibility_wildcard(&w, c.right, c.right_region), c.ok) << name;
    if (c.ok) {
      EXPECT_EQ(w.wc_visibility, c.result) << name;
      // Depends on the order of the enumeration: the values from op_in_region on carry a region.
      // The successful rows that have a region all use p, so the comparison can name it directly.
      if (c.result >= op_in_region) {
        EXPECT_TRUE(regions_are_equal(w.wc_visibility_region, p)) << name;
      }
    }
  }
}

TEST_F(Resolution, TwoAllocatorsOfRelatedTaggedTypesKeepOperandsIntact) {
  // Root <- Mid <- A and Mid <- B: the closest common ancestor is Mid.
  auto tagged = [](subtype_ref parent) {
    // Makes a tagged record, as a root when the parent is null and as an extension otherwise.
    // Without the tagged flag, being related by derivation would not be what is under test here.
    subtype_ref type = new_first_subtype(TYPE_KIND_RECORD);
    fsi(type).is_tagged = true;
    if (!is_null_subtype_ref(parent)) fsi(type).parent_subtype = parent;
    return type;
  };
  // The declarators are evaluated from left to right, so root exists before mid and mid before
  // both leaves.
  subtype_ref root = tagged(NULL_SUBTYPE_REF), mid = tagged(root), a = tagged(mid), b = tagged(mid);
  tree_struct *alloc_a = build_wildcard_allocator(NULL_SOURCE_POSITION, a, NULL_TREE_REF);
  tree_struct *alloc_b = build_wildcard_allocator(NULL_SOURCE_POSITION, b, NULL_TREE_REF);
  // The copies hold the same extended information as the trees. A combination that wrote the
  // common ancestor into the existing record would therefore change alloc_a too; the checks below
  // show that the result is kept elsewhere.
  wildcard_info w = alloc_a->sem_attributes.typed_sem_info.tree_wildcard;
  wildcard_info x = alloc_b->sem_attributes.typed_sem_info.tree_wildcard;
  ASSERT_TRUE(combine_wildcards(&w, &x));
  // The extended information is stored as a value from which this call gets the record. It is
  // asserted to be non-null because the designated subtype is read from it next.
  extended_type_info_ptr combined = extended_info_record(w.wc_wildcard_extra.extended_info);
  ASSERT_NE(combined, nullptr);
  EXPECT_TRUE(subtypes_are_of_same_type(combined->ext_subtype, mid));
  // Neither operand's designated subtype changed.
  auto designated = [](tree_struct *t) {
    return extended_info_record(t->sem_attributes.typed_sem_info.tree_wildcard.wc_wildcard_extra.extended_info)->ext_subtype;
  };
  // Compares the exact subtype references and not just the types, so even a replacement by another
  // subtype of the same type would be noticed.
  EXPECT_TRUE(subtype_refs_are_equal(designated(alloc_a), a));
  EXPECT_TRUE(subtype_refs_are_equal(designated(alloc_b), b));
  EXPECT_TRUE(subtype_refs_are_equal(alloc_b->tree_suboperands.allocator_suboperands.allocator_subtype, b));
  // Unrelated tagged types do not combine.
  tree_struct *alloc_other = build_wildcard_allocator(NULL_SOURCE_POSITION, tagged(NULL_SUBTYPE_REF), NULL_TREE_REF);
  // Starts again from the tree of A, since w now holds the combination with the ancestor Mid. The
  // other type has no parent, so there is no common ancestor to find.
  w = alloc_a->sem_attributes.typed_sem_info.tree_wildcard;
  EXPECT_FALSE(combine_wildcards(&w, &alloc_other->sem_attributes.typed_sem_info.tree_wildcard));
}

// Checks the pairing of an array operand with a component operand in "&", for the combinations of
// particular and open operands, and then the operators left possible for the result of component &
// component.
TEST_F(Resolution, ComponentCombinationsForConcatenation) {
  subtype_ref chr = global_std.std_character, integer = global_std.std_integer;
  wildcard_info string = string_literal()->sem_attributes.typed_sem_info.tree_wildcard;
  wildcard_info w = string;
  // The open string asks for a character component, so Character passes and Integer fails. As in
  // the previous tests, w is renewed before every call because the array side may be updated.
  EXPECT_TRUE(combine_wildcard_array_and_particular_component(&w, chr, false));
  w = string;
  EXPECT_FALSE(combine_wildcard_array_and_particular_component(&w, integer, false));
  wildcard_info character = character_literal()->sem_attributes.typed_sem_info.tree_wildcard;
  w = string;
  // Here both sides are open. 'A' can be the component of "abc", whereas an integer literal,
  // tested next, cannot.
  EXPECT_TRUE(combine_wildcards_array_and_component(&w, &character));
  wildcard_info one = convert_universal_type_to_wildcard(value_of(global_std.std_universal_integer))
                          ->sem_attributes.typed_sem_info.tree_wildcard;
  w = string;
  EXPECT_FALSE(combine_wildcards_array_and_component(&w, &one));
  EXPECT_TRUE(combine_particular_array_and_wildcard_component(global_std.std_string, &character, false));
  EXPECT_FALSE(combine_particular_array_and_wildcard_component(array_of(integer, 1), &character, false));
  // The result wildcards of component & component.
  EXPECT_EQ(cat_c_c_type_info(op_no_requirement, NULL_REGION_REF, global_std.std_boolean).wc_possible_operators, 0x23ffc00);
  EXPECT_EQ(cat_c_c_type_info(op_no_requirement, NULL_REGION_REF, chr).wc_possible_operators, 0x3fe000);
  EXPECT_EQ(cat_c_c_type_info(op_no_requirement, NULL_REGION_REF, record(false)).wc_possible_operators, 0x3e000);
  // With an open character as the component the mask is the same as for Character itself. The
  // result wildcard also remembers the component demand, which is why it fits String but not an
  // array of Integer.
  wildcard_info cc = cat_c_c_wildcard_info(op_no_requirement, NULL_REGION_REF, &character);
  EXPECT_EQ(cc.wc_possible_operators, 0x3fe000);
  EXPECT_TRUE(combine_particular_and_wildcard(global_std.std_string, &cc, false));
  EXPECT_FALSE(combine_particular_and_wildcard(array_of(integer, 1), &cc, false));
}

// ---------------------------------------------------------------------------
// Building resolved trees
// ---------------------------------------------------------------------------

TEST_F(Resolution, ImplicitCallsTakeTheDefaultsOrNothing) {
  subtype_ref integer = global_std.std_integer;
  tree_ref one = new_known_integer_of_subtype(1, integer);
  // Twelve equal formals that share one default tree. A call must still list twelve actuals, which
  // exercises the path for long parameter lists.
  std::vector<std::pair<subtype_ref, tree_ref>> twelve(12, {integer, one});
  struct Case {
    const char *name;
    subp_sym_ref subp;
    // H has a default for its first formal but not for its second. A single missing default is
    // enough to rule out the implicit call, so null is expected and not a call with one actual.
    int actuals;  // -1: no implicit call
  } cases[] = {
      {"parameterless", function("F", integer, {}), 0},
      {"every formal defaulted", function("G", integer, {{integer, one}, {flt, rtree("1.5")}}), 2},
      {"one formal without default", function("H", integer, {{integer, one}, {integer, NULL_TREE_REF}}), -1},
      {"more formals than the local array", function("K", integer, twelve), 12},
  };
  for (const Case &c : cases) {
    tree_struct *call = build_implicit_call_tree(sym_tree_of(c.subp));
    if (c.actuals < 0) {
      EXPECT_EQ(call, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(call, nullptr) << c.name;
    EXPECT_EQ(call->tree_kind, tr_call) << c.name;
    EXPECT_EQ(call->tree_class, cl_typed) << c.name;
    EXPECT_TRUE(subtype_refs_are_equal(call->sem_attributes.typed_sem_info.tree_subtype, integer)) << c.name;
    EXPECT_EQ(call->tree_suboperands.call_suboperands.number_of_actuals, c.actuals) << c.name;
    // Counts the linked actuals separately, because the stored number and the list are kept side
    // by side and must agree.
    int listed = 0;
    for (actual_list_ptr a = call->tree_suboperands.call_suboperands.call_actuals; a != nullptr; a = a->actual_next) listed++;
    EXPECT_EQ(listed, c.actuals) << c.name;
  }
}

TEST_F(Resolution, OperatorResultsFoldOrWaitForTheirType) {
  subtype_ref integer = global_std.std_integer;
  // Takes the first row of "+", which is used here with two operands. A row and not just the
  // operator is passed on, since it fixes the signature.
  operator_info_ptr plus = &operator_sets[op_plus]->operator_set[0];
  // Both operands are typed and known, so the sum is evaluated while the tree is built: 2 + 3
  // gives a static 5.
  tree_struct *sum = build_binary_op_result_tree(P(2, 3), plus, new_known_integer_of_subtype(2, integer),
                                                 new_known_integer_of_subtype(3, integer), integer);
  EXPECT_EQ(expr_staticness(sum), is_static);
  ASSERT_NE(tree_ref_known_integer_value(tree_ref{nullptr, sum}), nullptr);
  EXPECT_EQ(ui_to_long(tree_ref_known_integer_value(tree_ref{nullptr, sum})), 5);
  // An open operand: typed by the first subtype, but not evaluated.
  tree_struct *open = convert_universal_type_to_wildcard(value_of(global_std.std_universal_integer));
  // The expected subtype is Natural, yet the tree gets Integer, since a predefined operator
  // returns its type without the constraint. The flag tree_has_wildcard records that an operand
  // below still waits for its type.
  tree_struct *partial = build_binary_op_result_tree(P(2, 3), plus, tree_ref{nullptr, open},
                                                     new_known_integer_of_subtype(3, integer), natural);
  EXPECT_TRUE(partial->sem_attributes.typed_sem_info.tree_has_wildcard);
  EXPECT_TRUE(subtype_refs_are_equal(partial->sem_attributes.typed_sem_info.tree_subtype, integer));
  // An aggregate with others needs an applicable constraint.
  subtype_ref str = global_std.std_string;
  // The aggregate is turned into a typed String by hand, with an OTHERS choice. String is
  // unconstrained, so nothing says how many components OTHERS covers. The error is attached to the
  // operator's tree and not printed.
  tree_struct *aggregate = build_wildcard_aggregate(P(5, 1), nullptr);
  aggregate->tree_suboperands.aggregate_suboperands.has_others = true;
  aggregate->sem_attributes.typed_sem_info.tree_is_wildcard = false;
  aggregate->sem_attributes.typed_sem_info.tree_subtype = str;
  operator_info_ptr cat = &operator_sets[op_concatenate]->operator_set[0];
  tree_struct *joined = build_binary_op_result_tree(P(5, 9), cat, tree_ref{nullptr, aggregate},
                                                    tree_ref{nullptr, value_of(str)}, str);
  EXPECT_EQ(joined->tree_error_status, 1);
  ASSERT_NE(joined->tree_error, nullptr);
  EXPECT_NE(std::string(joined->tree_error->error_message).find("LRM:4.3.3(10) An OTHERS choice"), std::string::npos);
}

TEST_F(Resolution, BinaryOperatorTaggedKinds) {
  operator_info_ptr equal = &operator_sets[op_equal]->operator_set[0];
  operator_info_ptr plus = &operator_sets[op_plus]->operator_set[0];
  // Sets the tagged kind by hand on Integer values. The rule under test reads only this field, so
  // no tagged type has to be built.
  auto tagged_value = [&](tagged_kind_enum kind) {
    tree_struct *t = value_of(global_std.std_integer);
    t->sem_attributes.typed_sem_info.tree_tagged_kind = kind;
    return tree_ref{nullptr, t};
  };
  // An indeterminate tag adapts to the other operand: with static it gives static, with dynamic it
  // gives dynamic. A static and a dynamic operand conflict in either order. Two operands without a
  // tag are an error too, while two that are indeterminate in part, such as no_tag with
  // tag_indeterminate, leave the result indeterminate.
  struct Case {
    tagged_kind_enum left, right, result;
    bool error;
  } cases[] = {
      {dynamic_tag, static_tag, no_tag, true},     {dynamic_tag, no_tag, dynamic_tag, false},
      {static_tag, dynamic_tag, no_tag, true},     {static_tag, tag_indeterminate, static_tag, false},
      {no_tag, no_tag, no_tag, true},              {tag_indeterminate, dynamic_tag, dynamic_tag, false},
      {no_tag, tag_indeterminate, tag_indeterminate, false},
  };
  for (const Case &c : cases) {
    std::string name = std::to_string(c.left) + "," + std::to_string(c.right);
    tree_struct *t = new_binary_operator_tree(P(3, 3), plus, tagged_value(c.left), tagged_value(c.right));
    set_binary_op_tagged_kind(t);
    EXPECT_EQ(t->sem_attributes.typed_sem_info.tree_tagged_kind, c.result) << name;
    // The error is attached to the tree, so a null pointer there is the sign that the combination
    // was accepted.
    EXPECT_EQ(t->tree_error != nullptr, c.error) << name;
  }
  // Relational operators are never tagged.
  tree_struct *t = new_binary_operator_tree(P(3, 3), equal, tagged_value(static_tag), tagged_value(no_tag));
  set_binary_op_tagged_kind(t);
  EXPECT_EQ(t->sem_attributes.typed_sem_info.tree_tagged_kind, no_tag);
}

TEST_F(Resolution, DereferencesOfAccessValues) {
  subtype_ref integer = global_std.std_integer;
  // Both object dereferences are typed Integer; whether the result is a variable depends on the
  // access type. Access to constant gives a view that cannot be assigned to, but it is aliased all
  // the same.
  tree_struct *to_constant = build_dereference_tree(
      tree_ref{nullptr, value_of(new_access_to_obj_first_subtype(integer, true, true))});
  EXPECT_EQ(to_constant->tree_class, cl_typed);
  EXPECT_TRUE(to_constant->sem_attributes.typed_sem_info.tree_is_aliased);
  EXPECT_FALSE(to_constant->sem_attributes.typed_sem_info.tree_is_variable);
  EXPECT_TRUE(subtypes_are_of_same_type(to_constant->sem_attributes.typed_sem_info.tree_subtype, integer));
  tree_struct *to_variable = build_dereference_tree(
      tree_ref{nullptr, value_of(new_access_to_obj_first_subtype(integer, true, false))});
  EXPECT_TRUE(to_variable->sem_attributes.typed_sem_info.tree_is_variable);
  profile_ref profile = new_parameterless_function_profile(integer);
  // The dereference of a subprogram access is not a value, so its tree class is callable and it
  // can become the prefix of a call.
  tree_struct *to_subp = build_dereference_tree(tree_ref{nullptr, value_of(new_access_to_subp_first_subtype(profile))});
  EXPECT_EQ(to_subp->tree_class, cl_callable);
  // X'Access.all: the access type is unknown; reported at once.
  tree_struct *attribute = build_wildcard_attribute_reference(P(7, 4), attr_access, NULL_TREE_REF);
  tree_struct *deref = nullptr;
  // An access attribute takes its type from the context, and a dereference gives it none. The
  // result is plastic and ambiguous, so the construct can be passed on after this message.
  std::string out = stderr_of([&] { deref = build_dereference_tree(tree_ref{nullptr, attribute}); });
  EXPECT_NE(out.find("Expected type for '[Unchecked_]Access must be a single access type"), std::string::npos) << out;
  EXPECT_TRUE(subtype_is_plastic(deref->sem_attributes.typed_sem_info.tree_subtype));
  EXPECT_TRUE(deref->tree_is_ambiguous);
}

// ---------------------------------------------------------------------------
// Resolving to an expected type or class
// ---------------------------------------------------------------------------

TEST_F(Resolution, NoInterpretationAndAmbiguityMessages) {
  subtype_ref integer = global_std.std_integer, boolean = global_std.std_boolean;
  // The messages checked below quote type names, so the types are named first.
  declare(boolean, "Boolean");
  declare(integer, "Integer");
  declare(flt, "Float");
  subp_sym_ref f_int = function("F", integer, {}), f_float = function("F", flt, {});

  // B : Boolean := F; with F returning Integer or Float.
  tree_ref result;
  std::string out = stderr_of([&] {
    // The true argument makes this a final resolution, which prints its error. The two null
    // pointers at the end mean that neither the ambiguity nor the error is wanted back.
    result = ovl_resolve_to_exp_type(calls({f_int, f_float}), boolean, RESOLVE_OBJECT_OR_VALUE, true, nullptr, nullptr);
  });
  EXPECT_NE(out.find("LRM:8.6(28)"), std::string::npos) << out;
  EXPECT_NE(out.find("Expression has no possible interpretation as an expression of the expected type Boolean"),
            std::string::npos) << out;
  // After a reported error the result is a plastic tree and not null, so callers of a final
  // resolution can go on without a test.
  EXPECT_EQ(result.tree_info->tree_kind, tr_plastic);

  // The plastic result gives no second message.
  out = stderr_of([&] {
    ovl_resolve_to_exp_type(tree_list_ref{nullptr, result.tree_info}, boolean, RESOLVE_OBJECT_OR_VALUE, true, nullptr,
                            nullptr);
  });
  EXPECT_EQ(out, "");

  // The Float interpretation where Float is expected.
  out = stderr_of([&] {
    result = ovl_resolve_to_exp_type(calls({f_int, f_float}), flt, RESOLVE_OBJECT_OR_VALUE, true, nullptr, nullptr);
  });
  EXPECT_EQ(out, "");
  EXPECT_TRUE(subtypes_are_of_same_type(result.tree_info->sem_attributes.typed_sem_info.tree_subtype, flt));

  // Two visible function F return Integer.
  subp_sym_ref f_other = function("F", integer, {});
  // The list is kept in a variable because its head is compared with the result further down.
  tree_list_ref both = calls({f_int, f_other});
  out = stderr_of([&] {
    result = ovl_resolve_to_exp_type(both, integer, RESOLVE_OBJECT_OR_VALUE, true, nullptr, nullptr);
  });
  EXPECT_NE(out.find("LRM:8.6(31)"), std::string::npos) << out;
  EXPECT_NE(out.find("Expression is ambiguous when interpreted as an expression of the expected type Integer"),
            std::string::npos) << out;
  EXPECT_NE(out.find("Returning first interpretation"), std::string::npos) << out;
  // On ambiguity the head of the list itself is returned, as the message says, and it is flagged.
  // Later steps can see from the flag that the choice was arbitrary.
  EXPECT_EQ(result.tree_info, both.tree_info);
  EXPECT_TRUE(result.tree_info->tree_is_ambiguous);

  // A parenthesized value where an array type is expected.
  tree_struct *value = value_of(integer);
  // In Ada, (X) is a parenthesized expression and not an aggregate of one component. With an array
  // type expected, the message suggests the named form that would make it one.
  value->tree_is_parenthesized = true;
  declare(global_std.std_string, "String");
  out = stderr_of([&] {
    ovl_resolve_to_exp_type(tree_list_ref{nullptr, value}, global_std.std_string, RESOLVE_OBJECT_OR_VALUE, true, nullptr,
                            nullptr);
  });
  EXPECT_NE(out.find("4.3.3(5)"), std::string::npos) << out;
  EXPECT_NE(out.find("\"<index> =>\" may be needed to produce single-component array aggregate"), std::string::npos) << out;
  EXPECT_NE(out.find("of the expected array type String"), std::string::npos) << out;

  // Silent: nothing printed, the 8.6(20) error handed back.
  bool ambiguous = true;
  tree_error_info_ptr error = nullptr;
  out = stderr_of([&] {
    result = ovl_resolve_to_exp_type(calls({f_int, f_float}), boolean, RESOLVE_OBJECT_OR_VALUE, false, &ambiguous, &error);
  });
  EXPECT_EQ(out, "");
  // A silent resolution that fails returns null, unlike the plastic tree of a final one. The
  // caller learns the reason from the error record alone.
  EXPECT_EQ(result.tree_info, nullptr);
  EXPECT_FALSE(ambiguous);
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(error->error_message,
               "LRM:8.6(20) The expression has no interpretation as an expression of the expected type, Continuing");
}

TEST_F(Resolution, TentativeResolutionsLeaveTheListIntactForTheNext) {
  // The overloaded call F, tried as Integer and then as Float.
  subtype_ref integer = global_std.std_integer;
  // Both calls stand in one list, and each attempt below must pick its own. If the first attempt
  // removed the interpretation it rejected, the attempt as Float would find nothing.
  tree_list_ref list = calls({function("F", integer, {}), function("F", flt, {})});
  bool ambiguous = false;
  tree_error_info_ptr error = nullptr;
  tree_ref as_integer = ovl_resolve_to_exp_type(list, integer, RESOLVE_OBJECT_OR_VALUE, false, &ambiguous, &error);
  tree_ref as_float = ovl_resolve_to_exp_type(list, flt, RESOLVE_OBJECT_OR_VALUE, false, &ambiguous, &error);
  ASSERT_NE(as_integer.tree_info, nullptr);
  ASSERT_NE(as_float.tree_info, nullptr);
  EXPECT_TRUE(subtypes_are_of_same_type(as_integer.tree_info->sem_attributes.typed_sem_info.tree_subtype, integer));
  EXPECT_TRUE(subtypes_are_of_same_type(as_float.tree_info->sem_attributes.typed_sem_info.tree_subtype, flt));
  EXPECT_EQ(length_of_tree_list(list), 2);

  // An open expression 2 + 3, tried as Integer and then as a modular type:
  // each answer has its own type and the shared tree stays open.
  operator_info_ptr plus = &operator_sets[op_plus]->operator_set[0];
  // The operands are open before the sum is built, and the sum gets no subtype, so nothing in the
  // expression is typed when the first attempt starts.
  tree_struct *left = convert_universal_type_to_wildcard(universal_literal(2));
  tree_struct *right = convert_universal_type_to_wildcard(universal_literal(3));
  tree_struct *sum = build_binary_op_result_tree(P(6, 3), plus, tree_ref{nullptr, left}, tree_ref{nullptr, right},
                                                 NULL_SUBTYPE_REF);
  // Makes the sum open by hand, with the wildcard of its left operand and "+" as an added
  // requirement. The operator bit has to be set after the copy, which would overwrite it.
  sum->sem_attributes.typed_sem_info.tree_is_wildcard = true;
  sum->sem_attributes.typed_sem_info.tree_wildcard = left->sem_attributes.typed_sem_info.tree_wildcard;
  sum->sem_attributes.typed_sem_info.tree_wildcard.wc_required_operators = 0x1;
  tree_list_ref open = {nullptr, sum};
  tree_ref first = ovl_resolve_to_exp_type(open, integer, RESOLVE_OBJECT_OR_VALUE, false, &ambiguous, &error);
  tree_ref second = ovl_resolve_to_exp_type(open, modular, RESOLVE_OBJECT_OR_VALUE, false, &ambiguous, &error);
  ASSERT_NE(first.tree_info, nullptr);
  ASSERT_NE(second.tree_info, nullptr);
  // Both attempts must answer with copies. If the shared tree were typed Integer by the first, the
  // second could no longer resolve it as the modular type.
  EXPECT_NE(first.tree_info, sum);
  EXPECT_NE(second.tree_info, sum);
  EXPECT_TRUE(subtypes_are_of_same_type(first.tree_info->sem_attributes.typed_sem_info.tree_subtype, integer));
  EXPECT_TRUE(subtypes_are_of_same_type(second.tree_info->sem_attributes.typed_sem_info.tree_subtype, modular));
  // The chosen type reaches the operands as well. Going down to the left operand shows that it was
  // typed with the sum and not left open.
  tree_struct *second_left = second.tree_info->tree_suboperands.binary_operator_suboperands.left_operand.tree_info;
  EXPECT_TRUE(subtypes_are_of_same_type(second_left->sem_attributes.typed_sem_info.tree_subtype, modular));
  // The sum could not be evaluated while it was open. Once it is typed, 2 + 3 gives 5, which lies
  // within 0 to 255.
  EXPECT_EQ(ui_to_long(tree_ref_known_integer_value(second)), 5);
  // The shared tree and its operands are still open.
  EXPECT_TRUE(sum->sem_attributes.typed_sem_info.tree_is_wildcard);
  EXPECT_TRUE(is_null_subtype_ref(sum->sem_attributes.typed_sem_info.tree_subtype));
  // The operands are checked as well as the sum: a copy of the top node alone would leave them
  // shared, and typing them would spoil the next attempt.
  EXPECT_TRUE(left->sem_attributes.typed_sem_info.tree_is_wildcard);
  EXPECT_TRUE(is_null_subtype_ref(left->sem_attributes.typed_sem_info.tree_subtype));
  EXPECT_EQ(sum->tree_suboperands.binary_operator_suboperands.left_operand.tree_info, left);

  // A final resolution fixes the tree itself.
  std::string out = stderr_of([&] {
    tree_ref final_tree = ovl_resolve_to_exp_type(open, integer, RESOLVE_OBJECT_OR_VALUE, true, nullptr, nullptr);
    EXPECT_TRUE(subtypes_are_of_same_type(final_tree.tree_info->sem_attributes.typed_sem_info.tree_subtype, integer));
  });
  EXPECT_EQ(out, "");
}

TEST_F(Resolution, ClassResolutionPrefersRootTypes) {
  // The literal 3 where any discrete type will do: kept as it is, no
  // ambiguity with the many discrete types.
  tree_list_ref three = {nullptr, universal_literal(3)};
  tree_ref result;
  std::string out = stderr_of([&] {
    result = ovl_resolve_to_class(three, TYPE_CLASS_DISCRETE, RESOLVE_OBJECT_OR_VALUE, true, nullptr, nullptr);
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(result.tree_info, three.tree_info);
  // An open integer value becomes root_integer; the list stays open.
  tree_struct *open = convert_universal_type_to_wildcard(universal_literal(4));
  out = stderr_of([&] {
    result = ovl_resolve_to_class(tree_list_ref{nullptr, open}, TYPE_CLASS_INTEGER, RESOLVE_OBJECT_OR_VALUE, false,
                                  nullptr, nullptr);
  });
  EXPECT_EQ(out, "");
  ASSERT_NE(result.tree_info, nullptr);
  EXPECT_TRUE(subtypes_are_of_same_type(result.tree_info->sem_attributes.typed_sem_info.tree_subtype,
                                        global_std.std_root_integer));
  EXPECT_TRUE(open->sem_attributes.typed_sem_info.tree_is_wildcard);
  // A Boolean value where any integer is expected.
  out = stderr_of([&] {
    // Boolean is discrete but not an integer, so it would have passed for the class used at the
    // top of this test and fails for the narrower one.
    result = ovl_resolve_to_class(tree_list_ref{nullptr, value_of(global_std.std_boolean)}, TYPE_CLASS_INTEGER,
                                  RESOLVE_OBJECT_OR_VALUE, true, nullptr, nullptr);
  });
  EXPECT_NE(out.find("Expression has no possible interpretation as an expression of any integer type"),
            std::string::npos) << out;
  EXPECT_EQ(result.tree_info->tree_kind, tr_plastic);
}

TEST_F(Resolution, PropagationFixesLiteralsAndReportsMisfits) {
  // 300 as a static mod 256 type keeps no valid value.
  tree_struct *big = convert_universal_type_to_wildcard(universal_literal(300));
  tree_ref typed_big = propagate_type_through_wildcard_tree(tree_ref{nullptr, big}, modular, true);
  EXPECT_NE(typed_big.tree_info, big);
  EXPECT_TRUE(subtypes_are_of_same_type(typed_big.tree_info->sem_attributes.typed_sem_info.tree_subtype, modular));
  EXPECT_EQ(ui_to_long(typed_big.tree_info->sem_attributes.typed_sem_info.tree_known_value.known_integer_value), -1);
  // 'A' as Character stays a literal with its code.
  tree_struct *character = character_literal();
  tree_ref typed_char = propagate_type_through_wildcard_tree(tree_ref{nullptr, character}, global_std.std_character, true);
  EXPECT_EQ(typed_char.tree_info->tree_kind, tr_character_literal);
  // 65 is the code of 'A' and also its position in Character, whose positions start at 0.
  EXPECT_EQ(ui_to_long(typed_char.tree_info->sem_attributes.typed_sem_info.tree_known_value.known_integer_value), 65);
  EXPECT_TRUE(character->sem_attributes.typed_sem_info.tree_is_wildcard);  // copied
  // An uninitialized allocator for an access-to-constant type.
  subtype_ref to_constant = new_access_to_obj_first_subtype(global_std.std_integer, true, true);
  // Neither the null expression nor the type is wrong by itself: an access to constant cannot be
  // used to fill in the object later, so an allocator for it needs an initial value. The
  // propagation still returns a tree and attaches the error to it.
  tree_struct *allocator = build_wildcard_allocator(P(8, 5), global_std.std_integer, NULL_TREE_REF);
  tree_ref typed_alloc = propagate_type_through_wildcard_tree(tree_ref{nullptr, allocator}, to_constant, false);
  ASSERT_NE(typed_alloc.tree_info->tree_error, nullptr);
  EXPECT_NE(std::string(typed_alloc.tree_info->tree_error->error_message).find("access to constant type the allocator must be initialized"),
            std::string::npos);
}

// ---------------------------------------------------------------------------
// Interpretations of names and primaries (with a visibility stack)
// ---------------------------------------------------------------------------

class Names : public Resolution {
 protected:
  // The base SetUp comes first because the compilation unit and the regions are allocated from its
  // heap. Afterwards the scope stack holds the region of Standard with the region of package P
  // inside it, so what a test declares belongs to P and is directly visible.
  void SetUp() override {
    Resolution::SetUp();
    current_comp_unit = cu_new_comp_unit();
    // The unit uses the test heap as its pool, so its data goes away together with everything else
    // in TearDown.
    current_comp_unit->memory_pool = heap;
    vis_initialize();
    vis_enter_region(new_empty_region(NULL_SYM_REF, 0, false, NESTING_LEVEL_OF_STANDARDS_REGION), 0);
    pkg = new_pkg_sym(name("P"));
    // The package is declared while Standard is still the current region, and its own region is
    // entered after that. Doing it the other way round would declare P inside itself.
    vis_declare(pkg_sym_to_sym(pkg));
    vis_enter_region(pkg_region(pkg), 0);
  }
  // The symbol state refers to regions on the heap, so it is reset before the base TearDown gives
  // the heap back.
  void TearDown() override {
    symbols_reset_state();
    Resolution::TearDown();
  }
  // Builds the token the lexer would give for a name or an operator string. The text is stored as
  // a hashed string, so two tokens with equal text share their entry. The column is fixed at 4;
  // the line can be chosen to tell two uses apart.
  static token_struct token(int32_t lexical_class, const char *text, uint32_t line = 9) {
    token_struct t{};
    t.tok_source_position = P(line, 4);
    t.tok_lexical_class = static_cast<lexical_class_enum>(lexical_class);
    t.tok_un.tok_un_string = token_hash_string(text);
    return t;
  }
  // Declares the type under the name in the current region.
  static subtype_ref declared(subtype_ref type, const char *text) {
    // Does more than declare: the symbol is also linked to its type and entered in the current
    // region. Operators are looked for where the type is declared, so a type made inside the
    // region of another package loses direct visibility once that region is left.
    subtype_sym_ref sym = new_subtype_sym(name(text));
    set_subtype_sym_subtype(sym, type);
    set_subtype_originating_sym_if_null(type, subtype_sym_to_sym(sym));
    vis_declare(subtype_sym_to_sym(sym));
    return type;
  }
  // Pairs the tree with the current context, which the functions that build interpretations need
  // in order to look up names. Further interpretations linked through tree_next come along with
  // it.
  static tree_list_ref list_of(tree_struct *tree) { return tree_list_ref{expr_current_context(), tree}; }
  // The package whose region is current while a test runs. Its name P can itself be used as a name
  // in tests.
  pkg_sym_ref pkg;
};

TEST_F(Names, UndeclaredNameIsReportedOnce) {
  // Two uses of one undeclared name on different lines, so the second cannot be taken for the same
  // place in the source.
  token_struct first = token(IDENTIFIER, "Foo", 9), second = token(IDENTIFIER, "Foo", 12);
  tree_list_ref a, b;
  std::string out = stderr_of([&] {
    a = ovl_build_simple_name_interps(&first, NULL_REGION_REF, true, false);
    b = ovl_build_simple_name_interps(&second, NULL_REGION_REF, true, false);
  });
  // Counts occurrences by moving on one character after each hit. One message for two uses is the
  // point of the test; the later use is silently plastic.
  int count = 0;
  for (size_t at = out.find("Direct name, Foo, is not visible"); at != std::string::npos;
       at = out.find("Direct name, Foo, is not visible", at + 1))
    count++;
  EXPECT_EQ(count, 1) << out;
  EXPECT_NE(out.find("Ignoring future references"), std::string::npos) << out;
  EXPECT_NE(out.find("4.1(3)"), std::string::npos) << out;
  EXPECT_EQ(a.tree_info->tree_kind, tr_plastic);
  EXPECT_EQ(b.tree_info->tree_kind, tr_plastic);
}

TEST_F(Names, OperatorSymbolsAndStringsAsNames) {
  token_struct plus = token(CHAR_STRING, "+"), abc = token(CHAR_STRING, "abc");
  // A string in the place of a name is read as an operator symbol. The null region says that there
  // was no package prefix, which is why the interpretation requires direct visibility and not
  // visibility in a region.
  tree_list_ref op = ovl_build_simple_name_interps(&plus, NULL_REGION_REF, true, false);
  ASSERT_NE(op.tree_info, nullptr);
  EXPECT_EQ(op.tree_info->tree_kind, tr_predefined_operator);
  EXPECT_EQ(op.tree_info->tree_suboperands.predefined_operator_suboperands.predefined_op, op_plus);
  EXPECT_EQ(op.tree_info->sem_attributes.typed_sem_info.tree_wildcard.wc_visibility, op_direct_visibility);
  std::string out = stderr_of([&] {
    tree_list_ref bad = ovl_build_simple_name_interps(&abc, NULL_REGION_REF, true, false);
    // A string that names no operator still gives a plastic tree, so the callers further up have
    // something to work with.
    EXPECT_EQ(bad.tree_info->tree_kind, tr_plastic);
  });
  EXPECT_NE(out.find("A string literal used as direct name must be an operator"), std::string::npos) << out;
}

TEST_F(Names, FunctionAsPrimaryKeepsOnlyItsParameterlessCall) {
  subp_sym_ref f = function("F", global_std.std_integer, {});
  vis_declare(subp_sym_to_sym(f));
  token_struct name_token = token(IDENTIFIER, "F");
  // The name is passed as a bare token and looked up while the primary is built, so the function
  // must be declared beforehand.
  tree_list_ref name_list = {expr_current_context(), new_token_tree(P(9, 4), &name_token)};
  tree_list_ref primary;
  std::string out = stderr_of([&] { primary = ovl_build_primary_from_name(name_list); });
  EXPECT_EQ(out, "");
  ASSERT_NE(primary.tree_info, nullptr);
  EXPECT_EQ(primary.tree_info->tree_kind, tr_call);
  // The name F could mean the function itself or a call of it. As a primary it has to be a value,
  // so the function is dropped and the implicit call is left alone in the list.
  EXPECT_EQ(primary.tree_info->tree_next, nullptr);
  // A package name is no primary.
  token_struct p_token = token(IDENTIFIER, "P");
  out = stderr_of([&] {
    tree_list_ref none = ovl_build_primary_from_name(tree_list_ref{expr_current_context(), new_token_tree(P(9, 8), &p_token)});
    EXPECT_EQ(none.tree_info->tree_kind, tr_plastic);
  });
  EXPECT_NE(out.find("Name has no interpretation as an object or value"), std::string::npos) << out;
}

TEST_F(Names, PredefinedBinaryOperatorInterpretations) {
  // The types are declared here because the predefined operators of an undeclared type would not
  // be directly visible, and the interpretations below would be missing.
  subtype_ref integer = declared(global_std.std_integer, "Integer");
  subtype_ref rec_a = declared(record(false), "RA"), rec_b = declared(record(false), "RB");
  subtype_ref fix = declared(fixed, "Fix");
  declared(global_std.std_boolean, "Boolean");
  auto lit = [&](int v) { return list_of(universal_literal(v)); };

  // 2 + 3: one open interpretation requiring "+".
  tree_list_ref sum = ovl_build_binary_op_interps(P(3, 5), op_plus, lit(2), lit(3));
  ASSERT_EQ(length_of_tree_list(sum), 1);
  EXPECT_TRUE(sum.tree_info->sem_attributes.typed_sem_info.tree_is_wildcard);
  EXPECT_EQ(sum.tree_info->sem_attributes.typed_sem_info.tree_wildcard.wc_required_operators & 0x1, 0x1);
  // X + 1: typed by X.
  tree_list_ref typed_sum = ovl_build_binary_op_interps(P(3, 5), op_plus, list_of(value_of(integer)), lit(1));
  ASSERT_EQ(length_of_tree_list(typed_sum), 1);
  EXPECT_TRUE(subtypes_are_of_same_type(typed_sum.tree_info->sem_attributes.typed_sem_info.tree_subtype, integer));
  // Fixed * 2: the fixed-times-Integer signature only.
  tree_list_ref product = ovl_build_binary_op_interps(P(3, 5), op_times, list_of(value_of(fix)), lit(2));
  ASSERT_EQ(length_of_tree_list(product), 1);
  EXPECT_EQ(product.tree_info->tree_suboperands.binary_operator_suboperands.binary_operator->operator_bit_mask, 0x80);
  // 1 = 2: one Boolean interpretation.
  tree_list_ref equal = ovl_build_binary_op_interps(P(3, 5), op_equal, lit(1), lit(2));
  ASSERT_EQ(length_of_tree_list(equal), 1);
  // The operands may stay open, but the result of "=" does not depend on them, so it is exactly
  // std_boolean.
  EXPECT_TRUE(subtype_refs_are_equal(equal.tree_info->sem_attributes.typed_sem_info.tree_subtype, global_std.std_boolean));
  // "=" between two record types: nothing, reported as not visible for them.
  std::string out = stderr_of([&] {
    // Both record types have an "=" of their own that is visible, but neither takes one operand of
    // each type. The message names the two types, which is why they were declared.
    tree_list_ref none = ovl_build_binary_op_interps(P(4, 7), op_equal, list_of(value_of(rec_a)), list_of(value_of(rec_b)));
    EXPECT_EQ(none.tree_info->tree_kind, tr_plastic);
  });
  EXPECT_NE(out.find("Binary operator \"=\" between RA and RB not directly visible"), std::string::npos) << out;
}

TEST_F(Names, OperatorApplicationErrors) {
  subtype_ref integer = declared(global_std.std_integer, "Integer");
  // I and then J on Integers.
  std::string out = stderr_of([&] {
    // "and then" needs Boolean operands. The message speaks of unsuitable operands and not of
    // visibility, since a use clause could not help.
    ovl_build_binary_op_interps(P(5, 9), op_and_then, list_of(value_of(integer)), list_of(value_of(integer)));
  });
  EXPECT_NE(out.find("Inappropriate operands for \"AND_THEN\" operation"), std::string::npos) << out;
  EXPECT_NE(out.find("8.6(28)"), std::string::npos) << out;
  // A + B of a type declared in a package that is not used.
  pkg_sym_ref q = new_pkg_sym(name("Q"));
  vis_declare(pkg_sym_to_sym(q));
  // T is declared while the region of Q is current, and the region is left at once. The values of
  // T can still be used afterwards, but its "+" is no longer directly visible.
  vis_enter_region(pkg_region(q), 0);
  subtype_ref hidden = declared(new_signed_integer_first_subtype(itree("0"), itree("9")), "T");
  vis_exit_region();
  out = stderr_of([&] {
    tree_list_ref r = ovl_build_binary_op_interps(P(6, 3), op_plus, list_of(value_of(hidden)), list_of(value_of(hidden)));
    EXPECT_EQ(r.tree_info->tree_kind, tr_plastic);
  });
  EXPECT_NE(out.find("Binary operator \"+\" between T and T not directly visible"), std::string::npos) << out;
  EXPECT_NE(out.find("use clause or conversion might be needed"), std::string::npos) << out;
  // A plastic operand is not reported again.
  out = stderr_of([&] {
    // The other operand is still of the hidden type, which by itself caused a message above. One
    // plastic operand is enough to keep the operator quiet.
    ovl_build_binary_op_interps(P(7, 3), op_plus, list_of(new_plastic_tree(P(7, 1))), list_of(value_of(hidden)));
  });
  EXPECT_EQ(out, "");
}

TEST_F(Names, ConcatenationInterpretations) {
  subtype_ref str = declared(global_std.std_string, "String");
  subtype_ref chr = declared(global_std.std_character, "Character");
  // S & C: one interpretation typed String.
  tree_list_ref sc = ovl_build_binary_op_interps(P(2, 2), op_concatenate, list_of(value_of(str)), list_of(value_of(chr)));
  ASSERT_EQ(length_of_tree_list(sc), 1);
  EXPECT_TRUE(subtypes_are_of_same_type(sc.tree_info->sem_attributes.typed_sem_info.tree_subtype, str));
  // A type whose operators are not directly visible gets no "&" even when
  // both operands are of it.
  pkg_sym_ref q = new_pkg_sym(name("Q"));
  vis_declare(pkg_sym_to_sym(q));
  vis_enter_region(pkg_region(q), 0);
  // A second array of Character, declared in Q, whose region is then left. Its operands would suit
  // "&" in every other respect, and String, which is visible, is a different type and cannot step
  // in.
  subtype_ref hidden_string = declared(array_of(chr, 1), "Text");
  vis_exit_region();
  std::string out = stderr_of([&] {
    tree_list_ref r = ovl_build_binary_op_interps(P(2, 2), op_concatenate, list_of(value_of(hidden_string)),
                                                  list_of(value_of(chr)));
    EXPECT_EQ(r.tree_info->tree_kind, tr_plastic);
  });
  EXPECT_NE(out.find("8.4(1)"), std::string::npos) << out;
  // Two aggregates: the array form and one ambiguous component form.
  tree_list_ref aggregates = ovl_build_binary_op_interps(P(2, 2), op_concatenate,
                                                         list_of(build_wildcard_aggregate(P(2, 1), nullptr)),
                                                         list_of(build_wildcard_aggregate(P(2, 5), nullptr)));
  ASSERT_EQ(length_of_tree_list(aggregates), 2);
  int ambiguous = 0;
  for (tree_struct *t = aggregates.tree_info; t != nullptr; t = t->tree_next) ambiguous += t->tree_is_ambiguous ? 1 : 0;
  EXPECT_EQ(ambiguous, 1);
}

// ---------------------------------------------------------------------------
// Calls, indexing, slices and conversions
// ---------------------------------------------------------------------------

TEST_F(Names, CallsThatDoNotFitAreExplained) {
  subtype_ref integer = declared(global_std.std_integer, "Integer");
  declared(flt, "Float");
  subtype_ref boolean = declared(global_std.std_boolean, "Boolean");
  // Makes a procedure with one formal and no default, and returns it as a name that can be called.
  // No return subtype is set, which is what separates it from function in the base class.
  auto procedure = [&](const char *text, const char *formal, subtype_ref type) {
    region_ref parameters = new_empty_region(NULL_SYM_REF, 1, false, 2);
    obj_sym_ref f = new_formal_param_sym(name(formal));
    f.sym_ref_sym->obj_sym_subtype = type;
    introduce_sym_in_region(obj_sym_to_sym(f), parameters);
    subp_sym_ref subp = new_subp_sym(name(text));
    subp.sym_ref_sym->profile = new_profile(parameters);
    return sym_tree_of(subp);
  };
  // P (True) with P (A : Integer) and P (B : Float) in one file.
  tree_struct *p_int = procedure("P", "A", integer), *p_float = procedure("P", "B", flt);
  p_int->tree_next = p_float;
  tree_list_ref prefix = list_of(p_int);
  assoc_list_ptr args = new_assoc_list(new_positional_assoc(list_of(value_of(boolean))));
  tree_list_ref result;
  std::string out = stderr_of([&] { result = ovl_build_apply_interps(prefix, args); });
  EXPECT_EQ(result.tree_info->tree_kind, tr_plastic);
  // Finds the first report and then looks for another one after it. The two candidates have to be
  // explained in one message, each with its own formal, its expected type and the type found.
  size_t first = out.find("Cannot resolve");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find("Cannot resolve", first + 1), std::string::npos) << out;
  EXPECT_NE(out.find("8.6(28)"), std::string::npos) << out;
  EXPECT_NE(out.find("; if calling the P at line"), std::string::npos) << out;
  EXPECT_NE(out.find(" (same file)"), std::string::npos) << out;
  EXPECT_NE(out.find(", type mismatch for param 1, A: Integer (found Boolean)"), std::string::npos) << out;
  EXPECT_NE(out.find(", type mismatch for param 1, B: Float (found Boolean)"), std::string::npos) << out;

  // P (A => 1, 2): a positional association after a named one.
  token_struct a_token = token(IDENTIFIER, "A");
  tree_list_ref one = list_of(universal_literal(1)), two = list_of(universal_literal(2));
  // Named first, then positional, which Ada does not allow. The order is reported under 6.4(7),
  // although the procedure has one formal and two arguments would be too many for it anyway.
  assoc_list_ptr mixed =
      new_assoc_list(new_named_assoc(new_choice_list(list_of(new_token_tree(P(9, 4), &a_token))), one));
  append_assoc_list(mixed, new_positional_assoc(two));
  tree_struct *single = procedure("Q", "A", integer);
  out = stderr_of([&] { result = ovl_build_apply_interps(list_of(single), mixed); });
  EXPECT_NE(out.find("6.4(7)"), std::string::npos) << out;
  EXPECT_NE(out.find("A positional association cannot follow a named association"), std::string::npos) << out;

  // P (A => 1) fits and is a call of P with the literal typed Integer.
  assoc_list_ptr named = new_assoc_list(new_named_assoc(new_choice_list(list_of(new_token_tree(P(9, 4), &a_token))),
                                                        list_of(universal_literal(1))));
  // The formal is found by the name in the association, and the universal literal gets the type of
  // that formal. The check on the actual shows that the type is fixed when the call is built and
  // not left for later.
  out = stderr_of([&] { result = ovl_build_apply_interps(list_of(procedure("R", "A", integer)), named); });
  EXPECT_EQ(out, "");
  ASSERT_EQ(result.tree_info->tree_kind, tr_call);
  actual_list_ptr actual = result.tree_info->tree_suboperands.call_suboperands.call_actuals;
  ASSERT_NE(actual, nullptr);
  EXPECT_TRUE(subtypes_are_of_same_type(actual->actual_expr.tree_info->sem_attributes.typed_sem_info.tree_subtype, integer));
}

TEST_F(Names, ConversionOfANonNumericOperandToANumericType) {
  subtype_ref integer = declared(global_std.std_integer, "Integer");
  subtype_ref boolean = declared(global_std.std_boolean, "Boolean");
  // Goes back from the type to the symbol that declared set up. The symbol is needed because a
  // type used as a prefix is written as its name.
  subtype_sym_ref integer_sym = sym_to_subtype_sym(subtype_originating_sym(integer));
  tree_struct *mark = new_sym_tree(P(3, 1), subtype_sym_to_sym(integer_sym));
  tree_list_ref result;
  std::string out = stderr_of([&] {
    // With a type name as the prefix, one argument in parentheses is a conversion and not a call.
    // The rule broken is the same as in the convertibility test, but here the error is printed and
    // the result is plastic.
    result = ovl_build_apply_interps(list_of(mark), new_assoc_list(new_positional_assoc(list_of(value_of(boolean)))));
  });
  EXPECT_EQ(result.tree_info->tree_kind, tr_plastic);
  EXPECT_NE(out.find("The types are not convertible; the operand type must be a numeric type"), std::string::npos) << out;
  EXPECT_NE(out.find("4.6(8)"), std::string::npos) << out;
  // Integer (2.5) is a conversion.
  tree_struct *mark2 = new_sym_tree(P(4, 1), subtype_sym_to_sym(integer_sym));
  out = stderr_of([&] {
    result = ovl_build_apply_interps(list_of(mark2), new_assoc_list(new_positional_assoc(list_of(value_of(flt)))));
  });
  EXPECT_EQ(out.find("LRM:"), std::string::npos) << out;  // no error (static evaluation may note its own stand-ins)
  EXPECT_EQ(result.tree_info->tree_kind, tr_conversion);
}

TEST_F(Names, IndexingAndSlicingAnArrayObject) {
  subtype_ref integer = declared(global_std.std_integer, "Integer");
  subtype_ref positive = declared(global_std.std_positive, "Positive");
  subtype_ref vector = declared(array_of(integer, 1), "Vector");
  tree_struct *array = value_of(vector);
  // V (1): one indexed component of type Integer.
  tree_list_ref indexed = ovl_build_apply_interps(
      list_of(array), new_assoc_list(new_positional_assoc(list_of(universal_literal(1)))));
  ASSERT_EQ(indexed.tree_info->tree_kind, tr_indexed);
  EXPECT_TRUE(subtypes_are_of_same_type(indexed.tree_info->sem_attributes.typed_sem_info.tree_subtype, integer));
  // V (1, 2): no interpretation for a one-dimensional array.
  assoc_list_ptr two = new_assoc_list(new_positional_assoc(list_of(universal_literal(1))));
  // The number of arguments has to equal the number of dimensions. Both literals suit Positive, so
  // the count is the single cause of the failure.
  append_assoc_list(two, new_positional_assoc(list_of(universal_literal(2))));
  std::string out = stderr_of([&] {
    tree_list_ref none = ovl_build_apply_interps(list_of(value_of(vector)), two);
    EXPECT_EQ(none.tree_info->tree_kind, tr_plastic);
  });
  EXPECT_NE(out.find("Index mismatch in array indexing"), std::string::npos) << out;
  // V (Positive): a slice by subtype mark.
  tree_struct *mark = new_sym_tree(P(5, 1), subtype_originating_sym(positive));
  tree_list_ref slice = ovl_build_apply_interps(list_of(value_of(vector)), new_assoc_list(new_positional_assoc(list_of(mark))));
  ASSERT_EQ(slice.tree_info->tree_kind, tr_slice);
  EXPECT_TRUE(subtypes_are_of_same_type(slice.tree_info->sem_attributes.typed_sem_info.tree_subtype, vector));
}

// When the prefix is still open, one slice is built for each array type that fits. This test makes
// sure that those slices do not share a prefix that each would have to give another type.
TEST_F(Names, EachSliceOfAnOpenPrefixHasItsOwnExpansion) {
  subtype_ref chr = declared(global_std.std_character, "Character");
  subtype_ref positive = declared(global_std.std_positive, "Positive");
  subtype_ref str = declared(global_std.std_string, "String");
  // String and Text have the same structure but are two types, so the literal has exactly two
  // candidates among the types declared here.
  subtype_ref text = declared(array_of(chr, 1), "Text");
  // "abc" (Positive): the literal may be a String or a Text.
  tree_struct *literal = string_literal();
  tree_struct *mark = new_sym_tree(P(5, 1), subtype_originating_sym(positive));
  tree_list_ref slices;
  std::string out = stderr_of([&] {
    slices = ovl_build_apply_interps(list_of(literal), new_assoc_list(new_positional_assoc(list_of(mark))));
  });
  // The length is asserted before the second slice is taken from the link of the first.
  ASSERT_EQ(length_of_tree_list(slices), 2) << out;
  tree_struct *a = slices.tree_info, *b = a->tree_next;
  ASSERT_EQ(a->tree_kind, tr_slice);
  ASSERT_EQ(b->tree_kind, tr_slice);
  tree_struct *prefix_a = a->tree_suboperands.slice_suboperands.slice_prefix.tree_info;
  tree_struct *prefix_b = b->tree_suboperands.slice_suboperands.slice_prefix.tree_info;
  // With one common prefix tree, giving it the type for the second slice would also change the
  // first. The loop below therefore compares the type of each prefix with that of its own slice.
  EXPECT_NE(prefix_a, prefix_b);
  for (tree_struct *slice : {a, b}) {
    tree_struct *prefix = slice->tree_suboperands.slice_suboperands.slice_prefix.tree_info;
    EXPECT_TRUE(subtypes_are_of_same_type(prefix->sem_attributes.typed_sem_info.tree_subtype,
                                          slice->sem_attributes.typed_sem_info.tree_subtype));
  }
  // The test asks that both types occur and leaves their order open.
  bool string_seen = false, text_seen = false;
  for (tree_struct *slice : {a, b}) {
    subtype_ref type = slice->sem_attributes.typed_sem_info.tree_subtype;
    string_seen = string_seen || subtypes_are_of_same_type(type, str);
    text_seen = text_seen || subtypes_are_of_same_type(type, text);
  }
  EXPECT_TRUE(string_seen && text_seen);
  EXPECT_TRUE(literal->sem_attributes.typed_sem_info.tree_is_wildcard);  // the shared literal stays open
}

TEST_F(Names, OperatorSymbolCalledAsAFunction) {
  subtype_ref integer = declared(global_std.std_integer, "Integer");
  // The formals of predefined operators are called Left and Right. The two names are registered
  // here in their canonical spelling, so named associations can be matched against them.
  left_hash_string = token_hash_string("Left")->sp_canon;
  right_hash_string = token_hash_string("Right")->sp_canon;
  token_struct plus = token(CHAR_STRING, "+");
  // Looks the symbol up anew for every call, so one use cannot affect the interpretations of the
  // next.
  auto symbol = [&] { return ovl_build_simple_name_interps(&plus, NULL_REGION_REF, true, false); };
  auto named = [&](const char *formal, tree_struct *value) {
    // The token is put on the heap because it has to remain readable after this lambda returns; a
    // local one would be gone by the time the association is used.
    token_struct *t = static_cast<token_struct *>(mr_alloc(mr_current_heap, sizeof(token_struct)));
    *t = token(IDENTIFIER, formal);
    return new_named_assoc(new_choice_list(list_of(new_token_tree(P(9, 4), t))), list_of(value));
  };
  // "+" (Left => X, Right => Y): the binary predefined operator.
  assoc_list_ptr both = new_assoc_list(named("Left", value_of(integer)));
  append_assoc_list(both, named("Right", value_of(integer)));
  tree_list_ref binary = ovl_build_apply_interps(symbol(), both);
  ASSERT_EQ(binary.tree_info->tree_kind, tr_binary_operator);
  EXPECT_TRUE(subtypes_are_of_same_type(binary.tree_info->sem_attributes.typed_sem_info.tree_subtype, integer));
  // "+" (Right => X): unary plus.
  tree_list_ref unary = ovl_build_apply_interps(symbol(), new_assoc_list(named("Right", value_of(integer))));
  ASSERT_EQ(unary.tree_info->tree_kind, tr_unary_operator);
  // "+" (Left => X, Y): a positional association after a named one.
  assoc_list_ptr mixed = new_assoc_list(named("Left", value_of(integer)));
  append_assoc_list(mixed, new_positional_assoc(list_of(value_of(integer))));
  std::string out = stderr_of([&] {
    tree_list_ref r = ovl_build_apply_interps(symbol(), mixed);
    // The mixed order is refused for operators as it is for ordinary subprograms, and under the
    // same paragraph.
    EXPECT_EQ(r.tree_info->tree_kind, tr_plastic);
  });
  EXPECT_NE(out.find("6.4(7)"), std::string::npos) << out;
  // Three operands: nothing predefined.
  assoc_list_ptr three = new_assoc_list(new_positional_assoc(list_of(value_of(integer))));
  append_assoc_list(three, new_positional_assoc(list_of(value_of(integer))));
  append_assoc_list(three, new_positional_assoc(list_of(value_of(integer))));
  out = stderr_of([&] { ovl_build_apply_interps(symbol(), three); });
  EXPECT_NE(out.find("No possible interpretation of operator symbol, +, as a subprogram call or predefined operator"),
            std::string::npos) << out;
}

TEST_F(Names, OperatorSymbolWithoutContext) {
  // The record is the one type declared in the region at this point, and its single operator is
  // "=". The types of global_std exist but have not been declared here.
  declared(record(false), "R");
  token_struct equal = token(CHAR_STRING, "="), plus = token(CHAR_STRING, "+");
  int matches = 0;
  // "=": only the record type's equality fits.
  tree_ref one = resolve_wildcard_operator_no_context(ovl_build_simple_name_interps(&equal, NULL_REGION_REF, true, false),
                                                      &matches);
  EXPECT_EQ(matches, 1);
  ASSERT_NE(one.tree_info, nullptr);
  EXPECT_EQ(one.tree_info->tree_class, cl_callable);
  EXPECT_FALSE(one.tree_info->tree_is_ambiguous);
  // "+" on Integer: the binary and the unary signature both fit.
  declared(global_std.std_integer, "Integer");
  tree_ref two = resolve_wildcard_operator_no_context(ovl_build_simple_name_interps(&plus, NULL_REGION_REF, true, false),
                                                      &matches);
  EXPECT_EQ(matches, 2);
  // With two matches a tree is still returned, but it is flagged, so a caller has to look at the
  // flag or the count before relying on it.
  EXPECT_TRUE(two.tree_info->tree_is_ambiguous);
}

}  // namespace
