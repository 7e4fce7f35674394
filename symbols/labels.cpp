// Records of statement labels, loop names and block names (see sym_names.h).
#include <cstdio>

#include "heap.h"
#include "sym_names.h"

// Makes the records for statement labels, loop names and block names, and prints a list of them. A
// new record starts with zero bounds, no statement sequence and no successor, so the caller links
// it into a list.
label_data_ptr new_label_data(designator_ptr id, label_kind_enum kind, uint32_t level) {
  auto *ld = static_cast<label_data_struct *>(mr_alloc(mr_the_current_heap, sizeof(label_data_struct)));
  ld->ld_kind = kind;
  ld->ld_designator = id;
  ld->ld_next_declared_list = nullptr;
  ld->level = level;
  ld->low_bound = 0;
  ld->high_bound = 0;
  ld->stmt_seq = nullptr;
  return ld;
}

// An empty list prints nothing, not even brackets. A label A followed by a loop B prints as
// [D:A(S), B(L)].
void print_declared_label_list(label_data_ptr list) {
  if (list == nullptr) return;
  printf("[D:");
  for (label_data_ptr ld = list; ld != nullptr; ld = ld->ld_next_declared_list) {
    const char *name = ld->ld_designator != nullptr ? designator_chars(ld->ld_designator) : "";
    switch (ld->ld_kind) {
      case lk_stmt_label: printf("%s(S)", name); break;
      case lk_loop_stmt_identifier: printf("%s(L)", name); break;
      case lk_block_stmt_identifier: printf("%s(B)", name); break;
      default: printf("%s(?(%d))", name, static_cast<int>(ld->ld_kind)); break;
    }
    if (ld->ld_next_declared_list != nullptr) printf(", ");
  }
  printf("]");
}
