// Symbols, designators, regions, contexts and visibility through the API.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "heap.h"
#include "lex.h"
#include "subtype_record.h"
#include "sym_internal.h"

// A subtype symbol that declares the given subtype.
static subtype_sym_ref subtype_sym_with(designator_ptr designator, subtype_ref subtype) {
  subtype_sym_ref sym = new_subtype_sym(designator);
  set_subtype_sym_subtype(sym, subtype);
  return sym;
}

namespace {

// Positions differ by line alone; the other two values are fixed at 1.
source_position at_line(uint32_t line) { return srcpos_make(line, 1, 1); }

designator_ptr name(const char *text, uint32_t line = 1) { return new_dummy_designator(text, at_line(line)); }

// These two stand in for the type conformance check through sym_type_conformance_seam. With one,
// subprograms of the same name are homographs whatever their profiles; with the other, they
// overload. Tests that declare such subprograms set the seam first.
bool always_conformant(profile_ref, profile_ref) { return true; }
bool never_conformant(profile_ref, profile_ref) { return false; }

// A compilation unit with its visibility stack, and a region that stands
// for package Standard (nesting level 1) on top of the outermost one.
class SymbolsTest : public ::testing::Test {
 protected:
  // Prepares the global state that the symbol functions work on. The heap is made current before
  // the compilation unit, which takes it as its memory pool, and the visibility stack is
  // initialized before a region is entered on it. The region is entered at mark 0, so the first
  // declaration made in it gets logical position 1.
  void SetUp() override {
    token_initialize_lexer();
    symbols_reset_state();
    heap_ = mr_new_heap();
    saved_heap_ = mr_the_current_heap;
    mr_the_current_heap = heap_;
    current_comp_unit = cu_new_comp_unit();
    current_comp_unit->memory_pool = heap_;
    vis_initialize();
    standard_region_ = new_empty_region(NULL_SYM_REF, 0, false, NESTING_LEVEL_OF_STANDARDS_REGION);
    vis_enter_region(standard_region_, 0);
  }
  // The test's heap is returned last, after the symbol state has been reset and the earlier heap
  // made current again.
  void TearDown() override {
    symbols_reset_state();
    mr_the_current_heap = saved_heap_;
    mr_return_heap(heap_);
  }

  // Declares the package without entering its region; a test that wants to declare something
  // inside calls vis_enter_region itself.
  pkg_sym_ref declare_pkg(const char *text) {
    pkg_sym_ref pkg = new_pkg_sym(name(text));
    vis_declare(pkg_sym_to_sym(pkg));
    return pkg;
  }
  // The line matters just to tests that look for it in a message.
  sym_ref declare_obj(const char *text, uint32_t line = 1) {
    sym_ref obj = obj_sym_to_sym(new_stand_alone_obj_sym(name(text, line), false, false));
    vis_declare(obj);
    return obj;
  }

