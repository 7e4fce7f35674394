// The cross-reference file of a source: references sorted by position, the
// page table of the short form, the binary file written field by field in
// little-endian order, and the names file of the line/column form.
#include "xref.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "diag.h"
#include "filekind.h"
#include "host.h"
#include "lci.h"
#include "sym_internal.h"

// ---------------------------------------------------------------------------
// Field writer
// ---------------------------------------------------------------------------

namespace {
// Turns the references and definitions collected for the current source into a binary
// cross-reference file and, in line/column mode, a companion text file of names. Control enters at
// xref_build_xref_info, which sorts the references, builds the page table for the short form and
// writes only when lti_source_modified says so. Fields pass through an xref_writer, whose ok flag
// gathers write failures until xref_commit_temp either renames or deletes the temporary file.
// Sorting has to come before paging, because the page walk relies on ascending positions. The
// list-to-array functions stand apart and copy the lists into tables on the xref heap.
struct xref_writer {
  FILE *file;
  bool ok;
};
}  // namespace

// Stores the low `bytes` bytes of value, least significant first, whatever the byte order of the
// host: 0x1234 with bytes = 2 gives 34 12. The buffer limits bytes to 4.
static void xref_put(xref_writer *w, uint32_t value, int bytes) {
  unsigned char b[4];
  for (int i = 0; i < bytes; i++) b[i] = static_cast<unsigned char>(value >> (8 * i));
  // The first failure is sticky: later fields are skipped, so callers can write a whole file and
  // test ok once at the end.
  if (w->ok && std::fwrite(b, 1, static_cast<size_t>(bytes), w->file) != static_cast<size_t>(bytes)) w->ok = false;
}
static void xref_put_u8(xref_writer *w, uint8_t v) { xref_put(w, v, 1); }
static void xref_put_u16(xref_writer *w, uint16_t v) { xref_put(w, v, 2); }
// Going through uint16_t keeps the two's complement bits and stops sign extension, so -1 is
// written as FF FF.
static void xref_put_s16(xref_writer *w, int16_t v) { xref_put(w, static_cast<uint16_t>(v), 2); }
static void xref_put_u32(xref_writer *w, uint32_t v) { xref_put(w, v, 4); }
static void xref_put_s32(xref_writer *w, int32_t v) { xref_put(w, static_cast<uint32_t>(v), 4); }
// The long form keeps the whole location in four bytes. The short form keeps only the low 16 bits,
// so 0x12345 is stored as 0x2345; the upper part has to be recovered from the page counts, not
// from the entry itself.
static void xref_put_loc(xref_writer *w, uint32_t loc) {
  if (cdrv_opts.use_xr_line_col)
    xref_put_u32(w, loc);
  else
    xref_put_u16(w, static_cast<uint16_t>(loc & 0xFFFFu));
}

// Creates the directory of `path` and any missing ones above it: a
// cross-reference subdirectory of the library (XREFSUB) need not exist yet.
static void xref_make_directory_of(const char *path) {
  char dir[HOST_MAX_PATH];
  extract_file_path(path, dir);
  // Ends the recursion: either no directory part is left or the directory already exists, in which
  // case those above it exist too.
  if (dir[0] == '\0' || is_directory(dir)) return;
  std::string name(dir);
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  // The trailing slashes are gone by now, so the next call sees the last component as a file name
  // and extracts its parent. Parents must be made first, since mkdir creates one level only.
  xref_make_directory_of(name.c_str());
  // The result is not tested here; a directory that could not be made shows up when the caller's
  // fopen fails.
  mkdir(name.c_str(), 0777);
}

// The file is written beside its final name and renamed over it, so that a
// failed write never leaves a truncated file for the lister.
static FILE *xref_open_temp(const char *path, std::string *temp) {
  xref_make_directory_of(path);
  *temp = std::string(path) + ".tmp";
  // On success the caller owns the stream and must hand it to xref_commit_temp, which closes it.
  // On failure the result is null and there is nothing to commit.
  return std::fopen(temp->c_str(), "wb");
}

static bool xref_commit_temp(FILE *file, bool ok, const std::string &temp, const char *path) {
  // Closing comes first because buffered data may reach the disk only now, so a full disk can
  // surface here although every fwrite succeeded.
  if (std::fclose(file) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path) != 0) ok = false;
  // Reached after a failed write, close or rename alike; a file already present under the final
  // name is left as it was.
  if (!ok) std::remove(temp.c_str());
  return ok;
}

