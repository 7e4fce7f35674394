// Expression trees: start states of the constructors, the cleared memory of
// fields no constructor sets, copies, interpretation lists and their
// editing iterators, reference and actual lists, the ordered insertion of
// named array-aggregate choices, generic formal trees, error records and
// known-value trees.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "diag.h"
#include "expressions.h"
#include "heap.h"
#include "msgrec.h"
#include "symbols.h"
#include "tree_internal.h"
#include "types.h"
#include "subtype_record.h"

namespace {

// Builds a position whose third part is derived from the other two, so P(2, 3) carries 203.
// Different line and column pairs get different numbers as long as the column stays below 100.
source_position P(uint32_t line, uint32_t col) { return srcpos_make(line, col, static_cast<int32_t>(line * 100 + col)); }

// Returns only the text written to stderr. A caller that also needs the result of the reported
// call assigns it to a captured variable inside the callback.
std::string stderr_of(const std::function<void()> &report) {
  testing::internal::CaptureStderr();
  report();
  return testing::internal::GetCapturedStderr();
}

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Makes a reference with a null context. Tests that need an instance context call new_tree_ref
// themselves.
tree_ref R(tree_struct *tree) { return new_tree_ref(nullptr, tree); }

// Runs each test on a fresh current heap with message recording on and position spans off. The
// test framework builds a new fixture object for each test, so the cached integer type also starts
// out null and cannot point into a heap returned earlier.
class Trees : public testing::Test {
 protected:
  heap_struct *saved_heap = nullptr;
  heap_struct *heap = nullptr;

  void SetUp() override {
    saved_heap = mr_current_heap;
    heap = mr_new_heap();
    mr_current_heap = heap;
    sourcepos_spanning_info_needed = 0;
    set_current_suppressed_msg(0);
    start_msg_recording("t.ada");
  }
  void TearDown() override {
    end_msg_recording();
    set_current_suppressed_msg(INFO_MSG);
    // A test may have switched spans on; resetting the flag here keeps that from reaching code
    // that runs after this fixture.
    sourcepos_spanning_info_needed = 0;
    // The old heap is made current before the test's heap is returned, so the global does not
    // refer to a returned heap.
    mr_current_heap = saved_heap;
    mr_return_heap(heap);
  }

  // Leaves non-zero bytes in the memory the next allocations receive.
  void dirty_heap() {
    mark_struct mark;
    mr_mark(heap, &mark);
    void *block = mr_alloc(heap, 4000);
    // The block is filled and then released back to the mark, so later allocations reuse memory
    // full of 0xAB. A field left unset would then read as non-zero instead of passing by luck on
    // clean memory.
    memset(block, 0xAB, 4000);
    mr_release(heap, &mark);
  }

