// Restriction feature sets: operations, the text image and its parser.
#include <gtest/gtest.h>

#include <string>

#include "diag.h"
#include "feature_sets.h"
#include "heap.h"

namespace {

// Checks how feature sets are filled, merged, compared against restrictions, written as text and
// read back. Each test gets its own heap, the sets are allocated from it, and handing the heap
// back ends the life of all of them together. The expected values show the central rule: task
// counts add up and other limits keep the larger value when use is recorded, while merging
// restrictions keeps the smaller.
class FeatureSetTest : public testing::Test {
 protected:
  void SetUp() override { heap_ = mr_new_heap(); }
  void TearDown() override { mr_return_heap(heap_); }
  feature_set_struct *set() { return new_empty_feature_set(heap_); }
  heap_struct *heap_ = nullptr;
};

// An image is a hexadecimal mask of features followed by their values, with -1 where there is
// none. The seventh value is written only once the entry queue depth is in the set.
TEST_F(FeatureSetTest, ImagesOfGrowingSet) {
  feature_set_struct *s = set();
  EXPECT_STREQ(feature_set_image(s), "16#0#(-1,-1,-1,-1,-1,-1)");
  add_feature_to_set(s, F_TASK_HIERARCHY);
  add_feature_with_value_to_set(s, F_TASKS, 42);
  // Three bits are set here: the task hierarchy, the tasks and the flag that some feature has a
  // value.
  EXPECT_STREQ(feature_set_image(s), "16#a0000001#(-1,-1,-1,-1,-1,42)");
  add_feature_to_set(s, feature_from_restriction_identifier("Simple_Barriers"));
  EXPECT_STREQ(feature_set_image(s), "16#8000a0000001#(-1,-1,-1,-1,-1,42)");
  add_feature_with_value_to_set(s, F_ENTRY_QUEUE_DEPTH, 4);
  // The queue depth turns the digit a (1010) into e (1110) and brings the seventh value with it.
  EXPECT_STREQ(feature_set_image(s), "16#8000e0000001#(-1,-1,-1,-1,-1,42,4)");
}

// The image supplies a seventh value, but its mask lacks the queue depth bit, so the 7 is lost
// when the set is written back.
TEST_F(FeatureSetTest, ParsedImageHasItsFeaturesAndWritesBackWithSixValues) {
  feature_set_struct *s = feature_set_value("16#83a6a7382108#(4,4,2,-1,-1,1,7)", heap_);
  ASSERT_NE(s, nullptr);
  const feature_t expected[] = {F_TERMINATE_ALTERNATIVES, F_PROTECTED_TYPES, F_EXCEPTIONS, F_DISPATCH, F_IO,
                                F_DELAY, F_SELECT_ALTERNATIVES, F_TASK_ENTRIES, F_PROTECTED_ENTRIES, F_TASKS,
                                F_STREAMS, F_EXCEPTION_HANDLERS, F_LOCAL_PROTECTED_OBJECTS, F_CALENDAR,
                                F_RELATIVE_DELAY, F_SELECT_STATEMENTS, F_BOOLEAN_ENTRY_BARRIERS};
  feature_set_iterator it;
  start_feature_set_iterator(&it, s);
  // The iterator yields features in a fixed order and leaves out the has-value flag, although the
  // flag is in the set. The null feature marks the end.
  for (feature_t f : expected) EXPECT_EQ(get_next_feature(&it), f);
  EXPECT_EQ(get_next_feature(&it), F_NULL_FEATURE);
  EXPECT_TRUE(feature_is_in_set(s, F_HAS_VALUE));
  EXPECT_EQ(feature_value(s, F_TASK_ENTRIES), 4);
  EXPECT_EQ(feature_value(s, F_TASKS), 1);
  EXPECT_STREQ(feature_set_image(s), "16#83a6a7382108#(4,4,2,-1,-1,1)");
}

TEST_F(FeatureSetTest, MalformedImagesGiveNoSet) {
  const char *const bad[] = {
      "",
      "16#3B12#(-1,33,-1,-1)",             // four values
      "16#1#(1,2,3,4,5)",                  // five values
      "16##(1,2,3,4,5,6)",                 // no digits
      "16#1g#(1,2,3,4,5,6)",               // not a hexadecimal digit
      "16#1#(1,2,3,4,5,6",                 // no closing parenthesis
      "8#1#(1,2,3,4,5,6)",                 // another base
      "16#12345678901234#(1,2,3,4,5,6)",   // more than 13 digits
      "16#1#(99999999999,2,3,4,5,6)",      // a value beyond 32 bits
  };
  for (const char *image : bad) EXPECT_EQ(feature_set_value(image, heap_), nullptr) << image;
  // Seven values are taken, and upper-case digits.
  feature_set_struct *s = feature_set_value("16#C0000000#(1,2,3,4,5,6,7)", heap_);
  ASSERT_NE(s, nullptr);
  // C is 1100 in binary: the has-value flag and the queue depth. With that bit set the seventh
  // value counts and is written back, the digit now in lower case.
  EXPECT_EQ(feature_value(s, F_ENTRY_QUEUE_DEPTH), 7);
  EXPECT_STREQ(feature_set_image(s), "16#c0000000#(1,2,3,4,5,6,7)");
}

// Thirteen digits are the longest mask accepted. Of the four bits of the leading f only the lowest
// stands for a feature, so f is written back as 1.
TEST_F(FeatureSetTest, DigitsBeyondFeature49AreIgnored) {
  feature_set_struct *s = feature_set_value("16#f000000000000#(-1,-1,-1,-1,-1,-1)", heap_);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(feature_is_in_set(s, F_TASK_TERMINATION));
  EXPECT_STREQ(feature_set_image(s), "16#1000000000000#(-1,-1,-1,-1,-1,-1)");
}

// Repeated tasks are summed, 1 + 1 + 1 = 3, while task entries keep the largest of 2, 5 and 3.
TEST_F(FeatureSetTest, ValuedFeaturesCombine) {
  feature_set_struct *s = set();
  for (int i = 0; i < 3; i++) add_feature_with_value_to_set(s, F_TASKS, 1);
  EXPECT_EQ(feature_value(s, F_TASKS), 3);
  add_feature_with_value_to_set(s, F_TASK_ENTRIES, 2);
  add_feature_with_value_to_set(s, F_TASK_ENTRIES, 5);
  add_feature_with_value_to_set(s, F_TASK_ENTRIES, 3);
  EXPECT_EQ(feature_value(s, F_TASK_ENTRIES), 5);

  feature_set_struct *one = set();
  add_feature_with_value_to_set(one, F_TASKS, 7);
  // Removing the only feature with a value must also clear the has-value flag.
  remove_feature_from_set(one, F_TASKS);
  EXPECT_FALSE(feature_is_in_set(one, F_HAS_VALUE));
  EXPECT_TRUE(feature_is_in_set(one, F_NULL_FEATURE));  // the non-empty flag stays
}

// The second argument is the set that changes. Its limit goes from 5 to 3 and stays 3 when 7 is
// merged, where adding would have summed them; plain features are simply taken over.
TEST_F(FeatureSetTest, MergingRestrictionsKeepsTheSmallerLimit) {
  feature_set_struct *super = set();
  add_feature_with_value_to_set(super, F_TASKS, 5);
  feature_set_struct *three = set();
  add_feature_with_value_to_set(three, F_TASKS, 3);
  feature_set_struct *seven = set();
  add_feature_with_value_to_set(seven, F_TASKS, 7);
  add_feature_to_set(seven, F_IO);
  merge_restricted_features(three, super);
  EXPECT_EQ(feature_value(super, F_TASKS), 3);
  merge_restricted_features(seven, super);
  EXPECT_EQ(feature_value(super, F_TASKS), 3);
  EXPECT_TRUE(feature_is_in_set(super, F_IO));

  // A limit the superset lacks is taken as it is.
  add_feature_with_value_to_set(seven, F_TASK_ENTRIES, 9);
  merge_restricted_features(seven, super);
  EXPECT_EQ(feature_value(super, F_TASK_ENTRIES), 9);
}

TEST_F(FeatureSetTest, MergingUsedFeaturesAddsTasksAndCopiesIntoAnEmptySet) {
  feature_set_struct *a = set();
  add_feature_with_value_to_set(a, F_TASKS, 2);
  add_feature_with_value_to_set(a, F_TASK_ENTRIES, 4);
  add_feature_to_set(a, F_DELAY);
  feature_set_struct *total = set();
  merge_used_features(a, total);
  EXPECT_STREQ(feature_set_image(total), feature_set_image(a));
  feature_set_struct *b = set();
  add_feature_with_value_to_set(b, F_TASKS, 3);
  add_feature_with_value_to_set(b, F_TASK_ENTRIES, 1);
  // Tasks become 2 + 3 = 5, and entries stay at the larger of 4 and 1.
  merge_used_features(b, total);
  EXPECT_EQ(feature_value(total, F_TASKS), 5);
  EXPECT_EQ(feature_value(total, F_TASK_ENTRIES), 4);
  merge_used_features(set(), total);  // an empty set changes nothing
  EXPECT_EQ(feature_value(total, F_TASKS), 5);
}

// A plain feature in the restricted set is forbidden; a valued one is a limit that may be reached
// but not exceeded, so 2 tasks pass and 3 do not. A null set restricts nothing.
TEST_F(FeatureSetTest, Violations) {
  feature_set_struct *restricted = set();
  add_feature_to_set(restricted, F_IO);
  add_feature_with_value_to_set(restricted, F_TASKS, 2);
  EXPECT_TRUE(feature_violates_restrictions(F_IO, restricted));
  EXPECT_FALSE(feature_violates_restrictions(F_DELAY, restricted));
  EXPECT_FALSE(feature_violates_restrictions(F_IO, nullptr));
  EXPECT_FALSE(feature_with_value_violates_restrictions(F_TASKS, 2, restricted));
  EXPECT_TRUE(feature_with_value_violates_restrictions(F_TASKS, 3, restricted));

  feature_set_struct *used = set();
  add_feature_with_value_to_set(used, F_TASKS, 2);
  EXPECT_FALSE(features_violate_restrictions(used, restricted));
  // Adds to the 2 already recorded, giving 3, which is over the limit.
  add_feature_with_value_to_set(used, F_TASKS, 1);
  EXPECT_TRUE(features_violate_restrictions(used, restricted));
  EXPECT_FALSE(features_violate_restrictions(used, set()));
  EXPECT_FALSE(features_violate_restrictions(nullptr, restricted));
}

// Identifiers match in any case, and two of them may name one feature. An unknown identifier gives
// the null feature rather than an error.
TEST_F(FeatureSetTest, IdentifiersAndPredefinedUnits) {
  EXPECT_EQ(feature_from_restriction_identifier("boolean_entry_barriers"), F_BOOLEAN_ENTRY_BARRIERS);
  EXPECT_EQ(feature_from_restriction_identifier("SIMPLE_BARRIERS"), F_BOOLEAN_ENTRY_BARRIERS);
  EXPECT_EQ(feature_from_restriction_identifier("max_asynchronous_select_nesting"), F_ASYNCHRONOUS_SELECT_NESTING);
  EXPECT_EQ(feature_from_restriction_identifier("No_Such_Thing"), F_NULL_FEATURE);
  char buffer[RESTRICTION_IDENTIFIER_SIZE];
  restriction_identifier_from_feature(F_ASYNCHRONOUS_SELECT_NESTING, buffer);
  EXPECT_STREQ(buffer, "Max_Asynchronous_Select_Nesting");
  // The has-value flag is internal to the set and has no restriction identifier.
  EXPECT_THROW(restriction_identifier_from_feature(F_HAS_VALUE, buffer), fatal_internal_error);

  // The library units are recognised with or without the Ada prefix. An _IO name needs something
  // before the suffix, Storage_IO is an exception, and a child such as Editing does not count.
  const struct {
    const char *unit;
    feature_t feature;
  } cases[] = {
      {"Ada.Text_IO", F_IO},        {"ADA.WIDE_TEXT_IO", F_IO},   {"Ada.Storage_IO", F_NULL_FEATURE},
      {"Ada._IO", F_NULL_FEATURE},  {"Ada.Text_IO.Editing", F_NULL_FEATURE},
      {"Text_IO", F_IO},            {"Calendar", F_CALENDAR},     {"ada.calendar", F_CALENDAR},
      {"Ada.Interrupts", F_DYNAMIC_INTERRUPTS},                   {"Unchecked_Conversion", F_UNCHECKED_CONVERSION},
      {"Ada.Strings", F_NULL_FEATURE},
  };
  for (const auto &c : cases) EXPECT_EQ(feature_for_dependence_on_lib_unit(c.unit), c.feature) << c.unit;
}

// A valued feature needs a value, a plain one must not have one, and values may not be negative.
// Reading the value of an absent feature and passing a null set are refused as well.
TEST_F(FeatureSetTest, MisuseFailsAConsistencyCheck) {
  feature_set_struct *s = set();
  EXPECT_THROW(add_feature_to_set(s, F_TASKS), fatal_internal_error);
  EXPECT_THROW(add_feature_with_value_to_set(s, F_IO, 1), fatal_internal_error);
  EXPECT_THROW(add_feature_with_value_to_set(s, F_TASKS, -1), fatal_internal_error);
  EXPECT_THROW(add_feature_to_set(s, F_NULL_FEATURE), fatal_internal_error);
  EXPECT_THROW(feature_value(s, F_TASKS), fatal_internal_error);
  EXPECT_THROW(add_feature_to_set(nullptr, F_IO), fatal_internal_error);
}

// The first line holds 63 characters; the next name with its space would need 26 more, so it moves
// to a line indented by six. Plain features print as No_ names, valued ones as Max_ names with
// their limit.
TEST_F(FeatureSetTest, TracePrintWrapsBeforeColumn70) {
  feature_set_struct *s = set();
  for (feature_t f : {F_TASK_HIERARCHY, F_NESTED_FINALIZATION, F_ABORT_STATEMENTS, F_TERMINATE_ALTERNATIVES})
    add_feature_to_set(s, f);
  add_feature_with_value_to_set(s, F_TASKS, 3);
  testing::internal::CaptureStdout();
  print_feature_set(s);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "No_Task_Hierarchy, No_Nested_Finalization, No_Abort_Statements,\n"
            "      No_Terminate_Alternatives, Max_Tasks => 3\n");
}

}  // namespace
