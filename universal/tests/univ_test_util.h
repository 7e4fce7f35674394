// Shared fixture and helpers of the universal arithmetic tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "diag.h"
#include "heap.h"
#include "switches.h"
#include "uint.h"
#include "ureal.h"

// Every test allocates its values on a heap of its own, made current, and
// gives it back afterwards.
class UnivTest : public ::testing::Test {
 protected:
  void SetUp() override {
    switch_silent = 1;  // failed checks below are expected; keep stderr quiet
    heap_ = mr_new_heap();
    saved_heap_ = mr_the_current_heap;
    mr_the_current_heap = heap_;
    univ_heap_ptr = &mr_the_current_heap;
  }
  void TearDown() override {
    EXPECT_EQ(saved_current_heap, nullptr) << "an operation left the scratch saved";
    EXPECT_EQ(univ_heap_ptr, &mr_the_current_heap);
    mr_the_current_heap = saved_heap_;
    mr_return_heap(heap_);
  }
  heap_struct *heap_ = nullptr;
  heap_struct *saved_heap_ = nullptr;
};

inline ui_ptr I(const char *s) { return ui_value(s); }
inline ui_ptr I(int32_t v) { return long_to_ui(v); }
inline ur_ptr R(const char *s) { return ur_value(s); }
inline std::string img(ui_ptr x) { return ui_image(x); }
inline std::string img(ur_ptr x) { return ur_image(x); }

// The digits of x, least significant first.
inline std::vector<int> digits(ui_ptr x) {
  return std::vector<int>(x->digit_seq, x->digit_seq + x->actual_digits);
}

// The statement fails the internal consistency check `text`.
#define EXPECT_CHECK_FAILS(statement, text)                                        \
  do {                                                                             \
    try {                                                                          \
      statement;                                                                   \
      ADD_FAILURE() << "no check failed; expected \"" << (text) << "\"";          \
    } catch (const fatal_internal_error &e) {                                      \
      std::string what = e.what();                                                 \
      EXPECT_EQ(what.substr(0, std::strlen(text) + 2), std::string(text) + " (")  \
          << "failed check: " << what;                                             \
    }                                                                              \
  } while (0)

// A position in a heap, to show that scratch work left it where it was.
struct heap_position {
  heap_chunk_struct *chunk;
  char *data;
  bool operator==(const heap_position &) const = default;
};
inline heap_position position_of(heap_struct *heap) {
  return heap_position{heap->hs_last_chunk, heap->hs_last_chunk->hc_data};
}