  heap_struct *heap_ = nullptr;
  heap_struct *saved_heap_ = nullptr;
  region_ref standard_region_ = NULL_REGION_REF;
};

// Despite its name, this lists the logical positions of the candidates, in list order and
// separated by blanks, for example "12 11 1". An empty list gives an empty string. Positions tell
// homographs apart where their names could not.
std::string candidate_names(tree_list_ref list) {
  std::string names;
  for (tree_struct *t = list.tree_info; t != nullptr; t = t->tree_next) {
    sym_ref s = vis_candidate_sym(list, t);
    if (!names.empty()) names += ' ';
    names += std::to_string(s.sym_ref_sym->sym_logical_position);
  }
  return names;
}

// --- Names -----------------------------------------------------------------

TEST_F(SymbolsTest, FullExpandedNamesStartAtTheLibraryUnit) {
  pkg_sym_ref lib = declare_pkg("Lib");
  vis_enter_region(pkg_region(lib), 0);
  pkg_sym_ref nested = declare_pkg("Nested");
  vis_enter_region(pkg_region(nested), 0);
  sym_ref obj = declare_obj("Obj");
  // The walk outwards ends at the library package: the region that stands for Standard adds
  // nothing to the name.
  EXPECT_STREQ(sym_full_expanded_name(obj), "Lib.Nested.Obj");
  vis_exit_region();
  vis_exit_region();

  pkg_sym_ref p = declare_pkg("P");
  vis_enter_region(pkg_region(p), 0);
  // An operator name is initialized from its operator code in storage taken from the current heap,
  // not from text as in name().
  auto *plus = static_cast<designator_struct *>(mr_alloc(mr_the_current_heap, sizeof(designator_struct)));
  init_operator_designator(plus, op_plus, at_line(2));
  subp_sym_ref op = new_subp_sym(plus);
  vis_declare(subp_sym_to_sym(op));
  // The operator appears with its quotes, as it would be written in an expanded name.
  EXPECT_STREQ(sym_full_expanded_name(subp_sym_to_sym(op)), "P.\"+\"");
}

TEST_F(SymbolsTest, DesignatorsFromTokens) {
  designator_ptr foo = name("Foo");
  designator_ptr upper = name("FOO");
  // Spellings that differ in case share one canonical form, so names can be compared by it, while
  // each designator keeps its own characters for messages.
  EXPECT_EQ(designator_canon(foo), designator_canon(upper));
  EXPECT_STREQ(designator_chars(upper), "FOO");

  // The word "and" is an operator symbol although it looks like an identifier; "plus" is
  // well-formed text that names no operator.
  struct {
    const char *text;
    bool is_operator;
  } cases[] = {{"+", true}, {"and", true}, {"plus", false}};
  for (const auto &c : cases) {
    token_struct token = {};
    token.tok_source_position = at_line(4);
    token.tok_lexical_class = CHAR_STRING;
    token.tok_un.tok_un_string = token_hash_string(c.text);
    // Captured anew for each case, so that a message from one string cannot be taken for that of
    // another.
    testing::internal::CaptureStderr();
    designator_ptr d = new_designator(&token);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(designator_is_operator(d), c.is_operator) << c.text;
    // Holds for the rejected string too: after the error, the designator still carries the
    // canonical form of its text.
    EXPECT_EQ(designator_canon(d), token_hash_string(c.text)->sp_canon);
    if (c.is_operator) {
      EXPECT_EQ(err, "") << c.text;
    } else {
      EXPECT_NE(err.find("Designator plus is not an operator_symbol"), std::string::npos) << err;
      EXPECT_NE(err.find("6.1(10)"), std::string::npos) << err;
    }
  }

  // A token that is neither a name nor a string yields the designator "Error" without a message of
  // its own.
  token_struct loop = {};
  loop.tok_lexical_class = LOOP;
  testing::internal::CaptureStderr();
  EXPECT_STREQ(designator_chars(new_designator(&loop)), "Error");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SymbolsTest, KeptUnitHashTakesLatin1LettersUnsigned) {
  // "\xC9tude" and "\xE9tude" are the same name up to case.
  uint32_t upper = cu_unit_name_hash("\xC9tude.\xDF");
  // The hash serves as an index, so it has to stay below the table size for any bytes. Taken as
  // signed characters, 0xFF, 0xFE and 0xFD would be -1, -2 and -3.
  EXPECT_LT(upper, static_cast<uint32_t>(COMP_UNIT_TABLE_SIZE));
  // Case folding must cover both the accented letter, 0xC9 against 0xE9, and the plain letters
  // after it.
  EXPECT_EQ(upper, cu_unit_name_hash("\xE9TUDE.\xDF"));
  EXPECT_LT(cu_unit_name_hash("\xFF\xFE\xFD"), static_cast<uint32_t>(COMP_UNIT_TABLE_SIZE));
}

// --- Regions ---------------------------------------------------------------

TEST_F(SymbolsTest, MeaningsComeNewestFirstThenPrecedingPart) {
  sym_struct *unit = pkg_sym_to_sym(declare_pkg("Q")).sym_ref_sym;
  // The specification part belongs to the symbol of Q; its X is introduced before the body part is
  // chained to it.
  region_ref spec = new_empty_region({nullptr, unit}, 0, false, 2);
  sym_ref early = obj_sym_to_sym(new_stand_alone_obj_sym(name("X"), false, false));
  introduce_sym_in_region(early, spec);
  // The body becomes a new part linked to the specification, so a search that starts in the body
  // runs on into the earlier part.
  region_ref body = new_concatenated_region(spec);
  sym_ref first = obj_sym_to_sym(new_stand_alone_obj_sym(name("x"), false, false));
  sym_ref second = obj_sym_to_sym(new_stand_alone_obj_sym(name("X"), false, false));
  introduce_sym_in_region(first, body);
  // Y sits between the two homographs to show that the iterator passes over other names. The
  // lowercase x, on the other hand, has to match.
  introduce_sym_in_region(obj_sym_to_sym(new_stand_alone_obj_sym(name("Y"), false, false)), body);
  introduce_sym_in_region(second, body);

  region_meanings_iterator it;
  start_region_meanings_iterator(&it, name("X"), body);
  sym_ref m;
  sym_struct *order[3] = {};
  int n = 0;
  while (get_next_meaning(&it, &m) && n < 3) order[n++] = m.sym_ref_sym;
  // An exhausted iterator keeps answering false.
  EXPECT_FALSE(get_next_meaning(&it, &m));
  ASSERT_EQ(n, 3);
  EXPECT_EQ(order[0], second.sym_ref_sym);
  EXPECT_EQ(order[1], first.sym_ref_sym);
  EXPECT_EQ(order[2], early.sym_ref_sym);
  // Counts the body part alone: x, Y and X. With the early X of the specification it would be 4.
  EXPECT_EQ(number_of_syms_in_region_part(body), 3);
}

TEST_F(SymbolsTest, SlotNumbersRunOnAcrossParts) {
  region_ref spec = new_empty_region(NULL_SYM_REF, 0, false, 2);
  // Both kinds of slot draw on one sequence. The reference takes slots 1 and 2, so the pointer
  // gets 3, and the body part carries on with 4.
  EXPECT_EQ(region_allocate_ili_ref_slot(spec), 1);
  EXPECT_EQ(region_allocate_ili_ptr_slot(spec), 3);
  region_ref body = new_concatenated_region(spec);
  EXPECT_EQ(region_allocate_ili_ptr_slot(body), 4);

  // A specification that allocated only low-level slots.
  region_ref spec2 = new_empty_region(NULL_SYM_REF, 0, false, 2);
  // Low-level slots have a sequence of their own. After two of them in the specification, the
  // body's first pointer slot is still 1, while its next low-level slot is 3.
  EXPECT_EQ(region_allocate_llst_slot(spec2), 1);
  EXPECT_EQ(region_allocate_llst_slot(spec2), 2);
  region_ref body2 = new_concatenated_region(spec2);
  EXPECT_EQ(region_allocate_ili_ptr_slot(body2), 1);
  EXPECT_EQ(region_allocate_llst_slot(body2), 3);
}

TEST_F(SymbolsTest, SymListRemovalAndReuse) {
  region_ref part = vis_current_region();
  sym_ref a = declare_obj("A");
  // A local copy of the list head is used, so the additions and removals below go through its
  // address.
  sym_list_ptr list = part.region_ref_region->region_completions_required_for_private_types;
  add_to_region_sym_list(&list, a);
  EXPECT_FALSE(is_null_sym_list(list));
  EXPECT_TRUE(remove_from_region_compl_list(&list, a));  // declared in the innermost part: unlinked
  EXPECT_TRUE(is_null_sym_list(list));
  // An emptied list is still a node that can be read, one whose symbol is null. Test for it with
  // is_null_sym_list, not by comparing the pointer with null.
  EXPECT_EQ(list->sym.sym_ref_sym, nullptr);
  // Removing a symbol that is no longer listed does no harm and reports false.
  EXPECT_FALSE(remove_from_region_compl_list(&list, a));
}

// --- Contexts --------------------------------------------------------------

TEST_F(SymbolsTest, SlotVectorsExtendAndRefuseOutOfRange) {
  context_ptr ctx = new_formal_context(25);
  ctx->ctx_ili_slot = -1;
  extend_context_ili_vector(ctx, 10);
  // The address of ctx is just a recognizable value to store.
  set_nth_ili_ptr_slot(ctx, 10, &ctx);
  slot_vector_part *before = ctx->ctx_ili_vector;
  // Asking for a length already reached must not add a part, hence the comparison with the earlier
  // pointer.
  extend_context_ili_vector(ctx, 10);
  EXPECT_EQ(ctx->ctx_ili_vector, before);
  extend_context_ili_vector(ctx, 15);
  // Growing from 10 to 15 puts a new part for slots 11 to 15 in front. The old part stays, and
  // slot 10 is still found through it.
  EXPECT_EQ(ctx->ctx_ili_vector->slv_first_slot, 11);
  EXPECT_EQ(nth_ili_ptr_slot(ctx, 10), &ctx);
  // Slots are numbered from 1, so slot 0 reads as null.
  EXPECT_EQ(nth_ili_ptr_slot(ctx, 0), nullptr);

  testing::internal::CaptureStderr();
  // A store beyond the last slot is reported and dropped, and reading slot 16 afterwards gives
  // null. Slot 15 is in range but was never set, so it is null as well.
  set_nth_ili_ptr_slot(ctx, 16, &before);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Slot number out of range in set_nth_slot, 16 not in 1..15"), std::string::npos) << err;
  EXPECT_EQ(nth_ili_ptr_slot(ctx, 16), nullptr);
  EXPECT_EQ(nth_ili_ptr_slot(ctx, 15), nullptr);

  // Parts too large for one heap object come from the host allocator.
  int largest_heap_part = static_cast<int>((MR_MAX_ALLOC - offsetof(slot_vector_part, slv_vector)) / sizeof(void *));
  // Checks both sides of the limit: the largest count that fits in one heap object after the
  // part's header, and one slot more.
  EXPECT_FALSE(slot_vector_part_needs_host(largest_heap_part));
  EXPECT_TRUE(slot_vector_part_needs_host(largest_heap_part + 1));
  context_ptr big = new_formal_context(26);
  extend_context_llst_vector(big, largest_heap_part);
  EXPECT_FALSE(big->ctx_llst_vector->slv_from_host);
  // The first part already covers n slots, so extending to 2n + 1 needs a new part of n + 1 slots,
  // one too many for the heap. With n = 10, that would be slots 11 to 21.
  extend_context_llst_vector(big, 2 * largest_heap_part + 1);
  EXPECT_TRUE(big->ctx_llst_vector->slv_from_host);
}

TEST_F(SymbolsTest, ImproveContextLeavesFullyActualContextsAlone) {
  context_ptr actual = new_formal_context(22);
  // The slot value -1 goes with the fully actual context of this test, while the semi-actual one
  // below names slot 2.
  actual->ctx_ili_slot = -1;
  context_ptr formal = new_formal_context(3);
  context_ptr semi = new_formal_context(23);
  semi->ctx_ili_slot = 2;
  // The cast gives the null the same type as the other elements, without which the list's element
  // type could not be deduced. The actual context is also used as its own query.
  for (context_ptr query : {static_cast<context_ptr>(nullptr), formal, semi, actual}) {
    EXPECT_EQ(improve_context(query, actual), actual);
  }
  // Context 3 is shared: asking for it again gives the same object. Number 21 gives a new object
  // on each call, so contexts to be modified need a number of the second sort.
  EXPECT_EQ(new_formal_context(3), formal);
  EXPECT_NE(new_formal_context(21), new_formal_context(21));
}

// --- Visibility ------------------------------------------------------------

TEST_F(SymbolsTest, PrivatePartMarks) {
  pkg_sym_ref p = declare_pkg("P");
  vis_enter_region(pkg_region(p), 0);
  // Moves the mark to 17 by hand, as if 17 declarations had been made. Entering the private part
  // must then jump to its own range: Hidden gets 1000001 and not 18.
  vis_top_view()->region_view_introduced_mark = 17;
  vis_enter_private_part();
  EXPECT_EQ(declare_obj("Hidden").sym_ref_sym->sym_logical_position, 1000001);
  (void)p;
}

TEST_F(SymbolsTest, TypeConformantSubprogramsInOneRegion) {
  sym_type_conformance_seam = always_conformant;
  sym_ref first = subp_sym_to_sym(new_subp_sym(name("Proc", 3)));
  vis_declare(first);
  sym_ref second = subp_sym_to_sym(new_subp_sym(name("Proc", 4)));
  testing::internal::CaptureStderr();
  // The conformant homograph in the same region is an error, yet it is declared all the same, so
  // that later analysis can go on.
  vis_declare(second);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Illegal to override declaration in same region"), std::string::npos) << err;
  EXPECT_NE(err.find("8.3(26)"), std::string::npos) << err;
  EXPECT_NE(err.find("Introducing new declaration anyway"), std::string::npos) << err;
  tree_list_ref list;
  EXPECT_EQ(vis_lookup_direct_name(name("Proc"), &list), visible);
  std::string both = candidate_names(list);
  // Both declarations, at positions 1 and 2, must remain candidates; their order is left open
  // here.
  EXPECT_TRUE(both == "1 2" || both == "2 1") << both;

  // With profiles that do not conform, a further Proc is plain overloading and must pass without a
  // message.
  sym_type_conformance_seam = never_conformant;
  testing::internal::CaptureStderr();
  vis_declare(subp_sym_to_sym(new_subp_sym(name("Proc", 5))));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SymbolsTest, IntroducedButNotDeclaredIsNotYetVisible) {
  // An outer X that is fully visible, so that the lookup below has something to fall back on if
  // the inner X did not hide it.
  declare_obj("X");
  region_ref inner = new_empty_region(NULL_SYM_REF, 1, false, 2);
  vis_enter_region(inner, 0);
  sym_ref x = obj_sym_to_sym(new_stand_alone_obj_sym(name("X"), false, false));
  vis_introduce(x);
  tree_list_ref list;
  // An introduced declaration hides the outer X at once, although it cannot be used yet. The
  // candidate returned is the inner symbol, which lets a caller name it in a message.
  EXPECT_EQ(vis_lookup_direct_name(name("x"), &list), not_yet_visible);
  ASSERT_NE(list.tree_info, nullptr);
  EXPECT_EQ(vis_candidate_sym(list, list.tree_info).sym_ref_sym, x.sym_ref_sym);
  // Ends the interval between introduction and visibility; the same lookup then succeeds.
  vis_make_introduced_declarations_visible();
  EXPECT_EQ(vis_lookup_direct_name(name("X"), &list), visible);
}

TEST_F(SymbolsTest, UseVisibleHomographs) {
  // The two Op subprograms must count as overloads, or they would cancel each other as the two
  // objects do.
  sym_type_conformance_seam = never_conformant;
  pkg_sym_ref a = declare_pkg("A");
  vis_enter_region(pkg_region(a), 0);
  declare_obj("V");
  vis_declare(subp_sym_to_sym(new_subp_sym(name("Op"))));
  vis_exit_region();
  pkg_sym_ref b = declare_pkg("B");
  vis_enter_region(pkg_region(b), 0);
  declare_obj("V");
  vis_declare(subp_sym_to_sym(new_subp_sym(name("Op"))));
  vis_exit_region();

  // The client is neither A nor B, so their declarations can reach it through the use clauses
  // alone.
  region_ref client = new_empty_region(NULL_SYM_REF, 0, false, 2);
  vis_enter_region(client, 0);
  vis_use_pkg(a);
  vis_use_pkg(b);
  tree_list_ref list;
  // Objects cannot be overloaded, so two use-visible homographs hide each other. The status is
  // not_found and the candidate list is empty, not a list of two.
  EXPECT_EQ(vis_lookup_direct_name(name("V"), &list), not_found);
  EXPECT_EQ(list.tree_info, nullptr);
  // Subprograms that are not conformant both stay visible, one from each package.
  EXPECT_EQ(vis_lookup_direct_name(name("Op"), &list), visible);
  int count = 0;
  for (tree_struct *t = list.tree_info; t != nullptr; t = t->tree_next) ++count;
  EXPECT_EQ(count, 2);
}

TEST_F(SymbolsTest, SelectorSeesOnlyTheVisiblePartFromOutside) {
  pkg_sym_ref p = declare_pkg("P");
  vis_enter_region(pkg_region(p), 0);
  declare_obj("Shown");
  vis_enter_private_part();
  declare_obj("Secret");
  tree_list_ref list;
  // While P is still open, a selected name sees its private part.
  EXPECT_EQ(vis_lookup_selector_name(name("Secret"), pkg_region(p), &list), visible);
  vis_exit_region();
  // Once P has been left, the same selection stops at the end of the visible part. A single exit
  // closes both parts, since the private part is not a region of its own.
  EXPECT_EQ(vis_lookup_selector_name(name("Secret"), pkg_region(p), &list), not_found);
  EXPECT_EQ(vis_lookup_selector_name(name("Shown"), pkg_region(p), &list), visible);
}

TEST_F(SymbolsTest, LocalHidingWarningText) {
  pkg_sym_ref p = declare_pkg("P");
  // The body is a part chained to the specification of P, which is why the message below can give
  // the outer X the expanded name P.X.
  region_ref body = new_concatenated_region(pkg_region(p));
  body.region_ref_region->region_accessibility_level = 1;
  vis_enter_region(body, REGION_BEGIN_BODY_PART);
  declare_obj("X", 3);
  region_ref block = new_empty_region(NULL_SYM_REF, 1, false, 3);
  vis_enter_region(block, 0);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(vis_name_hides_local_declaration(name("X", 7)));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("LRM:8.3(5)"), std::string::npos) << err;
  EXPECT_NE(err.find("Local declaration of X hides enclosing declaration P.X at line 3, "
                     "outer declaration is accessible via an expanded name"),
            std::string::npos)
      << err;
}

