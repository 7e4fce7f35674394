// Statement symbols and the declaration of the labels of a sequence of
// statements, through the API.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "diag.h"
#include "heap.h"
#include "lex.h"
#include "sym_internal.h"
#include "symbols.h"

namespace {

designator_ptr name_at(const char *text, uint32_t line) {
  return new_dummy_designator(text, srcpos_make(line, 4, static_cast<int32_t>(line * 80)));
}

// A compilation unit with its visibility stack, a region standing for
// package Standard and a library package on top, as the body parsers see it.
class StmtSymsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    token_initialize_lexer();
    symbols_reset_state();
    stmt_syms_reset_state();
    heap_ = mr_new_heap();
    saved_heap_ = mr_the_current_heap;
    // The new heap has to be current before anything is built, because helpers such as begin_with
    // allocate from mr_the_current_heap.
    mr_the_current_heap = heap_;
    current_comp_unit = cu_new_comp_unit();
    current_comp_unit->memory_pool = heap_;
    vis_initialize();
    vis_enter_region(new_empty_region(NULL_SYM_REF, 0, false, NESTING_LEVEL_OF_STANDARDS_REGION), 0);
    pkg_ = new_pkg_sym(name_at("P", 1));
    vis_declare(pkg_sym_to_sym(pkg_));
    // The second argument is the mark from which later declarations in the region are numbered, so
    // the labels land in the body part of P.
    vis_enter_region(pkg_region(pkg_), REGION_BEGIN_BODY_PART);
  }
  // The saved heap becomes current again before this test's heap is given back, so
  // mr_the_current_heap is not left pointing at a returned heap.
  void TearDown() override {
    stmt_syms_reset_state();
    symbols_reset_state();
    mr_the_current_heap = saved_heap_;
    mr_return_heap(heap_);
  }

  // A begin token whose list is as the structural scanner leaves it:
  // `records` given in source order, linked newest first.
  static token_struct *begin_with(std::initializer_list<label_data_ptr> records) {
    auto *begin = static_cast<token_struct *>(mr_alloc(mr_the_current_heap, sizeof(token_struct)));
    // Clears the whole token, so the lexical class and the label list set below are its sole
    // contents.
    memset(begin, 0, sizeof(*begin));
    begin->tok_lexical_class = BEGiN;
    // Prepending reverses the order: {l, m, n, k} ends as k, n, m, l. An empty list leaves the
    // head null.
    label_data_ptr head = nullptr;
    for (label_data_ptr ld : records) {
      ld->ld_next_declared_list = head;
      head = ld;
    }
    begin->tok_un.tok_un_begin_info.token_label_info = head;
    return begin;
  }

  // The symbol the name denotes in the current region, or null.
  static sym_ref lookup(const char *text) {
    tree_list_ref list = NULL_TREE_LIST_REF;
    // Both a status of visible and a nonempty candidate list are required; the caller then gets
    // the first candidate.
    if (vis_lookup_statement_identifier(name_at(text, 99), &list) != visible || list.tree_info == nullptr)
      return NULL_SYM_REF;
    return vis_candidate_sym(list, list.tree_info);
  }

  heap_struct *heap_ = nullptr;
  heap_struct *saved_heap_ = nullptr;
  pkg_sym_ref pkg_ = NULL_PKG_SYM_REF;
};

