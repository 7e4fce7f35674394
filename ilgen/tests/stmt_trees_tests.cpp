// Statement trees: building a list, its queries, and replaying it through
// the EMIT statement entries. With the emit trace on and the region
// emitting nothing, every entry the replay reaches prints its trace line,
// so the captured output is the sequence of EMIT calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "diag.h"
#include "heap.h"
#include "msgrec.h"
#include "options.h"
#include "stmt_trees.h"
#include "switches.h"
#include "symbols.h"

namespace {

source_position at(uint32_t line) { return srcpos_make(line, 1, static_cast<int32_t>(line * 10)); }

class StmtTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool heap_made = false;
    if (!heap_made) {
      mr_the_current_heap = mr_new_heap();
      heap_made = true;
    }
    switch_analyze_only = 0;
    switch_silent = 1;
    switch_force = 1;
    switch_emit_trace = 1;
    fdrv_opts.no_heap_release_stmts = 0;
    sourcepos_spanning_info_needed = 0;
    start_msg_recording("test.ada");
    set_current_suppressed_msg(0);
    memset(&unit_, 0, sizeof unit_);
    saved_unit_ = current_comp_unit;
    current_comp_unit = &unit_;
    region_state_initialize();
    set_region_state_no_emitting();
    set_current_stmt_tree_list(nullptr);
  }
  void TearDown() override {
    current_comp_unit = saved_unit_;
    switch_emit_trace = 0;
    switch_force = 0;
    sourcepos_spanning_info_needed = 0;
    set_current_stmt_tree_list(nullptr);
  }

  // The trace of replaying `list`, and the internal messages it gave.
  std::string replay(stmt_tree_ptr list) {
    int before = get_msg_count(INTERNAL_MSG);
    testing::internal::CaptureStdout();
    EMIT_stmt_tree_list(nullptr, list);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    internal_ = get_msg_count(INTERNAL_MSG) - before;
    return out;
  }

  comp_unit_struct unit_;
  comp_unit_ptr saved_unit_ = nullptr;
  int internal_ = 0;
};

TEST_F(StmtTreeTest, ListHeadAndQueries) {
  EXPECT_FALSE(stmt_list_has_handlers(nullptr));
  EXPECT_TRUE(srcpos_is_null(stmt_list_begin_position(nullptr)));

  stmt_tree_ptr list = initialize_stmt_tree_list(true, at(5));
  EXPECT_EQ(list->kind, stmt_list_start_tree);
  EXPECT_EQ(list->next, nullptr);
  EXPECT_EQ(current_stmt_tree_list(), list);
  EXPECT_TRUE(stmt_list_has_handlers(list));
  EXPECT_EQ(srcpos_line(stmt_list_begin_position(list)), 5u);
  EXPECT_FALSE(stmt_list_has_handlers(initialize_stmt_tree_list(false, at(6))));
  // A list that is only its start replays to nothing.
  EXPECT_EQ(replay(list), "");
  EXPECT_EQ(internal_, 0);
}

TEST_F(StmtTreeTest, ConstructorsAppendAtTheTailAndTheTailCanBeRestored) {
  stmt_tree_ptr list = initialize_stmt_tree_list(false, at(1));
  stmt_tree_ptr first = new_goto_stmt_tree(NULL_SYM_REF, at(2));
  EXPECT_EQ(list->next, first);
  // A block's declarative part: bodies declared there start lists of their
  // own, and the enclosing list continues from the saved tail.
  stmt_tree_ptr saved = current_stmt_tree_list();
  stmt_tree_ptr inner = initialize_stmt_tree_list(false, at(3));
  stmt_tree_ptr inner_stmt = new_reraise_stmt_tree(at(4));
  EXPECT_EQ(inner->next, inner_stmt);
  set_current_stmt_tree_list(saved);
  stmt_tree_ptr second = new_selective_accept_end_stmt_tree(at(5), 3);
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(second->kind, sa_end_tree);
  EXPECT_EQ(second->stmt_tree_statements.sel_accept_end_stmt.number_of_alts, 3);
  EXPECT_EQ(srcpos_line(stmt_tree_position(second)), 5u);
  // The conditional entry call's end keeps the start position in its record.
  stmt_tree_ptr end = new_cond_entry_call_end_tree(at(6), at(7), NULL_TREE_REF);
  EXPECT_EQ(srcpos_line(stmt_tree_position(end)), 7u);
  EXPECT_EQ(srcpos_line(end->stmt_tree_statements.cond_entry_call_end.start_pos), 6u);
}

