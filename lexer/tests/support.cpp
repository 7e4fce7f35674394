// What the lexer's test programs need of layers they do not link: the
// compilation-unit layer's "needed unit being read" flag and the symbols
// layer's print of label lists.
#include "support.h"

#include <cstdio>

#include "lexinput.h"

bool support_in_recursive_call = false;

// A needed unit is being read whenever an inner input level is open, or
// when a test says so.
bool lci_in_recursive_call() { return support_in_recursive_call || lex_input_nesting > 0; }

void print_declared_label_list(label_data_struct *list) {
  if (list) printf("[D:%p]", static_cast<void *>(list));
}