  // An integer type 1 .. 100 and its static subtype lo .. hi.
  subtype_ref int_type() {
    // The type is made on first use and kept, so all ranges built in one test are subtypes of the
    // same type and their bounds can be compared.
    if (is_null_subtype_ref(integer_type)) integer_type = new_first_subtype(TYPE_KIND_SIGNED_INTEGER);
    return integer_type;
  }
  // Both bounds become known-integer trees of the shared type, which is the form that the sorted
  // insertion and choices_of read back.
  subtype_ref range(int32_t lo, int32_t hi) {
    return new_secondary_subtype_with_range_constraint(int_type(), new_known_integer_of_subtype(lo, int_type()),
                                                       new_known_integer_of_subtype(hi, int_type()));
  }
  subtype_ref integer_type = NULL_SUBTYPE_REF;
};

// Checks the values that typed attributes hold before any analysis: no subtype, no tag, not
// static, level 0, no flags, an empty wildcard and no known value. The second argument only labels
// failures.
void expect_typed_start_state(const tree_struct *tree, const char *what) {
  const typed_sem_attributes &typed = tree->sem_attributes.typed_sem_info;
  EXPECT_TRUE(is_null_subtype_ref(typed.tree_subtype)) << what;
  EXPECT_EQ(typed.tree_tagged_kind, no_tag) << what;
  EXPECT_EQ(typed.tree_staticness_kind, not_static) << what;
  EXPECT_EQ(typed.tree_accessibility_level, 0) << what;
  EXPECT_FALSE(typed.tree_has_wildcard || typed.tree_is_variable || typed.tree_is_aliased ||
               typed.tree_needs_applicable_constraint || typed.tree_is_wildcard)
      << what;
  EXPECT_EQ(typed.tree_wildcard.wc_visibility, op_no_requirement) << what;
  EXPECT_EQ(typed.tree_wildcard.wc_hiding_list, nullptr) << what;
  EXPECT_EQ(typed.tree_known_value.known_value_word, nullptr) << what;
}

// ---------------------------------------------------------------------------
// Constructors
// ---------------------------------------------------------------------------

TEST_F(Trees, ConstructorsSetHeaderKindClassAndStartState) {
  // Must come before the trees are built, so that each expected zero or null has to be produced by
  // construction and not by memory that was already clear.
  dirty_heap();
  tree_ref leaf = R(new_null_literal_tree(P(1, 1)));
  struct Case {
    const char *what;
    std::function<tree_struct *()> build;
    tree_kind_enum kind;
    tree_class_enum tree_class;
    // True where the typed attributes are expected in their start state. This does not follow from
    // the class alone: a symbol tree is class other and a range attribute is class range, yet both
    // start with typed attributes.
    bool typed_start;
  } cases[] = {
      {"sym", [] { return new_sym_tree(P(2, 3), NULL_SYM_REF); }, tr_sym, cl_other, true},
      {"function call", [&] { return new_call_tree(P(2, 3), cl_typed, leaf, NULL_PROFILE_REF, 0, nullptr, nullptr); },
       tr_call, cl_typed, true},
      {"procedure call", [&] { return new_call_tree(P(2, 3), cl_other, leaf, NULL_PROFILE_REF, 0, nullptr, nullptr); },
       tr_call, cl_other, false},
      {"assignment", [&] { return new_assign_tree(P(2, 3), leaf, leaf); }, tr_assign, cl_other, false},
      {"allocator", [&] { return new_allocator_tree(P(2, 3), NULL_SUBTYPE_REF, leaf); }, tr_allocator, cl_typed, true},
      {"dereference", [&] { return new_dereference_tree(P(2, 3), cl_typed, leaf); }, tr_dereference, cl_typed, true},
      {"indexed", [&] { return new_indexed_tree(P(2, 3), cl_callable, leaf, nullptr); }, tr_indexed, cl_callable,
       false},
      {"slice", [&] { return new_slice_tree(P(2, 3), leaf); }, tr_slice, cl_typed, true},
      {"selected", [&] { return new_selected_tree(P(2, 3), cl_other, leaf, NULL_SYM_REF); }, tr_selected, cl_other,
       false},
      {"range attribute", [&] { return new_attribute_tree(P(2, 3), cl_range, attr_range, leaf); }, tr_attribute,
       cl_range, true},
      {"aggregate", [&] { return new_aggregate_tree(P(2, 3), NULL_TREE_REF, NULL_TREE_REF, true, false, nullptr); },
       tr_aggregate, cl_typed, true},
      {"binary", [&] { return new_binary_operator_tree(P(2, 3), nullptr, leaf, leaf); }, tr_binary_operator,
       cl_typed, true},
      {"unary", [&] { return new_unary_operator_tree(P(2, 3), nullptr, leaf); }, tr_unary_operator, cl_typed, true},
      {"predefined operator", [] { return new_predefined_operator_tree(P(2, 3), op_plus); }, tr_predefined_operator,
       cl_typed, true},
      {"string", [] { return new_string_literal_tree(P(2, 3), "ab", false); }, tr_string_literal, cl_typed, true},
      {"box", [] { return new_box_tree(P(2, 3)); }, tr_box, cl_typed, true},
      {"plastic", [] { return new_plastic_tree(P(2, 3)); }, tr_plastic, cl_other, false},
  };
  // The rows hold builder functions, so each tree is made inside the loop, just before its checks.
  for (const Case &c : cases) {
    tree_struct *tree = c.build();
    EXPECT_EQ(tree->tree_kind, c.kind) << c.what;
    EXPECT_EQ(tree->tree_class, c.tree_class) << c.what;
    EXPECT_EQ(tree->tree_next, nullptr) << c.what;
    EXPECT_EQ(tree->tree_error, nullptr) << c.what;
    // A plastic tree starts with error status -1 although it has no error record; the other kinds
    // start at 0.
    EXPECT_EQ(tree->tree_error_status, c.kind == tr_plastic ? -1 : 0) << c.what;
    EXPECT_FALSE(tree->tree_is_ambiguous || tree->tree_depends_on_discriminant || tree->tree_depends_on_acc_discrim ||
                 tree->tree_depends_on_current_instance || tree->tree_is_parenthesized)
        << c.what;
    EXPECT_EQ(srcpos_line(tree_source_position(tree)), 2u) << c.what;
    // Rows without the typed start state are skipped, because their attributes are either callable
    // ones or not started at all.
    if (c.typed_start) expect_typed_start_state(tree, c.what);
  }
}

TEST_F(Trees, OperandsTheConstructorsSetThemselves) {
  tree_ref leaf = R(new_null_literal_tree(P(1, 1)));
  // The actual count is stored as passed and not derived from the lists: it is 2 here although
  // both lists are null.
  tree_struct *call = new_call_tree(P(1, 1), cl_typed, leaf, NULL_PROFILE_REF, 2, nullptr, nullptr);
  EXPECT_EQ(call->tree_suboperands.call_suboperands.call_assoc_list, nullptr);
  EXPECT_EQ(call->tree_suboperands.call_suboperands.number_of_actuals, 2);
  // The attribute index starts at -1, not at the zero that cleared memory would give, so the
  // constructor has to set it.
  EXPECT_EQ(new_attribute_tree(P(1, 1), cl_typed, attr_first, leaf)->tree_suboperands.attribute_suboperands.attribute_index, -1);
  EXPECT_EQ(new_dereference_tree(P(1, 1), cl_typed, leaf)->tree_suboperands.dereference_suboperands.dereference_is_implicit, 0);

  subtype_ref t = int_type();
  tree_struct *conversion = new_conversion_tree(P(1, 1), t, leaf);
  // The target type becomes the subtype of the conversion tree itself. The separate subtype mark
  // stays null until someone sets it.
  EXPECT_TRUE(subtype_refs_are_equal(conversion->sem_attributes.typed_sem_info.tree_subtype, t));
  EXPECT_EQ(conversion->tree_suboperands.conversion_suboperands.conversion_subtype_mark.tree_info, nullptr);
  tree_struct *qualified = new_qualified_tree(P(1, 1), t, leaf);
  EXPECT_TRUE(subtype_refs_are_equal(qualified->sem_attributes.typed_sem_info.tree_subtype, t));

  // The two flags are passed the other way round than in the constructor table above, false then
  // true, so a mix-up of is_array and has_others would show here.
  tree_struct *aggregate = new_aggregate_tree(P(1, 1), leaf, NULL_TREE_REF, false, true, nullptr);
  EXPECT_FALSE(aggregate->tree_suboperands.aggregate_suboperands.is_array);
  EXPECT_TRUE(aggregate->tree_suboperands.aggregate_suboperands.has_others);
  EXPECT_EQ(aggregate->tree_suboperands.aggregate_suboperands.values.array_value, nullptr);

  ur_ptr half = ur_value("0.5");
  tree_struct *real = new_known_real_tree(P(1, 1), half, "0.5");
  // The same value pointer is stored twice, as the known value and as the original value of the
  // literal.
  EXPECT_EQ(real->sem_attributes.typed_sem_info.tree_known_value.known_real_value, half);
  EXPECT_EQ(real->tree_suboperands.known_real_suboperands.orig_real_value, half);
  // This constructor leaves the literal not static even though its value is known. Trees from
  // new_known_value_tree_ref come out static, so a direct caller has to set the staticness itself.
  EXPECT_EQ(real->sem_attributes.typed_sem_info.tree_staticness_kind, not_static);
}

// New trees take the accessibility level and the context of the region on
// top of the current unit's visibility stack.
TEST_F(Trees, NewTreesTakeTheLevelAndContextOfTheCurrentRegion) {
  // The order matters: the symbol state is reset first, then a unit with a memory pool is made
  // current, and only then is its visibility stack initialized and filled with regions.
  symbols_reset_state();
  current_comp_unit = cu_new_comp_unit();
  current_comp_unit->memory_pool = heap;
  vis_initialize();
  vis_enter_region(new_empty_region(NULL_SYM_REF, 0, false, NESTING_LEVEL_OF_STANDARDS_REGION), 0);
  context_struct instance = {};
  instance.ctx_ili_slot = -1;
  instance.ctx_accessibility_delta = 2;
  region_ref inner = new_empty_region(NULL_SYM_REF, 3, false, 2);
  // The context belongs to this region reference. The region's level 3 and the instance's delta 2
  // add up to the level 5 expected below, so dropping either part would be noticed.
  inner.region_ref_context = &instance;
  vis_enter_region(inner, 0);

  EXPECT_EQ(new_box_tree(P(1, 1))->sem_attributes.typed_sem_info.tree_accessibility_level, 5);
  tree_struct *call = new_call_tree(P(1, 1), cl_other, NULL_TREE_REF, NULL_PROFILE_REF, 0, nullptr, nullptr);
  // A call of class other has no typed attributes to hold the level, so it is read from the call's
  // own operand fields.
  EXPECT_EQ(call->tree_suboperands.call_suboperands.call_accessibility_level, 5);
  // The tree node itself has no context; the region's context shows up in the reference returned
  // around it.
  EXPECT_EQ(new_known_integer_tree_ref_from_ui(P(1, 1), &ui_one).tree_context, &instance);

  symbols_reset_state();
  // The unit uses the fixture's heap as its pool, and the region context is a local of this test.
  // Neither outlives the test, so the unit must not stay current.
  current_comp_unit = nullptr;
}

// Fields that no constructor sets read as zero, whatever the heap held.
TEST_F(Trees, FieldsNoConstructorSetsAreCleared) {
  // Without the dirty memory this test could pass even if nothing cleared the fields.
  dirty_heap();
  tree_struct *formal_subp = new_generic_formal_subp_tree(P(1, 1), NULL_PROFILE_REF, 3);
  EXPECT_EQ(formal_subp->sem_attributes.callable_sem_info.callable_operator_info, nullptr);
  tree_struct *callable = new_selected_tree(P(1, 1), cl_callable, NULL_TREE_REF, NULL_SYM_REF);
  EXPECT_EQ(callable->sem_attributes.callable_sem_info.callable_operator_info, nullptr);
  // The attributes of a class-other tree are never started.
  tree_struct *assign = new_assign_tree(P(1, 1), NULL_TREE_REF, NULL_TREE_REF);
  // The attributes are compared as raw bytes so that the check covers the whole union, whichever
  // member a later reader uses. A class change made by hand, as for the resolved symbol in
  // CopyByKind, therefore starts from zeroed attributes.
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&assign->sem_attributes);
  for (size_t i = 0; i < sizeof(sem_attributes_union); i++) ASSERT_EQ(bytes[i], 0) << "attribute byte " << i;
}

