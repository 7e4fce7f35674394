// The emission region state and the skip decisions of the EMIT entries.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

#include <unistd.h>

#include "diag.h"
#include "expressions.h"
#include "heap.h"
#include "ilgen.h"
#include "msgrec.h"
#include "options.h"
#include "switches.h"
#include "symbols.h"

namespace {

// A compilation unit whose visibility stack the test builds by hand.
class RegionStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool heap_made = false;
    if (!heap_made) {
      mr_the_current_heap = mr_new_heap();
      heap_made = true;
    }
    switch_analyze_only = 0;
    switch_no_heap_release = 0;
    switch_no_IL = 0;
    switch_emit_trace = 0;
    switch_silent = 1;
    // A report of work not yet built would otherwise make the rest of the
    // run analysis only.
    switch_force = 1;
    fdrv_opts.no_heap_release_stmts = 0;
    fdrv_opts.no_heap_release_nested = 0;
    fdrv_opts.reclaim_at_top_level_only = 0;
    fdrv_opts.emits_il_for_all_from_pkg_body = 0;
    fdrv_opts.for_static_analyzer = 0;
    start_msg_recording("test.ada");
    set_current_suppressed_msg(0);
    memset(&unit_, 0, sizeof unit_);
    saved_unit_ = current_comp_unit;
    current_comp_unit = &unit_;
    region_state_initialize();
  }
  void TearDown() override {
    current_comp_unit = saved_unit_;
    switch_analyze_only = 0;
    switch_emit_trace = 0;
    switch_force = 0;
    fdrv_opts.no_heap_release_stmts = 0;
  }

  // Pushes a view of a region at `level`, owned by `owner`.
  void push(int level = 2, sym_struct *owner = nullptr) {
    region_struct &r = regions_.emplace_back();
    memset(&r, 0, sizeof r);
    r.region_nesting_level = level;
    r.region_containing_sym = sym_ref{nullptr, owner};
    region_view_struct &v = views_.emplace_back();
    memset(&v, 0, sizeof v);
    v.region_view_region = region_ref{nullptr, &r};
    v.region_view_next = unit_.top_of_vis_stack;
    unit_.top_of_vis_stack = &v;
  }
  void pop() { unit_.top_of_vis_stack = unit_.top_of_vis_stack->region_view_next; }

  // Body helpers: the view is pushed first, as the parser does.
  void start_subp(bool is_generic = false, bool is_inline = false) {
    push();
    region_state_start_subp_body(is_generic, is_inline);
  }
  bool end_subp() {
    bool release = true;
    region_state_end_subp_body(&release);
    pop();
    return release;
  }

  static int internal_count() { return get_msg_count(INTERNAL_MSG); }

  comp_unit_struct unit_;
  comp_unit_ptr saved_unit_ = nullptr;
  std::deque<region_struct> regions_;
  std::deque<region_view_struct> views_;
};

struct answers {
  bool no_emitting, deferring, llst_or_il, il;
};
answers ask() {
  return {region_state_no_emitting(), region_state_deferring_emitting(), region_state_emitting_LLST_or_IL(),
          region_state_emitting_IL()};
}
#define EXPECT_ANSWERS(a, want_ne, want_de, want_ll, want_il) \
  do {                                                      \
    answers got_ = (a);                                     \
    EXPECT_EQ(got_.no_emitting, want_ne);                   \
    EXPECT_EQ(got_.deferring, want_de);                     \
    EXPECT_EQ(got_.llst_or_il, want_ll);                    \
    EXPECT_EQ(got_.il, want_il);                            \
  } while (0)

TEST_F(RegionStateTest, OrdinaryCompilationEmitsAndReleasesBodies) {
  EXPECT_ANSWERS(ask(), false, false, true, true);
  start_subp();
  EXPECT_ANSWERS(ask(), false, false, true, true);
  push();  // a loop inside the body shares the body's state
  EXPECT_ANSWERS(ask(), false, false, true, true);
  pop();
  EXPECT_TRUE(end_subp());
}

