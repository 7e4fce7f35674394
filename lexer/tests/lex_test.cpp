// The lexer's tables and literal services, and the lexical cases that are
// clearer as data than as source text.
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "lexer_fixture.h"

namespace {

// Checks the token code tables and literal helpers directly, then lexes short source texts and
// compares the resulting tokens and messages. all_codes gathers the named codes into one map, and
// with_bit filters that map by flag, so the flag test can compare whole sets with written-out
// expectations. The spelling tests compare record addresses as well as texts, since equal texts
// must share a record. The token counts expected from lex_text include the closing end-of-file
// token.
class LexTest : public LexerTest {};

// Every code of the token table, by name.
const std::map<std::string, int32_t> &all_codes() {
  // Built once, on first use. A name found in both tables ends up with the code from
  // TokenPrintNames, because the second loop assigns over the first.
  static const std::map<std::string, int32_t> codes = [] {
    std::map<std::string, int32_t> m;
    // The two tables end differently: this one at a null name, the next at code -1.
    for (const keyword_struct *kw = keywords; kw->kw_name; kw++) m[kw->kw_name] = kw->kw_value;
    for (const token_print_name_struct *e = TokenPrintNames; e->tpn_code != -1; e++) {
      m[e->tpn_name] = e->tpn_code;
    }
    // Added by hand so that the flag and base-code checks cover these codes too.
    m["GENERIC_DECLARATION"] = GENERIC_DECLARATION;
    m["GENERIC_BODY"] = GENERIC_BODY;
    m["GENERIC_INSTANTIATION"] = GENERIC_INSTANTIATION;
    m["GENERIC_ERROR"] = GENERIC_ERROR;
    m["FORWARDING_TOKEN"] = FORWARDING_TOKEN;
    return m;
  }();
  return codes;
}

std::set<int32_t> with_bit(uint32_t bit) {
  std::set<int32_t> s;
  for (const auto &[name, code] : all_codes()) {
    if (lc_has(code, bit)) s.insert(code);
  }
  return s;
}

// Sets are compared whole, so a stray flag on an unlisted code fails just as a missing one does.
TEST_F(LexTest, FlagBitsMarkExactlyTheListedClasses) {
  EXPECT_EQ(with_bit(LC_NEEDS_SCANAHEAD),
            (std::set<int32_t>{BEGiN, ENTRY, FUNCTION, GENERIC, NOT, PROCEDURE, PROTECTED, TASK,
                               TYPE, OVERRIDING, IDENTIFIER}));
  EXPECT_EQ(with_bit(LC_MAY_COLLAPSE),
            (std::set<int32_t>{AND, END, NOT, NuLL, OR, PACKAGE, PROTECTED, TASK, THEN, USE}));
  EXPECT_EQ(with_bit(LC_ENDS_SEQUENCE),
            (std::set<int32_t>{lc_eof, ELSE, ELSIF, END, END_SELECT, END_RECORD, END_IF, END_LOOP,
                               END_CASE, EXCEPTION, OR, THEN, WHEN}));
  EXPECT_EQ(with_bit(LC_ADA95_WORD),
            (std::set<int32_t>{ABSTRACT, ALIASED, PROTECTED, REQUEUE, TAGGED, UNTIL}));
  EXPECT_EQ(with_bit(LC_ADA2005_WORD),
            (std::set<int32_t>{INTERFACE_TOKEN, OVERRIDING, SYNCHRONIZED}));
  // The scanner-class bit is never on a reserved word.
  for (const keyword_struct *kw = keywords; kw->kw_name; kw++) {
    // The comparison works both ways: an entry with a space or underscore in its name must carry
    // the bit, and a one-word entry must not.
    bool compound = strchr(kw->kw_name, ' ') || strchr(kw->kw_name, '_');
    EXPECT_EQ(lc_has(kw->kw_value, LC_SCANNER_CLASS), compound) << kw->kw_name;
  }
  // Base codes are distinct.
  std::set<uint32_t> bases;
  for (const auto &[name, code] : all_codes()) {
    if (code >= 256 && code != lc_eof) {
      // insert reports false for a base already seen, so two names fail here even when their codes
      // differ only outside the base.
      EXPECT_TRUE(bases.insert(lc_base(code)).second) << name;
    }
  }
}

TEST_F(LexTest, OperatorCodesOfOperatorTokens) {
  const std::map<int32_t, operator_enum> ops = {
      {lc_ampersand, op_concatenate}, {lc_star, op_times}, {lc_plus, op_plus},
      {lc_minus, op_minus}, {lc_slash, op_divides}, {lc_less_than, op_less_than},
      {lc_equal, op_equal}, {lc_greater_than, op_greater_than}, {EXPON, op_power},
      {NE, op_not_equal}, {LT_EQ, op_less_equal}, {GE, op_greater_equal}, {OR, op_or},
      {ABS, op_abs}, {AND, op_and}, {MOD, op_mod}, {NOT, op_not}, {REM, op_rem}, {XOR, op_xor},
      {AND_THEN, op_and_then}, {IN_MODE, op_in}, {NOT_IN, op_not_in}, {OR_ELSE, op_or_else},
      {DOT_DOT, op_range}};
  for (const auto &[code, op] : ops) EXPECT_EQ(lc_operator(code), op) << std::hex << code;
  EXPECT_EQ(lc_operator(IDENTIFIER), op_not_an_operator);
  EXPECT_EQ(lc_operator(lc_comma), op_not_an_operator);
}

// Print names need not follow the constants: END_IF keeps its underscore, AND_THEN gets a space
// and FUNCTION_ABSTRACT swaps its words. Codes without a name give "unknown token".
TEST_F(LexTest, PrintNames) {
  const std::map<int32_t, std::string> names = {
      {lc_eof, "EOF"}, {lc_period, "DOT"}, {lc_bar, "VERTICAL BAR"}, {IDENTIFIER, "Identifier"},
      {NUMERIC_LIT, "Numeric Literal"}, {RIGHT_SHAFT, "=>"}, {BEGiN, "BEGIN"},
      {END_IF, "END_IF"}, {AND_THEN, "AND THEN"}, {PACKAGE_BODY, "PACKAGE BODY"},
      {FUNCTION_ABSTRACT, "ABSTRACT FUNCTION"}, {PROCEDURE_NULL, "NULL PROCEDURE"},
      {IN_MODE, "IN"}, {INTERFACE_TOKEN, "INTERFACE"}, {GENERIC_BODY, "unknown token"},
      {'#', "unknown token"}};
  for (const auto &[code, name] : names) EXPECT_EQ(token_class_print_name(code), name);
}

// Letter case is ignored but the whole text must match: "xo" is too short, "nota" and "**=" too
// long. A null pointer is accepted and is no operator.
TEST_F(LexTest, OperatorSymbols) {
  const std::map<std::string, operator_enum> ops = {
      {"&", op_concatenate}, {"**", op_power}, {"/=", op_not_equal}, {">=", op_greater_equal},
      {"or", op_or},         {"Abs", op_abs},  {"XOR", op_xor},      {"mOd", op_mod},
      {"", op_not_an_operator}, {"and then", op_not_an_operator}, {"xo", op_not_an_operator},
      {"**=", op_not_an_operator}, {"nota", op_not_an_operator}};
  for (const auto &[text, op] : ops) EXPECT_EQ(string_is_operator(text.c_str()), op) << text;
  EXPECT_EQ(string_is_operator(nullptr), op_not_an_operator);
  // Symbol spellings carry their token code; word operators are the reserved words.
  spelling_struct *plus = find_operator_spelling("+");
  ASSERT_NE(plus, nullptr);
  EXPECT_STREQ(plus->sp_chars, "+");
  EXPECT_EQ(plus->sp_keyword, lc_plus);
  EXPECT_EQ(plus, token_hash_string("+"));
  spelling_struct *rem = find_operator_spelling("rem");
  ASSERT_NE(rem, nullptr);
  // Looked up in lower case, yet the reserved word's own record comes back, with its upper-case
  // canonical text.
  EXPECT_STREQ(rem->sp_canon, "REM");
  EXPECT_EQ(rem->sp_keyword, REM);
  EXPECT_EQ(find_operator_spelling("=>"), nullptr);
}

// The argument may come with or without its quotes, and both forms give one record. A lone quote
// is taken as the character itself, and byte E9 must come back as 0xE9, not as a negative value.
TEST_F(LexTest, CharacterLiteralSpellings) {
  spelling_struct *a = token_hash_char("a");
  EXPECT_STREQ(a->sp_chars, "'a'");
  EXPECT_EQ(a, token_hash_char("a"));
  EXPECT_EQ(a, token_hash_char("'a'"));
  EXPECT_EQ(string_to_char(a->sp_chars), 'a');
  EXPECT_EQ(string_to_char(token_hash_char("\xe9")->sp_chars), 0xE9);
  EXPECT_EQ(string_to_char(token_hash_char("'")->sp_chars), '\'');
  spelling_struct *wide = token_hash_char("\t20AC");
  EXPECT_STREQ(wide->sp_chars, "'\t20AC'");
  EXPECT_TRUE(wide->sp_contains_extended);
  EXPECT_EQ(wide, token_hash_char("\t20AC"));
  EXPECT_EQ(string_to_char(wide->sp_chars), 0x20AC);
}

TEST_F(LexTest, NextCharacterInAStringSpelling) {
  const char *s = "a\t0041b";
  const char *p = next_char_in_string_literal(s);
  EXPECT_EQ(p, s + 1);
  p = next_char_in_string_literal(p);
  // The tab and its four digits count as one character, so this step goes from offset 1 to 6.
  EXPECT_EQ(p, s + 6);
  EXPECT_EQ(*p, 'b');
}

// The cases sit on the edges of the non-graphic ranges: 001F/0020, 007E/007F, 009F/00A0 and
// FFFD/FFFE. An underscore is accepted in a digit's place, a G is not.
TEST_F(LexTest, GraphicTestOfWideCodes) {
  const std::map<std::string, bool> cases = {
      {"0000", false}, {"001F", false}, {"0020", true}, {"007E", true}, {"007F", false},
      {"0080", false}, {"009f", false}, {"00A0", true}, {"FFFD", true}, {"FFFE", false},
      {"ffff", false}, {"0_41", true},  {"00G1", false}};
  for (const auto &[digits, graphic] : cases) {
    EXPECT_EQ(check_extended_digits(digits.c_str()), graphic) << digits;
  }
  EXPECT_TRUE(is_4_extended_digits("a_F9"));
  EXPECT_FALSE(is_4_extended_digits("12\n4"));
}

TEST_F(LexTest, WideCharactersInStringsAreKeptInTheTabForm) {
  fdrv_opts.ada2005_mode = 1;
  auto tokens = lex_text("\"x[\"0041\"]y\" \"[\"0000\"]\" & '[\"20AC\"]' [\"00e9\"]\n");
  ASSERT_EQ(tokens.size(), 6u);
  EXPECT_EQ(tokens[0].code, CHAR_STRING);
  // Code 0041 stays in the tab form and is not turned into a plain A.
  EXPECT_EQ(tokens[0].text, "x\t0041y");
  EXPECT_EQ(tokens[1].text, "\t0000");
  EXPECT_EQ(tokens[3].code, CHAR_LIT);
  EXPECT_EQ(tokens[3].text, "'\t20AC'");
  EXPECT_EQ(tokens[4].code, IDENTIFIER);
  EXPECT_EQ(tokens[4].text, "\t00e9");
  auto msgs = messages();
  // Only 0000 is reported, and its string still keeps the character.
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].text, "The ISO 10646 character with code 0000 is a non-graphic character");
  EXPECT_EQ(msgs[0].reference, "2.1(17)");
  EXPECT_EQ(msgs[0].action, "use concatenation to include non-graphic characters in a string");
}

