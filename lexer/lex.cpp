// The Ada lexer. Table driven: the start state of a token comes from its
// first character, the following characters are tested against the class
// table, and the buffer (lexinput.h) is scanned in place. Only complete
// lines are in the buffer, so no branch tests for the end of the buffer.
#include "lex.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "cmt.h"
#include "diag.h"
#include "heap.h"
#include "lexinput.h"
#include "msgrec.h"
#include "options.h"
#include "switches.h"

// Turns Ada source text into tokens, one per call of token_scan(). A scanner object lives for one
// call: it takes its position from the lexer state on top of the scan state stack, chooses a
// routine from the first character, and writes position and token class back through finish() or
// end_of_input(). What must survive to the next call therefore has to be in that state or in the
// variables here. Names, operators and strings go through LexHashTable, which
// token_initialize_lexer() must have filled with reserved words first. Malformed text is reported
// and repaired, so scanning goes on.
heap_struct *lexer_heap = nullptr;
// Line and column of the first token on the latest line that had one. finish() sets the pair when
// a token starts on a new line, and comment() hands it to the comment list.
uint32_t lex_line_with_first_token = 0;
uint32_t lex_col_of_first_token = 0;
// lex_nb_lines and lex_nb_semicolons live with the message recorder
// (msgrec.h), which saves them around every needed source.
char Lex_StrHold[LEX_STRING_HOLD_SIZE];

// ---------------------------------------------------------------------------
// Tables

const keyword_struct keywords[] = {
    {"ABORT", ABORT},
    {"ABS", ABS},
    {"ABSTRACT", ABSTRACT},
    {"ACCEPT", ACCEPT},
    {"ACCESS", ACCESS},
    {"ALIASED", ALIASED},
    {"ALL", ALL},
    {"AND", AND},
    {"AND THEN", AND_THEN},
    {"ARRAY", ARRAY},
    {"AT", AT},
    {"BEGIN", BEGiN},
    {"BODY", BODY},
    {"CASE", CASE},
    {"CONSTANT", CONSTANT},
    {"DECLARE", DECLARE},
    {"DELAY", DELAY},
    {"DELTA", DELTA},
    {"DIGITS", DIGITS},
    {"DO", DO},
    {"ELSE", ELSE},
    {"ELSIF", ELSIF},
    {"END", END},
    {"END_SELECT", END_SELECT},
    {"END_RECORD", END_RECORD},
    {"END_IF", END_IF},
    {"END_LOOP", END_LOOP},
    {"END_CASE", END_CASE},
    {"ENTRY", ENTRY},
    {"EXCEPTION", EXCEPTION},
    {"EXCEPTION DECLARATION", EXCEPTION_DECLARATION},
    {"EXIT", EXIT},
    {"FOR", FOR},
    {"FUNCTION", FUNCTION},
    {"FUNCTION DECLARATION", FUNCTION_DECLARATION},
    {"FUNCTION BODY", FUNCTION_BODY},
    {"FUNCTION RENAME", FUNCTION_RENAME},
    {"FUNCTION INSTANTIATION", FUNCTION_INSTANTIATION},
    {"FUNCTION ERROR", FUNCTION_ERROR},
    {"ABSTRACT FUNCTION", FUNCTION_ABSTRACT},
    {"GENERIC", GENERIC},
    {"GENERIC RENAME", GENERIC_RENAME},
    {"GOTO", GOTO},
    {"IF", IF},
    {"IN", IN_MODE},
    {"INTERFACE", INTERFACE_TOKEN},
    {"IS", IS},
    {"LIMITED", LIMITED},
    {"LOOP", LOOP},
    {"MOD", MOD},
    {"NEW", NEW},
    {"NOT", NOT},
    {"NOT IN", NOT_IN},
    {"NULL", NuLL},
    {"NULL RECORD", NULL_RECORD},
    {"OBJECT DECLARATION", OBJECT_DECLARATION},
    {"OF", OF},
    {"OR", OR},
    {"OR ELSE", OR_ELSE},
    {"OTHERS", OTHERS},
    {"OUT", OUT_MODE},
    {"OVERRIDING", OVERRIDING},
    {"PACKAGE", PACKAGE},
    {"PACKAGE BODY", PACKAGE_BODY},
    {"PRAGMA", PRAGMA},
    {"PRIVATE", PRIVATE},
    {"PROCEDURE", PROCEDURE},
    {"PROCEDURE DECLARATION", PROCEDURE_DECLARATION},
    {"PROCEDURE BODY", PROCEDURE_BODY},
    {"PROCEDURE RENAME", PROCEDURE_RENAME},
    {"PROCEDURE INSTANTIATION", PROCEDURE_INSTANTIATION},
    {"PROCEDURE ERROR", PROCEDURE_ERROR},
    {"ABSTRACT PROCEDURE", PROCEDURE_ABSTRACT},
    {"NULL PROCEDURE", PROCEDURE_NULL},
    {"PROTECTED", PROTECTED},
    {"PROTECTED BODY", PROTECTED_BODY},
    {"RAISE", RAISE},
    {"RANGE", RANGE},
    {"RECORD", RECORD},
    {"REM", REM},
    {"RENAMES", RENAMES},
    {"REQUEUE", REQUEUE},
    {"RETURN", RETURN},
    {"REVERSE", REVERSE},
    {"SELECT", SELECT},
    {"SYNCHRONIZED", SYNCHRONIZED},
    {"SELECTIVE ACCEPT", SELECTIVE_ACCEPT},
    {"TIMED ENTRY CALL", TIMED_ENTRY_CALL},
    {"CONDITIONAL ENTRY CALL", CONDITIONAL_ENTRY_CALL},
    {"SELECT ERROR", SELECT_ERROR},
    {"ASYNCHRONOUS TRANSFER OF CONTROL", ASYNCHRONOUS_TRANSFER_OF_CONTROL},
    {"SEPARATE", SEPARATE},
    {"STATEMENT IDENTIFIER", STATEMENT_IDENTIFIER},
    {"SUBTYPE", SUBTYPE},
    {"TAGGED", TAGGED},
    {"TASK", TASK},
    {"TASK BODY", TASK_BODY},
    {"TERMINATE", TERMINATE},
    {"THEN", THEN},
    {"TYPE", TYPE},
    {"UNTIL", UNTIL},
    {"USE", USE},
    {"USE TYPE", USE_TYPE},
    {"WHEN", WHEN},
    {"WHILE", WHILE},
    {"WITH", WITH},
    {"XOR", XOR},
    {nullptr, static_cast<lexical_class_enum>(0)},
};

