// Attributes through the layer's API: the table and its lookup, the
// analysis of attribute references and their messages, the completion by a
// dimension argument, and the static evaluation of attribute values and of
// calls of function attributes, on a few Standard types the fixture builds
// on the x86_64 base-type rows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "expr_fixture.h"
#include "expr_syms.h"
#include "spell.h"
#include "tree_internal.h"

namespace {

source_position P(uint32_t line, uint32_t col) { return srcpos_make(line, col, static_cast<int32_t>(line * 100 + col)); }
// Wraps a tree with a null context, which serves for trees that are built and read within one
// test.
tree_ref R(tree_struct *tree) { return tree_ref{nullptr, tree}; }
tree_ref itree(const char *v) { return new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, ui_value(v)); }
tree_ref rtree(const char *v) { return new_known_real_tree_ref_from_ur(NULL_SOURCE_POSITION, ur_value(v)); }

// Runs the callable while stderr is captured and returns what it wrote. The callable returns
// nothing, so results leave it through captured references. Calls must not be nested, because the
// test library allows one stderr capture at a time.
std::string stderr_of(const std::function<void()> &report) {
  testing::internal::CaptureStderr();
  report();
  return testing::internal::GetCapturedStderr();
}

// Counts by searching again one character after each hit, so overlapping hits count too. The tests
// compare the count with 1, which catches a message given twice as well as one left out.
int count_of(const std::string &text, const std::string &part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

// lookup_attribute is given the canonical spelling kept in the token table, so every name passes
// through here first and the letter case of the argument does not matter.
const char *canon(const char *text) { return token_hash_string(text)->sp_canon; }

// The helpers form a chain: mark, variable or package_name makes a prefix, attribute builds the
// reference on it, call applies a function attribute to actuals, and integer_image or real_value
// reads the folded result.
class Attributes : public ExprFixture {
 protected:
  subtype_ref flt, modular, boolean;

  // The order is needed: std_positive is a range of std_integer, and array_of reads std_positive
  // for its indexes, so both must exist before the string types are made. The root types are the
  // same objects as the universal ones. Boolean is left for SetUp.
  void build_standard() override {
    global_std.std_universal_integer =
        new_signed_integer_first_subtype(itree("-9223372036854775808"), itree("9223372036854775807"));
    global_std.std_root_integer = global_std.std_universal_integer;
    global_std.std_integer = new_signed_integer_first_subtype(itree("-2147483648"), itree("2147483647"));
    global_std.std_universal_real = new_float_first_subtype(itree("15"));
    global_std.std_root_real = global_std.std_universal_real;
    global_std.std_character = enumeration(255);
    global_std.std_wide_character = enumeration(65535);
    global_std.std_positive = range(global_std.std_integer, 1, 2147483647);
    global_std.std_string = array_of(global_std.std_character, 1);
    global_std.std_wide_string = array_of(global_std.std_wide_character, 1);
    flt = new_float_first_subtype(itree("6"));
    modular = new_modular_first_subtype(itree("256"));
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
    // Boolean is made once the package region is current, because its literals are named and need
    // designators. The names matter: the Width test expects 5, the length of FALSE.
    boolean = enumeration_of({"FALSE", "TRUE"});
    global_std.std_boolean = boolean;
  }
  void TearDown() override {
    // Taken down in the reverse of the order in SetUp, with the symbol state first and the base
    // fixture last.
    symbols_reset_state();
    ExprFixture::TearDown();
  }

  static designator_ptr name(const char *text) { return new_dummy_designator(text, P(1, 1)); }
  // Such a type has positions but no literal names, so it suits the character types; where names
  // count, enumeration_of is used.
  static subtype_ref enumeration(int32_t last) {
    subtype_ref type = new_enumeration_first_subtype();
    tree_ref low = itree("0"), high = new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, long_to_ui(last));
    set_enumeration_first_subtype_bounds(type, low, high, low, high);
    return type;
  }
  static subtype_ref enumeration_of(std::vector<const char *> literals) {
    subtype_ref type = new_enumeration_first_subtype();
    // The place in the list is the position of the literal, so {"FALSE", "TRUE"} gives FALSE 0 and
    // TRUE 1, with the bounds 0 .. 1. The list must not be empty, or the high bound would be -1.
    for (size_t i = 0; i < literals.size(); i++) add_enumeration_literal(name(literals[i]), static_cast<int>(i), type);
    tree_ref low = itree("0");
    tree_ref high = new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, long_to_ui(static_cast<int32_t>(literals.size()) - 1));
    set_enumeration_first_subtype_bounds(type, low, high, low, high);
    return type;
  }
  // Every index is an unconstrained Positive, so the result has dimensions but no bounds. Tests
  // that need bounds pass it through constrained.
  static subtype_ref array_of(subtype_ref component, int dimensions) {
    subtype_ref type = new_array_first_subtype();
    for (int i = 0; i < dimensions; i++)
      add_array_index_subtype(type, new_secondary_unconstrained_index_subtype(global_std.std_positive));
    set_array_subtype_component_subtype(type, component);
    return type;
  }
  // A constrained array subtype of the unconstrained type, one index range
  // per dimension.
  static subtype_ref constrained(subtype_ref array, std::vector<std::pair<int32_t, int32_t>> ranges) {
    subtype_ref subtype = new_secondary_subtype_with_index_constraint(array);
    // One index range is added per pair, in the order of the dimensions, so the list should be as
    // long as the array type has dimensions. A pair such as {5, 4} gives a null range.
    for (auto [low, high] : ranges) add_array_index_subtype(subtype, range(global_std.std_positive, low, high));
    return subtype;
  }
  static subtype_ref range(subtype_ref type, int32_t low, int32_t high) {
    return new_secondary_subtype_with_range_constraint(type, new_known_integer_of_subtype(low, type),
                                                       new_known_integer_of_subtype(high, type));
  }
  // A subtype mark naming the subtype.
  static tree_ref mark(subtype_ref subtype, const char *text = "S") {
    subtype_sym_ref sym = new_subtype_sym(name(text));
    set_subtype_sym_subtype(sym, subtype);
    // The originating symbol is set only once, so a subtype that is marked a second time keeps the
    // first symbol as its origin, although the new tree names the new one.
    set_subtype_originating_sym_if_null(subtype, subtype_sym_to_sym(sym));
    return R(new_sym_tree(P(2, 1), subtype_sym_to_sym(sym)));
  }
  // A variable of the subtype.
  static tree_ref variable(subtype_ref subtype, const char *text = "V") {
    obj_sym_ref sym = new_stand_alone_obj_sym(name(text), false, false);
    // The subtype is written straight into the symbol, and the object symbol is then viewed as a
    // general symbol with a null context, which is the form new_sym_tree takes.
    sym.sym_ref_sym->obj_sym_subtype = subtype;
    return R(new_sym_tree(P(2, 1), sym_ref{nullptr, reinterpret_cast<sym_struct *>(sym.sym_ref_sym)}));
  }
  static tree_ref package_name() {
    pkg_sym_ref pkg = new_pkg_sym(name("Q"));
    return R(new_sym_tree(P(2, 1), pkg_sym_to_sym(pkg)));
  }
  static tree_ref attribute(tree_ref prefix, const char *designator, bool specified = false) {
    // The designator goes in twice: in canonical form to find the attribute, and as written so
    // that a message can quote it, as the one for Unknown_Name does. With specified true the
    // reference is treated as the target of an attribute definition clause.
    return build_attribute_reference_interp(P(3, 5), prefix, lookup_attribute(canon(designator)), designator,
                                            specified);
  }
  // Turns the state of a tree into one word or number, so that a table can expect "plastic" or
  // "raises" as easily as "5". A null tree counts as plastic, and a tree that is not static is
  // reported as such whatever value word it holds.
  static std::string integer_image(tree_ref t) {
    if (t.tree_info == nullptr || t.tree_info->tree_kind == tr_plastic) return "plastic";
    const void *word = t.tree_info->sem_attributes.typed_sem_info.tree_known_value.known_value_word;
    if (t.tree_info->sem_attributes.typed_sem_info.tree_staticness_kind != is_static) return "not static";
    // The raising mark sits in the same word as a pointer to a value, so it must be recognized
    // before the word is cast to a number.
    if (known_value_is_raising(word)) return "raises";
    if (word == nullptr) return "none";
    std::string text = ui_image(static_cast<ui_ptr>(word));
    // The image of a number that is not negative starts with a blank, which is dropped here: " 99"
    // becomes "99", while "-5" stays as it is.
    return text[0] == ' ' ? text.substr(1) : text;
  }
  // Gives null when no value is present. Unlike integer_image it does not look at the staticness,
  // so a test that cares about that must check it separately.
  static ur_ptr real_value(tree_ref t) {
    const void *word = t.tree_info->sem_attributes.typed_sem_info.tree_known_value.known_value_word;
    return known_value_is_present(word) ? static_cast<ur_ptr>(word) : nullptr;
  }
  static bool is_plastic(tree_ref t) { return t.tree_info != nullptr && t.tree_info->tree_kind == tr_plastic; }
  static int32_t dimension_of(tree_ref t) { return t.tree_info->tree_suboperands.attribute_suboperands.attribute_index; }
  // Builds the positional association list a parenthesized argument would give. With no values the
  // result is null, not an empty list.
  static assoc_list_ptr arguments(std::vector<tree_struct *> values) {
    assoc_list_ptr list = nullptr;
    for (tree_struct *value : values) {
      assoc_ptr assoc = new_positional_assoc(tree_list_ref{nullptr, value});
      list = list == nullptr ? new_assoc_list(assoc) : append_assoc_list(list, assoc);
    }
    return list;
  }
  static tree_struct *value(int32_t v, subtype_ref type) { return new_known_integer_of_subtype(v, type).tree_info; }
  static tree_struct *real(const char *v, subtype_ref type) {
    tree_struct *t = rtree(v).tree_info;
    // rtree takes no subtype, so the type of the actual is set here.
    t->sem_attributes.typed_sem_info.tree_subtype = type;
    return t;
  }
  // A call of the function attribute with the actuals, folded.
  static tree_struct *call(tree_ref function, std::vector<tree_struct *> actuals) {
    actual_list_ptr list = nullptr;
    for (tree_struct *actual : actuals) append_to_actual_list(&list, R(actual), NULL_OBJ_SYM_REF);
    // The profile is read from the callable attributes of the tree, so the function must be a tree
    // of class cl_callable. For an attribute that may come out plastic or typed, check the class
    // first, as the rounding test does.
    profile_ref profile = function.tree_info->sem_attributes.callable_sem_info.callable_profile;
    tree_struct *tree = new_call_tree(P(4, 1), cl_typed, function, profile, static_cast<actual_count>(actuals.size()),
                                      list, nullptr);
    // The folding gets nothing but the call tree, so the result subtype has to be on it
    // beforehand.
    tree->sem_attributes.typed_sem_info.tree_subtype = expr_profile_return_subtype(profile);
    return evaluate_attribute_call(tree);
  }
};

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