TEST_F(Trees, WrongClassGivesClassOtherAndAnInternalMessage) {
  // Each row passes a class other than typed or callable. The caller still gets a usable tree
  // back, so the mistake shows only in the message and in the class.
  struct Case {
    const char *name;
    std::function<tree_struct *()> build;
  } cases[] = {
      {"new_dereference_tree", [] { return new_dereference_tree(P(4, 2), cl_range, NULL_TREE_REF); }},
      {"new_indexed_tree", [] { return new_indexed_tree(P(4, 2), cl_other, NULL_TREE_REF, nullptr); }},
      {"new_selected_tree", [] { return new_selected_tree(P(4, 2), cl_subtype, NULL_TREE_REF, NULL_SYM_REF); }},
  };
  for (const Case &c : cases) {
    tree_struct *tree = nullptr;
    std::string err = stderr_of([&] { tree = c.build(); });
    // The position in the message is that of the requested tree, P(4, 2), and the constructor's
    // own name tells which call was wrong.
    EXPECT_TRUE(has(err, std::string("Internal: line 4 col 2 ") + c.name +
                             ": expected class typed or callable, returning class other tree"))
        << err;
    EXPECT_EQ(tree->tree_class, cl_other) << c.name;
  }
}

TEST_F(Trees, SpansAreAllocatedOnlyWhenAskedFor) {
  // The flag has to be set before the tree is built, because the constructor makes the location
  // record. The start and end positions begin as null and are left for the caller to fill in.
  sourcepos_spanning_info_needed = 1;
  tree_struct *tree = new_box_tree(P(3, 4));
  EXPECT_EQ(srcpos_line(tree->tree_location->fsrcpos_srcpos), 3u);
  EXPECT_TRUE(srcpos_is_null(tree->tree_location->fsrcpos_start_position));
  EXPECT_TRUE(srcpos_is_null(tree->tree_location->fsrcpos_end_position));
  tree->tree_location->fsrcpos_start_position = P(3, 1);
  tree->tree_location->fsrcpos_end_position = P(3, 9);
  tree_struct *copy = copy_tree(tree);
  // The copy gets its own location record with the same contents, so changing the span of one tree
  // later leaves the other alone. Columns 1 and 9 show that both ends were carried over.
  EXPECT_NE(copy->tree_location, tree->tree_location);
  EXPECT_EQ(srcpos_col(copy->tree_location->fsrcpos_start_position), 1u);
  EXPECT_EQ(srcpos_col(copy->tree_location->fsrcpos_end_position), 9u);
}

