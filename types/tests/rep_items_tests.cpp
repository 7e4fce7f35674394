// Representation items of types: the degrees of being specified, the items
// a derived type inherits, the Size and Small checks of fixed point types,
// the access-type pool read on the root type, source positions, and the
// Size items of package Standard. Built through the layer's constructors
// inside a package P the way the parser builds them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../subtype_record.h"
#include "config.h"
#include "heap.h"
#include "lci.h"
#include "lex.h"
#include "lti.h"
#include "sym_internal.h"
#include "target_rows.h"
#include "uint.h"
#include "ureal.h"

namespace {

designator_ptr name(const char *text) { return new_dummy_designator(text, srcpos_make(1, 1, 1)); }
tree_ref itree(int v, int line = 0) {
  return new_known_integer_tree_ref_from_ui(line ? srcpos_make(line, 7, 1) : NULL_SOURCE_POSITION,
                                            ui_value(std::to_string(v).c_str()));
}
// The value is passed as text and turned into a universal real, so 0.1 is not rounded to a binary
// double on the way.
tree_ref rtree(const char *v) { return new_known_real_tree_ref_from_ur(NULL_SOURCE_POSITION, ur_value(v)); }
// Gives plain digits for comparison: a leading blank in the image is dropped, so 16 reads "16"
// whether or not ui_image puts a blank before it. A null value, which the queries return for an
// item not given, reads "none" instead of being dereferenced.
std::string image(const ui_struct *v) {
  if (v == nullptr) return "none";
  std::string text = ui_image(v);
  return text[0] == ' ' ? text.substr(1) : text;
}

// Runs the action and returns what it wrote to stderr. The action must not capture stderr itself,
// because googletest allows one stderr capture at a time.
std::string stderr_of(const std::function<void()> &action) {
  testing::internal::CaptureStderr();
  action();
  return testing::internal::GetCapturedStderr();
}

// The type layer works on global state: the configuration rows, the current heap, the compilation
// unit, the visibility regions and global_std. SetUp gives each test a fresh set of these and
// leaves it inside package P; TearDown puts the shared variables back. The helpers below declare
// types in whatever region is current, which is P unless a test leaves it.
class RepItems : public ::testing::Test {
 protected:
  std::string dir;
  heap_struct *heap = nullptr;
  // The heap that was current before the test; it must be current again before the test's own heap
  // is returned.
  heap_struct *saved_heap = nullptr;
  // The old value of the global spans switch. One test turns the switch on, so it has to be put
  // back for the tests that follow.
  int saved_spans = 0;
  pkg_sym_ref pkg = NULL_PKG_SYM_REF;
  // The Integer type of this fixture, also entered in global_std. It serves as index parent and
  // component type in array_of, and as designated type in the access test.
  subtype_ref integer = NULL_SUBTYPE_REF;

  // The order matters. The heap is made current before trees, symbols and types are allocated, and
  // the configuration is read before the target type tables are filled from it. Those tables come
  // before the first integer type, which needs a base row.
  void SetUp() override {
    char pattern[] = "/tmp/rep_items_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // config_file_read opens the file.
    std::ofstream(dir + "/config") << kRows;
    config_file_clear();
    token_initialize_lexer();
    symbols_reset_state();
    saved_heap = mr_current_heap;
    heap = mr_new_heap();
    mr_current_heap = heap;
    saved_spans = sourcepos_spanning_info_needed;
    // Spans are off by default here, so positions given for items are dropped unless a test
    // switches them on.
    sourcepos_spanning_info_needed = 0;
    ASSERT_TRUE(config_file_read((dir + "/config").c_str()));
    initialize_c_gen_target_types_data();
    initialize_target_types_data();
    // Clears references to types of an earlier test, whose heap has been returned.
    global_std = global_std_struct{};
    current_comp_unit = cu_new_comp_unit();
    // The unit's pool is the test heap too, so what is allocated through the unit goes away with
    // the rest in TearDown.
    current_comp_unit->memory_pool = heap;
    vis_initialize();
    // The outermost region has the nesting level of Standard and belongs to no symbol. Integer and
    // P are made while it is current.
    vis_enter_region(new_empty_region(NULL_SYM_REF, 0, false, NESTING_LEVEL_OF_STANDARDS_REGION), 0);
    integer = new_signed_integer_first_subtype(itree(-2147483647), itree(2147483647));
    global_std.std_integer = integer;
    pkg = new_pkg_sym(name("P"));
    // P is declared while the outer region is current and its own region is entered afterwards.
    // The other order would declare P inside itself.
    vis_declare(pkg_sym_to_sym(pkg));
    vis_enter_region(pkg_region(pkg), 0);
  }
  // Global references into the test heap are cleared and the old heap is made current before the
  // test heap is returned, so no global set here is left pointing at freed records.
  void TearDown() override {
    sourcepos_spanning_info_needed = saved_spans;
    symbols_reset_state();
    current_comp_unit = nullptr;
    global_std = global_std_struct{};
    mr_current_heap = saved_heap;
    mr_return_heap(heap);
    config_file_clear();
    std::filesystem::remove_all(dir);
  }

