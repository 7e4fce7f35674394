// Input levels of the lexer and the scan-state stack.
//
// The outermost level is the file being compiled; every source read in the
// middle of it (a needed unit, a limited view, a configuration-pragma file)
// opens one more level on top, and when that source has been read the
// level is closed and the outer file continues exactly where it stopped.
// Each level is one scan state: the token manager's fields for the level
// and the lexer's position in its file.
//
// Files are read in blocks of 16384 bytes into eight buffers; level n uses
// buffer n modulo 8. Between calls of the lexer, the buffer from the current
// character up to the last line end holds complete lines only, so no token
// ever has to test for the end of the buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tokens.h"

struct heap_struct;

enum token_manager_enum : int32_t { tm_normal = 0, tm_scanning = 1 };

struct lexstate_struct {
  const char *LSS_FileName;  // the caller's text, not copied
  uint32_t LSS_LineNumber;   // line of the next character, from 1
  uint32_t LSS_ColNumber;    // characters of that line consumed; 0 at its start
  uint32_t LSS_Char_Position_At_Start_Of_Buffer;  // file offset (from 1) of the first data byte
  unsigned char *LSS_LastNL;  // last line end of the buffer (the line feed in front when none)
  lexical_class_enum LSS_Lastval;  // code of the previous token
  unsigned char *LSS_CurrentCharacter;
  unsigned char *LSS_InputBufferEnd;  // last data byte
  int32_t LSS_FileHandle;  // -1 closed; 0 on a level that never had a file
  // A line feed that the last refill put into the data although the file
  // does not hold it (behind a last line without a line end, or splitting
  // an over-long unfinished line, or ending one that could not be split),
  // or null: bytes behind it lie one place
  // further on in the buffer than in the file.
  unsigned char *LSS_Added_Line_End;
};

struct scanstate_struct {
  token_manager_enum ss_current_token_manager;
  token_struct ss_normal_tokens[2];
  int32_t ss_normal_token_count;
  heap_struct *ss_token_queue_heap;
  token_struct *ss_top_scanned_token;
  token_struct *ss_scan_lookahead;
  token_struct *ss_collapse_lookahead;
  lexstate_struct ss_lexer_state;
};
typedef scanstate_struct scanstate;

constexpr int SCAN_STATE_STACK_SIZE = 2048;
constexpr int LEX_INPUT_BUFFERS = 8;
constexpr size_t LEX_BLOCK_SIZE = 16384;
// Longest unfinished line carried from one block to the next (1024, and one
// more after an over-long line was split).
constexpr size_t LEX_MAX_CARRY = 1025;
// The line feed in front, the carried tail, one block, one inserted or
// appended line end and the sentinel, rounded up.
constexpr size_t LEX_BUFFER_SIZE = 1 + LEX_MAX_CARRY + LEX_BLOCK_SIZE + 1 + 1 + 12;
// The byte behind the data: it starts no token and has no character class.
constexpr unsigned char LEX_SENTINEL = '@';

extern scanstate_struct scan_state_stack[SCAN_STATE_STACK_SIZE];
extern scanstate_struct *scan_state_stack_top;
extern int lex_input_nesting;
extern unsigned char _Lex_InputBuffer[LEX_INPUT_BUFFERS][LEX_BUFFER_SIZE];
extern unsigned char *Lex_InputBuffer;  // data start of the current level's buffer
extern int lex_input_last_use[LEX_INPUT_BUFFERS];
extern uint32_t save_lex_line_with_first_token;
extern uint32_t save_lex_col_of_first_token;

// Clears entry 0 and makes it current (descriptor 0: no file yet).
void initialize_scan_state();
// Opens the file on the current level: 1 on success, 0 when it cannot be
// opened (nothing else changes then).
int token_start_lexer(const char *file_name);
// A new, empty level on top (descriptor -1 until a file is started on it).
void push_scan_state();
// Closes the current level's file and resumes the level below, reloading
// its buffer when a deeper level took it.
void pop_scan_state();
// Unwinds every level above entry 0 and closes entry 0's file.
void lex_unwind_input_levels();

// For the lexer: brings the next complete lines into the buffer when the
// current character lies past the last line end. Returns false when the
// level's input is exhausted.
bool lex_refill_buffer(lexstate_struct *state);
// File offset (from 1) of a position of the current level's buffer.
uint32_t lex_buffer_offset(const lexstate_struct *state, const unsigned char *p);