// The repeating alphabet exposes a shifted cut: the last character kept, at index 510, is 'q' (510
// % 26 = 16). The ampersand after it shows that lexing resumes behind the closing quote.
TEST_F(LexTest, LongStringKeepsItsFirst511Characters) {
  std::string body;
  for (int i = 0; i < 600; i++) body += static_cast<char>('a' + i % 26);
  auto tokens = lex_text("S := \"" + body + "\" & \"" + body + "\";\n");
  ASSERT_EQ(tokens.size(), 7u);
  EXPECT_EQ(tokens[2].text, body.substr(0, 511));
  EXPECT_EQ(tokens[3].code, lc_ampersand);
  EXPECT_EQ(tokens[4].text, body.substr(0, 511));
  int too_long = 0;
  for (const auto &m : messages()) {
    if (m.kind != INTERNAL_MSG) continue;
    EXPECT_EQ(m.text, "String Constant Too Long");
    too_long++;
  }
  EXPECT_EQ(too_long, 2);  // once for each literal
}

TEST_F(LexTest, WideCharacterNearTheLimitIsNotCut) {
  // 509 characters, then a wide character that needs 5 bytes: dropped whole.
  auto tokens = lex_text("\"" + std::string(509, 'w') + "[\"0041\"]\"\n");
  ASSERT_EQ(tokens.size(), 2u);
  // 509 + 5 = 514 exceeds 511, and no part of the tab form may fill the two places left.
  EXPECT_EQ(tokens[0].text, std::string(509, 'w'));
  int too_long = 0;
  for (const auto &m : messages()) too_long += m.kind == INTERNAL_MSG;
  EXPECT_EQ(too_long, 1);
}

}  // namespace
