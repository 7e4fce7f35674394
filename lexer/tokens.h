// Lexical classes, operator codes and the token record shared by the lexer,
// the token manager, the structural scanner and the parser.
//
// A lexical class is a 32-bit value built from fields:
//   bits 0..8   base code: 1..127 the character itself for one-character
//               tokens, 256..383 the other tokens
//   bit  9      LC_SCANNER_CLASS   made by a join or by the structural scanner
//   bit  10     LC_NEEDS_SCANAHEAD the parser classifies the construct by a scan-ahead
//   bit  11     LC_MAY_COLLAPSE    first word of a pair that may be joined
//   bit  12     LC_ENDS_SEQUENCE   ends a sequence of statements
//   bits 13..17 the operator_enum value of an operator token
//   bit  18     reserved word of Ada 95 that Ada 83 did not reserve
//   bit  19     reserved word of Ada 2005 that Ada 95 did not reserve
#pragma once

#include <cstdint>

#include "util.h"

struct spelling_struct;
struct label_data_struct;

constexpr uint32_t LC_BASE_MASK = 0x1FF;
constexpr uint32_t LC_SCANNER_CLASS = 0x200;
constexpr uint32_t LC_NEEDS_SCANAHEAD = 0x400;
constexpr uint32_t LC_MAY_COLLAPSE = 0x800;
constexpr uint32_t LC_ENDS_SEQUENCE = 0x1000;
constexpr uint32_t LC_OPERATOR_SHIFT = 13;
constexpr uint32_t LC_OPERATOR_MASK = 0x3E000;
constexpr uint32_t LC_ADA95_WORD = 0x40000;
constexpr uint32_t LC_ADA2005_WORD = 0x80000;

enum operator_enum : int32_t {
  op_not_an_operator = 0,
  op_concatenate = 1,
  op_times = 2,
  op_plus = 3,
  op_minus = 4,
  op_divides = 5,
  op_less_than = 6,
  op_equal = 7,
  op_greater_than = 8,
  op_power = 9,
  op_not_equal = 10,
  op_less_equal = 11,
  op_greater_equal = 12,
  op_or = 13,
  op_abs = 14,
  op_and = 15,
  op_mod = 16,
  op_not = 17,
  op_rem = 18,
  op_xor = 19,
  op_and_then = 20,
  op_in = 21,
  op_not_in = 22,
  op_or_else = 23,
  op_range = 24
};
constexpr int NUM_DECLARABLE_OPERATORS = 19;

enum lexical_class_enum : int32_t {
  // One-character tokens: the character's code (operators also carry
  // their operator code).
  lc_left_paren = 40,
  lc_right_paren = 41,
  lc_comma = 44,
  lc_period = 46,
  lc_colon = 58,
  lc_semicolon = 59,
  lc_bar = 124,
  lc_ampersand = 0x2026,
  lc_star = 0x402A,
  lc_plus = 0x602B,
  lc_minus = 0x802D,
  lc_slash = 0xA02F,
  lc_less_than = 0xC03C,
  lc_equal = 0xE03D,
  lc_greater_than = 0x1003E,

  lc_eof = 4096,

