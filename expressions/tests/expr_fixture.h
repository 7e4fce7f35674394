// The test fixture the expression layer's tests share: a fresh heap, the
// x86_64 base-type rows as the site configuration, the target tables, message
// recording and the lexer; each test class builds the few Standard types it
// needs in build_standard.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../types/tests/target_rows.h"
#include "config.h"
#include "diag.h"
#include "expressions.h"
#include "heap.h"
#include "lex.h"
#include "msgrec.h"
#include "options.h"
#include "symbols.h"
#include "target_base.h"
#include "target_model.h"

class ExprFixture : public testing::Test {
 protected:
  std::string dir;
  heap_struct *saved_heap = nullptr;
  heap_struct *heap = nullptr;

  virtual void build_standard() = 0;

  void SetUp() override {
    char pattern[] = "/tmp/expr_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    std::ofstream(dir + "/config") << kRows;
    config_file_clear();
    saved_heap = mr_current_heap;
    heap = mr_new_heap();
    mr_current_heap = heap;
    ASSERT_TRUE(config_file_read((dir + "/config").c_str()));
    initialize_c_gen_target_types_data();
    initialize_target_types_data();
    global_std = global_std_struct{};
    fdrv_opts.ada83_mode = 0;
    set_current_suppressed_msg(0);
    start_msg_recording("t.ada");
    token_initialize_lexer();
    build_standard();
  }
  void TearDown() override {
    end_msg_recording();
    set_current_suppressed_msg(INFO_MSG);
    fdrv_opts.ada83_mode = 0;
    global_std = global_std_struct{};
    expressions_reset_state();
    mr_current_heap = saved_heap;
    mr_return_heap(heap);
    config_file_clear();
    std::filesystem::remove_all(dir);
  }
};
