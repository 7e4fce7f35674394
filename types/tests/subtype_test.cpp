// Subtype records of scalar, access and array types built through the
// layer's constructors on the target's base-type rows, and the relations
// between them: kinds, bounds, smalls, sizes, operators, staticness, static
// matching and compatibility.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../subtype_record.h"
#include "config.h"
#include "heap.h"
#include "target_rows.h"
#include "uint.h"
#include "ureal.h"

namespace {

// The value is given as text so that the tests can write bounds no C++ integer type holds, such as
// 18446744073709551616.
tree_ref itree(const char *v) { return new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, ui_value(v)); }
tree_ref rtree(const char *v) { return new_known_real_tree_ref_from_ur(NULL_SOURCE_POSITION, ur_value(v)); }

std::string image(tree_ref t) {
  if (ui_ptr v = types_tree_integer_value(t)) return ui_image(v);
  if (ur_ptr v = types_tree_real_value(t)) return ur_image(v);
  return "<none>";
}
// The tree's known real value equals the literal.
bool is_real(tree_ref t, const char *literal) {
  // The comparison is exact, and the literal may be decimal, a quotient or based: "0.1", "127/16",
  // "16#0.FFFF_FF#E32". A tree without a known real value is unequal to every literal.
  ur_ptr v = types_tree_real_value(t);
  return v != nullptr && ur_is_equal(v, ur_value(literal));
}
// Formats the expected number with the same ui_image as the result, so blanks or other details of
// the format cannot make a comparison fail.
std::string integer(const char *v) { return ui_image(ui_value(v)); }

// Types are built here without names, symbols or regions, so no compilation unit is set up. What
// the tests share is the base rows read from the configuration, the current heap and global_std.
class Subtypes : public ::testing::Test {
 protected:
  std::string dir;
  heap_struct *saved_heap = nullptr;
  heap_struct *heap = nullptr;

  // The heap must be current before types are made, and the target tables are filled from the
  // configuration, so the file is read before the two initialize calls.
  void SetUp() override {
    char pattern[] = "/tmp/subtype_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    std::string path = dir + "/config";
    std::ofstream(path) << kRows;
    config_file_clear();
    saved_heap = mr_current_heap;
    heap = mr_new_heap();
    mr_current_heap = heap;
    ASSERT_TRUE(config_file_read(path.c_str()));
    initialize_c_gen_target_types_data();
    initialize_target_types_data();
    // Leaves the standard types unset. A test that needs Boolean must set std_boolean itself, as
    // the array operator test does.
    global_std = global_std_struct{};
  }
  void TearDown() override {
    global_std = global_std_struct{};
    mr_current_heap = saved_heap;
    config_file_clear();
    std::filesystem::remove_all(dir);
  }

  // The constructor returns a null reference when no base row holds the range. The check here
  // reports that at once, instead of a later failure inside an accessor.
  subtype_ref range_type(const char *low, const char *high) {
    subtype_ref t = new_signed_integer_first_subtype(itree(low), itree(high));
    EXPECT_FALSE(is_null_subtype_ref(t));
    return t;
  }
};

// Pairs a predicate with the word used for it in the expected lists.
struct predicate {
  const char *name;
  bool (*test)(subtype_ref);
};
// The order of this table is the order of the words in the expected strings below, so a new entry
// in the middle changes where its word must stand there.
const predicate kPredicates[] = {
    {"scalar", subtype_is_scalar},
    {"discrete", subtype_is_discrete},
    {"enumeration", subtype_is_enumeration},
    {"integer", subtype_is_integer},
    {"signed_integer", subtype_is_signed_integer},
    {"modular", subtype_is_modular},
    {"real", subtype_is_real},
    {"float", subtype_is_float},
    {"fixed", subtype_is_fixed},
    {"ordinary_fixed", subtype_is_ordinary_fixed},
    {"decimal_fixed", subtype_is_decimal_fixed},
    {"elementary", subtype_is_elementary},
    {"access", subtype_is_access},
    {"access_to_obj", subtype_is_access_to_obj},
    {"access_to_subp", subtype_is_access_to_subp},
    {"array", subtype_is_array},
    {"record", subtype_is_record},
    {"plastic", subtype_is_plastic},
    {"composite", subtype_is_composite},
};

