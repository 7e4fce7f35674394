// The text cross-reference listing: the numbered source under its header,
// the line table of the source, and the alphabetical table of the names
// the source declares and uses.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "host.h"
#include "qxref.h"

namespace {

// Numbered-line module.
int line_width = 0;
int page_length = 0;
bool switch_paginated_listing = false;
bool print_headers = true;
int page_number = 1;
int page_line_count = 0;
time_t s_time = 0;
constexpr int IMAGE_SIZE = 16392;
int character_column[IMAGE_SIZE];
// The length of the text is kept in col by print_numbered_source_line; no NUL marks its end.
char line_image[IMAGE_SIZE];
constexpr int MAX_SOURCE_LINE = 8192;

// Line table.
std::vector<uint32_t> src_line_positions;
// Zero also stands for "not counted yet", which makes get_src_line_positions count the lines
// itself.
long src_line_count = 0;
// Zero-based index into src_line_positions, left where the last lookup ended. A definition lookup
// goes on from there, while a reference lookup starts again at 0.
size_t src_line_walker = 0;

// process_info fills in name and line while the table is still in number order, so printing needs
// no further lookup of them after the sort.
struct def_refs {
  xref_def_t def;
  xref_ref_list_ptr ref_list;
  std::string def_name;
  long def_line;
};
// has_name is set once a parent link or a reference has reached the external. The name can still
// be empty then, so printable_ext tests both.
struct ext_refs {
  xref_extern_t ext;
  xref_ref_list_ptr ref_list;
  bool has_name;
  std::string extern_name;
};
// Slot 0 is a filler in both vectors, so entry i belongs to definition or external number i until
// process_info sorts them. After that, only the def or ext member tells which record a row stands
// for.
std::vector<def_refs> definitions;
std::vector<ext_refs> externals;
bool sort_entries = true;
bool max_ext_reported = false;

constexpr size_t NAME_BUFFER = 800;

// A null text becomes an empty string, and a longer name keeps its first 799 characters.
std::string cut(const char *text) {
  std::string s = text != nullptr ? text : "";
  if (s.size() > NAME_BUFFER - 1) s.resize(NAME_BUFFER - 1);
  return s;
}

bool is_line_end(int c) { return c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// One source line (CR LF counts as one line end); false at the end.
bool read_source_line(FILE *f, std::string *line) {
  line->clear();
  int c = std::fgetc(f);
  if (c == EOF) return false;
  while (c != EOF && !is_line_end(c)) {
    // Bytes beyond the limit are dropped but still read up to the line end, so an overlong line
    // counts as one and later line numbers stay right.
    if (line->size() < static_cast<size_t>(MAX_SOURCE_LINE)) line->push_back(static_cast<char>(c));
    c = std::fgetc(f);
  }
  if (c == '\r') {
    // After a lone CR the byte just read already belongs to the next line, so it is pushed back.
    int n = std::fgetc(f);
    if (n != '\n' && n != EOF) std::ungetc(n, f);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Numbered source
// ---------------------------------------------------------------------------

void print_header(bool paginated) {
  std::fprintf(listing_file, "Source file: %s   ", xr_source_file_name);
  if (paginated) std::fprintf(listing_file, "page %d   ", page_number);
  // The text from ctime ends in its own newline, so none is added here. s_time has to be set
  // before this call.
  std::fputs(std::ctime(&s_time), listing_file);
  page_line_count = 2;
}

void new_page() {
  ++page_number;
  std::fputc(12, listing_file);
  if (print_headers) print_header(true);
  page_line_count = 2;
}

// Builds the whole line in line_image first, with tabs and control characters expanded, because
// tab stops depend on the column reached so far.
void print_numbered_source_line(long line_count, const char *line, int length) {
  int n = std::snprintf(line_image, sizeof line_image, "%5ld ", line_count);
  if (n < 0) n = 0;
  if (n > IMAGE_SIZE) n = IMAGE_SIZE;
  for (int i = 0; i < n; ++i) character_column[i] = i + 1;
  int col = n;
  for (int i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    char piece[16];
    int width;
    if (c == '\t') {
      // The number field fills the first 6 columns for lines up to 99999, so tab stops are counted
      // from column 6. After "ab", col is 8, t is 2 and the tab becomes 6 blanks, ending at text
      // column 8.
      int t = col - 6;
      width = 8 - t % 8;
      std::memset(piece, ' ', static_cast<size_t>(width));
    } else if ((c >= 32 && c <= 126) || c >= 128) {
      piece[0] = static_cast<char>(c);
      width = 1;
    } else {
      // Other control bytes and 127 are shown in hexadecimal: byte 7 becomes <16#07#>, which takes
      // eight columns.
      width = std::snprintf(piece, sizeof piece, "<16#%02x#>", c);
    }
    if (col + width > IMAGE_SIZE) break;  // the image is full: the rest is cut
    std::memcpy(line_image + col, piece, static_cast<size_t>(width));
    col += width;
    character_column[col - 1] = col;
  }
  if (!switch_paginated_listing) {
    // The newline goes before the line, so the last line written is left without one.
    std::fputc('\n', listing_file);
    for (int i = 0; i < col; ++i) std::fputc(line_image[i], listing_file);
    ++page_line_count;
    return;
  }
  int start = 0;
  bool first = true;
  int piece = line_width > 1 ? line_width - 1 : col;
  do {
    if (page_length > 0 && page_line_count >= page_length) new_page();
    std::fputc('\n', listing_file);
    if (!first) std::fputs("          ", listing_file);
    int end = std::min(col, start + piece);
    for (int i = start; i < end; ++i) std::fputc(line_image[i], listing_file);
    ++page_line_count;
    start = end;
    first = false;
  } while (start < col && line_width > 0);
}

void list_src_file() {
  FILE *f = std::fopen(xr_source_file_name, "r");
  if (f == nullptr) {
    std::fputs("error: couldn't open source file", stderr);
    return;
  }
  s_time = std::time(nullptr);
  print_header(false);
  std::string line;
  src_line_count = 0;
  while (read_source_line(f, &line)) {
    // Counting here spares get_src_line_positions a separate pass over the file.
    ++src_line_count;
    print_numbered_source_line(src_line_count, line.data(), static_cast<int>(line.size()));
  }
  std::fclose(f);
}

// ---------------------------------------------------------------------------
// Line table
// ---------------------------------------------------------------------------

void set_src_line_count() {
  FILE *f = std::fopen(xr_source_file_name, "rb");
  if (f == nullptr) {
    std::fputs("error: couldn't open source file", stderr);
    return;
  }
  std::string line;
  src_line_count = 0;
  while (read_source_line(f, &line)) ++src_line_count;
  std::fclose(f);
}

// Each entry is the 1-based position of the last byte of a line, its line end included. The text
// "ab", CR, LF, "cd" gives 4 and 7. The line ends must be the same ones read_source_line accepts,
// or the table and the printed numbers would drift apart.
void get_src_line_positions() {
  if (src_line_count == 0) set_src_line_count();
  src_line_positions.clear();
  if (src_line_count == 0) {
    std::fputs("error: file was zero length", stderr);
    return;
  }
  FILE *f = std::fopen(xr_source_file_name, "rb");
  if (f == nullptr) {
    std::fputs("error: couldn't open source file", stderr);
    return;
  }
  src_line_positions.reserve(static_cast<size_t>(src_line_count));
  uint32_t offset = 0;
  bool open_line = false;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    ++offset;
    if (c == '\r') {
      int n = std::fgetc(f);
      if (n == '\n')
        ++offset;
      else if (n != EOF)
        std::ungetc(n, f);
      src_line_positions.push_back(offset);
      open_line = false;
    } else if (is_line_end(c)) {
      src_line_positions.push_back(offset);
      open_line = false;
    } else {
      open_line = true;
    }
  }
  // A last line without a line end is entered as if one byte followed it, so each position inside
  // it still falls within the line.
  if (open_line) src_line_positions.push_back(offset + 1);
  std::fclose(f);
}

// Call this before a new pass of definition lookups that starts again at low positions, since the
// walker only moves forward between resets.
void reset_src_line_walk() {
  src_line_walker = 0;
}

namespace {
long walk_to(uint32_t loc) {
  if (src_line_positions.empty()) return 1;
  while (src_line_walker + 1 < src_line_positions.size() && src_line_positions[src_line_walker] < loc)
    ++src_line_walker;
  return static_cast<long>(src_line_walker) + 1;
}
}  // namespace

// Without line and column data, calls must come in ascending order of position or follow a reset:
// an earlier position would get the line where the walker already stands. A missing record gives
// 0.
long get_def_src_line(xref_def_t d) {
  if (use_line_col) return xref_def_line(d);
  xref_defs_struct *x = xref_def_record(d);
  return x == nullptr ? 0 : walk_to(x->def_loc);
}

long get_ref_src_line(xref_ref_t r) {
  if (use_line_col) return xref_ref_line(r);
  xref_refs_struct *x = xref_ref_record(r);
  if (x == nullptr) return 0;
  // Successive references need not ascend in position, so each lookup walks from the top. This
  // also moves the walker for any definition lookup that follows.
  src_line_walker = 0;
  return walk_to(x->ref_loc);
}

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

const char *get_unqualified_name_from_loc(uint32_t loc) {
  // Each call overwrites this buffer, so a caller that keeps the name must copy it. It has one
  // byte more than the read size, for the terminating NUL.
  static char buffer[201];
  buffer[0] = '\0';
  if (source_file < 0 || loc < 1) return buffer;
  char text[200];
  // loc counts from 1 and file offsets from 0. pread leaves the descriptor's own file position
  // alone.
  ssize_t n = pread(source_file, text, sizeof text, static_cast<off_t>(loc - 1));
  if (n <= 0) return buffer;
  size_t len = 0;
  // A quoted name keeps both quotes: "+" comes back as three characters. If no closing quote is
  // among the bytes read, all of them are taken.
  if (text[0] == '"') {
    len = 1;
    while (len < static_cast<size_t>(n) && text[len] != '"') ++len;
    if (len < static_cast<size_t>(n)) ++len;
  } else {
    while (len < static_cast<size_t>(n) && static_cast<unsigned char>(text[len]) < 128 &&
           (std::isalnum(static_cast<unsigned char>(text[len])) || text[len] == '_'))
      ++len;
  }
  std::memcpy(buffer, text, len);
  buffer[len] = '\0';
  return buffer;
}

namespace {

// With line and column data the name comes from the record; otherwise it is read from the source
// and lives in the shared static buffer until the next such read.
const char *name_from_def(xref_def_t d) {
  if (use_line_col) {
    xref_defs_struct *x = xref_def_record(d);
    return x != nullptr && x->def_name != nullptr ? x->def_name : "";
  }
  xref_defs_struct *x = xref_def_record(d);
  return x == nullptr ? "" : get_unqualified_name_from_loc(x->def_loc);
}

// With line and column data, the sign of def_ptr picks the source of the name: above 0 it is a
// definition in the same table, from -1 to -255 the definition is fetched through
// xref_get_definition, and other values give an empty name.
const char *name_from_ref(xref_ref_t r) {
  xref_refs_struct *x = xref_ref_record(r);
  if (x == nullptr) return "";
  if (!use_line_col) return get_unqualified_name_from_loc(x->ref_loc);
  if (x->def_ptr > 0) return name_from_def({r.ref_base, static_cast<uint16_t>(x->def_ptr)});
  if (x->def_ptr == 0 || x->def_ptr <= -256) return "";
  xref_def_t d = xref_get_definition(r);
  xref_defs_struct *dx = xref_def_record(d);
  return dx != nullptr && dx->def_name != nullptr ? dx->def_name : "";
}

}  // namespace

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

void process_info() {
  // Without line and column data, the line table must be built and the source file open before
  // this point, as names and lines are both taken from positions.
  xref_info_struct *t = xref_table;
  definitions.assign(size_t(t->num_defs) + 1, def_refs{DEF_NULL, nullptr, "", 0});
  externals.assign(size_t(t->num_ext_syms_ref) + 1, ext_refs{EXT_NULL, nullptr, false, ""});
  for (uint32_t i = 1; i <= t->num_ext_syms_ref; ++i) externals[i].ext = {t, static_cast<uint16_t>(i)};
  for (uint32_t i = 1; i <= t->num_defs; ++i) {
    xref_def_t d = {t, static_cast<uint16_t>(i)};
    def_refs &e = definitions[i];
    e.def = d;
    // cut makes a copy, which is needed because the next lookup may reuse the static name buffer.
    e.def_name = cut(name_from_def(d));
    e.def_line = get_def_src_line(d);
    int parent = t->symbol_def_table[i].def_parent;
    // A negative parent is the number of an external, negated. The first definition found under it
    // supplies the name if it is a completion; a later reference replaces that name.
    if (parent < 0 && -parent <= t->num_ext_syms_ref) {
      ext_refs &x = externals[static_cast<size_t>(-parent)];
      if (!x.has_name) {
        x.has_name = true;
        x.extern_name = t->symbol_def_table[i].def_kind == COMPLETION_DEF ? e.def_name : "";
      }
    }
  }
  for (uint32_t i = 1; i <= t->num_refs; ++i) {
    xref_ref_t r = {t, i};
    if (xref_ref_is_data_flow_marker(r)) continue;
    // The sign selects the table: 7 adds the reference to definitions[7], -3 adds it to
    // externals[3], and 0 adds it to neither.
    int d = t->symbol_ref_table[i].def_ptr;
    if (d > 0 && d <= t->num_defs) {
      definitions[static_cast<size_t>(d)].ref_list = xref_ref_list_add(definitions[static_cast<size_t>(d)].ref_list, t, i);
    } else if (d < 0 && d >= -255 && -d <= t->num_ext_syms_ref) {
      ext_refs &x = externals[static_cast<size_t>(-d)];
      x.has_name = true;
      x.extern_name = cut(name_from_ref(r));
      x.ref_list = xref_ref_list_add(x.ref_list, t, i);
    }
  }
  if (!sort_entries) return;
  // Slot 0 stays in place. Equal names, such as overloads, are ordered by their position in the
  // source.
  if (t->num_defs >= 2)
    std::stable_sort(definitions.begin() + 1, definitions.end(), [](const def_refs &a, const def_refs &b) {
      int c = std::strcmp(a.def_name.c_str(), b.def_name.c_str());
      if (c != 0) return c < 0;
      return a.def.def_base->symbol_def_table[a.def.def_index].def_loc <
             b.def.def_base->symbol_def_table[b.def.def_index].def_loc;
    });
  size_t last = std::min<size_t>(t->num_ext_syms_ref, 256);
  if (last >= 2)
    std::stable_sort(externals.begin() + 1, externals.begin() + 1 + static_cast<long>(last),
                     [](const ext_refs &a, const ext_refs &b) { return a.extern_name < b.extern_name; });
}

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

namespace {

// Indexed by definition kind. Each text is 17 characters wide; with 21 columns for the name and 11
// for the line number, the references start at column 49.
const char *const kind_texts[] = {
    "exception        ", "subprogram       ", "subprogram body  ", "lib subprogram   ", "library subp body",
    "type             ", "subtype          ", "derived type     ", "object           ", "task             ",
    "package          ", "package body     ", "library package  ", "lib package body ", "parameter        ",
    "completion       ", "access type      ", "label            ", "subp subunit     ", "package subunit  ",
    "task subunit     ", "protected subunit", "protected        ", "task body        ", "protected body   ",
    "package rename   ", "enum literal     ", "array type       ", "record type      ", "subprogram rename",
    "array object     ", "var renmae       ", "record object    ", "exception        ", "exception rename ",
    "constant object  ", "access object    "};

void print_spaces(int n) {
  for (int i = 0; i < n; ++i) std::fputc(' ', listing_file);
}

// A name of 21 or more characters gets a line to itself, and the next line is indented so that the
// following column still starts at 21.
void print_symbol_name(const std::string &name) {
  std::fputs(name.c_str(), listing_file);
  if (name.size() >= 21) {
    std::fputc('\n', listing_file);
    print_spaces(21);
  } else {
    print_spaces(21 - static_cast<int>(name.size()));
  }
}

void print_def_kind(int kind) {
  if (kind >= 0 && kind <= 36)
    std::fputs(kind_texts[kind], listing_file);
  else
    std::fputs("unknown kind ", listing_file);
}

// Columns taken by a line number and the blank after it: 120 takes 4.
int number_width(long line) {
  if (line <= 9) return 2;
  if (line <= 99) return 3;
  if (line <= 999) return 4;
  if (line <= 9999) return 5;
  return 6;
}

void print_refs(xref_ref_list_ptr list) {
  int column = 49;
  long previous = -1;
  for (xref_ref_node_struct *n = list != nullptr ? list->first : nullptr; n != nullptr; n = n->next) {
    long line = get_ref_src_line(n->ref);
    if (line == previous) continue;
    previous = line;
    if (column > 70) {
      std::fputc('\n', listing_file);
      print_spaces(49);
      column = 49;
    }
    bool star = xref_ref_is_assignable(n->ref) || xref_ref_prefix_is_assigned(n->ref);
    std::fprintf(listing_file, star ? "%ld* " : "%ld ", line);
    column += number_width(line) + (star ? 1 : 0);
  }
}

void print_local_symbol(const def_refs &e) {
  print_symbol_name(e.def_name);
  print_def_kind(xref_def_kind(e.def));
  std::fprintf(listing_file, "%5d      ", static_cast<int>(e.def_line));
  print_refs(e.ref_list);
  std::fputc('\n', listing_file);
}

void print_external_symbol(const ext_refs &e) {
  xref_ext_syms_struct *x = xref_ext_record(e.ext);
  if (x == nullptr) return;
  int f = x->ext_src_file;
  // Checked before ext_file_number is indexed with f. The message is given for the first such
  // external, while the others are left out silently.
  if (f >= 256) {
    if (!max_ext_reported) std::fprintf(stderr, "exceeded maximum number of external files %d\n", f);
    max_ext_reported = true;
    return;
  }
  const char *full = f >= 1 && f <= num_ext_file_names ? ext_file_names[f] : nullptr;
  std::string tail = full != nullptr ? extract_file_name(full) : "";
  int n = ext_file_number[f];
  // Width of the file text beyond "#", one digit and ":". For file 12 and a name of 10 characters,
  // a is 11 and 14 blanks follow, which brings the references to column 49 as for local symbols.
  int a = static_cast<int>(tail.size()) + (n > 9 ? 1 : 0) + (n > 99 ? 1 : 0);
  print_symbol_name(e.extern_name);
  bool far = a > 24;
  if (!far) {
    std::fprintf(listing_file, "#%d:%s", n, tail.c_str());
    print_spaces(25 - a);
  } else {
    std::fputs("external", listing_file);
    print_spaces(24);
  }
  print_refs(e.ref_list);
  std::fputc('\n', listing_file);
  if (far) std::fprintf(listing_file, "from file %d:%s\n", n, tail.c_str());
}

bool printable_ext(size_t j) { return externals[j].has_name && !externals[j].extern_name.empty(); }

}  // namespace

// Merges the two sorted tables into one alphabetical list. Locals Main and Swap with externals Put
// and Text come out as Main, Put, Swap, Text; on equal names the local one is first.
void print_xref_listing() {
  std::fprintf(listing_file, "NAME                 KIND/FILE            DEF    REFERENCES (* if assigned)\n%s\n",
               std::string(75, '-').c_str());
  // process_info must have run: its filler in slot 0 keeps size() - 1 from wrapping around. 255 is
  // also the highest external number that process_info accepts from a reference.
  size_t ext_limit = std::min<size_t>(externals.size() - 1, 255);
  size_t j = 1;
  for (size_t i = 1; i < definitions.size(); ++i) {
    const def_refs &d = definitions[i];
    while (j <= ext_limit && std::strcmp(externals[j].extern_name.c_str(), d.def_name.c_str()) < 0) {
      if (printable_ext(j)) print_external_symbol(externals[j]);
      ++j;
    }
    // Completions are left out here; their names may already appear through the external they
    // belong to.
    if (xref_def_kind(d.def) != COMPLETION_DEF) print_local_symbol(d);
  }
  for (; j <= ext_limit; ++j)
    if (printable_ext(j)) print_external_symbol(externals[j]);
}

// Works straight from the given table in number order, without the sorted entries. Without line
// and column data the walker should be reset first if earlier lookups have moved it.
void print_xref_names(FILE *out, xref_info_struct *t) {
  for (uint32_t i = 1; i <= t->num_defs; ++i) {
    xref_def_t d = {t, static_cast<uint16_t>(i)};
    std::fprintf(out, "%d:%s\n", static_cast<int>(get_def_src_line(d)), name_from_def(d));
  }
}