TEST_F(Trees, GenericFormalTrees) {
  // A tagged record type; its record-type constructor comes later, so the
  // flag is set on the record directly.
  subtype_ref tagged = new_first_subtype(TYPE_KIND_RECORD);
  fsi(tagged).is_tagged = true;
  // The rows build their trees at once, so the tagged flag must already be set here: the in object
  // constructor looks at the type to decide whether the formal is aliased.
  struct Case {
    const char *what;
    tree_struct *tree;
    bool aliased, variable;
  } cases[] = {
      {"in object of a tagged type", new_generic_formal_in_object_tree(P(1, 1), tagged, 4), true, false},
      {"in object of an untagged type", new_generic_formal_in_object_tree(P(1, 1), int_type(), 4), false, false},
      {"in out object", new_generic_formal_in_out_object_tree(P(1, 1), int_type(), 4), false, true},
  };
  for (const Case &c : cases) {
    const typed_sem_attributes &typed = c.tree->sem_attributes.typed_sem_info;
    EXPECT_EQ(c.tree->tree_class, cl_typed) << c.what;
    // Formal objects start as maybe_static, unlike the not_static start state of the other typed
    // trees.
    EXPECT_EQ(typed.tree_staticness_kind, maybe_static) << c.what;
    EXPECT_EQ(typed.tree_is_aliased, c.aliased) << c.what;
    EXPECT_EQ(typed.tree_is_variable, c.variable) << c.what;
    // The slot is the number given to the constructor and is read back through an accessor that
    // works on the reference.
    EXPECT_EQ(generic_formal_tree_ili_slot(R(c.tree)), 4) << c.what;
    EXPECT_EQ(generic_formal_tree_default_expr(R(c.tree)).tree_info, nullptr) << c.what;
  }

  tree_struct *subp = new_generic_formal_subp_tree(P(1, 1), NULL_PROFILE_REF, 7);
  EXPECT_EQ(subp->tree_class, cl_callable);
  tree_struct *dflt = new_null_literal_tree(P(2, 1));
  // No constructor takes a default expression, so it is attached afterwards. The same setter and
  // getter serve formal subprograms as well as formal objects.
  set_generic_formal_tree_default_expr(R(subp), R(dflt));
  EXPECT_EQ(generic_formal_tree_default_expr(R(subp)).tree_info, dflt);

  // Outside an instance improvement leaves any tree as it is.
  tree_ref plain = improve_formal_tree(nullptr, R(subp));
  EXPECT_EQ(plain.tree_info, subp);
  EXPECT_EQ(plain.tree_context, nullptr);

  // The accessors are for generic formal trees only.
  EXPECT_THROW(generic_formal_tree_ili_slot(R(dflt)), fatal_internal_error);
}

// ---------------------------------------------------------------------------
// Known values and error records
// ---------------------------------------------------------------------------

TEST_F(Trees, KnownValueTrees) {
  // The based literal is evaluated, 15 * 16 + 15 = 255, while its original spelling is kept as the
  // image. The tree comes out static and of the universal integer type.
  tree_ref integer = new_known_value_tree_ref(P(5, 1), kv_integer_kind, "16#FF#");
  ASSERT_NE(integer.tree_info, nullptr);
  EXPECT_EQ(integer.tree_info->tree_kind, tr_known_integer);
  EXPECT_EQ(ui_to_long(integer.tree_info->sem_attributes.typed_sem_info.tree_known_value.known_integer_value), 255);
  EXPECT_STREQ(integer.tree_info->tree_suboperands.known_integer_suboperands.orig_image, "16#FF#");
  EXPECT_EQ(integer.tree_info->sem_attributes.typed_sem_info.tree_staticness_kind, is_static);
  EXPECT_TRUE(subtype_refs_are_equal(integer.tree_info->sem_attributes.typed_sem_info.tree_subtype,
                                     global_std.std_universal_integer));

  // 2.5E1 and 25.0 are separately built values, so they are compared with ur_is_equal and not by
  // pointer.
  tree_ref real = new_known_value_tree_ref(P(5, 1), kv_real_kind, "2.5E1");
  EXPECT_EQ(real.tree_info->tree_kind, tr_known_real);
  EXPECT_TRUE(ur_is_equal(real.tree_info->sem_attributes.typed_sem_info.tree_known_value.known_real_value,
                          ur_value("25.0")));

  tree_ref none;
  // The cast makes a kind outside the handled ones. The call reports this and returns a null
  // reference, so a caller that passes on a kind it has not checked must test the result.
  std::string err = stderr_of([&] { none = new_known_value_tree_ref(P(5, 1), static_cast<known_value_enum>(7), "1"); });
  EXPECT_TRUE(has(err, "Unexpected known_value_kind, returning known_value_tree without any value")) << err;
  EXPECT_EQ(none.tree_info, nullptr);

  // A bound made from a plain number comes from no source text, so its position is null and its
  // image is empty. It takes the given subtype instead of the universal one.
  tree_ref bound = new_known_integer_of_subtype(-3, int_type());
  EXPECT_TRUE(srcpos_is_null(tree_source_position(bound.tree_info)));
  EXPECT_STREQ(bound.tree_info->tree_suboperands.known_integer_suboperands.orig_image, "");
  EXPECT_TRUE(subtype_refs_are_equal(bound.tree_info->sem_attributes.typed_sem_info.tree_subtype, int_type()));
  // A static literal is its own static value.
  EXPECT_EQ(tree_ref_static_value(bound).tree_info, bound.tree_info);
  // The negative value survives the way from an int32_t through the unbounded integer and back.
  EXPECT_EQ(ui_to_long(tree_ref_known_integer_value(bound)), -3);
}

TEST_F(Trees, ErrorRecords) {
  tree_error_info_ptr error = new_tree_error("LRM:4.6(5) bad, Continuing", P(6, 2));
  EXPECT_STREQ(error->error_message, "LRM:4.6(5) bad, Continuing");
  EXPECT_EQ(srcpos_line(error->error_src_pos), 6u);

  tree_struct *tree = new_box_tree(P(7, 1));
  tree->tree_error = error;
  tree->tree_error_status = 1;
  // The text is replaced inside the existing record. As copies of a tree share that record, they
  // see the new message too.
  set_tree_error_msg(tree, "LRM:4.6(6) other, Continuing");
  EXPECT_EQ(tree->tree_error, error);
  EXPECT_STREQ(error->error_message, "LRM:4.6(6) other, Continuing");

  // A tree with no error yet gets one at its own position.
  tree_struct *sound = new_box_tree(P(8, 3));
  set_tree_error_msg(sound, "LRM:3.2(1) late, Continuing");
  ASSERT_NE(sound->tree_error, nullptr);
  EXPECT_STREQ(sound->tree_error->error_message, "LRM:3.2(1) late, Continuing");
  EXPECT_EQ(srcpos_line(sound->tree_error->error_src_pos), 8u);
  EXPECT_EQ(sound->tree_error_status, 1);
}

TEST_F(Trees, NotYetImplementedOperationsOnlyReport) {
  tree_struct *tree = new_box_tree(P(9, 4));
  std::string err = stderr_of([&] {
    legality_check_tree_ref(R(tree));
    // The null tree has no position to report, so the second message goes without the line and
    // column that the first one carries.
    derive_tree_ref(NULL_TREE_REF, NULL_SUBTYPE_REF, NULL_SUBTYPE_REF);
  });
  EXPECT_TRUE(has(err, "NYI: line 9 col 4 Legality_check_tree_ref is not yet implemented., Doing nothing")) << err;
  EXPECT_TRUE(has(err, "NYI: Derive_tree_ref is not yet implemented., Doing nothing")) << err;
}

