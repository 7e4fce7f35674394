// Reading the binary cross-reference files and names files into the
// tables of the library's source records, completion linking, external
// file names, link resolution, emptying and the table report.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diag.h"
#include "filekind.h"
#include "heap.h"
#include "host.h"
#include "info.h"
#include "options.h"
#include "search.h"
#include "xref.h"

// Loads a source's cross-reference file into memory and ties its table to the tables of other
// sources. Work enters at xref_read_file, which finds the source record, has the file made when it
// is missing or older than the source, fills the header and arrays, links completions and goes on
// to the needed units. Links between tables are plain numbers that xref_follow_def_link resolves,
// reading the other table on demand, so reading and link following call each other. The visited
// sources in read_walk keep that recursion finite. Names in external links are looked up from
// brs_current_lib.
brs_opts_struct brs_opts = {};

// Prints to stderr only while brso_vverb is set, so callers need no test of their own.
void vverb(const char *format, ...) {
  if (!brs_opts.brso_vverb) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}
lib_info_struct *brs_master_lib = nullptr;
// Starting point for looking up the sources named by external links. While it is null such links
// resolve to DEF_NULL, so xref_read_file fills it with the first library it is given.
lib_info_struct *brs_current_lib = nullptr;
brs_find_construct_scope_enum brs_current_find_construct_scope = BRS_FILE_ONLY;

namespace {

// Neither routine pointer is ever null: the setup functions put the default back when handed null,
// so the callers can call through without a test.
xref_msg_routine_t msg_routine = xref_callb_message_default;
xref_make_xref_routine_t make_xref_routine = xref_callb_make_xref_file_default;

// Sources whose file is being read in the current walk over needed units;
// each is read at most once per walk even when its table stays empty.
std::vector<source_info_struct *> read_walk;
// Nesting level of xref_read_file. Only the outermost call, at level 0, may empty read_walk; a
// nested call doing so would let sources that need each other be read in an endless circle.
int read_depth = 0;

// Libraries whose information files have been read in this set-up. The
// library's lib_modified flag is set as well, but a library opened without
// ADA.LIB starts with it set, so it cannot serve as the mark alone.
std::vector<lib_info_struct *> info_read_libs;

// Compares record addresses, so two records for the same file count as different sources.
bool in_walk(source_info_struct *s) {
  for (source_info_struct *x : read_walk)
    if (x == s) return true;
  return false;
}

// Builds the full path of a file that belongs to a source, taken relative to the path of the
// source's library. The name lives on a temporary heap, so the path is copied into a string before
// that heap is given back.
std::string derived(source_info_struct *source, file_kind_enum kind) {
  heap_struct *heap = mr_new_heap();
  char *name = derivative_filename(source, kind, heap);
  char buffer[HOST_MAX_PATH];
  const char *lib_path = source->lib_info != nullptr ? lti_lib_path(source->lib_info) : "";
  full_path_name(lib_path, name != nullptr ? name : "", buffer);
  std::string result = buffer;
  mr_return_heap(heap);
  return result;
}


// Size of the whole file, with the read position put back where it was. It returns -1 when the
// position or the end can't be reached, and xref_get_info then leaves out its size check.
long file_size(FILE *f) {
  long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return size;
}

// Leaves the list head null, so the table can be cleared again or given a new list straight away.
void free_pages(xref_info_struct *t) {
  xref_page_boundry_struct *p = t->page_boundry_list;
  while (p != nullptr) {
    xref_page_boundry_struct *n = p->next_page_boundry;
    std::free(p);
    p = n;
  }
  t->page_boundry_list = nullptr;
}

void free_completions(xref_info_struct *t) {
  xref_comps_struct *c = t->external_completions;
  while (c != nullptr) {
    xref_comps_struct *n = c->next_completion;
    std::free(c);
    c = n;
  }
  t->external_completions = nullptr;
}

// Finds the page of item i by adding up the per-page counts until they reach i. Items count from 1
// and pages from 0: with boundaries of 10 and 5 definitions, number 10 is on page 0, number 11 on
// page 1 and number 16, past both sums, on page 2. Without boundaries the answer is page 0.
uint32_t page_of(const xref_info_struct *t, uint32_t i, bool defs) {
  uint32_t sum = 0, page = 0;
  for (const xref_page_boundry_struct *p = t->page_boundry_list; p != nullptr; p = p->next_page_boundry) {
    sum += defs ? p->no_of_prev_defs : p->no_of_prev_refs;
    if (i <= sum) return page;
    ++page;
  }
  return page;
}

void read_error() { external_err(false, "Error reading field"); }

}  // namespace

