// Primitive operations of types built through the layer's constructors
// inside a package P the way the parser builds them: dispatching indices of
// a tagged type, inheritance and overriding by an extension, and the
// user-defined-primitives query.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../subtype_record.h"
#include "config.h"
#include "heap.h"
#include "lex.h"
#include "sym_internal.h"
#include "target_rows.h"
#include "uint.h"

namespace {

constexpr operator_mask EQUALITY = 0x20000;

designator_ptr name(const char *text) { return new_dummy_designator(text, srcpos_make(1, 1, 1)); }
tree_ref itree(int v) {
  return new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, ui_value(std::to_string(v).c_str()));
}

std::string stderr_of(const std::function<void()> &action) {
  testing::internal::CaptureStderr();
  action();
  return testing::internal::GetCapturedStderr();
}

class Primitives : public ::testing::Test {
 protected:
  std::string dir;
  heap_struct *heap = nullptr;
  heap_struct *saved_heap = nullptr;
  pkg_sym_ref pkg = NULL_PKG_SYM_REF;
  subtype_ref integer = NULL_SUBTYPE_REF;

  void SetUp() override {
    char pattern[] = "/tmp/primitives_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    std::ofstream(dir + "/config") << kRows;
    config_file_clear();
    token_initialize_lexer();
    symbols_reset_state();
    saved_heap = mr_current_heap;
    heap = mr_new_heap();
    mr_current_heap = heap;
    ASSERT_TRUE(config_file_read((dir + "/config").c_str()));
    initialize_c_gen_target_types_data();
    initialize_target_types_data();
    global_std = global_std_struct{};
    current_comp_unit = cu_new_comp_unit();
    current_comp_unit->memory_pool = heap;
    vis_initialize();
    vis_enter_region(new_empty_region(NULL_SYM_REF, 0, false, NESTING_LEVEL_OF_STANDARDS_REGION), 0);
    integer = new_signed_integer_first_subtype(itree(-2147483647), itree(2147483647));
    global_std.std_integer = integer;
    pkg = new_pkg_sym(name("P"));
    vis_declare(pkg_sym_to_sym(pkg));
    vis_enter_region(pkg_region(pkg), 0);
  }
  void TearDown() override {
    symbols_reset_state();
    current_comp_unit = nullptr;
    global_std = global_std_struct{};
    mr_current_heap = saved_heap;
    mr_return_heap(heap);
    config_file_clear();
    std::filesystem::remove_all(dir);
  }

  subtype_sym_ref type_sym(const char *text) {
    subtype_sym_ref sym = new_subtype_sym(name(text));
    vis_declare(subtype_sym_to_sym(sym));
    return sym;
  }
  void bind(subtype_sym_ref sym, subtype_ref type) {
    set_subtype_sym_subtype(sym, type);
    set_subtype_originating_sym_if_null(type, subtype_sym_to_sym(sym));
  }
  subtype_ref derive(const char *text, subtype_ref parent, bool is_generic_formal = false,
                     region_ref discrim_part = NULL_REGION_REF) {
    subtype_sym_ref sym = type_sym(text);
    subtype_ref d = new_untagged_derived_first_subtype(sym, discrim_part, parent, is_generic_formal);
    bind(sym, d);
    return d;
  }
  // A record type with one component of each of the given types; its
  // limitedness is settled as the parser settles it.
  subtype_ref record(const char *text, std::initializer_list<subtype_ref> components, bool is_tagged = false,
                     bool is_limited = false) {
    subtype_sym_ref sym = type_sym(text);
    subtype_ref r = new_record_first_subtype(sym, NULL_REGION_REF, false, is_tagged, is_limited);
    bind(sym, r);
    int n = 0;
    for (subtype_ref type : components) {
      std::string c = "C" + std::to_string(++n);
      vis_enter_region(record_subtype_region(r), REGION_AFTER_FORMAL_PART);
      obj_sym_ref comp = new_component_sym(name(c.c_str()), false);
      comp.sym_ref_sym->obj_sym_subtype = type;
      vis_declare(obj_sym_to_sym(comp));
      add_to_comp_list(record_subtype_comp_list(r), comp);
      vis_exit_region();
    }
    init_composite_type_limitedness_and_extra_ops(r);
    return r;
  }
  // A private type of P, completed in P's private part by `full` when given.
  subtype_ref private_type(const char *text, bool is_limited) {
    subtype_sym_ref sym = type_sym(text);
    subtype_ref t = new_private_first_subtype(sym, NULL_REGION_REF, false, false, is_limited);
    bind(sym, t);
    return t;
  }
  void complete(subtype_ref partial, subtype_ref full, const char *text) {
    subtype_sym_ref full_sym = new_subtype_sym(name(text));
    vis_introduce_without_homograph_check(subtype_sym_to_sym(full_sym));
    vis_make_introduced_declarations_visible();
    bind(full_sym, full);
    set_subtype_completion_of(full, partial);
  }