// Names for classes whose base lies outside the range that token_class_print_name() looks up in
// keywords. The -1 entry ends the search and its own text is not returned.
const token_print_name_struct TokenPrintNames[] = {
    {lc_eof, "EOF"},
    {lc_minus, "MINUS"},
    {lc_star, "STAR"},
    {lc_period, "DOT"},
    {lc_slash, "SLASH"},
    {lc_colon, "COLON"},
    {lc_less_than, "LESS THAN"},
    {lc_greater_than, "GREATER THAN"},
    {lc_equal, "EQUALS"},
    {lc_ampersand, "AMPERSAND"},
    {lc_left_paren, "LEFT PARENTHESIS"},
    {lc_right_paren, "RIGHT PARENTHESIS"},
    {lc_plus, "PLUS"},
    {lc_comma, "COMMA"},
    {lc_semicolon, "SEMICOLON"},
    {lc_bar, "VERTICAL BAR"},
    {IDENTIFIER, "Identifier"},
    {CHAR_LIT, "Character Literal"},
    {CHAR_STRING, "Character String"},
    {NUMERIC_LIT, "Numeric Literal"},
    {TIC, "TIC"},
    {DOT_DOT, ".."},
    {LT_LT, "<<"},
    {BOX, "<>"},
    {LT_EQ, "<="},
    {EXPON, "**"},
    {NE, "/="},
    {GT_GT, ">>"},
    {GE, ">="},
    {IS_ASSIGNED, ":="},
    {RIGHT_SHAFT, "=>"},
    {-1, "Unknown"},
};

// An entry's index is its operator_enum value, since string_is_operator() casts the index to the
// enum; reordering needs the same change there. Entry 0 is a filler for "not an operator". The
// spellings start as null and are filled in by token_initialize_lexer(), which is why the table is
// not const.
operator_table_struct operator_table[NUM_DECLARABLE_OPERATORS + 1] = {
    {nullptr, "", static_cast<lexical_class_enum>(0)},
    {nullptr, "&", lc_ampersand},
    {nullptr, "*", lc_star},
    {nullptr, "+", lc_plus},
    {nullptr, "-", lc_minus},
    {nullptr, "/", lc_slash},
    {nullptr, "<", lc_less_than},
    {nullptr, "=", lc_equal},
    {nullptr, ">", lc_greater_than},
    {nullptr, "**", EXPON},
    {nullptr, "/=", NE},
    {nullptr, "<=", LT_EQ},
    {nullptr, ">=", GE},
    {nullptr, "OR", OR},
    {nullptr, "ABS", ABS},
    {nullptr, "AND", AND},
    {nullptr, "MOD", MOD},
    {nullptr, "NOT", NOT},
    {nullptr, "REM", REM},
    {nullptr, "XOR", XOR},
};

namespace {

struct char_tables {
  // CC_ bits; one character may have several.
  unsigned char classes[256];
  // An initial_state value, which scan() switches on.
  unsigned char initial[256];
  // Value of a hexadecimal digit, 0 for other characters. A 0 therefore does not prove a digit,
  // and the class has to be tested first.
  unsigned char digit[256];
};

// Start states of a token by its first character.
enum initial_state : unsigned char {
  IS_STRING = 0,
  IS_TICK = 1,
  IS_LETTER = 2,
  IS_DIGIT = 3,
  IS_MINUS = 4,
  IS_SPACE = 5,
  IS_LINE_FEED = 6,
  IS_ILLEGAL = 7,
  IS_PAGE = 8,
  // One-character delimiters whose lexical class is the character code itself, so a single branch
  // of scan() serves them.
  IS_SINGLE = 9,
  IS_STAR = 10,
  IS_PERIOD = 11,
  IS_SLASH = 12,
  IS_COLON = 13,
  IS_LESS = 14,
  IS_EQUAL = 15,
  IS_GREATER = 16,
  IS_RETURN = 17,
  IS_TAB = 18,
  IS_EXCLAMATION = 19,
  IS_AMPERSAND = 20,
  IS_PLUS = 21,
  IS_BRACKET = 22
};

// Evaluated by the compiler, so the tables are ready before any dynamic initialisation runs and
// cannot change later.
constexpr char_tables make_tables() {
  char_tables t{};
  for (int c = 0; c < 256; c++) {
    unsigned char k = 0;
    // Bytes from 0xC0 upwards count as letters, so identifiers may contain accented Latin-1
    // letters.
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0;
    bool digit = c >= '0' && c <= '9';
    // The underscore shares the digit bit so that one test carries a loop through a numeral or a
    // name. Loops that use the bit must look for '_' themselves. The local `digit` stays false for
    // it, so an underscore cannot start a token: its start state is IS_ILLEGAL.
    if (digit || c == '_') k |= CC_DIGIT;
    if (letter) k |= CC_LETTER;
    if ((c >= 0x20 && c <= 0x7E) || c >= 0xA0) k |= CC_GRAPHIC;
    // Only the letters A to F have this bit. A full extended digit is this bit or CC_DIGIT, as in
    // is_extended_digit().
    if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) k |= CC_HEX_LETTER;
    if (c == ' ' || c == '\t' || c == '\v' || c == '\f') k |= CC_BLANK;
    switch (c) {
      case '!': case '\'': case '(': case ')': case ',': case ':': case ';': case '|':
      case '&': case '+': case '-': case '/':
        k |= CC_DELIMITER;
        break;
      default:
        break;
    }
    switch (c) {
      case '*': case '<': case '=': case '>': case '&': case '+': case '-': case '/':
      case 'A': case 'M': case 'N': case 'O': case 'R': case 'X':
      case 'a': case 'm': case 'n': case 'o': case 'r': case 'x':
        k |= CC_OPERATOR_START;
        break;
      default:
        break;
    }
    t.classes[c] = k;

    // Characters named in no branch below stay illegal as the start of a token, though they may
    // still be graphic and so allowed inside a string.
    unsigned char s = IS_ILLEGAL;
    if (letter) s = IS_LETTER;
    else if (digit) s = IS_DIGIT;
    else {
      switch (c) {
        // Either character may open a string; string_literal() then wants the same one to close
        // it.
        case '"': case '%': s = IS_STRING; break;
        case '\'': s = IS_TICK; break;
        case '-': s = IS_MINUS; break;
        case ' ': s = IS_SPACE; break;
        case '\n': s = IS_LINE_FEED; break;
        case '\v': case '\f': s = IS_PAGE; break;
        case '(': case ')': case ',': case ';': case '|': s = IS_SINGLE; break;
        case '*': s = IS_STAR; break;
        case '.': s = IS_PERIOD; break;
        case '/': s = IS_SLASH; break;
        case ':': s = IS_COLON; break;
        case '<': s = IS_LESS; break;
        case '=': s = IS_EQUAL; break;
        case '>': s = IS_GREATER; break;
        case '\r': s = IS_RETURN; break;
        case '\t': s = IS_TAB; break;
        case '!': s = IS_EXCLAMATION; break;
        case '&': s = IS_AMPERSAND; break;
        case '+': s = IS_PLUS; break;
        case '[': s = IS_BRACKET; break;
        default: break;
      }
    }
    t.initial[c] = s;

    if (digit) t.digit[c] = static_cast<unsigned char>(c - '0');
    else if (c >= 'A' && c <= 'F') t.digit[c] = static_cast<unsigned char>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') t.digit[c] = static_cast<unsigned char>(c - 'a' + 10);
  }
  return t;
}

constexpr char_tables lex_tables = make_tables();

}  // namespace

