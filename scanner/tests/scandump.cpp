// scandump: runs the structural scanner on a file and prints what it left
// in the token queue: the classes it gave tokens, the statement names on
// BEGIN tokens with their sequence ranges, the handlers flags, the goto
// annotations, the identifier-list links of commas and the unit tokens of
// generics; for whole-file scans also every unit reported for registration.
//
//   scandump [-t] [-2005|-83] [-kc] file                 whole-file scan
//   scandump [-t] [-2005|-83] -ahead CTX [-at LINE] file  scan-ahead in
//       context CTX (0..5) at the first token of line LINE (default: the
//       first token of the file), as the parser would ask for it
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "cmt.h"
#include "diag.h"
#include "heap.h"
#include "lex.h"
#include "lti.h"
#include "msgrec.h"
#include "options.h"
#include "scanner.h"
#include "switches.h"
#include "tm.h"

// The scanner's registration callback, printing instead of registering.
void register_unit(const char *unit_name, unit_kind_enum unit_kind, bool invalid_flag, bool reg_unit_flag) {
  // Units reported without the registration flag leave no trace in the output.
  if (!reg_unit_flag) return;
  printf("register %s %s%s\n", unit_name, unit_kind_enum2str(unit_kind), invalid_flag ? " invalidate" : "");
}

namespace {

const char *class_name(lexical_class_enum c) {
  switch (c) {
    case GENERIC_DECLARATION:
      return "GENERIC DECLARATION";
    default:
      return token_class_print_name(c);
  }
}

// Picks the classes that dump prints in one common form. Plain GENERIC is left out because dump
// has its own branch for it, which marks the token as unclassified.
bool is_classification(lexical_class_enum c) {
  switch (c) {
    case FUNCTION_DECLARATION:
    case FUNCTION_BODY:
    case FUNCTION_RENAME:
    case FUNCTION_INSTANTIATION:
    case FUNCTION_ABSTRACT:
    case PROCEDURE_DECLARATION:
    case PROCEDURE_BODY:
    case PROCEDURE_RENAME:
    case PROCEDURE_INSTANTIATION:
    case PROCEDURE_ABSTRACT:
    case PROCEDURE_NULL:
    case GENERIC_DECLARATION:
    case GENERIC_RENAME:
    case SELECTIVE_ACCEPT:
    case TIMED_ENTRY_CALL:
    case CONDITIONAL_ENTRY_CALL:
    case ASYNCHRONOUS_TRANSFER_OF_CONTROL:
    case SELECT_ERROR:
      return true;
    default:
      return false;
  }
}

// Writes line and column without a newline, so callers can put more text on the same line.
void pos(const token_struct *t) {
  printf("%u:%u", srcpos_line(t->tok_source_position), srcpos_col(t->tok_source_position));
}

const char *label_kind(label_kind_enum k) {
  switch (k) {
    case lk_stmt_label:
      return "label";
    case lk_loop_stmt_identifier:
      return "loop";
    default:
      return "block";
  }
}

// Works in two passes: the first collects the token addresses of the range, the second prints the
// annotated tokens. The stop token belongs to the first pass but not to the second.
void dump(token_struct *first, token_struct *stop) {
  // Links stored in tokens are followed only when their target is in this set. The test compares
  // addresses alone, so a link that leads out of the range is skipped without being read.
  std::unordered_set<const token_struct *> queued;
  for (token_struct *t = first; t; t = t->tok_forwarding_tok) {
    queued.insert(t);
    // The stop token is inserted before the loop ends, so a link that leads to it still counts as
    // inside the range.
    if (t == stop) break;
  }
  for (token_struct *t = first; t && t != stop; t = t->tok_forwarding_tok) {
    lexical_class_enum c = t->tok_lexical_class;
    if (is_classification(c)) {
      pos(t);
      printf(" %s", class_name(c));
      if (c == GENERIC_DECLARATION || c == GENERIC_RENAME) {
        // Word 0 is read as a link to the generic's unit token; if it is null or leads out of the
        // range, the line ends after the class name.
        auto *unit = static_cast<token_struct *>(t->tok_un.tok_un_words[0]);
        if (unit && queued.count(unit)) {
          printf(" unit ");
          pos(unit);
          printf(" %s", class_name(unit->tok_lexical_class));
        }
      }
      printf("\n");
    } else if (c == GENERIC) {
      pos(t);
      printf(" GENERIC (unclassified)");
      auto *unit = static_cast<token_struct *>(t->tok_un.tok_un_words[0]);
      if (unit && queued.count(unit)) {
        printf(" unit ");
        pos(unit);
        printf(" %s", class_name(unit->tok_lexical_class));
      }
      printf("\n");
    } else if (c == BEGiN) {
      pos(t);
      printf(" BEGIN handlers=%d\n", t->tok_un.tok_un_begin_info.token_has_handlers ? 1 : 0);
      // Each record is printed on an indented line below its BEGIN. The record must have a
      // spelling and a stmt_seq, since both are followed here.
      for (label_data_struct *ld = t->tok_un.tok_un_begin_info.token_label_info; ld;
           ld = ld->ld_next_declared_list) {
        printf("  %s %s level %u seq %u..%u first ", label_kind(ld->ld_kind),
               ld->ld_designator->designator_spelling_->sp_chars, ld->level, ld->low_bound, ld->high_bound);
        pos(ld->stmt_seq);
        printf("\n");
      }
    } else if (c == DO) {
      pos(t);
      // DO shares the begin_info member with BEGIN, but only its handlers flag is printed.
      printf(" DO handlers=%d\n", t->tok_un.tok_un_begin_info.token_has_handlers ? 1 : 0);
    } else if (c == GOTO) {
      pos(t);
      printf(" GOTO level %u seq %d\n", t->tok_un.tok_un_exit_goto_info.level,
             t->tok_un.tok_un_exit_goto_info.sequence_num);
    } else if (c == lc_comma) {
      // A comma prints nothing unless it links to a token in the range, so ordinary commas do not
      // clutter the dump.
      auto *end = static_cast<token_struct *>(t->tok_un.tok_un_words[0]);
      if (end && queued.count(end)) {
        pos(t);
        printf(" COMMA -> ");
        pos(end);
        printf(" %s\n", class_name(end->tok_lexical_class));
      }
    }
  }
}

[[noreturn]] void usage() {
  fputs("usage: scandump [-t] [-2005|-83] [-kc] [-ahead CTX [-at LINE]] file\n", stderr);
  exit(2);
}

}  // namespace