TEST_F(RegionStateTest, AnalysisOnlyEmitsNothingAnywhere) {
  switch_analyze_only = 1;
  region_state_initialize();
  EXPECT_ANSWERS(ask(), true, false, false, false);
  start_subp();
  EXPECT_ANSWERS(ask(), true, false, false, false);
  start_subp(true, false);
  EXPECT_ANSWERS(ask(), true, false, false, false);
  push();
  region_state_start_block_stmt();
  EXPECT_ANSWERS(ask(), true, false, false, false);
  region_state_end_block_stmt();
  pop();
  // Bodies inside deferring (and so non-releasable) regions.
  EXPECT_FALSE(end_subp());
  EXPECT_FALSE(end_subp());
  region_state_start_file();
  EXPECT_ANSWERS(ask(), true, false, false, false);
}

TEST_F(RegionStateTest, NeededUnitSkipsPlainBodiesAndDefersInlineOnes) {
  region_state_start_recurse();
  EXPECT_ANSWERS(ask(), false, false, true, false);  // low-level entries, no IL
  start_subp();
  EXPECT_ANSWERS(ask(), true, false, false, false);
  EXPECT_TRUE(end_subp());  // nothing of it is kept
  start_subp(false, true);
  EXPECT_ANSWERS(ask(), false, true, false, false);
  EXPECT_FALSE(end_subp());
  // Whatever the recursion left in the file level is cleared afterwards.
  region_state_enter_subunit_parent(true, true);
  EXPECT_NE(default_region_state.rs_deferral_count, 0);
  region_state_end_recurse();
  EXPECT_EQ(default_region_state.rs_recursion_count, 0);
  EXPECT_EQ(default_region_state.rs_deferral_count, 0);
  EXPECT_EQ(default_region_state.rs_no_release_count, 0);
  EXPECT_FALSE(default_region_state.rs_inside_nonpkg);
  EXPECT_ANSWERS(ask(), false, false, true, true);
}

TEST_F(RegionStateTest, BodyInsideDeferringRegionInheritsDeferralAndIsKept) {
  start_subp(true, false);  // a generic body
  EXPECT_ANSWERS(ask(), false, true, false, false);
  start_subp();
  EXPECT_ANSWERS(ask(), false, true, false, false);
  EXPECT_FALSE(end_subp());
  EXPECT_FALSE(end_subp());
  // A recycled state starts afresh.
  start_subp();
  EXPECT_ANSWERS(ask(), false, false, true, true);
  EXPECT_TRUE(end_subp());
}

TEST_F(RegionStateTest, StubDefersTheRestOfTheDeclarativePartOnly) {
  start_subp();
  region_state_stub_analyzed();
  EXPECT_ANSWERS(ask(), false, true, false, false);
  region_state_end_decl_part();
  EXPECT_ANSWERS(ask(), false, false, true, true);  // the statements are emitted
  EXPECT_FALSE(end_subp());  // the stub keeps the body's storage
}

TEST_F(RegionStateTest, GenericDeclaredInABodyDefersUntilEndOfDeclarativePart) {
  start_subp();
  region_state_gen_spec_analyzed();
  EXPECT_TRUE(region_state_deferring_emitting());
  region_state_end_decl_part();
  EXPECT_TRUE(region_state_emitting_IL());
  EXPECT_TRUE(end_subp());
}

TEST_F(RegionStateTest, LowLevelEntriesOnlyBracketLeavesStateUnchanged) {
  start_subp();
  region_state_start_LLST_only();
  EXPECT_FALSE(region_state_emitting_IL());
  EXPECT_TRUE(region_state_emitting_LLST_or_IL());
  region_state_end_LLST_only();
  EXPECT_ANSWERS(ask(), false, false, true, true);
  EXPECT_TRUE(end_subp());
}

