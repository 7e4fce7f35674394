// lexer_bench: lines per second of the lexer and token manager, beside the
// time `wc -l` takes over the same file in the same run.
//
//   lexer_bench [-lines N] [-runs R] [file]
//
// Without a file, a source of N lines (1,000,000 by default) is generated
// in $TMPDIR and removed afterwards. Each measurement is the best of R runs
// (3 by default) after one warm-up run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "diag.h"
#include "heap.h"
#include "lex.h"
#include "msgrec.h"
#include "tm.h"

extern char **environ;

namespace {

double now() {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// Ada-like text: declarations, statements, literals of every kind,
// attributes, comments and blank lines. Names come from a vocabulary of a
// few thousand, as in real sources (the spelling hash, 3h + c at heart,
// gives names that differ only in long runs of digits few distinct values,
// so a million distinct numbered names would measure that alone).
bool generate(const char *path, long lines) {
  FILE *f = fopen(path, "w");
  if (!f) return false;
  static const char *const pattern[] = {
      "--  Section %ld: running checksum over the table.",
      "procedure Step_%ld (Item : in out Natural; Mask : Unsigned_32) is",
      "   Limit : constant Natural := %ld;  -- upper bound",
      "   Scale : constant := 16#FF_FF#E1 + 2#1010_1010# * 1.5E-3;",
      "",
      "   Name  : constant String := \"Step \"\"quoted\"\" text\" & Character'Val (%ld mod 128);",
      "begin",
      "   if Item >= Limit and then Mask /= 0 then Item := 0; else Item := Item + 1; end if;",
      "   for I in Table'Range loop Sum := Sum xor Table (I) * 3_141; end loop;",
      "   case Item is when 0 | 1 => null; when others => Item := Item'Size; end case;",
      "end Step_%ld;",
  };
  const long n = static_cast<long>(sizeof pattern / sizeof pattern[0]);
  for (long i = 0; i < lines; i++) {
    fprintf(f, pattern[i % n], i % 4000);
    fputc('\n', f);
  }
  return fclose(f) == 0;
}

// Lexes the whole file through the token manager; returns the tokens.
long lex_file(const char *path) {
  if (!tm_start_token_manager(path)) {
    fprintf(stderr, "lexer_bench: cannot read %s\n", path);
    exit(1);
  }
  long tokens = 0;
  while (tm_current_token()->tok_lexical_class != lc_eof) {
    tokens++;
    tm_advance();
  }
  return tokens;
}

// Runs `wc -l` on the file with its output discarded; returns false when
// it could not be run.
bool run_wc(const char *path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char wc[] = "wc", opt[] = "-l";
  std::string file(path);
  char *argv[] = {wc, opt, file.data(), nullptr};
  pid_t pid;
  int rc = posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <class F>
double best_of(int runs, F &&work) {
  work();
  double best = 1e30;
  for (int r = 0; r < runs; r++) {
    double start = now();
    work();
    double t = now() - start;
    if (t < best) best = t;
  }
  return best;
}

}  // namespace

int main(int argc, char **argv) {
  long lines = 1000000;
  int runs = 3;
  const char *file = nullptr;
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "-lines") && i + 1 < argc) {
      lines = atol(argv[++i]);
    } else if (!strcmp(argv[i], "-runs") && i + 1 < argc) {
      runs = atoi(argv[++i]);
    } else if (argv[i][0] != '-') {
      file = argv[i];
    } else {
      fprintf(stderr, "usage: lexer_bench [-lines N] [-runs R] [file]\n");
      return 2;
    }
  }
  if (runs < 1) runs = 1;
  std::string generated;
  if (!file) {
    const char *tmp = getenv("TMPDIR");
    generated = std::string(tmp && *tmp ? tmp : "/tmp") + "/lexer_bench_XXXXXX";
    int fd = mkstemp(generated.data());
    if (fd < 0) {
      perror("lexer_bench: mkstemp");
      return 1;
    }
    close(fd);
    if (!generate(generated.c_str(), lines)) {
      fprintf(stderr, "lexer_bench: cannot write %s\n", generated.c_str());
      unlink(generated.c_str());
      return 1;
    }
    file = generated.c_str();
  }

  mr_the_current_heap = mr_new_heap();
  start_msg_recording(file);
  tm_initialize_token_manager();
  long tokens = 0;
  double lex_time = best_of(runs, [&] { tokens = lex_file(file); });
  long counted_lines = lex_nb_lines;
  int errors = get_msg_count(ERROR_MSG);
  double wc_time = best_of(runs, [&] {
    if (!run_wc(file)) {
      fprintf(stderr, "lexer_bench: cannot run wc -l\n");
      exit(1);
    }
  });
  FILE *f = fopen(file, "rb");
  long bytes = 0;
  if (f) {
    fseek(f, 0, SEEK_END);
    bytes = ftell(f);
    fclose(f);
  }
  if (!generated.empty()) unlink(generated.c_str());

  printf("file: %s%s\n", generated.empty() ? file : "(generated)", "");
  printf("lines: %ld  tokens: %ld  bytes: %ld  messages with errors: %d  (best of %d runs)\n",
         counted_lines, tokens, bytes, errors, runs);
  printf("lexer:  %.4f s  %.0f lines/s  %.1f MB/s\n", lex_time, counted_lines / lex_time,
         bytes / lex_time / 1e6);
  printf("wc -l:  %.4f s  %.0f lines/s\n", wc_time, counted_lines / wc_time);
  printf("ratio lexer / wc -l: %.2f\n", wc_time > 0 ? lex_time / wc_time : 0.0);
  return 0;
}