TEST_F(Attributes, LookupByCanonicalSpellingAndPropertyBits) {
  EXPECT_EQ(lookup_attribute(canon("access")), attr_access);
  EXPECT_EQ(lookup_attribute(canon("ACCESS")), attr_access);
  EXPECT_EQ(lookup_attribute(canon("Max_Size_In_Storage_Elements")), attr_max_size_in_storage_elements);
  EXPECT_EQ(lookup_attribute(canon("Caller_ECD")), attr_caller_ecd);
  EXPECT_EQ(lookup_attribute(canon("Write")), attr_write);
  EXPECT_EQ(lookup_attribute(canon("Unknown_Name")), attr_unknown);
  // The table is indexed by the code of the attribute, so its rows must stand in the order of the
  // enumeration. A row out of place is found under another code and fails here with its name.
  for (int code = 0; code < attr_last_lang_defined; code++) {
    attribute_kind_enum attr = static_cast<attribute_kind_enum>(code);
    // Every row is found again from its own spelling.
    EXPECT_EQ(lookup_attribute(canon(attr_mapping[code].at_name)), attr) << attr_mapping[code].at_name;
    // Within this loop the property holds for Address alone. It is not the same as being callable:
    // Floor and Pred build callable trees in the tests below and still answer false here.
    EXPECT_EQ(attribute_is_function_attribute(attr), attr == attr_address) << code;
    bool bound = attr == attr_first || attr == attr_last || attr == attr_length || attr == attr_range;
    EXPECT_EQ(attribute_is_indexable(attr), bound) << code;
  }
  // A failed lookup gives attr_unknown, so the property queries must be able to take that code and
  // answer false.
  EXPECT_FALSE(attribute_is_function_attribute(attr_unknown));
  EXPECT_FALSE(attribute_is_access_object_attribute(attr_unknown));
  EXPECT_FALSE(attribute_is_indexable(attr_unknown));
  EXPECT_FALSE(attribute_is_type_related(attr_unknown));
  EXPECT_FALSE(attribute_is_specifiable(attr_unknown));
  EXPECT_FALSE(attribute_is_operational(attr_unknown));
  EXPECT_TRUE(attribute_is_operational(attr_external_tag));
  EXPECT_TRUE(attribute_is_type_related(attr_small));
  EXPECT_FALSE(attribute_is_specifiable(attr_range));
  EXPECT_STREQ(attr_err_name(attr_max_size_in_storage_elements), "MAX_SIZE_IN_STORAGE_ELEMENTS");
  EXPECT_STREQ(attr_err_name(attr_ecd), "ECD");
}