// Four names of three kinds go in. The pass reverses the token's list in place, declares each name
// in the current region and picks out the plain labels for BEGIN_label_list.
TEST_F(StmtSymsTest, DeclareLabelsDeclaresEveryNameAndListsOnlyTheLabels) {
  label_data_ptr l = new_label_data(name_at("L", 3), lk_stmt_label, 1);
  label_data_ptr m = new_label_data(name_at("M", 4), lk_loop_stmt_identifier, 1);
  label_data_ptr n = new_label_data(name_at("N", 5), lk_block_stmt_identifier, 1);
  label_data_ptr k = new_label_data(name_at("K", 6), lk_stmt_label, 1);
  token_struct *begin = begin_with({l, m, n, k});
  declare_labels_of_begin(begin);

  // The token's list is now in source order, and is the body-wide list.
  EXPECT_EQ(begin->tok_un.tok_un_begin_info.token_label_info, l);
  EXPECT_EQ(l->ld_next_declared_list, m);
  EXPECT_EQ(n->ld_next_declared_list, k);
  EXPECT_EQ(body_wide_label_list_obj, l);

  struct {
    const char *text;
    sym_kind_enum kind;
    label_data_ptr data;
  } const expected[] = {{"L", SYM_KIND_STMT_LABEL, l},
                        {"M", SYM_KIND_LOOP_STMT, m},
                        {"N", SYM_KIND_BLOCK_STMT, n},
                        {"K", SYM_KIND_STMT_LABEL, k}};
  for (const auto &e : expected) {
    sym_ref sym = lookup(e.text);
    // Stops the test on an undeclared name, since the checks below read through the symbol.
    ASSERT_NE(sym.sym_ref_sym, nullptr) << e.text;
    EXPECT_EQ(sym_kind(sym), e.kind) << e.text;
    // Compares addresses: the symbol refers to the very record that was put on the token.
    EXPECT_EQ(stmt_sym_label_data(sym_to_stmt_sym(sym)), e.data) << e.text;
  }

  // Labels only, newest first.
  ASSERT_NE(BEGIN_label_list, nullptr);
  // L and K are the two lk_stmt_label records. Taken in source order and prepended, they give K,
  // then L, then null; the loop name M and the block name N are left out.
  EXPECT_EQ(stmt_sym_label_data(BEGIN_label_list->label), k);
  ASSERT_NE(BEGIN_label_list->next, nullptr);
  EXPECT_EQ(stmt_sym_label_data(BEGIN_label_list->next->label), l);
  EXPECT_EQ(BEGIN_label_list->next->next, nullptr);
}

TEST_F(StmtSymsTest, ABeginWithoutNamesLeavesNoLabelToActivate) {
  label_save_struct saved;
  // The pass replaces BEGIN_label_list, so the lists are saved first and restored at the end of
  // the test.
  save_label_lists(&saved);
  declare_labels_of_begin(begin_with({}));
  EXPECT_EQ(BEGIN_label_list, nullptr);
  // A null token is accepted and has the same effect as a begin with no names.
  declare_labels_of_begin(nullptr);
  EXPECT_EQ(BEGIN_label_list, nullptr);
  restore_label_lists(&saved);
}

// A block's names are compared with those of its enclosing body: one error
// per pair, at the later of the two; both are declared and the block's are
// appended to the body-wide list.
TEST_F(StmtSymsTest, BlockNamesMustDifferFromTheBodysNames) {
  label_data_ptr outer = new_label_data(name_at("L", 10), lk_stmt_label, 1);
  declare_labels_of_begin(begin_with({outer}));

  stmt_sym_ref block = new_block_sym(name_at("B", 11), nullptr);
  region_ref block_region = new_empty_region(stmt_sym_to_sym(block), 0, false, 2);
  set_stmt_sym_region(block, block_region);
  // The block's own region must be entered first, so that the inner L is declared there and not
  // beside the outer L.
  vis_enter_region(block_region, REGION_BEGIN_BODY_PART);
  label_data_ptr inner = new_label_data(name_at("L", 7), lk_stmt_label, 1);
  label_data_ptr other = new_label_data(name_at("Q", 8), lk_stmt_label, 1);
  // The message count is compared as a difference, so errors counted earlier do not matter. Q has
  // no partner in the body, which leaves the pair of Ls as the one error.
  int errors_before = get_msg_count(ERROR_MSG);
  testing::internal::CaptureStderr();
  declare_labels_of_begin(begin_with({inner, other}));
  std::string out = testing::internal::GetCapturedStderr();
  vis_exit_region();

  EXPECT_EQ(get_msg_count(ERROR_MSG) - errors_before, 1);
  EXPECT_NE(out.find("line 10 col 4 LRM:5.1(11), statement identifiers aren't distinct in body"), std::string::npos)
      << out;
  EXPECT_EQ(outer->ld_next_declared_list, inner);
  EXPECT_EQ(inner->ld_next_declared_list, other);
}

