// The compilation-unit side of the library interface: lookups of loaded
// units by name, body-ness and view; units that may not share a file;
// the no-dependents list and the reclamation of compilation-unit heaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deps.h"
#include "heap.h"
#include "lci_units.h"
#include "pl_fixture.h"

namespace {

// The fixture gives each test a library in the base class's directory and the compilation-unit
// layer on top of it. Tests start a source, add units to it with unit(), finish the source and
// then look at what stays loaded. Most of that state is global, which is why TearDown clears so
// much.
class LciUnitsTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    lci_install_comp_unit_layer(false);
    lci_set_library(library(""));
  }
  // Undoes SetUp from the top layer down. Units still saved are removed first, while their records
  // and the library still exist; the global pointers are then cleared so that the next test does
  // not start with units or a library of this one.
  void TearDown() override {
    for (comp_unit_ptr cu : made_)
      if (cu->unit_info != nullptr && saved_comp_unit(cu)) cu_remove_saved_comp_unit(cu);
    current_comp_unit = nullptr;
    lci_set_current_source_null();
    lci_reset_state();
    lci_units_reset_state();
    main_lib = nullptr;
    lci_set_current_lib(nullptr);
    LibraryTest::TearDown();
  }

  // One compilation unit of the current source, named and finished.
  comp_unit_ptr unit(const char *name, unit_kind_enum kind) {
    // Makes a new current unit and current_unit_info, which the lines below fill in. Name and kind
    // must be set before lci_finish_comp_unit. The pointer is taken before finishing, so the
    // caller gets this unit whatever becomes current later.
    lci_new_comp_unit();
    comp_unit_ptr cu = current_comp_unit;
    cu->is_limited = kind == LIM_PKG_DECL;
    lti_set_unit_name(name, current_unit_info);
    lti_set_unit_kind(kind, current_unit_info);
    lci_finish_comp_unit();
    made_.push_back(cu);
    return cu;
  }

  // Units made by unit(), in order. The pointers are not owned; TearDown uses them to find the
  // units that are still saved.
  std::vector<comp_unit_ptr> made_;
};

TEST_F(LciUnitsTest, LookupsByNameBodyAndView) {
  lci_start_source("a.ads", "");
  comp_unit_ptr decl = unit("Q", PKG_DECL);
  comp_unit_ptr body = unit("Q", PKG_BODY);
  comp_unit_ptr limited = unit("P", LIM_PKG_DECL);
  comp_unit_ptr stale = unit("S", PKG_DECL);
  // S stays loaded but is marked invalid, so a lookup by its name must answer null just as for a
  // name never seen.
  lti_set_unit_invalid(true, stale->unit_info);

  // The same answers are wanted wherever the units are held, so the checks are run three times.
  // Lower-case "q" and "p" show that case is ignored.
  auto check = [&](const char *when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(lci_find_comp_unit("q", false), decl);
    EXPECT_EQ(lci_find_comp_unit("Q", true), body);
    EXPECT_EQ(lci_find_comp_unit_any_view("p", false, false), limited);
    // P exists only as a limited view. With the last argument true that view is not accepted, so
    // the answer is null rather than the unit found one line above.
    EXPECT_EQ(lci_find_comp_unit_any_view("P", false, true), nullptr);
    EXPECT_EQ(lci_find_comp_unit("S", false), nullptr);
    EXPECT_EQ(lci_find_comp_unit("Nothing", false), nullptr);
  };
  check("among the current source's units");
  EXPECT_EQ(lci_finish_source(0), 0);
  lci_start_source("b.ads", "");
  check("saved at the end of the source, from another source");
  lci_set_current_source_null();
  check("saved, with no current source");
}

TEST_F(LciUnitsTest, UnitsThatMayNotShareAFile) {
  // Two kinds given in turn to one unit name in one file, and whether the second must be refused.
  // A declaration may be joined by its own body, or a limited view by the full declaration; a
  // package declaration followed by a subprogram body is refused.
  struct Case {
    unit_kind_enum first, second;
    bool refused;
  } cases[] = {
      {PKG_DECL, PKG_BODY, false},      {PKG_DECL, PKG_DECL, true},  {SUBP_DECL, SUBP_BODY, false},
      {SUBP_GENERIC, SUBP_BODY, false}, {SUBP_BODY, SUBP_BODY, true}, {LIM_PKG_DECL, PKG_DECL, false},
      {PKG_BODY, PKG_BODY, true},       {PKG_DECL, SUBP_BODY, true},
  };
  int n = 0;
  for (const Case &c : cases) {
    // Each case gets a file of its own, f0.ada, f1.ada and so on, so that units of an earlier case
    // cannot clash with it.
    std::string file = "f" + std::to_string(n++) + ".ada";
    SCOPED_TRACE(file + " " + unit_kind_enum2str(c.first) + " then " + unit_kind_enum2str(c.second));
    lci_start_source(file.c_str(), "");
    testing::internal::CaptureStderr();
    // "U" and "u" differ in case only, so the refused cases also show that names are compared
    // without regard to case.
    unit("U", c.first);
    unit("u", c.second);
    std::string err = testing::internal::GetCapturedStderr();
    const char text[] = "The same unit cannot appear more than once in a file";
    EXPECT_EQ(err.find(text) != std::string::npos, c.refused) << err;
    if (c.refused) {
      EXPECT_NE(err.find("LRM:10.1(4)"), std::string::npos) << err;
    }
    EXPECT_EQ(lti_source_invalid(current_src_info), c.refused);
    int listed = 0;
    for (unit_info_list_struct *u = current_src_info->unit_info_list_head; u != nullptr; u = u->next_unit_info)
      listed++;
    EXPECT_EQ(listed, 2);  // a refused duplicate is still listed
    lci_finish_source(c.refused ? 10 : 0);
  }
}