TEST_F(Subtypes, KindPredicatesAnswerForTheKindOnly) {
  subtype_ref integer_type = range_type("1", "10");
  // Array types are built in steps: an empty type, then its index subtypes, then the component.
  // The predicates are asked after all three.
  subtype_ref array = new_array_first_subtype();
  add_array_index_subtype(array, integer_type);
  set_array_subtype_component_subtype(array, integer_type);
  // Each row lists all predicates that must answer true, so one that wrongly answers true fails as
  // surely as one that wrongly answers false. A modular type is integer but not signed_integer,
  // and a plastic type is neither elementary nor composite.
  struct {
    const char *what;
    subtype_ref subtype;
    std::string expected;  // the predicates that answer TRUE, in table order
  } cases[] = {
      {"plastic", new_plastic_first_subtype(), "plastic"},
      {"mod 256", new_modular_first_subtype(itree("256")), "scalar discrete integer modular elementary"},
      {"digits 6", new_float_first_subtype(itree("6")), "scalar real float elementary"},
      {"delta 0.1", new_ordinary_fixed_first_subtype(rtree("0.1"), rtree("-1.0"), rtree("1.0")),
       "scalar real fixed ordinary_fixed elementary"},
      {"access", new_access_to_obj_first_subtype(integer_type, false, false),
       "elementary access access_to_obj"},
      {"array", array, "array composite"},
      {"subtype of 1 .. 10",
       new_secondary_subtype_with_range_constraint(integer_type, itree("2"), itree("3")),
       "scalar discrete integer signed_integer elementary"},
  };
  for (auto &c : cases) {
    // Joins the names of the true predicates with single blanks and none in front, to compare the
    // whole answer as one string.
    std::string answered;
    for (auto &p : kPredicates)
      if (p.test(c.subtype)) answered += (answered.empty() ? "" : " ") + std::string(p.name);
    EXPECT_EQ(answered, c.expected) << c.what;
  }
}

TEST_F(Subtypes, PlasticTypesAbsorbErrors) {
  subtype_ref p1 = new_plastic_first_subtype(), p2 = new_plastic_first_subtype();
  subtype_ref t = range_type("1", "10");
  // A plastic type has signature 0.
  EXPECT_EQ(subtype_signature(p1, 3), 0u);
  // Two separately made plastic types count as the same type, but a plastic and an ordinary type
  // do not. Matching and compatibility are more lenient: they accept a plastic type paired with an
  // ordinary one.
  EXPECT_TRUE(subtypes_are_of_same_type(p1, p2));
  EXPECT_FALSE(subtypes_are_of_same_type(p1, t));
  EXPECT_TRUE(subtypes_statically_match(p1, t));
  EXPECT_TRUE(subtypes_are_statically_compatible(t, p2));
  EXPECT_FALSE(subtype_is_static(p1));
  EXPECT_FALSE(subtype_is_of_anonymous_type(p1));
}

TEST_F(Subtypes, IntegerTypesGetTheirRowAsBaseRange) {
  // range 0 .. 255 is a signed declaration: the 16-bit row.
  subtype_ref t = range_type("0", "255");
  // A type has two subtypes to look at. The first subtype keeps the declared range and is
  // constrained; the base subtype has the full range of the row and is not. 255 is above 127, so a
  // signed 8-bit row would not do.
  subtype_ref base = subtype_base_subtype(t);
  EXPECT_EQ(image(subtype_low_bound(t)), integer("0"));
  EXPECT_EQ(image(subtype_high_bound(t)), integer("255"));
  EXPECT_EQ(image(subtype_low_bound(base)), integer("-32768"));
  EXPECT_EQ(image(subtype_high_bound(base)), integer("32767"));
  EXPECT_TRUE(subtype_is_constrained(t));
  EXPECT_FALSE(subtype_is_constrained(base));
  EXPECT_TRUE(subtype_is_static(t));
  EXPECT_TRUE(subtype_is_static(base));

  // mod 256: first and base subtype both 0 .. 255; the modulus is kept.
  tree_ref modulus = itree("256");
  subtype_ref m = new_modular_first_subtype(modulus);
  // The modulus is handed back as the node that was given, while the high bound 255 is derived
  // from it as 256 - 1.
  EXPECT_EQ(modular_subtype_modulus(m).tree_info, modulus.tree_info);
  EXPECT_EQ(image(subtype_high_bound(m)), integer("255"));
  EXPECT_EQ(image(subtype_high_bound(subtype_base_subtype(m))), integer("255"));
  EXPECT_EQ(subtype_operator_mask(m), 0xbfe1c7f);

  // No row holds the range, or the modulus: the caller reports the error.
  EXPECT_TRUE(is_null_subtype_ref(new_signed_integer_first_subtype(itree("0"), itree("18446744073709551616"))));
  // This modulus is 2**65, and the range above ends at 2**64. Both constructors answer with a null
  // reference instead of raising an error, so callers must test the result before using it.
  EXPECT_TRUE(is_null_subtype_ref(new_modular_first_subtype(itree("36893488147419103232"))));
}