  TIC = 0x100,
  DOT_DOT = 0x30101,
  LT_LT = 0x102,
  BOX = 0x103,
  LT_EQ = 0x16104,
  EXPON = 0x12105,
  NE = 0x14106,
  GT_GT = 0x107,
  GE = 0x18108,
  IS_ASSIGNED = 0x109,
  RIGHT_SHAFT = 0x10A,
  ABORT = 0x10B,
  ABS = 0x1C10C,
  ABSTRACT = 0x4010D,
  ACCEPT = 0x10E,
  ACCESS = 0x10F,
  ALIASED = 0x40110,
  ALL = 0x111,
  AND = 0x1E912,
  AND_THEN = 0x28313,
  ARRAY = 0x114,
  AT = 0x115,
  BEGiN = 0x516,
  BODY = 0x117,
  CASE = 0x118,
  CONSTANT = 0x119,
  DECLARE = 0x11A,
  DELAY = 0x11B,
  DELTA = 0x11C,
  DIGITS = 0x11D,
  DO = 0x11E,
  ELSE = 0x111F,
  ELSIF = 0x1120,
  END = 0x1921,
  END_SELECT = 0x1322,
  END_RECORD = 0x1323,
  END_IF = 0x1324,
  END_LOOP = 0x1325,
  END_CASE = 0x1326,
  ENTRY = 0x527,
  EXCEPTION = 0x1128,
  EXCEPTION_DECLARATION = 0x329,
  EXIT = 0x12A,
  FOR = 0x12B,
  FUNCTION = 0x52C,
  FUNCTION_DECLARATION = 0x32D,
  FUNCTION_BODY = 0x32E,
  FUNCTION_RENAME = 0x32F,
  FUNCTION_INSTANTIATION = 0x330,
  FUNCTION_ABSTRACT = 0x331,
  FUNCTION_ERROR = 0x332,
  GENERIC = 0x533,
  GENERIC_DECLARATION = 0x334,
  GENERIC_BODY = 0x335,
  GENERIC_RENAME = 0x336,
  GENERIC_INSTANTIATION = 0x337,
  GENERIC_ERROR = 0x338,
  GOTO = 0x139,
  IF = 0x13A,
  IN_MODE = 0x2A13B,
  IS = 0x13C,
  LIMITED = 0x13D,
  LOOP = 0x13E,
  MOD = 0x2013F,
  NEW = 0x140,
  NOT = 0x22D41,
  NOT_IN = 0x2C342,
  NuLL = 0x943,
  NULL_RECORD = 0x344,
  OBJECT_DECLARATION = 0x345,
  OF = 0x146,
  OR = 0x1B947,
  OR_ELSE = 0x2E348,
  OTHERS = 0x149,
  OUT_MODE = 0x14A,
  PACKAGE = 0x94B,
  PACKAGE_BODY = 0x34C,
  PRAGMA = 0x14D,
  PRIVATE = 0x14E,
  PROCEDURE = 0x54F,
  PROCEDURE_DECLARATION = 0x350,
  PROCEDURE_BODY = 0x351,
  PROCEDURE_RENAME = 0x352,
  PROCEDURE_INSTANTIATION = 0x353,
  PROCEDURE_ABSTRACT = 0x354,
  PROCEDURE_ERROR = 0x355,
  PROTECTED = 0x40D56,
  PROTECTED_BODY = 0x357,
  RAISE = 0x158,
  RANGE = 0x159,
  RECORD = 0x15A,
  REM = 0x2415B,
  RENAMES = 0x15C,
  REQUEUE = 0x4015D,
  RETURN = 0x15E,
  REVERSE = 0x15F,
  SELECT = 0x160,
  SELECTIVE_ACCEPT = 0x361,
  TIMED_ENTRY_CALL = 0x362,
  CONDITIONAL_ENTRY_CALL = 0x363,
  SELECT_ERROR = 0x364,
  ASYNCHRONOUS_TRANSFER_OF_CONTROL = 0x365,
  // base code 366 is unused
  SEPARATE = 0x166,
  STATEMENT_IDENTIFIER = 0x367,
  SUBTYPE = 0x168,
  TAGGED = 0x40169,
  TASK = 0xD6A,
  TASK_BODY = 0x36B,
  TERMINATE = 0x16C,
  THEN = 0x196D,
  TYPE = 0x56F,
  UNTIL = 0x40170,
  USE = 0x971,
  USE_TYPE = 0x372,
  WHEN = 0x1173,
  WHILE = 0x174,
  WITH = 0x175,
  XOR = 0x26176,
  INTERFACE_TOKEN = 0x80177,
  OVERRIDING = 0x80578,
  PROCEDURE_NULL = 0x379,
  SYNCHRONIZED = 0x8017A,
  CHAR_LIT = 0x17B,
  IDENTIFIER = 0x57C,
  CHAR_STRING = 0x17D,
  NUMERIC_LIT = 0x17E,
  FORWARDING_TOKEN = 0x17F
};

constexpr uint32_t lc_base(int32_t lexical_class) {
  return static_cast<uint32_t>(lexical_class) & LC_BASE_MASK;
}
constexpr bool lc_has(int32_t lexical_class, uint32_t bit) {
  return (static_cast<uint32_t>(lexical_class) & bit) != 0;
}
constexpr operator_enum lc_operator(int32_t lexical_class) {
  return static_cast<operator_enum>((static_cast<uint32_t>(lexical_class) & LC_OPERATOR_MASK) >>
                                    LC_OPERATOR_SHIFT);
}

// The token data of a numeric literal: its spelling (the value is computed
// from it later) and whether it has a point.
struct numeric_literal_struct {
  spelling_struct *nl_numeric_value;
  bool nl_is_real;
};

// Written by the structural scanner into a BEGIN (or accept DO) token.
struct token_begin_info_struct {
  label_data_struct *token_label_info;  // names declared by the sequence, newest first
  bool token_has_handlers;
};

// Written by the structural scanner into a GOTO token.
struct token_exit_goto_info_struct {
  uint32_t level;        // body nesting level
  int32_t sequence_num;  // statement sequence that holds the goto
};

struct token_struct;

// Two words of token data.
union token_data_union {
  void *tok_un_words[2];
  spelling_struct *tok_un_string;    // identifiers and string literals
  spelling_struct *tok_un_char_lit;  // character literals
  numeric_literal_struct tok_un_numeric_literal;
  token_begin_info_struct tok_un_begin_info;
  token_exit_goto_info_struct tok_un_exit_goto_info;
  token_struct *tok_un_object_subtype;  // ',' of an identifier list: the ':' that ends it
};

// One lexical token. Its size is whatever the host makes of these fields:
// allocate sizeof(token_struct), never a fixed byte count.
struct token_struct {
  source_position_struct tok_source_position;
  lexical_class_enum tok_lexical_class;
  token_data_union tok_un;
  token_struct *tok_forwarding_tok;  // next token of the scanning queue
};
