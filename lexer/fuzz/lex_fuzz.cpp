// libFuzzer target of the lexer and the token manager.
//
// The first byte of an input selects the language mode, retained comments,
// how deep inner input levels go and after how many tokens each opens; the
// rest is the source text. Each
// input is read three ways, and the three token streams must agree:
//   - through the token manager in normal mode;
//   - through the token manager with a scan-ahead at every token that asks
//     for one (the queue of scanning mode);
//   - in normal mode with the second half of the text read on inner input
//     levels (one, or nine, so that a buffer is shared and read again)
//     after a number of tokens, the outer file then resuming.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cmt.h"
#include "diag.h"
#include "heap.h"
#include "lex.h"
#include "lexinput.h"
#include "msgrec.h"
#include "options.h"
#include "switches.h"
#include "tm.h"

namespace {

struct seen {
  int32_t code;
  uint32_t line_col;
  int32_t offset;
  const spelling_struct *spelling;
};

// A file holding `size` bytes of `data`, named through /proc.
struct memory_file {
  int fd = -1;
  char path[64] = "";
  memory_file(const uint8_t *data, size_t size) {
    fd = memfd_create("lex_fuzz", MFD_CLOEXEC);
    if (fd < 0) abort();
    size_t done = 0;
    while (done < size) {
      ssize_t n = write(fd, data + done, size - done);
      if (n <= 0) abort();
      done += static_cast<size_t>(n);
    }
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  }
  ~memory_file() { close(fd); }
};

seen record(const token_struct *t) {
  const spelling_struct *sp = nullptr;
  switch (t->tok_lexical_class) {
    case IDENTIFIER:
    case CHAR_STRING:
    case CHAR_LIT:
      sp = t->tok_un.tok_un_string;
      break;
    case NUMERIC_LIT:
      sp = nullptr;  // numeric spellings are copies, not shared records
      break;
    default:
      break;
  }
  return seen{t->tok_lexical_class, t->tok_source_position.srcpos_line_col,
              t->tok_source_position.srcpos_char_pos, sp};
}

// Reads up to `limit` tokens of the current level (all when negative).
bool read(std::vector<seen> &out, long limit, bool scan_ahead) {
  for (long n = 0; limit < 0 || n < limit; n++) {
    token_struct *t = tm_current_token();
    if (scan_ahead && !tm_is_scanning() && lc_has(t->tok_lexical_class, LC_NEEDS_SCANAHEAD)) {
      scn_true_scanahead(PROG_UNIT_IN_DECL_PART);
      t = tm_current_token();
    }
    out.push_back(record(t));
    if (t->tok_lexical_class == lc_eof) return false;
    tm_advance();
    if (out.size() > 4000000) abort();  // the lexer must make progress
  }
  return true;
}

void reset_messages() {
  while (message_stack) pop_msg_recording();
  mr_return_all_memory(msg_heap_get());
  start_msg_recording("fuzz.ada");
  clear_message_hash_table();
}

void show(const char *what, size_t i, const std::vector<seen> &v) {
  if (i >= v.size()) {
    fprintf(stderr, "  %s: (none)\n", what);
    return;
  }
  const seen &s = v[i];
  fprintf(stderr, "  %s: code 0x%x line %u col %u offset %d spelling %p \"%s\"\n", what,
          static_cast<unsigned>(s.code), (s.line_col >> SRCPOS_COLUMN_BITS) & SRCPOS_LINE_MASK, s.line_col & SRCPOS_COLUMN_MASK,
          s.offset, static_cast<const void *>(s.spelling), s.spelling ? s.spelling->sp_chars : "");
}

// Whether two streams agree; with LEX_FUZZ_VERBOSE set, the first
// difference is shown on standard error.
bool same(const char *what, const std::vector<seen> &a, const std::vector<seen> &b) {
  size_t n = a.size() > b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; i++) {
    if (i >= a.size() || i >= b.size() || a[i].code != b[i].code ||
        a[i].line_col != b[i].line_col || a[i].offset != b[i].offset ||
        a[i].spelling != b[i].spelling) {
      if (getenv("LEX_FUZZ_VERBOSE")) {
        fprintf(stderr, "%s: streams differ at token %zu of %zu/%zu\n", what, i, a.size(),
                b.size());
        for (size_t k = i >= 2 ? i - 2 : 0; k <= i + 1 && k < n; k++) {
          show("first ", k, a);
          show("second", k, b);
        }
      }
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool initialised = false;
  if (!initialised) {
    mr_the_current_heap = mr_new_heap();
    switch_silent = 1;
    start_msg_recording("fuzz.ada");
    cmt_init_comment_list();
    initialised = true;
  }
  if (size < 1) return 0;
  uint8_t flags = data[0];
  data++;
  size--;
  fdrv_opts.ada83_mode = flags & 1;
  fdrv_opts.ada2005_mode = (flags >> 1) & 1;
  fdrv_opts.retain_comments = (flags >> 2) & 1;
  fdrv_opts.for_static_analyzer = (flags >> 3) & 1;
  int depth = (flags & 16) ? 9 : 1;
  long at = ((flags >> 5) & 7) * 5;
  size_t half = size / 2;

  memory_file whole(data, size);
  memory_file outer_part(data, half);
  memory_file inner_part(data + half, size - half);

  std::vector<seen> normal, scanned, outer_alone, outer_nested, inner;
  tm_initialize_token_manager();

  reset_messages();
  cmt_free_comment_list();
  if (!tm_start_token_manager(whole.path)) abort();
  read(normal, -1, false);

  reset_messages();
  cmt_free_comment_list();
  if (!tm_start_token_manager(whole.path)) abort();
  read(scanned, -1, true);
  if (!same("scan-ahead", normal, scanned)) abort();

  reset_messages();
  if (!tm_start_token_manager(outer_part.path)) abort();
  read(outer_alone, -1, false);

  reset_messages();
  if (!tm_start_token_manager(outer_part.path)) abort();
  bool more = read(outer_nested, at, false);
  std::vector<bool> inner_more;
  for (int level = 1; level <= depth; level++) {
    push_scan_state();
    push_msg_recording("inner.ada");
    if (!tm_start_token_manager(inner_part.path)) abort();
    inner_more.push_back(read(inner, level < depth ? at : -1, true));
  }
  for (int level = depth; level >= 1; level--) {
    if (inner_more[static_cast<size_t>(level - 1)]) read(inner, -1, level % 2 == 0);
    pop_scan_state();
    pop_msg_recording();
  }
  if (more) read(outer_nested, -1, false);
  if (!same("nested levels", outer_alone, outer_nested)) abort();
  return 0;
}