TEST_F(Trees, StringValueLengthCountsCharacters) {
  struct Case {
    const char *text;
    bool extended;
    int32_t length;
  } cases[] = {
      {nullptr, false, 0},
      {"", false, 0},
      {"abc", false, 3},
      {"a\t0041b", true, 3},       // one 16-bit character held as five bytes
      {"\t0041\t00FF", true, 2},
  };
  // In an extended string a tab starts a character written as four hexadecimal digits. "a\t0041b"
  // holds seven bytes, namely one, five and one, and counts as three characters; "\t0041\t00FF"
  // holds ten bytes and counts as two. A null text has length 0.
  for (const Case &c : cases) {
    EXPECT_EQ(tree_string_value_length(new_string_literal_tree(P(1, 1), c.text, c.extended)), c.length)
        << (c.text ? c.text : "(null)");
  }
}

// ---------------------------------------------------------------------------
// Copies
// ---------------------------------------------------------------------------

TEST_F(Trees, CopyIsOneNewNodeSharingEverythingBelow) {
  ui_ptr seven = long_to_ui(7);
  tree_struct *literal = new_known_integer_tree(P(2, 5), seven, "7");
  // The attributes and flags are moved away from their start values before the copy, so a field
  // that was merely initialized can be told from one that was copied.
  typed_sem_attributes &typed = literal->sem_attributes.typed_sem_info;
  typed.tree_subtype = int_type();
  typed.tree_staticness_kind = is_static;
  typed.tree_tagged_kind = static_tag;
  typed.tree_is_variable = true;
  literal->tree_is_parenthesized = true;
  literal->tree_is_ambiguous = true;
  literal->tree_depends_on_discriminant = 1;
  literal->tree_error = new_tree_error("LRM:x y, z", P(2, 5));
  literal->tree_error_status = 1;

  tree_struct *copy = copy_tree(literal);
  ASSERT_NE(copy, literal);
  EXPECT_NE(copy->tree_location, literal->tree_location);
  EXPECT_EQ(srcpos_col(tree_source_position(copy)), 5u);
  const typed_sem_attributes &copied = copy->sem_attributes.typed_sem_info;
  EXPECT_EQ(copied.tree_known_value.known_integer_value, seven);  // the same value, not a copy
  EXPECT_STREQ(copy->tree_suboperands.known_integer_suboperands.orig_image, "7");
  EXPECT_TRUE(subtype_refs_are_equal(copied.tree_subtype, int_type()));
  EXPECT_EQ(copied.tree_staticness_kind, is_static);
  EXPECT_TRUE(copied.tree_is_variable);
  EXPECT_EQ(copied.tree_tagged_kind, no_tag);  // never copied
  EXPECT_TRUE(copy->tree_is_parenthesized && copy->tree_is_ambiguous);
  EXPECT_EQ(copy->tree_depends_on_discriminant, 1);
  // The error record is shared, not duplicated. A later set_tree_error_msg on either tree changes
  // the message seen through both.
  EXPECT_EQ(copy->tree_error, literal->tree_error);
  EXPECT_EQ(copy->tree_error_status, 1);

  // The reference form keeps the source's context.
  tree_ref copied_ref = copy_tree_ref(R(literal));
  EXPECT_NE(copied_ref.tree_info, literal);
}

TEST_F(Trees, CopyByKind) {
  subtype_ref t = int_type();
  // The profile address is made up. It is only stored and compared, and must not be dereferenced.
  profile_ref profile = {nullptr, reinterpret_cast<profile_struct *>(0x1000)};

  // A predefined operator loses its wildcard and subtype.
  tree_struct *op = new_predefined_operator_tree(P(1, 1), op_plus);
  // Subtype and wildcard hold what resolving one use of the operator would add. The copy must
  // start without them, so that it can be resolved on its own.
  op->sem_attributes.typed_sem_info.tree_subtype = t;
  op->sem_attributes.typed_sem_info.tree_is_wildcard = true;
  op->sem_attributes.typed_sem_info.tree_wildcard.wc_required_operators = 0x40;
  tree_struct *op_copy = copy_tree(op);
  EXPECT_EQ(op_copy->tree_suboperands.predefined_operator_suboperands.predefined_op, op_plus);
  EXPECT_TRUE(is_null_subtype_ref(op_copy->sem_attributes.typed_sem_info.tree_subtype));
  EXPECT_FALSE(op_copy->sem_attributes.typed_sem_info.tree_is_wildcard);
  EXPECT_EQ(op_copy->sem_attributes.typed_sem_info.tree_wildcard.wc_required_operators, 0);

  // A resolved symbol tree keeps its class and subtype; an unresolved one
  // stays class other with the typed start state.
  tree_struct *object = new_sym_tree(P(1, 1), NULL_SYM_REF);
  // Setting the class by hand makes this symbol tree look resolved, which is what decides whether
  // the copy takes over the typed attributes.
  object->tree_class = cl_typed;
  object->sem_attributes.typed_sem_info.tree_subtype = t;
  tree_struct *object_copy = copy_tree(object);
  EXPECT_EQ(object_copy->tree_class, cl_typed);
  EXPECT_TRUE(subtype_refs_are_equal(object_copy->sem_attributes.typed_sem_info.tree_subtype, t));
  tree_struct *name = new_sym_tree(P(1, 1), NULL_SYM_REF);
  name->tree_suboperands.sym_suboperands.sym_prefix = object;
  tree_struct *name_copy = copy_tree(name);
  EXPECT_EQ(name_copy->tree_class, cl_other);
  // The prefix is the same node in both trees, so a change made to the prefix shows through the
  // original and the copy alike.
  EXPECT_EQ(name_copy->tree_suboperands.sym_suboperands.sym_prefix, object);
  expect_typed_start_state(name_copy, "unresolved symbol copy");

  // A callable selected tree keeps its profile; a callable indexed tree
  // gets the callable start state.
  tree_struct *selected = new_selected_tree(P(1, 1), cl_callable, R(object), NULL_SYM_REF);
  selected->sem_attributes.callable_sem_info.callable_profile = profile;
  EXPECT_EQ(copy_tree(selected)->sem_attributes.callable_sem_info.callable_profile.profile_ref_profile,
            profile.profile_ref_profile);
  tree_struct *family_member = new_indexed_tree(P(1, 1), cl_callable, R(object), nullptr);
  family_member->sem_attributes.callable_sem_info.callable_profile = profile;
  tree_struct *member_copy = copy_tree(family_member);
  EXPECT_EQ(member_copy->tree_class, cl_callable);
  // The profile set on the source is dropped here, in contrast to the selected tree above. Code
  // that copies a callable indexed tree has to set the profile again.
  EXPECT_EQ(member_copy->sem_attributes.callable_sem_info.callable_profile.profile_ref_profile, nullptr);
  EXPECT_EQ(member_copy->tree_suboperands.indexed_suboperands.indexed_prefix.tree_info, object);

  // A subtype attribute keeps its subtype.
  tree_struct *base = new_attribute_tree(P(1, 1), cl_subtype, attr_base, R(object));
  // A tree of class subtype keeps its subtype in subtype_sem_info and not in the typed attributes,
  // so the copy has to pick the member by class.
  base->sem_attributes.subtype_sem_info.tree_subtype = t;
  tree_struct *base_copy = copy_tree(base);
  EXPECT_TRUE(subtype_refs_are_equal(base_copy->sem_attributes.subtype_sem_info.tree_subtype, t));
  EXPECT_EQ(base_copy->tree_suboperands.attribute_suboperands.attribute_kind, attr_base);

  // A plastic tree is copied as a fresh plastic tree without the error.
  tree_struct *plastic = new_plastic_tree(P(3, 3));
  plastic->tree_error = new_tree_error("LRM:x y, z", P(3, 3));
  tree_struct *plastic_copy = copy_tree(plastic);
  EXPECT_NE(plastic_copy, plastic);
  // The copy loses the error record, where the literal's copy above kept it; the status -1 is
  // simply the start value of a new plastic tree.
  EXPECT_EQ(plastic_copy->tree_error, nullptr);
  EXPECT_EQ(plastic_copy->tree_error_status, -1);
}