TEST_F(SymbolsTest, EnclosingConstructQueries) {
  pkg_sym_ref p = declare_pkg("P");
  vis_enter_region(pkg_region(p), 0);
  // Whether P is in its visible or its private part depends on the mark of the current view, so
  // the answers change without another region being entered.
  EXPECT_TRUE(vis_immediately_enclosed_in_pkg_spec_visible_part());
  vis_enter_private_part();
  // Five declarations push the mark past the start of the private part; the query must accept the
  // whole range and not just its first value.
  for (int i = 0; i < 5; ++i) declare_obj("D");
  EXPECT_TRUE(vis_immediately_enclosed_in_private_part());
  EXPECT_FALSE(vis_immediately_enclosed_in_pkg_spec_visible_part());
  EXPECT_FALSE(vis_immediately_enclosed_in_pkg_body());
}

TEST_F(SymbolsTest, SuppressNamesAndFlags) {
  // Check names are matched without regard to case. Assert_Check has the kind CHK_KIND_ASSERTION,
  // and an unknown name gives CHK_KIND_NONE.
  EXPECT_EQ(determine_check("RaNgE_ChEcK"), CHK_KIND_RANGE);
  EXPECT_EQ(determine_check("assert_check"), CHK_KIND_ASSERTION);
  EXPECT_EQ(determine_check("bogus_check"), CHK_KIND_NONE);
  testing::internal::CaptureStdout();
  // One line is printed for each flag, in the printer's own order: TAG comes before RANGE however
  // the mask was written. The full mask is printed as a single ALL_CHECKS line and not check by
  // check.
  print_suppress_flags(CHK_KIND_RANGE | CHK_KIND_TAG);
  print_suppress_flags(CHK_KIND_ALL);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  Suppress TAG_CHECK\n  Suppress RANGE_CHECK\n  Suppress ALL_CHECKS\n");
}