TEST_F(StmtTreeTest, SpansOnlyWithSpanningInfo) {
  // Without spans only the position itself exists; with them the whole
  // record, the list head's span being null.
  stmt_tree_ptr list = initialize_stmt_tree_list(false, at(1));
  EXPECT_EQ(srcpos_line(list->src_pos->fsrcpos_srcpos), 1u);
  sourcepos_spanning_info_needed = 1;
  stmt_tree_ptr spanned = initialize_stmt_tree_list(false, at(2));
  EXPECT_TRUE(srcpos_is_null(spanned->src_pos->fsrcpos_start_position));
  EXPECT_TRUE(srcpos_is_null(spanned->src_pos->fsrcpos_end_position));
  stmt_tree_ptr t = new_delay_stmt_tree(at(3), NULL_TREE_REF);
  t->src_pos->fsrcpos_start_position = at(3);
  t->src_pos->fsrcpos_end_position = at(4);
  EXPECT_EQ(srcpos_line(t->src_pos->fsrcpos_end_position), 4u);
}

TEST_F(StmtTreeTest, NestedCompoundStatementsReplayInOrder) {
  stmt_tree_ptr list = initialize_stmt_tree_list(true, at(1));
  new_block_start_stmt_tree(NULL_REGION_REF, at(2));
  new_block_begin_stmt_tree(NULL_REGION_REF, at(3), false);
  new_begin_loop_stmt_tree(nullptr, at(4));
  new_if_stmt_tree(NULL_TREE_REF, at(5));
  new_goto_stmt_tree(NULL_SYM_REF, at(6));
  new_elsif_stmt_tree(NULL_TREE_REF, at(7));
  new_delay_stmt_tree(at(8), NULL_TREE_REF);
  new_elsif_stmt_tree(NULL_TREE_REF, at(9));
  new_return_stmt_tree(NULL_TREE_REF, at(10));
  new_else_stmt_tree(at(11));
  new_raise_stmt_tree(at(12), NULL_EXCEPTION_SYM_REF);
  new_endif_stmt_tree(at(13));
  new_end_loop_stmt_tree(NULL_SYM_REF, at(14));
  new_block_end_stmt_tree(at(15));
  new_case_stmt_begin_tree(NULL_TREE_REF, at(16));
  new_case_stmt_alt_tree(NULL_TREE_REF, at(17));
  new_abort_stmt_tree(at(18), NULL_TREE_REF);
  new_case_stmt_alt_tree(NULL_TREE_REF, at(19));
  new_stmt_tree(null_tree);
  new_case_stmt_end_tree(at(20));
  new_start_exception_block_stmt_tree(at(21));
  new_start_handler_stmt_tree(at(22));
  new_exception_choice_stmt_tree(at(22), NULL_EXCEPTION_SYM_REF);
  new_start_handler_stmts_stmt_tree(at(23), NULL_OBJ_SYM_REF);
  new_reraise_stmt_tree(at(23));
  new_end_handler_stmts_stmt_tree(at(23));
  new_end_exception_block_stmt_tree(at(24));

  // The block's own start, begin and end are emitted directly (no trace);
  // the statements nested in it, in the loop and in the if are replayed
  // between their brackets, those of case alternatives after their
  // alternative, and the handler's between its start and end.
  EXPECT_EQ(replay(list),
            "STMT: LOOP at line 4\n"
            "STMT: IF at line 5\n"
            "STMT: GOTO at line 6\n"
            "STMT: ELSIF at line 7\n"
            "STMT: DELAY at line 8\n"
            "STMT: ELSIF at line 9\n"
            "STMT: RETURN at line 10\n"
            "STMT: ELSE\n"
            "STMT: RAISE at line 12\n"
            "STMT: ENDIF\n"
            "STMT: END LOOP\n"
            "BEGIN CASE\n"
            "CASE ALTERNATIVE\n"
            "STMT: ABORT at line 18\n"
            "CASE ALTERNATIVE\n"
            "END CASE\n"
            "STMT: EXCEPTION\n"
            "STMT: WHEN\n"
            "STMT: EXCEPTION Handler\n"
            "STMT: EXCEPTION Handler start\n"
            "STMT: RERAISE at line 23\n"
            "STMT: EXCEPTION Handler end\n"
            "STMT: EXCEPTION end\n");
}