TEST_F(Subtypes, GenericFormalScalarTypesHaveNoBounds) {
  // Without bounds the constructor needs no row and still returns a type. Its staticness is
  // "maybe", because it depends on an actual that is not known yet.
  subtype_ref t = new_signed_integer_first_subtype(NULL_TREE_REF, NULL_TREE_REF);
  EXPECT_TRUE(is_null_tree_ref(subtype_low_bound(t)));
  EXPECT_EQ(subtype_staticness_kind(t), maybe_static);
  EXPECT_EQ(subtype_staticness_kind(subtype_base_subtype(t)), maybe_static);
  EXPECT_FALSE(subtype_is_constrained(t));
  // The flag is set after the staticness checks above, so those answers come from the missing
  // bounds and not from this mark.
  set_subtype_is_generic_formal(t);
  EXPECT_TRUE(subtype_is_generic_formal(t));
  // A range on it is maybe static, like the formal.
  subtype_ref s = new_secondary_subtype_with_range_constraint(t, itree("1"), itree("2"));
  // Static bounds 1 and 2 are not enough for a static subtype; the type they constrain limits the
  // answer.
  EXPECT_EQ(subtype_staticness_kind(s), maybe_static);
}

TEST_F(Subtypes, FixedTypesTakeABinarySmall) {
  subtype_ref f = new_ordinary_fixed_first_subtype(rtree("0.1"), rtree("-1.0"), rtree("1.0"));
  ASSERT_FALSE(is_null_subtype_ref(f));
  // The small is the largest power of two not above delta: 1/8 is 0.125 and too large, 1/16 is
  // 0.0625.
  EXPECT_TRUE(is_real(fixed_subtype_small(f), "1/16"));
  // In steps of 1/16 the range -1.0 .. 1.0 is -16 .. 16, so the first row, whose limits are -128
  // and 127 below, is wide enough.
  EXPECT_EQ(fixed_subtype_base(f), &target_fixed_base_types[0]);
  EXPECT_TRUE(is_real(subtype_low_bound(f), "-1.0"));
  EXPECT_TRUE(is_real(subtype_high_bound(f), "1.0"));
  subtype_ref base = subtype_base_subtype(f);
  EXPECT_TRUE(is_real(subtype_low_bound(base), "-8.0"));     // 1/16 x -128
  EXPECT_TRUE(is_real(subtype_high_bound(base), "127/16"));  // 1/16 x 127
  EXPECT_TRUE(is_real(fixed_subtype_delta(base), "0.1"));
  EXPECT_TRUE(subtype_is_static(f));
  // Conversion cuts off toward zero: 0.3 / (1/16) is 4.8, which gives 4 steps or 0.25, not the
  // nearer 5 steps.
  EXPECT_TRUE(ur_is_equal(fixed_subtype_conversion(f, ur_value("0.3")), ur_value("4/16")));
  EXPECT_EQ(subtype_operator_mask(f), 0x29fe0383);

  // A range that fits no row with a binary small takes small = delta, and
  // the type has no small until a clause gives one.
  subtype_ref wide = new_ordinary_fixed_first_subtype(rtree("0.1"), rtree("-7.0E17"), rtree("7.0E17"));
  // With small 1/16 the bound 7.0E17 would be 1.12E19 steps, above the 64-bit signed limit of
  // about 9.22E18. With small 0.1 it is 7.0E18 steps, which fits.
  ASSERT_FALSE(is_null_subtype_ref(wide));
  // The type exists although its small is a null tree, so code that reads the small of a fixed
  // type must be ready for null.
  EXPECT_TRUE(is_null_tree_ref(fixed_subtype_small(wide)));
}

// Fore counts one place for the sign plus the digits of the longer bound: -1000.0 gives 1 + 4 = 5,
// and 100.0 gives 4 although the range has no negative value. Aft is the number of decimals that
// delta needs, at least one: 0.01 gives 2, and 1.0 still gives 1.
TEST_F(Subtypes, ForeAndAft) {
  struct {
    const char *delta, *low, *high;
    const char *fore, *aft;
  } cases[] = {
      {"0.1", "-0.5", "0.5", "2", "1"},
      {"0.01", "-1000.0", "10.0", "5", "2"},
      {"1.0", "0.0", "100.0", "4", "1"},
  };
  for (auto &c : cases) {
    subtype_ref f = new_ordinary_fixed_first_subtype(rtree(c.delta), rtree(c.low), rtree(c.high));
    ASSERT_FALSE(is_null_subtype_ref(f)) << c.low;
    EXPECT_STREQ(ui_image(fixed_subtype_fore(f)), ui_image(ui_value(c.fore))) << c.low;
    EXPECT_STREQ(ui_image(fixed_subtype_aft(f)), ui_image(ui_value(c.aft))) << c.delta;
  }
}