TEST_F(Trees, CopyOfKindsThatAreNotCopiedReturnsTheTreeItself) {
  // Neither kind is duplicated. Since the result is the argument itself, a caller that goes on to
  // edit its "copy" would change the original.
  tree_struct *kinds[] = {new_assign_tree(P(1, 1), NULL_TREE_REF, NULL_TREE_REF),
                          new_generic_formal_subp_tree(P(1, 1), NULL_PROFILE_REF, 1)};
  for (tree_struct *tree : kinds) {
    tree_struct *copy = nullptr;
    std::string err = stderr_of([&] { copy = copy_tree(tree); });
    EXPECT_EQ(copy, tree);
    EXPECT_TRUE(has(err, "NYI: copy_tree is called with NYI tree type, Returning original tree")) << err;
  }
}

// ---------------------------------------------------------------------------
// Interpretation lists
// ---------------------------------------------------------------------------

std::vector<tree_struct *> chain_of(tree_list_ref list) {
  std::vector<tree_struct *> trees;
  // Follows the raw next pointers, so the list checks do not depend on the iterator under test.
  for (tree_struct *t = list.tree_info; t != nullptr; t = t->tree_next) trees.push_back(t);
  return trees;
}

TEST_F(Trees, AddingChainsPutsThemInFrontInTheirOwnOrder) {
  tree_struct *a = new_box_tree(P(1, 1));
  tree_struct *b = new_box_tree(P(1, 2));
  tree_struct *c = new_box_tree(P(1, 3));
  tree_list_ref list = NULL_TREE_LIST_REF;
  add_to_tree_list_ref(&list, c);
  // Adding a null tree leaves the list as it was.
  add_to_tree_list_ref(&list, nullptr);
  b->tree_next = a;  // the chain b, a
  // The added tree brings its own successors along. The end of the chain b, a is linked to the old
  // head c, which gives b, a, c.
  add_to_tree_list_ref(&list, b);
  EXPECT_EQ(chain_of(list), (std::vector<tree_struct *>{b, a, c}));
  EXPECT_EQ(length_of_tree_list(list), 3);
  EXPECT_EQ(length_of_tree_list(NULL_TREE_LIST_REF), 0);
}

TEST_F(Trees, IteratorRemovesAndReplacesTrees) {
  tree_iterator iter;
  tree_list_ref empty = NULL_TREE_LIST_REF;
  // The iterator takes the address of the list and not its head, because removing or replacing the
  // first tree has to change the head held by the caller.
  start_tree_iter_over(&iter, &empty);
  EXPECT_EQ(get_next_tree(&iter), nullptr);

  tree_struct *t[7];
  for (int i = 0; i < 7; i++) t[i] = new_box_tree(P(1, i + 1));
  tree_list_ref list = NULL_TREE_LIST_REF;
  // Each addition goes to the front, so the trees are added in reverse to get the order t0, t1,
  // t2.
  add_to_tree_list_ref(&list, t[2]);
  add_to_tree_list_ref(&list, t[1]);
  add_to_tree_list_ref(&list, t[0]);  // t0 t1 t2

  // Removing the first tree makes the second the head.
  start_tree_iter_over(&iter, &list);
  EXPECT_EQ(get_next_tree(&iter), t[0]);
  remove_tree_in_iterator(&iter);
  EXPECT_EQ(list.tree_info, t[1]);
  // The removed tree loses its next pointer. Otherwise adding it to another list would drag the
  // rest of this one along, since additions take whole chains.
  EXPECT_EQ(t[0]->tree_next, nullptr);

  // Replacing t1 by the chain t3 t4 t5 continues the walk after t5.
  t[3]->tree_next = t[4];
  t[4]->tree_next = t[5];
  EXPECT_EQ(get_next_tree(&iter), t[1]);
  // The replacement is linked in from t3 to t5, and t5 now leads to t2. The walk does not visit
  // the new trees, so a tree replaced by its own interpretations is not processed again.
  replace_tree_in_iterator(&iter, t[3]);
  EXPECT_EQ(t[1]->tree_next, nullptr);
  EXPECT_EQ(get_next_tree(&iter), t[2]);
  EXPECT_EQ(chain_of(list), (std::vector<tree_struct *>{t[3], t[4], t[5], t[2]}));

  // Removing the last tree, then asking again without a current tree.
  remove_tree_in_iterator(&iter);
  EXPECT_EQ(get_next_tree(&iter), nullptr);
  // After the iterator has returned null there is no current tree. Both edits report this and
  // change nothing, so t6 does not get into the list.
  std::string err = stderr_of([&] {
    remove_tree_in_iterator(&iter);
    replace_tree_in_iterator(&iter, t[6]);
  });
  EXPECT_TRUE(has(err, "Internal: Remove_tree_in_iterator called with no current tree, continuing")) << err;
  EXPECT_TRUE(has(err, "Internal: Replace_tree_in_iterator called with no current tree, continuing")) << err;
  EXPECT_EQ(chain_of(list), (std::vector<tree_struct *>{t[3], t[4], t[5]}));
}