uint32_t xref_def_page(const xref_info_struct *table, uint32_t i) { return page_of(table, i, true); }
uint32_t xref_ref_page(const xref_info_struct *table, uint32_t i) { return page_of(table, i, false); }

// ---------------------------------------------------------------------------
// Callbacks
// ---------------------------------------------------------------------------

void xref_callb_message_default(const char *message) { std::fprintf(stderr, "%s\n", message); }
// Does nothing, so unless a routine is installed, read_single just finds the file still missing or
// old when it tries to open it again.
void xref_callb_make_xref_file_default(lib_info_struct *, const char *) {}
void xref_callb_message(const char *message) { msg_routine(message); }
void xref_callb_make_xref_file(lib_info_struct *lib, const char *file_name) { make_xref_routine(lib, file_name); }
void xref_callb_setup_message(xref_msg_routine_t routine) {
  msg_routine = routine != nullptr ? routine : xref_callb_message_default;
}
void xref_callb_setup_make_xref_file(xref_make_xref_routine_t routine) {
  make_xref_routine = routine != nullptr ? routine : xref_callb_make_xref_file_default;
}

// ---------------------------------------------------------------------------
// Header and arrays
// ---------------------------------------------------------------------------

xref_info_struct *xref_get_info(FILE *file, xref_info_struct *table) {
  // The first word tells the two file forms apart. If its top bit is set the file is in the long
  // form, with 32-bit positions, and the real source length follows in the next word. Otherwise
  // the word itself is the length and positions take 16 bits.
  uint32_t first;
  // Zeroing the counts first means that every failure below leaves a table that claims no entries.
  table->source_length = 0;
  table->num_pages = table->num_defs = table->num_ext_syms_ref = 0;
  table->num_refs = 0;
  free_pages(table);
  long size = file_size(file);
  if (!xref_read_u32(file, &first)) return table;  // empty file: empty table
  // The option is only ever switched on here, and it stays on for later files. xref_get_defs and
  // xref_get_refs take the entry width from it, so it has to agree with the form of the file.
  if (cdrv_opts.use_xr_line_col) brs_opts.use_xr_line_col = true;
  bool long_form = static_cast<int32_t>(first) < 0;
  if (long_form && !brs_opts.use_xr_line_col) {
    external_err(false, "Xref file was generated from different versions %d.", static_cast<int32_t>(first));
    return nullptr;
  }
  if (!long_form && brs_opts.use_xr_line_col) {
    // Its positions are character offsets, not lines and columns.
    external_err(false, "Xref file was generated from different versions %d.", static_cast<int32_t>(first));
    return nullptr;
  }
  uint32_t length = first;
  // The header fields must be read in exactly this order; the || chain stops at the first one that
  // is cut short.
  uint16_t pages, defs, exts;
  uint32_t refs;
  if ((long_form && !xref_read_u32(file, &length)) || !xref_read_u16(file, &pages) || !xref_read_u16(file, &defs) ||
      !xref_read_u16(file, &exts) || !xref_read_u32(file, &refs)) {
    read_error();
    return nullptr;
  }
  // The counts must fit the file before anything is allocated from them.
  uint64_t implied = (long_form ? 4u : 0u) + XREF_HEADER_BYTES + (pages > 1 ? uint64_t(pages - 1) * XREF_PAGE_BYTES : 0) +
                     uint64_t(defs) * xref_def_bytes(long_form) + uint64_t(exts) * XREF_EXT_BYTES +
                     uint64_t(refs) * xref_ref_bytes(long_form);
  // The sums are done in 64 bits so that large counts can't wrap round and pass. Page records are
  // one fewer than pages: 3 pages have 2 records, while 0 or 1 pages have none. Extra bytes after
  // the table are accepted.
  if (size >= 0 && implied > static_cast<uint64_t>(size)) {
    read_error();
    return nullptr;
  }
  // Appending through a tail pointer keeps the records in file order, which page_of relies on when
  // it adds them up.
  xref_page_boundry_struct **tail = &table->page_boundry_list;
  for (uint32_t k = 1; k < pages; ++k) {
    auto *p = static_cast<xref_page_boundry_struct *>(std::calloc(1, sizeof(xref_page_boundry_struct)));
    if (p == nullptr || !xref_read_u16(file, &p->no_of_prev_defs) || !xref_read_u16(file, &p->no_of_prev_refs)) {
      // This record is not yet on the list, so it is freed by itself before free_pages takes care
      // of the earlier ones.
      std::free(p);
      free_pages(table);
      read_error();
      return nullptr;
    }
    *tail = p;
    tail = &p->next_page_boundry;
  }
  // The counts are stored only once all page records are in, as the array readers take their loop
  // limits from them.
  table->source_length = static_cast<int32_t>(length);
  table->num_pages = pages;
  table->num_defs = defs;
  table->num_ext_syms_ref = exts;
  table->num_refs = refs;
  return table;
}

