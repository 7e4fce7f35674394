// Links between subprogram bodies, declarations, stubs and renamings, and
// the marks of bodies needed out of line.
#include <gtest/gtest.h>

#include "heap.h"
#include "lex.h"
#include "subp_body.h"
#include "sym_internal.h"

namespace {

designator_ptr name(const char *text) { return new_dummy_designator(text, srcpos_make(1, 1, 1)); }

// A compilation unit with its visibility stack, a region standing for
// package Standard and a library package on top.
class SubpBodyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    token_initialize_lexer();
    symbols_reset_state();
    heap_ = mr_new_heap();
    saved_heap_ = mr_the_current_heap;
    mr_the_current_heap = heap_;
    current_comp_unit = cu_new_comp_unit();
    current_comp_unit->memory_pool = heap_;
    vis_initialize();
    vis_enter_region(new_empty_region(NULL_SYM_REF, 0, false, NESTING_LEVEL_OF_STANDARDS_REGION), 0);
    pkg_ = new_pkg_sym(name("P"));
    vis_declare(pkg_sym_to_sym(pkg_));
    vis_enter_region(pkg_region(pkg_), 0);
  }
  void TearDown() override {
    symbols_reset_state();
    mr_the_current_heap = saved_heap_;
    mr_return_heap(heap_);
  }

  // A parameterless procedure declared in the current region.
  static subp_sym_ref declare(const char *text) {
    subp_sym_ref subp = new_subp_sym(name(text));
    vis_declare(subp_sym_to_sym(subp));
    return subp;
  }
  // A procedure body introduced into the current region.
  static subp_sym_ref body(const char *text) {
    subp_sym_ref b = new_subp_body_sym(name(text));
    vis_introduce_without_homograph_check(subp_sym_to_sym(b));
    vis_make_introduced_declarations_visible();
    return b;
  }
  static subp_sym_ref renaming_of(const char *text, subp_sym_ref renamed) {
    subp_sym_ref r = new_subp_renaming_sym(name(text));
    tree_ref tree = {nullptr, new_sym_tree(srcpos_make(1, 1, 1), subp_sym_to_sym(renamed))};
    set_subp_is_renaming_of(r, tree);
    return r;
  }

  heap_struct *heap_ = nullptr;
  heap_struct *saved_heap_ = nullptr;
  pkg_sym_ref pkg_ = NULL_PKG_SYM_REF;
};

TEST_F(SubpBodyTest, BodyCompletesItsDeclaration) {
  subp_sym_ref decl = declare("Q");
  subp_sym_ref b = body("Q");
  EXPECT_FALSE(subp_is_completion(b));
  set_subp_spec_from_body(b, decl);
  EXPECT_TRUE(subp_is_completion(b));
  EXPECT_EQ(subp_spec_from_body(b).sym_ref_sym, decl.sym_ref_sym);
  EXPECT_FALSE(subp_is_completion(decl));
  // A body and its declaration denote one declaration; two bodies of the
  // same declaration do not (only the first side is replaced).
  EXPECT_TRUE(subp_syms_denote_same_declaration(b, decl));
  EXPECT_TRUE(subp_syms_denote_same_declaration(decl, b));
  subp_sym_ref other = body("Q");
  set_subp_spec_from_body(other, decl);
  EXPECT_FALSE(subp_syms_denote_same_declaration(b, other));
  EXPECT_FALSE(subp_syms_denote_same_declaration(b, declare("R")));
  EXPECT_FALSE(is_null_region_ref(subp_body_region(b)));
}

TEST_F(SubpBodyTest, RenamingsAreFollowedToTheSubprogramFinallyReached) {
  subp_sym_ref target = declare("Target");
  subp_sym_ref first = renaming_of("First", target);
  subp_sym_ref second = renaming_of("Second", first);
  EXPECT_TRUE(subp_is_trivial_renaming(first));
  EXPECT_TRUE(subp_is_trivial_renaming(second));
  EXPECT_FALSE(subp_is_trivial_renaming(target));
  EXPECT_EQ(subp_renaming_directly_implemented_by(second).sym_ref_sym, first.sym_ref_sym);
  EXPECT_EQ(subp_renaming_implemented_by(second).sym_ref_sym, target.sym_ref_sym);
  EXPECT_FALSE(subp_is_renaming_as_body(second));
}