TEST_F(LciUnitsTest, ReclaimsOldestSourceNothingDependsOn) {
  lci_start_source("a.ads", "");
  comp_unit_ptr a = unit("A", PKG_DECL);
  lci_finish_source(0);
  lci_start_source("b.ads", "");
  comp_unit_ptr b = unit("B", PKG_DECL);
  // Starts as true so that the check below proves the call itself cleared it.
  bool errors = true;
  lci_add_dependency(SEM_DEPENDENCY, a, nullptr, &errors);  // B is the only dependent of A
  EXPECT_FALSE(errors);
  lci_finish_source(0);
  lci_start_source("c.ads", "");
  comp_unit_ptr c = unit("C", PKG_DECL);
  lci_finish_source(0);
  lci_prevent_reclamation(c);  // pinned: never reclaimed

  source_info_struct *a_src = a->unit_info->source_info;
  // The one reference is B's dependence, which keeps a.ads off the list of sources that may be
  // reclaimed.
  EXPECT_EQ(a_src->ref_count, 1);
  ASSERT_NE(no_dependents_list_head, nullptr);
  EXPECT_EQ(no_dependents_list_head, no_dependents_list_tail);  // only b.ads is eligible

  lci_start_source("d.ads", "");
  unit("D", PKG_DECL);
  // One call gives back one source. Of the four, a.ads has a dependent, c.ads is pinned and d.ads
  // is current, which leaves b.ads.
  EXPECT_EQ(lci_reclaim_comp_units(), 1);  // b.ads
  EXPECT_EQ(b->memory_pool, nullptr);
  EXPECT_EQ(lci_find_comp_unit("B", false), nullptr);
  // Reclaiming B also dropped its reference to a.ads, so the count goes from 1 to 0 and the next
  // call can take A.
  EXPECT_EQ(a_src->ref_count, 0);
  EXPECT_EQ(lci_find_comp_unit("A", false), a);  // eligible now, still loaded
  EXPECT_EQ(lci_reclaim_comp_units(), 1);        // a.ads, made eligible by the last call
  EXPECT_EQ(lci_find_comp_unit("A", false), nullptr);
  EXPECT_EQ(lci_reclaim_comp_units(), 0);  // c.ads is pinned, d.ads current
  EXPECT_EQ(lci_find_comp_unit("C", false), c);
  EXPECT_NE(c->memory_pool, nullptr);
  // The units stay registered: they are analysed again when needed.
  EXPECT_NE(lbh_lookup_source_info(lti_lib_source_hashtbl(main_lib), "b.ads"), nullptr);
}

TEST_F(LciUnitsTest, OnlyTheCurrentSourceInTheListGivesNothing) {
  lci_start_source("e.ads", "");
  unit("E", PKG_DECL);
  source_info_struct *e = current_src_info;
  lci_finish_source(0);
  ASSERT_NE(no_dependents_list_tail, nullptr);
  // Makes e.ads current again while it is in the list. The call must then answer 0 and leave E
  // loaded.
  lci_set_current_source(e);
  EXPECT_EQ(lci_reclaim_comp_units(), 0);
  EXPECT_NE(lci_find_comp_unit("E", false), nullptr);
}

TEST_F(LciUnitsTest, SmallestHeapLimitReclaimsOlderUnitsNeverTheCurrent) {
  std::vector<comp_unit_ptr> older;
  for (int i = 0; i < 4; i++) {
    std::string file = "s" + std::to_string(i) + ".ads", name = "S" + std::to_string(i);
    lci_start_source(file.c_str(), "");
    comp_unit_ptr cu = unit(name.c_str(), PKG_DECL);
    // Gives each older unit a sizeable heap of its own, so that there is something to win back
    // later.
    for (int k = 0; k < 8; k++) mr_alloc(cu->memory_pool, MR_MAX_ALLOC);
    older.push_back(cu);
    lci_finish_source(0);
  }
  lci_start_source("main.adb", "");
  comp_unit_ptr current = unit("Main", SUBP_BODY);
  // The heap limit is global; it is kept here and put back before the checks.
  int32_t saved_size = host_heap_size;
  int32_t before = successful_reclamations;
  mr_set_reclamation_function(lci_reclaim_comp_units);
  mr_set_heap_size(1);
  mr_set_tracking_memory_allocations(1);
  // With a limit of 1, allocations for the current unit press the allocator into calling the
  // reclamation function. The older sources are finished and nothing depends on them, so they can
  // go; Main must survive although it is the one growing.
  for (int k = 0; k < 64; k++) mr_alloc(current->memory_pool, MR_MAX_ALLOC);
  mr_set_tracking_memory_allocations(0);
  mr_set_reclamation_function(nullptr);
  mr_set_heap_size(saved_size);
  EXPECT_GT(successful_reclamations, before);
  EXPECT_NE(current->memory_pool, nullptr);
  EXPECT_EQ(lci_find_comp_unit("Main", true), current);
  // Only S0 is checked, since the test does not fix how many of the four sources are reclaimed.
  EXPECT_EQ(older[0]->memory_pool, nullptr);  // oldest first
  EXPECT_EQ(lci_find_comp_unit("S0", false), nullptr);
}

}  // namespace