// ---------------------------------------------------------------------------
// Reference, actual and aggregate lists
// ---------------------------------------------------------------------------

TEST_F(Trees, ReferenceAndActualListsKeepOrderAndTakeTheIterationContext) {
  tree_struct *x = new_box_tree(P(1, 1));
  tree_struct *y = new_box_tree(P(1, 2));
  tree_struct *z = new_box_tree(P(1, 3));
  index_list_ptr indices = new_tree_ref_list(R(x));
  // In a list of one element the head is its own last element. Appending uses this pointer, so it
  // has to be right from the start.
  EXPECT_EQ(indices->tree_ref_last, indices);
  append_to_tree_ref_list(indices, R(y));
  append_to_tree_ref_list(indices, R(z));

  tree_ref_list_iterator plain;
  start_tree_ref_iter_over(&plain, indices);
  EXPECT_EQ(get_next_tree_ref_expr(&plain).tree_info, x);
  EXPECT_EQ(get_next_tree_ref_expr(&plain).tree_info, y);
  EXPECT_EQ(get_next_tree_ref_expr(&plain).tree_info, z);
  // The end of the list is shown by a null tree in the returned reference.
  EXPECT_EQ(get_next_tree_ref_expr(&plain).tree_info, nullptr);

  // Seen through an indexed tree in a context, stored null contexts become
  // that context.
  context_struct instance = {};
  instance.ctx_ili_slot = -1;
  // The indices were stored with null contexts. The context is attached to the indexed tree only,
  // and has to reach the indices through the iterator.
  tree_ref indexed = new_tree_ref(&instance, new_indexed_tree(P(1, 1), cl_typed, NULL_TREE_REF, indices));
  index_iterator iter;
  start_index_iter_over(&iter, indexed);
  for (tree_struct *expected : {x, y, z}) {
    tree_ref index = get_next_index(&iter);
    EXPECT_EQ(index.tree_info, expected);
    EXPECT_EQ(index.tree_context, &instance);
  }
  EXPECT_EQ(get_next_index(&iter).tree_info, nullptr);

  actual_list_ptr actuals = nullptr;
  actual_list_ptr controlling = nullptr;
  // The list pointer is passed by address because an empty actual list is null and the first
  // append sets the head. The reference list above starts with new_tree_ref_list, so its append
  // takes the head itself.
  append_to_actual_list(&actuals, R(x), NULL_OBJ_SYM_REF);
  append_to_actual_list(&actuals, R(y), NULL_OBJ_SYM_REF);
  append_to_actual_list(&controlling, R(z), NULL_OBJ_SYM_REF);
  EXPECT_EQ(actuals->actual_last->actual_expr.tree_info, y);
  // The call keeps controlling and other actuals in two lists, while the count 3 covers both: x
  // and y in one, z in the other.
  call_tree_ref call = R(new_call_tree(P(1, 1), cl_other, NULL_TREE_REF, NULL_PROFILE_REF, 3, actuals, controlling));
  actual_iterator walk;
  start_non_controlling_iter_over(&walk, call);
  EXPECT_EQ(actual_expr(get_next_actual(&walk)).tree_info, x);
  actual_list_ref second = get_next_actual(&walk);
  EXPECT_EQ(actual_expr(second).tree_info, y);
  EXPECT_EQ(actual_expr_formal(second).sym_ref_sym, nullptr);
  EXPECT_EQ(get_next_actual(&walk).tr_list_ptr, nullptr);
  // Starting again resets the iterator, so one object can walk the second list after the first is
  // used up.
  start_controlling_iter_over(&walk, call);
  EXPECT_EQ(actual_expr(get_next_actual(&walk)).tree_info, z);
  EXPECT_EQ(get_next_actual(&walk).tr_list_ptr, nullptr);
}

// The element choices of a named array aggregate, in list order.
std::vector<std::pair<int32_t, int32_t>> choices_of(array_agg_list_ptr list) {
  // Reads the bounds back as plain numbers so that whole lists can be compared with the expected
  // pairs. It suits bounds that fit in int32_t.
  std::vector<std::pair<int32_t, int32_t>> result;
  for (array_agg_list_ptr e = list; e != nullptr; e = e->array_agg_next) {
    result.emplace_back(ui_to_long(tree_ref_known_integer_value(subtype_low_bound(e->array_agg_choice))),
                        ui_to_long(tree_ref_known_integer_value(subtype_high_bound(e->array_agg_choice))));
  }
  return result;
}