// Exit status is 2 for bad usage or an unreadable file, 1 when the scan recorded a warning, an
// error or an internal message, and 0 otherwise.
int main(int argc, char **argv) {
  const char *file = nullptr;
  // A negative value selects the whole-file scan; -ahead replaces it with a context number.
  int ahead = -1;
  uint32_t at_line = 0;
  for (int i = 1; i < argc; i++) {
    const char *a = argv[i];
    if (!strcmp(a, "-t")) {
      switch_emit_trace = 1;
    } else if (!strcmp(a, "-2005")) {
      fdrv_opts.ada2005_mode = 1;
    } else if (!strcmp(a, "-83")) {
      fdrv_opts.ada83_mode = 1;
    } else if (!strcmp(a, "-kc")) {
      fdrv_opts.retain_comments = 1;
    } else if (!strcmp(a, "-ahead") && i + 1 < argc) {
      ahead = atoi(argv[++i]);
      // The number is cast to prog_unit_context_enum further down, so values outside the range are
      // refused here.
      if (ahead < 0 || ahead > PROG_UNIT_IN_DECL_PART) usage();
    } else if (!strcmp(a, "-at") && i + 1 < argc) {
      at_line = static_cast<uint32_t>(atol(argv[++i]));
    } else if (a[0] == '-' || file) {
      // Reached by an unknown option, by a second file name, and by -ahead or -at when no value
      // follows.
      usage();
    } else {
      file = a;
    }
  }
  if (!file) usage();

  mr_the_current_heap = mr_new_heap();
  start_msg_recording(file);
  if (fdrv_opts.retain_comments) cmt_init_comment_list();
  tm_initialize_token_manager();
  if (!tm_start_token_manager(file)) {
    fprintf(stderr, "scandump: cannot read %s\n", file);
    return 2;
  }
  scanstate_struct *ss = scan_state_stack_top;

  if (ahead < 0) {
    nesting_level = 1;
    tm_use_token_manager(tm_scanning);
    // Saved before the scan, so the dump starts where the scan started whatever the scan does to
    // ss_top_scanned_token.
    token_struct *first = ss->ss_top_scanned_token;
    scn_parse_compilation(false, true, false);
    nesting_level = 0;
    dump(first, ss->ss_scan_lookahead);
    printf("end ");
    // The dump stops short of the lookahead token, so its position and class are printed
    // separately.
    pos(ss->ss_scan_lookahead);
    printf(" %s\n", class_name(ss->ss_scan_lookahead->tok_lexical_class));
  } else {
    while (at_line && srcpos_line(tm_current_token()->tok_source_position) < at_line &&
           tm_current_token()->tok_lexical_class != lc_eof) {
      tm_advance();
    }
    scn_true_scanahead(static_cast<prog_unit_context_enum>(ahead));
    token_struct *first = ss->ss_top_scanned_token;
    dump(first, ss->ss_scan_lookahead);
    printf("stop ");
    pos(ss->ss_scan_lookahead);
    printf(" %s\n", class_name(ss->ss_scan_lookahead->tok_lexical_class));
    // Shows the level and sequence counters as the scan-ahead left them.
    printf("nesting %u lev %u seq %u\n", nesting_level, lev_number, seq_number);
  }
  fflush(stdout);
  return get_msg_count(WARNING_MSG | ERROR_MSG | INTERNAL_MSG) ? 1 : 0;
}
