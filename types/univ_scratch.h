// Scratch work of universal arithmetic on the temporary heap: the universal
// heap is switched to it and marked; leave() copies the result onto the
// caller's heap and releases the scratch. An exception on the way restores
// the caller's heap. When the caller already works on the temporary heap,
// nothing is switched and the result stays where it is.
#pragma once

#include "heap.h"
#include "uint.h"
#include "ureal.h"

class types_univ_scratch {
 public:
  types_univ_scratch() : saved_(univ_heap_ptr) {
    heap_struct *temp = mr_create_temp_heap();
    if (*univ_heap_ptr != temp) {
      owner_ = true;
      mr_mark(temp, &mark_);
      univ_heap_ptr = &_mr_temp_heap;
    }
  }
  ~types_univ_scratch() { finish(); }
  types_univ_scratch(const types_univ_scratch &) = delete;
  types_univ_scratch &operator=(const types_univ_scratch &) = delete;

  ui_ptr leave(ui_ptr result) {
    if (!owner_) return result;
    univ_heap_ptr = saved_;
    ui_ptr copy = result != nullptr ? ui_new_ui(result) : nullptr;
    finish();
    return copy;
  }
  ur_ptr leave(ur_ptr result) {
    if (!owner_) return result;
    univ_heap_ptr = saved_;
    ur_ptr copy = nullptr;
    if (result) copy = ur_no_normalize(ui_new_ui(result->num_ptr), ui_new_ui(result->den_ptr));
    finish();
    return copy;
  }

 private:
  void finish() {
    if (!owner_) return;
    owner_ = false;
    univ_heap_ptr = saved_;
    mr_release(_mr_temp_heap, &mark_);
  }
  heap_struct **saved_;
  bool owner_ = false;
  mark_struct mark_{};
};