TEST_F(RegionStateTest, SubunitOfSubprogramParentEmitsNothingAndOfGenericParentDefers) {
  region_state_start_subunit();
  region_state_enter_subunit_parent(false, false);  // a package body parent
  EXPECT_ANSWERS(ask(), false, false, true, true);
  region_state_enter_subunit_parent(false, true);  // a subprogram body parent
  EXPECT_ANSWERS(ask(), true, false, false, false);

  region_state_start_subunit();
  EXPECT_ANSWERS(ask(), false, false, true, true);
  region_state_enter_subunit_parent(true, false);  // a generic package parent
  EXPECT_ANSWERS(ask(), false, true, false, false);
}

TEST_F(RegionStateTest, FileWithoutILCountsAsRecursionUntilItsEnd) {
  switch_no_IL = 1;
  region_state_start_file();
  EXPECT_FALSE(region_state_emitting_IL());
  EXPECT_TRUE(region_state_emitting_LLST_or_IL());
  region_state_end_file();
  EXPECT_TRUE(region_state_emitting_IL());
  switch_no_IL = 0;
}

TEST_F(RegionStateTest, GenericPackageSpecDefersItsDeclarations) {
  sym_struct pkg;
  memset(&pkg, 0, sizeof pkg);
  pkg.sym_kind = SYM_KIND_GENERIC_PKG;
  push(2, &pkg);
  region_state_start_pkg_spec(true);
  EXPECT_ANSWERS(ask(), false, true, false, false);
  EXPECT_NE(current_comp_unit->top_of_vis_stack->region_view_region_state, nullptr);
  region_state_end_pkg_spec();
  EXPECT_EQ(current_comp_unit->top_of_vis_stack->region_view_region_state, nullptr);
  pop();
  EXPECT_ANSWERS(ask(), false, false, true, true);
}

TEST_F(RegionStateTest, PackageBodyStartsFromItsSpecState) {
  region_state_struct spec = {};
  spec.rs_vis_gen_inline = 1;  // the spec declares a generic
  push();
  region_state_start_pkg_body(&spec);
  start_subp();
  EXPECT_FALSE(end_subp());  // nested in a region that must be kept
  bool release = true;
  region_state_end_pkg_body(&release);
  EXPECT_FALSE(release);
  pop();

  push();
  region_state_start_pkg_body(nullptr);
  region_state_end_pkg_body(&release);
  EXPECT_TRUE(release);
  pop();
}

TEST_F(RegionStateTest, EndOperationsWithoutOwnStateDoNoHarm) {
  start_subp();
  push();  // a view without a state of its own, sharing the body's
  EXPECT_TRUE(region_state_emitting_IL());
  bool release = true;
  region_state_end_subp_body(&release);
  EXPECT_FALSE(release);
  region_state_end_pkg_body(&release);
  EXPECT_FALSE(release);
  region_state_end_decl_part();
  region_state_gen_spec_analyzed();
  region_state_inline_pragma_analyzed(3);
  region_state_end_pkg_spec();
  region_state_end_block_stmt();
  pop();
  // The body's state was neither recycled nor changed.
  EXPECT_ANSWERS(ask(), false, false, true, true);
  EXPECT_EQ(current_comp_unit->top_of_vis_stack->region_view_region_state->rs_vis_gen_inline, 0);
  EXPECT_TRUE(end_subp());
}

// ---------------------------------------------------------------------------
// The statement entries' skip, defer and emit paths. IL generation is not
// part of the build: the emit and record paths report it, so the count of
// internal messages shows which path was taken.

class EmitTest : public RegionStateTest {
 protected:
  std::string run(void (*entry)()) {
    testing::internal::CaptureStdout();
    int before = internal_count();
    entry();
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    reached_ = internal_count() - before;
    return out;
  }
  int reached_ = 0;
};