TEST_F(Trees, NamedArrayAggregateChoicesStaySortedWithoutOverlap) {
  typedef std::vector<std::pair<int32_t, int32_t>> Choices;
  // One insertion with its expected result. The last member lists all choices after the step, so a
  // refused insertion has to repeat the list of the step before.
  struct Step {
    int32_t lo, hi;
    bool inserted;
    Choices after;
  };
  struct Case {
    const char *what;
    std::vector<Step> steps;
  } cases[] = {
      {"insertion between, then overlaps refused",
       {{1, 2, true, {{1, 2}}},
        {5, 6, true, {{1, 2}, {5, 6}}},
        {3, 4, true, {{1, 2}, {3, 4}, {5, 6}}},
        {4, 5, false, {{1, 2}, {3, 4}, {5, 6}}},
        {2, 2, false, {{1, 2}, {3, 4}, {5, 6}}}}},
      {"new head, and a head overlap refused",
       {{10, 12, true, {{10, 12}}},
        {3, 9, true, {{3, 9}, {10, 12}}},
        {1, 3, false, {{3, 9}, {10, 12}}},
        {3, 3, false, {{3, 9}, {10, 12}}},
        {1, 2, true, {{1, 2}, {3, 9}, {10, 12}}}}},
      {"same low bound inside and at the end",
       {{1, 1, true, {{1, 1}}},
        {5, 5, true, {{1, 1}, {5, 5}}},
        {9, 9, true, {{1, 1}, {5, 5}, {9, 9}}},
        {5, 7, false, {{1, 1}, {5, 5}, {9, 9}}},
        {9, 20, false, {{1, 1}, {5, 5}, {9, 9}}},
        {6, 8, true, {{1, 1}, {5, 5}, {6, 8}, {9, 9}}},
        {10, 11, true, {{1, 1}, {5, 5}, {6, 8}, {9, 9}, {10, 11}}}}},
  };
  // The refused steps each share at least one value with an existing choice. For example, 4..5
  // meets 3..4 at 4 and 5..6 at 5, and 1..3 meets the head 3..9 at 3. Touching neighbours are
  // accepted: 3..4 fits between 1..2 and 5..6.
  for (const Case &c : cases) {
    array_agg_list_ptr list = nullptr;
    for (const Step &s : c.steps) {
      tree_ref value = R(new_null_literal_tree(P(1, 1)));
      // The return value is the caller's only sign of an overlap; the list itself stays as it was,
      // without the refused value.
      EXPECT_EQ(insert_in_array_agg_list(&list, range(s.lo, s.hi), value), s.inserted)
          << c.what << ": " << s.lo << ".." << s.hi;
      EXPECT_EQ(choices_of(list), s.after) << c.what << ": " << s.lo << ".." << s.hi;
      // The head's last pointer names the last element.
      array_agg_list_ptr last = list;
      while (last->array_agg_next != nullptr) last = last->array_agg_next;
      // The last pointer is valid on the head element, so a new head has to take it over. When
      // 3..9 goes in before 10..12, the new head must point to 10..12 as the last element.
      EXPECT_EQ(list->array_agg_last, last) << c.what;
    }
  }
}

TEST_F(Trees, ChoicesBeyondThirtyTwoBitsCompareExactly) {
  // The bounds are built from text because range() takes int32_t arguments, which cannot hold
  // these values.
  auto big = [&](const char *lo, const char *hi) {
    return new_secondary_subtype_with_range_constraint(
        int_type(), new_known_integer_tree_ref_from_ui(P(1, 1), ui_value(lo)),
        new_known_integer_tree_ref_from_ui(P(1, 1), ui_value(hi)));
  };
  array_agg_list_ptr list = nullptr;
  tree_ref value = R(new_null_literal_tree(P(1, 1)));
  EXPECT_TRUE(insert_in_array_agg_list(&list, big("4294967296", "4294967297"), value));  // 2**32 .. 2**32+1
  // Cut to 32 bits, 4294967296 and 4294967297 would become 0 and 1, and this choice would wrongly
  // be refused as a duplicate. Comparing the full values puts it in front instead.
  EXPECT_TRUE(insert_in_array_agg_list(&list, big("0", "1"), value));
  // Refused because both ranges contain 4294967297.
  EXPECT_FALSE(insert_in_array_agg_list(&list, big("4294967297", "4294967300"), value));
  EXPECT_TRUE(insert_in_array_agg_list(&list, big("8589934592", "8589934592"), value));  // 2**33
}

TEST_F(Trees, AggregateValueIterators) {
  tree_struct *aggregate = new_aggregate_tree(P(1, 1), NULL_TREE_REF, NULL_TREE_REF, false, false, nullptr);
  array_agg_list_ptr values = nullptr;
  tree_struct *v1 = new_box_tree(P(1, 1));
  tree_struct *v2 = new_box_tree(P(1, 2));
  ASSERT_TRUE(insert_in_array_agg_list(&values, range(5, 6), R(v2)));
  // The lower range is inserted second and becomes the new head, so the walk below meets v1 before
  // v2 and follows the sorted order, not the order of insertion.
  ASSERT_TRUE(insert_in_array_agg_list(&values, range(1, 2), R(v1)));
  // The flag tells which kind of value list the aggregate holds, so it is changed together with
  // the list, here and again for the record components below.
  aggregate->tree_suboperands.aggregate_suboperands.is_array = true;
  aggregate->tree_suboperands.aggregate_suboperands.values.array_value = values;

  array_agg_list_iterator iter;
  start_array_agg_list_iter_over(&iter, R(aggregate));
  array_agg_list_ref first = get_next_array_agg_list_value(&iter);
  EXPECT_EQ(array_agg_expr(first).tree_info, v1);
  EXPECT_EQ(array_agg_expr_choice(first).subtype_ref_subtype, values->array_agg_choice.subtype_ref_subtype);
  EXPECT_EQ(array_agg_expr(get_next_array_agg_list_value(&iter)).tree_info, v2);
  // The end is reported as a reference whose list pointer is null, so a caller tests that pointer
  // before asking for the expression.
  EXPECT_EQ(get_next_array_agg_list_value(&iter).tr_list_ptr, nullptr);

  record_agg_list_ptr components = nullptr;
  append_to_record_agg_list(&components, NULL_OBJ_SYM_REF, R(v1));
  append_to_record_agg_list(&components, NULL_OBJ_SYM_REF, R(v2));
  aggregate->tree_suboperands.aggregate_suboperands.is_array = false;
  aggregate->tree_suboperands.aggregate_suboperands.values.record_value = components;
  record_agg_list_iterator record_iter;
  start_record_agg_list_iter_over(&record_iter, R(aggregate));
  EXPECT_EQ(record_agg_expr(get_next_record_agg_list_value(&record_iter)).tree_info, v1);
  record_agg_list_ref second = get_next_record_agg_list_value(&record_iter);
  EXPECT_EQ(record_agg_expr(second).tree_info, v2);
  EXPECT_EQ(record_agg_expr_sym_ref(second).sym_ref_sym, nullptr);
  EXPECT_EQ(get_next_record_agg_list_value(&record_iter).tr_list_ptr, nullptr);

  array_agg_list_ptr positional = nullptr;
  append_to_array_agg_list(&positional, R(v1));
  append_to_array_agg_list(&positional, R(v2));
  // Positional values carry no choice. They are appended in the order given and do not go through
  // the sorted insertion, which compares the bounds of choices.
  EXPECT_TRUE(is_null_subtype_ref(positional->array_agg_choice));
  EXPECT_EQ(positional->array_agg_last->array_agg_expr.tree_info, v2);
}

}  // namespace