  // Declares the name before its type exists, because the derived, private, record, task and
  // protected constructors take a symbol as argument.
  subtype_sym_ref type_sym(const char *text) {
    subtype_sym_ref sym = new_subtype_sym(name(text));
    vis_declare(subtype_sym_to_sym(sym));
    return sym;
  }
  // Links symbol and type in both directions. Without the first link the name leads to no type;
  // without the second the type does not know the name it was declared with.
  subtype_ref bind(subtype_sym_ref sym, subtype_ref type) {
    set_subtype_sym_subtype(sym, type);
    set_subtype_originating_sym_if_null(type, subtype_sym_to_sym(sym));
    return type;
  }
  // The type is an argument, so it is built before the name is declared. That suits constructors
  // that need no symbol of their own; derive shows the other order.
  subtype_ref declare(const char *text, subtype_ref type) { return bind(type_sym(text), type); }
  // Items are inherited while the derived type is constructed, so clauses for the parent that the
  // test expects to find in the derived type must be given before this call.
  subtype_ref derive(const char *text, subtype_ref parent) {
    subtype_sym_ref sym = type_sym(text);
    return bind(sym, new_untagged_derived_first_subtype(sym, NULL_REGION_REF, parent, false));
  }
  // Makes a one-dimensional array indexed by Integer range 1 .. 4. Index and component are filled
  // in before the type is bound to its name.
  subtype_ref array_of(const char *text, subtype_ref component) {
    subtype_ref a = new_array_first_subtype();
    add_array_index_subtype(a, new_secondary_subtype_with_range_constraint(integer, itree(1), itree(4)));
    set_array_subtype_component_subtype(a, component);
    return declare(text, a);
  }
  // type F is delta 0.1 range -1.0 .. 1.0;
  subtype_ref fixed(const char *text) {
    // The small chosen for delta 0.1 is 1/16, so the bounds lie 16 smalls from zero. Two bits hold
    // -2 .. 1 and are too few; eight bits hold -128 .. 127 and are enough. The Size tests below
    // rest on these numbers.
    return declare(text, new_ordinary_fixed_first_subtype(rtree("0.1"), rtree("-1.0"), rtree("1.0")));
  }
  // Counts the declarations of P by walking its region. Taken before and after a call, the
  // difference shows whether the call entered a declaration of its own.
  size_t region_length() {
    size_t n = 0;
    region_decls_iterator it;
    start_region_decls_iterator(&it, pkg_region(pkg));
    sym_ref sym;
    while (get_next_decl_in_region(&it, &sym)) n++;
    return n;
  }
};

// ---------------------------------------------------------------------------
// Specified and directly specified
// ---------------------------------------------------------------------------

TEST_F(RepItems, AtomicTypesAreVolatileButNotDirectlySo) {
  // Items have degrees: an item may hold for a type (is_specified) without having been given for
  // that very type (is_directly_specified). A new type starts with neither.
  subtype_ref t = declare("T", new_signed_integer_first_subtype(itree(0), itree(100)));
  EXPECT_FALSE(subtype_has_something_specified(t));
  EXPECT_FALSE(subtype_is_atomic(t));
  EXPECT_FALSE(subtype_is_volatile(t));

  // Atomic implies volatile, so the plain volatile query turns true as well. The direct query
  // stays false, which keeps a clause that was written apart from one that merely follows.
  specify_subtype_is_atomic(t);
  EXPECT_TRUE(subtype_is_atomic(t));
  EXPECT_TRUE(subtype_atomic_is_directly_specified(t));
  EXPECT_TRUE(subtype_is_volatile(t));
  EXPECT_FALSE(subtype_volatile_is_directly_specified(t));
  // Only the atomic item was given: nothing else reads as specified.
  EXPECT_FALSE(subtype_size_is_specified(t));
  // Asking for the value of an item that was not given is allowed and returns null.
  EXPECT_EQ(subtype_specified_size(t), nullptr);

  // A constrained subtype answers for its type.
  subtype_ref s = new_secondary_subtype_with_range_constraint(t, itree(1), itree(10));
  EXPECT_TRUE(subtype_is_atomic(s));

  // The component items follow the same rule as the type's own: atomic components are volatile,
  // but not directly so.
  subtype_ref a = array_of("A", integer);
  specify_array_subtype_components_are_atomic(a);
  EXPECT_TRUE(array_subtype_components_are_atomic(a));
  EXPECT_TRUE(array_subtype_components_are_volatile(a));
  EXPECT_FALSE(array_subtype_components_are_directly_specified_volatile(a));
  // An item for the components says nothing about the array object as a whole.
  EXPECT_FALSE(subtype_is_atomic(a));
  // The component size comes back as a tree, unlike subtype_specified_size, so its value has to be
  // taken out of the tree before it is compared.
  specify_array_subtype_component_size(a, itree(16));
  EXPECT_TRUE(array_subtype_component_size_is_directly_specified(a));
  EXPECT_EQ(image(types_tree_integer_value(array_subtype_specified_component_size(a))), "16");
}

TEST_F(RepItems, SizeAndAlignmentGiveTheirValues) {
  subtype_ref t = declare("T", new_signed_integer_first_subtype(itree(0), itree(100)));
  // Without a clause the size follows from the bounds: 0 .. 100 needs 7 bits, since 6 bits end at
  // 63 and 7 bits at 127.
  EXPECT_EQ(image(scalar_subtype_size(t)), "7");
  specify_subtype_size(t, itree(32));
  specify_subtype_alignment(t, itree(4));
  EXPECT_TRUE(subtype_size_is_directly_specified(t));
  EXPECT_EQ(image(subtype_specified_size(t)), "32");
  EXPECT_EQ(image(subtype_specified_alignment(t)), "4");
  // Once a Size clause is present its value replaces the 7 bits computed from the bounds. The
  // alignment query answers from its clause in the same way.
  EXPECT_EQ(image(scalar_subtype_size(t)), "32");
  EXPECT_EQ(image(scalar_subtype_alignment(t)), "4");
}

TEST_F(RepItems, StreamAttributesKeepTheirPrivateFlag) {
  subtype_ref t = declare("T", new_signed_integer_first_subtype(itree(0), itree(100)));
  tree_ref reader = itree(1), writer = itree(2);
  // The last argument tells whether the clause is private. It is false for Read and true for
  // Write, so the two queries must give different answers although both items are specified.
  specify_subtype_read(t, reader, false);
  specify_subtype_write(t, writer, true);
  EXPECT_TRUE(subtype_read_is_specified(t));
  EXPECT_TRUE(subtype_read_is_directly_specified(t));
  EXPECT_FALSE(subtype_read_is_privately_specified(t));
  EXPECT_TRUE(subtype_write_is_privately_specified(t));
  // Compared by node address: the query hands back the very tree that was given, not a copy with
  // the same value.
  EXPECT_EQ(subtype_specified_read(t).tree_info, reader.tree_info);
  EXPECT_EQ(subtype_specified_write(t).tree_info, writer.tree_info);
  // Each stream attribute is its own item, so Read and Write leave Input and Output unspecified.
  EXPECT_FALSE(subtype_input_is_specified(t));
  EXPECT_FALSE(subtype_output_is_specified(t));
}

TEST_F(RepItems, ItemOfAPrivateTypeHoldsForItsCompletion) {
  // The argument declares T_Decl first, for the constructor; the partial view is then bound to the
  // name T.
  subtype_ref partial = declare("T", new_private_first_subtype(type_sym("T_Decl"), NULL_REGION_REF, false, false, false));
  vis_enter_private_part();
  subtype_ref full = new_signed_integer_first_subtype(itree(0), itree(100));
  subtype_sym_ref full_sym = new_subtype_sym(name("T"));
  // P already has a T, the partial view, so the full type's symbol goes in without the check for a
  // second declaration of the same name.
  vis_introduce_without_homograph_check(subtype_sym_to_sym(full_sym));
  vis_make_introduced_declarations_visible();
  bind(full_sym, full);
  // This link ties the two views together. The queries on either view below depend on it to find
  // an item given for the other.
  set_subtype_completion_of(full, partial);
  // Given for the partial view where the full view is visible: the full
  // type's queries, read there, see it too.
  specify_subtype_alignment(partial, itree(4));
  EXPECT_EQ(image(subtype_specified_alignment(partial)), "4");
  vis_exit_region();  // out of P: the full view is hidden
  EXPECT_EQ(image(subtype_specified_alignment(partial)), "4");
  EXPECT_EQ(image(subtype_specified_alignment(full)), "4");

  // The rest of the test has a point only if the partial view now reads as private. If the full
  // view still showed through, the items below would be given for it directly.
  ASSERT_EQ(subtype_type_kind(partial), TYPE_KIND_PRIVATE);
  specify_subtype_size(partial, itree(16));
  specify_subtype_is_volatile(partial);
  EXPECT_EQ(image(subtype_specified_size(partial)), "16");
  EXPECT_TRUE(subtype_is_volatile(partial));
  // Given from outside through the partial view, the item still counts as directly specified for
  // the full type, because both views are one type.
  EXPECT_TRUE(subtype_size_is_directly_specified(full));
  EXPECT_EQ(image(subtype_specified_size(full)), "16");
  EXPECT_TRUE(subtype_volatile_is_directly_specified(full));
  // The 16 from the clause wins over the 7 bits that 0 .. 100 would need.
  EXPECT_EQ(image(scalar_subtype_size(full)), "16");
}

TEST_F(RepItems, EnumerationAndRecordClausesRecordTheirAncestor) {
  subtype_ref e = declare("E", new_enumeration_first_subtype());
  EXPECT_FALSE(enumeration_subtype_rep_is_directly_specified(e));
  // That a clause was given and that it changes the codes are recorded separately. A clause that
  // repeats the default codes sets the first fact and not the second, so rep_is_specified stays
  // false until the non-confirming flag is set.
  set_enumeration_subtype_rep_is_directly_specified(e);
  // A confirming clause: codes 0, 1, 2, ...
  EXPECT_TRUE(enumeration_subtype_rep_is_directly_specified(e));
  EXPECT_FALSE(enumeration_subtype_rep_is_specified(e));
  EXPECT_TRUE(subtype_has_something_specified(e));
  set_enumeration_subtype_rep_is_non_confirming(e, true);
  EXPECT_TRUE(enumeration_subtype_rep_is_specified(e));
  // The ancestor is the type whose clause determines the representation. E has its own clause, so
  // the answer is E itself, compared by record address.
  EXPECT_EQ(enumeration_subtype_rep_ancestor(e).subtype_ref_subtype, e.subtype_ref_subtype);

  subtype_sym_ref r_sym = type_sym("R");
  subtype_ref r = bind(r_sym, new_record_first_subtype(r_sym, NULL_REGION_REF, false, false, false));
  init_composite_type_limitedness_and_extra_ops(r);
  EXPECT_FALSE(record_subtype_layout_is_specified(r));
  set_record_subtype_layout_is_directly_specified(r);
  specify_record_subtype_bit_order(r, itree(0));
  EXPECT_TRUE(record_subtype_layout_is_directly_specified(r));
  // D is derived after R's layout and bit order were given, so it has both as specified but not
  // directly. The ancestor query then leads from D back to R, where the clause was written.
  subtype_ref d = derive("D", r);
  EXPECT_TRUE(record_subtype_layout_is_specified(d));
  EXPECT_FALSE(record_subtype_layout_is_directly_specified(d));
  EXPECT_EQ(record_subtype_rep_ancestor(d).subtype_ref_subtype, r.subtype_ref_subtype);
  EXPECT_TRUE(record_subtype_bit_order_is_specified(d));
  EXPECT_FALSE(record_subtype_bit_order_is_directly_specified(d));
}

// ---------------------------------------------------------------------------
// Inheritance
// ---------------------------------------------------------------------------

TEST_F(RepItems, DerivedTypeInheritsItemsAsSpecifiedNotDirectly) {
  subtype_ref t = declare("T", new_signed_integer_first_subtype(itree(0), itree(100)));
  // Kept in a variable so that the inherited item can be compared with this very node later.
  tree_ref size = itree(16);
  specify_subtype_size(t, size);
  specify_subtype_alignment(t, itree(2));
  specify_subtype_is_atomic(t);
  // The clause is private, yet the derived type below still reports Output as specified.
  specify_subtype_output(t, itree(3), true);
  subtype_ref d = derive("D", t);

  EXPECT_TRUE(subtype_size_is_specified(d));
  EXPECT_FALSE(subtype_size_is_directly_specified(d));
  // The derived type refers to the parent's tree; the expression is not rebuilt.
  EXPECT_EQ(subtype_specified_size_tree(d).tree_info, size.tree_info);
  // An inherited Size counts like one of the type's own: 16, not the 7 bits of the range.
  EXPECT_EQ(image(scalar_subtype_size(d)), "16");
  EXPECT_EQ(image(subtype_specified_alignment(d)), "2");
  EXPECT_FALSE(subtype_alignment_is_directly_specified(d));
  // Atomic passes on as atomic and volatile.
  EXPECT_TRUE(subtype_is_atomic(d));
  EXPECT_FALSE(subtype_atomic_is_directly_specified(d));
  EXPECT_TRUE(subtype_is_volatile(d));
  EXPECT_TRUE(subtype_output_is_specified(d));
  EXPECT_FALSE(subtype_output_is_directly_specified(d));
  // The parent's own record is untouched, and a clause for D is its own.
  specify_subtype_size(d, itree(32));
  EXPECT_EQ(image(subtype_specified_size(d)), "32");
  EXPECT_EQ(image(subtype_specified_size(t)), "16");

  // The component items pass on the same way. Volatile was direct for A, and DA has it without
  // having it directly.
  subtype_ref a = array_of("A", integer);
  specify_array_subtype_component_size(a, itree(8));
  specify_array_subtype_components_are_volatile(a);
  subtype_ref da = derive("DA", a);
  EXPECT_TRUE(array_subtype_component_size_is_specified(da));
  EXPECT_FALSE(array_subtype_component_size_is_directly_specified(da));
  EXPECT_TRUE(array_subtype_components_are_volatile(da));
  EXPECT_FALSE(array_subtype_components_are_directly_specified_volatile(da));
}

TEST_F(RepItems, DerivedAccessTypeHasThePoolOfItsRoot) {
  subtype_ref acc = declare("Acc", new_access_to_obj_first_subtype(integer, false, false));
  // Counted before the clause, because specifying the pool is expected to add one declaration to
  // P.
  size_t before = region_length();
  tree_ref pool = itree(5, 3);
  specify_access_to_obj_subtype_storage_pool(acc, pool);
  // The implicit freezing point of the type at the clause.
  EXPECT_EQ(region_length(), before + 1);

  // Size and alignment are inherited into the derived type, but the pool is looked up on the root
  // type at each query. D therefore answers with Acc's tree while its own record stays empty.
  subtype_ref d = derive("D", acc);
  EXPECT_TRUE(access_to_obj_subtype_storage_pool_is_specified(d));
  EXPECT_EQ(access_to_obj_subtype_specified_storage_pool(d).tree_info, pool.tree_info);
  // Pool and storage size are separate items; giving one does not make the other specified.
  EXPECT_FALSE(access_to_obj_subtype_storage_size_is_specified(d));
  // Not inherited into the derived type's own record.
  EXPECT_FALSE(subtype_has_something_specified(d));
}

// ---------------------------------------------------------------------------
// Fixed point Size and Small
// ---------------------------------------------------------------------------

TEST_F(RepItems, SizeTooSmallForAFixedTypeIsReportedAndIgnored) {
  subtype_ref f = fixed("F");
  std::string err = stderr_of([&] { specify_subtype_size(f, itree(2, 5)); });
  EXPECT_NE(err.find("Error: line 5 col 7 LRM:13.1(12), The required precision and range cannot be "
                     "represented in the specified size, ignoring size clause"),
            std::string::npos)
      << err;
  // A rejected clause leaves no trace: not just the size is missing, the type has no item at all.
  EXPECT_FALSE(subtype_has_something_specified(f));
  EXPECT_FALSE(subtype_size_is_specified(f));

  // A size the type fits in is recorded without a message.
  subtype_ref g = fixed("G");
  err = stderr_of([&] { specify_subtype_size(g, itree(8)); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(image(subtype_specified_size(g)), "8");

  // For a derived fixed type the clause is recorded without the check.
  subtype_ref d = derive("D", fixed("H"));
  // The same 2 bits that were refused for F are recorded here, since D is derived.
  err = stderr_of([&] { specify_subtype_size(d, itree(2)); });
  EXPECT_EQ(err, "");
  EXPECT_TRUE(subtype_size_is_directly_specified(d));
}

TEST_F(RepItems, SmallClausesAreCheckedAgainstTheRangeAndTheSize) {
  // The current small of delta 0.1 is 1/16: the same small keeps the ranges.
  subtype_ref f = fixed("F");
  // The bound's node is kept to tell whether the type is laid out again. An unchanged node means
  // the ranges were left alone.
  tree_ref high_before = subtype_high_bound(f);
  EXPECT_FALSE(fixed_subtype_small_is_specified(f));
  EXPECT_EQ(stderr_of([&] { specify_fixed_subtype_small(f, rtree("0.0625")); }), "");
  EXPECT_TRUE(fixed_subtype_small_is_specified(f));
  EXPECT_EQ(subtype_high_bound(f).tree_info, high_before.tree_info);

  // A new small that fits: the type is laid out again around it.
  subtype_ref g = fixed("G");
  EXPECT_EQ(stderr_of([&] { specify_fixed_subtype_small(g, rtree("0.05")); }), "");
  EXPECT_TRUE(fixed_subtype_small_is_specified(g));
  // Small is compared as an exact real, not as a rounded number. With 0.05 the bounds are 20 steps
  // from zero, which still fits.
  EXPECT_TRUE(ur_is_equal(types_tree_real_value(fsi(g).type_info.fixed_type_info.small_ref), ur_value("0.05")));

  // Each case is a Small too fine for its type. At 1.0E-30 the bound 1.0 is 10**30 steps away,
  // more than 64 bits can count. At 0.001 it is 1000 steps, beyond the 127 of the 8-bit Size. The
  // message mentions Size when one was given.
  struct Case {
    const char *small;
    int size;  // 0: no Size clause
    const char *text;
  } cases[] = {
      {"1.0E-30", 0, "The required precision and range cannot be represented with the specified Small"},
      {"0.001", 8, "The required precision and range cannot be represented with the specified Size and Small"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.small);
    subtype_ref h = fixed("H");
    // The Size clause comes first and is accepted alone, since 16 steps of 1/16 fit in 8 bits. The
    // message captured below is therefore about Small.
    if (c.size) specify_subtype_size(h, itree(c.size));
    tree_ref high = subtype_high_bound(h);
    std::string err = stderr_of([&] { specify_fixed_subtype_small(h, rtree(c.small)); });
    EXPECT_NE(err.find(std::string("LRM:13.1(12), ") + c.text + ", ignoring Small specification"), std::string::npos)
        << err;
    // After the refusal the type is as it was: no Small specified and the same bound node, so the
    // layout was not touched.
    EXPECT_FALSE(fixed_subtype_small_is_specified(h));
    EXPECT_EQ(subtype_high_bound(h).tree_info, high.tree_info);
  }
}

TEST_F(RepItems, DynamicPrioritiesAndStorageSizesUseTheirFeatures) {
  obj_sym_ref v = new_stand_alone_obj_sym(name("V"), false, false);
  // The object gets its subtype directly, so that the tree naming it has a type. A name of V is
  // not static, which makes it the dynamic expression of this test.
  v.sym_ref_sym->obj_sym_subtype = integer;
  tree_ref dynamic = new_tree_ref(nullptr, new_sym_tree(srcpos_make(4, 1, 1), obj_sym_to_sym(v)));
  ASSERT_FALSE(tree_ref_is_static(dynamic));

  // Used features are recorded on the current unit, so the test installs its own unit info and
  // restores the old one at the end. The assertion above comes before the switch, so its failure
  // leaves the global unchanged.
  unit_info_struct *saved_unit = current_unit_info;
  current_unit_info = lti_new_unit_info();
  subtype_sym_ref t_sym = type_sym("T");
  subtype_ref t = bind(t_sym, new_task_first_subtype(subtype_sym_to_sym(t_sym), NULL_REGION_REF));
  subtype_sym_ref p_sym = type_sym("PT");
  subtype_ref p = bind(p_sym, new_protected_first_subtype(subtype_sym_to_sym(p_sym), NULL_REGION_REF));

  specify_task_subtype_priority(t, itree(5));
  specify_protected_subtype_interrupt_priority(p, itree(31));
  specify_task_subtype_storage_size(t, itree(4096));
  // The set may still be null when no feature has been recorded, so a null pointer counts as "not
  // used". Static expressions must record neither feature.
  const feature_set_struct *used = lti_unit_features_used(current_unit_info);
  EXPECT_TRUE(used == nullptr || !feature_is_in_set(used, F_STATIC_PRIORITIES));
  EXPECT_TRUE(used == nullptr || !feature_is_in_set(used, F_STATIC_STORAGE_SIZE));
  EXPECT_TRUE(task_subtype_priority_is_specified(t));
  // Priority and interrupt priority are separate items, for tasks and for protected types alike.
  EXPECT_FALSE(task_subtype_interrupt_priority_is_specified(t));
  EXPECT_TRUE(protected_subtype_interrupt_priority_is_specified(p));
  EXPECT_FALSE(protected_subtype_priority_is_specified(p));
  EXPECT_EQ(image(types_tree_integer_value(protected_subtype_specified_interrupt_priority(p))), "31");
  EXPECT_FALSE(task_subtype_storage_size_is_specified_by_pragma(t));

  specify_task_subtype_storage_size_by_pragma(t, dynamic);
  EXPECT_TRUE(task_subtype_storage_size_is_specified_by_pragma(t));
  // The set is fetched again because the pointer read earlier may have been null.
  EXPECT_TRUE(feature_is_in_set(lti_unit_features_used(current_unit_info), F_STATIC_STORAGE_SIZE));
  EXPECT_FALSE(feature_is_in_set(lti_unit_features_used(current_unit_info), F_STATIC_PRIORITIES));
  specify_protected_subtype_priority(p, dynamic);
  EXPECT_TRUE(feature_is_in_set(lti_unit_features_used(current_unit_info), F_STATIC_PRIORITIES));
  current_unit_info = saved_unit;
}

// ---------------------------------------------------------------------------
// Positions and consistency
// ---------------------------------------------------------------------------

TEST_F(RepItems, PositionsAreKeptOnlyWithSpans) {
  // The contents of this position do not matter; the queries are checked for returning its
  // address.
  full_source_position_struct where{};
  subtype_ref t = declare("T", new_signed_integer_first_subtype(itree(0), itree(100)));
  specify_subtype_size(t, itree(8));
  specify_subtype_size_position(t, &where);
  EXPECT_EQ(subtype_size_position(t), nullptr);
  // With spans off, no span record is created for the type, which is why the position query
  // answers null.
  EXPECT_EQ(fsi(t).subtype_rep_spec_info->span_info, nullptr);

  // Set before the new type is made; TearDown restores the old value.
  sourcepos_spanning_info_needed = 1;
  subtype_ref u = declare("U", new_signed_integer_first_subtype(itree(0), itree(100)));
  specify_subtype_size(u, itree(8));
  specify_subtype_size_position(u, &where);
  // No volatile item was given for U. The position is kept all the same, so positions do not
  // depend on the item being present.
  specify_subtype_volatile_position(u, &where);
  EXPECT_EQ(subtype_size_position(u), &where);
  EXPECT_EQ(subtype_volatile_position(u), &where);
  EXPECT_EQ(subtype_alignment_position(u), nullptr);
}

// Two kinds of wrong call: an array item given for an integer type, and an item given for a
// constrained subtype instead of the first subtype. Both must raise an internal error before
// anything is recorded.
TEST_F(RepItems, KindAndFirstSubtypeMismatchesAreInternalErrors) {
  subtype_ref t = declare("T", new_signed_integer_first_subtype(itree(0), itree(100)));
  subtype_ref s = new_secondary_subtype_with_range_constraint(t, itree(1), itree(10));
  // One capture covers both calls, because EXPECT_THROW catches the exceptions and control reaches
  // the end of the capture.
  testing::internal::CaptureStderr();
  EXPECT_THROW(specify_array_subtype_component_size(t, itree(8)), fatal_internal_error);
  EXPECT_THROW(specify_subtype_size(s, itree(8)), fatal_internal_error);
  std::string err = testing::internal::GetCapturedStderr();
  // The failed condition is quoted in the message, so these texts follow the parameter names of
  // the two functions.
  EXPECT_NE(err.find("subtype_is_array(array_first_subtype)"), std::string::npos) << err;
  EXPECT_NE(err.find("is_first_subtype(first_subtype)"), std::string::npos) << err;
  // The size refused for S was not passed on to its type T.
  EXPECT_FALSE(subtype_size_is_specified(t));
}

// ---------------------------------------------------------------------------
// Package Standard
// ---------------------------------------------------------------------------

class StandardSizes : public ::testing::Test {
 protected:
  heap_struct *heap = nullptr;
  heap_struct *saved_heap = nullptr;
  // The language mode is a global option that the test switches, so its old value is kept for
  // TearDown.
  int saved_ada83 = 0;
  // Unlike RepItems, this fixture declares nothing itself. It reads the site configuration and
  // fills the target tables, and the test then calls build_package_standard once for each mode.
  void SetUp() override {
    token_initialize_lexer();
    symbols_reset_state();
    standard_reset_for_tests();
    saved_heap = mr_the_current_heap;
    heap = mr_new_heap();
    mr_the_current_heap = heap;
    saved_ada83 = fdrv_opts.ada83_mode;
    config_file_clear();
    ASSERT_TRUE(config_file_read(OSTREL_SITE_CONFIG));
    initialize_c_gen_target_types_data();
    initialize_c_gen_target_std_data();
  }
  // The state of Standard and the symbols is reset while the heap they live in still exists; the
  // heap is returned last.
  void TearDown() override {
    standard_reset_for_tests();
    symbols_reset_state();
    fdrv_opts.ada83_mode = saved_ada83;
    config_file_clear();
    mr_the_current_heap = saved_heap;
    mr_return_heap(heap);
  }
};

TEST_F(StandardSizes, BooleanAndCharacterTypesHaveTheirSizes) {
  // The mode must be set before Standard is built. Both resets are repeated in the loop because
  // the second build would otherwise meet the package left by the first.
  for (bool ada83 : {false, true}) {
    SCOPED_TRACE(ada83 ? "-83" : "Ada 95");
    fdrv_opts.ada83_mode = ada83 ? 1 : 0;
    standard_reset_for_tests();
    symbols_reset_state();
    build_package_standard();
    EXPECT_TRUE(subtype_size_is_directly_specified(global_std.std_boolean));
    // Boolean has two values, so one bit is enough, and here that size is a specified item and not
    // just computed.
    EXPECT_EQ(image(scalar_subtype_size(global_std.std_boolean)), "1");
    // Character is 0 .. 127 under -83 and still takes 8 bits.
    EXPECT_EQ(image(scalar_subtype_size(global_std.std_character)), "8");
    EXPECT_EQ(image(scalar_subtype_size(global_std.std_wide_character)), "16");
    // Integer has no Size item; its size follows from its range.
    EXPECT_FALSE(subtype_size_is_specified(global_std.std_integer));
    // Duration's Small is its delta.
    EXPECT_TRUE(fixed_subtype_small_is_specified(global_std.std_duration));
  }
}

}  // namespace
