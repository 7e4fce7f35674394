// tokdump: prints the tokens of an Ada source, one line each, for the
// lexer's end-to-end tests.
//
//   tokdump [options] file [file...]
//
//   -83, -2005     Ada 83 or Ada 2005 rules (Ada 95 otherwise)
//   -t             trace: information messages are shown
//   -sa            for a static analyser
//   -codes         print each token's code in hexadecimal too
//   -tm            read through the token manager in normal mode
//   -scan          as -tm, scanning ahead at every token that asks for it
//   -wholescan     as -tm, after a scan of the whole file into the queue
//   -kc            retain comments and print the list at the end
//   -decl L        with -kc: report a declaration at the first token of line L
//   -block D       with -kc: print the comment block in front of line D
//   -nest K -at N  open K levels of input: each level reads N tokens of its
//                  file (the next file named, or the first one again), then
//                  the next level opens; the innermost reads to the end, and
//                  each level then resumes and reads to its end
//   -queue         print the token manager's queue (normal mode, then after a
//                  scan-ahead at the first token) instead of the tokens
//   -push-overflow open levels until the scan-state stack is full
//   -pop-underflow close the outermost level
//
// Token lines: "[level] line:col @offset NAME", then the spelling of
// identifiers and literals in quotation marks, and for numeric literals the
// value computed from the spelling.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cmt.h"
#include "diag.h"
#include "heap.h"
#include "lex.h"
#include "lexinput.h"
#include "msgrec.h"
#include "options.h"
#include "support.h"
#include "switches.h"
#include "tm.h"
#include "uint.h"
#include "ureal.h"

namespace {

enum class read_mode { lexer, normal, scan, whole_scan };

struct settings {
  read_mode mode = read_mode::lexer;
  bool codes = false;
  bool comments = false;
  std::set<uint32_t> decl_lines;
  std::vector<int32_t> block_lines;
  int nest = 0;
  long at = 0;
  bool queue = false;
  bool push_overflow = false;
  bool pop_underflow = false;
  std::vector<const char *> files;
};

settings opts;

void print_text(const char *s) {
  putchar('"');
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p; p++) {
    if (*p == '\t') {
      fputs("\\t", stdout);
    } else if (*p == '"' || *p == '\\') {
      printf("\\%c", *p);
    } else if (*p < 0x20 || *p >= 0x7F) {
      printf("\\x%02x", *p);
    } else {
      putchar(*p);
    }
  }
  putchar('"');
}

void print_value(const token_struct *t) {
  const numeric_literal_struct &nl = t->tok_un.tok_un_numeric_literal;
  if (!nl.nl_numeric_value) return;
  if (nl.nl_is_real) {
    ur_ptr value = nullptr;
    if (ur_value_status(nl.nl_numeric_value->sp_chars, &value) == UNIV_OK) {
      printf(" real =%s", ur_image(value));
    } else {
      printf(" real = too large");
    }
  } else {
    ui_ptr value = nullptr;
    if (ui_value_status(nl.nl_numeric_value->sp_chars, &value) == UNIV_OK) {
      printf(" integer =%s", ui_image(value));
    } else {
      printf(" integer = too large");
    }
  }
}

void print_one(int level, const token_struct *t) {
  printf("[%d] %u:%u @%d %s", level, srcpos_line(t->tok_source_position),
         srcpos_col(t->tok_source_position), t->tok_source_position.srcpos_char_pos,
         token_class_print_name(t->tok_lexical_class));
  if (opts.codes) printf(" 0x%x", static_cast<unsigned>(t->tok_lexical_class));
  switch (t->tok_lexical_class) {
    case IDENTIFIER:
    case CHAR_STRING:
    case CHAR_LIT:
      putchar(' ');
      print_text(t->tok_un.tok_un_string->sp_chars);
      if (t->tok_un.tok_un_string->sp_contains_extended) fputs(" wide", stdout);
      break;
    case NUMERIC_LIT:
      putchar(' ');
      print_text(t->tok_un.tok_un_numeric_literal.nl_numeric_value->sp_chars);
      print_value(t);
      break;
    default:
      break;
  }
  putchar('\n');
}

// Reports a declaration to the comment list at the first token of each
// line asked for.
void note_declaration(const token_struct *t) {
  if (!opts.comments || opts.decl_lines.empty()) return;
  static uint32_t last_line = 0;
  uint32_t line = srcpos_line(t->tok_source_position);
  if (line == last_line) return;
  last_line = line;
  if (opts.decl_lines.count(line)) cmt_start_of_new_decl(t->tok_source_position);
}

// Reads up to `count` tokens (all when negative) of the current level;
// returns false at the end of the file.
bool read_tokens(int level, long count) {
  static token_struct lexed;
  for (long n = 0; count < 0 || n < count; n++) {
    const token_struct *t;
    if (opts.mode == read_mode::lexer) {
      t = token_scan(&lexed);
    } else {
      t = tm_current_token();
      if (opts.mode == read_mode::scan && !tm_is_scanning() &&
          lc_has(t->tok_lexical_class, LC_NEEDS_SCANAHEAD)) {
        scn_true_scanahead(PROG_UNIT_IN_DECL_PART);
        t = tm_current_token();
      }
    }
    note_declaration(t);
    print_one(level, t);
    if (t->tok_lexical_class == lc_eof) return false;
    if (opts.mode != read_mode::lexer) tm_advance();
  }
  return true;
}