TEST_F(StmtTreeTest, SelectsAndAcceptsReplayTheirMiddleKinds) {
  stmt_tree_ptr list = initialize_stmt_tree_list(false, at(1));
  new_selective_accept_start_stmt_tree(at(2));
  new_sa_accept_altr_stmt_tree(at(3), NULL_TREE_REF, 1);
  new_accept_start_stmt_tree(at(3), NULL_STMT_SYM_REF, NULL_TREE_REF);
  new_accept_end_stmt_tree(at(4));
  new_sa_altr_end_stmt_tree(at(4));
  new_sa_delay_altr_stmt_tree(at(5), NULL_TREE_REF, 2);
  new_sa_altr_end_stmt_tree(at(5));
  new_sa_terminate_altr_stmt_tree(at(6), NULL_TREE_REF);
  new_selective_accept_end_stmt_tree(at(7), 3);
  new_timed_entry_call_start_tree(at(8));
  new_timed_entry_call_or_tree(at(9));
  new_timed_entry_call_end_tree(at(8), at(10), NULL_TREE_REF, NULL_TREE_REF);
  new_async_select_entry_start_tree(at(11), NULL_TREE_REF);
  new_async_select_abortable_part_tree(at(12));
  new_async_select_stmt_end_tree(at(13));
  new_pragma_stmt_tree(at(14), NULL_STMT_SYM_REF);
  EXPECT_EQ(replay(list),
            "BEGIN SELECTIVE ACCEPT\n"
            "STMT: ACCEPT ALTERNATIVE at line 3\n"
            "BEGIN ACCEPT\n"
            "END ACCEPT\n"
            "END ALTERNATIVE\n"
            "STMT: DELAY ALTERNATIVE at line 5\n"
            "END ALTERNATIVE\n"
            "STMT: TERMINATE ALTERNATIVE at line 6\n"
            "END SELECTIVE ACCEPT\n"
            "STMT: TIMED ENTRY CALL at line 8\n"
            "STMT: OR\n"
            "STMT: END TIMED ENTRY CALL\n"
            "STMT: ASYNCHRONOUS SELECT (ENTRY) at line 11\n"
            "STMT: THEN ABORT\n"
            "STMT: END ASYNCHRONOUS SELECT\n"
            "STMT: PRAGMA at line 14\n");
  EXPECT_EQ(internal_, 0);
}

TEST_F(StmtTreeTest, OutOfOrderTreesAreReportedOnceAndSkipped) {
  stmt_tree_ptr list = initialize_stmt_tree_list(false, at(1));
  new_elsif_stmt_tree(NULL_TREE_REF, at(2));
  new_goto_stmt_tree(NULL_SYM_REF, at(3));
  EXPECT_EQ(replay(list), "STMT: GOTO at line 3\n");
  EXPECT_EQ(internal_, 1);

  // A list that ends inside a compound statement ends its replay there.
  stmt_tree_ptr open = initialize_stmt_tree_list(false, at(1));
  new_if_stmt_tree(NULL_TREE_REF, at(2));
  new_reraise_stmt_tree(at(3));
  testing::internal::CaptureStdout();
  stmt_tree_ptr after = walk_one_complete_statement(nullptr, open->next);
  fflush(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(after, nullptr);
  EXPECT_EQ(out, "STMT: IF at line 2\nSTMT: RERAISE at line 3\n");
}

}  // namespace
