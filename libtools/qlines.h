// Line counter: counts the blank lines, the comment lines and the lines
// holding code of Ada source files, one table row per file and a row of
// totals. Uses nothing but the host C library.
#pragma once

#include <cstddef>
#include <cstdint>

// Counters of the file being counted and the state of its current line.
struct qlines_file_counts {
  int32_t line = 0;          // every line that ends with a line end
  int32_t num_comments = 0;  // lines whose first non-blank characters are "--"
  int32_t ncnb = 0;          // non-comment, non-blank lines
  bool is_comment = false;   // the current line has been found a comment
  bool is_ada_code = false;  // the current line has been found to hold code
  bool pending_dash = false; // the current line's first non-blank so far is '-'
};

// Sums over every file counted so far.
struct qlines_totals {
  int32_t total_lines = 0;
  int32_t total_comments = 0;
  int32_t total_ncnb = 0;
};

// Feeds `len` bytes of a file to its counters. The line state carries from
// one call to the next, so a file may be fed in pieces of any size.
void qlines_count_piece(qlines_file_counts &counts, const char *piece, size_t len);

// Counts one file, writes its row (or "CANNOT OPEN:" when it cannot be
// read) on the standard output and adds its counts to the totals.
void count_one_file(const char *filename, qlines_totals &totals);

// The whole program: heading, one row per argument, totals. Returns the
// exit status: 0, or 255 for a missing argument or an unwritable output.
int qlines_main(int argc, char **argv);