bool start_file(const char *file) {
  bool ok = opts.mode == read_mode::lexer ? token_start_lexer(file) != 0 : tm_start_token_manager(file);
  if (!ok) {
    fprintf(stderr, "tokdump: cannot read %s\n", file);
    return false;
  }
  if (opts.mode == read_mode::whole_scan) {
    tm_use_token_manager(tm_scanning);
    while (scan_state_stack_top->ss_scan_lookahead->tok_lexical_class != lc_eof) {
      stq_promote_scanned_lookahead();
    }
  }
  return true;
}

const char *file_of_level(int level) {
  if (level == 0 || opts.files.size() == 1) return opts.files[0];
  return opts.files[1 + (level - 1) % (opts.files.size() - 1)];
}

int run_level(int level) {
  if (!start_file(file_of_level(level))) return 1;
  bool more = read_tokens(level, level < opts.nest ? opts.at : -1);
  if (level < opts.nest) {
    // As for a needed unit: the scan state and the message level of the
    // outer file are set aside and come back afterwards.
    push_scan_state();
    push_msg_recording(file_of_level(level + 1));
    int status = run_level(level + 1);
    pop_scan_state();
    pop_msg_recording();
    if (status) return status;
  }
  if (more) read_tokens(level, -1);
  printf("[%d] lines %d semicolons %d\n", level, lex_nb_lines, lex_nb_semicolons);
  return 0;
}

void print_comments() {
  for (comment_struct *c = start_comment_list; c; c = c->next == c ? nullptr : c->next) {
    printf("comment %d:%d code %d:%d decl %d:%d%s ", c->line_num, c->col, c->prev_non_comment_line,
           c->prev_non_comment_col, c->prev_decl_line, c->prev_decl_col,
           c->followed_by_decl ? " followed_by_decl" : "");
    print_text(c->comment);
    printf(" length %zu\n", strlen(c->comment));
  }
  for (int32_t d : opts.block_lines) {
    comment_struct *c = cmt_find_start_of_comment_block(d);
    if (c) {
      printf("block %d: line %d ", d, c->line_num);
      print_text(c->comment);
      putchar('\n');
    } else {
      printf("block %d: none\n", d);
    }
  }
}

[[noreturn]] void usage() {
  fputs("usage: tokdump [-83|-2005] [-t] [-sa] [-codes] [-tm|-scan|-wholescan] [-kc [-decl L]... "
        "[-block D]...] [-nest K -at N] [-push-overflow|-pop-underflow] file [file...]\n",
        stderr);
  exit(2);
}

}  // namespace

int main(int argc, char **argv) {
  for (int i = 1; i < argc; i++) {
    const char *a = argv[i];
    auto value = [&]() -> const char * {
      if (i + 1 >= argc) usage();
      return argv[++i];
    };
    if (!strcmp(a, "-83")) fdrv_opts.ada83_mode = 1;
    else if (!strcmp(a, "-2005")) fdrv_opts.ada2005_mode = 1;
    else if (!strcmp(a, "-t")) switch_emit_trace = 1;
    else if (!strcmp(a, "-sa")) fdrv_opts.for_static_analyzer = 1;
    else if (!strcmp(a, "-codes")) opts.codes = true;
    else if (!strcmp(a, "-tm")) opts.mode = read_mode::normal;
    else if (!strcmp(a, "-scan")) opts.mode = read_mode::scan;
    else if (!strcmp(a, "-wholescan")) opts.mode = read_mode::whole_scan;
    else if (!strcmp(a, "-kc")) opts.comments = true;
    else if (!strcmp(a, "-decl")) opts.decl_lines.insert(static_cast<uint32_t>(atol(value())));
    else if (!strcmp(a, "-block")) opts.block_lines.push_back(static_cast<int32_t>(atol(value())));
    else if (!strcmp(a, "-nest")) opts.nest = atoi(value());
    else if (!strcmp(a, "-at")) opts.at = atol(value());
    else if (!strcmp(a, "-queue")) opts.queue = true;
    else if (!strcmp(a, "-push-overflow")) opts.push_overflow = true;
    else if (!strcmp(a, "-pop-underflow")) opts.pop_underflow = true;
    else if (a[0] == '-') usage();
    else opts.files.push_back(a);
  }
  if (opts.files.empty() && !opts.push_overflow && !opts.pop_underflow) usage();
  if (opts.nest < 0) usage();

  mr_the_current_heap = mr_new_heap();
  start_msg_recording(opts.files.empty() ? "" : opts.files[0]);
  set_current_suppressed_msg(INFO_MSG);
  fdrv_opts.retain_comments = opts.comments;
  if (opts.comments) cmt_init_comment_list();
  tm_initialize_token_manager();

  if (opts.push_overflow) {
    for (int n = 0; n < SCAN_STATE_STACK_SIZE; n++) {
      push_scan_state();
      if (lex_input_nesting >= SCAN_STATE_STACK_SIZE - 2) {
        printf("level %d\n", lex_input_nesting);
        fflush(stdout);
      }
    }
    return 0;
  }
  if (opts.pop_underflow) {
    pop_scan_state();
    return 0;
  }

  if (opts.queue) {
    if (!tm_start_token_manager(opts.files[0])) return 1;
    print_token_queue();
    scn_true_scanahead(PROG_UNIT_IN_DECL_PART);
    print_token_queue();
    return 0;
  }

  int status = run_level(0);
  if (opts.comments) print_comments();
  return status ? status : (get_msg_count(ERROR_MSG | INTERNAL_MSG) ? 1 : 0);
}
