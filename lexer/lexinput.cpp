// Input levels, their buffers and the scan-state stack.
#include "lexinput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "heap.h"
#include "lex.h"

scanstate_struct scan_state_stack[SCAN_STATE_STACK_SIZE];
scanstate_struct *scan_state_stack_top = nullptr;
int lex_input_nesting = 0;
unsigned char _Lex_InputBuffer[LEX_INPUT_BUFFERS][LEX_BUFFER_SIZE];
unsigned char *Lex_InputBuffer = nullptr;
int lex_input_last_use[LEX_INPUT_BUFFERS];
uint32_t save_lex_line_with_first_token = 0;
uint32_t save_lex_col_of_first_token = 0;

// Most bytes that may follow the last line end of a block before the
// unfinished line is split.
static constexpr size_t LEX_MAX_UNFINISHED = 1024;

static unsigned char *buffer_data(int level) { return &_Lex_InputBuffer[level % LEX_INPUT_BUFFERS][1]; }

static bool is_line_end(unsigned char c) { return c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

uint32_t lex_buffer_offset(const lexstate_struct *state, const unsigned char *p) {
  uint32_t offset = static_cast<uint32_t>(p - Lex_InputBuffer) + state->LSS_Char_Position_At_Start_Of_Buffer;
  if (state->LSS_Added_Line_End && p > state->LSS_Added_Line_End) offset--;
  return offset;
}

// Clears a scan state; a token queue heap it had is emptied and kept, so
// that levels opened again and again do not lose their heaps.
static void clear_scan_state(scanstate_struct *state) {
  heap_struct *queue_heap = state->ss_token_queue_heap;
  memset(static_cast<void *>(state), 0, sizeof *state);
  if (queue_heap) {
    mr_return_all_memory(queue_heap);
    state->ss_token_queue_heap = queue_heap;
  }
}

void initialize_scan_state() {
  clear_scan_state(&scan_state_stack[0]);
  scan_state_stack_top = &scan_state_stack[0];
  lex_input_nesting = 0;
}

int token_start_lexer(const char *file_name) {
  lexstate_struct *ls = &scan_state_stack_top->ss_lexer_state;
  ls->LSS_FileName = file_name;
  if (ls->LSS_FileHandle > 0) {
    close(ls->LSS_FileHandle);
    ls->LSS_FileHandle = -1;
  }
  int fd = open(file_name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  if (fd == 0) {
    // Descriptor 0 means "no file" here; keep it occupied and use a copy.
    int copy = fcntl(fd, F_DUPFD_CLOEXEC, 1);
    if (copy < 0) return 0;
    fd = copy;
  }
  ls->LSS_FileHandle = fd;
  ls->LSS_LineNumber = 1;
  ls->LSS_ColNumber = 0;
  ls->LSS_Char_Position_At_Start_Of_Buffer = 1;
  lex_nb_lines = 0;
  lex_nb_semicolons = 0;
  ls->LSS_Lastval = static_cast<lexical_class_enum>(0);
  int level = lex_input_nesting;
  unsigned char *data = buffer_data(level);
  lex_input_last_use[level % LEX_INPUT_BUFFERS] = level;
  data[-1] = '\n';
  Lex_InputBuffer = data;
  ls->LSS_LastNL = data - 1;
  ls->LSS_InputBufferEnd = data - 1;
  ls->LSS_CurrentCharacter = data;
  ls->LSS_Added_Line_End = nullptr;
  if (level == 0) {
    lex_line_with_first_token = 0;
    lex_col_of_first_token = 0;
  }
  return 1;
}

// The last line end of data..end: a line feed anywhere, or a vertical tab,
// form feed or carriage return that is not the last byte. A run of carriage
// returns at the very end does not count either: the next block shows
// whether a line feed follows, and the run with it is one line end. The
// line feed in front of the data when there is none.
static unsigned char *find_last_line_end(unsigned char *data, unsigned char *end) {
  unsigned char *q = end;
  if (q < data) return data - 1;
  if (*q == '\n') return q;
  if (*q == '\v' || *q == '\f') {
    q--;
  } else {
    while (q >= data && *q == '\r') q--;
  }
  for (; q >= data; q--) {
    if (is_line_end(*q)) return q;
  }
  return data - 1;
}

// Bytes where an over-long unfinished line may be split: digits,
// underscores and delimiters.
static bool may_split_before(unsigned char c) {
  return (_CharacterClasses[c] & (CC_DIGIT | CC_DELIMITER)) != 0;
}

static void report_read_error(lexstate_struct *ls, int error) {
  source_position_struct where =
      srcpos_make(ls->LSS_LineNumber, ls->LSS_ColNumber,
                  static_cast<int32_t>(lex_buffer_offset(ls, ls->LSS_CurrentCharacter)));
  start_msg(ERROR_MSG, nullptr, where, nullptr, "Cannot read input: ");
  end_msg("%s\n", strerror(error));
}

static ssize_t read_block(int fd, unsigned char *into, size_t count, int *error) {
  for (;;) {
    ssize_t got = read(fd, into, count);
    if (got >= 0 || errno != EINTR) {
      *error = got < 0 ? errno : 0;
      return got;
    }
  }
}

// Steps after the read: the data are data..data+length-1 (carried bytes and
// the bytes just read); `at_end` when the file gave nothing more.
// Returns 1 when complete lines are ready, 0 when the input is exhausted,
// -1 when more must be read first.
static int finish_block(lexstate_struct *ls, unsigned char *data, size_t length, bool at_end) {
  unsigned char *end;
  unsigned char *last_nl;
  if (at_end) {
    if (length > 0 && data[length - 1] != '\n') {
      ls->LSS_Added_Line_End = data + length;
      data[length++] = '\n';
    }
    end = data + length - 1;
    last_nl = length > 0 ? end : data - 1;
  } else {
    end = data + length - 1;
    last_nl = find_last_line_end(data, end);
    size_t after = static_cast<size_t>(end - last_nl);
    if (after > LEX_MAX_UNFINISHED) {
      error_msg("2.2(15)", NULL_SOURCE_POSITION, nullptr, "Input Line is Too Long.");
      unsigned char *split = nullptr;
      for (size_t k = 0; k <= LEX_MAX_UNFINISHED; k++) {
        if (may_split_before(end[-static_cast<ptrdiff_t>(k)])) {
          split = end - k;
          break;
        }
      }
      if (split) {
        memmove(split + 1, split, static_cast<size_t>(end - split + 1));
        *split = '\n';
        end++;
        last_nl = split;
        ls->LSS_Added_Line_End = split;
      } else {
        error_msg("2.2(15)", NULL_SOURCE_POSITION, nullptr, "Input Line is Too Long.");
        *++end = '\n';
        last_nl = end;
        ls->LSS_Added_Line_End = end;
      }
    } else if (last_nl < data) {
      ls->LSS_CurrentCharacter = data;
      ls->LSS_InputBufferEnd = end;
      return -1;
    }
  }
  end[1] = LEX_SENTINEL;
  ls->LSS_InputBufferEnd = end;
  ls->LSS_CurrentCharacter = data;
  ls->LSS_LastNL = last_nl;
  return last_nl < data ? 0 : 1;
}

bool lex_refill_buffer(lexstate_struct *ls) {
  if (!ls->LSS_CurrentCharacter) return false;  // a level that never had a file
  unsigned char *data = Lex_InputBuffer;
  for (;;) {
    unsigned char *cur = ls->LSS_CurrentCharacter;
    size_t carry = cur <= ls->LSS_InputBufferEnd ? static_cast<size_t>(ls->LSS_InputBufferEnd - cur + 1) : 0;
    CONSISTENCY_CHECK(carry <= LEX_MAX_CARRY);
    uint32_t carry_offset = lex_buffer_offset(ls, cur);
    if (carry) memmove(data, cur, carry);
    ls->LSS_Char_Position_At_Start_Of_Buffer = carry_offset;
    ls->LSS_Added_Line_End = nullptr;
    ls->LSS_CurrentCharacter = data;
    ls->LSS_InputBufferEnd = data + carry - 1;

    ssize_t got = 0;
    if (ls->LSS_FileHandle > 0) {
      int error = 0;
      got = read_block(ls->LSS_FileHandle, data + carry, LEX_BLOCK_SIZE, &error);
      if (got < 0) {
        report_read_error(ls, error);
        close(ls->LSS_FileHandle);
        ls->LSS_FileHandle = -1;
        got = 0;
      }
    }
    int status = finish_block(ls, data, carry + static_cast<size_t>(got), got == 0);
    if (status >= 0) return status == 1;
  }
}

void push_scan_state() {
  if (scan_state_stack_top == &scan_state_stack[SCAN_STATE_STACK_SIZE - 1]) {
    internal_msg(NULL_SOURCE_POSITION, "Halting.", "With inclusions nested too deeply");
    abort();
  }
  if (lex_input_nesting == 0) {
    save_lex_line_with_first_token = lex_line_with_first_token;
    save_lex_col_of_first_token = lex_col_of_first_token;
  }
  lex_input_nesting++;
  scan_state_stack_top++;
  clear_scan_state(scan_state_stack_top);
  scan_state_stack_top->ss_lexer_state.LSS_FileHandle = -1;
}

// Failing to restore an outer level's buffer ends the process.
[[noreturn]] static void reload_failed(const char *file_name, bool reading, int error) {
  if (reading) {
    start_msg(INTERNAL_MSG, nullptr, NULL_SOURCE_POSITION, "Halting.",
              "Can't read the file \"%s\" after processing a context clause\n", file_name);
  } else {
    start_msg(INTERNAL_MSG, nullptr, NULL_SOURCE_POSITION, "Halting.",
              "Can't reposition file after processing a context clause\n");
  }
  end_msg("%s\n", strerror(error));
  abort();
}

void pop_scan_state() {
  if (scan_state_stack_top == &scan_state_stack[0]) {
    internal_msg(NULL_SOURCE_POSITION, "Halting.", "Input file stack underflow.");
    abort();
  }
  lexstate_struct *closing = &scan_state_stack_top->ss_lexer_state;
  if (closing->LSS_FileHandle > 0) close(closing->LSS_FileHandle);
  closing->LSS_FileHandle = -1;

  scan_state_stack_top--;
  lex_input_nesting--;
  int level = lex_input_nesting;
  if (level == 0) {
    lex_line_with_first_token = save_lex_line_with_first_token;
    lex_col_of_first_token = save_lex_col_of_first_token;
  }
  lexstate_struct *ls = &scan_state_stack_top->ss_lexer_state;
  if (ls->LSS_FileHandle == 0) return;
  unsigned char *data = buffer_data(level);
  // Offsets of the level's saved pointers are computed against its own
  // buffer, before anything is read into it.
  Lex_InputBuffer = data;
  int buffer = level % LEX_INPUT_BUFFERS;
  if (lex_input_last_use[buffer] == level) return;
  lex_input_last_use[buffer] = level;

  if (ls->LSS_FileHandle < 0) {
    // The file was closed after a read error: its input has ended.
    data[-1] = '\n';
    ls->LSS_CurrentCharacter = data;
    ls->LSS_InputBufferEnd = data - 1;
    ls->LSS_LastNL = data - 1;
    ls->LSS_Added_Line_End = nullptr;
    return;
  }

  // Read the level's buffer again exactly as its last refill left it: the
  // same span of the file at the same place, with the line feed that refill
  // added (if any) put back. Lines, splits of over-long lines and offsets
  // are then those the level would have seen had it never been left, and
  // the file ends up positioned where that refill left it.
  size_t length = ls->LSS_InputBufferEnd >= data ? static_cast<size_t>(ls->LSS_InputBufferEnd - data + 1) : 0;
  unsigned char *added = ls->LSS_Added_Line_End;
  CONSISTENCY_CHECK(length <= LEX_MAX_CARRY + LEX_BLOCK_SIZE + 1);
  CONSISTENCY_CHECK(!added || (added >= data && added < data + length));
  size_t from_file = added ? length - 1 : length;
  uint32_t buffer_start = ls->LSS_Char_Position_At_Start_Of_Buffer;  // from 1
  if (lseek(ls->LSS_FileHandle, static_cast<off_t>(buffer_start - 1), SEEK_SET) < 0) {
    reload_failed(ls->LSS_FileName ? ls->LSS_FileName : "", false, errno);
  }
  data[-1] = '\n';
  size_t got = 0;
  while (got < from_file) {
    int error = 0;
    ssize_t n = read_block(ls->LSS_FileHandle, data + got, from_file - got, &error);
    if (n < 0) reload_failed(ls->LSS_FileName ? ls->LSS_FileName : "", true, error);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (added) {
    size_t at = static_cast<size_t>(added - data);
    if (got >= at) {
      memmove(added + 1, added, got - at);
      *added = '\n';
      got++;
    }
  }
  if (got < length) {
    // The file became shorter meanwhile: what is left of it is the rest of
    // the level's input.
    unsigned char *end = data + got - 1;
    ls->LSS_InputBufferEnd = end;
    if (ls->LSS_LastNL > end) ls->LSS_LastNL = find_last_line_end(data, end);
    if (ls->LSS_CurrentCharacter > end + 1) ls->LSS_CurrentCharacter = end + 1;
    if (added && added > end) ls->LSS_Added_Line_End = nullptr;
  }
  ls->LSS_InputBufferEnd[1] = LEX_SENTINEL;
}

void lex_unwind_input_levels() {
  if (!scan_state_stack_top) return;
  while (scan_state_stack_top != &scan_state_stack[0]) {
    lexstate_struct *ls = &scan_state_stack_top->ss_lexer_state;
    if (ls->LSS_FileHandle > 0) close(ls->LSS_FileHandle);
    ls->LSS_FileHandle = -1;
    scan_state_stack_top--;
  }
  if (lex_input_nesting > 0) {
    lex_line_with_first_token = save_lex_line_with_first_token;
    lex_col_of_first_token = save_lex_col_of_first_token;
  }
  lex_input_nesting = 0;
  lexstate_struct *ls = &scan_state_stack[0].ss_lexer_state;
  if (ls->LSS_FileHandle > 0) close(ls->LSS_FileHandle);
  ls->LSS_FileHandle = -1;
}
