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

// Errors of the library-file readers: each is reported as an external error
// (diag.h) and counted, so that a reader can tell whether the file it read
// was understood whole. A file read with errors is never written back.
void lf_read_error(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The number of reader errors reported so far by the process.
int64_t lf_read_error_count();

// Whether `path` names a regular file (after symbolic links); a missing
// file is not one.
bool lf_is_regular_file(const char *path);

// The whole contents of the regular file `path`. `exists` tells whether
// there is one; false when it exists but cannot be read whole.
bool lf_read_whole_file(const char *path, std::string *text, bool *exists);

// What became of a replacement of a file.
enum lf_write_status {
  LF_WRITE_DONE = 0,       // written and renamed over the target
  LF_WRITE_FAILED = 1,     // the temporary file could not be made, written or renamed
  LF_WRITE_READ_ONLY = 2,  // the target has no write permission for its owner
  LF_WRITE_NOT_FILE = 3    // the target exists and is not a regular file
};

// Writes `text` as the new contents of `path`. A symbolic link is followed:
// the temporary file is made in the directory of the link's final target
// and renamed over that target, so that the link stays a link. An existing
// target keeps its permission bits; a new file gets 0666 less the
// file-creation mask. A target its owner made read-only is refused. On any
// failure the old file is left as it was.
lf_write_status lf_replace_file(const char *path, const std::string &text);
// The same, true when written.
bool lf_write_file_atomically(const char *path, const std::string &text);

// A value as it may be written on one line: line-end characters become
// blanks, so that the file reads back line by line.
std::string lf_one_line(const char *value);
