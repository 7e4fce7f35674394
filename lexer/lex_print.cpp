// Debugging print of a token. Kept apart from the lexer because the label
// lists of BEGIN tokens are printed by the symbols layer.
#include <cstdio>

#include "lex.h"

// Debugging print of a label list (symbols layer).
void print_declared_label_list(label_data_struct *list);

void print_token(const token_struct *token, int indentation) {
  if (!token) return;
  int pad = indentation > 1 ? indentation - 1 : 1;
  printf("%*c%ld:%ld (%s)", pad, ' ', static_cast<long>(srcpos_line(token->tok_source_position)),
         static_cast<long>(srcpos_col(token->tok_source_position)),
         token_class_print_name(token->tok_lexical_class));
  switch (token->tok_lexical_class) {
    case IDENTIFIER:
    case CHAR_LIT:
    case CHAR_STRING:
      if (token->tok_un.tok_un_string) printf(" == \"%s\"", token->tok_un.tok_un_string->sp_chars);
      break;
    case NUMERIC_LIT:
      if (token->tok_un.tok_un_numeric_literal.nl_numeric_value) {
        printf(" == \"%s\" (%s)", token->tok_un.tok_un_numeric_literal.nl_numeric_value->sp_chars,
               token->tok_un.tok_un_numeric_literal.nl_is_real ? "real" : "integer");
      }
      break;
    case lc_comma:
      if (token->tok_un.tok_un_words[0]) printf(" token object subtype: %p", token->tok_un.tok_un_words[0]);
      break;
    case OBJECT_DECLARATION:
      printf(" subtype at %p", token->tok_un.tok_un_words[0]);
      break;
    case BEGiN:
      printf(" Declared Label list: ");
      print_declared_label_list(token->tok_un.tok_un_begin_info.token_label_info);
      if (token->tok_un.tok_un_begin_info.token_has_handlers) printf(" Has Handlers ");
      break;
    default:
      break;
  }
}
