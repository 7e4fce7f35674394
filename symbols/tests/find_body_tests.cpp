// Finding bodies: in the compilation under way, among the loaded units of
// the program library, and the subunit of a body stub; and why none was
// found when there is none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "heap.h"
#include "lci_units.h"
#include "lex.h"
#include "sym_internal.h"

namespace {

designator_ptr name(const char *text) { return new_dummy_designator(text, srcpos_make(1, 1, 1)); }

// Not one of the three answers (but within the enumeration's range).
constexpr find_body_status_enum UNSET = static_cast<find_body_status_enum>(3);

// Package Standard's region on the visibility stack; compilation units are
// made by hand and saved as loaded units of the library.
class FindBodyTest : public ::testing::Test {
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
  }
  void TearDown() override {
    for (comp_unit_ptr cu : saved_) cu_remove_saved_comp_unit(cu);
    current_comp_unit = nullptr;
    symbols_reset_state();
    mr_the_current_heap = saved_heap_;
    mr_return_heap(heap_);
  }

  // A loaded compilation unit of the given name and kind whose unit symbol
  // is `sym`.
  comp_unit_ptr unit(const char *full_name, unit_kind_enum kind, sym_ref sym, comp_unit_ptr parent = nullptr) {
    comp_unit_ptr cu = cu_new_comp_unit();
    cu->unit_info = lti_new_unit_info();
    lti_set_unit_name(full_name, cu->unit_info);
    lti_set_unit_kind(kind, cu->unit_info);
    cu->sym = sym;
    cu->parent = parent;
    cu->is_subunit = kind == PKG_SUBUNIT || kind == SUBP_SUBUNIT;
    return cu;
  }
  void save(comp_unit_ptr cu) {
    save_comp_unit(cu);
    saved_.push_back(cu);
  }

  // A library package specification P, and its body with its own region.
  pkg_sym_ref library_spec(const char *text, bool requires_body) {
    pkg_sym_ref spec = new_pkg_sym(name(text));
    vis_declare(pkg_sym_to_sym(spec));
    set_pkg_comp_unit(spec, unit(text, PKG_DECL, pkg_sym_to_sym(spec)));
    if (requires_body) pkg_region(spec).region_ref_region->region_completions_required_in_body_part = 1;
    return spec;
  }
  pkg_sym_ref library_body(pkg_sym_ref spec, const char *text) {
    pkg_sym_ref body = new_pkg_body_sym(name(text));
    set_pkg_spec_from_body(body, spec);
    set_pkg_region(body, new_empty_region(pkg_sym_to_sym(body), 0, false, 2));
    set_pkg_comp_unit(body, unit(text, PKG_BODY, pkg_sym_to_sym(body)));
    return body;
  }

  heap_struct *heap_ = nullptr;
  heap_struct *saved_heap_ = nullptr;
  std::vector<comp_unit_ptr> saved_;
};

TEST_F(FindBodyTest, BodyOfTheCurrentCompilationAndOfALoadedUnit) {
  pkg_sym_ref p = library_spec("P", true);
  pkg_sym_ref p_body = library_body(p, "P");

  // Compiling P's body: the body is the current unit's symbol.
  current_comp_unit = pkg_comp_unit(p_body);
  find_body_status_enum status = UNSET;
  EXPECT_TRUE(sym_refs_are_equal(find_body(pkg_sym_to_sym(p), NO_DEPENDENCY, &status), pkg_sym_to_sym(p_body)));
  EXPECT_TRUE(sym_refs_are_equal(find_body(pkg_sym_to_sym(p_body), NO_DEPENDENCY, &status), pkg_sym_to_sym(p_body)));
  EXPECT_EQ(status, UNSET);  // written only when no body is returned

  // Compiling another unit: the body comes from the loaded units, once
  // loaded.
  current_comp_unit = unit("Other", PKG_DECL, NULL_SYM_REF);
  EXPECT_EQ(find_body(pkg_sym_to_sym(p), NEED_DEPENDENCY, &status).sym_ref_sym, nullptr);
  EXPECT_EQ(status, SOURCE_CODE_MISSING);
  save(pkg_comp_unit(p_body));
  status = UNSET;
  EXPECT_TRUE(sym_refs_are_equal(find_body(pkg_sym_to_sym(p), NEED_DEPENDENCY, &status), pkg_sym_to_sym(p_body)));
  EXPECT_EQ(status, UNSET);
}