// ---------------------------------------------------------------------------
// Array forms
// ---------------------------------------------------------------------------

void xref_def_list_to_array(xref_info_struct *info) {
  // The table stays null when there are no definitions, so readers must test num_defs or the
  // pointer before indexing.
  info->symbol_def_table = nullptr;
  if (info->num_defs == 0) return;
  auto *table = static_cast<xref_defs_struct *>(mr_alloc(xref_heap_ptr, sizeof(xref_defs_struct) * info->num_defs));
  int i = 0;
  // Both limits matter: the allocation holds num_defs entries, while the list may be longer or
  // shorter than that.
  for (xref_defs_list_struct *d = info->symbol_defs; d != nullptr && i < info->num_defs; d = d->next) table[i++] = d->def;
  // Clears the slots the list did not reach, as mr_alloc's memory is not otherwise set here. With
  // num_defs 5 and three nodes, slots 3 and 4 are cleared.
  for (; i < info->num_defs; i++) table[i] = xref_defs_struct{};
  info->symbol_def_table = table;
}

void xref_ext_sym_list_to_array(xref_info_struct *info, source_info_struct *source) {
  info->external_symbol_table = nullptr;
  if (info->num_ext_syms_ref == 0) return;
  auto *table = static_cast<xref_ext_syms_struct *>(
      mr_alloc(xref_heap_ptr, sizeof(xref_ext_syms_struct) * info->num_ext_syms_ref));
  int i = 0;
  // Unlike definitions and references, the external symbols hang off the source, not off info;
  // info supplies just their number.
  for (xref_ext_syms_list_struct *e = xref_source_ext_syms(source); e != nullptr && i < info->num_ext_syms_ref; e = e->next)
    table[i++] = e->ext;
  for (; i < info->num_ext_syms_ref; i++) table[i] = xref_ext_syms_struct{};
  info->external_symbol_table = table;
}

void xref_ref_list_to_array(xref_info_struct *info) {
  info->symbol_ref_table = nullptr;
  if (info->num_refs == 0) return;
  auto *table = static_cast<xref_refs_struct *>(mr_alloc(xref_heap_ptr, sizeof(xref_refs_struct) * info->num_refs));
  // Unsigned 32-bit to match num_refs, which the file also stores in four bytes where the other
  // counts get two.
  uint32_t i = 0;
  for (xref_refs_list_struct *r = info->symbol_refs; r != nullptr && i < info->num_refs; r = r->next) table[i++] = r->ref;
  for (; i < info->num_refs; i++) table[i] = xref_refs_struct{};
  info->symbol_ref_table = table;
}

// ---------------------------------------------------------------------------
// Page table of the short form
// ---------------------------------------------------------------------------

static xref_page_boundry_struct *xref_append_page(xref_info_struct *info, xref_page_boundry_struct **tail) {
  auto *page = static_cast<xref_page_boundry_struct *>(mr_alloc(xref_heap_ptr, sizeof(xref_page_boundry_struct)));
  // Zeroing ends the list at the new entry and gives both counts a valid value, since the
  // reference pass and the definition pass each fill in one of them.
  std::memset(static_cast<void *>(page), 0, sizeof *page);
  if (*tail == nullptr)
    info->page_boundry_list = page;
  else
    (*tail)->next_page_boundry = page;
  *tail = page;
  // build sets num_pages to 1 beforehand, so the total is one more than the number of entries: the
  // last page needs no boundary after it.
  info->num_pages++;
  return page;
}

