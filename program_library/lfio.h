// Shared pieces of the library-file readers and writers: value and number
// tokens, readable times, text assembly, and the atomic replacement of a
// file (written to a temporary file in the same directory, then renamed
// over the old one, so that an interrupted writer leaves the old file).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "util.h"

// A value read as the rest of a line is good only when it is complete and
// ended by a line end.
inline bool lf_good_value(tf_return_enum r) { return r == TF_OK; }
// A token is good when it was read whole (the end of the file may end it).
inline bool lf_good_token(tf_return_enum r) { return r == TF_OK || r == TF_EOF_B4_NL; }

// A C integer literal (decimal, 0x hexadecimal, 0 octal; conversion stops
// at the first character that does not fit) that must give at least one
// digit and fit the target.
bool lf_parse_int32(const char *text, int32_t *value);
bool lf_parse_int64(const char *text, int64_t *value);

// Skips what is left of the current line, its line end included.
void lf_skip_rest_of_line(FILE *stream);

// The C library's readable local time of `time`, ending with a line end
// (a bare line end when the time cannot be rendered).
std::string lf_time_text(int64_t time);

// Appends formatted text.
void lf_appendf(std::string &text, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Writes `text` as the new contents of `path`; false when the temporary
// file cannot be made or written, or cannot replace the old file (which is
// then left as it was).
bool lf_write_file_atomically(const char *path, const std::string &text);

// A value as it may be written on one line: line-end characters become
// blanks, so that the file reads back line by line.
std::string lf_one_line(const char *value);
