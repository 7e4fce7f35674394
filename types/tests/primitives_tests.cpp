// Primitive operations of types built through the layer's constructors
// inside a package P the way the parser builds them: dispatching indices of
// a tagged type, inheritance and overriding by an extension, and the
// user-defined-primitives query.
#include <vector>

#include "../rep_items.h"
#include "types_fixture.h"

namespace {

using namespace types_test;

// The fixture does by hand what a declaration does in steps: subprogram builds a profile and
// declares the symbol, make_primitive ties it to a type, and primitives reads the type's list back
// in order. The inheritance tests depend on the sequence: the parent is bound and given its
// operations first, then the derived type inherits them, and only then is one overridden.
class Primitives : public TypesInPackage {
 protected:
  // A subprogram of P with one parameter of each given type (and a result
  // when given), declared and made primitive as a declaration in P's
  // specification is.
  subp_sym_ref subprogram(const char *text, std::initializer_list<subtype_ref> formals,
                          subtype_ref result = NULL_SUBTYPE_REF) {
    region_ref parameters = new_empty_region(NULL_SYM_REF, 1, false, 2);
    int n = 0;
    for (subtype_ref type : formals) {
      std::string f = "X" + std::to_string(++n);
      // The string f lives for one pass of the loop, so its characters are copied to
      // mr_current_heap before a name is made from them.
      obj_sym_ref formal = new_formal_param_sym(name(mr_strdup(mr_current_heap, f.c_str())));
      formal.sym_ref_sym->obj_sym_subtype = type;
      introduce_sym_in_region(obj_sym_to_sym(formal), parameters);
    }
    profile_ref profile = new_profile(parameters);
    set_profile_return_subtype(profile, result);
    // The formals and the result must be in place by now, and the signature before the
    // declaration: the tests declare two Op2 and two Twice in P that differ only in their types.
    calculate_profile_type_signature(profile);
    subp_sym_ref subp = new_subp_sym(name(text));
    subp.sym_ref_sym->profile = profile;
    vis_declare(subp_sym_to_sym(subp));
    return subp;
  }
  void make_primitive(subtype_ref type, subp_sym_ref subp) {
    // The relation is recorded on both sides, on the subprogram for subp_is_primitive_on_type and
    // in the type's list for the iterator.
    set_subp_is_primitive_on_type(subp, type);
    subtype_add_primitive_subprogram(type, subp);
  }
  std::vector<subp_sym_ref> primitives(subtype_ref type) {
    std::vector<subp_sym_ref> all;
    primitive_subp_iterator iterator;
    start_primitive_subp_iterator(&iterator, type);
    subp_sym_ref next;
    while (get_next_primitive_subp(&iterator, &next)) all.push_back(next);
    // The iterator must null its output when it runs out. This covers an empty list too, where the
    // first call is the only one to write to next.
    EXPECT_EQ(next.sym_ref_sym, nullptr);
    return all;
  }
};

TEST_F(Primitives, TaggedOperationsGetSlotsAndAnOverridingTakesTheInheritedSlot) {
  subtype_ref root = record("Root", {}, true);
  // A failing ASSERT inside the lambda returns from the lambda alone, so the check of the captured
  // text after it still runs.
  std::string out = stderr_of([&] {
    subp_sym_ref op1 = subprogram("Op1", {root});
    make_primitive(root, op1);
    subp_sym_ref op2 = subprogram("Op2", {root});
    make_primitive(root, op2);
    EXPECT_EQ(subp_dispatching_index(op1), 1);
    EXPECT_EQ(subp_dispatching_index(op2), 2);
    EXPECT_EQ(subtype_number_of_dispatching_operations(root), 2);

    subtype_sym_ref ext_sym = type_sym("Ext");
    subtype_ref ext = new_record_extension_first_subtype(ext_sym, NULL_REGION_REF, false, root);
    bind(ext_sym, ext);
    subtype_inherit_primitive_subprograms(ext);
    std::vector<subp_sym_ref> inherited = primitives(ext);
    ASSERT_EQ(inherited.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_TRUE(subp_is_inherited(inherited[i]));
      EXPECT_TRUE(subp_is_primitive_on_type(inherited[i], ext));
      // Slots count from 1 and the list from 0: Op1 is entry 0 in slot 1, Op2 entry 1 in slot 2.
      EXPECT_EQ(subp_dispatching_index(inherited[i]), static_cast<int>(i) + 1);
      // An inherited operation of a tagged type keeps the convention of
      // its parent operation's profile (not Intrinsic).
      EXPECT_NE(profile_calling_convention(subp_profile(inherited[i])), CONVENTION_INTRINSIC);
    }

    // Op2 for Ext overrides the inherited Op2: same slot, same place in the
    // list, and the inherited one is implemented by it.
    subp_sym_ref over = subprogram("Op2", {ext});
    make_primitive(ext, over);
    EXPECT_EQ(subp_dispatching_index(over), 2);
    std::vector<subp_sym_ref> now = primitives(ext);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].sym_ref_sym, inherited[0].sym_ref_sym);
    EXPECT_EQ(now[1].sym_ref_sym, over.sym_ref_sym);
    // The replaced symbol is no longer in the list of Ext; it can be asked about here because
    // inherited was filled before the overriding.
    EXPECT_EQ(inherited_subp_implemented_by(inherited[1]).sym_ref_sym, over.sym_ref_sym);
    EXPECT_EQ(subtype_number_of_dispatching_operations(ext), 2);

    // A new operation of Ext takes the next slot.
    subp_sym_ref op3 = subprogram("Op3", {ext});
    make_primitive(ext, op3);
    // Ext starts with the two inherited slots and the overriding used up none, so the next one is
    // 3.
    EXPECT_EQ(subp_dispatching_index(op3), 3);
    EXPECT_EQ(primitives(ext).size(), 3u);
  });
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
}

