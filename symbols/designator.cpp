// Designators: the names of declared entities.
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "heap.h"
#include "lex.h"
#include "options.h"
#include "spell.h"
#include "sym_names.h"

// Builds designator records from a token, from plain text, or in storage the caller already holds.
// Each route ends with a spelling, an operator flag and a position that gets its own allocation on
// the current heap. The position is handed out as a plain source_position_struct pointer even when
// it sits inside a larger record with start and end fields. The readers allow for a missing
// spelling, so a designator made from bad input can still be printed.
static source_position_struct *new_designator_position(source_position position) {
  if (sourcepos_spanning_info_needed) {
    auto *full = static_cast<full_source_position_struct *>(
        mr_alloc(mr_the_current_heap, sizeof(full_source_position_struct)));
    full->fsrcpos_srcpos = position;
    full->fsrcpos_start_position = NULL_SOURCE_POSITION;
    full->fsrcpos_end_position = NULL_SOURCE_POSITION;
    return &full->fsrcpos_srcpos;
  }
  auto *plain = static_cast<source_position_struct *>(mr_alloc(mr_the_current_heap, sizeof(source_position_struct)));
  *plain = position;
  return plain;
}

static designator_ptr alloc_designator() {
  auto *d = static_cast<designator_struct *>(mr_alloc(mr_the_current_heap, sizeof(designator_struct)));
  d->designator_spelling_ = nullptr;
  d->designator_source_position_ = nullptr;
  d->designator_is_operator_ = false;
  return d;
}

const char *designator_chars(designator_ptr d) {
  return d->designator_spelling_ != nullptr ? d->designator_spelling_->sp_chars : "";
}

// Gives null, not an empty string, when there is no spelling, so callers must test the result
// before using it as text.
const char *designator_canon(designator_ptr d) {
  return d->designator_spelling_ != nullptr ? d->designator_spelling_->sp_canon : nullptr;
}

designator_ptr new_designator(const token_struct *token) {
  designator_ptr d = alloc_designator();
  d->designator_source_position_ = new_designator_position(token->tok_source_position);
  int32_t lexical_class = token->tok_lexical_class;
  switch (lexical_class) {
    case IDENTIFIER:
      d->designator_spelling_ = token->tok_un.tok_un_string;
      break;
    case CHAR_LIT:
      d->designator_spelling_ = token->tok_un.tok_un_char_lit;
      break;
    case CHAR_STRING: {
      spelling_struct *spelling = token->tok_un.tok_un_string;
      d->designator_spelling_ = spelling;
      // The spelling is stored before this test, so a string that names no operator still yields a
      // usable designator after the error; only the operator flag stays false.
      if (spelling != nullptr && string_is_operator(spelling->sp_canon) != op_not_an_operator) {
        d->designator_is_operator_ = true;
      } else {
        error_msg("6.1(10)", token->tok_source_position, "Continuing", "Designator %s is not an operator_symbol",
                  spelling != nullptr ? spelling->sp_chars : "");
      }
      break;
    }
    case DECLARE:
    case BEGiN:
    case FOR:
    case LOOP:
    case WHILE:
      // These keywords mean the name is absent; the placeholder keeps the spelling non-null, and
      // no message is given here.
      d->designator_spelling_ = token_hash_string("Error");
      break;
    default: {
      const char *name = token_class_print_name(lexical_class);
      d->designator_spelling_ = token_hash_string(name);
      // Once an error or internal message has been counted, the odd token is accepted silently
      // under its printed name.
      if (get_msg_count(ERROR_MSG | INTERNAL_MSG) == 0) {
        internal_msg(token->tok_source_position, "Using designator with same name as token",
                     "Unexpected token for designator %s", name);
      }
      break;
    }
  }
  return d;
}

designator_ptr new_dummy_designator(const char *text, source_position position) {
  designator_ptr d = alloc_designator();
  d->designator_spelling_ = token_hash_string(text);
  d->designator_source_position_ = new_designator_position(position);
  return d;
}

// Fills a record the caller supplies; only the position is allocated here, so a second call on the
// same record replaces the pointer.
void init_char_lit_designator(designator_ptr d, const char *char_lit, source_position position) {
  d->designator_spelling_ = token_hash_char(char_lit);
  d->designator_is_operator_ = false;
  d->designator_source_position_ = new_designator_position(position);
}

void init_operator_designator(designator_ptr d, operator_enum op, source_position position) {
  // The range is tested before the table is indexed. An operator outside it leaves the spelling
  // null, and designator_chars then gives an empty string.
  d->designator_spelling_ = (op > op_not_an_operator && op <= NUM_DECLARABLE_OPERATORS)
                                ? operator_table[op].op_spelling
                                : nullptr;
  d->designator_is_operator_ = true;
  d->designator_source_position_ = new_designator_position(position);
}

void print_designator(designator_ptr d) {
  source_position p = d->designator_source_position_ ? *d->designator_source_position_ : NULL_SOURCE_POSITION;
  printf("%s at line %ld column %ld", designator_chars(d), static_cast<long>(srcpos_line(p)),
         static_cast<long>(srcpos_col(p)));
}
