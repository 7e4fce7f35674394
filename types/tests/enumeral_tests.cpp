// Enumeration literals: declared in the current region at their positions,
// listed in order among the type's operations, sharing the type's profile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "heap.h"
#include "lex.h"
#include "sym_internal.h"
#include "types.h"

namespace {

// The position 1, 1, 1 is a placeholder, since no test here checks source positions.
designator_ptr name(const char *text) { return new_dummy_designator(text, srcpos_make(1, 1, 1)); }

class EnumeralTest : public ::testing::Test {
 protected:
  // Order matters: the new heap becomes current before the compilation unit, regions and package
  // are created, and the unit's memory_pool is set to that same heap. P's region is entered last,
  // so the literals a test adds are declared in P, where declared() looks them up.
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
  // The heap is returned last, once current_comp_unit is cleared and mr_the_current_heap is back
  // to its earlier value, so neither global still refers to it.
  void TearDown() override {
    symbols_reset_state();
    current_comp_unit = nullptr;
    mr_the_current_heap = saved_heap_;
    mr_return_heap(heap_);
  }

  // The meanings of `text` declared in P.
  std::vector<subp_sym_ref> declared(const char *text) {
    std::vector<subp_sym_ref> found;
    region_meanings_iterator it;
    start_region_meanings_iterator(&it, name(text), pkg_region(pkg_));
    sym_ref meaning;
    while (get_next_meaning(&it, &meaning))
      if (sym_kind(meaning) == SYM_KIND_SUBP) found.push_back(sym_to_subp_sym(meaning));
    return found;
  }

  heap_struct *heap_ = nullptr;
  heap_struct *saved_heap_ = nullptr;
  pkg_sym_ref pkg_ = NULL_PKG_SYM_REF;
};

TEST_F(EnumeralTest, LiteralsAreDeclaredInOrderWithTheTypesProfile) {
  subtype_ref colour = new_enumeration_first_subtype();
  const char *literals[] = {"Red", "Green", "Blue"};
  for (int i = 0; i < 3; i++) add_enumeration_literal(name(literals[i]), i, colour);
  subtype_ref mark = new_enumeration_first_subtype();
  add_enumeration_literal(name("'x'"), 0, mark);
  // Red is at position 0 in colour but 1 in mark, so the two literals share a name and differ in
  // type and position.
  add_enumeration_literal(name("Red"), 1, mark);  // overloads Colour's Red

  profile_ref profile = enumeration_subtype_profile(colour);
  ASSERT_NE(profile.profile_ref_profile, nullptr);
  EXPECT_NE(enumeration_subtype_profile(mark).profile_ref_profile, profile.profile_ref_profile);

  enumeral_iterator it;
  start_enumeral_iterator(&it, colour);
  subp_sym_ref lit;
  int n = 0;
  while (get_next_enumeral(&it, &lit)) {
    SCOPED_TRACE(literals[n]);
    ASSERT_LT(n, 3);
    EXPECT_STREQ(designator_chars(lit.sym_ref_sym->sym_info.sym_designator), literals[n]);
    EXPECT_EQ(subp_enumeral_position(lit), n);
    EXPECT_EQ(lit.sym_ref_sym->profile.profile_ref_profile, profile.profile_ref_profile);
    std::vector<subp_sym_ref> meanings = declared(literals[n]);
    // Red has two meanings in P, so the literal is sought among them by symbol identity, without
    // relying on their order.
    bool is_declared = false;
    for (subp_sym_ref m : meanings) is_declared |= m.sym_ref_sym == lit.sym_ref_sym;
    EXPECT_TRUE(is_declared);
    n++;
  }
  // Without this count, a walk that stopped early or returned nothing would pass.
  EXPECT_EQ(n, 3);
  EXPECT_EQ(declared("Red").size(), 2u);

  // One character literal is enough: mark also contains the identifier Red.
  EXPECT_TRUE(subtype_is_character(mark));
  EXPECT_FALSE(subtype_is_character(colour));
}

}  // namespace
