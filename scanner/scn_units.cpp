// Whole-file scans: compilation units, context clauses and dotted names.
#include <cstdio>
#include <cstring>
#include <string>

#include "diag.h"
#include "heap.h"
#include "lex.h"
#include "reg_file.h"
#include "scn_internal.h"
#include "scn_limited.h"
#include "switches.h"

heap_struct *unitmap_heap = nullptr;
mark_struct *unitmap_heap_mark = nullptr;
bool reg_unit_flag = false;
bool reg_invalid_flag = false;
const scn_limited_view_ops_struct *scn_limited_view_ops = nullptr;

namespace scn {

static void ensure_unitmap_heap() {
  if (unitmap_heap) return;
  unitmap_heap = mr_new_heap();
  unitmap_heap_mark = static_cast<mark_struct *>(mr_alloc(unitmap_heap, sizeof(mark_struct)));
  mr_mark(unitmap_heap, unitmap_heap_mark);
}

const char *token_text(const token_struct *token) {
  spelling_struct *sp = token->tok_un.tok_un_string;
  return sp ? sp->sp_chars : "";
}

char *unit_name_copy(const char *text) {
  ensure_unitmap_heap();
  size_t len = strlen(text);
  if (len >= MR_MAX_ALLOC) {
    // A name longer than one heap object: reported, and kept cut short.
    if (switch_emit_trace) {
      warning_msg(nullptr, la()->tok_source_position, "repair source", "Unit name of %zu characters is too long",
                  len);
    }
    len = MR_MAX_ALLOC - 1;
  }
  char *copy = static_cast<char *>(mr_alloc(unitmap_heap, len + 1));
  memcpy(copy, text, len);
  copy[len] = 0;
  return copy;
}

char *join_unit_name(const char *parent, const char *name) {
  if (!parent) return unit_name_copy(name ? name : "");
  std::string joined(parent);
  joined += '.';
  joined += name ? name : "";
  return unit_name_copy(joined.c_str());
}

void register_found_unit(const char *name, int kind) {
  register_unit(name, static_cast<unit_kind_enum>(kind), reg_invalid_flag, reg_unit_flag);
}

uint32_t nesting_depth = 0;
int unwind_points = 0;
bool whole_file_scan = false;

void too_deep() {
  if (whole_file_scan || switch_emit_trace)
    error_msg(nullptr, la()->tok_source_position, "skipping the rest of the unit", "nested too deeply");
  throw nested_too_deeply{};
}

unwind_point::unwind_point()
    : saved_depth(nesting_depth),
      saved_nesting_level(nesting_level),
      saved_lev_number(lev_number),
      saved_seq_number(seq_number),
      saved_begin_stack(BEGiN_stack) {
  unwind_points++;
}

unwind_point::~unwind_point() { unwind_points--; }

void unwind_point::restore() const {
  nesting_depth = saved_depth;
  nesting_level = saved_nesting_level;
  lev_number = saved_lev_number;
  seq_number = saved_seq_number;
  BEGiN_stack = saved_begin_stack;
}

}  // namespace scn

using namespace scn;

char *scn_parse_compound_name(bool flag_comp_unit) {
  std::string text;
  for (;;) {
    token_struct *tok = la();
    lexical_class_enum c = tok->tok_lexical_class;
    bool good = c == IDENTIFIER || c == CHAR_STRING || c == CHAR_LIT || c == ALL;
    if (!good) scn_parse_error("scn_parse_compound_name");
    if (flag_comp_unit && (c == IDENTIFIER || c == CHAR_STRING)) {
      if (!text.empty()) text += '.';
      text += token_text(tok);
    }
    promote();
    if (!at(lc_period)) break;
    promote();
  }
  return flag_comp_unit ? unit_name_copy(text.c_str()) : nullptr;
}

// A token at which a compilation unit may begin. A task or protected body
// counts, so that one written as a compilation unit of its own is scanned
// as a whole instead of word by word.
static bool begins_comp_unit(lexical_class_enum c) {
  switch (c) {
    case LIMITED:
    case PRAGMA:
    case PRIVATE:
    case SEPARATE:
    case WITH:
    case PACKAGE_BODY:
    case FUNCTION:
    case GENERIC:
    case PROCEDURE:
    case PACKAGE:
    case TASK_BODY:
    case PROTECTED_BODY:
    case lc_eof:
      return true;
    default:
      return false;
  }
}