TEST_F(SymbolsTest, ConventionOnlyOnce) {
  sym_ref obj = declare_obj("Shared");
  // A default convention is in force but does not count as specified, so it leaves room for one
  // explicit convention.
  set_sym_default_convention(obj, CONVENTION_C);
  EXPECT_FALSE(sym_convention_is_specified(obj));
  EXPECT_EQ(sym_convention(obj), CONVENTION_C);
  set_sym_convention(obj, CONVENTION_FORTRAN);
  testing::internal::CaptureStderr();
  // The second explicit convention is refused with an error, and the first, Fortran, stays in
  // force.
  set_sym_convention(obj, CONVENTION_COBOL);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Only one Import, Export, or Convention pragma may be applied to the entity"), std::string::npos)
      << err;
  EXPECT_EQ(sym_convention(obj), CONVENTION_FORTRAN);
}

// --- Inherited operations and partial types ---------------------------------

// An inherited operation as the inheritance module makes it: a subprogram
// with a primitive record marked inherited.
subp_sym_ref inherited_subp(const char *text, uint32_t line, subtype_ref on_type = NULL_SUBTYPE_REF) {
  subp_sym_ref subp = new_subp_sym(name(text, line));
  auto *info = static_cast<primitive_info_struct *>(mr_alloc(mr_the_current_heap, sizeof(primitive_info_struct)));
  // Clearing comes before the assignments, so the fields not set here are zero or null. The
  // dispatching index needs its explicit -1 because clearing would leave it at 0.
  memset(info, 0, sizeof(*info));
  info->is_inherited = 1;
  info->dispatching_index = -1;
  // Tests that do not depend on the type leave this null; the check for abstract operations below
  // passes the tagged type.
  info->primitive_on_types.subtype = on_type;
  subp.sym_ref_sym->primitive_info = info;
  return subp;
}

