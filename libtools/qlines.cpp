// Line counter: a line is a comment line when its first character that is
// not a blank, a tab or a carriage return begins "--", a blank line when it
// holds nothing but blanks, tabs and carriage returns, and a code line
// otherwise (code followed by a comment is code). Only lines closed by a
// line end are counted.
#include "qlines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Files are read in blocks of this size; the line state carries across
// blocks, so the size only matters for speed.
constexpr size_t qlines_block_size = 64 * 1024;

void qlines_end_line(qlines_file_counts &counts)
{
  counts.line++;
  // A lone '-' (nothing after it on the line) is code.
  if (counts.is_ada_code || counts.pending_dash)
    counts.ncnb++;
  if (counts.is_comment)
    counts.num_comments++;
  counts.is_comment = false;
  counts.is_ada_code = false;
  counts.pending_dash = false;
}

void qlines_print_row(int32_t lines, int32_t comments, int32_t ncnb, const char *name)
{
  std::printf("  %8d  %8d  %8d %s\n", static_cast<int>(lines - comments - ncnb),
              static_cast<int>(comments), static_cast<int>(ncnb), name);
}

} // namespace

void qlines_count_piece(qlines_file_counts &counts, const char *piece, size_t len)
{
  const char *p = piece;
  const char *end = piece + len;
  while (p < end) {
    if (counts.is_comment || counts.is_ada_code) {
      // The line is decided: nothing before its line end matters.
      const void *nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
      if (nl == nullptr)
        return;
      p = static_cast<const char *>(nl);
    }
    char ch = *p++;
    if (ch == '\n') {
      qlines_end_line(counts);
    } else if (counts.pending_dash) {
      // The character after the first '-' decides, even when the '-'
      // ended the previous piece.
      counts.pending_dash = false;
      if (ch == '-')
        counts.is_comment = true;
      else
        counts.is_ada_code = true;
    } else if (ch == ' ' || ch == '\t' || ch == '\r') {
      // Leading white space does not decide the line.
    } else if (ch == '-') {
      counts.pending_dash = true;
    } else {
      counts.is_ada_code = true;
    }
  }
}

void count_one_file(const char *filename, qlines_totals &totals)
{
  std::FILE *file = std::fopen(filename, "r");
  if (file == nullptr) {
    std::printf("CANNOT OPEN:  %s\n", filename);
    return;
  }
  qlines_file_counts counts;
  static char block[qlines_block_size];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0)
    qlines_count_piece(counts, block, got);
  // A file that opens but cannot be read (a directory, an I/O error) has
  // no trustworthy counts: report it like a file that cannot be opened.
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    std::printf("CANNOT OPEN:  %s\n", filename);
    return;
  }
  qlines_print_row(counts.line, counts.num_comments, counts.ncnb, filename);
  totals.total_lines += counts.line;
  totals.total_comments += counts.num_comments;
  totals.total_ncnb += counts.ncnb;
}

int qlines_main(int argc, char **argv)
{
  if (argc < 2) {
    std::fputs("Usage: qlines file1 file2 file3 ...\n", stderr);
    return 255;
  }
  qlines_totals totals;
  std::fputs("    Blanks  Comments Non-Com/Non-Blank\n", stdout);
  for (int i = 1; i < argc; i++)
    count_one_file(argv[i], totals);
  std::fputs("  --------  --------  --------\n", stdout);
  qlines_print_row(totals.total_lines, totals.total_comments, totals.total_ncnb, "Totals");
  // Lost output must not pass for a successful count.
  errno = 0;
  bool flushed = std::fflush(stdout) == 0;
  if (!flushed || std::ferror(stdout)) {
    int err = flushed ? 0 : errno;
    if (err != 0)
      std::fprintf(stderr, "qlines: cannot write the standard output: %s\n", std::strerror(err));
    else
      std::fputs("qlines: cannot write the standard output\n", stderr);
    return 255;
  }
  return 0;
}