// These are references into lex_tables, not copies, so the scanner and users of these names read
// the same bytes.
const unsigned char (&_CharacterClasses)[256] = lex_tables.classes;
const unsigned char (&_InitialState)[256] = lex_tables.initial;
const unsigned char (&_DigitValue)[256] = lex_tables.digit;

static inline unsigned char char_class(unsigned char c) { return lex_tables.classes[c]; }
// Vertical tab and form feed end a line just as line feed and carriage return do. The scanning
// loops rely on this test to stop inside the buffer.
static inline bool is_line_end(unsigned char c) {
  return c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
static inline bool is_extended_digit(unsigned char c) {
  return (char_class(c) & (CC_DIGIT | CC_HEX_LETTER)) != 0;
}

bool is_4_extended_digits(const char *p) {
  const unsigned char *q = reinterpret_cast<const unsigned char *>(p);
  // Each test stops at the first failure, so a line end is never passed.
  return is_extended_digit(q[0]) && is_extended_digit(q[1]) && is_extended_digit(q[2]) &&
         is_extended_digit(q[3]);
}

// Reads four digits as a base 16 number: "00E9" gives 0, 0, 14 and then 14 * 16 + 9 = 233. The
// caller must have checked the characters, because anything that is not a digit would count as 0.
static uint32_t extended_code(const char *p) {
  uint32_t code = 0;
  for (int i = 0; i < 4; i++) code = code * 16 + lex_tables.digit[static_cast<unsigned char>(p[i])];
  return code;
}

// Beyond the form, the code must name a graphic character: control codes 0 to 1F, 7F and 80 to 9F
// are refused, and so are FFFE and FFFF. "0041" passes, "0007" fails.
bool check_extended_digits(const char *p) {
  if (!is_4_extended_digits(p)) return false;
  uint32_t code = extended_code(p);
  if (code <= 0x1F || code == 0x7F || (code >= 0x80 && code <= 0x9F)) return false;
  if (code == 0xFFFE || code == 0xFFFF) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Spellings of literals and operators

static spelling_struct *narrow_char_literals[256];

// HashLookup() takes pointers to the first and the last character. An empty text therefore gives
// an end one before the start, the same convention string_literal() uses for "".
spelling_struct *token_hash_string(const char *text) {
  size_t length = strlen(text);
  return HashLookup(&LexHashTable, text, text + length - 1, spell_hash(text, text + length - 1),
                    false);
}

// Accepts three kinds of image: a bare character, a tab with four extended digits, or either of
// these between single quotes. Equal narrow characters yield the same record, so callers can
// compare pointers.
spelling_struct *token_hash_char(const char *image) {
  size_t length = strlen(image);
  // A quoted image: look at what stands between the quotes.
  if (length >= 3 && image[0] == '\'' && image[length - 1] == '\'') {
    // The zero fill ends the copy with a null. The image 'A' comes back in as A; the image '''
    // comes back as a lone quote, whose length of 1 keeps it from being unwrapped again.
    char inner[8] = {0};
    if (length - 2 < sizeof inner) {
      memcpy(inner, image + 1, length - 2);
      return token_hash_char(inner);
    }
  }
  if (image[0] == '\t' && length > 1) {
    CONSISTENCY_CHECK_TEXT(is_4_extended_digits(&image[1]), "is_4_extended_digits(&input[1])");
    // The spelling keeps its quotes: quote, tab, four digits, quote. That is seven characters, so
    // the last one is at text + 6.
    char text[8] = {'\'', '\t', image[1], image[2], image[3], image[4], '\'', 0};
    spelling_struct *sp =
        HashLookup(&LexHashTable, text, text + 6, spell_hash(text, text + 6), true);
    sp->sp_contains_extended = 1;
    return sp;
  }
  // The unsigned cast matters: a byte such as 0xE9 would otherwise be a negative index where char
  // is signed.
  unsigned char c = static_cast<unsigned char>(image[0]);
  // A record is made the first time its character is met and kept for later calls, so the array
  // holds at most one per byte value.
  if (!narrow_char_literals[c]) {
    char text[3] = {'\'', static_cast<char>(c), '\''};
    narrow_char_literals[c] = CopyString(text, text + 2);
  }
  return narrow_char_literals[c];
}

// Inverse of the spelling made by token_hash_char(): the opening quote is skipped, then 'A' gives
// 65, and a quote, a tab and 0041 give 16#41#, which is 65 as well. Narrow codes from 128 up stay
// positive through the unsigned cast.
int32_t string_to_char(const char *input) {
  CONSISTENCY_CHECK_TEXT(input[0] == '\'', "input[0] == '\\''");
  if (input[1] == '\t') {
    const char *p = input + 2;
    CONSISTENCY_CHECK_TEXT(is_4_extended_digits(p), "is_4_extended_digits(p)");
    return static_cast<int32_t>(extended_code(p));
  }
  return static_cast<unsigned char>(input[1]);
}

// A wide character takes five bytes in a stored string, a tab and four digits, and others take
// one. The final null is not tested for, so a caller must stop there before asking for the next
// character.
const char *next_char_in_string_literal(const char *input) {
  if (*input == '\t') {
    CONSISTENCY_CHECK_TEXT(is_4_extended_digits(input + 1), "is_4_extended_digits(input+1)");
    return input + 5;
  }
  return input + 1;
}

operator_enum string_is_operator(const char *text) {
  if (!text) return op_not_an_operator;
  // Looks at no more than four characters, enough to tell that a text is longer than the longest
  // symbol, which has three.
  size_t length = strnlen(text, 4);
  if (length < 1 || length > 3) return op_not_an_operator;
  for (int op = 1; op <= NUM_DECLARABLE_OPERATORS; op++) {
    const char *symbol = operator_table[op].op_symbol;
    if (strlen(symbol) != length) continue;
    // The one-character symbols have no letter case, so a plain comparison does. For example "OR"
    // has length 2, passes over the entries "**" to ">=" and matches at index 13.
    bool equal = length == 1 ? symbol[0] == text[0] : strcaseeq(symbol, text);
    if (equal) return static_cast<operator_enum>(op);
  }
  return op_not_an_operator;
}

// Null means either that the text is no operator or that token_initialize_lexer() has not yet
// filled in the spellings.
spelling_struct *find_operator_spelling(const char *text) {
  operator_enum op = string_is_operator(text);
  return op == op_not_an_operator ? nullptr : operator_table[op].op_spelling;
}

const char *token_class_print_name(int32_t lexical_class) {
  uint32_t base = lc_base(lexical_class);
  // In this range only the base is compared, so flag bits in the class do not matter; the first
  // keyword entry with that base gives the name. Outside it the full code has to match an entry of
  // TokenPrintNames.
  if (base >= 267 && base <= 378) {
    for (const keyword_struct *kw = keywords; kw->kw_name; kw++) {
      if (lc_base(kw->kw_value) == base) return kw->kw_name;
    }
    return "unknown token";
  }
  for (const token_print_name_struct *e = TokenPrintNames; e->tpn_code != -1; e++) {
    if (e->tpn_code == lexical_class) return e->tpn_name;
  }
  return "unknown token";
}

// ---------------------------------------------------------------------------
// Initialisation

static bool lexer_initialized = false;

// The tables are built once. A later call only unwinds the input levels and keeps the heap, the
// hash tables and the spellings in them, so pointers to spellings stay good from one source to the
// next.
bool token_initialize_lexer() {
  if (lexer_initialized) {
    lex_unwind_input_levels();
    return true;
  }
  for (int b = 0; b < LEX_INPUT_BUFFERS; b++) {
    _Lex_InputBuffer[b][0] = '\n';
    lex_input_last_use[b] = -1;
  }
  lexer_heap = mr_new_heap();
  AllocateHashTable(&LexHashTable, 1024);
  AllocateHashTable(&LexHomographTable, 256);
  for (const keyword_struct *kw = keywords; kw->kw_name; kw++) {
    // Entries flagged LC_SCANNER_CLASS are skipped: here they only supply names for
    // token_class_print_name(). Entered as well, they could come back from a lookup as if they
    // were reserved words in the source.
    if (lc_has(kw->kw_value, LC_SCANNER_CLASS)) continue;
    const char *end = kw->kw_name + strlen(kw->kw_name) - 1;
    HashEnterKeyWord(&LexHashTable, kw->kw_name, end, kw->kw_value, spell_hash(kw->kw_name, end));
  }
  // Runs after the reserved words are in the table, because operators such as "AND" and "MOD" are
  // spelt like them.
  for (int op = 1; op <= NUM_DECLARABLE_OPERATORS; op++) {
    operator_table_struct *entry = &operator_table[op];
    entry->op_spelling = token_hash_string(entry->op_symbol);
    // Symbols that begin with a letter also stand in keywords and were entered by the loop above.
    // Only the others need their token set here.
    if (!(char_class(static_cast<unsigned char>(entry->op_symbol[0])) & CC_LETTER)) {
      entry->op_spelling->sp_keyword = entry->op_token;
    }
  }
  lexer_initialized = true;
  return true;
}

// ---------------------------------------------------------------------------
// Scanning

namespace {

// Position of a token's first character, kept apart from the position the
// scan has reached (a token may pass over a line end while it is repaired).
struct token_start {
  // Packed form for the token and for messages, with line and column limited to the width of their
  // fields.
  source_position_struct pos;
  // Line and column again at full size. finish() compares and stores these, so very long lines or
  // files do not disturb the record of first tokens.
  uint32_t line;
  uint32_t col;
};

class scanner {
 public:
  scanner(lexstate_struct *ls, token_struct *tok) : ls_(ls), tok_(tok) {
    p_ = ls->LSS_CurrentCharacter;
    // LSS_ColNumber is the number of columns already used on the line. With 4 used and the next
    // character at buffer offset 10, the line begins at offset 6 and col() of that character is 10
    // - 6 + 1 = 5.
    line_off_ = (p_ - Lex_InputBuffer) - static_cast<ptrdiff_t>(ls->LSS_ColNumber);
  }

  token_struct *scan();

 private:
  lexstate_struct *ls_;
  token_struct *tok_;
  unsigned char *p_;
  ptrdiff_t line_off_;  // buffer offset of the current line's column 0

  uint32_t col(const unsigned char *q) const {
    return static_cast<uint32_t>((q - Lex_InputBuffer) - line_off_ + 1);
  }
  source_position_struct pos(const unsigned char *q) const {
    return position(ls_->LSS_LineNumber, col(q), lex_buffer_offset(ls_, q));
  }
  static source_position_struct position(uint32_t line, uint32_t column, uint32_t offset) {
    // Fields too narrow for the value keep their largest value, never a wrapped one.
    if (line > SRCPOS_LINE_MASK) line = SRCPOS_LINE_MASK;
    if (column > SRCPOS_COLUMN_MASK) column = SRCPOS_COLUMN_MASK;
    return srcpos_make(line, column, static_cast<int32_t>(offset));
  }
  token_start begin(const unsigned char *q) const {
    return token_start{pos(q), ls_->LSS_LineNumber, col(q)};
  }

  // `end` is one past the last character of the token. Callers give the start separately because a
  // repair may have moved to another line by then.
  token_struct *finish(lexical_class_enum code, const token_start &start, unsigned char *end);
  token_struct *end_of_input();
  void line_end();
  void comment(unsigned char *text);
  void illegal_character(unsigned char *q);
  void check_underscores(unsigned char *&q, bool &error, bool accumulate, uint32_t *head);

  token_struct *identifier();
  token_struct *wide_identifier();
  token_struct *numeric_literal();
  token_struct *character_literal();
  token_struct *string_literal();
};

token_struct *scanner::finish(lexical_class_enum code, const token_start &start,
                              unsigned char *end) {
  tok_->tok_source_position = start.pos;
  tok_->tok_lexical_class = code;
  // Only the first token of a line gets here. In "X := 1;" the X sets the pair, while the tokens
  // after it find the line number equal and leave it alone.
  if (start.line != lex_line_with_first_token) {
    lex_line_with_first_token = start.line;
    lex_col_of_first_token = start.col;
  }
  // Needed by the next call: character_literal() decides from the previous class what a quote
  // means.
  ls_->LSS_Lastval = code;
  p_ = end;
  ls_->LSS_CurrentCharacter = end;
  // Back from a column counted from 1 to columns used, the form the constructor expects. After a
  // repair that passed a line end, `end` is at the new line's start and this gives 0.
  ls_->LSS_ColNumber = col(end) - 1;
  return tok_;
}

// Leaves the token union as it was, so a caller must not read a spelling from an lc_eof token. A
// null p_, when there is no buffer, gives offset 0.
token_struct *scanner::end_of_input() {
  ls_->LSS_CurrentCharacter = p_;
  uint32_t offset = p_ ? lex_buffer_offset(ls_, p_) : 0;
  tok_->tok_source_position = position(ls_->LSS_LineNumber, ls_->LSS_ColNumber, offset);
  tok_->tok_lexical_class = lc_eof;
  ls_->LSS_Lastval = lc_eof;
  return tok_;
}

void scanner::line_end() {
  uint32_t c = col(p_);
  // The line end itself has a column, so a line of exactly 200 characters ends at column 201 and
  // passes. Likewise 501 stands for 500 characters: up to there a warning is given, and beyond it
  // an error, unless a static analyzer or trace output is being served.
  if (c > 201) {
    source_position_struct where = pos(p_);
    if (switch_emit_trace) {
      information_msg("2.2(15)", where, "Input line length exceeds portable maximum of %d", 200);
    } else if (c <= 501 || fdrv_opts.for_static_analyzer) {
      warning_msg("2.2(15)", where, nullptr, "Input line length exceeds portable maximum of %d", 200);
    } else {
      error_msg("2.2(15)", where, nullptr, "Input line exceeds maximum length %d", 500);
    }
  }
  ls_->LSS_LineNumber++;
  lex_nb_lines++;
  // A run of carriage returns with an optional line feed counts as one line, so CR LF does not
  // count twice. The tests against LSS_LastNL keep the scan inside the text that has been read;
  // scan() refills once p_ is beyond it.
  if (*p_ == '\r') {
    p_++;
    while (p_ <= ls_->LSS_LastNL && *p_ == '\r') p_++;
    if (p_ <= ls_->LSS_LastNL && *p_ == '\n') p_++;
  } else {
    p_++;
  }
  // The new line begins here. Line offset and column count have to change together, or positions
  // on the next line would be wrong.
  line_off_ = p_ - Lex_InputBuffer;
  ls_->LSS_ColNumber = 0;
}

void scanner::comment(unsigned char *text) {
  unsigned char *q = text;
  while (!is_line_end(*q)) q++;
  // Comments are collected from the outermost source only; those on inner input levels are
  // skipped.
  if (fdrv_opts.retain_comments && lex_input_nesting == 0) {
    char copy[LEX_COMMENT_COPY_SIZE];
    size_t length = static_cast<size_t>(q - text);
    // A longer comment is cut to fit with its null, but the scan still passes over the whole of
    // it.
    if (length > sizeof copy - 1) length = sizeof copy - 1;
    memcpy(copy, text, length);
    copy[length] = 0;
    // The column passed is the one last saved in the state, which is where the previous token
    // ended, or 0 after a line end; blanks in between do not move it.
    cmt_append_comment_list(copy, static_cast<int32_t>(ls_->LSS_LineNumber),
                            static_cast<int32_t>(ls_->LSS_ColNumber),
                            static_cast<int32_t>(lex_line_with_first_token),
                            static_cast<int32_t>(lex_col_of_first_token));
  }
  p_ = q;  // the line end is handled next
}

void scanner::illegal_character(unsigned char *q) {
  unsigned char c = *q;
  // Control characters 1 to 26 are shown in caret form: a byte of 3 becomes '@' + 3, printed as
  // ^C.
  if (c >= 1 && c <= 26) {
    error_msg("2.1(7)", pos(q), nullptr, "Illegal Character '^%c'", '@' + c);
  } else if (c >= 0x20 && c <= 0x7E) {
    error_msg("2.1(7)", pos(q), nullptr, "Illegal Character '%c'", c);
  } else {
    error_msg("2.1(7)", pos(q), nullptr, "Illegal Character 16#%02x#", c);
  }
  // Drops just this byte and yields no token; scan() carries on with the next one.
  p_ = q + 1;
}

static const char *const UNDERSCORE_REF = "2.3(2) or 2.4.2(4)";
static const char *const LEADING_UNDERSCORE_REF = "2.3(2) or 2.4.1(2)";

// Digits and underscores of a decimal numeral from q: two underscores in a
// row and a trailing one are errors. With `accumulate` the head value is
// computed (each digit is added while the value is at most 16).
void scanner::check_underscores(unsigned char *&q, bool &error, bool accumulate, uint32_t *head) {
  bool previous_underscore = false;
  while (char_class(*q) & CC_DIGIT) {
    if (*q == '_') {
      if (previous_underscore) {
        error_msg(UNDERSCORE_REF, pos(q), nullptr, "two consecutive underscores not permitted");
        error = true;
      }
      previous_underscore = true;
    } else {
      previous_underscore = false;
      // Once the value is over 16 it stays as it is, so it can reach at most 16 * 10 + 9 = 169 and
      // cannot overflow however long the numeral is. That is enough for the only use, the test
      // that a base is 2 to 16. When `accumulate` is false, head is not touched and may be null.
      if (accumulate && *head <= 16) *head = *head * 10 + static_cast<uint32_t>(*q - '0');
    }
    q++;
  }
  if (previous_underscore) {
    error_msg(UNDERSCORE_REF, pos(q - 1), nullptr, "trailing underscore not permitted");
    error = true;
  }
}

// The hash is built up while the end of the name is being sought, so the text is read once. It has
// to equal spell_hash() of the same characters, with which the reserved words were entered.
// Underscore errors are only reported: the name keeps its underscores as written.
token_struct *scanner::identifier() {
  unsigned char *start = p_;
  token_start ts = begin(start);
  unsigned char *q = start;
  uint32_t h = 0;
  bool previous_underscore = false;
  while (char_class(*q) & (CC_LETTER | CC_DIGIT)) {
    if (*q == '_') {
      if (previous_underscore) {
        error_msg(UNDERSCORE_REF, pos(q), nullptr, "two consecutive underscores not permitted");
      }
      previous_underscore = true;
    } else {
      previous_underscore = false;
    }
    h = spell_hash_step(h, *q);
    q++;
  }
  if (previous_underscore) {
    error_msg(UNDERSCORE_REF, pos(q - 1), nullptr, "trailing underscore not permitted");
  }
  spelling_struct *sp = HashLookup(&LexHashTable, reinterpret_cast<char *>(start),
                                   reinterpret_cast<char *>(q - 1), h, false);
  // Clears what an earlier token left in the union, since a reserved word returns without setting
  // a spelling.
  memset(&tok_->tok_un, 0, sizeof tok_->tok_un);
  if (sp->sp_keyword != 0) {
    int32_t code = sp->sp_keyword;
    bool reserved = true;
    // This test comes first, so Ada 2005 mode reserves each word in the table even if Ada 83 mode
    // is set too. Otherwise a newer word is reported and `reserved` turned off, and it leaves
    // below as an ordinary IDENTIFIER with its spelling.
    if (fdrv_opts.ada2005_mode) {
      reserved = true;
    } else if (fdrv_opts.ada83_mode && lc_has(code, LC_ADA95_WORD)) {
      warn83_msg("2.9", ts.pos, "Continuing", "2",
                 "1. Accidental use of reserved word as an identifier. (likely)\n"
                 "        2. Misspelled similar word. (unlikely)\n",
                 "1. Change the name so that it is not a reserved word.\n",
                 "\"aliased, protected, requeue, tagged, until\" are all newly\n"
                 "        reserved words.",
                 "Use of new reserved word \"%s\" as an identifier", sp->sp_chars);
      reserved = false;
    } else if (lc_has(code, LC_ADA2005_WORD)) {
      // The addresses of these two texts, not their contents, are part of the key under which the
      // message is remembered. They are static so that the addresses stay the same from call to
      // call and the message is not repeated for the same word.
      static const char *const key = "reserved in Ada 2005";
      static const char *const empty = "";
      if (!message_already_displayed(reinterpret_cast<uintptr_t>(key),
                                     reinterpret_cast<uintptr_t>(sp->sp_canon),
                                     reinterpret_cast<uintptr_t>(empty))) {
        if (switch_emit_trace) {
          information_msg("2.9", ts.pos, "\"%s\" is a reserved word in Ada 2005", sp->sp_chars);
        } else {
          warning_msg("2.9", ts.pos, "Continuing", "\"%s\" is a reserved word in Ada 2005",
                      sp->sp_chars);
        }
      }
      reserved = false;
    }
    if (reserved) return finish(static_cast<lexical_class_enum>(code), ts, q);
  }
  tok_->tok_un.tok_un_string = sp;
  return finish(IDENTIFIER, ts, q);
}

// "[", a quotation mark, four extended digits, a quotation mark and "]".
static bool is_bracket_form(const unsigned char *q) {
  return q[0] == '[' && q[1] == '"' && is_4_extended_digits(reinterpret_cast<const char *>(q + 2)) &&
         q[6] == '"' && q[7] == ']';
}

// Reached only in Ada 2005 mode. A code that names no graphic character is reported but still
// makes an identifier; a malformed form consumes just the bracket, and scanning resumes right
// behind it.
token_struct *scanner::wide_identifier() {
  unsigned char *start = p_;
  token_start ts = begin(start);
  memset(&tok_->tok_un, 0, sizeof tok_->tok_un);
  spelling_struct *sp;
  unsigned char *end;
  if (is_bracket_form(start)) {
    const char *digits = reinterpret_cast<const char *>(start + 2);
    if (!check_extended_digits(digits)) {
      error_msg("2.1(17)", ts.pos, "continuing",
                "The ISO 10646 character with code %.4s is a non-graphic character", digits);
    }
    // Stored as a tab and the four digits, without brackets or quotation marks, although eight
    // characters of source are consumed.
    char text[5] = {'\t', digits[0], digits[1], digits[2], digits[3]};
    sp = HashLookup(&LexHashTable, text, text + 4, spell_hash(text, text + 4), false);
    end = start + 8;
  } else {
    error_msg("2.1(4)", ts.pos, "use syntax [\"XXXX\"] where X is a hex digit",
              "Malformed wide character in identifier");
    sp = HashLookup(&LexHashTable, "[", "[", spell_hash("[", "["), false);
    end = start + 1;
  }
  sp->sp_contains_extended = 1;
  tok_->tok_un.tok_un_string = sp;
  return finish(IDENTIFIER, ts, end);
}

// Takes the whole literal in order: decimal head, then a fraction or a based part, then an
// exponent. Errors do not stop it, so the scan gets past the bad text and one literal leads to one
// token.
token_struct *scanner::numeric_literal() {
  unsigned char *start = p_;
  token_start ts = begin(start);
  unsigned char *q = start;
  bool error = false;
  bool is_real = false;
  bool ended_with_point = false;
  uint32_t head = 0;

  check_underscores(q, error, true, &head);

  // Two points are the range symbol: "1..10" must give 1, ".." and 10, so the first point is not
  // taken as a fraction.
  if (*q == '.' && q[1] != '.') {
    q++;
    is_real = true;
    if (*q == '_') {
      error_msg(LEADING_UNDERSCORE_REF, pos(q), nullptr, "leading underscore not permitted");
      error = true;
    }
    if (char_class(*q) & CC_DIGIT) {
      check_underscores(q, error, false, nullptr);
    } else {
      ended_with_point = true;
    }
  } else if (*q == '#' || (*q == ':' && is_extended_digit(q[1]) && q[1] != '_')) {
    unsigned char open = *q;
    unsigned char other = open == '#' ? ':' : '#';
    // The head turns out to be the base. A bad one is replaced by the nearest limit so that the
    // digits behind it can still be checked: 1 becomes 2, and 20 becomes 16.
    uint32_t base = head;
    if (base < 2 || base > 16) {
      error_msg("2.4.2(6)", ts.pos, nullptr, "Base must be 2..16");
      error = true;
      base = head < 2 ? 2 : 16;
    }
    q++;
    if (*q == '_') {
      error_msg(LEADING_UNDERSCORE_REF, pos(q), nullptr, "leading underscore not permitted");
      error = true;
    } else if (*q == '.') {
      error_msg("2.4.2(2)", pos(q), nullptr, "leading . not permitted");
      error = true;
    } else if (!is_extended_digit(*q)) {
      error_msg("2.4.2(6)", pos(q), "Ignoring this character",
                "Expecting extended_digit in based_numeral");
      error = true;
      // Skips the bad character so that the digits after it are still read as part of the literal.
      // A line end stays, because line_end() has to count it.
      if (!is_line_end(*q)) q++;
    }
    // Extended digits and underscores, in front of and behind an optional point.
    for (int part = 0; part < 2; part++) {
      bool previous_underscore = false;
      bool any_digit = false;
      while (is_extended_digit(*q)) {
        if (*q == '_') {
          if (previous_underscore) {
            error_msg(UNDERSCORE_REF, pos(q), nullptr, "two consecutive underscores not permitted");
            error = true;
          }
          previous_underscore = true;
        } else {
          previous_underscore = false;
          any_digit = true;
          // The letters A to F are accepted as digits first and measured against the base here: in
          // "2#102#" the last 2 is not below 2 and is an error. An E in front of the closing mark
          // is likewise the digit 14, not an exponent.
          if (lex_tables.digit[*q] >= base) {
            error_msg("2.4.2(6)", pos(q), nullptr, "Digit >= base");
            error = true;
          }
        }
        q++;
      }
      if (previous_underscore) {
        error_msg(UNDERSCORE_REF, pos(q - 1), nullptr, "trailing underscore not permitted");
        error = true;
      }
      // The part behind the point needs a digit, and it is the last one. For "16#F.8#" part 0
      // reads F and passes the point, part 1 reads 8, and the loop ends at the closing mark.
      if (part == 1) {
        if (!any_digit) {
          error_msg("2.4.2(2)", pos(q), nullptr, "trailing . not permitted");
          error = true;
        }
        break;
      }
      if (*q != '.') break;
      q++;
      is_real = true;
      if (*q == '_') {
        error_msg(LEADING_UNDERSCORE_REF, pos(q), nullptr, "leading underscore not permitted");
        error = true;
      }
    }
    // The mark that opened the number must close it. The other one is reported but consumed as if
    // right; if neither is there, nothing is consumed and the literal ends at this point.
    if (*q == open) {
      q++;
    } else if (*q == other) {
      char action[64];
      snprintf(action, sizeof action, "substituting '%c' for '%c'", open, other);
      error_msg("J.2(3)", pos(q), action, "Must use '%c' on both sides of based number", open);
      error = true;
      q++;
    } else {
      char action[32];
      snprintf(action, sizeof action, "inserting '%c'", open);
      error_msg("2.4.2(2)", pos(q), action, "Character '%c' expected, found '%c'", open, *q);
      error = true;
    }
  }

  bool exponent = false;
  if (*q == 'E' || *q == 'e') {
    exponent = true;
    if (ended_with_point) {
      error_msg("2.4.1(4)", pos(q), nullptr, "digit expected");
      error = true;
    }
    q++;
    // A negative exponent is allowed only if a point was seen: "1.0E-2" is accepted and "1E-2" is
    // reported.
    if (*q == '-') {
      if (!is_real) {
        error_msg("2.4.1(5)", pos(q), nullptr, "Negative exponent not allowed for integer literal");
        error = true;
      }
      q++;
    } else if (*q == '+') {
      q++;
    }
    if (*q == '_') {
      error_msg(LEADING_UNDERSCORE_REF, pos(q), nullptr, "leading underscore not permitted");
      error = true;
    }
    unsigned char *digits = q;
    check_underscores(q, error, false, nullptr);
    bool any_digit = false;
    // check_underscores() accepts a run without any digit, so "1E" or "1E_" has to be caught by
    // looking for something other than an underscore.
    for (unsigned char *d = digits; d < q; d++) any_digit |= *d != '_';
    if (!any_digit) {
      error_msg("2.4.1(4)", pos(q), nullptr, "digit expected");
      error = true;
    }
  }
  // Handles "1." alone; with an exponent, as in "1.E5", the missing digit was already reported
  // above.
  if (ended_with_point && !exponent) {
    error_msg("2.4.1(2)", pos(q - 1), nullptr, "real literal cannot end with '.'");
    error = true;
  }
  // Only reported: `error` is left alone, so "10then" still gives the value 10, and THEN is the
  // next token.
  if (char_class(*q) & CC_LETTER) {
    error_msg("2.2(7)", pos(q), "continuing",
              "At least one separator is required between a numeric_literal and an adjacent "
              "identifier or reserved word");
  }
  memset(&tok_->tok_un, 0, sizeof tok_->tok_un);
  tok_->tok_un.tok_un_numeric_literal.nl_is_real = is_real;
  // After an error the literal is replaced by "1" or "1.0", so that later stages get a well-formed
  // numeral of the same kind. Otherwise the source text is copied as written: "1_000" keeps its
  // underscore.
  tok_->tok_un.tok_un_numeric_literal.nl_numeric_value =
      error ? token_hash_string(is_real ? "1.0" : "1")
            : CopyString(reinterpret_cast<char *>(start), reinterpret_cast<char *>(q - 1));
  return finish(NUMERIC_LIT, ts, q);
}

token_struct *scanner::character_literal() {
  unsigned char *quote = p_;
  token_start ts = begin(quote);
  memset(&tok_->tok_un, 0, sizeof tok_->tok_un);
  // A quote after a name, a literal, a right parenthesis or ALL is an attribute or qualification
  // mark. In Character'('A') the first quote follows an identifier and is TIC; the second follows
  // a left parenthesis and opens a literal.
  switch (ls_->LSS_Lastval) {
    case IDENTIFIER: case CHAR_LIT: case CHAR_STRING: case lc_right_paren: case ALL:
      return finish(TIC, ts, quote + 1);
    default:
      break;
  }
  unsigned char *q = quote + 1;
  unsigned char c = *q;
  char image[6] = {0};
  bool wide = false;
  bool malformed = false;
  unsigned char *end = nullptr;
  if (c == '[' && q[1] == '"') {
    // Offsets count from the character after the opening quote: eight for the bracket form, the
    // closing quote at 8, the end at 9. The image becomes a tab and the four digits, the same as
    // for the tab form below, so both notations find one spelling.
    if (is_bracket_form(q) && q[8] == '\'') {
      wide = true;
      image[0] = '\t';
      memcpy(image + 1, q + 2, 4);
      end = q + 9;
    } else {
      error_msg("2.1(4)", pos(q), "use syntax '[\"XXXX\"]' or '<tab>XXXX' where X is a hex digit",
                "Malformed wide character literal");
      malformed = true;
    }
  } else if (c == '\t' && is_4_extended_digits(reinterpret_cast<char *>(q + 1)) && q[5] == '\'') {
    wide = true;
    memcpy(image, q, 5);
    end = q + 6;
  } else if ((char_class(c) & CC_GRAPHIC) && q[1] == '\'') {
    image[0] = static_cast<char>(c);
    end = q + 2;
  } else if (char_class(c) & CC_GRAPHIC) {
    error_msg("2.5(2)", pos(q), nullptr, "Malformed character literal or illegal attribute reference");
    malformed = true;
  } else {
    error_msg("2.5(2)", pos(q), nullptr, "non-graphic character 16#%02x# in character literal", c);
    malformed = true;
  }
  if (malformed) {
    // Skip to the next quote, or over the end of the line.
    p_ = q;
    while (*p_ != '\'' && !is_line_end(*p_)) p_++;
    if (*p_ == '\'') {
      p_++;
    } else {
      // The literal was never closed, so scanning resumes on the next line. The token keeps the
      // start position taken above, before the line number changed.
      line_end();
    }
    // A malformed literal still yields a CHAR_LIT, spelt as a question mark, so the parser does
    // not see a gap.
    image[0] = '?';
    end = p_;
  } else if (wide && !check_extended_digits(image + 1)) {
    error_msg("2.1(17)", pos(q), "use the 'Val attribute function to create a non-graphic character with this code",
              "The ISO 10646 character with code %.4s is a non-graphic character", image + 1);
  }
  spelling_struct *sp = token_hash_char(image);
  if (wide) sp->sp_contains_extended = 1;
  tok_->tok_un.tok_un_char_lit = sp;
  return finish(CHAR_LIT, ts, end);
}

// Collects the value in Lex_StrHold without the outer quotes and in stored form, which can be
// shorter than the source. The scan goes on to the closing quote or the line end even when the
// buffer is full, so the next token starts in the right place.
token_struct *scanner::string_literal() {
  unsigned char *open_at = p_;
  token_start ts = begin(open_at);
  unsigned char open = *open_at;
  unsigned char *q = open_at + 1;
  size_t kept = 0;
  bool wide = false;
  bool too_long = false;
  // Keeps `count` bytes, or reports once that the literal is too long.
  auto keep = [&](const unsigned char *from, size_t count) {
    // One byte of the buffer is held back for the final null.
    if (kept + count <= static_cast<size_t>(LEX_STRING_HOLD_SIZE - 1)) {
      memcpy(Lex_StrHold + kept, from, count);
      kept += count;
    } else if (!too_long) {
      too_long = true;
      internal_msg(ts.pos, nullptr, "String Constant Too Long");
    }
  };
  for (;;) {
    unsigned char c = *q;
    if (c == open) {
      // Two quotes in a row stand for one: "a""b" is kept as a"b.
      if (q[1] == open) {
        keep(q, 1);
        q += 2;
        continue;
      }
      q++;
      break;
    }
    // The line end is not consumed: scan() meets it next, and line_end() counts the line. What was
    // read so far becomes the string.
    if (is_line_end(c)) {
      error_msg("2.6(2)", pos(q), "terminating string at end of line", "missing end quote in string");
      break;
    }
    if (open == '%' && c == '"') {
      error_msg("2.6(3)", pos(q), "continuing", "Quotation character in `%%' quoted string");
      keep(q, 1);
      q++;
      continue;
    }
    // The bracket form begins with [" and a hexadecimal digit; a [ before
    // the closing quotation mark, or before a doubled one, is an ordinary
    // character.
    if (c == '[' && q[1] == '"' && isxdigit(q[2])) {
      if (is_bracket_form(q)) {
        // Eight characters of source become five stored ones, the tab form that
        // next_char_in_string_literal() steps over.
        unsigned char form[5] = {'\t', q[2], q[3], q[4], q[5]};
        if (!check_extended_digits(reinterpret_cast<char *>(form + 1))) {
          error_msg("2.1(17)", pos(q), "use concatenation to include non-graphic characters in a string",
                    "The ISO 10646 character with code %.4s is a non-graphic character",
                    reinterpret_cast<char *>(form + 1));
        }
        keep(form, 5);
        wide = true;
        q += 8;
      } else {
        error_msg("2.1(4)", pos(q), "use syntax [\"XXXX\"] or <tab>XXXX where X is a hex digit",
                  "Malformed wide character in string");
        keep(q, 1);
        q++;
      }
      continue;
    }
    // A tab is part of a string only in front of four extended digits. Any other tab falls through
    // to the end of the loop, where it is reported and dropped as non-graphic.
    if (c == '\t' && is_4_extended_digits(reinterpret_cast<char *>(q + 1))) {
      if (!check_extended_digits(reinterpret_cast<char *>(q + 1))) {
        error_msg("2.1(17)", pos(q), "use concatenation to include non-graphic characters in a string",
                  "The ISO 10646 character with code %.4s is a non-graphic character",
                  reinterpret_cast<char *>(q + 1));
      }
      keep(q, 5);
      wide = true;
      q += 5;
      continue;
    }
    if (char_class(c) & CC_GRAPHIC) {
      keep(q, 1);
      q++;
      continue;
    }
    error_msg("2.6(3)", pos(q), "ignoring character", "non-graphic character 16#%02x# in string", c);
    q++;
  }
  Lex_StrHold[kept] = 0;
  // For an empty string this is one before the start, which the lookup takes as no characters.
  const char *end = Lex_StrHold + kept - 1;
  spelling_struct *sp =
      HashLookup(&LexHashTable, Lex_StrHold, end, spell_hash(Lex_StrHold, end), true);
  if (wide) sp->sp_contains_extended = 1;
  memset(&tok_->tok_un, 0, sizeof tok_->tok_un);
  tok_->tok_un.tok_un_string = sp;
  return finish(CHAR_STRING, ts, q);
}

token_struct *scanner::scan() {
  if (!p_) return end_of_input();
  for (;;) {
    // The one place where the buffer is refilled. Tokens need no test of their own because they do
    // not go past the end of a complete line.
    if (p_ > ls_->LSS_LastNL) {
      // lex_refill_buffer() works from the saved state, so position and column go into it first.
      // Afterwards both are read back and the line offset is worked out anew, since the text may
      // now be elsewhere in the buffer.
      ls_->LSS_CurrentCharacter = p_;
      ls_->LSS_ColNumber = col(p_) - 1;
      if (!lex_refill_buffer(ls_)) {
        p_ = ls_->LSS_CurrentCharacter;
        return end_of_input();
      }
      p_ = ls_->LSS_CurrentCharacter;
      line_off_ = (p_ - Lex_InputBuffer) - static_cast<ptrdiff_t>(ls_->LSS_ColNumber);
    }
    unsigned char *q = p_;
    switch (lex_tables.initial[*q]) {
      case IS_STRING:
        return string_literal();
      case IS_TICK:
        return character_literal();
      case IS_LETTER:
        return identifier();
      case IS_DIGIT:
        return numeric_literal();
      case IS_MINUS:
        if (q[1] == '-') {
          comment(q + 2);
          continue;
        }
        // "- -" is repaired to a comment. When the third character begins a real "--", as in "-
        // --", the first one is a minus sign with a comment after it.
        if ((q[1] == ' ' || q[1] == '\t') && q[2] == '-' && q[3] != '-') {
          error_msg("2.7(1)", pos(q), "Treating rest of line as a comment",
                    "No space allowed in middle of '--'");
          comment(q + 3);
          continue;
        }
        memset(&tok_->tok_un, 0, sizeof tok_->tok_un);
        return finish(lc_minus, begin(q), q + 1);
      case IS_SPACE:
      case IS_TAB:
        do {
          q++;
        } while (char_class(*q) & CC_BLANK);
        p_ = q;
        continue;
      case IS_LINE_FEED:
      case IS_PAGE:
      case IS_RETURN:
        line_end();
        continue;
      case IS_BRACKET:
        // Only Ada 2005 mode lets a bracket begin an identifier; in other modes it is an illegal
        // character.
        if (fdrv_opts.ada2005_mode) return wide_identifier();
        illegal_character(q);
        continue;
      case IS_ILLEGAL:
        illegal_character(q);
        continue;
      default:
        break;
    }
    // Delimiters.
    token_start ts = begin(q);
    memset(&tok_->tok_un, 0, sizeof tok_->tok_un);
    switch (lex_tables.initial[*q]) {
      case IS_SINGLE:
        if (*q == ';') lex_nb_semicolons++;
        return finish(static_cast<lexical_class_enum>(*q), ts, q + 1);
      case IS_STAR:
        if (q[1] == '*') return finish(EXPON, ts, q + 2);
        return finish(lc_star, ts, q + 1);
      case IS_PERIOD:
        if (q[1] == '.') return finish(DOT_DOT, ts, q + 2);
        return finish(lc_period, ts, q + 1);
      case IS_SLASH:
        if (q[1] == '=') return finish(NE, ts, q + 2);
        return finish(lc_slash, ts, q + 1);
      case IS_COLON:
        if (q[1] == '=') return finish(IS_ASSIGNED, ts, q + 2);
        // ": =" with one blank is repaired to the assignment symbol and three characters are
        // consumed. With more blanks the colon stands alone.
        if ((q[1] == ' ' || q[1] == '\t') && q[2] == '=') {
          error_msg("2.2(10)", pos(q + 1), "Deleting space", "No space allowed in middle of ':='");
          return finish(IS_ASSIGNED, ts, q + 3);
        }
        return finish(lc_colon, ts, q + 1);
      case IS_LESS:
        if (q[1] == '<') return finish(LT_LT, ts, q + 2);
        if (q[1] == '=') return finish(LT_EQ, ts, q + 2);
        if (q[1] == '>') return finish(BOX, ts, q + 2);
        return finish(lc_less_than, ts, q + 1);
      case IS_EQUAL:
        if (q[1] == '>') return finish(RIGHT_SHAFT, ts, q + 2);
        return finish(lc_equal, ts, q + 1);
      case IS_GREATER:
        if (q[1] == '>') return finish(GT_GT, ts, q + 2);
        if (q[1] == '=') return finish(GE, ts, q + 2);
        return finish(lc_greater_than, ts, q + 1);
      // Ada permits '!' in place of the vertical bar, so it gives the same class.
      case IS_EXCLAMATION:
        return finish(lc_bar, ts, q + 1);
      case IS_AMPERSAND:
        return finish(lc_ampersand, ts, q + 1);
      case IS_PLUS:
        return finish(lc_plus, ts, q + 1);
      default:
        illegal_character(q);
        continue;
    }
  }
}

}  // namespace

// Works on the state at the top of the stack at the moment of the call, so pushing or popping a
// level between calls switches the source being read.
token_struct *token_scan(token_struct *token) {
  scanner s(&scan_state_stack_top->ss_lexer_state, token);
  return s.scan();
}
