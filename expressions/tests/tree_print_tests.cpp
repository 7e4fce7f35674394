// The debugging dump of trees: the five-level cut, null trees, operator
// names, the value line of a static tree whose evaluation raises, and the
// typed attributes.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "diag.h"
#include "expressions.h"
#include "heap.h"
#include "msgrec.h"
#include "tree_internal.h"

namespace {

// Runs the callback between the start and end of a stdout capture and returns what it printed. The
// flush pushes text that stdio still buffers into the capture before it is read back.
std::string stdout_of(const std::function<void()> &print) {
  testing::internal::CaptureStdout();
  print();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// Restarts the search one character after each hit, so overlapping matches count separately: "aa"
// occurs twice in "aaa". The part must not be empty, since an empty string matches at each
// position.
size_t count(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Wraps a tree in a reference with a null context, which is all these tests need.
tree_ref R(tree_struct *tree) { return new_tree_ref(nullptr, tree); }

// Gives each test a heap of its own as the current heap, so the trees built by the constructors go
// away together when TearDown returns that heap.
class TreePrint : public testing::Test {
 protected:
  heap_struct *saved_heap = nullptr;
  heap_struct *heap = nullptr;

  void SetUp() override {
    saved_heap = mr_current_heap;
    heap = mr_new_heap();
    mr_current_heap = heap;
    set_current_suppressed_msg(0);
    start_msg_recording("t.ada");
  }
  void TearDown() override {
    end_msg_recording();
    set_current_suppressed_msg(INFO_MSG);
    // The saved heap becomes current again before the test's heap is returned, so that
    // mr_current_heap does not name a heap already given back.
    mr_current_heap = saved_heap;
    mr_return_heap(heap);
  }
  tree_struct *integer(const char *value) { return new_known_integer_tree(NULL_SOURCE_POSITION, ui_value(value), value); }
};

TEST_F(TreePrint, NullTreesAndTheFiveLevelCut) {
  // The second argument is the nesting level, printed as that many tabs: level 2 gives two tabs
  // before the text.
  EXPECT_EQ(stdout_of([] { print_tree(NULL_TREE_REF, 2); }), "\t\tTree is NULL\n");
  EXPECT_EQ(stdout_of([] { print_tree_ref(NULL_TREE_REF); }), "");
  EXPECT_EQ(stdout_of([] { print_tree_ptr(nullptr); }), "");
  // Level 5 is already past the cut, and the cut wins over the null message that level 2 printed.
  EXPECT_EQ(stdout_of([] { print_tree(NULL_TREE_REF, 5); }), "");

  // Seven unary minus operators over a literal: five levels are printed,
  // the deepest with four tabs, and nothing marks the cut.
  operator_info minus{0, T_T, op_minus};
  tree_struct *tree = integer("7");
  // Each pass wraps the previous tree, so the literal ends up seven levels below the root. Levels
  // 0 to 4 are printed, which leaves out the two innermost operators and the literal.
  for (int i = 0; i < 7; ++i) tree = new_unary_operator_tree(NULL_SOURCE_POSITION, &minus, R(tree));
  std::string out = stdout_of([&] { print_tree_ptr(tree); });
  EXPECT_EQ(count(out, "tree_kind: unary_operator  tree_class: typed\n"), 5u) << out;
  EXPECT_EQ(count(out, "unary_operator_subtree.unary_operator:-\n"), 5u) << out;
  EXPECT_NE(out.find("\t\t\t\ttree :"), std::string::npos) << out;
  // A fifth tab before "tree :" would mean that a sixth level had been printed.
  EXPECT_EQ(out.find("\t\t\t\t\ttree :"), std::string::npos) << out;
  EXPECT_EQ(out.find("known_integer"), std::string::npos) << out;
}

TEST_F(TreePrint, OperatorNamesAndARaisingStaticValue) {
  operator_info plus{0, T_T_T, op_plus}, and_then{0, T_T_Bool, op_and_then};
  tree_struct *sum = new_binary_operator_tree(NULL_SOURCE_POSITION, &plus, R(integer("1")), R(integer("2")));
  std::string out = stdout_of([&] { print_tree_ptr(sum); });
  // The operand starts with one tab because it is dumped one level below the operator, by the same
  // layout as the root.
  EXPECT_NE(out.find("tree_kind: binary_operator  tree_class: typed\n"
                     "binary_operator_subtree.binary_operator:+\n"
                     "binary_operator_subtree.left_operand:\n"
                     "\ttree :"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\tknown_integer_subtree.known_integer_value: 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\tknown_integer_subtree.known_integer_value: 2\n"), std::string::npos) << out;

  // Static but raising: the value line has no line end.
  tree_struct *both = new_binary_operator_tree(NULL_SOURCE_POSITION, &and_then, R(sum), R(integer("3")));
  // The constructor leaves a tree not static, so both the staticness and the raising marker are
  // set by hand to reach the branch that prints a value.
  both->sem_attributes.typed_sem_info.tree_staticness_kind = is_static;
  both->sem_attributes.typed_sem_info.tree_known_value.known_value_word = RAISING_KNOWN_VALUE;
  out = stdout_of([&] { print_tree_ptr(both); });
  // The operator field follows straight after the value text, and the expected string pins that
  // down. It also shows that this operator is printed as a word, where plus was printed as a
  // symbol.
  EXPECT_NE(out.find("value raises exceptionbinary_operator_subtree.binary_operator:AND_THEN\n"), std::string::npos)
      << out;
}

TEST_F(TreePrint, LeavesAndTypedAttributes) {
  struct {
    tree_struct *tree;
    const char *expected;
  } const rows[] = {
      {new_null_literal_tree(NULL_SOURCE_POSITION), "  tree_kind: null_literal\ntree_class: typed\n"},
      {new_string_literal_tree(NULL_SOURCE_POSITION, "abc", false),
       "  tree_kind: string_literal  tree_class: typed\nstring_literal_subtree.string_value:abc\n"},
      {new_plastic_tree(NULL_SOURCE_POSITION), "  tree_kind: plastic  tree_class: "},
      {new_box_tree(NULL_SOURCE_POSITION), "  tree_kind: box\n"},
  };
  // The expected texts are fragments searched for in the dump. Spacing matters in them: the null
  // literal has a line end between kind and class, while the string literal and the plastic tree
  // have two spaces.
  for (const auto &row : rows) {
    std::string out = stdout_of([&] { print_tree_ptr(row.tree); });
    EXPECT_NE(out.find(row.expected), std::string::npos) << out;
  }

  tree_struct *seven = integer("7");
  std::string out = stdout_of([&] { print_typed_attributes(R(seven)); });
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // dump begins with the given text.
  EXPECT_EQ(out.rfind("tree->sem_attributes:\n  typed_sem_info.tree_subtype is NULL_SUBTYPE_REF\n", 0), 0u) << out;
  EXPECT_NE(out.find("  typed_sem_info.tree_is_wildcard: "), std::string::npos) << out;
  EXPECT_NE(out.find("  typed_sem_info.tree_visibility_region is NULL_REGION_REF\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Internal"), std::string::npos) << out;
}

}  // namespace