// Must follow xref_get_info on the same stream: it carries on from the position after the page
// records and uses the counts and page list found there. The caller owns the returned array.
xref_defs_struct *xref_get_defs(FILE *file, xref_info_struct *table, bool adjust_srcpos) {
  // Definitions are numbered from 1, so there is one extra slot and slot 0 stays zero. The extra
  // slot also asks for memory when there are no definitions, which lets xref_read_arrays take a
  // null result as failure. Zeroed memory makes "no completion" and "no name" the starting state.
  auto *defs = static_cast<xref_defs_struct *>(std::calloc(size_t(table->num_defs) + 1, sizeof(xref_defs_struct)));
  if (defs == nullptr) return nullptr;
  bool long_form = brs_opts.use_xr_line_col;
  for (uint32_t i = 1; i <= table->num_defs; ++i) {
    uint16_t parent, pos16 = 0;
    uint32_t pos = 0;
    uint8_t kind;
    if (!xref_read_u16(file, &parent) || !(long_form ? xref_read_u32(file, &pos) : xref_read_u16(file, &pos16)) ||
        !xref_read_u8(file, &kind)) {
      std::free(defs);
      read_error();
      return nullptr;
    }
    xref_defs_struct &d = defs[i];
    d.def_parent = static_cast<int16_t>(parent);
    d.def_loc = long_form ? pos : pos16;
    // Short positions restart on each page of 65536 characters. A definition on page 1 with a
    // stored position of 100 becomes 65536 + 100 = 65636. The long form needs no such step.
    if (!long_form && adjust_srcpos && table->num_pages > 1) d.def_loc += xref_def_page(table, i) * 65536u;
    d.def_kind = static_cast<int8_t>(kind);
  }
  return defs;
}

// Reads the pairs that external links refer to: the number of a file in the source's dependency
// list, and in ref_loc the number of a definition in that file's table. Slot 0 is unused, as in
// the other arrays.
xref_ext_syms_struct *xref_get_ext_symbols(FILE *file, uint16_t num_exts) {
  auto *exts = static_cast<xref_ext_syms_struct *>(std::calloc(size_t(num_exts) + 1, sizeof(xref_ext_syms_struct)));
  if (exts == nullptr) return nullptr;
  for (uint32_t i = 1; i <= num_exts; ++i) {
    if (!xref_read_u16(file, &exts[i].ext_src_file) || !xref_read_u16(file, &exts[i].ref_loc)) {
      std::free(exts);
      read_error();
      return nullptr;
    }
  }
  return exts;
}

// Works like xref_get_defs, but finds pages through the reference counts of the page records. It
// must come last, since the references follow the external symbols in the file.
xref_refs_struct *xref_get_refs(FILE *file, xref_info_struct *table, bool adjust_srcpos) {
  auto *refs = static_cast<xref_refs_struct *>(std::calloc(size_t(table->num_refs) + 1, sizeof(xref_refs_struct)));
  if (refs == nullptr) return nullptr;
  bool long_form = brs_opts.use_xr_line_col;
  for (uint32_t i = 1; i <= table->num_refs; ++i) {
    uint16_t ptr, pos16 = 0;
    uint32_t pos = 0;
    uint8_t kind;
    if (!xref_read_u16(file, &ptr) || !(long_form ? xref_read_u32(file, &pos) : xref_read_u16(file, &pos16)) ||
        !xref_read_u8(file, &kind)) {
      std::free(refs);
      read_error();
      return nullptr;
    }
    xref_refs_struct &r = refs[i];
    r.def_ptr = static_cast<int16_t>(ptr);
    r.ref_loc = long_form ? pos : pos16;
    if (!long_form && adjust_srcpos && table->num_pages > 1) r.ref_loc += xref_ref_page(table, i) * 65536u;
    r.ref_kind = static_cast<int8_t>(kind);
  }
  return refs;
}