TEST_F(StmtSymsTest, AcceptSymbolsAndPragmaSymbolsStartEmpty) {
  stmt_sym_ref accept = new_accept_sym();
  EXPECT_EQ(sym_kind(stmt_sym_to_sym(accept)), SYM_KIND_ACCEPT_STMT);
  // An accept symbol is given no name by its caller and gets a generated one; rfind with position
  // 0 tests for the prefix.
  EXPECT_EQ(std::string(designator_chars(accept.sym_ref_sym->stmt_sym_sym.sym_designator)).rfind("Accept#", 0), 0u);
  EXPECT_EQ(stmt_sym_accept_corresponding_entry(accept).sym_ref_sym, nullptr);
  EXPECT_EQ(stmt_sym_accept_profile(accept).profile_ref_profile, nullptr);

  stmt_sym_ref pragma_sym = new_pragma_sym(name_at("Inline", 2));
  EXPECT_EQ(pragma_sym.sym_ref_sym->special_info, nullptr);
  EXPECT_EQ(pragma_stmt_sym_associated_sym(pragma_sym).sym_ref_sym, nullptr);
  EXPECT_EQ(pragma_stmt_sym_associated_expr2(pragma_sym).tree_info, nullptr);
  set_pragma_stmt_sym_associated_sym(pragma_sym, pkg_sym_to_sym(pkg_));
  ASSERT_NE(pragma_sym.sym_ref_sym->special_info, nullptr);
  EXPECT_EQ(pragma_stmt_sym_associated_sym(pragma_sym).sym_ref_sym, pkg_sym_to_sym(pkg_).sym_ref_sym);
  // Setting one field creates the record, and the fields not set read as null.
  EXPECT_EQ(pragma_stmt_sym_associated_expr1(pragma_sym).tree_info, nullptr);
}

TEST_F(StmtSymsTest, ConversionsCheckTheKind) {
  stmt_sym_ref label = new_label_sym(name_at("L", 3), nullptr);
  EXPECT_EQ(label_sym_to_stmt_sym(stmt_sym_to_sym(label)).sym_ref_sym, label.sym_ref_sym);
  // One capture spans both failing conversions; the text checked below is the failed condition of
  // the first.
  testing::internal::CaptureStderr();
  EXPECT_THROW(loop_sym_to_stmt_sym(stmt_sym_to_sym(label)), fatal_internal_error);
  EXPECT_THROW(pragma_sym_to_stmt_sym(stmt_sym_to_sym(label)), fatal_internal_error);
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("sym_kind(sym) == SYM_KIND_LOOP_STMT"), std::string::npos) << out;
}

TEST_F(StmtSymsTest, IterationRecordRegions) {
  // The region is found through the iteration record's loop label. A missing record and a record
  // without a label both give the null region.
  EXPECT_EQ(iter_tree_region(nullptr, nullptr).region_ref_region, nullptr);
  iter_tree_ptr iter = new_iter_tree();
  EXPECT_EQ(iter->loop_kind, LOOP_LOOP);
  EXPECT_EQ(iter_tree_region(nullptr, iter).region_ref_region, nullptr);
  stmt_sym_ref loop = new_loop_sym(name_at("Outer", 3), nullptr);
  region_ref loop_region = new_empty_region(stmt_sym_to_sym(loop), 0, false, 2);
  set_stmt_sym_region(loop, loop_region);
  iter->loop_label = stmt_sym_to_sym(loop);
  EXPECT_EQ(iter_tree_region(nullptr, iter).region_ref_region, loop_region.region_ref_region);
}

}  // namespace