TEST_F(Subtypes, FloatTypesKeepTheirDigits) {
  subtype_ref f = new_float_first_subtype(itree("6"));
  ASSERT_FALSE(is_null_subtype_ref(f));
  EXPECT_EQ(float_subtype_base(f), &target_float_types[0]);
  // Digits alone leave the subtype unconstrained, though it has bounds: those of the base row. A
  // range in the declaration, as for the next type, makes it constrained.
  EXPECT_FALSE(subtype_is_constrained(f));
  // The largest value with a 24-bit mantissa, six hexadecimal digits F, just below 2**128.
  EXPECT_TRUE(is_real(subtype_high_bound(f), "16#0.FFFF_FF#E32"));
  subtype_ref r = new_float_first_subtype_with_range(itree("6"), rtree("-1.0"), rtree("1.0"));
  EXPECT_TRUE(subtype_is_constrained(r));
  // A range constraint on a float subtype keeps the digits it constrains.
  subtype_ref s = new_secondary_subtype_with_range_constraint(r, rtree("0.0"), rtree("0.5"));
  EXPECT_EQ(image(float_subtype_digits(s)), integer("6"));
  EXPECT_TRUE(subtype_is_static(s));
  // With 24 mantissa bits the step above 1.0 is 2**(1 - 24), that is 2**-23.
  EXPECT_TRUE(ur_is_equal(float_subtype_model_epsilon(f), ur_value("2#1.0#E-23")));
  // No row offers 16 digits, and that is again reported by a null reference.
  EXPECT_TRUE(is_null_subtype_ref(new_float_first_subtype(itree("16"))));
}

// A range without negative values is sized unsigned: 0 .. 255 takes 8 bits and 0 .. 256 takes 9.
// With a negative low bound there is a sign bit: -128 .. 127 takes 8, -129 .. 0 takes 9, and -1 ..
// -1 needs the sign bit alone. A null range such as 5 .. 1 and the single value 0 take 0 bits.
TEST_F(Subtypes, TwosComplementSizes) {
  struct {
    const char *low, *high, *bits;
  } cases[] = {
      {"1", "10", "4"},   {"-128", "127", "8"}, {"0", "0", "0"},
      {"0", "255", "8"},  {"-1", "-1", "1"},    {"5", "1", "0"},
      {"0", "256", "9"},  {"-129", "0", "9"},   {"0", "18446744073709551615", "64"},
  };
  for (auto &c : cases) {
    EXPECT_STREQ(ui_image(twos_comp_integer_size(ui_value(c.low), ui_value(c.high))),
                 ui_image(ui_value(c.bits)))
        << c.low << " .. " << c.high;
  }
  subtype_ref t = range_type("-1000", "1000");
  // The size follows the subtype's own bounds, not its type's: 1 .. 10 needs 4 bits, while -1000
  // .. 1000 needs 11, since 10 signed bits end at 511.
  subtype_ref s = new_secondary_subtype_with_range_constraint(t, itree("1"), itree("10"));
  EXPECT_STREQ(ui_image(scalar_subtype_size(s)), ui_image(ui_value("4")));
  EXPECT_STREQ(ui_image(scalar_subtype_min_size(t)), ui_image(ui_value("11")));
}

TEST_F(Subtypes, StaticCompatibilityAndMatching) {
  subtype_ref t = range_type("-1000", "1000");
  // Makes new trees for the bounds on each call, so matches found between its results rest on the
  // values and not on shared nodes.
  auto sub = [&](const char *lo, const char *hi) {
    return new_secondary_subtype_with_range_constraint(t, itree(lo), itree(hi));
  };
  // The subtype that the ranges in the table are tested against. A range is compatible when both
  // its bounds lie within 1 .. 10, or when it is null.
  subtype_ref one_to_ten = sub("1", "10");
  struct {
    const char *lo, *hi;
    bool compatible;
  } cases[] = {
      {"5", "1", true},    // a null range fits any subtype of the type
      {"0", "11", false},  // beyond both bounds
      {"1", "10", true},   {"2", "9", true}, {"0", "5", false}, {"5", "11", false},
  };
  for (auto &c : cases)
    EXPECT_EQ(subtypes_are_statically_compatible(sub(c.lo, c.hi), one_to_ten), c.compatible)
        << c.lo << " .. " << c.hi;
  // Compatibility runs in one direction: 1 .. 10 fits within -1000 .. 1000. Matching demands equal
  // bounds, so the same pair fails it below.
  EXPECT_TRUE(subtypes_are_statically_compatible(one_to_ten, t));
  EXPECT_TRUE(subtypes_statically_match(one_to_ten, sub("1", "10")));
  EXPECT_FALSE(subtypes_statically_match(one_to_ten, sub("1", "11")));
  EXPECT_FALSE(subtypes_statically_match(one_to_ten, t));
  EXPECT_TRUE(subtype_is_static(one_to_ten));

  // A range beyond its type's range is not static (not compatible with it).
  EXPECT_FALSE(subtype_is_static(sub("0", "2000")));
  // A non-static bound makes the subtype non-static.
  tree_ref dynamic = itree("3");
  // The tree keeps its known value 3 and loses just its staticness. The checks that follow
  // therefore show that the staticness kind decides, not whether the value is known.
  dynamic.tree_info->sem_attributes.typed_sem_info.tree_staticness_kind = not_static;
  tree_ref one = itree("1");
  // Both bound trees are kept in variables so that a second subtype can be built on the same
  // nodes; a non-static bound can match by identity alone.
  subtype_ref d = new_secondary_subtype_with_range_constraint(t, one, dynamic);
  EXPECT_EQ(subtype_staticness_kind(d), not_static);
  // The values 1 .. 3 lie within 1 .. 10, but with a non-static bound this does not count as
  // compatible.
  EXPECT_FALSE(subtypes_are_statically_compatible(d, one_to_ten));
  // The same dynamic bound tree matches itself only as the same expression.
  EXPECT_TRUE(subtypes_statically_match(new_secondary_subtype_with_range_constraint(t, one, dynamic), d));
}