TEST_F(Attributes, StreamAttributeProfilesAndAvailability) {
  subtype_ref integer = global_std.std_integer;
  struct Case {
    attribute_kind_enum attr;
    bool function;
    // The mode of the item parameter. Read fills the item and so has it as an out parameter;
    // Output and Write take it in. Input returns the item instead, so the mode in its row is not
    // compared.
    mode_kind item_mode;
  } cases[] = {
      {attr_input, true, MODE_IN}, {attr_output, false, MODE_IN}, {attr_read, false, MODE_OUT}, {attr_write, false, MODE_IN}};
  for (const Case &c : cases) {
    profile_ref profile;
    // Without Ada.Streams in the library its lookup reports; the profile is
    // still made, its stream parameter of the erroneous subtype.
    stderr_of([&] { profile = stream_attribute_profile(c.attr, integer); });
    EXPECT_EQ(profile_is_function(profile), c.function) << c.attr;
    profile_type_iterator iter;
    start_profile_type_iterator(&iter, profile);
    subtype_ref type;
    mode_kind mode;
    // The stream comes first in every profile. The asserts end the test if the iterator runs out,
    // because type and mode would then be unset.
    ASSERT_TRUE(get_next_profile_type_and_mode(&iter, &type, &mode));
    EXPECT_EQ(mode, MODE_IN);
    if (c.function) {
      EXPECT_TRUE(subtype_refs_are_equal(profile_return_subtype_with_improve(profile), integer));
      continue;
    }
    ASSERT_TRUE(get_next_profile_type_and_mode(&iter, &type, &mode));
    EXPECT_EQ(mode, c.item_mode) << c.attr;
    EXPECT_TRUE(subtypes_are_of_same_type(type, integer));
    // Every stream attribute of a nonlimited type is available.
    EXPECT_TRUE(attribute_is_available(c.attr, integer));
  }
  // Integer is not tagged, so there is no class-wide ancestor whose attribute could dispatch.
  EXPECT_FALSE(ancestor_classwide_attribute_is_dispatching(attr_read, integer));
}

