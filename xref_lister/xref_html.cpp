// The HTML listing: the source tokenised into a tree with the markers of
// its definitions and references, written as a marked-up page, and the
// outline page of its program units. Every text that reaches a page is
// escaped; names in links and script strings are percent-encoded.
#include <cstdlib>
#include <cstring>
#include <string>

#include "brs.h"
#include "filekind.h"
#include "heap.h"
#include "host.h"
#include "qxref.h"
#include "search.h"
#include "xref_html.h"

namespace {

// Next definition and reference to be placed in the tree. build_tree sets both back to 1 and
// Check_Xref moves them forward, so only one tree can be under construction at a time. They start
// at 1 because entry 0 of the tables is not used.
uint16_t cur_def = 1;
uint32_t cur_ref = 1;
// Created on first use. Names that get_filename builds live here, so they outlast the call and the
// caller must not free them.
heap_struct *name_heap = nullptr;

// Must stay sorted and in upper case, since is_keyword does a binary search with an upper-cased
// word. A keyword of more than nine letters would also need a larger limit and buffer there.
const char *const key_table[] = {
    "ABORT", "ABS", "ABSTRACT", "ACCEPT", "ACCESS", "ALIASED", "ALL", "AND", "ARRAY", "AT", "BEGIN", "BODY", "CASE",
    "CONSTANT", "DECLARE", "DELAY", "DELTA", "DIGITS", "DO", "ELSE", "ELSIF", "END", "ENTRY", "EXCEPTION", "EXIT",
    "FOR", "FUNCTION", "GENERIC", "GOTO", "IF", "IN", "IS", "LIMITED", "LOOP", "MOD", "NEW", "NOT", "NULL", "OF",
    "OR", "OTHERS", "OUT", "PACKAGE", "PRAGMA", "PRIVATE", "PROCEDURE", "PROTECTED", "RAISE", "RANGE", "RECORD",
    "REM", "RENAMES", "REQUEUE", "RETURN", "REVERSE", "SELECT", "SEPARATE", "SUBTYPE", "TAGGED", "TASK",
    "TERMINATE", "THEN", "TYPE", "UNTIL", "USE", "WHEN", "WHILE", "WITH", "XOR"};

// Indexed by xref_def_kind_enum, so the order must follow the enum from NYI_DEF to ALL_DEF. The
// texts are written unescaped into a quoted script string, so they must not contain quotes.
const char *const def_kind_texts[] = {
    "NYI", "Subprogram", "Subprogram body", "Library subprogram", "Library subprogram body", "Type", "Subtype",
    "Derived type", "Variable", "Task", "Package", "Package body", "Library package", "Library package body",
    "Parameter", "Completion", "Access type", "Label", "Subprogram subunit", "Package subunit", "Task subunit",
    "Protected subunit", "Protected", "Task body", "Protected body", "Package rename", "Enumeration literal",
    "Array type", "Record type", "Subprogram rename", "Array object", "Renamed object", "Record object",
    "Exception object", "Renamed exception", "Constant object", "Access object", "All reserved word"};

const char *const COMMENT_SPAN = "<span class=cm>";
const char *const KEYWORD_SPAN = "<span class=ky>";
const char *const DECL_SPAN = "<span class=dc>";
const char *const REF_SPAN = "<span class=rf>";
const char *const STRING_SPAN = "<span class=st>";
const char *const EXT_SPAN = "<span class=xt>";
const char *const END_SPAN = "</span>";
// Opens a script string that STATUS_END closes. The two must be written as a pair with the status
// text between them.
const char *const STATUS_START = "onMouseOver=\"self.status='";
const char *const STATUS_END = "';return true\" onMouseOut=\"self.status=''\";return true\"";
// Ends inside an open script string. print_reference adds the file name, the closing quote and the
// second argument.
const char *const REF_LINK_START = "<a href=\"javascript:top.opener.loadSrc('";
// Ends in the middle of the showMenu call; print_declaration supplies the remaining arguments and
// closes both the call and the tag.
const char *const DEF_LINK_START =
    "<a href=\"javascript://\"\n onMouseOver=\"self.status='Show query menu';return true\"\n "
    "onMouseOut=\"self.status=self.defaultStatus;return true\"\n onClick=\"return showMenu(event, ";
const char *const START_UNIT = "<a name=\"L_start\"></a>";
const char *const SITE_STYLE =
    "<link rel=stylesheet type=\"text/css\" href=\"/tulm/utils/styles/ada.css\" title=\"Ada Style Sheet\">";
const char *const STANDALONE_STYLE = "<link rel=stylesheet type=\"text/css\" href=\"ada.css\" title=\"Ada Style Sheet\">";

// DEFAULT is the state between tokens and the only one in which a token starts. Each other state
// collects one kind of token until a character ends it.
enum state_type { DEFAULT = 0, IN_SYMBOL = 1, IN_WHITESPACE = 2, IN_WORD = 3, IN_COMMENT = 4, IN_STRING_LIT = 5 };

// Letters of ISO 8859-1. The gaps at 215 and 247 are the multiplication and division signs. Values
// above 127 need the unsigned result of fgetc, as a signed char would be negative and fail.
bool is_alphaISO(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 192 && c <= 214) || (c >= 216 && c <= 246) ||
         (c >= 248 && c <= 255);
}
bool is_anychar(int c) { return is_alphaISO(c) || (c >= '0' && c <= '9'); }

