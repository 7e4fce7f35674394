// Generic unit symbols, augmented copies of generic library units, and the
// lists of instances and stubs that find recursive instantiation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "diag.h"
#include "heap.h"
#include "lex.h"
#include "sym_internal.h"

namespace {

designator_ptr name(const char *text, uint32_t line = 1) { return new_dummy_designator(text, srcpos_make(line, 1, 1)); }

// A compilation unit with package Standard's region on its visibility
// stack and a library package P whose region is open.
class GenericTest : public ::testing::Test {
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
    current_comp_unit->augmented_sym_map = new_aug_mapping_table();
    vis_enter_region(new_empty_region(NULL_SYM_REF, 0, false, NESTING_LEVEL_OF_STANDARDS_REGION), 0);
    pkg_ = new_pkg_sym(name("P"));
    vis_declare(pkg_sym_to_sym(pkg_));
    vis_enter_region(pkg_region(pkg_), 0);
  }
  void TearDown() override {
    current_comp_unit = nullptr;
    symbols_reset_state();
    mr_the_current_heap = saved_heap_;
    mr_return_heap(heap_);
  }

  // A generic package with its current instance, declared in P.
  generic_sym_ref generic_pkg(const char *text, bool library_unit = false) {
    generic_sym_ref g = new_generic_sym(name(text), SYM_KIND_GENERIC_PKG);
    vis_declare(generic_sym_to_sym(g));
    pkg_sym_ref instance = new_pkg_current_instance(name(text), generic_formal_part_region(g));
    set_sym_current_instance(generic_sym_to_sym(g), pkg_sym_to_sym(instance));
    if (library_unit) {
      comp_unit_ptr cu = cu_new_comp_unit();
      cu->sym = generic_sym_to_sym(g);
      set_generic_comp_unit(g, cu);
    }
    return g;
  }
  // An instance of `g` whose name is on the given line.
  sym_ref instance_of(generic_sym_ref g, uint32_t line) {
    return pkg_sym_to_sym(new_pkg_current_instance(name("I", line), generic_formal_part_region(g)));
  }

  heap_struct *heap_ = nullptr;
  heap_struct *saved_heap_ = nullptr;
  pkg_sym_ref pkg_ = NULL_PKG_SYM_REF;
};

std::string captured(const std::function<void()> &action) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  action();
  std::string out = testing::internal::GetCapturedStdout();
  return testing::internal::GetCapturedStderr() + out;
}