TEST_F(Subtypes, ArrayOperatorsFollowTheComponent) {
  subtype_ref index = range_type("1", "10");
  subtype_ref boolean = new_enumeration_first_subtype();
  // The enumeration constructor takes no bounds, so they are set here before the type is used as a
  // component.
  set_enumeration_first_subtype_bounds(boolean, itree("0"), itree("1"), itree("0"), itree("1"));
  // This entry is how the layer knows which type is Boolean. It must be set before the Boolean
  // array's operators and subtype_is_boolean are asked.
  global_std.std_boolean = boolean;
  subtype_ref record_like = new_plastic_first_subtype();
  // Adds the same index subtype once for each dimension, so the number of dimensions and the
  // component are the things that vary between the cases.
  auto array_of = [&](subtype_ref component, int dimensions) {
    subtype_ref a = new_array_first_subtype();
    for (int i = 0; i < dimensions; i++) add_array_index_subtype(a, index);
    set_array_subtype_component_subtype(a, component);
    return a;
  };
  subtype_ref limited = array_of(index, 1);
  // Clears the flag directly in the type's record, which makes an otherwise ordinary array
  // limited, for use as a component.
  fsi(limited).is_nonlimited = false;
  // The operators depend on component and dimensions together. A Boolean component adds bits to
  // the mask of an integer array. A second index reduces the integer mask to a single one of its
  // bits, and a plastic component keeps a subset of it. A limited component leaves no operators,
  // whatever the number of indices.
  struct {
    const char *what;
    subtype_ref array;
    operator_mask mask;
  } cases[] = {
      {"Boolean, one index", array_of(boolean, 1), 0x3fe000 | 0x2001c00},
      {"integer, one index", array_of(index, 1), 0x3fe000},
      {"integer, two indices", array_of(index, 2), 0x20000},
      {"plastic component, one index", array_of(record_like, 1), 0x3e000},
      {"limited component", array_of(limited, 1), 0},
      {"limited component, two indices", array_of(limited, 2), 0},
  };
  for (auto &c : cases) EXPECT_EQ(subtype_operator_mask(c.array), c.mask) << c.what;
  EXPECT_TRUE(subtype_is_boolean(boolean));
  EXPECT_FALSE(subtype_is_boolean(index));
}

TEST_F(Subtypes, ArrayConstraintsBelongToTheSecondarySubtype) {
  subtype_ref index = range_type("1", "100");
  subtype_ref unconstrained = new_array_first_subtype();
  // An index that names a type without a range makes the array unconstrained. There is one call
  // for each dimension.
  add_array_index_subtype(unconstrained, new_secondary_unconstrained_index_subtype(index));
  add_array_index_subtype(unconstrained, new_secondary_unconstrained_index_subtype(index));
  set_array_subtype_component_subtype(unconstrained, index);
  EXPECT_FALSE(subtype_is_constrained(unconstrained));

  // The new subtype starts without index subtypes of its own. They are added one by one in
  // dimension order, and the unconstrained type keeps its two.
  subtype_ref constrained = new_secondary_subtype_with_index_constraint(unconstrained);
  add_array_index_subtype(constrained, new_secondary_subtype_with_range_constraint(index, itree("1"), itree("5")));
  add_array_index_subtype(constrained, new_secondary_subtype_with_range_constraint(index, itree("1"), itree("7")));
  EXPECT_TRUE(subtype_is_constrained(constrained));
  EXPECT_EQ(array_subtype_num_of_dimensions(constrained), 2);
  array_index_subtype_iterator it;
  // The iterator visits the index subtypes in the order they were added, so the high bounds joined
  // below show both the order and the count.
  start_array_index_subtype_iterator(&it, constrained);
  subtype_ref x;
  std::string highs;
  while (get_next_index_subtype(&it, &x)) highs += image(subtype_high_bound(x)) + ";";
  EXPECT_EQ(highs, integer("5") + ";" + integer("7") + ";");
  // When the iteration ends, the output parameter is left as a null reference, not as the last
  // index subtype.
  EXPECT_TRUE(is_null_subtype_ref(x));

  // Same bounds statically match; a different one does not.
  subtype_ref other = new_secondary_subtype_with_index_constraint(unconstrained);
  add_array_index_subtype(other, new_secondary_subtype_with_range_constraint(index, itree("1"), itree("5")));
  add_array_index_subtype(other, new_secondary_subtype_with_range_constraint(index, itree("1"), itree("8")));
  // A difference in one dimension is enough: 1 .. 7 against 1 .. 8 in the second, with equal first
  // ones.
  EXPECT_FALSE(subtypes_statically_match(constrained, other));
  // An unconstrained array type sets no bounds to violate, so a constrained subtype of it is
  // compatible.
  EXPECT_TRUE(subtypes_are_statically_compatible(constrained, unconstrained));
}