// ---------------------------------------------------------------------------
// Rejected references
// ---------------------------------------------------------------------------

TEST_F(Attributes, RejectedReferencesGiveOneMessageAndAPlasticTree) {
  subtype_ref integer = global_std.std_integer;
  subtype_ref string5 = constrained(global_std.std_string, {{1, 5}});
  // Each prefix is built inside its callable, so that what building it writes is captured with the
  // rest. The expected text is looked for as a part of the output, so a row may give just the
  // opening of a longer message, and help texts may follow it.
  struct Case {
    std::function<tree_ref()> build;
    const char *expected;
  } cases[] = {
      {[&] { return attribute(mark(integer), "Unknown_Name"); },
       "The attribute Unknown_Name is not supported by this implementation, Ignoring"},
      {[&] { return attribute(mark(integer), "Range", true); },
       "The RANGE attribute is not a specifiable attribute, Ignoring attribute definition clause"},
      {[&] { return attribute(mark(integer), "Modulus"); }, "The prefix to 'MODULUS must denote a modular type"},
      {[&] { return attribute(variable(integer), "Image"); }, "The prefix to IMAGE must denote a scalar subtype"},
      {[&] { return attribute(variable(string5), "Img"); }, "The prefix to IMG must denote a scalar object or subtype"},
      {[&] { return attribute(mark(integer), "Floor"); }, "The prefix to 'FLOOR must denote a floating-point subtype"},
      {[&] { return attribute(mark(boolean), "Digits"); },
       "The prefix to 'DIGITS must denote a floating- or decimal fixed point subtype"},
      {[&] { return attribute(variable(integer), "Length"); },
       "The prefix to 'LENGTH must be a constrained array subtype or an object or value of an array type"},
      {[&] { return attribute(mark(global_std.std_string), "First"); },
       "The prefix to 'FIRST must be a scalar subtype, a constrained array subtype, or an object or value of an "
       "array type"},
      {[&] { return attribute(variable(integer), "Pos"); }, "The prefix to 'POS must denote a discrete subtype"},
      {[&] { return attribute(variable(integer), "Partition_Id"); }, "Support of attribute 'PARTITION_ID is NYI"},
      // A prefix without a subtype (a package) is rejected by every kind
      // of builder, the Ada 83 ones included.
      {[&] { return attribute(package_name(), "Emax"); }, "The prefix to 'EMAX must denote a floating-point subtype"},
      {[&] { return attribute(package_name(), "Large"); }, "The prefix to 'LARGE must denote a floating-point subtype"},
      {[&] { return attribute(package_name(), "First"); }, "The prefix to 'FIRST must be a scalar subtype"},
      {[&] { return attribute(mark(new_first_subtype(TYPE_KIND_RECORD)), "Class"); },
       "The prefix to the CLASS attribute must be a subtype of a tagged type"},
  };
  for (const Case &c : cases) {
    tree_ref result;
    std::string out = stderr_of([&] { result = c.build(); });
    // Exactly one message may appear and the result must be plastic. The plastic tree is what
    // keeps later steps quiet, as the last check of this test shows with a plastic prefix.
    EXPECT_EQ(count_of(out, c.expected), 1) << out;
    EXPECT_TRUE(is_plastic(result)) << c.expected;
  }
  // Base of a composite subtype is an error in Ada 95 with its help texts.
  std::string out = stderr_of([&] { EXPECT_TRUE(is_plastic(attribute(mark(string5), "Base"))); });
  EXPECT_EQ(count_of(out, "The prefix to the BASE attribute must be a scalar subtype"), 1) << out;
  // An erroneous prefix is never reported again.
  out = stderr_of([&] { EXPECT_TRUE(is_plastic(attribute(R(new_plastic_tree(P(2, 1))), "Pred"))); });
  EXPECT_EQ(out, "");
}