TEST_F(GenericTest, FormalPartRegionsOfDeclarationsBodiesAndRenamings) {
  region_ref current = vis_current_region();
  struct {
    sym_kind_enum kind;
    int extra_accessibility;
  } cases[] = {{SYM_KIND_GENERIC_PKG, 0}, {SYM_KIND_GENERIC_SUBP, 1}};
  for (const auto &c : cases) {
    generic_sym_ref g = new_generic_sym(name("G"), c.kind);
    region_ref formals = generic_formal_part_region(g);
    ASSERT_NE(formals.region_ref_region, nullptr);
    EXPECT_EQ(sym_kind(generic_sym_to_sym(g)), c.kind);
    EXPECT_EQ(region_accessibility_level(formals), region_accessibility_level(current) + c.extra_accessibility);
    EXPECT_EQ(region_nesting_level(formals), region_nesting_level(current) + 1);
    EXPECT_TRUE(region_is_within_generic(formals));
    EXPECT_EQ(region_containing_sym(formals).sym_ref_sym, generic_sym_to_sym(g).sym_ref_sym);
    EXPECT_FALSE(generic_is_pure(g));
    EXPECT_TRUE(srcpos_is_null(generic_end_position(g)));
    EXPECT_FALSE(generic_is_renaming(g));

    // The body shares the declaration's formal part; its declaration is
    // found through that region.
    generic_sym_ref body = new_generic_body_sym(g);
    EXPECT_EQ(sym_kind(generic_sym_to_sym(body)), c.kind);
    EXPECT_EQ(generic_formal_part_region(body).region_ref_region, formals.region_ref_region);
    EXPECT_EQ(generic_spec_from_body(body).sym_ref_sym, g.sym_ref_sym);
  }

  // A renaming (and a renaming of it) acts as the renamed generic; a body of
  // a generic that renames a pure one is pure.
  generic_sym_ref g = generic_pkg("G");
  set_generic_pure(g);
  generic_sym_ref r1 = new_generic_sym_no_region(name("R1"), SYM_KIND_GENERIC_PKG);
  EXPECT_EQ(generic_formal_part_region(r1).region_ref_region, nullptr);
  set_generic_renames(r1, g);
  generic_sym_ref r2 = new_generic_sym_no_region(name("R2"), SYM_KIND_GENERIC_PKG);
  set_generic_renames(r2, r1);
  EXPECT_TRUE(generic_is_renaming(r2));
  EXPECT_EQ(generic_renames(r2).sym_ref_sym, r1.sym_ref_sym);
  EXPECT_EQ(generic_formal_part_region(r2).region_ref_region, generic_formal_part_region(g).region_ref_region);
  EXPECT_TRUE(generic_is_pure(r2));
  EXPECT_EQ(sym_current_instance(generic_sym_to_sym(r2)).sym_ref_sym,
            sym_current_instance(generic_sym_to_sym(g)).sym_ref_sym);
  EXPECT_FALSE(generic_requires_completion(r2));
  EXPECT_TRUE(generic_is_pure(new_generic_body_sym(r2)));
  set_generic_end_position(g, srcpos_make(7, 3, 40));
  std::string printed = captured([&] { print_generic(r2); });
  EXPECT_NE(printed.find(" generic_sym_formal_part_region: "), std::string::npos) << printed;
  EXPECT_NE(printed.find(" PURE "), std::string::npos) << printed;
  EXPECT_EQ(printed.find("end position"), std::string::npos) << printed;  // the renaming's own is unset
  printed = captured([&] { print_generic(g); });
  EXPECT_NE(printed.find("end position:  at line 7 column 3\n"), std::string::npos) << printed;
  EXPECT_EQ(captured([] { print_generic(NULL_GENERIC_SYM_REF); }), " -- NULL GENERIC");
  EXPECT_TRUE(generic_syms_denote_same_declaration(g, g));
  EXPECT_FALSE(generic_syms_denote_same_declaration(g, generic_pkg("Other")));
}

TEST_F(GenericTest, AugmentedGenericsAreOnePerUnitWhateverTheContext) {
  generic_sym_ref g = generic_pkg("G", true);
  context_ptr one = new_formal_context(2);
  context_ptr two = new_formal_context(3);
  ASSERT_NE(one, two);

  sym_ref first = NULL_SYM_REF;
  sym_ref again = NULL_SYM_REF;
  EXPECT_TRUE(add_to_aug_mapping_table({one, generic_sym_to_sym(g).sym_ref_sym}, &first));
  EXPECT_FALSE(add_to_aug_mapping_table({two, generic_sym_to_sym(g).sym_ref_sym}, &again));
  ASSERT_NE(first.sym_ref_sym, nullptr);
  EXPECT_EQ(again.sym_ref_sym, first.sym_ref_sym);
  EXPECT_EQ(aug_mapping_lookup(generic_sym_to_sym(g)).sym_ref_sym, first.sym_ref_sym);

  // The copy: augmented, its own region over the current instance's region,
  // owned by the copy; the formal part is still the source's.
  generic_sym_ref copy = sym_to_generic_sym(first);
  EXPECT_TRUE(sym_is_augmented(first));
  EXPECT_EQ(sym_unaugmented_sym(first).sym_ref_sym, generic_sym_to_sym(g).sym_ref_sym);
  EXPECT_EQ(generic_formal_part_region(copy).region_ref_region, generic_formal_part_region(g).region_ref_region);
  region_ref own = generic_augmented_region(copy);
  ASSERT_NE(own.region_ref_region, nullptr);
  EXPECT_NE(own.region_ref_region, generic_formal_part_region(g).region_ref_region);
  EXPECT_EQ(region_containing_sym(own).sym_ref_sym, first.sym_ref_sym);

  // A package seen through two contexts gets two copies.
  pkg_sym_ref lib = new_pkg_sym(name("Lib"));
  comp_unit_ptr lib_cu = cu_new_comp_unit();
  lib_cu->sym = pkg_sym_to_sym(lib);
  set_pkg_comp_unit(lib, lib_cu);
  sym_ref p1 = NULL_SYM_REF;
  sym_ref p2 = NULL_SYM_REF;
  EXPECT_TRUE(add_to_aug_mapping_table({one, pkg_sym_to_sym(lib).sym_ref_sym}, &p1));
  EXPECT_TRUE(add_to_aug_mapping_table({two, pkg_sym_to_sym(lib).sym_ref_sym}, &p2));
  EXPECT_NE(p1.sym_ref_sym, p2.sym_ref_sym);

  // The augmented region of a renaming is that of the renamed generic's copy.
  generic_sym_ref r = new_generic_sym_no_region(name("R"), SYM_KIND_GENERIC_PKG);
  comp_unit_ptr r_cu = cu_new_comp_unit();
  r_cu->sym = generic_sym_to_sym(r);
  set_generic_comp_unit(r, r_cu);
  set_generic_renames(r, copy);
  EXPECT_EQ(generic_renames(r).sym_ref_sym, g.sym_ref_sym);  // stored unaugmented
  sym_ref r_copy = NULL_SYM_REF;
  EXPECT_TRUE(add_to_aug_mapping_table(generic_sym_to_sym(r), &r_copy));
  EXPECT_EQ(generic_augmented_region(sym_to_generic_sym(r_copy)).region_ref_region, own.region_ref_region);

  std::string table = captured([] { print_aug_mapping_table(); });
  EXPECT_NE(table.find("AUG MAPPING TABLE: "), std::string::npos) << table;
  EXPECT_NE(table.find("        G\n"), std::string::npos) << table;
  EXPECT_NE(table.find("        Lib\n"), std::string::npos) << table;
}

