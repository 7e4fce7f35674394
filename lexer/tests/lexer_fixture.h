// Shared set-up of the lexer's unit tests: one initialised lexer for the
// whole test program, temporary source files, and the messages recorded
// while a test ran.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "diag.h"
#include "heap.h"
#include "lex.h"
#include "lexinput.h"
#include "msgrec.h"
#include "options.h"
#include "switches.h"
#include "tm.h"

// A temporary file holding `text`, removed with the object.
class temp_source {
 public:
  // An empty TMPDIR counts as unset, so the file then goes to /tmp rather than to the root
  // directory.
  explicit temp_source(const std::string &text) {
    const char *tmp = getenv("TMPDIR");
    path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/lexer_test_XXXXXX";
    // mkstemp replaces the six X characters inside path_ itself, so path_ afterwards holds the
    // real name that path() hands out and the destructor unlinks.
    int fd = mkstemp(path_.data());
    if (fd >= 0) {
      size_t done = 0;
      // write may take fewer bytes than asked for, so the loop carries on from the count already
      // done. An empty text skips the loop and leaves an empty file.
      while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      close(fd);
    }
  }
  ~temp_source() { unlink(path_.c_str()); }
  // A copy would hold the same path, and whichever object died first would remove the file under
  // the other.
  temp_source(const temp_source &) = delete;
  temp_source &operator=(const temp_source &) = delete;
  const char *path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// A token copied by value, so it stays valid after the next token_scan overwrites the token_struct
// it came from.
struct lexed_token {
  lexical_class_enum code;
  uint32_t line;
  uint32_t col;
  int32_t offset;
  std::string text;  // spelling of identifiers and literals
};

struct recorded_msg {
  int kind;
  std::string text;
  std::string reference;
  std::string action;
  long line;
  long col;
};

class LexerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static flag outlives the fixture object, which GoogleTest builds anew for each test. The
    // heap is therefore created once, while the token manager is set up again before every test.
    static bool initialised = false;
    if (!initialised) {
      mr_the_current_heap = mr_new_heap();
      tm_initialize_token_manager();
      initialised = true;
    } else {
      tm_initialize_token_manager();
    }
    switch_silent = 1;
    switch_emit_trace = 0;
    fdrv_opts.ada83_mode = 0;
    fdrv_opts.ada2005_mode = 0;
    fdrv_opts.for_static_analyzer = 0;
    fdrv_opts.retain_comments = 0;
    start_msg_recording("test.ada");
    set_current_suppressed_msg(0);
    clear_message_hash_table();
  }


 public:
  // The token class decides which member of tok_un may be read, so a class without a spelling
  // gives an empty text and leaves the member alone.
  static std::string spelling_text(const token_struct &t) {
    switch (t.tok_lexical_class) {
      case IDENTIFIER:
      case CHAR_STRING:
      case CHAR_LIT:
        return t.tok_un.tok_un_string->sp_chars;
      case NUMERIC_LIT:
        return t.tok_un.tok_un_numeric_literal.nl_numeric_value->sp_chars;
      default:
        return "";
    }
  }

  static lexed_token record(const token_struct &t) {
    return lexed_token{t.tok_lexical_class, srcpos_line(t.tok_source_position),
                       srcpos_col(t.tok_source_position), t.tok_source_position.srcpos_char_pos,
                       spelling_text(t)};
  }

  // Every token of the file through the bare lexer, end of file included.
  static std::vector<lexed_token> lex_file(const char *path) {
    std::vector<lexed_token> out;
    // A file that cannot be started gives an empty vector, whereas an empty file still gives its
    // lc_eof token.
    if (!token_start_lexer(path)) return out;
    token_struct t{};
    do {
      token_scan(&t);
      out.push_back(record(t));
    } while (t.tok_lexical_class != lc_eof && out.size() < 1000000);
    // The size limit in the loop condition ends the test even if the lexer never reports lc_eof.
    return out;
  }

  static std::vector<lexed_token> lex_text(const std::string &text) {
    // The file has to exist until lex_file returns; the tokens hold their own strings and outlive
    // it.
    temp_source source(text);
    return lex_file(source.path());
  }

  static std::vector<recorded_msg> messages() {
    std::vector<recorded_msg> out;
    for (msg_struct *m = message_list_head; m; m = m->next_msg) {
      out.push_back(recorded_msg{m->msg_type, m->msg_text, m->msg_LRM_reference, m->msg_action,
                                 static_cast<long>(srcpos_line(m->msg_position)),
                                 static_cast<long>(srcpos_col(m->msg_position))});
    }
    return out;
  }
};