// ---------------------------------------------------------------------------
// Bounds
// ---------------------------------------------------------------------------

TEST_F(Attributes, BoundsOfStaticScalarSubtypesFoldAtOnce) {
  subtype_ref small = range(global_std.std_integer, -5, 99);
  tree_ref first = attribute(mark(small), "First");
  ASSERT_EQ(first.tree_info->tree_kind, tr_attribute);
  EXPECT_EQ(first.tree_info->tree_class, cl_typed);
  EXPECT_EQ(integer_image(first), "-5");
  // A scalar has no dimensions, so the index stays 0.
  EXPECT_EQ(dimension_of(first), 0);
  // The result subtype is the base subtype.
  EXPECT_TRUE(subtypes_are_of_same_type(tree_ref_subtype(first), global_std.std_integer));
  EXPECT_EQ(integer_image(attribute(mark(small), "Last")), "99");
  // Range with known bounds is First .. Last, static when both are.
  tree_ref whole = attribute(mark(small), "Range");
  // A folded Range is no longer an attribute tree but a range operator with First and Last as its
  // operands. It must still count as an indexable attribute, which the last check on it makes sure
  // of, so that a dimension argument after it can be recognized.
  ASSERT_EQ(whole.tree_info->tree_kind, tr_binary_operator);
  EXPECT_EQ(whole.tree_info->tree_class, cl_range);
  EXPECT_EQ(whole.tree_info->sem_attributes.typed_sem_info.tree_staticness_kind, is_static);
  const binary_operator_suboperands_struct &binary = whole.tree_info->tree_suboperands.binary_operator_suboperands;
  EXPECT_EQ(binary.binary_operator->operator_name, op_range);
  EXPECT_EQ(integer_image(binary.left_operand), "-5");
  EXPECT_EQ(integer_image(binary.right_operand), "99");
  EXPECT_TRUE(tree_is_indexable_attribute(whole.tree_info));
  // A null range has length 0, and Length of an array subtype counts its index.
  EXPECT_EQ(integer_image(attribute(mark(constrained(global_std.std_string, {{5, 4}})), "Length")), "0");
  // 7 - 3 + 1 gives 5. For 5 .. 4 above, the same sum gives 0.
  EXPECT_EQ(integer_image(attribute(mark(constrained(global_std.std_string, {{3, 7}})), "Length")), "5");
  // Base'Size of range 0 .. 255 is the size of its 16-bit base.
  subtype_ref byte = new_signed_integer_first_subtype(itree("0"), itree("255"));
  tree_ref base = attribute(mark(byte), "Base");
  ASSERT_EQ(base.tree_info->tree_class, cl_subtype);
  EXPECT_EQ(integer_image(attribute(base, "Size")), "16");
  // Re-evaluating an attribute tree once its prefix is static gives a new
  // value tree; a non-scalar prefix gives none.
  EXPECT_EQ(integer_image(evaluate_attribute_tree_ref(first)), "-5");
  // 99 needs seven bits and the negative low bound adds a sign bit, so the size is 8 and not the
  // 32 of Integer.
  EXPECT_EQ(integer_image(evaluate_attribute_tree_ref(attribute(mark(small), "Size"))), "8");
  // This tree is made directly, without the builder that would have folded it at once, so the
  // evaluation itself has to turn it into First .. Last.
  tree_ref ranged = evaluate_attribute_tree_ref(
      R(new_attribute_tree(P(3, 5), cl_range, attr_range, mark(small))));
  ASSERT_NE(ranged.tree_info, nullptr);
  EXPECT_EQ(ranged.tree_info->tree_class, cl_range);
  EXPECT_EQ(integer_image(ranged.tree_info->tree_suboperands.binary_operator_suboperands.right_operand), "99");
  // The prefix is an array object, not a scalar subtype, so the evaluation gives a null tree
  // although the bounds 1 and 2 are known.
  EXPECT_EQ(evaluate_attribute_tree_ref(attribute(variable(constrained(global_std.std_string, {{1, 2}})), "Length"))
                .tree_info,
            nullptr);
}