// Looks one character ahead without using it up. One pushed-back character is what the C library
// guarantees, so this cannot be stretched to a longer look-ahead.
int peek(FILE *f) {
  int c = std::fgetc(f);
  if (c != EOF) std::ungetc(c, f);
  return c;
}

uint32_t def_pos(xref_info_struct *t, uint32_t i) { return xref_def_position({t, static_cast<uint16_t>(i)}); }
uint32_t ref_pos(xref_info_struct *t, uint32_t i) { return xref_ref_position({t, i}); }

}  // namespace

// Quotes are replaced too because the result also goes into attribute values. Each input character
// is handled once, so the ampersands of the replacements are not escaped again, but a second call
// on the result would do that. Null gives an empty string.
std::string html_escape(const char *text) {
  std::string out;
  for (const char *p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    switch (*p) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += *p;
    }
  }
  return out;
}

// Keeps letters, digits and the characters of plain paths, and writes other bytes as two hex
// digits: a space becomes %20, an apostrophe %27. The latter keeps a name from ending the script
// string it is placed in.
std::string url_encode(const char *text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // Read as unsigned so that the shift gives an index from 0 to 15. Byte 0xE9 yields hex[14] and
  // hex[9], or %E9; a negative char would index outside the digits.
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text != nullptr ? text : ""); *p != 0; ++p) {
    if (std::isalnum(*p) || std::strchr("-_.~/", *p) != nullptr) {
      out += static_cast<char>(*p);
    } else {
      out += '%';
      out += hex[*p >> 4];
      out += hex[*p & 15];
    }
  }
  return out;
}

// Declaration and reference nodes only mark the token that follows and have no text of their own.
bool is_printable_node(const xr_node *n) { return n != nullptr && n->type != DECLARATION && n->type != REFERENCE; }

// The text is copied, so the caller may reuse its buffer at once. calloc leaves the links null,
// and -1 stands for a line number or index that has not been set. Running out of memory ends the
// program, so callers need no check.
xr_node *new_node(xr_node_type type, const char *text) {
  auto *n = static_cast<xr_node *>(std::calloc(1, sizeof(xr_node)));
  if (n == nullptr) std::abort();
  n->type = type;
  n->text = text != nullptr ? strdup(text) : nullptr;
  n->line_no = -1;
  n->index = -1;
  return n;
}

// Frees this node alone and does not follow down, so a loop over the tree must fetch the next node
// first. A marker refers to an entry of the cross-reference table, which is not freed here.
void free_node(xr_node *n) {
  if (n == nullptr) return;
  if (is_printable_node(n)) std::free(n->text);
  std::free(n);
}

// Each node hangs below the previous one, so the tree is in effect a single chain in source order.
// A null tip means it is still empty.
void add_node(xr_tree_ptr tree, xr_node *n) {
  if (tree->tip == nullptr)
    tree->root = n;
  else
    tree->tip->down = n;
  tree->tip = n;
}