TEST_F(GenericTest, ListsOfInstancesAndStubsNest) {
  auto current = [] { return static_cast<inst_and_stub_list_ptr>(current_comp_unit->inst_and_stub_list); };
  // With no current list nothing is recorded, and popping says so.
  add_stub_to_current_inst_and_stub_list(pkg_sym_to_sym(pkg_));
  EXPECT_EQ(current(), nullptr);
  int infos = get_msg_count(INFO_MSG);
  pop_current_inst_and_stub_list();
  EXPECT_EQ(get_msg_count(INFO_MSG), infos + 1);

  // A compilation-unit-level generic's list stays current after it ends; a
  // nested generic's list gives way to the enclosing one.
  generic_sym_ref outer = generic_pkg("Outer", true);
  create_inst_and_stub_list_for_generic(outer);
  inst_and_stub_list_ptr outer_list = current();
  ASSERT_NE(outer_list, nullptr);
  EXPECT_EQ(generic_inst_and_stub_list(outer), outer_list);
  generic_sym_ref inner = generic_pkg("Inner");
  create_inst_and_stub_list_for_generic(inner);
  EXPECT_NE(current(), outer_list);
  sym_ref stub = pkg_sym_to_sym(new_pkg_body_sym(name("S")));
  add_stub_to_current_inst_and_stub_list(stub);
  ASSERT_NE(generic_inst_and_stub_list(inner)->inst_list_last, nullptr);
  EXPECT_EQ(generic_inst_and_stub_list(inner)->inst_list_last->inst_link_sym.sym_ref_sym, stub.sym_ref_sym);
  pop_current_inst_and_stub_list();
  EXPECT_EQ(current(), outer_list);
  EXPECT_EQ(outer_list->inst_list_last, nullptr);
  pop_current_inst_and_stub_list();
  EXPECT_EQ(current(), outer_list);

  // A subunit of the generic's body starts an empty list of its own for the
  // generic's declaration.
  comp_unit_ptr parent = current_comp_unit;
  comp_unit_ptr saved = current_comp_unit;
  current_comp_unit = cu_new_comp_unit();
  create_inst_and_stub_list_for_subunit(parent);
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(current()->inst_list_enclosing_generic.sym_ref_sym, outer.sym_ref_sym);
  EXPECT_EQ(current()->inst_list_last, nullptr);
  EXPECT_EQ(current()->inst_list_enclosing_list, nullptr);
  current_comp_unit = saved;
}