TEST_F(Subtypes, AccessTypes) {
  subtype_ref target = range_type("1", "10");
  // Both flags are on, which gives an access type that is to constant and general. The opposite
  // properties, to variable and pool-specific, must then be false.
  subtype_ref constant_access = new_access_to_obj_first_subtype(target, true, true);
  EXPECT_TRUE(subtypes_are_of_same_type(access_to_obj_subtype_designated_subtype(constant_access), target));
  EXPECT_TRUE(subtype_is_access_to_constant(constant_access));
  EXPECT_TRUE(subtype_is_general_access(constant_access));
  EXPECT_FALSE(subtype_is_access_to_variable(constant_access));
  EXPECT_FALSE(subtype_is_pool_specific_access(constant_access));
  // The access predicates may be asked of a type that is no access type; they answer false and
  // raise no error.
  EXPECT_FALSE(subtype_is_general_access(target));
  EXPECT_TRUE(subtype_is_constrained(constant_access));  // its designated subtype is scalar
  EXPECT_EQ(subtype_operator_mask(constant_access), 0x20000);
}

TEST_F(Subtypes, CopiesAreNewTypesWithTheOperatorsOfTheOriginal) {
  subtype_ref m = new_modular_first_subtype(itree("256"));
  // The mask is replaced by a value of the test's own, so that finding it in the copy shows it was
  // carried over and not worked out again from the kind.
  set_subtype_operator_mask(m, 0x1234);
  subtype_ref copy = copy_subtype(m);
  EXPECT_TRUE(is_first_subtype(copy));
  EXPECT_TRUE(subtype_is_modular(copy));
  // The copy has the same kind and bounds but is a type of its own, so values of one are not of
  // the type of the other.
  EXPECT_FALSE(subtypes_are_of_same_type(copy, m));
  EXPECT_EQ(subtype_operator_mask(copy), 0x1234);
  EXPECT_EQ(image(subtype_high_bound(copy)), integer("255"));
  // The signature depends on its second argument. With 0 the copy and the original differ; with 1
  // a type and an equivalent subtype of it agree.
  EXPECT_NE(subtype_signature(copy, 0), subtype_signature(m, 0));
  EXPECT_EQ(subtype_signature(m, 1), subtype_signature(new_equivalent_secondary_subtype(m), 1));
}

TEST_F(Subtypes, PreConstraintOfAFirstSubtypeIsReportedAndReturnsItself) {
  subtype_ref t = range_type("1", "10");
  testing::internal::CaptureStderr();
  // A first subtype has no subtype that it constrains. This call writes a message and returns its
  // argument, so the caller can go on.
  subtype_ref back = subtype_pre_constraint_subtype(t);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(subtype_refs_are_equal(back, t));
  EXPECT_NE(err.find("not expected to be a first subtype"), std::string::npos) << err;
  // A wrong use of an accessor is a failed consistency check.
  EXPECT_THROW(modular_subtype_modulus(t), fatal_internal_error);
}

}  // namespace