TEST_F(Attributes, ArrayBoundsAndDimensionArguments) {
  subtype_ref matrix_type = array_of(global_std.std_character, 2);
  // The bounds are chosen so that a mix-up shows: the two dimensions end in 3 and 9, and the
  // vector has First 4, Last 6 and Length 3.
  subtype_ref matrix = constrained(matrix_type, {{1, 3}, {2, 9}});
  subtype_ref vector = constrained(global_std.std_string, {{4, 6}});
  // A constrained one-dimensional object statically denoted has static bounds.
  EXPECT_EQ(integer_image(attribute(variable(vector, "A"), "First")), "4");
  // Bounds that no instance can make static stay final: not static.
  tree_ref dynamic = attribute(variable(global_std.std_string, "D"), "First");
  // The field is read directly because integer_image says "not static" for every kind other than
  // is_static, and this check is about the exact kind.
  EXPECT_EQ(dynamic.tree_info->sem_attributes.typed_sem_info.tree_staticness_kind, not_static);
  // Without an argument a two-dimensional array whose indexes share a type
  // means its first dimension, with one warning.
  tree_ref range_tree;
  std::string out = stderr_of([&] { range_tree = attribute(mark(matrix, "M"), "Range"); });
  EXPECT_EQ(count_of(out, "Dimension not identified in attribute reference for multidimensional array M"), 1) << out;
  ASSERT_EQ(range_tree.tree_info->tree_kind, tr_binary_operator);
  // 3 is the last index of the first dimension; 9 would mean that the second had been taken.
  EXPECT_EQ(integer_image(range_tree.tree_info->tree_suboperands.binary_operator_suboperands.right_operand), "3");

  // With an argument the parser finds the dimension still open (0) and
  // completes the tree; the tests open it as the parser's look-ahead would.
  auto open = [&](tree_ref t) {
    // The tree is changed in place. The returned reference points to the same tree, so open can be
    // wrapped around the call that builds it.
    t.tree_info->tree_suboperands.attribute_suboperands.attribute_index = 0;
    return t;
  };
  subtype_ref integer = global_std.std_integer;
  tree_ref second;
  // The reference is first built without its argument, the form that drew the warning above, so it
  // runs under capture. What was written is not checked here; only the completed tree is.
  out = stderr_of([&] {
    second = complete_indexed_attribute_interp(open(attribute(mark(matrix), "Last")), arguments({value(2, integer)}));
  });
  EXPECT_EQ(integer_image(second), "9");
  EXPECT_EQ(dimension_of(second), 2);
  // The value column shows how each mistake is recovered from. Dimension 2 of the one-dimensional
  // 4 .. 6 falls back to 1 and gives First 4, dimension 0 still gives Length 3, and an extra
  // argument is reported while First stays 4. A scalar prefix has no dimension to fall back to and
  // ends plastic.
  struct Case {
    std::function<tree_ref()> build;
    const char *expected;
    const char *value;
  } cases[] = {
      {[&] { return complete_indexed_attribute_interp(open(attribute(variable(vector), "First")), arguments({value(2, integer)})); },
       "The argument N to the attribute designators for an array must be no greater than the dimensionality of the "
       "array, Continuing assuming value of 1",
       "4"},
      {[&] { return complete_indexed_attribute_interp(open(attribute(variable(vector), "Length")), arguments({value(0, integer)})); },
       "The argument N to the attribute designators for an array must be positive", "3"},
      {[&] {
         return complete_indexed_attribute_interp(open(attribute(variable(vector), "First")),
                                                  arguments({value(1, integer), value(2, integer)}));
       },
       "Only a single parenthesized expression can follow the identifier in an attribute designator", "4"},
      {[&] {
         // The variable has the type Integer but no static value, so the dimension is taken as 1
         // and Last gives 6.
         tree_struct *n = variable(integer).tree_info;
         return complete_indexed_attribute_interp(open(attribute(variable(vector), "Last")), arguments({n}));
       },
       "The expression in an attribute or range designator must be a legal static value, Continuing assuming value of 1",
       "6"},
      {[&] { return complete_indexed_attribute_interp(attribute(mark(integer), "First"), arguments({value(1, integer)})); },
       "The prefix to 'FIRST must be of an array type", "plastic"},
  };
  for (const Case &c : cases) {
    tree_ref result;
    out = stderr_of([&] { result = c.build(); });
    EXPECT_EQ(count_of(out, c.expected), 1) << out;
    EXPECT_EQ(integer_image(result), c.value) << c.expected;
    if (!is_plastic(result)) {
      // A recovered tree keeps a usable value but is marked as erroneous, so the value alone does
      // not tell that the reference was legal. Plastic results are left out of this check.
      EXPECT_EQ(result.tree_info->tree_error_status, -1) << c.expected;
    }
  }
}