bool is_keyword(const char *word) {
  size_t len = std::strlen(word);
  // Nine is the length of the longest keywords, such as PROCEDURE, and with the terminator it just
  // fills up[10]. The check must come before the copy.
  if (len > 9) return false;
  char up[10];
  // Runs to len inclusive in order to copy the terminator as well. Only a to z are changed, which
  // is enough because no keyword has an accented letter.
  for (size_t i = 0; i <= len; ++i) up[i] = (word[i] >= 'a' && word[i] <= 'z') ? static_cast<char>(word[i] - 32) : word[i];
  // The search range is half open, with hi just past the last candidate. That is why hi becomes
  // mid but lo becomes mid + 1, and the range shrinks in each round.
  size_t lo = 0, hi = sizeof key_table / sizeof key_table[0];
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    int c = std::strcmp(up, key_table[mid]);
    if (c == 0) return true;
    if (c < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return false;
}

// Null for a number outside the enum, including the -1 that xref_def_kind gives for an absent
// definition.
const char *def_kind_str(int kind) { return kind >= 0 && kind <= XREF_LAST_DEF_KIND ? def_kind_texts[kind] : nullptr; }

// Adds a marker node for each entry positioned at or before charpos, definitions first. The
// cursors move only forward and stop at the first later entry, so the tables have to be in source
// order. In line/column form charpos is a packed word, which still compares in source order
// because the line fills the higher bits.
void Check_Xref(xr_tree_ptr tree, long charpos, xref_info_struct *t) {
  while (cur_def <= t->num_defs && t->symbol_def_table != nullptr &&
         static_cast<int32_t>(def_pos(t, cur_def)) <= charpos) {
    xr_node *n = new_node(DECLARATION, nullptr);
    n->ptr = &t->symbol_def_table[cur_def];
    n->index = cur_def;
    add_node(tree, n);
    if (cur_def == 0xFFFF) break;
    ++cur_def;
  }
  while (cur_ref <= t->num_refs && t->symbol_ref_table != nullptr &&
         static_cast<int32_t>(ref_pos(t, cur_ref)) <= charpos) {
    // A data-flow marker gets no node, but the cursor below still moves past it; otherwise the
    // loop would stay on this entry.
    if (!xref_ref_is_data_flow_marker({t, cur_ref})) {
      xr_node *n = new_node(REFERENCE, nullptr);
      n->ptr = &t->symbol_ref_table[cur_ref];
      n->index = static_cast<long>(cur_ref);
      add_node(tree, n);
    }
    ++cur_ref;
  }
}

// A state machine over single characters that returns a chain of token nodes with the markers in
// front of the words they belong to. The caller owns the chain. The markers point into t, so the
// table has to outlive the tree.
xr_tree_ptr build_tree(FILE *in, xref_info_struct *t) {
  auto *tree = static_cast<xr_tree *>(std::calloc(1, sizeof(xr_tree)));
  if (tree == nullptr) std::abort();
  cur_def = 1;
  cur_ref = 1;
  // Line and column are those of c, counted from 1. charpos counts every character read, line
  // feeds included, so it is 1 at the first character and matches the positions of the short form.
  long line = 1, column = 1, charpos = 0;
  state_type state = DEFAULT;
  std::string token;
  // Turns the collected text into a node and goes back to DEFAULT, so a state that calls it needs
  // no transition of its own.
  auto emit = [&](xr_node_type type) {
    add_node(tree, new_node(type, token.c_str()));
    token.clear();
    state = DEFAULT;
  };
  // Evaluated when a word is complete, since a prefix can itself be a keyword: "is" is one, while
  // "island" is an identifier.
  auto word_type = [&]() { return is_keyword(token.c_str()) ? KEYWORD : IDENTIFIER; };
  int c = std::fgetc(in);
  if (c != EOF) ++charpos;
  while (c != EOF) {
    // Set to false when c ends a token without belonging to it. The same character is then looked
    // at again in DEFAULT, which uses up whatever it gets, so the loop keeps advancing.
    bool consumed = true;
    switch (state) {
      case DEFAULT:
        if (c == '\t' || c == ' ') {
          token = static_cast<char>(c);
          ++column;
          state = IN_WHITESPACE;
        } else if (c == '\n') {
          // The node carries the number of the line it ends, so it has to be made before the
          // counter goes up.
          xr_node *n = new_node(END_OF_LINE, "\n");
          n->line_no = line;
          add_node(tree, n);
          ++line;
          column = 1;
        } else if (c == '"') {
          token = '"';
          ++column;
          state = IN_STRING_LIT;
        } else if (c == '-' && peek(in) == '-') {
          // Only the first hyphen is stored here. The second was merely peeked at and is added by
          // IN_COMMENT in the next round.
          token = '-';
          ++column;
          state = IN_COMMENT;
        } else if (is_alphaISO(c)) {
          long where = use_line_col ? static_cast<long>(xref_pos_make(static_cast<uint32_t>(line),
                                                                       static_cast<uint32_t>(column)))
                                    : charpos;
          // Has to run at the first letter. The word's own node is added when the word ends, so
          // the markers come directly before it in the chain, where print_xr_tree looks for them.
          Check_Xref(tree, where, t);
          token = static_cast<char>(c);
          ++column;
          state = IN_WORD;
        } else {
          token = static_cast<char>(c);
          ++column;
          state = IN_SYMBOL;
        }
        break;
      case IN_WHITESPACE:
        if (c == '\t' || c == ' ') {
          token += static_cast<char>(c);
          ++column;
        } else {
          emit(WHITESPACE);
          consumed = false;
        }
        break;
      case IN_WORD:
        // Digits and underscores can continue a word but not start one; in DEFAULT they begin a
        // symbol instead.
        if (is_anychar(c) || c == '_') {
          token += static_cast<char>(c);
          ++column;
        } else {
          emit(word_type());
          consumed = false;
        }
        break;
      case IN_SYMBOL:
        // Neighbouring symbols and digits are gathered in one node, so "(1..10);" is a single
        // SYMBOL. A lone hyphen is part of it, while two in a row start a comment.
        if (c == '\t' || c == '\n' || c == ' ' || c == '"' || is_alphaISO(c) || (c == '-' && peek(in) == '-')) {
          emit(SYMBOL);
          consumed = false;
        } else {
          token += static_cast<char>(c);
          ++column;
        }
        break;
      case IN_COMMENT:
        // The line feed is left for DEFAULT, which makes the END_OF_LINE node and counts the line.
        if (c == '\n') {
          emit(COMMENT);
          consumed = false;
        } else {
          token += static_cast<char>(c);
          ++column;
        }
        break;
      case IN_STRING_LIT:
        if (c == '\n') {
          // An unclosed literal ends at its line end.
          emit(STRING_LITERAL);
          consumed = false;
        } else if (c == '"') {
          token += '"';
          ++column;
          // Two quotes in a row stand for one inside the literal, so "a""b" remains a single token
          // of six characters. The second quote is read here, outside the main loop, and must be
          // counted here too, or later positions would be off by one.
          if (peek(in) == '"') {
            std::fgetc(in);
            ++charpos;
            token += '"';
            ++column;
          } else {
            emit(STRING_LITERAL);
          }
        } else {
          token += static_cast<char>(c);
          ++column;
        }
        break;
    }
    if (consumed) {
      c = std::fgetc(in);
      if (c != EOF) ++charpos;
    }
  }
  // The token still open at the end of a file without a final line feed.
  switch (state) {
    case IN_WHITESPACE: emit(WHITESPACE); break;
    case IN_WORD: emit(word_type()); break;
    case IN_SYMBOL: emit(SYMBOL); break;
    case IN_COMMENT: emit(COMMENT); break;
    case IN_STRING_LIT: emit(STRING_LITERAL); break;
    case DEFAULT: break;
  }
  return tree;
}

// ---------------------------------------------------------------------------
// Link names
// ---------------------------------------------------------------------------

const char *get_filename(source_info_struct *src) {
  // Gives the name used in links to a source page. A library file below tulm/sources gets a
  // relative path without extension: /x/tulm/sources/lib/a.html becomes ../../../lib/a. In other
  // cases the plain file name of the source is returned, which does not come from the heap.
  if (name_heap == nullptr) name_heap = mr_new_heap();
  if (src == nullptr) return "";
  const char *lib_path = lti_lib_path(lti_source_lib_info(src));
  char *derived = derivative_filename(src, Qxref_HTML, name_heap);
  char *name = derived != nullptr ? normalized_filename(derived, name_heap) : nullptr;
  if (name != nullptr) {
    // The extension is cut off because callers append their own. Without a dot or a library path
    // there is nothing to build a path from, and the plain source name is used.
    char *dot = std::strrchr(name, '.');
    if (dot != nullptr && lib_path != nullptr && lib_path[0] != '\0') {
      *dot = '\0';
      char full[HOST_MAX_PATH];
      full_path_name(lib_path, name, full);
      const char *hit = std::strstr(full, "tulm/sources");
      if (hit != nullptr) {
        std::string r = std::string("../../..") + (hit + std::strlen("tulm/sources"));
        // Copied to the heap because r is destroyed on return.
        return mr_strdup(name_heap, r.c_str());
      }
    }
  }
  return extract_file_name(lti_source_name(src));
}

// ---------------------------------------------------------------------------
// The listing page
// ---------------------------------------------------------------------------

namespace {

// What the print routines need for one page. It borrows all its pointers and exists only while
// print_xr_tree runs. ext_file_names is indexed from 1.
struct page_context {
  FILE *out;
  const char *source_file_name;
  xref_info_struct *table;
  lib_info_struct *lib;
  char **ext_file_names;
  int num_ext_files;
};

long def_line_of(xref_def_t d) { return use_line_col ? static_cast<long>(xref_def_line(d)) : get_def_src_line(d); }

// Writes the name of a definition with a link. A standalone page links it straight to its
// counterpart; a site page opens a query menu whose arguments describe the definition.
void print_declaration(page_context &pc, const char *text, xref_defs_struct *, long index) {
  FILE *out = pc.out;
  xref_def_t d = {pc.table, static_cast<uint16_t>(index)};
  std::string shown = html_escape(text);
  xref_def_t comp = xref_get_completion(d);
  xref_def_t decl = xref_def_is_completion(d) ? xref_get_declaration(d) : DEF_NULL;
  if (standalone) {
    std::fputs(DECL_SPAN, out);
    // A completion is preferred, so a declaration leads to its body and a body without a further
    // completion leads back to its declaration. With neither, the name is written without a link.
    xref_def_t target = !def_null(comp) ? comp : decl;
    if (!def_null(target)) {
      // Encoded first and escaped second: the first makes the name fit for a URL, the second makes
      // the result fit for the attribute.
      std::string link = html_escape(url_encode(get_filename(xref_def_source_info(target))).c_str());
      if (use_line_col)
        std::fprintf(out, "<a href=\"%s.html#L_%d\">%s</a>%s", link.c_str(), static_cast<int>(xref_def_line(target)),
                     shown.c_str(), END_SPAN);
      else
        std::fprintf(out, "<a href=\"%s.html#%d\">%s</a>%s", link.c_str(), static_cast<int>(xref_def_position(target)),
                     shown.c_str(), END_SPAN);
    } else {
      std::fprintf(out, "%s%s", shown.c_str(), END_SPAN);
    }
  } else {
    std::fprintf(out, "%s%s", DECL_SPAN, DEF_LINK_START);
    // 1 says that this definition completes another, 2 that it has a completion itself, 3 both.
    // Each part announces a name and position pair written further down, declaration first, so the
    // conditions there must match these.
    int menu = (xref_def_is_completion(d) ? 1 : 0) + (!def_null(comp) ? 2 : 0);
    // The order of the tests matters, as later ones overwrite earlier ones. A subprogram that is a
    // compilation unit gets 1 + 2 = 3, another compilation unit 2, and a parameter ends as 6 even
    // if it also counts as variable related.
    int fn = xref_def_is_subp(d) ? 1 : 0;
    if (xref_def_is_comp_unit(d)) fn += 2;
    if (xref_def_is_type_related(d)) fn = 4;
    if (xref_def_is_variable_related(d)) fn = 5;
    if (xref_def_kind(d) == PARAMETER_DEF) fn = 6;
    std::fprintf(out, "%d, %d, ", menu, fn);
    std::fprintf(out, "'%s', %d", html_escape(url_encode(pc.source_file_name).c_str()).c_str(),
                 static_cast<int>(xref_def_position(d)));
    if (xref_def_is_completion(d))
      std::fprintf(out, ", '%s', %d",
                   html_escape(url_encode(get_filename(xref_def_source_info(decl))).c_str()).c_str(),
                   static_cast<int>(xref_def_position(decl)));
    if (!def_null(comp))
      std::fprintf(out, ", '%s', %d",
                   html_escape(url_encode(get_filename(xref_def_source_info(comp))).c_str()).c_str(),
                   static_cast<int>(xref_def_position(comp)));
    std::fprintf(out, ")\">%s</a>%s", shown.c_str(), END_SPAN);
  }
  // Gives the page a fixed anchor, so other pages can link to the unit without knowing its line.
  if (xref_def_is_comp_unit(d)) std::fputs(START_UNIT, out);
}

// The sign of the link selects the case: positive is a definition on this page, zero has no known
// definition, and negative goes through the external symbols to another source.
void print_reference(page_context &pc, const char *text, xref_refs_struct *ref) {
  FILE *out = pc.out;
  std::string shown = html_escape(text);
  // Widened to int before it is negated, since the lowest 16-bit value, -32768, has no positive
  // counterpart in 16 bits.
  int p = ref->def_ptr;
  xref_info_struct *t = pc.table;
  if (p > 0) {
    long line = p <= t->num_defs ? def_line_of({t, static_cast<uint16_t>(p)}) : 0;
    if (standalone)
      std::fprintf(out, "%s<a href=\"#L_%ld\">%s</a>%s", REF_SPAN, line, shown.c_str(), END_SPAN);
    else
      std::fprintf(out, "%s<a href=\"#L_%ld\" %sReference%s>%s</a>%s", REF_SPAN, line, STATUS_START, STATUS_END,
                   shown.c_str(), END_SPAN);
    return;
  }
  if (p == 0) {
    std::fprintf(out, "%s%s%s", EXT_SPAN, shown.c_str(), END_SPAN);
    return;
  }
  int m = -p;
  const char *file = nullptr;
  int number = 0;
  if (m <= t->num_ext_syms_ref && t->external_symbol_table != nullptr) {
    // ext_src_file is a number into ext_file_names. ref_loc, in spite of its name, is used below
    // as a definition number in that file's table and not as a position.
    int f = t->external_symbol_table[m].ext_src_file;
    number = t->external_symbol_table[m].ref_loc;
    // A file number outside the known names leaves file null, which ends in plain text without a
    // link.
    if (f >= 1 && f <= pc.num_ext_files && f <= XREF_MAX_EXT_FILES) file = pc.ext_file_names[f];
  }
  source_info_struct *s = nullptr;
  xref_info_struct *other = nullptr;
  // The other source is looked up only after its table has been read. The tests run from left to
  // right, so a missing name or library stops before the read.
  if (file != nullptr && brs_current_lib != nullptr && xref_read_file(brs_current_lib, file, nullptr)) {
    s = lti_path_source_info(file, brs_current_lib);
    other = s != nullptr ? lti_source_xref(s) : nullptr;
  }
  // The number must be checked before it is used to fetch a position. If any test fails, the name
  // is still printed, just without a link, so no source text is lost.
  if (other == nullptr || number < 1 || number > other->num_defs ||
      static_cast<int32_t>(xref_def_position({other, static_cast<uint16_t>(number)})) <= 0) {
    std::fputs(shown.c_str(), out);
    return;
  }
  uint32_t pos = xref_def_position({other, static_cast<uint16_t>(number)});
  std::string link = html_escape(url_encode(get_filename(s)).c_str());
  if (standalone)
    std::fprintf(out, "%s<a href=\"%s.html#L_%ld\">%s</a>%s", EXT_SPAN, link.c_str(),
                 static_cast<long>(xref_pos_line(pos)), shown.c_str(), END_SPAN);
  else if (use_line_col)
    std::fprintf(out, "%s%s%s', '%ld')\" %sReference%s>%s</a>%s", EXT_SPAN, REF_LINK_START, link.c_str(),
                 static_cast<long>(xref_pos_line(pos)), STATUS_START, STATUS_END, shown.c_str(), END_SPAN);
  else
    std::fprintf(out, "%s%s%s', '%d')\" %sReference%s>%s</a>%s", EXT_SPAN, REF_LINK_START, link.c_str(),
                 static_cast<int>(pos), STATUS_START, STATUS_END, shown.c_str(), END_SPAN);
}

}  // namespace

// Writes the whole page: head, library set-up, then one pass over the chain. The names in
// ext_file_names and the table must stay valid for the whole call.
void print_xr_tree(xr_tree_ptr tree, FILE *out, const char *source_file_name, xref_info_struct *table,
                   lib_info_struct *lib, char **ext_file_names, int num_ext_files) {
  if (name_heap == nullptr) name_heap = mr_new_heap();
  std::string title = html_escape(source_file_name);
  std::fputs("<HTML>\n<HEAD>\n", out);
  if (standalone) {
    std::fprintf(out, "%s\n", STANDALONE_STYLE);
    std::fprintf(out, "<TITLE>%s</TITLE>\n", title.c_str());
    std::fputs("</HEAD>\n<BODY>\n", out);
    // Opens in the frame named outline, while the outline page directs its links to the frame
    // named listing, so the two views drive each other.
    std::fprintf(out, "<H3><a href=\"%s.out.html\" target=\"outline\">Source Outline View</a></H3>\n",
                 html_escape(url_encode(extract_file_name(source_file_name)).c_str()).c_str());
    std::fputs("<PRE>\n", out);
  } else {
    std::fprintf(out, "%s\n", SITE_STYLE);
    for (const char *js : {"menu.js", "common.js", "file.js"})
      std::fprintf(out, "<script language=\"javascript1.2\" src=\"../../../../utils/scripts/%s\"></script>\n", js);
    std::fprintf(out, "<TITLE>%s</TITLE>\n", title.c_str());
    std::fputs("</HEAD>\n<BODY onResize=\"if (document.layers) restore();\">\n", out);
    std::fputs("<DIV id=wait style=\"position:absolute; visibility:show; font-weight:bold; color:white;\n", out);
    std::fputs(" border-width:10; padding:20; background-color:blue; left:200px; top:100px; z-index:3\">", out);
    std::fputs("loading ... please wait </DIV>\n", out);
    std::fputs("<script language=\"javascript\"> if (document.all) { onLoad(); } </script>\n", out);
    std::fputs("<PRE>\n", out);
  }
  if (lib != nullptr) {
    // Comes before the uses of brs_current_lib below and in print_reference, which test it for
    // null.
    brs_setup_library(lti_lib_path(lib));
    source_info_struct *s = lti_path_source_info(source_file_name, lib);
    // Ties the table to its source for the queries. If the library does not know the file, the
    // earlier value stays.
    if (s != nullptr) table->source_info = s;
    // Reads the referenced sources ahead of the walk. Failures can be ignored here because
    // print_reference checks again for each name.
    for (int i = 1; i <= num_ext_files && i <= XREF_MAX_EXT_FILES; ++i)
      if (ext_file_names[i] != nullptr && brs_current_lib != nullptr)
        xref_read_file(brs_current_lib, ext_file_names[i], nullptr);
  }
  page_context pc{out, source_file_name, table, lib, ext_file_names, num_ext_files};
  // A line number is not written at the line feed but when the next node turns up, so a final line
  // feed is not followed by the number of a line that does not exist.
  bool number_next = standalone;
  long next_line = 1;
  long last_line_seen = 0;
  bool ended_with_eol = true;
  for (xr_node *n = tree->root; n != nullptr; n = n->down) {
    if (number_next) {
      std::fprintf(out, "%5ld.  ", next_line);
      number_next = false;
    }
    ended_with_eol = false;
    switch (n->type) {
      case COMMENT: std::fprintf(out, "%s%s%s", COMMENT_SPAN, html_escape(n->text).c_str(), END_SPAN); break;
      case KEYWORD: std::fprintf(out, "%s%s%s", KEYWORD_SPAN, html_escape(n->text).c_str(), END_SPAN); break;
      case STRING_LITERAL: std::fprintf(out, "%s%s%s", STRING_SPAN, html_escape(n->text).c_str(), END_SPAN); break;
      case END_OF_LINE:
        // The anchor stands at the end of its own line, before the line feed. Links of the form
        // #L_12 throughout the listing and the outline depend on this name.
        std::fprintf(out, "<a name=\"L_%d\"></a>\n", static_cast<int>(n->line_no));
        last_line_seen = n->line_no;
        next_line = n->line_no + 1;
        number_next = standalone;
        ended_with_eol = true;
        break;
      case DECLARATION:
        // In position form links also name a character position, so the definition needs an anchor
        // for it. In line/column form the line anchors are enough.
        if (!use_line_col)
          std::fprintf(out, "<a name=\"%d\"></a>", static_cast<int>(xref_def_position({table, static_cast<uint16_t>(n->index)})));
        // A marker counts only if the identifier follows directly. With a declaration and a
        // reference before one word, the reference alone is used; before a keyword the marker has
        // no effect.
        if (n->down != nullptr && n->down->type == IDENTIFIER) {
          print_declaration(pc, n->down->text, static_cast<xref_defs_struct *>(n->ptr), n->index);
          // Moves on to the identifier so that the loop's own step passes it. Without this the
          // name would be printed twice.
          n = n->down;
        }
        break;
      case REFERENCE:
        if (n->down != nullptr && n->down->type == IDENTIFIER) {
          print_reference(pc, n->down->text, static_cast<xref_refs_struct *>(n->ptr));
          n = n->down;
        }
        break;
      // White space, symbols and identifiers without a marker are written as they are, apart from
      // the escaping.
      default: std::fputs(html_escape(n->text).c_str(), out); break;
    }
  }
  // The last line of a file without a final line feed gets its anchor too.
  if (!ended_with_eol && tree->root != nullptr) std::fprintf(out, "<a name=\"L_%d\"></a>\n", static_cast<int>(last_line_seen + 1));
  // Blank space below the text lets a jump to an anchor near the end still bring that line to the
  // top of the window.
  for (int i = 0; i < 50; ++i) std::fputc('\n', out);
  std::fputs("</PRE>\n</BODY>\n</HTML>\n", out);
}

// Builds the outline from the table alone by walking definitions and references side by side in
// source order. Definitions that open a unit raise the nesting level and end-of-unit references
// lower it.
void print_xr_outline(xr_tree_ptr, FILE *out, const char *source_file_name, xref_info_struct *t) {
  std::string base = html_escape(url_encode(extract_file_name(source_file_name)).c_str());
  std::fputs("<HTML>\n<HEAD>\n", out);
  std::fprintf(out, "%s\n", standalone ? STANDALONE_STYLE : SITE_STYLE);
  std::fprintf(out, "<TITLE>Outline for %s</TITLE>\n", html_escape(source_file_name).c_str());
  // Links without a target of their own open in the frame named listing, so the outline itself
  // stays in view.
  std::fputs("<BASE TARGET=\"listing\">\n</HEAD>\n<BODY>\n<PRE>\n", out);
  if (t->num_defs >= 1 && t->num_refs >= 1 && t->symbol_def_table != nullptr && t->symbol_ref_table != nullptr) {
    int level = 0;
    uint32_t r = 1;
    for (uint32_t d = 1; d <= t->num_defs && r <= t->num_refs; ++d) {
      xref_def_t def = {t, static_cast<uint16_t>(d)};
      int k = xref_def_kind(def);
      // Subprograms, tasks, packages, subunits and protected units get a line. Types, objects and
      // parameters do not, but they still take part in the walk because their positions limit the
      // reference loop below.
      if ((k >= 1 && k <= 4) || (k >= 9 && k <= 13) || (k >= 18 && k <= 24)) {
        for (int i = 0; i < level; ++i) std::fputs("  ", out);
        std::string name = html_escape(xref_get_unqualified_name(def));
        if (standalone || use_line_col)
          std::fprintf(out, "<a href=\"%s.html#L_%d\" %s%s%s>%s</a>\n", base.c_str(), static_cast<int>(xref_def_line(def)),
                       STATUS_START, def_kind_str(k), STATUS_END, name.c_str());
        else
          std::fprintf(out, "<a href=\"%s.html#%d\" %s%s%s>%s</a>\n", base.c_str(), static_cast<int>(xref_def_position(def)),
                       STATUS_START, def_kind_str(k), STATUS_END, name.c_str());
      }
      // Raised after the unit's own line has been written, so the unit stays at the outer level
      // and only its contents are indented. A subprogram body that has a completion does not raise
      // it.
      if (k == LIB_SUBP_BODY_DEF || k == TASK_DEF || k == PKG_DEF || k == PKG_BODY_DEF || k == LIB_PKG_DEF ||
          k == LIB_PKG_BODY_DEF || k == TASK_BODY_DEF || k == PROTECTED_BODY_DEF ||
          (k == SUBP_BODY_DEF && def_null(xref_get_completion(def))))
        ++level;
      bool last = d == t->num_defs;
      // The next definition exists only if this is not the last one, so the limit is a dummy 0
      // there and the loop below tests last first.
      uint32_t limit = last ? 0 : xref_def_position({t, static_cast<uint16_t>(d + 1)});
      // Takes the references that lie before the next definition. With definitions at 10, 40 and
      // 90 and a unit end at 80, the end is met while 40 is handled, so the level has dropped
      // before 90 is printed.
      while (r <= t->num_refs && (last || xref_ref_position({t, r}) < limit)) {
        if (xref_ref_is_end_of_unit({t, r})) --level;
        ++r;
      }
    }
  }
  std::fputs("</PRE>\n</BODY>\n</HTML>\n", out);
}
