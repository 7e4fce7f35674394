// Helpers shared by the scanner's modules: the scanner's view of the token
// queue (its current token is the scan lookahead, its next token the
// collapse lookahead).
#pragma once

#include "lexinput.h"
#include "scanner.h"
#include "tm.h"

namespace scn {

inline token_struct *la() { return scan_state_stack_top->ss_scan_lookahead; }
inline lexical_class_enum la_class() { return scan_state_stack_top->ss_scan_lookahead->tok_lexical_class; }
inline lexical_class_enum next_class() {
  return scan_state_stack_top->ss_collapse_lookahead->tok_lexical_class;
}
inline bool at(lexical_class_enum c) { return la_class() == c; }
inline bool at_eof() { return la_class() == lc_eof; }
inline void promote() { stq_promote_scanned_lookahead(); }
inline void match(lexical_class_enum c) { scn_match_token(c); }
// Consumes the token when it has the class; true when it did.
inline bool accept(lexical_class_enum c) {
  if (la_class() != c) return false;
  promote();
  return true;
}

// The spelling text of an identifier or string-literal token.
const char *token_text(const token_struct *token);
// parent "." name on the unit-map heap (name alone without a parent).
char *join_unit_name(const char *parent, const char *name);
// A copy of the text on the unit-map heap.
char *unit_name_copy(const char *text);
// Reports the unit to the registration.
void register_found_unit(const char *name, int kind);
// Scans the names of a use clause or an abort list: names separated by ','.
void name_list();
// The optional name after END: a string literal (an operator's name) and
// a dotted name.
void end_name();
// Comma annotation of a list of defining identifiers: scans identifier
// {',' identifier} and makes every ',' refer to the token after the list.
void defining_identifier_list();

// ---------------------------------------------------------------------------
// Bounded nesting (SOURCE_NESTING_LIMIT)

// Levels of nested constructs open in the current scan.
extern uint32_t nesting_depth;
// Whether an unwind point is open (only then is the bound enforced).
extern int unwind_points;
// Set while a whole-file scan runs: the error is then always reported.
extern bool whole_file_scan;

// Thrown past the bound; caught by the innermost unwind point.
struct nested_too_deeply {};

// Reports the error at the scan lookahead and throws nested_too_deeply.
[[noreturn]] void too_deep();

// One level of nesting, held by every recursive scanning routine for its
// duration.
struct nesting_guard {
  nesting_guard() {
    if (++nesting_depth > SOURCE_NESTING_LIMIT && unwind_points > 0) {
      --nesting_depth;
      too_deep();
    }
  }
  ~nesting_guard() { --nesting_depth; }
  nesting_guard(const nesting_guard &) = delete;
  nesting_guard &operator=(const nesting_guard &) = delete;
};

// The scanner state that a scan abandoned past the bound leaves behind:
// saved when the point opens, put back by restore().
struct unwind_point {
  uint32_t saved_depth;
  uint32_t saved_nesting_level;
  uint32_t saved_lev_number;
  uint32_t saved_seq_number;
  token_stack_struct *saved_begin_stack;
  unwind_point();
  ~unwind_point();
  void restore() const;
  unwind_point(const unwind_point &) = delete;
  unwind_point &operator=(const unwind_point &) = delete;
};

// Runs scan under an unwind point; false when it was abandoned past the
// bound (the state is then restored).
template <typename F>
bool scan_bounded(F scan) {
  unwind_point point;
  try {
    scan();
    return true;
  } catch (const nested_too_deeply &) {
    point.restore();
    return false;
  }
}

}  // namespace scn