// ---------------------------------------------------------------------------
// Value attributes
// ---------------------------------------------------------------------------

TEST_F(Attributes, WidthOfScalarSubtypes) {
  subtype_ref character = global_std.std_character;
  subtype_ref integer = global_std.std_integer;
  // Width is the length of the longest image, and numbers that are not negative have a leading
  // blank: " 0" gives 2, " 99" beats "-5" and gives 3, and " 255" gives 4 for the modular type.
  // Graphic characters take 3 with their quotes; the whole of Character is wider because of its
  // nongraphic ones. The null range 10 .. 1 gives 0.
  struct Case {
    subtype_ref subtype;
    const char *width;
  } cases[] = {
      {boolean, "5"},
      {character, "12"},
      {range(character, 32, 126), "3"},
      {range(character, 65, 65), "3"},
      {range(integer, 0, 0), "2"},
      {range(integer, -5, 99), "3"},
      {range(integer, 10, 1), "0"},
      {modular, "4"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(integer_image(attribute(mark(c.subtype), "Width")), c.width) << c.width;
  }
}

TEST_F(Attributes, Ada83ModelNumbersOfAFloatingPointSubtype) {
  tree_ref mantissa;
  std::string out = stderr_of([&] { mantissa = attribute(mark(flt), "Mantissa"); });
  EXPECT_EQ(count_of(out, "The attribute \"'Mantissa\" is an ADA83 attribute which is no longer included in ADA95"), 1)
      << out;
  // For 6 digits the binary mantissa is 6 times log2(10), about 19.93, plus 1, rounded up to 21.
  // The two values below follow from it: Emax is 4 * 21 = 84, and Epsilon is 2 to the power 1 - 21
  // = -20.
  EXPECT_EQ(integer_image(mantissa), "21");
  // The captured text is dropped, since the message is checked once above for Mantissa. A failing
  // assert inside the callable leaves just the callable, so the checks after it still run.
  stderr_of([&] {
    EXPECT_EQ(integer_image(attribute(mark(flt), "Emax")), "84");
    tree_ref epsilon = attribute(mark(flt), "Epsilon");
    ASSERT_NE(real_value(epsilon), nullptr);
    EXPECT_TRUE(ur_is_equal(real_value(epsilon), ur_pow(&ur_two, -20)));
  });
  EXPECT_EQ(integer_image(attribute(mark(flt), "Digits")), "6");
  EXPECT_EQ(integer_image(attribute(mark(modular), "Modulus")), "256");
}

// ---------------------------------------------------------------------------
// Function attributes and their calls
// ---------------------------------------------------------------------------

TEST_F(Attributes, FunctionAttributesFoldTheirCalls) {
  // The parameters of these functions are of the base subtype, so the actuals are built with that
  // and not with the subtype named in the prefix.
  subtype_ref base = subtype_base_subtype(flt);
  // The halves show the rules apart. Rounding goes away from zero, so 2.5 gives 3 and -2.5 gives
  // -3; Unbiased_Rounding goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The
  // minus_zero column is looked at only when the result is zero.
  struct Case {
    const char *attribute;
    const char *x;
    const char *expected;
    bool minus_zero;
  } cases[] = {
      {"Floor", "-0.5", "-1.0", false},
      {"Ceiling", "-0.5", "0.0", true},
      {"Truncation", "-0.5", "0.0", true},
      {"Rounding", "2.5", "3.0", false},
      {"Rounding", "-2.5", "-3.0", false},
      {"Unbiased_Rounding", "2.5", "2.0", false},
      {"Unbiased_Rounding", "3.5", "4.0", false},
      {"Unbiased_Rounding", "-2.5", "-2.0", false},
  };
  for (const Case &c : cases) {
    tree_ref function = attribute(mark(flt), c.attribute);
    ASSERT_EQ(function.tree_info->tree_class, cl_callable) << c.attribute;
    tree_struct *folded = call(function, {real(c.x, base)});
    ur_ptr result = real_value(R(folded));
    ASSERT_NE(result, nullptr) << c.attribute << " " << c.x;
    EXPECT_TRUE(ur_is_equal(result, ur_value(c.expected))) << c.attribute << " " << c.x << " " << ur_image(result);
    if (ur_sign(result) == 0) {
      // Both zeros have sign 0 and compare equal, so the sign of a zero is read from the
      // denominator, where a negative value marks minus zero. Rounding -0.5 up or toward zero must
      // keep the minus.
      EXPECT_EQ(ui_is_negative(result->den_ptr), c.minus_zero) << c.attribute << " " << c.x;
    }
  }
  tree_ref remainder = attribute(mark(flt), "Remainder");
  // 5 / 2 is 2.5, a tie that goes to the even quotient 2, and 5 - 2 * 2 leaves 1.
  EXPECT_TRUE(ur_is_equal(real_value(R(call(remainder, {real("5.0", base), real("2.0", base)}))), ur_value("1.0")));
  // 6 / 4 is 1.5, which goes to the even quotient 2, and 6 - 2 * 4 leaves -2. A remainder by
  // truncation would give 2 here.
  EXPECT_TRUE(ur_is_equal(real_value(R(call(remainder, {real("6.0", base), real("4.0", base)}))), ur_value("-2.0")));
  EXPECT_EQ(integer_image(R(call(remainder, {real("6.0", base), real("0.0", base)}))), "raises");

  // Pred of the first literal and Succ of the last value raise; a modular
  // Succ wraps.
  EXPECT_EQ(integer_image(R(call(attribute(mark(boolean), "Pred"), {value(0, boolean)}))), "raises");
  EXPECT_EQ(integer_image(R(call(attribute(mark(boolean), "Succ"), {value(0, boolean)}))), "1");
  subtype_ref integer = global_std.std_integer;
  // This is the last value of the base type as well, so there is no successor to fold to and the
  // call must raise instead of wrapping.
  tree_struct *last = new_known_integer_of_subtype(2147483647, integer).tree_info;
  EXPECT_EQ(integer_image(R(call(attribute(mark(integer), "Succ"), {last}))), "raises");
  // 255 + 1 is 256, which is 0 modulo 256.
  EXPECT_EQ(integer_image(R(call(attribute(mark(modular), "Succ"), {value(255, modular)}))), "0");
  EXPECT_EQ(integer_image(R(call(attribute(mark(boolean), "Pos"), {value(1, boolean)}))), "1");
  EXPECT_EQ(integer_image(R(call(attribute(mark(integer), "Max"), {value(3, integer), value(-4, integer)}))), "3");
  // A raising actual makes the call raise.
  tree_struct *raising = value(1, integer);
  raising->sem_attributes.typed_sem_info.tree_known_value.known_value_word = RAISING_KNOWN_VALUE;
  // Pred of 1 would fold to 0, so the raising result can only come from the actual.
  EXPECT_EQ(integer_image(R(call(attribute(mark(integer), "Pred"), {raising}))), "raises");
}

TEST_F(Attributes, ImgOfAScalarVariableIsAStringValue) {
  tree_ref img;
  // The same prefix is rejected for Image in the table of rejected references; Img accepts an
  // object and must do so without a message.
  std::string out = stderr_of([&] { img = attribute(variable(global_std.std_integer), "Img"); });
  EXPECT_EQ(out, "");
  ASSERT_EQ(img.tree_info->tree_kind, tr_attribute);
  EXPECT_EQ(img.tree_info->tree_class, cl_typed);
  EXPECT_TRUE(subtypes_are_of_same_type(tree_ref_subtype(img), global_std.std_string));
  // Image of a subtype mark is a function from the base type to String.
  tree_ref image = attribute(mark(global_std.std_integer), "Img");
  ASSERT_EQ(image.tree_info->tree_class, cl_callable);
  // On a subtype mark Img is turned into Image itself, so code that looks at the kind of the built
  // tree meets attr_image and not a second spelling of the same function.
  EXPECT_EQ(image.tree_info->tree_suboperands.attribute_suboperands.attribute_kind, attr_image);
}

}  // namespace
