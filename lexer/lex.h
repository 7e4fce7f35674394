// The Ada lexer: turns the source text of the current input level into
// tokens, one per call of token_scan. It recognises identifiers and the
// reserved words of Ada 83, Ada 95 and Ada 2005, numeric literals in bases
// 2 to 16, character and string literals (with the replacement characters
// '!', ':' and '%' and two notations for wide characters), delimiters,
// comments and line ends. Every lexical error is reported with its
// reference-manual paragraph and repaired in place, so that the parser
// always receives well-formed tokens.
//
// Identifiers, reserved words and literals come back as spelling records
// (spell.h); wide characters inside spellings are stored as a horizontal
// tab followed by the four hexadecimal digits of the code (the tab form).
#pragma once

#include <cstdint>

#include "spell.h"
#include "tokens.h"

struct heap_struct;

// ---------------------------------------------------------------------------
// Tables

struct keyword_struct {
  const char *kw_name;  // upper case; null ends the table
  int32_t kw_value;     // token code
};
extern const keyword_struct keywords[];
constexpr int NUM_RESERVED_WORDS = 72;

struct token_print_name_struct {
  int32_t tpn_code;  // -1 ends the table
  const char *tpn_name;
};
extern const token_print_name_struct TokenPrintNames[];

// The declarable operators in operator_enum order; entry 0 is empty. After
// token_initialize_lexer each entry refers to the spelling of its symbol.
struct operator_table_struct {
  spelling_struct *op_spelling;
  const char *op_symbol;
  lexical_class_enum op_token;
};
extern operator_table_struct operator_table[NUM_DECLARABLE_OPERATORS + 1];

// Character classes.
constexpr unsigned char CC_DIGIT = 0x01;  // 0..9 and '_'
constexpr unsigned char CC_LETTER = 0x02;
constexpr unsigned char CC_GRAPHIC = 0x04;
constexpr unsigned char CC_HEX_LETTER = 0x08;
constexpr unsigned char CC_BLANK = 0x10;
constexpr unsigned char CC_DELIMITER = 0x20;
constexpr unsigned char CC_OPERATOR_START = 0x40;
extern const unsigned char (&_CharacterClasses)[256];
extern const unsigned char (&_InitialState)[256];
extern const unsigned char (&_DigitValue)[256];

// ---------------------------------------------------------------------------
// State

extern heap_struct *lexer_heap;
// The first token on the most recent line that held a token.
extern uint32_t lex_line_with_first_token;
extern uint32_t lex_col_of_first_token;
// Lines ended and semicolons read in the current source.
extern int lex_nb_lines;
extern int lex_nb_semicolons;
constexpr int LEX_STRING_HOLD_SIZE = 512;
extern char Lex_StrHold[LEX_STRING_HOLD_SIZE];
// Longest comment text handed to the retained-comments list.
constexpr int LEX_COMMENT_COPY_SIZE = 1024;

// ---------------------------------------------------------------------------
// Interfaces

// The next token of the current input level; lc_eof (repeatedly) at the end.
token_struct *token_scan(token_struct *token);
// First call: tables, heaps and reserved words. Later calls unwind the
// input levels. Returns true.
bool token_initialize_lexer();

spelling_struct *token_hash_string(const char *text);
// The spelling of a character literal given by its character (one byte) or
// by the tab form of a wide character ("\tXXXX"); a quoted image ("'x'") is
// accepted as well.
spelling_struct *token_hash_char(const char *image);
// The code of a character-literal spelling (which starts with a quote).
int32_t string_to_char(const char *input);
// The next character of a string spelling: one byte on, five over a tab form.
const char *next_char_in_string_literal(const char *input);
// The operator_enum of one of the 19 declarable operator symbols (letters
// compared without regard to case), else op_not_an_operator.
operator_enum string_is_operator(const char *text);
spelling_struct *find_operator_spelling(const char *text);
const char *token_class_print_name(int32_t lexical_class);
// Debugging print of a token on standard output.
void print_token(const token_struct *token, int indentation);

// Whether the four characters are extended digits (digits, '_', A..F, a..f).
bool is_4_extended_digits(const char *p);
// Whether the four-digit hexadecimal code names a graphic character.
bool check_extended_digits(const char *p);