namespace {

// A typed tree of the kind with its flags, allocated as the tree layer
// sizes it; only the fields the constraint rules read are filled.
tree_ref bare_tree(tree_kind_enum kind, bool on_discriminant, bool on_current_instance,
                   bool parenthesized) {
  // Trees of different kinds differ in size, so the kind's own allocation size is used for both
  // the allocation and the clearing. sizeof(tree_struct) need not match it.
  size_t size = tree_allocation_size(kind);
  auto *t = static_cast<tree_struct *>(mr_alloc(mr_current_heap, size));
  // The memory is zeroed, so pointers not set below read as null and flags as false.
  std::memset(t, 0, size);
  auto *pos = static_cast<source_position_ptr>(mr_alloc(mr_current_heap, sizeof(full_source_position_struct)));
  std::memset(pos, 0, sizeof(*pos));
  pos->fsrcpos_srcpos = srcpos_make(7, 3, 1);
  t->tree_kind = kind;
  t->tree_class = cl_typed;
  t->tree_location = pos;
  t->tree_depends_on_discriminant = on_discriminant;
  t->tree_depends_on_current_instance = on_current_instance;
  t->tree_is_parenthesized = parenthesized;
  // The reference has no context, so the tree is read as it stands and not through an instance.
  return tree_ref{nullptr, t};
}

TEST_F(Subtypes, NamesInAConstraintOfTheTypesOwnDefinition) {
  subtype_ref t = range_type("-1000", "1000");
  subtype_ref access = new_access_to_obj_first_subtype(t, false, false);
  // A plain name of the current instance, used as prefix of the two 'Access attributes.
  tree_ref direct_name = bare_tree(tr_sym, false, true, false);
  // The code after the table picks rows by number, so a row added in front means changing those
  // indices. A discriminant is accepted when it stands alone, not in parentheses or inside an
  // operator. The current instance is accepted as direct prefix of an unparenthesized 'Access.
  struct {
    const char *what;
    tree_ref bound;
    const char *message;  // null: accepted
  } cases[] = {
      {"(D)", bare_tree(tr_sym, true, false, false), nullptr},
      {"((D))", bare_tree(tr_sym, true, false, true), "3.8(12)"},
      {"(D + 1)", bare_tree(tr_binary_operator, true, false, false), "3.8(12)"},
      {"Rec'Size", bare_tree(tr_attribute, false, true, false), "3.8(13)"},
      {"Rec'Access", bare_tree(tr_attribute, false, true, false), nullptr},
      {"(Rec'Access)", bare_tree(tr_attribute, false, true, true), "3.8(13)"},
      {"no discriminant", bare_tree(tr_binary_operator, false, false, false), nullptr},
  };
  // Rec'Access is of an access type with a direct name as prefix.
  for (int i : {4, 5}) {
    // Rows 4 and 5 get an access subtype and a prefix. Row 3 has the same flags as row 4 but
    // neither of these, which is why one is refused and the other accepted.
    cases[i].bound.tree_info->sem_attributes.typed_sem_info.tree_subtype = access;
    cases[i].bound.tree_info->tree_suboperands.attribute_suboperands.attribute_prefix = direct_name;
  }
  for (auto &c : cases) {
    // The tree under test is the low bound, and the high bound is a plain 10, so a message can be
    // due to the low bound alone.
    subtype_ref s = new_secondary_subtype_with_range_constraint(t, c.bound, itree("10"));
    testing::internal::CaptureStderr();
    // The check has its result in what it writes to stderr, so an accepted bound is one that
    // leaves the captured text empty.
    subtype_check_okay_for_constraint(s);
    std::string err = testing::internal::GetCapturedStderr();
    if (c.message == nullptr) {
      EXPECT_EQ(err, "") << c.what;
    } else {
      // The rule's paragraph number is enough to tell the two messages apart here; their full
      // texts are checked below.
      EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    }
  }
  testing::internal::CaptureStderr();
  // Asks for one rule at a time. Row 2, the operator with a discriminant, must give the
  // discriminant message in full.
  check_for_use_in_constraint(DISCRIM_IN_CONSTRAINT,
                              new_secondary_subtype_with_range_constraint(t, cases[2].bound, itree("10")));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("A discriminant used in a constraint may only appear alone as a direct_name"),
            std::string::npos)
      << err;
  testing::internal::CaptureStderr();
  // Row 3, the current instance in an attribute that is not 'Access, must give the message of the
  // other rule.
  check_for_use_in_constraint(CURRENT_INSTANCE_IN_CONSTRAINT,
                              new_secondary_subtype_with_range_constraint(t, cases[3].bound, itree("10")));
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("If the current instance of a type is referenced in a constraint inside the "
                     "type's definition, it must be a direct name and used as a prefix to 'ACCESS; "
                     "the attribute_reference must appear alone"),
            std::string::npos)
      << err;
}

}  // namespace