TEST_F(Primitives, InheritedOperationsOfAnUntaggedTypeAreIntrinsicAndOverridable) {
  subtype_sym_ref int_sym = type_sym("Int");
  subtype_ref int_type = new_signed_integer_first_subtype(itree(0), itree(100));
  bind(int_sym, int_type);
  std::string out = stderr_of([&] {
    // Int is both formal and result, so inheriting has to put D in place of the result as well,
    // which is checked below.
    subp_sym_ref twice = subprogram("Twice", {int_type}, int_type);
    make_primitive(int_type, twice);
    subtype_ref d = derive("D", int_type);
    subtype_inherit_primitive_subprograms(d);
    std::vector<subp_sym_ref> inherited = primitives(d);
    ASSERT_EQ(inherited.size(), 1u);
    EXPECT_TRUE(subp_is_inherited(inherited[0]));
    EXPECT_EQ(profile_calling_convention(subp_profile(inherited[0])), CONVENTION_INTRINSIC);
    EXPECT_TRUE(subtypes_are_of_same_type(profile_return_subtype_with_improve(subp_profile(inherited[0])), d));
    // Until it is overridden, the inherited operation is implemented by the parent's own
    // subprogram.
    EXPECT_EQ(inherited_subp_implemented_by(inherited[0]).sym_ref_sym, twice.sym_ref_sym);

    subp_sym_ref own = subprogram("Twice", {d}, d);
    make_primitive(d, own);
    std::vector<subp_sym_ref> now = primitives(d);
    // The overriding replaces the inherited entry; had it been appended, the size would be 2.
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].sym_ref_sym, own.sym_ref_sym);
  });
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  EXPECT_EQ(out.find("Internal"), std::string::npos) << out;
}