  // A subprogram of P with one parameter of each given type (and a result
  // when given), declared and made primitive as a declaration in P's
  // specification is.
  subp_sym_ref subprogram(const char *text, std::initializer_list<subtype_ref> formals,
                          subtype_ref result = NULL_SUBTYPE_REF) {
    region_ref parameters = new_empty_region(NULL_SYM_REF, 1, false, 2);
    int n = 0;
    for (subtype_ref type : formals) {
      std::string f = "X" + std::to_string(++n);
      obj_sym_ref formal = new_formal_param_sym(name(mr_strdup(mr_current_heap, f.c_str())));
      formal.sym_ref_sym->obj_sym_subtype = type;
      introduce_sym_in_region(obj_sym_to_sym(formal), parameters);
    }
    profile_ref profile = new_profile(parameters);
    set_profile_return_subtype(profile, result);
    calculate_profile_type_signature(profile);
    subp_sym_ref subp = new_subp_sym(name(text));
    subp.sym_ref_sym->profile = profile;
    vis_declare(subp_sym_to_sym(subp));
    return subp;
  }
  void make_primitive(subtype_ref type, subp_sym_ref subp) {
    set_subp_is_primitive_on_type(subp, type);
    subtype_add_primitive_subprogram(type, subp);
  }
  std::vector<subp_sym_ref> primitives(subtype_ref type) {
    std::vector<subp_sym_ref> all;
    primitive_subp_iterator iterator;
    start_primitive_subp_iterator(&iterator, type);
    subp_sym_ref next;
    while (get_next_primitive_subp(&iterator, &next)) all.push_back(next);
    EXPECT_EQ(next.sym_ref_sym, nullptr);
    return all;
  }
};

TEST_F(Primitives, TaggedOperationsGetSlotsAndAnOverridingTakesTheInheritedSlot) {
  subtype_ref root = record("Root", {}, true);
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
    EXPECT_EQ(inherited_subp_implemented_by(inherited[1]).sym_ref_sym, over.sym_ref_sym);
    EXPECT_EQ(subtype_number_of_dispatching_operations(ext), 2);

    // A new operation of Ext takes the next slot.
    subp_sym_ref op3 = subprogram("Op3", {ext});
    make_primitive(ext, op3);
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
    subp_sym_ref twice = subprogram("Twice", {int_type}, int_type);
    make_primitive(int_type, twice);
    subtype_ref d = derive("D", int_type);
    subtype_inherit_primitive_subprograms(d);
    std::vector<subp_sym_ref> inherited = primitives(d);
    ASSERT_EQ(inherited.size(), 1u);
    EXPECT_TRUE(subp_is_inherited(inherited[0]));
    EXPECT_EQ(profile_calling_convention(subp_profile(inherited[0])), CONVENTION_INTRINSIC);
    EXPECT_TRUE(subtypes_are_of_same_type(profile_return_subtype_with_improve(subp_profile(inherited[0])), d));
    EXPECT_EQ(inherited_subp_implemented_by(inherited[0]).sym_ref_sym, twice.sym_ref_sym);

    subp_sym_ref own = subprogram("Twice", {d}, d);
    make_primitive(d, own);
    std::vector<subp_sym_ref> now = primitives(d);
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
  EXPECT_FALSE(subtype_has_user_defined_primitives(colour));
  EXPECT_FALSE(subtype_has_user_defined_primitives(integer));
  make_primitive(colour, subprogram("Next", {colour}, colour));
  EXPECT_TRUE(subtype_has_user_defined_primitives(colour));

  // The derived type inherits the literals as enumeration literals of its
  // own, with the parent's positions.
  subtype_ref shade = derive("Shade", colour);
  subtype_inherit_primitive_subprograms(shade);
  std::vector<subp_sym_ref> inherited = primitives(shade);
  ASSERT_EQ(inherited.size(), 3u);
  EXPECT_EQ(subp_kind(inherited[0]), SUBP_KIND_ENUMERAL);
  EXPECT_EQ(subp_enumeral_position(inherited[1]), 1);
  EXPECT_EQ(subp_kind(inherited[2]), SUBP_KIND_PLAIN);
  EXPECT_TRUE(subtype_has_user_defined_primitives(shade));
}

}  // namespace