namespace {

TEST_F(Subtypes, GenericFormalDiscreteTypeSeenThroughAnInstance) {
  // The formal "type D is (<>)" is made as an enumeration type; an instance
  // supplies a signed integer type in the formal's ILI slot.
  subtype_ref formal = new_enumeration_first_subtype();
  set_subtype_is_generic_formal(formal);
  // The slot number connects formal and actual: an instance finds the actual for this formal in
  // its slot 1, so the number must be the one used to fill the slot below.
  set_subtype_ili_slot(formal, 1);
  subtype_ref actual = range_type("1", "10");

  // Two contexts are made for one generic: the formal context, in which the formal remains itself,
  // and an instance context built on it, in which slots lead to actuals.
  context_ptr generic_context = new_formal_context(1);
  univ_ref_struct no_generic{nullptr, nullptr};
  context_ptr instance = new_instance_context(&no_generic, generic_context, 4);
  // A slot holds a general reference of context and record, so the subtype reference is taken
  // apart into these two fields.
  univ_ref_struct actual_ref{actual.subtype_ref_context, actual.subtype_ref_subtype};
  set_nth_ili_ref_slot(instance, 1, &actual_ref);

  // A subtype declared in the generic on the formal.
  subtype_ref in_generic = new_equivalent_secondary_subtype(make_subtype_ref(generic_context, rec(formal)));
  // Both references lead to the same subtype record; just the context differs, and with it the
  // type that the record stands for.
  subtype_ref seen_in_generic = make_subtype_ref(generic_context, rec(in_generic));
  subtype_ref seen_in_instance = make_subtype_ref(instance, rec(in_generic));

  EXPECT_EQ(subtype_type_kind(seen_in_generic), TYPE_KIND_ENUMERATION);
  EXPECT_TRUE(subtype_is_enumeration(seen_in_generic));
  // The record was made on an enumeration type, but through the instance the slot leads to the
  // actual, so the kind is that of 1 .. 10.
  EXPECT_EQ(subtype_type_kind(seen_in_instance), TYPE_KIND_SIGNED_INTEGER);
  EXPECT_TRUE(subtype_is_signed_integer(seen_in_instance));
  EXPECT_TRUE(subtypes_are_of_same_type(seen_in_instance, actual));
  // Equality of references includes the context, so two views of one record are not equal.
  EXPECT_FALSE(subtype_refs_are_equal(seen_in_generic, seen_in_instance));
  // Reading never changes the shared record, and a stored reference without
  // a context keeps none through the instance.
  EXPECT_EQ(rec(in_generic)->first_subtype.subtype_ref_context, generic_context);
  // The actual is not declared in terms of the formal, so looking at it through the instance must
  // give back the same reference.
  subtype_ref plain = subtype_with_improvement(instance, actual);
  EXPECT_TRUE(subtype_refs_are_equal(plain, actual));
}

}  // namespace

namespace {

// The alignment in storage units comes from the row that holds both the range and the size. For 1
// .. 10 with 4 bits the 8-bit row gives 1, while 0 .. 10 with a size of 32 gives 4, although the
// range alone would fit in 8 bits.
TEST_F(Subtypes, IntegerAlignmentsComeFromTheBaseRow) {
  struct {
    const char *low, *high, *size, *alignment;
  } cases[] = {
      {"1", "10", "4", "1"},       // the 8-bit unsigned row
      {"-1000", "1000", "11", "2"},  // the 16-bit signed row
      {"0", "10", "32", "4"},       // a Size clause wider than the range: the 32-bit row
      {"-1", "1", "64", "8"},
  };
  for (auto &c : cases)
    EXPECT_STREQ(ui_image(twos_comp_integer_alignment(ui_value(c.low), ui_value(c.high), ui_value(c.size))),
                 ui_image(ui_value(c.alignment)))
        << c.low << " .. " << c.high << " size " << c.size;
  // No row of 200 bits: the smallest power of two of storage units, with a warning.
  testing::internal::CaptureStderr();
  // 200 bits are 25 storage units of 8 bits, and the next power of two is 32. A missing row is
  // therefore no failure: the caller gets a usable value along with the warning.
  ui_ptr wide = twos_comp_integer_alignment(ui_value("0"), ui_value("1"), ui_value("200"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_STREQ(ui_image(wide), ui_image(ui_value("32")));
  EXPECT_NE(err.find("Unable to find base subtype info for determining 'Alignment for scalar type of 200 bits in size"),
            std::string::npos)
      << err;
  // The warning also names the value that was chosen.
  EXPECT_NE(err.find("returning 32"), std::string::npos) << err;
}

TEST_F(Subtypes, AccessToAnIncompleteTypeWithoutCompletionIsConstrained) {
  // There is no completion to look at, so the answer about the access type has to come from the
  // incomplete type's own record.
  subtype_ref incomplete = new_first_subtype(TYPE_KIND_INCOMPLETE);
  EXPECT_TRUE(subtype_is_constrained(new_access_to_obj_first_subtype(incomplete, false, false)));
  // With known discriminants the designated type is unconstrained, and so is the access type. A
  // new access type is made after the flag is set, so the answer cannot be one kept from the
  // first.
  fsi(incomplete).has_known_discrims = true;
  EXPECT_FALSE(subtype_is_constrained(new_access_to_obj_first_subtype(incomplete, false, false)));
}

}  // namespace
