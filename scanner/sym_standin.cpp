// Name records and statement-name records (see sym_standin.h).
#include "sym_standin.h"

#include <cstdio>

#include "diag.h"
#include "heap.h"
#include "lex.h"
#include "options.h"

// Builds name records and statement-name records on whichever heap mr_the_current_heap names at
// the call, so the caller picks their lifetime by setting that heap first. A name record takes the
// token's spelling and a copy of its source position; a statement-name record points at a name
// record made beforehand. Statement-name records are chained through ld_next_declared_list, which
// the debugging print follows until null.
designator_struct *new_designator(const token_struct *token) {
  auto *d = static_cast<designator_struct *>(mr_alloc(mr_the_current_heap, sizeof(designator_struct)));
  source_position_struct *pos;
  if (sourcepos_spanning_info_needed) {
    auto *full = static_cast<full_source_position_struct *>(
        mr_alloc(mr_the_current_heap, sizeof(full_source_position_struct)));
    full->fsrcpos_srcpos = token->tok_source_position;
    full->fsrcpos_start_position = NULL_SOURCE_POSITION;
    full->fsrcpos_end_position = NULL_SOURCE_POSITION;
    // Points at the plain position inside the full record, so a reader that wants only the plain
    // position works the same in both modes.
    pos = &full->fsrcpos_srcpos;
  } else {
    pos = static_cast<source_position_struct *>(mr_alloc(mr_the_current_heap, sizeof(source_position_struct)));
    *pos = token->tok_source_position;
  }
  d->designator_source_position_ = pos;
  d->designator_is_operator_ = 0;
  switch (token->tok_lexical_class) {
    case IDENTIFIER:
    case CHAR_LIT:
      d->designator_spelling_ = token->tok_un.tok_un_string;
      break;
    case CHAR_STRING: {
      spelling_struct *sp = token->tok_un.tok_un_string;
      // A null spelling skips the lookup and is reported as an empty name. When the lookup fails,
      // the string's own spelling is kept after the error.
      spelling_struct *op = sp ? find_operator_spelling(sp->sp_chars) : nullptr;
      if (op) {
        d->designator_spelling_ = op;
        d->designator_is_operator_ = 1;
      } else {
        error_msg("6.1(10)", token->tok_source_position, nullptr, "Designator %s is not an operator_symbol",
                  sp ? sp->sp_chars : "");
        d->designator_spelling_ = sp;
      }
      break;
    }
    default:
      error_msg(nullptr, token->tok_source_position, nullptr, "Unexpected token for designator %s",
                token_class_print_name(token->tok_lexical_class));
      d->designator_spelling_ = token_hash_string("Error");
      break;
  }
  return d;
}

label_data_struct *new_label_data(designator_struct *id, label_kind_enum kind, uint32_t level) {
  auto *ld = static_cast<label_data_struct *>(mr_alloc(mr_the_current_heap, sizeof(label_data_struct)));
  ld->ld_kind = kind;
  ld->ld_designator = id;
  // All seven fields are assigned here, so nothing depends on what mr_alloc leaves in the memory.
  ld->ld_next_declared_list = nullptr;
  ld->level = level;
  ld->low_bound = 0;
  ld->high_bound = 0;
  ld->stmt_seq = nullptr;
  return ld;
}

void print_declared_label_list(label_data_struct *list) {
  for (label_data_struct *ld = list; ld; ld = ld->ld_next_declared_list) {
    const char *name = ld->ld_designator && ld->ld_designator->designator_spelling_
                           ? ld->ld_designator->designator_spelling_->sp_chars
                           : "?";
    // A name L at level 2 with bounds 3 and 5 prints as " L[2:3..5]".
    printf(" %s[%u:%u..%u]", name, ld->level, ld->low_bound, ld->high_bound);
  }
}