const source_position at_line_7 = srcpos_make(7, 4, 100);
void assign() {
  static source_position_struct where;
  static full_source_position_struct location;
  static tree_struct lhs;
  where = at_line_7;
  location.fsrcpos_srcpos = where;
  lhs.tree_location = &location;
  EMIT_assign_stmt(tree_ref{nullptr, &lhs}, NULL_TREE_REF);
}
void case_start() { EMIT_case_start(at_line_7, NULL_TREE_REF); }
void if_start() { EMIT_if_start(NULL_TREE_REF, at_line_7); }
void null_stmt() { EMIT_null_stmt(at_line_7); }

TEST_F(EmitTest, SkipPathIsSilentWithoutTrace) {
  switch_analyze_only = 1;
  region_state_initialize();
  for (auto entry : {assign, case_start, if_start, null_stmt}) {
    EXPECT_EQ(run(entry), "");
    EXPECT_EQ(reached_, 0);
  }
}

TEST_F(EmitTest, TraceIsPrintedInRegionsThatEmitNothing) {
  switch_analyze_only = 1;
  region_state_initialize();
  switch_emit_trace = 1;
  EXPECT_EQ(run(assign), "STMT: ASSIGNMENT at line 7\n");
  EXPECT_EQ(run(case_start), "BEGIN CASE\n");
  EXPECT_EQ(run(null_stmt), "");
  EXPECT_EQ(reached_, 0);
  // Indented by four blanks per nesting level of the top region.
  push(3);
  EXPECT_EQ(run(if_start), "            STMT: IF at line 7\n");
  pop();
}

TEST_F(EmitTest, EmittingAndDeferringRegionsHandOnOncePerStatement) {
  // Emitting: the construct emitter only.
  EXPECT_EQ(run(if_start), "");
  EXPECT_EQ(reached_, 1);
  // Deferring: the tree only.
  start_subp(true, false);
  run(if_start);
  EXPECT_EQ(reached_, 1);
  // Keeping every statement: recorded once in a deferring region...
  fdrv_opts.no_heap_release_stmts = 1;
  run(if_start);
  EXPECT_EQ(reached_, 1);
  end_subp();
  // ...recorded and emitted in an emitting one...
  run(if_start);
  EXPECT_EQ(reached_, 2);
  // ...and only recorded where nothing is emitted.
  switch_analyze_only = 1;
  run(if_start);
  EXPECT_EQ(reached_, 1);
}

TEST_F(EmitTest, EmitterVisibilityIsRestoredAfterWork) {
  emitter_visibility = false;
  run(if_start);
  EXPECT_FALSE(emitter_visibility);
  emitter_visibility = true;
  run(case_start);
  EXPECT_TRUE(emitter_visibility);
  emitter_visibility = false;
}

TEST_F(EmitTest, FileEntries) {
  // No file open: the end does nothing.
  EXPECT_EQ(run([] { EMIT_file_end(); }), "");
  EXPECT_EQ(reached_, 0);
  // An IL file that cannot be created: the message, FALSE, and nothing left open.
  testing::internal::CaptureStderr();
  bool ok = EMIT_file_begin("p.adb", "", "/nonexistent-dir/p.c", "");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(ok);
  EXPECT_EQ(err, "IL file '/nonexistent-dir/p.c' cannot be created.\n");
  EXPECT_EQ(top_file_descp, nullptr);
  EXPECT_TRUE(EMIT_file_begin("p.adb", "", nullptr, ""));
  ilgen_reset_state();
  EXPECT_EQ(top_file_descp, nullptr);
}

TEST_F(EmitTest, PackageStandardWithoutStandardOlLeavesRecursionAsFound) {
  cdrv_opts.standard_ol = 0;
  int before = default_region_state.rs_recursion_count;
  EMIT_pkg_standard("standard.ada", "", "standard.c", "", NULL_PKG_SYM_REF);
  EXPECT_EQ(default_region_state.rs_recursion_count, before);
  EXPECT_EQ(access("standard.c", F_OK), -1);
}

}  // namespace