TEST_F(GenericTest, RecursiveInstantiationIsReportedOnceItClosesTheCycle) {
  generic_sym_ref g = generic_pkg("G");
  generic_sym_ref h = generic_pkg("H");
  // H's declaration instantiates G (line 3): no cycle yet.
  create_inst_and_stub_list_for_generic(h);
  sym_ref g_in_h = instance_of(g, 3);
  EXPECT_EQ(captured([&] { check_instantiation_for_recursion(g_in_h, g); }), "");
  ASSERT_NE(generic_inst_and_stub_list(h)->inst_list_last, nullptr);
  pop_current_inst_and_stub_list();

  // G's body instantiates H (line 9), directly and through a renaming; and
  // G itself.
  generic_sym_ref g_body = new_generic_body_sym(g);
  create_inst_and_stub_list_for_generic(g_body);
  generic_sym_ref h_renamed = new_generic_sym_no_region(name("HR"), SYM_KIND_GENERIC_PKG);
  set_generic_renames(h_renamed, h);
  const std::string chain = "Recursion: G instantiated on line 3 of file standard.ada";
  const std::string closing = "Indirect recursive instantiation of enclosing generic G";
  struct {
    generic_sym_ref instantiated;
    bool through_chain;
  } cases[] = {{h, true}, {h_renamed, true}, {g, false}};
  for (const auto &c : cases) {
    std::string said = captured([&] { check_instantiation_for_recursion(instance_of(c.instantiated, 9), c.instantiated); });
    EXPECT_EQ(said.find(chain) != std::string::npos, c.through_chain) << said;
    size_t at = said.find(closing);
    EXPECT_NE(at, std::string::npos) << said;
    if (c.through_chain) {
      EXPECT_LT(said.find(chain), at) << said;
    }
    EXPECT_NE(said.find("12.3(19)"), std::string::npos) << said;
  }
  // None of the recursive instances was recorded.
  EXPECT_EQ(generic_inst_and_stub_list(g_body)->inst_list_last, nullptr);
  pop_current_inst_and_stub_list();
}

TEST_F(GenericTest, DiamondsOfInstantiationsAreSearchedOnce) {
  // D(i) instantiates D(i-1) and D(i-2): 2^40 paths, 40 generics. E's body
  // instantiates D39; the search ends at once, and finds E when D0
  // instantiates it.
  generic_sym_ref e = generic_pkg("E");
  for (bool d0_instantiates_e : {false, true}) {
    std::vector<generic_sym_ref> d;
    for (int i = 0; i < 40; i++) {
      d.push_back(generic_pkg(("D" + std::to_string(i)).c_str()));
      create_inst_and_stub_list_for_generic(d.back());
      if (i == 0 && d0_instantiates_e) {
        // Recorded directly: E is not yet enclosing anything.
        inst_and_stub_list_ptr list = generic_inst_and_stub_list(d.back());
        auto *link = static_cast<inst_link_ptr>(mr_alloc(mr_the_current_heap, sizeof(inst_link_struct)));
        *link = {list->inst_list_last, instance_of(e, 5)};
        list->inst_list_last = link;
      }
      for (int back = 1; back <= 2 && back <= i; back++) {
        generic_sym_ref used = d[static_cast<size_t>(i - back)];
        check_instantiation_for_recursion(instance_of(used, 2), used);
      }
      pop_current_inst_and_stub_list();
    }
    generic_sym_ref e_body = new_generic_body_sym(e);
    create_inst_and_stub_list_for_generic(e_body);
    std::string said = captured([&] { check_instantiation_for_recursion(instance_of(d.back(), 9), d.back()); });
    pop_current_inst_and_stub_list();
    EXPECT_EQ(said.find("Indirect recursive instantiation of enclosing generic E") != std::string::npos,
              d0_instantiates_e)
        << said;
    EXPECT_EQ(said.find("Recursion: E instantiated on line 5") != std::string::npos, d0_instantiates_e) << said;
  }
}

}  // namespace