TEST_F(SymbolsTest, InheritedSubprogramsMeetTheirHomographs) {
  sym_type_conformance_seam = always_conformant;
  // An explicit declaration already there overrides the inherited one.
  subp_sym_ref explicit_op = new_subp_sym(name("Op", 2));
  vis_declare(subp_sym_to_sym(explicit_op));
  subp_sym_ref inherited = inherited_subp("Op", 3);
  vis_declare_inherited_subprogram(inherited, 5);
  // The override is recorded on both symbols, and implemented_by leads from the inherited
  // operation to the explicit one.
  EXPECT_TRUE(subp_is_overridden(inherited));
  EXPECT_TRUE(subp_overrides(explicit_op));
  EXPECT_EQ(inherited.sym_ref_sym->primitive_info->implemented_by.sym_ref_sym, explicit_op.sym_ref_sym);
  tree_list_ref list;
  EXPECT_EQ(vis_lookup_direct_name(name("Op"), &list), visible);
  // The overridden operation must not appear beside the explicit one, or calls to Op would look
  // ambiguous.
  ASSERT_EQ(length_of_tree_list(list), 1);
  // A candidate is a general symbol reference, so it is compared with the address of the sym_info
  // part inside the subprogram symbol.
  EXPECT_EQ(vis_candidate_sym(list, list.tree_info).sym_ref_sym, &explicit_op.sym_ref_sym->sym_info);

  // Two inherited homographs becoming visible together, equal status and
  // profiles that are not fully conformant: both end out of sight, their
  // positions kept as original positions.
  vis_top_view()->region_view_introduced_mark = 20;
  subp_sym_ref first = inherited_subp("Twin", 4);
  subp_sym_ref second = inherited_subp("Twin", 4);
  vis_declare_inherited_subprogram(first, 20);
  // Until its twin arrives, the first operation is an ordinary declaration at position 20.
  EXPECT_EQ(first.sym_ref_sym->sym_info.sym_logical_position, 20);
  vis_declare_inherited_subprogram(second, 20);
  // Declaring the second one changes the first as well: both move to REGION_NEVER_VISIBLE, and 20
  // survives as the original position alone.
  EXPECT_EQ(first.sym_ref_sym->sym_info.sym_logical_position, REGION_NEVER_VISIBLE);
  EXPECT_EQ(second.sym_ref_sym->sym_info.sym_logical_position, REGION_NEVER_VISIBLE);
  EXPECT_EQ(subp_sym_original_position(first), 20);
  EXPECT_EQ(subp_sym_original_position(second), 20);
  EXPECT_EQ(vis_lookup_direct_name(name("Twin"), &list), not_found);

  // Never visible, and off the list of operations to be overridden.
  subp_sym_ref hidden = inherited_subp("Gone", 6);
  // Takes the address of the region's own list head, so that the check after the removal looks at
  // the region's list and not at a copy.
  sym_list_ptr *abstracts = &vis_current_region().region_ref_region->region_abstract_subps_to_be_overridden;
  add_to_region_sym_list(abstracts, subp_sym_to_sym(hidden));
  vis_declare_inherited_subprogram(hidden, REGION_NEVER_VISIBLE);
  EXPECT_TRUE(is_null_sym_list(*abstracts));
  EXPECT_EQ(vis_lookup_direct_name(name("Gone"), &list), not_found);
}

TEST_F(SymbolsTest, OverridingInheritedOperationsOfTaskAndProtectedTypes) {
  sym_type_conformance_seam = always_conformant;
  // Each row gives an operation, the way it is implemented and the message expected. The flag
  // picks both the setter and the manual paragraph, and the names differ so that the two cases do
  // not become homographs in their shared region.
  struct {
    const char *op;
    bool by_protected;
    const char *expected;
  } cases[] = {
      {"P_Op", true,
       "For protected types, the inherited subprogram can't be overridden if it is implemented by protected operation"},
      {"T_Op", false, "For task types, the inherited subprogram can't be overridden if it is implemented by task entry"},
  };
  for (const auto &c : cases) {
    subp_sym_ref inherited = inherited_subp(c.op, 2);
    if (c.by_protected) {
      set_subp_is_implemented_by_protected_operation(inherited);
    } else {
      set_subp_is_implemented_by_task_entry(inherited);
    }
    vis_declare_inherited_subprogram(inherited, 1);
    subp_sym_ref overriding = new_subp_sym(name(c.op, 9));
    testing::internal::CaptureStderr();
    vis_declare(subp_sym_to_sym(overriding));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
    EXPECT_NE(err.find(c.by_protected ? "9.4(11.5)" : "9.1(9.6)"), std::string::npos) << err;
    // The error does not stop the declaration: the explicit subprogram is still recorded as
    // overriding.
    EXPECT_TRUE(subp_overrides(overriding)) << c.op;
  }
}