void scn_parse_context_spec() {
  switch (la_class()) {
    case PRAGMA:
      scn_parse_pragma_stmt();
      return;
    case LIMITED:
    case PRIVATE:
    case WITH:
      accept(LIMITED);
      accept(PRIVATE);
      if (!at(WITH)) {
        scn_parse_error("scn_parse_context_spec");
        break;
      }
      promote();
      for (;;) {
        scn_parse_compound_name(false);
        if (!accept(lc_comma)) break;
      }
      break;
    case USE:
    case USE_TYPE:
      promote();
      name_list();
      break;
    default:
      scn_parse_error("scn_parse_context_spec");
      return;
  }
  match(lc_semicolon);
}

// After a unit abandoned past the nesting bound: skips, silently, to where
// the next compilation unit probably begins (without following the
// structure, which is what could not be done): a context item after a ';',
// or any token that can begin a unit after END [name] ';'; else the end of
// the file.
static void skip_rest_of_unit() {
  enum { other, after_end, after_semicolon, after_end_semicolon } state = other;
  for (;;) {
    lexical_class_enum c = la_class();
    if (c == lc_eof) return;
    if (state == after_end_semicolon && begins_comp_unit(c)) return;
    if ((state == after_semicolon || state == after_end_semicolon) &&
        (c == WITH || c == LIMITED || c == SEPARATE || (c == PRIVATE && next_class() == WITH)))
      return;
    if (c == END) {
      state = after_end;
    } else if (c == lc_semicolon) {
      state = state == after_end ? after_end_semicolon : after_semicolon;
    } else if (state != after_end || (c != IDENTIFIER && c != CHAR_STRING && c != lc_period)) {
      state = other;
    }
    promote();
  }
}

static void comp_unit(bool limited_view);

void scn_parse_comp_unit(bool limited_view) {
  if (!scan_bounded([&] { comp_unit(limited_view); })) skip_rest_of_unit();
}

static void comp_unit(bool limited_view) {
  // Junk in front of the unit.
  if (!begins_comp_unit(la_class())) {
    const char *first = token_class_print_name(la_class());
    do {
      promote();
    } while (!begins_comp_unit(la_class()));
    char operation[256];
    snprintf(operation, sizeof operation, "%s unexpected here, skipping up to %s", first,
             token_class_print_name(la_class()));
    scn_parse_error(operation);
  }

  // Context clause; a private not followed by with makes a private unit.
  for (;;) {
    lexical_class_enum c = la_class();
    if (c == WITH || c == LIMITED || c == PRAGMA || c == USE || c == USE_TYPE ||
        (c == PRIVATE && next_class() == WITH)) {
      scn_parse_context_spec();
    } else {
      break;
    }
  }
  accept(PRIVATE);
  if (at_eof()) return;

  char *parent = nullptr;
  if (accept(SEPARATE)) {
    match(lc_left_paren);
    parent = scn_parse_compound_name(true);
    match(lc_right_paren);
  }
  scn_parse_item(parent ? PROG_UNIT_AS_SUBUNIT : PROG_UNIT_AS_LIB_UNIT, parent, limited_view);
  while (at(PRAGMA)) scn_parse_pragma_stmt();
}

void scn_parse_compilation(bool invalidate_flag, bool register_unit_flag, bool limited_view) {
  if (unitmap_heap) {
    mr_release(unitmap_heap, unitmap_heap_mark);
    mr_mark(unitmap_heap, unitmap_heap_mark);
  } else {
    ensure_unitmap_heap();
  }
  reg_invalid_flag = invalidate_flag;
  reg_unit_flag = register_unit_flag;
  bool saved_whole_file_scan = whole_file_scan;
  whole_file_scan = true;

  if (!scan_bounded([] {
        while (at(PRAGMA)) scn_parse_pragma_stmt();
      }))
    skip_rest_of_unit();
  // A limited view's compilation units, package symbols and incomplete
  // types are made by the symbol layer; without it a limited-view scan
  // walks the units only.
  const scn_limited_view_ops_struct *ops = limited_view ? scn_limited_view_ops : nullptr;
  while (!at_eof()) {
    if (ops != nullptr) ops->begin_comp_unit();
    scn_parse_comp_unit(limited_view);
    if (ops != nullptr) ops->end_comp_unit();
  }
  whole_file_scan = saved_whole_file_scan;
}