// Expects a table that has already been cleared: the array pointers are overwritten without being
// freed, and a pointer left from an earlier read would hide a failure. An empty file gives true
// with null arrays, so users must test the arrays as well as the result.
bool xref_read_arrays(FILE *file, xref_info_struct *table, bool adjust_srcpos) {
  if (xref_get_info(file, table) == nullptr) {
    xref_clear_table(table);
    return false;
  }
  if (table->num_pages == 0 && table->num_defs == 0 && table->num_ext_syms_ref == 0 && table->num_refs == 0 &&
      table->source_length == 0)
    return true;  // empty
  table->symbol_def_table = xref_get_defs(file, table, adjust_srcpos);
  // Each array is read only if the one before it succeeded, because the stream would otherwise
  // stand at the wrong place. The last pointer alone therefore shows whether all three were read.
  if (table->symbol_def_table != nullptr) table->external_symbol_table = xref_get_ext_symbols(file, table->num_ext_syms_ref);
  if (table->external_symbol_table != nullptr) table->symbol_ref_table = xref_get_refs(file, table, adjust_srcpos);
  if (table->symbol_ref_table == nullptr) {
    // A table without its arrays reads as empty.
    xref_clear_table(table);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Emptying
// ---------------------------------------------------------------------------

void xref_clear_table(xref_info_struct *t) {
  if (t == nullptr) return;
  // The page list and the completion list each have their own free function; the arrays are single
  // blocks. Names in def_name are not freed, as they come from the names records and not from this
  // table.
  free_pages(t);
  std::free(t->symbol_def_table);
  std::free(t->external_symbol_table);
  std::free(t->symbol_ref_table);
  free_completions(t);
  t->source_length = 0;
  t->num_pages = t->num_defs = t->num_ext_syms_ref = 0;
  t->num_refs = 0;
  // The back pointer goes too, so whoever refills the table has to set source_info again before
  // external links can be followed.
  t->source_info = nullptr;
  t->symbol_def_table = nullptr;
  t->external_symbol_table = nullptr;
  t->symbol_ref_table = nullptr;
  t->symbol_defs = nullptr;
  t->external_symbols = nullptr;
  t->symbol_refs = nullptr;
  t->timestamp = 0;
}

// Takes either the source record itself or a library and file name to find it by. With neither, or
// with an unknown name, nothing happens.
void xref_clear(lib_info_struct *lib, const char *filename, source_info_struct *source_info) {
  if (source_info == nullptr && lib != nullptr && filename != nullptr) source_info = lti_lib_source_info(filename, lib);
  if (source_info == nullptr) return;
  xref_info_struct *t = lti_source_xref(source_info);
  if (t == nullptr) return;
  // Tables of empty files keep no arrays; clearing them is harmless.
  xref_clear_table(t);
}

namespace {
void clear_lib_tables(lib_info_struct *lib) {
  if (lib == nullptr || lti_lib_source_hashtbl(lib) == nullptr) return;
  source_hashtbl_iterator it;
  lbh_start_source_hashtbl_iter_over(&it, lti_lib_source_hashtbl(lib));
  while (source_info_struct *s = lbh_get_next_hashtbl_source_info(&it)) xref_clear(lib, nullptr, s);
}
}  // namespace

// Clears the tables of the library and then those of the libraries on its path.
void xref_clear_all(lib_info_struct *lib_info) {
  if (lib_info == nullptr) return;
  clear_lib_tables(lib_info);
  path_struct *it;
  start_path_iter_over(&it, lti_lib_path_list(lib_info));
  path_kind_enum kind;
  lib_info_struct *plib;
  while (get_next_path(&it, &kind, &plib) != nullptr) {
    // Entries of kind LPATH and entries without a library have no tables to clear, and the library
    // itself was done above.
    if (kind == LPATH || plib == nullptr || plib == lib_info) continue;
    clear_lib_tables(plib);
  }
}

// ---------------------------------------------------------------------------
// Link resolution and completions
// ---------------------------------------------------------------------------

xref_def_t xref_follow_def_link(xref_def_link_t link, xref_info_struct *base) {
  // The sign chooses the meaning of a link: 0 is no definition, a positive number is a definition
  // in this table, and a negative one leads to another table.
  if (base == nullptr || link == 0) return DEF_NULL;
  if (link > 0) {
    if (link > base->num_defs || base->symbol_def_table == nullptr) return DEF_NULL;
    return {base, static_cast<uint16_t>(link)};
  }
  int m = -static_cast<int>(link);
  const char *name = "";
  int number = 0;
  // Negative links number the external symbols first and the completions after them. With 3
  // external symbols, -2 is external symbol 2, while -5 gives k = 5 - 3 = 2, the second completion
  // in the list.
  if (m > base->num_ext_syms_ref) {
    int k = m - base->num_ext_syms_ref;
    xref_comps_struct *c = base->external_completions;
    for (int i = 1; c != nullptr && i < k; ++i) c = c->next_completion;
    if (c == nullptr || c->comp_source == nullptr) return DEF_NULL;
    name = lti_source_name(c->comp_source);
    number = c->comp_index;
  } else {
    if (base->external_symbol_table == nullptr) return DEF_NULL;
    const xref_ext_syms_struct &e = base->external_symbol_table[m];
    number = e.ref_loc;
    if (e.ext_src_file < 1 || e.ext_src_file > XREF_MAX_EXT_FILES || base->source_info == nullptr) return DEF_NULL;
    alt_source_info_struct *it;
    start_alt_source_info_iter_over(&it, lti_source_srcdep_list(base->source_info));
    alt_source_info_struct *rec = nullptr;
    // The file number counts from 1, so the list is stepped that many times; a list that is too
    // short gives DEF_NULL.
    for (int i = 1; i <= e.ext_src_file; ++i) {
      rec = get_next_alt_source_info(&it);
      if (rec == nullptr) break;
    }
    if (rec == nullptr) return DEF_NULL;
    name = lti_alt_source_name(rec);
  }
  if (name == nullptr || name[0] == '\0' || brs_current_lib == nullptr) return DEF_NULL;
  // Makes sure the other table is loaded before its pointer is taken, since reading can replace
  // records and tables. Within a walk this may start reading further sources.
  if (!xref_read_file(brs_current_lib, name, nullptr)) return DEF_NULL;
  source_info_struct *s = lti_path_source_info(name, brs_current_lib);
  if (s == nullptr) {
    std::fprintf(stderr, "No source_info in xref_follow_def_link for %s\n", name);
    return DEF_NULL;
  }
  xref_info_struct *t = lti_source_xref(s);
  // A true result from xref_read_file does not promise a filled table: the file may be empty, or
  // the source may have been visited earlier in this walk without success. Hence the tests on the
  // array and the range.
  if (t == nullptr || number < 1 || number > t->num_defs || t->symbol_def_table == nullptr) return DEF_NULL;
  return {t, static_cast<uint16_t>(number)};
}

// A COMPLETION_DEF entry is a marker: its parent is the definition being completed, and the entry
// right after it is the completing one. A marker at 7 with parent 3 sets def_completion of
// definition 3 to 8. The loop stops one short of the end because a marker in the last slot has
// nothing after it.
void xref_link_local_completions(xref_info_struct *t) {
  if (t->symbol_def_table == nullptr) return;
  for (uint32_t k = 1; k + 1 <= t->num_defs; ++k) {
    xref_defs_struct &d = t->symbol_def_table[k];
    if (d.def_kind != COMPLETION_DEF) continue;
    if (d.def_parent >= 0) {
      if (d.def_parent >= 1 && d.def_parent <= t->num_defs)
        t->symbol_def_table[d.def_parent].def_completion = static_cast<int16_t>(k + 1);
    }
  }
}

namespace {
// Handles the markers whose parent lies in another table, after the local ones. The other table
// gets a completion entry pointing back to this source, and its definition gets the negative link
// that names the entry. t->source_info must be set beforehand, both for following the links and
// for the entry itself.
void link_completions(xref_info_struct *t) {
  xref_link_local_completions(t);
  if (t->symbol_def_table == nullptr) return;
  for (uint32_t k = 1; k + 1 <= t->num_defs; ++k) {
    xref_defs_struct &d = t->symbol_def_table[k];
    if (d.def_kind != COMPLETION_DEF || d.def_parent >= 0) continue;
    xref_def_t target = xref_follow_def_link(d.def_parent, t);
    if (def_null(target) || target.def_base == t) continue;
    xref_info_struct *other = target.def_base;
    // Numbers the entry the way xref_follow_def_link counts. If the other table has 4 external
    // symbols and one completion, a new entry gets number 6 and the link -6, which resolves as 6 -
    // 4 = 2, the second entry.
    int number = other->num_ext_syms_ref + 1;
    xref_comps_struct **tail = &other->external_completions;
    bool already = false;
    while (*tail != nullptr) {
      // Reading this source again finds its old entry and reuses its number, so the list holds no
      // duplicates and earlier links stay valid.
      if ((*tail)->comp_source == t->source_info && (*tail)->comp_index == k + 1) already = true;
      if (already) break;
      tail = &(*tail)->next_completion;
      ++number;
    }
    // def_completion is a 16-bit signed field, so a larger number could not be stored as a
    // negative link.
    if (number > 32767) continue;  // beyond what a link can name
    if (!already) {
      auto *c = static_cast<xref_comps_struct *>(std::calloc(1, sizeof(xref_comps_struct)));
      if (c == nullptr) continue;
      c->comp_source = t->source_info;
      c->comp_index = static_cast<uint16_t>(k + 1);
      *tail = c;
    }
    other->symbol_def_table[target.def_index].def_completion = static_cast<int16_t>(-number);
  }
}
}  // namespace

// ---------------------------------------------------------------------------
// Names file and external file names
// ---------------------------------------------------------------------------

namespace {
// One text line, cut to `max` characters; false at the end of the file.
bool read_text_line(FILE *f, std::string *line, size_t max) {
  line->clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    // Characters past the limit are dropped but still consumed, so the next call starts on the
    // next line.
    if (line->size() < max) line->push_back(static_cast<char>(c));
  }
  return any;
}
}  // namespace

// Gives the definitions their names from lines such as "12:Foo", one line for each definition that
// is not a completion marker, in table order. The table must be loaded first, because its kinds
// decide which entries have a line. A file that ends early leaves the remaining names unset.
bool xref_get_xrn_names(xref_info_struct *t, source_info_struct *src_info) {
  if (src_info == nullptr || t->symbol_def_table == nullptr) return false;
  std::string path = derived(src_info, Xref_names);
  FILE *f = std::fopen(path.c_str(), "r");
  if (f == nullptr) {
    std::printf("Unable to open xrn file  for reading\n");
    return false;
  }
  bool marker_pending = false;
  std::string line;
  for (uint32_t i = 1; i <= t->num_defs; ++i) {
    if (t->symbol_def_table[i].def_kind == COMPLETION_DEF) {
      marker_pending = true;
      continue;
    }
    // Reading the line before checking its form keeps file and table in step: a malformed line
    // costs only one definition its name.
    if (!read_text_line(f, &line, 1000)) break;
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    char *end = nullptr;
    long number = std::strtol(line.c_str(), &end, 10);
    // The number must reach right up to the colon, so "12x:Foo" is skipped.
    if (end != line.c_str() + colon) continue;
    std::string name = line.substr(colon + 1);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (name.empty()) continue;
    if (name.size() > 199) name.resize(199);
    xrn_info_struct *x = lti_new_xrn_info(name.c_str(), static_cast<int16_t>(i), static_cast<int32_t>(number), src_info);
    t->symbol_def_table[i].def_name = lti_xrn_name(x);
    // A marker has no line of its own and shares the name of the definition right after it.
    if (marker_pending && i >= 2) t->symbol_def_table[i - 1].def_name = lti_xrn_name(x);
    marker_pending = false;
  }
  std::fclose(f);
  return true;
}

// Fills ext_file_names from slot 1 and returns the number of names. The array needs
// XREF_MAX_EXT_FILES + 1 slots, and the caller must free each name.
int get_ext_file_names(source_info_struct *source_info, char **ext_file_names) {
  if (source_info == nullptr) return 0;
  std::string path;
  // An information file already recorded for the source takes precedence over the derived name.
  char *existing = lti_source_existing_info_file(source_info);
  if (existing != nullptr)
    path = existing;
  else
    path = derived(source_info, Info);
  FILE *f = std::fopen(path.c_str(), "r");
  if (f == nullptr) {
    external_err(false, "Unable to open info file  for reading");
    return 0;
  }
  int count = 0;
  char token[TF_BUFFER_SIZE + 8];
  char rest[TF_BUFFER_SIZE + 8];
  while (count < XREF_MAX_EXT_FILES) {
    tf_return_enum r = get_nw_token(token, f);
    if (r == TF_EOF) break;
    if (std::strcmp(token, "SRCDEP:") != 0) continue;
    r = get_restof_line(rest, f);
    if (r != TF_OK || rest[0] == '\0') {
      std::printf("read error\n");
      continue;
    }
    ++count;
    ext_file_names[count] = strdup(rest);
  }
  std::fclose(f);
  return count;
}

// ---------------------------------------------------------------------------
// Reading one table
// ---------------------------------------------------------------------------

namespace {

// Does the work of xref_read_file for one source, then reads the sources its units need. It relies
// on its caller to manage read_walk.
bool read_single(lib_info_struct *lib, const char *source_file_name, source_info_struct *source_info) {
  if (source_info == nullptr) source_info = lti_path_source_info(source_file_name, lib);
  if (source_info == nullptr) {
    vverb("Reopening the library for file %s\n", source_file_name);
    // The library may have gained the source since it was opened, so it is reopened and searched
    // once more before giving up.
    lti_reopen_one_library(lib);
    source_info = lti_path_source_info(source_file_name, lib);
    if (source_info != nullptr) {
      brs_setup_info_files(lib);
    } else {
      external_err(false, "No info file for source file %s in xref_read_file. %s", source_file_name,
                   "Attempting to auto register if -sr");
      return false;  // registering unknown sources is not offered here
    }
  }
  xref_info_struct *t = lti_source_xref(source_info);
  if (t == nullptr) return false;
  std::string xref_name = derived(source_info, Xref);
  int64_t mtime = file_last_mod_time(xref_name.c_str());
  // A table is reused while its file time is unchanged. An empty table has length 0 and never
  // passes this test, so for such sources only read_walk prevents a second read in the same walk.
  if (t->source_length > 0 && t->timestamp == mtime && mtime != 0) return true;
  if (in_walk(source_info)) return true;  // being read further up this walk
  read_walk.push_back(source_info);

  vverb("About to read xref file for %s\n", source_file_name);
  char *src_full = lti_source_file_name(source_info);
  int64_t src_time = file_last_mod_time(src_full);
  FILE *f = nullptr;
  // A file time of 0 is treated as "no file". A missing source also has time 0, so its
  // cross-reference file is then accepted whatever its age.
  if (mtime != 0 && mtime >= src_time) f = std::fopen(xref_name.c_str(), "rb");
  if (f == nullptr) {
    const char *word = mtime == 0 ? "No" : "Old";
    if (mtime != 0 && mtime >= src_time) word = "No";
    vverb("%s xref file for %s -- Analyzing it now ... %s\n", word, source_file_name,
          "unless -nc or no source or source in other library.");
    char text[2 * HOST_MAX_PATH];
    if (brs_opts.brso_no_recomp)
      std::snprintf(text, sizeof text, "%s xref file for %s -- rerun without -nc or recompile", word, source_file_name);
    else
      std::snprintf(text, sizeof text, "%s xref file for %s -- Analyzing it now...", word, source_file_name);
    xref_callb_message(text);
    // The file is made only if recompiling is allowed, the source exists and it belongs to the
    // current library.
    if (!brs_opts.brso_no_recomp && src_time != 0 && lti_source_lib_info(source_info) == lti_current_lib()) {
      xref_callb_make_xref_file(lti_source_lib_info(source_info), source_file_name);
      xref_callb_message("Analyze finished.");
    }
    // Opens whatever is there now, so if nothing was analyzed, an old file is still used rather
    // than no table at all.
    f = std::fopen(xref_name.c_str(), "rb");
    if (f == nullptr) {
      if (brs_opts.brso_vverb) {
        int err = errno;
        std::fprintf(stderr, "Unable to open xref file %s for source %s, error %d\n", xref_name.c_str(),
                     source_file_name, err);
        std::perror("perror says fopen failed");
        char cwd[201];
        if (getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';
        std::fprintf(stderr, "Current working directory is %s", cwd);
      }
      return false;
    }
    // Making the file can replace the source's record in the library, so it is looked up again,
    // and the time is taken afresh for the timestamp stored below.
    source_info_struct *again = lti_lib_source_info(lti_source_name(source_info), lti_source_lib_info(source_info));
    if (again != nullptr && again != source_info) {
      vverb("source_info changed once for %s after reading xref\n", source_file_name);
      source_info = again;
      t = lti_source_xref(source_info);
    }
    mtime = file_last_mod_time(xref_name.c_str());
  }

  lib_info_struct *own = lti_source_lib_info(source_info);
  // Following external links needs the source's dependency list, so the information files come
  // first. A missing one is reported, but the table is still read.
  if (!lti_source_info_file_read(source_info) && own != nullptr && !brs_info_files_read(own)) brs_setup_info_files(own);
  lti_read_info_file(source_info, false, false);
  if (!lti_source_info_file_read(source_info))
    external_err(false, "No info file for source file %s in xref_read_single_file. %s", source_file_name,
                 "Externals references won't be found");
  // Reading the information file may give the source a fresh table.
  t = lti_source_xref(source_info);
  if (t == nullptr) {
    std::fclose(f);
    return false;
  }

  // Frees what an earlier read left behind, as xref_read_arrays requires.
  xref_clear_table(t);
  if (!xref_read_arrays(f, t, false)) {
    external_err(false, "  was trying to open file %s", source_file_name);
    std::fclose(f);
    return false;
  }
  // These must be set before link_completions, which records source_info in other tables and may
  // come back to this source while following links.
  t->source_info = source_info;
  t->timestamp = mtime;
  link_completions(t);
  std::fclose(f);

  if (brs_opts.brso_use_xrn_names || brs_opts.use_xr_line_col) xref_get_xrn_names(t, source_info);

  // Looked up once more by name, as the reads made for completions may have changed the records;
  // the needed units are taken from the record found now.
  source_info_struct *found = lti_path_source_info(source_file_name, lib);
  if (found == nullptr) {
    vverb("no source_info for file %s after reading xref\n", source_file_name);
    return false;
  }
  if (found != source_info) vverb("source_info changed for file %s after reading xref\n", source_file_name);

  unit_info_list_struct *uit;
  start_unit_info_iter_over(&uit, lti_source_unit_info_list(found));
  while (unit_info_struct *u = get_next_unit_info(&uit)) {
    alt_unit_info_struct *nit;
    start_alt_unit_info_iter_over(&nit, lti_unit_need_list(u));
    while (alt_unit_info_struct *need = get_next_alt_unit_info(&nit)) {
      unit_info_struct *nu = lti_alt_unit_unit_info(need);
      // An entry not yet tied to a unit record is searched for by name and kind; if that fails
      // too, it is passed over.
      if (nu == nullptr) nu = lti_path_unit_info_of_kind(lti_alt_unit_name(need), lib, lti_alt_unit_kind(need));
      vverb("in needed unit info \n");
      if (nu == nullptr) continue;
      source_info_struct *ns = lti_unit_source(nu);
      if (ns == nullptr || in_walk(ns)) continue;
      // Goes through xref_read_file so that the depth count holds and read_walk survives. The
      // result is ignored: a needed source that can't be read does not make this one fail.
      xref_read_file(lti_source_lib_info(ns), lti_source_name(ns), ns);
    }
  }
  return true;
}

}  // namespace

bool xref_read_file(lib_info_struct *lib, const char *source_file_name, source_info_struct *source_info) {
  if (lib == nullptr || source_file_name == nullptr) return false;
  if (brs_current_lib == nullptr) brs_current_lib = lib;
  // Each outermost call starts a new walk, so a source that failed in an earlier walk gets another
  // try.
  if (read_depth == 0) read_walk.clear();
  ++read_depth;
  bool ok = read_single(lib, source_file_name, source_info);
  --read_depth;
  if (read_depth == 0) read_walk.clear();
  return ok;
}

// ---------------------------------------------------------------------------
// Information files of a library
// ---------------------------------------------------------------------------

bool brs_info_files_read(lib_info_struct *lib) {
  for (lib_info_struct *l : info_read_libs)
    if (l == lib) return true;
  return false;
}

// Drops only the marks, not the information already read; the next read that finds a source
// without its information file then sets up the library again.
void brs_forget_info_files() { info_read_libs.clear(); }

// Reads the information files of all valid sources of a library. The mark only tells callers that
// this was done; calling again reads the files again. A library without a source table is not
// marked, so it can be set up later.
void brs_setup_info_files(lib_info_struct *lib) {
  if (lib == nullptr || lti_lib_source_hashtbl(lib) == nullptr) return;
  if (!brs_info_files_read(lib)) info_read_libs.push_back(lib);
  source_hashtbl_iterator it;
  lbh_start_source_hashtbl_iter_over(&it, lti_lib_source_hashtbl(lib));
  while (source_info_struct *s = lbh_get_next_hashtbl_source_info(&it)) {
    if (lti_source_invalid(s)) continue;
    lti_read_info_file(s, false, false);
    if (!lti_source_info_file_read(s))
      external_err(false, "No info file for source file %s. %s", lti_source_name(s),
                   "Externals references won't be found");
  }
  lti_set_lib_modified(true, lib);
}