TEST_F(SymbolsTest, FullTypeFindsItsPartialView) {
  subtype_sym_ref partial = subtype_sym_with(name("T", 2), new_first_subtype(TYPE_KIND_PRIVATE));
  vis_declare(subtype_sym_to_sym(partial));
  // The full type is not declared before the query, which searches the current region for a
  // private type of the same name.
  subtype_sym_ref full = subtype_sym_with(name("T", 5), new_first_subtype(TYPE_KIND_RECORD));
  EXPECT_EQ(vis_find_corresponding_partial_type(full).sym_ref_sym, partial.sym_ref_sym);

  subtype_sym_ref fresh = subtype_sym_with(name("Fresh", 6), new_first_subtype(TYPE_KIND_RECORD));
  // Finding no earlier declaration is normal for a type without a partial view and gives a null
  // reference.
  EXPECT_EQ(vis_find_corresponding_partial_type(fresh).sym_ref_sym, nullptr);

  declare_obj("X", 7);
  subtype_sym_ref clash = subtype_sym_with(name("X", 8), new_first_subtype(TYPE_KIND_RECORD));
  testing::internal::CaptureStderr();
  // The name is taken by an object, which cannot be a partial view. The result is again null, but
  // this time with an error, so a caller cannot tell the two cases apart by the result.
  EXPECT_EQ(vis_find_corresponding_partial_type(clash).sym_ref_sym, nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Illegal homograph X found in current region"), std::string::npos) << err;
  EXPECT_NE(err.find("Declaring type anyway"), std::string::npos) << err;
}

TEST_F(SymbolsTest, InheritedAbstractOperationsStillToOverride) {
  subtype_ref tagged = new_first_subtype(TYPE_KIND_RECORD);
  tagged.subtype_ref_subtype->subtype_info.first_subtype_info.is_tagged = true;  // a tagged record
  subtype_sym_ref type_sym = subtype_sym_with(name("Shape", 4), tagged);
  set_subtype_originating_sym_if_null(tagged, subtype_sym_to_sym(type_sym));
  vis_declare(subtype_sym_to_sym(type_sym));
  region_ref region = vis_current_region();
  subp_sym_ref draw = inherited_subp("Draw", 5, tagged);
  subp_sym_ref make = inherited_subp("Make", 6, tagged);
  // Returning the tagged type gives Make a controlling result, which selects the second wording of
  // the error; Draw has no result and gets the first.
  make.sym_ref_sym->profile.profile_ref_profile->profile_return_subtype = tagged;
  // The operations are put on the region's list by hand, because the list is what the check reads.
  add_to_region_sym_list(&region.region_ref_region->region_abstract_subps_to_be_overridden, subp_sym_to_sym(draw));
  add_to_region_sym_list(&region.region_ref_region->region_abstract_subps_to_be_overridden, subp_sym_to_sym(make));
  testing::internal::CaptureStderr();
  print_subp_override_error_if_any(region);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("inherited abstract primitive Draw must be overridden with a nonabstract subprogram"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("inherited primitive function Make with controlling result must be overridden with a "
                     "nonabstract subprogram"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("3.9.3(6)"), std::string::npos) << err;
}

// --- Lookup order and type lists ---------------------------------------------

TEST_F(SymbolsTest, CandidatesComeInnermostAndNewestFirst) {
  // All three Fs have to be overloads, so that none hides another and the order of the whole list
  // can be seen.
  sym_type_conformance_seam = never_conformant;
  vis_declare(subp_sym_to_sym(new_subp_sym(name("F", 1))));
  region_ref inner = new_empty_region(NULL_SYM_REF, 1, false, 2);
  // Starting at mark 10 gives the inner declarations positions 11 and 12, which cannot be confused
  // with position 1 of the outer F. The expected "12 11 1" thus shows inner before outer and newer
  // before older.
  vis_enter_region(inner, 10);
  vis_declare(subp_sym_to_sym(new_subp_sym(name("F", 2))));
  vis_declare(subp_sym_to_sym(new_subp_sym(name("F", 3))));
  tree_list_ref list;
  EXPECT_EQ(vis_lookup_direct_name(name("F"), &list), visible);
  EXPECT_EQ(candidate_names(list), "12 11 1");
}

TEST_F(SymbolsTest, TypesOfRegionsAndUsedPackages) {
  pkg_sym_ref p = declare_pkg("P");
  vis_enter_region(pkg_region(p), 0);
  subtype_ref shown = new_first_subtype(TYPE_KIND_RECORD);
  sym_ref shown_sym = subtype_sym_to_sym(subtype_sym_with(name("Shown"), shown));
  set_subtype_originating_sym_if_null(shown, shown_sym);
  vis_declare(shown_sym);
  // An object among the types, which the search has to leave out.
  declare_obj("Not_A_Type");
  vis_enter_private_part();
  vis_declare(subtype_sym_to_sym(subtype_sym_with(name("Secret"), new_first_subtype(TYPE_KIND_RECORD))));
  tree_list_ref list;
  EXPECT_EQ(vis_find_all_types_in_region(pkg_region(p), &list), visible);
  EXPECT_EQ(length_of_tree_list(list), 2);  // inside, the private part counts
  EXPECT_TRUE(vis_operators_of_type_are_directly_visible(shown));
  vis_exit_region();

  region_ref client = new_empty_region(NULL_SYM_REF, 0, false, 2);
  vis_enter_region(client, 0);
  EXPECT_EQ(vis_find_all_types_in_region(pkg_region(p), &list), visible);
  // From outside, Secret in the private part is dropped and Shown alone is left.
  ASSERT_EQ(length_of_tree_list(list), 1);
  EXPECT_EQ(vis_candidate_sym(list, list.tree_info).sym_ref_sym, shown_sym.sym_ref_sym);
  EXPECT_FALSE(vis_operators_of_type_are_directly_visible(shown));
  // The same region searched with the stricter condition: without a use clause, no type of P
  // counts as directly visible here.
  EXPECT_EQ(vis_find_all_types_in_region_and_directly_visible(pkg_region(p), &list), not_found);
  // A use type clause makes the operators of the type visible, and that is enough for the stricter
  // search to return it.
  vis_use_type(shown);
  EXPECT_TRUE(vis_operators_of_type_are_directly_visible(shown));
  EXPECT_EQ(vis_find_all_types_in_region_and_directly_visible(pkg_region(p), &list), visible);
  EXPECT_EQ(length_of_tree_list(list), 1);
}

// --- With clauses -------------------------------------------------------------

// Package Standard and a library package Lib compiled before; the unit
// under analysis starts its own visibility with an augmented Standard.
class WithClauseTest : public ::testing::Test {
 protected:
  // Sets up two finished library units beside Standard and then a fresh unit to analyze. Each
  // package and its compilation unit are linked in both directions. standard_cu must be filled in,
  // and current_comp_unit must be the new unit, by the time vis_initialize starts the visibility
  // from them.
  void SetUp() override {
    token_initialize_lexer();
    symbols_reset_state();
    heap_ = mr_new_heap();
    saved_heap_ = mr_the_current_heap;
    mr_the_current_heap = heap_;
    standard_cu = cu_new_comp_unit();
    current_comp_unit = standard_cu;
    pkg_sym_ref standard = new_pkg_sym(name("Standard"));
    set_pkg_comp_unit(standard, standard_cu);
    standard_cu->sym = pkg_sym_to_sym(standard);
    comp_unit_ptr lib_cu = cu_new_comp_unit();
    lib_ = new_pkg_sym(name("Lib"));
    set_pkg_comp_unit(lib_, lib_cu);
    lib_cu->sym = pkg_sym_to_sym(lib_);
    // A declaration of Standard that a library unit may not overload.
    clash_ = obj_sym_to_sym(new_stand_alone_obj_sym(name("Clash", 3), false, false));
    introduce_sym_in_region(clash_, pkg_region(standard));
    // The position is set by hand because Clash is introduced directly into the region, before
    // there is a visibility stack to number it.
    clash_.sym_ref_sym->sym_logical_position = 5;
    comp_unit_ptr clash_cu = cu_new_comp_unit();
    clash_pkg_ = new_pkg_sym(name("Clash"));
    set_pkg_comp_unit(clash_pkg_, clash_cu);
    clash_cu->sym = pkg_sym_to_sym(clash_pkg_);
    current_comp_unit = cu_new_comp_unit();
    vis_initialize();
  }
  void TearDown() override {
    // standard_cu is a global that refers to a unit made for this test, so it is cleared before
    // the heap goes back.
    standard_cu = nullptr;
    symbols_reset_state();
    mr_the_current_heap = saved_heap_;
    mr_return_heap(heap_);
  }
  heap_struct *heap_ = nullptr;
  heap_struct *saved_heap_ = nullptr;
  pkg_sym_ref lib_ = NULL_PKG_SYM_REF;
  pkg_sym_ref clash_pkg_ = NULL_PKG_SYM_REF;
  sym_ref clash_ = NULL_SYM_REF;
};

TEST_F(WithClauseTest, WithedUnitIsAnAugmentedCopy) {
  // The last argument tells a private with clause from an ordinary one; here it is ordinary, so
  // the copy is entered at position 0.
  sym_ref withed = vis_with_unit(pkg_sym_to_sym(lib_), NULL_SYM_REF, false);
  ASSERT_NE(withed.sym_ref_sym, nullptr);
  EXPECT_NE(withed.sym_ref_sym, pkg_sym_to_sym(lib_).sym_ref_sym);
  // The links run both ways: from the copy to the shared symbol here, and from the shared symbol
  // to the copy through the mapping below.
  EXPECT_EQ(sym_unaugmented_sym(withed).sym_ref_sym, pkg_sym_to_sym(lib_).sym_ref_sym);
  EXPECT_EQ(withed.sym_ref_sym->sym_logical_position, 0);
  EXPECT_EQ(aug_mapping_lookup(pkg_sym_to_sym(lib_)).sym_ref_sym, withed.sym_ref_sym);
  // Naming the unit again gives the same copy.
  EXPECT_EQ(vis_with_unit(pkg_sym_to_sym(lib_), NULL_SYM_REF, false).sym_ref_sym, withed.sym_ref_sym);
  // The shared symbol's region is untouched: the copy has a part of its own.
  EXPECT_NE(pkg_region(sym_to_pkg_sym(withed)).region_ref_region, pkg_region(lib_).region_ref_region);
  // The copy's own part is chained in front of the shared region, so additions made for this unit
  // stay out of the shared symbol while its declarations remain reachable.
  EXPECT_EQ(pkg_region(sym_to_pkg_sym(withed)).region_ref_region->region_next, pkg_region(lib_).region_ref_region);

  vis_make_standard_visible();
  tree_list_ref list;
  EXPECT_EQ(vis_lookup_direct_name(name("LIB"), &list), visible);
  ASSERT_EQ(length_of_tree_list(list), 1);
  // The lookup must give the copy, since the shared symbol knows nothing of what this unit adds.
  EXPECT_EQ(vis_candidate_sym(list, list.tree_info).sym_ref_sym, withed.sym_ref_sym);
}

TEST_F(WithClauseTest, PrivateWithStaysAboveTheContextClauseMarks) {
  sym_ref withed = vis_with_unit(pkg_sym_to_sym(lib_), NULL_SYM_REF, true);
  ASSERT_NE(withed.sym_ref_sym, nullptr);
  // A private with places the unit at the start of the private part. The context clause is below
  // that mark, so the lookup after Standard becomes visible finds nothing.
  EXPECT_EQ(withed.sym_ref_sym->sym_logical_position, REGION_BEGIN_PRIVATE_PART);
  vis_make_standard_visible();
  tree_list_ref list;
  EXPECT_EQ(vis_lookup_direct_name(name("Lib"), &list), not_found);
}

TEST_F(WithClauseTest, LibraryUnitHomographInParentRegion) {
  testing::internal::CaptureStderr();
  sym_ref withed = vis_with_unit(pkg_sym_to_sym(clash_pkg_), NULL_SYM_REF, false);
  std::string err = testing::internal::GetCapturedStderr();
  // The clash with the object Clash in Standard is reported, but the copy is made anyway and the
  // caller gets a usable symbol.
  EXPECT_NE(withed.sym_ref_sym, nullptr);
  EXPECT_NE(err.find("library unit has an illegal homograph in its parent region"), std::string::npos) << err;
  EXPECT_NE(err.find("8.3(26)"), std::string::npos) << err;
}

// --- Enclosing bodies -----------------------------------------------------------

TEST_F(SymbolsTest, InnermostEnclosingBody) {
  pkg_sym_ref p = declare_pkg("P");
  vis_enter_region(pkg_region(p), 0);
  // A package specification is not a body, so being inside P alone gives null.
  EXPECT_EQ(vis_innermost_enclosing_body().sym_ref_sym, nullptr);
  subp_sym_ref proc = new_subp_sym(name("Proc"));
  vis_declare(subp_sym_to_sym(proc));
  region_ref body = new_empty_region(subp_sym_to_sym(proc), 1, false, 3);
  vis_enter_region(body, REGION_BEGIN_BODY_PART);
  vis_enter_region(new_empty_region(NULL_SYM_REF, 1, false, 4), 0);  // a block
  // The search starts in the block, whose region has no symbol, and goes outwards until it reaches
  // the body of Proc.
  EXPECT_EQ(vis_innermost_enclosing_body().sym_ref_sym, subp_sym_to_sym(proc).sym_ref_sym);
  EXPECT_FALSE(vis_innermost_enclosing_body_is_task_body());
  EXPECT_EQ(vis_innermost_callable_construct().sym_ref_sym, subp_sym_to_sym(proc).sym_ref_sym);
  EXPECT_FALSE(vis_enclosed_in_generic_declaration());
}

}  // namespace

// --- Package symbols ---------------------------------------------------------

TEST_F(WithClauseTest, RenamingOfARenamingReachesTheUnitsAugmentedCopy) {
  sym_ref withed = vis_with_unit(pkg_sym_to_sym(lib_), NULL_SYM_REF, false);
  ASSERT_NE(withed.sym_ref_sym, nullptr);
  pkg_sym_ref first = new_pkg_sym_no_region(name("R1"));
  set_pkg_renames(first, sym_to_pkg_sym(withed));  // stored unaugmented
  EXPECT_EQ(first.sym_ref_sym->pkg_sym_rename.sym_ref_sym, lib_.sym_ref_sym);
  pkg_sym_ref second = new_pkg_sym_no_region(name("R2"));
  set_pkg_renames(second, first);
  EXPECT_TRUE(pkg_is_renaming(second));
  // The region is found by following R2 to R1 to Lib and then taking this unit's copy of Lib.
  // Stopping at the stored symbol would give the shared region and lose what the unit has added.
  EXPECT_EQ(pkg_region(second).region_ref_region, pkg_region(sym_to_pkg_sym(withed)).region_ref_region);
  EXPECT_NE(pkg_region(second).region_ref_region, pkg_region(lib_).region_ref_region);
  // Purity follows the renamings to the end.
  EXPECT_FALSE(pkg_is_pure(second));
  // Set on Lib after both renamings exist, which shows that the answer is worked out on each query
  // and not stored in a renaming.
  set_pkg_pure(lib_, true);
  EXPECT_TRUE(pkg_is_pure(second));
}

TEST_F(SymbolsTest, StubsSubunitsAndSameDeclaration) {
  pkg_sym_ref spec = declare_pkg("P");
  pkg_sym_ref stub = new_pkg_body_sym(name("P", 9));
  set_pkg_is_stub(stub, true);
  set_pkg_spec_from_body(stub, spec);
  // A stub has no declarations of its own to offer, so its region is that of the specification.
  EXPECT_EQ(pkg_region(stub).region_ref_region, pkg_region(spec).region_ref_region);

  // The subunit finds its specification through its stub.
  pkg_sym_ref subunit = new_pkg_body_sym(name("P", 20));
  comp_unit_ptr sub_cu = cu_new_comp_unit();
  // Being a subunit is a property of the compilation unit and not of the symbol, so the unit must
  // be attached before the queries.
  sub_cu->is_subunit = 1;
  set_pkg_comp_unit(subunit, sub_cu);
  EXPECT_TRUE(pkg_is_subunit(subunit));
  EXPECT_FALSE(pkg_is_library_unit(subunit));
  set_pkg_corresponding_stub(subunit, stub);
  // The subunit was never given a specification directly; the answer comes through the stub, which
  // was.
  EXPECT_EQ(pkg_spec_from_body(subunit).sym_ref_sym, spec.sym_ref_sym);

  // The subunit, the stub and the specification are reduced to one declaration, whichever side
  // each is on; another package is not.
  EXPECT_TRUE(pkg_syms_denote_same_declaration(subunit, spec));
  EXPECT_TRUE(pkg_syms_denote_same_declaration(spec, stub));
  EXPECT_FALSE(pkg_syms_denote_same_declaration(spec, declare_pkg("Q")));
}

TEST_F(SymbolsTest, CompletionByCountersAndElaborateBody) {
  pkg_sym_ref spec = declare_pkg("P");
  comp_unit_ptr unit = cu_new_comp_unit();
  set_pkg_comp_unit(spec, unit);
  // The record lives on the stack, so the unit must be detached from it before the test ends.
  unit_info_struct info = {};
  unit->unit_info = &info;
  // With the flag clear and nothing counted, no body is needed. The flag alone is enough, and so
  // is a nonzero count in the region, which is why the flag is cleared again before the count is
  // set.
  EXPECT_FALSE(pkg_requires_completion(spec));
  info.elabbody = 1;
  EXPECT_TRUE(pkg_requires_completion(spec));
  info.elabbody = 0;
  pkg_region(spec).region_ref_region->region_completions_required_in_body_part = 2;
  EXPECT_TRUE(pkg_requires_completion(spec));
  // A body and a renaming never need one.
  pkg_sym_ref body = new_pkg_body_sym(name("P", 9));
  EXPECT_FALSE(pkg_requires_completion(body));
  pkg_sym_ref renaming = new_pkg_sym_no_region(name("R"));
  set_pkg_renames(renaming, spec);
  EXPECT_FALSE(pkg_requires_completion(renaming));
  unit->unit_info = nullptr;
}

TEST_F(SymbolsTest, LateOverridingsAboveTheMarkAreNotReported) {
  pkg_sym_ref body = new_pkg_body_sym(name("P", 9));
  subtype_ref type = new_first_subtype(TYPE_KIND_RECORD);
  subtype_ref other = new_first_subtype(TYPE_KIND_RECORD);
  subp_sym_ref early = new_subp_sym(name("Op", 10));
  // The positions 10 and 30 are set by hand to lie on either side of the mark 20 used below.
  early.sym_ref_sym->sym_info.sym_logical_position = 10;
  subp_sym_ref late = new_subp_sym(name("Op", 30));
  late.sym_ref_sym->sym_info.sym_logical_position = 30;
  EXPECT_FALSE(pkg_body_has_late_overridings(body));
  record_late_overriding_in_pkg_body(body, type, early);
  record_late_overriding_in_pkg_body(body, type, late);
  EXPECT_TRUE(pkg_body_has_late_overridings(body));
  // At mark 20 the overriding at 10 counts; at mark 5 neither does. The other type has none, even
  // with a mark of 100 above both positions.
  EXPECT_TRUE(pkg_body_has_late_overridings_for_type(body, type, 20));
  EXPECT_FALSE(pkg_body_has_late_overridings_for_type(body, type, 5));
  EXPECT_FALSE(pkg_body_has_late_overridings_for_type(body, other, 100));

  late_overridings_iterator iterator;
  start_pkg_body_late_overridings_iterator(&iterator, body, type, 20);
  subp_sym_ref found;
  ASSERT_TRUE(get_next_pkg_body_late_overriding(&iterator, &found));
  EXPECT_EQ(found.sym_ref_sym, early.sym_ref_sym);
  // The entry at 30 lies above the mark and is skipped, so the iteration ends after one result and
  // the output reference is reset to null.
  EXPECT_FALSE(get_next_pkg_body_late_overriding(&iterator, &found));
  EXPECT_EQ(found.sym_ref_sym, nullptr);
}