TEST_F(FindBodyTest, NestedBodyInTheBodyOfItsPackage) {
  pkg_sym_ref p = library_spec("P", true);
  current_comp_unit = pkg_comp_unit(p);
  vis_enter_region(pkg_region(p), 0);
  pkg_sym_ref q = new_pkg_sym(name("Q"));
  vis_declare(pkg_sym_to_sym(q));  // needs no body of its own
  vis_exit_region();
  pkg_sym_ref p_body = library_body(p, "P");
  current_comp_unit = pkg_comp_unit(p_body);
  vis_enter_region(pkg_region(p_body), 0);
  pkg_sym_ref other = new_pkg_body_sym(name("Q"));  // a body of another Q
  vis_declare(pkg_sym_to_sym(other));
  vis_exit_region();

  // Compiling another unit, P's body loaded: Q's body is looked for in it.
  current_comp_unit = unit("Other", PKG_DECL, NULL_SYM_REF);
  save(pkg_comp_unit(p_body));
  find_body_status_enum status = UNSET;
  EXPECT_EQ(find_body(pkg_sym_to_sym(q), NEED_DEPENDENCY, &status).sym_ref_sym, nullptr);
  EXPECT_EQ(status, NOT_YET_REACHED);  // only a body of something else was met

  current_comp_unit = pkg_comp_unit(p_body);
  vis_enter_region(pkg_region(p_body), 0);
  pkg_sym_ref q_body = new_pkg_body_sym(name("Q"));
  set_pkg_spec_from_body(q_body, q);
  vis_declare(pkg_sym_to_sym(q_body));
  vis_exit_region();
  current_comp_unit = unit("Other", PKG_DECL, NULL_SYM_REF);
  status = UNSET;
  EXPECT_TRUE(sym_refs_are_equal(find_body(pkg_sym_to_sym(q), NEED_DEPENDENCY, &status), pkg_sym_to_sym(q_body)));
  EXPECT_EQ(status, UNSET);
}

TEST_F(FindBodyTest, SubunitThroughItsStub) {
  pkg_sym_ref p = library_spec("P", true);
  pkg_sym_ref p_body = library_body(p, "P");
  current_comp_unit = pkg_comp_unit(p_body);
  vis_enter_region(pkg_region(p_body), 0);
  pkg_sym_ref stub = new_pkg_body_sym(name("S"));
  set_pkg_is_stub(stub, true);
  vis_declare(pkg_sym_to_sym(stub));

  // Not loaded: missing, and with a semantic dependency a warning.
  find_body_status_enum status = UNSET;
  EXPECT_EQ(find_body(pkg_sym_to_sym(stub), NEED_DEPENDENCY, &status).sym_ref_sym, nullptr);
  EXPECT_EQ(status, SOURCE_CODE_MISSING);
  testing::internal::CaptureStderr();
  EXPECT_EQ(find_subunit_given_stub(pkg_sym_to_sym(stub), SEM_DEPENDENCY).sym_ref_sym, nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Subunit corresponding to S not found in Library"), std::string::npos) << err;

  // The subunit P.S, loaded: found under the stub's parent unit.
  pkg_sym_ref subunit = new_pkg_body_sym(name("S"));
  comp_unit_ptr subunit_cu = unit("P.S", PKG_SUBUNIT, pkg_sym_to_sym(subunit), pkg_comp_unit(p_body));
  set_pkg_comp_unit(subunit, subunit_cu);
  set_pkg_corresponding_stub(subunit, stub);
  save(subunit_cu);
  status = UNSET;
  EXPECT_TRUE(sym_refs_are_equal(find_body(pkg_sym_to_sym(stub), NO_DEPENDENCY, &status), pkg_sym_to_sym(subunit)));
  EXPECT_EQ(status, UNSET);
  vis_exit_region();
}

TEST_F(FindBodyTest, WhyThereIsNoBody) {
  // A library package that needs no body.
  pkg_sym_ref plain = library_spec("Plain", false);
  find_body_status_enum status = UNSET;
  EXPECT_EQ(find_body(pkg_sym_to_sym(plain), NEED_DEPENDENCY, &status).sym_ref_sym, nullptr);
  EXPECT_EQ(status, HAS_NO_BODY);

  // A package declared in the still open specification of P: its body
  // would come later.
  pkg_sym_ref p = library_spec("P", true);
  current_comp_unit = pkg_comp_unit(p);
  vis_enter_region(pkg_region(p), 0);
  pkg_sym_ref q = new_pkg_sym(name("Q"));
  vis_declare(pkg_sym_to_sym(q));
  pkg_region(q).region_ref_region->region_completions_required_in_body_part = 1;
  status = UNSET;
  EXPECT_EQ(find_body(pkg_sym_to_sym(q), NO_DEPENDENCY, &status).sym_ref_sym, nullptr);
  EXPECT_EQ(status, NOT_YET_REACHED);

  // An imported subprogram has none.
  subp_sym_ref f = new_subp_sym(name("F"));
  vis_declare(subp_sym_to_sym(f));
  specify_sym_is_imported(subp_sym_to_sym(f));
  status = UNSET;
  testing::internal::CaptureStderr();  // renamings-as-bodies are not analysed yet
  EXPECT_EQ(find_body(subp_sym_to_sym(f), NO_DEPENDENCY, &status).sym_ref_sym, nullptr);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, HAS_NO_BODY);
  vis_exit_region();
}

}  // namespace