// Each list entry stands for the boundary after one page and holds how many references and
// definitions lie on that page. Two passes fill it: references create the entries, then
// definitions walk the same ones and append more if they reach further.
static void xref_compute_pages(xref_info_struct *info) {
  xref_page_boundry_struct *tail = nullptr;

  // References, in sorted order.
  uint32_t prev_page = 0;
  uint32_t count = 0;
  for (xref_refs_list_struct *r = info->symbol_refs; r != nullptr; r = r->next) {
    uint32_t page = r->ref.ref_loc / XREF_PAGE_SIZE;
    if (page > prev_page) {
      // One entry is added per page crossed, and only the first carries the count; skipped pages
      // get 0. References on pages 0, 0, 2 give entries with 2 and 0, and the one on page 2 starts
      // a new count.
      for (uint32_t step = 0; step < page - prev_page; step++) {
        xref_page_boundry_struct *entry = xref_append_page(info, &tail);
        entry->no_of_prev_refs = static_cast<uint16_t>(step == 0 ? count : 0);
      }
      // The reference that crossed the boundary is itself the first on its page, hence 1 and not
      // 0.
      count = 1;
      prev_page = page;
    } else {
      count++;
    }
  }

  // Definitions, in order, over the same entries.
  xref_page_boundry_struct *cursor = info->page_boundry_list;
  prev_page = 0;
  count = 0;
  for (xref_defs_list_struct *d = info->symbol_defs; d != nullptr; d = d->next) {
    uint32_t page = d->def.def_loc / XREF_PAGE_SIZE;
    if (page > prev_page) {
      for (uint32_t step = 0; step < page - prev_page; step++) {
        // Definitions may lie on pages beyond the last reference. The new entry then has a
        // reference count of 0 from the zeroing.
        if (cursor == nullptr) cursor = xref_append_page(info, &tail);
        cursor->no_of_prev_defs = static_cast<uint16_t>(step == 0 ? count : 0);
        cursor = cursor->next_page_boundry;
      }
      count = 1;
      prev_page = page;
    } else {
      count++;
    }
  }
  // Definitions may end before the references do, leaving an entry for the page they stopped on.
  // Without this store its count would stay 0: three definitions on page 0 and references up to
  // page 2 need a 3 in the first entry.
  if (cursor != nullptr) cursor->no_of_prev_defs = static_cast<uint16_t>(count);
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

void xref_write_empty_file(source_info_struct *source) {
  if (!switch_save_xref_info || source == nullptr) return;
  // The heap must exist before derivative_filename, which is given xref_heap_ptr for the path.
  xref_initialize_heap();
  const char *path = derivative_filename(source, Xref, xref_heap_ptr);
  xref_make_directory_of(path);
  // Opening for writing is enough to leave a file of length zero, so no temporary is needed.
  FILE *file = std::fopen(path, "wb");
  if (file == nullptr) {
    external_err(false, "Unable to open Xref file for writing: %s", path);
    return;
  }
  std::fclose(file);
}

// Writes one "line:name" text line per definition. It runs after xref_write_file and only for the
// long form, because the line number is taken from the bits of a line/column location.
void xref_write_xrn_file(source_info_struct *source) {
  xref_info_struct *info = lti_source_xref(source);
  const char *path = derivative_filename(source, Xref_names, xref_heap_ptr);
  std::string temp;
  FILE *file = xref_open_temp(path, &temp);
  if (file == nullptr) {
    external_err(false, "Unable to open Xrn file for writing: %s", path);
    return;
  }
  bool ok = true;
  int i = 0;
  for (xref_defs_list_struct *d = info->symbol_defs; d != nullptr && i < info->num_defs; d = d->next, i++) {
    // A skipped completion still advances i, so the limit counts list positions and not lines
    // written.
    if (d->def.def_kind == COMPLETION_DEF) continue;
    const char *name = d->def.def_name != nullptr ? d->def.def_name : "";
    // The shift binds tighter than the mask: the column bits are dropped first, then the line is
    // cut out of what remains.
    if (std::fprintf(file, "%ld:%s\n", static_cast<long>(d->def.def_loc >> SRCPOS_COLUMN_BITS & SRCPOS_LINE_MASK), name) < 0)
      ok = false;
  }
  if (!xref_commit_temp(file, ok, temp, path)) external_err(false, "Unable to open Xrn file for writing: %s", path);
}

void xref_write_file(source_info_struct *source) {
  if (!switch_save_xref_info || source == nullptr) return;
  xref_info_struct *info = lti_source_xref(source);
  const char *path = derivative_filename(source, Xref, xref_heap_ptr);
  std::string temp;
  FILE *file = xref_open_temp(path, &temp);
  if (file == nullptr) {
    external_err(false, "Unable to open Xref file for writing: %s", path);
    return;
  }
  xref_writer w{file, true};
  bool long_form = cdrv_opts.use_xr_line_col != 0;

  // Only the long form has a marker in front; the short form begins directly with the source
  // length.
  if (long_form) xref_put_s32(&w, XREF_LONG_FORM_MARKER);
  xref_put_s32(&w, info->source_length);
  xref_put_u16(&w, info->num_pages);
  xref_put_u16(&w, info->num_defs);
  xref_put_u16(&w, info->num_ext_syms_ref);
  xref_put_u32(&w, info->num_refs);
  // The page table follows the header only if there is a boundary to describe. In the long form
  // num_pages stays 1, so nothing is written here.
  if (info->num_pages > 1) {
    for (xref_page_boundry_struct *p = info->page_boundry_list; p != nullptr; p = p->next_page_boundry) {
      xref_put_u16(&w, p->no_of_prev_defs);
      xref_put_u16(&w, p->no_of_prev_refs);
    }
  }

  int defs_written = 0;
  for (xref_defs_list_struct *d = info->symbol_defs; d != nullptr; d = d->next, defs_written++) {
    xref_put_s16(&w, d->def.def_parent);
    xref_put_loc(&w, d->def.def_loc);
    xref_put_u8(&w, static_cast<uint8_t>(d->def.def_kind));
  }
  int exts_written = 0;
  // With a count of zero the list is not walked at all, so exts_written stays 0 and agrees with
  // the header.
  if (info->num_ext_syms_ref != 0) {
    for (xref_ext_syms_list_struct *e = xref_source_ext_syms(source); e != nullptr; e = e->next, exts_written++) {
      xref_put_u16(&w, e->ext.ext_src_file);
      // External references take two bytes for the location in both forms, unlike definitions and
      // references, which go through xref_put_loc.
      xref_put_u16(&w, e->ext.ref_loc);
    }
  }
  uint32_t refs_written = 0;
  for (xref_refs_list_struct *r = info->symbol_refs; r != nullptr; r = r->next, refs_written++) {
    xref_put_s16(&w, r->ref.def_ptr);
    xref_put_loc(&w, r->ref.ref_loc);
    xref_put_u8(&w, static_cast<uint8_t>(r->ref.ref_kind));
  }

  // More definitions may have been requested than were kept. That is a warning to the user, apart
  // from the mismatch checks below.
  int requested = xref_definitions_requested();
  if (requested > defs_written)
    warning_msg(nullptr, NULL_SOURCE_POSITION, " Browsing and cross reference listings will be incorrect beyond this limit",
                "%d %s exceeds 64K limit", requested, "defs");
  // The header counts were written before the lists were walked, so agreement can be tested only
  // now. A reader that trusts the header would otherwise misplace every section after the wrong
  // one.
  if (defs_written != info->num_defs)
    internal_err(false, "symbols/xref_file.cpp", "", __LINE__, "Mismatch in # of %s: should be %d, wrote %d.", "defs",
                 static_cast<int>(info->num_defs), defs_written);
  if (exts_written != info->num_ext_syms_ref)
    internal_err(false, "symbols/xref_file.cpp", "", __LINE__, "Mismatch in # of %s: should be %d, wrote %d.", "exts",
                 static_cast<int>(info->num_ext_syms_ref), exts_written);
  if (refs_written != info->num_refs)
    internal_err(false, "symbols/xref_file.cpp", "", __LINE__, "Mismatch in # of %s: should be %d, wrote %d.", "refs",
                 static_cast<int>(info->num_refs), static_cast<int>(refs_written));

  if (!xref_commit_temp(file, w.ok, temp, path)) external_err(false, "Unable to open Xref file for writing: %s", path);
  if (long_form) xref_write_xrn_file(source);
}

void xref_build_xref_info() {
  source_info_struct *source = current_src_info;
  xref_mark_heap();
  // A source that made no compilation unit: the current unit may still be
  // the last one of an earlier source, so the source's own unit list says.
  bool no_unit = current_comp_unit == nullptr || current_comp_unit == standard_cu ||
                 (source != nullptr && source->unit_info_list_head == nullptr);
  if (no_unit) {
    if (source != nullptr && switch_save_xref_info) xref_write_empty_file(source);
    if (source != nullptr) xref_release_after_write(source);
    return;
  }
  if (source == nullptr) return;
  xref_initialize_heap();
  xref_info_struct *info = lti_source_xref(source);
  if (info == nullptr) return;
  info->source_info = source;
  info->symbol_refs = static_cast<xref_refs_list_struct *>(
      lq_sort(info->symbol_refs, nullptr, 0, xref_ref_should_precede));
  // Must be reset before xref_compute_pages, which only adds to the count and links a new list
  // from its null head.
  info->num_pages = 1;
  info->page_boundry_list = nullptr;
  if (!cdrv_opts.use_xr_line_col) xref_compute_pages(info);
  if (lti_source_modified(source)) xref_write_file(source);
  // Runs whether or not a file was written, so an unmodified source gives up its data as well.
  xref_release_after_write(source);
}