TEST_F(Primitives, EnumerationLiteralsAloneAreNotUserDefinedPrimitives) {
  subtype_sym_ref sym = type_sym("Colour");
  subtype_ref colour = new_enumeration_first_subtype();
  bind(sym, colour);
  add_enumeration_literal(name("Red"), 0, colour);
  add_enumeration_literal(name("Green"), 1, colour);
  // The literals are in the primitive list, as the one inherited by Shade shows, yet they do not
  // count for this query.
  EXPECT_FALSE(subtype_has_user_defined_primitives(colour));
  EXPECT_FALSE(subtype_has_user_defined_primitives(integer));
  make_primitive(colour, subprogram("Next", {colour}, colour));
  EXPECT_TRUE(subtype_has_user_defined_primitives(colour));

  // The derived type inherits the literals as enumeration literals of its
  // own, with the parent's positions.
  subtype_ref shade = derive("Shade", colour);
  subtype_inherit_primitive_subprograms(shade);
  std::vector<subp_sym_ref> inherited = primitives(shade);
  // Red, Green and Next, in the order they were added to Colour.
  ASSERT_EQ(inherited.size(), 3u);
  EXPECT_EQ(subp_kind(inherited[0]), SUBP_KIND_ENUMERAL);
  EXPECT_EQ(subp_enumeral_position(inherited[1]), 1);
  EXPECT_EQ(subp_kind(inherited[2]), SUBP_KIND_PLAIN);
  EXPECT_TRUE(subtype_has_user_defined_primitives(shade));
}

TEST_F(Primitives, CompletionKeepsInheritedStreamItemsBesideThoseOfThePartialView) {
  subtype_ref base = record("Base", {});
  // Four different values, so that comparing tree_info later tells whose item came through.
  tree_ref base_read = itree(1), base_output = itree(2), own_read = itree(3), own_write = itree(4);
  // Base gives Read and Output, the partial view Read and Write. Read therefore conflicts, Output
  // can only be inherited, Write can only be the view's own, and Input is given by neither.
  specify_subtype_read(base, base_read, false);
  specify_subtype_output(base, base_output, false);
  subtype_ref partial = private_type("T", false);
  specify_subtype_read(partial, own_read, false);
  specify_subtype_write(partial, own_write, true);

  vis_enter_private_part();
  subtype_sym_ref full_sym = new_subtype_sym(name("T"));
  // The partial view already holds the name T in this package, hence the introduction without the
  // homograph check.
  vis_introduce_without_homograph_check(subtype_sym_to_sym(full_sym));
  vis_make_introduced_declarations_visible();
  subtype_ref full = new_untagged_derived_first_subtype(full_sym, NULL_REGION_REF, base, false);
  bind(full_sym, full);
  // Output has to be inherited before the views are merged, or the test would not show that
  // merging keeps it.
  ASSERT_TRUE(subtype_output_is_specified(full));
  set_subtype_completion_of(full, partial);
  std::string out = stderr_of([&] { subtype_add_primitive_subprograms_from_partial_type(full, partial); });
  EXPECT_EQ(out, "");

  // One record for both views.
  EXPECT_EQ(fsi(full).subtype_rep_spec_info, fsi(partial).subtype_rep_spec_info);
  struct {
    bool (*specified)(subtype_ref);
    bool (*directly)(subtype_ref);
    tree_ref (*given)(subtype_ref);
    tree_ref expected;
    bool is_direct;
  } const rows[] = {
      {subtype_read_is_specified, subtype_read_is_directly_specified, subtype_specified_read, own_read, true},
      {subtype_write_is_specified, subtype_write_is_directly_specified, subtype_specified_write, own_write, true},
      {subtype_output_is_specified, subtype_output_is_directly_specified, subtype_specified_output, base_output, false},
  };
  for (const auto &row : rows) {
    // The item is fetched only once it is known to be specified. For Read, own_read must win over
    // base_read; for Output, base_output stays but counts as not direct.
    ASSERT_TRUE(row.specified(full));
    EXPECT_EQ(row.directly(full), row.is_direct);
    EXPECT_EQ(row.given(full).tree_info, row.expected.tree_info);
  }
  EXPECT_TRUE(subtype_write_is_privately_specified(full));
  EXPECT_FALSE(subtype_input_is_specified(full));
  // The parent keeps its own items.
  EXPECT_EQ(subtype_specified_read(base).tree_info, base_read.tree_info);
  // Merging must not write through to the parent: Write, given for the partial view alone, may not
  // appear on Base.
  EXPECT_FALSE(subtype_write_is_specified(base));
  vis_exit_region();
}

}  // namespace