TEST_F(SubpBodyTest, RenamingAsBodyCompletesAnUnfrozenDeclaration) {
  subp_sym_ref decl = declare("Q");
  subp_sym_ref target = declare("Target");
  subp_sym_ref r = renaming_of("Q", target);
  EXPECT_FALSE(subp_is_completed_with_renaming_as_body(decl));
  set_subp_is_renaming_as_body(r, decl);
  EXPECT_TRUE(subp_is_renaming_as_body(r));
  EXPECT_TRUE(subp_is_completion(r));
  EXPECT_EQ(subp_spec_from_renaming_as_body(r).sym_ref_sym, decl.sym_ref_sym);
  EXPECT_TRUE(subp_is_completed_with_renaming_as_body(decl));
  EXPECT_TRUE(subp_syms_denote_same_declaration(r, decl));
}

// P1 (a library-level body) encloses the body of P2, which declares P3.
TEST_F(SubpBodyTest, OutOfLineMarkPropagatesToEnclosingBodies) {
  subp_sym_ref p1 = body("P1");
  vis_enter_region(subp_region(p1), REGION_BEGIN_BODY_PART);
  subp_sym_ref p2 = body("P2");
  vis_enter_region(subp_region(p2), REGION_BEGIN_BODY_PART);
  subp_sym_ref p3 = declare("P3");
  mark_subp_as_needing_out_of_line_body(p3);
  EXPECT_TRUE(p3.sym_ref_sym->needs_out_of_line_body);
  EXPECT_TRUE(p2.sym_ref_sym->needs_out_of_line_body);
  EXPECT_TRUE(p2.sym_ref_sym->body_info->has_nested_out_of_line_bodies);
  EXPECT_TRUE(p1.sym_ref_sym->needs_out_of_line_body);
  EXPECT_TRUE(p1.sym_ref_sym->body_info->has_nested_out_of_line_bodies);
  // The walk stops at the first enclosing body already marked.
  p1.sym_ref_sym->body_info->has_nested_out_of_line_bodies = 0;
  mark_subp_as_needing_out_of_line_body(declare("P4"));
  EXPECT_FALSE(p1.sym_ref_sym->body_info->has_nested_out_of_line_bodies);
  vis_exit_region();
  vis_exit_region();
}

TEST_F(SubpBodyTest, CallsMarkTheImplementationUnlessImportedOrInlined) {
  subp_sym_ref plain = declare("Plain");
  mark_subp_as_being_called(renaming_of("Via", plain));
  EXPECT_TRUE(plain.sym_ref_sym->needs_out_of_line_body);

  subp_sym_ref imported = declare("Imported");
  specify_sym_is_imported(subp_sym_to_sym(imported));
  mark_subp_as_being_called(imported);
  EXPECT_FALSE(imported.sym_ref_sym->needs_out_of_line_body);

  // An inline subprogram called from outside its body is not marked; a
  // call from inside it is.
  subp_sym_ref in = body("In");
  specify_subp_inline(subp_sym_to_sym(in));
  mark_subp_as_being_called(in);
  EXPECT_FALSE(in.sym_ref_sym->needs_out_of_line_body);
  vis_enter_region(subp_region(in), REGION_BEGIN_BODY_PART);
  mark_subp_as_being_called(in);
  vis_exit_region();
  EXPECT_TRUE(in.sym_ref_sym->needs_out_of_line_body);

  subp_sym_ref taken = declare("Taken");
  mark_subp_as_having_address_taken(renaming_of("Alias", taken));
  EXPECT_TRUE(taken.sym_ref_sym->needs_out_of_line_body);
}

}  // namespace
