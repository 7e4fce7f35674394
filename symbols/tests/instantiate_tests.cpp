// The bodies of package instances when code is wanted for them: a generic
// body later in the same compilation refuses the instance's body (and stops
// IL generation), a generic without a body gives none, and an instance of
// no generic is left alone. Reached only from IL emission, so built here by
// hand: a generic package declared in a package, and its instance.
#include <gtest/gtest.h>

#include <string>

#include "heap.h"
#include "lex.h"
#include "switches.h"
#include "sym_internal.h"

namespace {

designator_ptr name(const char *text) { return new_dummy_designator(text, srcpos_make(3, 4, 40)); }

class InstantiateBodyTest : public ::testing::Test {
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
    saved_no_il_ = switch_no_IL;
    switch_no_IL = 0;
  }
  void TearDown() override {
    switch_no_IL = saved_no_il_;
    current_comp_unit = nullptr;
    symbols_reset_state();
    mr_the_current_heap = saved_heap_;
    mr_return_heap(heap_);
  }

  // generic package G is ... end G; declared in the current region, its
  // specification asking for a body when `needs_body`.
  generic_sym_ref generic_pkg(bool needs_body) {
    generic_sym_ref g = new_generic_sym(name("G"), SYM_KIND_GENERIC_PKG);
    vis_declare(generic_sym_to_sym(g));
    pkg_sym_ref current = new_pkg_current_instance(name("G"), generic_formal_part_region(g));
    set_sym_current_instance(generic_sym_to_sym(g), pkg_sym_to_sym(current));
    set_region_containing_sym(pkg_region(current), pkg_sym_to_sym(current));
    if (needs_body) pkg_region(current).region_ref_region->region_completions_required_in_body_part = 1;
    return g;
  }

  // The body asked for the instance I of `g`, with what was printed.
  sym_ref body_of_instance(generic_sym_ref g, sym_ref *generic_body, std::string *printed) {
    pkg_sym_ref instance = new_pkg_instance(name("I"));
    vis_introduce(pkg_sym_to_sym(instance));
    instantiate_generic_pkg(instance, g, nullptr);
    EXPECT_NE(pkg_region(instance).region_ref_region, nullptr);
    testing::internal::CaptureStderr();
    sym_ref body = instantiate_body(pkg_sym_to_sym(instance), generic_body);
    *printed = testing::internal::GetCapturedStderr();
    return body;
  }

  heap_struct *heap_ = nullptr;
  heap_struct *saved_heap_ = nullptr;
  int saved_no_il_ = 0;
};

TEST_F(InstantiateBodyTest, BodyLaterInTheSameCompilationIsRefused) {
  sym_ref generic_body = pkg_sym_to_sym(new_pkg_sym(name("Stale")));
  std::string printed;
  sym_ref body = body_of_instance(generic_pkg(true), &generic_body, &printed);
  EXPECT_EQ(body.sym_ref_sym, nullptr);
  EXPECT_EQ(generic_body.sym_ref_sym, nullptr);
  EXPECT_NE(printed.find("line 3 col 4 LRM:10.1.4, Can't do instantiation that occurs before the generic body, "
                         "move body earlier or put into separate file"),
            std::string::npos)
      << printed;
  EXPECT_NE(switch_no_IL, 0);
}

TEST_F(InstantiateBodyTest, GenericWithoutBodyGivesNoBodyAndNoMessage) {
  std::string printed;
  sym_ref generic_body = NULL_SYM_REF;
  sym_ref body = body_of_instance(generic_pkg(false), &generic_body, &printed);
  EXPECT_EQ(body.sym_ref_sym, nullptr);
  EXPECT_EQ(generic_body.sym_ref_sym, nullptr);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(switch_no_IL, 0);
}

TEST_F(InstantiateBodyTest, InstanceOfNoGenericIsLeftAlone) {
  pkg_sym_ref instance = new_pkg_instance(name("I"));
  instantiate_generic_pkg(instance, NULL_GENERIC_SYM_REF, nullptr);
  EXPECT_EQ(pkg_region(instance).region_ref_region, nullptr);
  sym_ref generic_body = NULL_SYM_REF;
  EXPECT_EQ(instantiate_body(pkg_sym_to_sym(instance), &generic_body).sym_ref_sym, nullptr);
  EXPECT_EQ(instantiate_body(pkg_sym_to_sym(instance), nullptr).sym_ref_sym, nullptr);
}

}  // namespace
