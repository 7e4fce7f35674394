// Queries over cross-reference tables: kinds, navigation, links,
// positions, lookups by position, names, units and reference lists; the
// data-flow and selected-component queries; the table report.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cstring>
#include <string>

#include "diag.h"
#include "host.h"
#include "search.h"
#include "xref.h"

namespace {

// These static buffers hold the results of the name queries, so a returned pointer is good only
// until the next query that writes the same buffer. xref_get_name overwrites the first two, and
// xref_full_name_of_xref_full_defs can overwrite all three. A caller that keeps a name must copy
// it.
char unqualified_buffer[200];
char qualified_buffer[1024];
char full_name_buffer[1024];

// An unknown kind is passed in as -1, which is in none of the lists used here, so a null entry
// answers false without a test of its own.
bool kind_in(int kind, std::initializer_list<int> kinds) {
  for (int k : kinds)
    if (k == kind) return true;
  return false;
}


// `size` counts the terminator. With 1020 characters in a 1024-byte buffer, at most 3 more are
// appended and the rest of `text` is dropped silently. The buffer must already hold a terminated
// string.
void append_bounded(char *buffer, size_t size, const char *text) {
  size_t have = std::strlen(buffer);
  if (have + 1 >= size) return;
  std::strncat(buffer, text, size - have - 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Records and kinds
// ---------------------------------------------------------------------------

xref_defs_struct *xref_def_record(xref_def_t d) {
  // Indices run from 1 to num_defs inclusive, so 0 never names a definition. The other queries
  // lean on this check for null handles, tables without definitions and stale indices.
  xref_info_struct *t = d.def_base;
  if (t == nullptr || t->symbol_def_table == nullptr || d.def_index < 1 || d.def_index > t->num_defs) return nullptr;
  return &t->symbol_def_table[d.def_index];
}
xref_refs_struct *xref_ref_record(xref_ref_t r) {
  xref_info_struct *t = r.ref_base;
  if (t == nullptr || t->symbol_ref_table == nullptr || r.ref_index < 1 || r.ref_index > t->num_refs) return nullptr;
  return &t->symbol_ref_table[r.ref_index];
}
xref_ext_syms_struct *xref_ext_record(xref_extern_t e) {
  xref_info_struct *t = e.extern_base;
  // External entries are numbered from 1 as well. A reference names one by the negated index, as
  // xref_list_ext_references shows.
  if (t == nullptr || t->external_symbol_table == nullptr || e.extern_index < 1 ||
      e.extern_index > t->num_ext_syms_ref)
    return nullptr;
  return &t->external_symbol_table[e.extern_index];
}
int xref_def_kind(xref_def_t d) {
  xref_defs_struct *r = xref_def_record(d);
  return r == nullptr ? -1 : r->def_kind;
}
int xref_ref_kind(xref_ref_t r) {
  xref_refs_struct *x = xref_ref_record(r);
  return x == nullptr ? -1 : x->ref_kind;
}
xref_def_link_t xref_ref_def_ptr(xref_ref_t r) {
  xref_refs_struct *x = xref_ref_record(r);
  // The link is signed: a positive value is a definition index in the same table, a negative one
  // an entry of the external symbol table, and 0 stands for no link. A null reference therefore
  // looks the same as an unlinked one.
  return x == nullptr ? 0 : x->def_ptr;
}

// The sets below are written as raw kind numbers and must be kept in step with the kind
// enumeration. Renumbering a kind changes these answers without a compile error.
bool xref_def_is_subp(xref_def_t d) { return kind_in(xref_def_kind(d), {1, 2, 3, 4, 18}); }
bool xref_def_is_pkg(xref_def_t d) { return kind_in(xref_def_kind(d), {10, 11, 12, 13, 19}); }
bool xref_def_is_comp_unit(xref_def_t d) { return kind_in(xref_def_kind(d), {3, 4, 12, 13, 18, 19, 20, 21}); }
bool xref_def_is_variable_related(xref_def_t d) {
  int k = xref_def_kind(d);
  return k == 8 || (k >= 30 && k <= 36);
}
bool xref_def_is_type(xref_def_t d) { return xref_def_kind(d) == TYPE_DEF; }
bool xref_def_is_subtype(xref_def_t d) { return xref_def_kind(d) == SUBTYPE_DEF; }
bool xref_def_is_derived_type(xref_def_t d) { return xref_def_kind(d) == DERIVED_TYPE_DEF; }
bool xref_def_is_access_type(xref_def_t d) { return xref_def_kind(d) == ACCESS_TYPE_DEF; }
bool xref_def_is_array_type(xref_def_t d) { return xref_def_kind(d) == ARRAY_TYPE_DEF; }
bool xref_def_is_record_type(xref_def_t d) { return xref_def_kind(d) == RECORD_TYPE_DEF; }
// This set overlaps the compilation units but is not a subset: 2, 11, 23 and 24 are bodies only,
// while 3 and 12 are compilation units only.
bool xref_def_is_body_kind(xref_def_t d) { return kind_in(xref_def_kind(d), {2, 4, 11, 13, 18, 19, 20, 21, 23, 24}); }

bool xref_def_is_type_related(xref_def_t d) {
  // A chain of completion markers is followed at most once per definition
  // of the table, so a cycle among them ends.
  uint32_t steps = 0;
  xref_def_t start = d;
  for (;;) {
    int k = xref_def_kind(d);
    // Null definitions arrive as -1 and end here. The largest kind accepted below is 28, so
    // anything higher can be refused at once.
    if (k < 0 || k > 28) return false;
    if (kind_in(k, {5, 6, 7, 16, 27, 28})) return true;
    // Only a completion marker is worth following, since its answer depends on the definition it
    // leads to. Any other kind has been decided by now.
    if (k != COMPLETION_DEF) return false;
    xref_def_t next = xref_get_completion(d);
    if (def_null(next)) return false;
    // A marker that completes itself would give the same kind again on each turn, so it is
    // reported and counted as type related.
    if (xref_def_equal(next, d)) {
      internal_err(false, __FILE__, "", __LINE__, "xref definition is completion of itself");
      return true;
    }
    d = next;
    // The comparison with `start` catches a cycle that returns to the first definition. The
    // counter catches one that does not, such as A to B to C to B. Definition indices are 16 bits
    // wide, so 65536 steps exceed any acyclic chain within one table.
    if (++steps > 65536u || xref_def_equal(d, start)) return false;
  }
}

bool ref_error(xref_ref_t r) { return xref_ref_kind(r) == ERROR_REF; }
bool xref_ref_is_subp_call(xref_ref_t r) { return xref_ref_kind(r) == SUBP_CALL_REF; }
bool xref_ref_is_parent_of_subtype(xref_ref_t r) { return xref_ref_kind(r) == PARENT_OF_SUBTYPE_REF; }
bool xref_ref_is_parent_of_derived_type(xref_ref_t r) { return xref_ref_kind(r) == PARENT_OF_DERIVED_TYPE_REF; }
bool xref_ref_is_parent_of_access_type(xref_ref_t r) { return xref_ref_kind(r) == PARENT_OF_ACCESS_TYPE_REF; }
bool xref_ref_is_component_of_array_type(xref_ref_t r) { return xref_ref_kind(r) == COMPONENT_OF_ARRAY_TYPE_REF; }
bool xref_ref_is_type_for_variable(xref_ref_t r) { return kind_in(xref_ref_kind(r), {1, 2, 4, 8, 25}); }
bool xref_ref_is_end_of_unit(xref_ref_t r) { return kind_in(xref_ref_kind(r), {5, 6, 9, 10}); }
// These entries structure the reference stream and do not stand for uses of a name. The position
// lookup steps back over them and xref_list_local_references leaves them out, so a new marker kind
// has to be added here too.
bool xref_ref_is_data_flow_marker(xref_ref_t r) { return kind_in(xref_ref_kind(r), {13, 20, 21, 22, 23, 24, 33}); }
bool xref_ref_is_assigned(xref_ref_t r) { return xref_ref_kind(r) == ASSIGNEE_REF; }
// Kinds 15 and 16 are in this set and in the actual parameter set below. Kind 12 is assignable
// without being a parameter, and 14 is a parameter that is not assignable.
bool xref_ref_is_assignable(xref_ref_t r) { return kind_in(xref_ref_kind(r), {12, 15, 16}); }
bool xref_ref_is_actual_param(xref_ref_t r) { return kind_in(xref_ref_kind(r), {14, 15, 16}); }
bool xref_ref_is_end_of_assign(xref_ref_t r) { return xref_ref_kind(r) == END_OF_ASSIGN_REF; }
bool xref_ref_is_begin_of_assign(xref_ref_t r) { return xref_ref_kind(r) == BEGIN_OF_ASSIGN_REF; }
bool xref_ref_is_end_of_params(xref_ref_t r) { return xref_ref_kind(r) == END_OF_PARAMS; }
bool xref_ref_is_end_of_one_param(xref_ref_t r) { return xref_ref_kind(r) == END_OF_ONE_PARAM; }
bool xref_ref_is_begin_of_params(xref_ref_t r) { return xref_ref_kind(r) == BEGIN_OF_PARAMS; }
bool xref_ref_is_begin_of_assignee(xref_ref_t r) { return xref_ref_kind(r) == BEGIN_OF_ASSIGNEE_REF; }
bool xref_ref_is_prefix_ref(xref_ref_t r) { return xref_ref_kind(r) == PREFIX_REF; }
bool xref_ref_is_end_prefix_ref(xref_ref_t r) { return xref_ref_kind(r) == END_OF_PREFIX_REF; }

// ---------------------------------------------------------------------------
// Navigation and links
// ---------------------------------------------------------------------------

xref_ref_t xref_prev_ref(xref_ref_t r) {
  // Stepping moves by one table entry and does not skip markers. The data-flow queries depend on
  // that, because they find their bounds by meeting the markers.
  if (ref_null(r) || r.ref_index < 2) return REF_NULL;
  return {r.ref_base, r.ref_index - 1};
}
xref_ref_t xref_next_ref(xref_ref_t r) {
  if (ref_null(r) || r.ref_index >= r.ref_base->num_refs) return REF_NULL;
  return {r.ref_base, r.ref_index + 1};
}
xref_def_t xref_prev_def(xref_def_t d) {
  if (def_null(d) || d.def_index < 2) return DEF_NULL;
  return {d.def_base, static_cast<uint16_t>(d.def_index - 1)};
}
xref_def_t xref_next_def(xref_def_t d) {
  if (def_null(d) || d.def_index >= d.def_base->num_defs) return DEF_NULL;
  return {d.def_base, static_cast<uint16_t>(d.def_index + 1)};
}

xref_def_t xref_get_definition(xref_ref_t r) {
  xref_refs_struct *x = xref_ref_record(r);
  // The link number has meaning only relative to the table that holds the reference, so that table
  // is passed along. The result may lie in another file's table.
  return x == nullptr ? DEF_NULL : xref_follow_def_link(x->def_ptr, r.ref_base);
}
xref_def_t xref_get_parent(xref_def_t d) {
  xref_defs_struct *x = xref_def_record(d);
  return x == nullptr ? DEF_NULL : xref_follow_def_link(x->def_parent, d.def_base);
}
xref_def_t xref_get_completion(xref_def_t d) {
  xref_defs_struct *x = xref_def_record(d);
  // A completion link of 0 means the definition has none, which is answered here without following
  // the link.
  return x == nullptr || x->def_completion == 0 ? DEF_NULL : xref_follow_def_link(x->def_completion, d.def_base);
}
bool xref_def_is_completion(xref_def_t d) {
  if (xref_def_record(d) == nullptr || d.def_index < 2) return false;
  // A completing definition is recognised by the entry just before it: definition 8 is a
  // completion when entry 7 is a COMPLETION_DEF. Index 1 has no predecessor and so cannot be one.
  return d.def_base->symbol_def_table[d.def_index - 1].def_kind == COMPLETION_DEF;
}
xref_def_t xref_get_declaration(xref_def_t d) {
  if (!xref_def_is_completion(d)) return DEF_NULL;
  // The marker in front of the completion has the declaration as its parent, so the way back to
  // the declaration goes through the marker and not through `d` itself.
  return xref_get_parent({d.def_base, static_cast<uint16_t>(d.def_index - 1)});
}
xref_def_t xref_get_incomplete_type_of_real_record_def(xref_def_t d) { return xref_get_declaration(d); }

xref_def_t xref_def_from_xrn_info(xrn_info_struct *xrn) {
  if (xrn == nullptr || lti_xrn_source_info(xrn) == nullptr) return DEF_NULL;
  // The stored pointer is narrowed to 16 bits and may refer to a source with no table loaded. The
  // record check on the next line turns both a null table and an index out of range into DEF_NULL.
  xref_def_t d = {lti_source_xref(lti_xrn_source_info(xrn)), static_cast<uint16_t>(lti_xrn_def_ptr(xrn))};
  return xref_def_record(d) == nullptr ? DEF_NULL : d;
}

// ---------------------------------------------------------------------------
// Positions
// ---------------------------------------------------------------------------

uint32_t xref_def_position(xref_def_t d) {
  xref_defs_struct *x = xref_def_record(d);
  if (x == nullptr) return 0;
  // In line and column mode def_loc is a packed pair, and adding a page offset would corrupt it.
  // With fewer than two pages there is nothing to add.
  if (brs_opts.use_xr_line_col || d.def_base->num_pages < 2) return x->def_loc;
  // def_loc is an offset within its page of 65536. An entry with def_loc 100 for which
  // xref_def_page gives 2 lies at 100 + 2 * 65536 = 131172.
  return x->def_loc + xref_def_page(d.def_base, d.def_index) * 65536u;
}
uint32_t xref_ref_position(xref_ref_t r) {
  xref_refs_struct *x = xref_ref_record(r);
  if (x == nullptr) return 0;
  if (brs_opts.use_xr_line_col || r.ref_base->num_pages < 2) return x->ref_loc;
  return x->ref_loc + xref_ref_page(r.ref_base, r.ref_index) * 65536u;
}
uint32_t xref_def_line(xref_def_t d) {
  xref_defs_struct *x = xref_def_record(d);
  // The line is unpacked from the stored def_loc, not from xref_def_position, so no page offset
  // enters into it.
  return x == nullptr ? 0 : xref_pos_line(x->def_loc);
}
uint32_t xref_ref_line(xref_ref_t r) {
  xref_refs_struct *x = xref_ref_record(r);
  return x == nullptr ? 0 : xref_pos_line(x->ref_loc);
}
uint32_t xref_def_column(xref_def_t d) {
  xref_defs_struct *x = xref_def_record(d);
  return x == nullptr ? 0 : xref_pos_column(x->def_loc);
}
uint32_t xref_ref_column(xref_ref_t r) {
  xref_refs_struct *x = xref_ref_record(r);
  return x == nullptr ? 0 : xref_pos_column(x->ref_loc);
}
source_info_struct *xref_def_source_info(xref_def_t d) { return def_null(d) ? nullptr : d.def_base->source_info; }
const char *xref_def_file_name(xref_def_t d) {
  source_info_struct *s = xref_def_source_info(d);
  // An empty string replaces a missing source, which lets the result go straight into a message
  // format.
  return s == nullptr ? "" : lti_source_name(s);
}
const char *xref_ref_file_name(xref_ref_t r) {
  source_info_struct *s = ref_null(r) ? nullptr : r.ref_base->source_info;
  return s == nullptr ? "" : lti_source_name(s);
}

// ---------------------------------------------------------------------------
// Lookup by position: the entry at the target or the nearest before it.
// The references are in position order, so a bisection finds the last one
// that does not lie beyond the target; a file out of order still gives an
// entry of the table.
// ---------------------------------------------------------------------------

xref_ref_t xref_table_find_reference(xref_info_struct *t, uint32_t target) {
  if (t == nullptr || t->num_refs == 0 || t->symbol_ref_table == nullptr) return REF_NULL;
  // This test sets up the invariant of the bisection: entry `lo` lies at or before the target.
  // Without it entry 1 would be returned for a target that precedes it.
  if (target < xref_ref_position({t, 1})) return REF_NULL;
  uint32_t lo = 1, hi = t->num_refs;
  while (lo < hi) {
    // The midpoint is rounded up because `lo = mid` must make progress. With lo 1 and hi 2,
    // rounding down would give 1 again and loop forever. For positions 10, 20, 20, 30 and target
    // 25, mid is 3, then 4, and the result is entry 3, the later of the two equal ones.
    uint32_t mid = lo + (hi - lo + 1) / 2;
    if (xref_ref_position({t, mid}) <= target)
      lo = mid;
    else
      hi = mid - 1;
  }
  // The entry found may be a data-flow marker, so the search moves back to the nearest real
  // reference. Reaching 0 means that only markers precede the target.
  uint32_t i = lo;
  while (i >= 1 && xref_ref_is_data_flow_marker({t, i})) --i;
  return i == 0 ? REF_NULL : xref_ref_t{t, i};
}

xref_def_t xref_table_find_definition(xref_info_struct *t, uint32_t target) {
  if (t == nullptr || t->num_defs == 0 || t->symbol_def_table == nullptr) return DEF_NULL;
  // As for references, a target before the first definition has no answer, and passing this test
  // makes `lo` valid from the start.
  if (target < xref_def_position({t, 1})) return DEF_NULL;
  uint32_t lo = 1, hi = t->num_defs;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo + 1) / 2;
    if (xref_def_position({t, static_cast<uint16_t>(mid)}) <= target)
      lo = mid;
    else
      hi = mid - 1;
  }
  // Completion markers are not definitions a user could point at, so they are stepped over
  // backwards until a real one is found or the table is exhausted.
  uint32_t i = lo;
  while (i >= 1 && t->symbol_def_table[i].def_kind == COMPLETION_DEF) --i;
  return i == 0 ? DEF_NULL : xref_def_t{t, static_cast<uint16_t>(i)};
}

namespace {
xref_info_struct *table_of(lib_info_struct *lib, const char *file) {
  // The cross-reference file has to be read before the table is fetched. Any failure gives null,
  // which the two table lookups accept, while callers that touch the table themselves must test
  // for it.
  if (!xref_read_file(lib, file, nullptr)) return nullptr;
  source_info_struct *s = lti_path_source_info(file, lib);
  return s == nullptr ? nullptr : lti_source_xref(s);
}
}  // namespace

xref_ref_t xref_find_reference(lib_info_struct *lib, const char *file, uint32_t target) {
  return xref_table_find_reference(table_of(lib, file), target);
}
xref_def_t xref_find_definition(lib_info_struct *lib, const char *file, uint32_t target) {
  return xref_table_find_definition(table_of(lib, file), target);
}
xref_ref_t xref_find_next_reference(lib_info_struct *lib, const char *file, uint32_t location) {
  xref_info_struct *t = table_of(lib, file);
  if (t == nullptr) return REF_NULL;
  xref_ref_t r = xref_table_find_reference(t, location);
  // The successor is the next table entry of whatever kind, so it can be a data-flow marker even
  // though the entry it follows is not.
  if (!ref_null(r)) return xref_next_ref(r);
  // No entry at or before the location has two causes: the location precedes the whole table,
  // where entry 1 is next, or only markers precede it, where null is returned.
  if (t->num_refs >= 1 && location < xref_ref_position({t, 1})) return {t, 1};
  return REF_NULL;
}
xref_def_t xref_find_comp_unit(lib_info_struct *lib, const char *file) {
  xref_info_struct *t = table_of(lib, file);
  if (t == nullptr) return DEF_NULL;
  // The first match in table order wins when a file holds several compilation units.
  for (uint32_t i = 1; i <= t->num_defs; ++i)
    if (xref_def_is_comp_unit({t, static_cast<uint16_t>(i)})) return {t, static_cast<uint16_t>(i)};
  return DEF_NULL;
}

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

const char *xref_get_unqualified_name(xref_def_t d) {
  unqualified_buffer[0] = '\0';
  xref_defs_struct *x = xref_def_record(d);
  if (x == nullptr) return unqualified_buffer;
  // In this mode the position is a line and column pair and cannot serve as a file offset, so the
  // name has to come from the table. It stays empty if the table has none.
  if (brs_opts.use_xr_line_col) {
    if (x->def_name != nullptr) std::snprintf(unqualified_buffer, sizeof unqualified_buffer, "%s", x->def_name);
    return unqualified_buffer;
  }
  source_info_struct *s = d.def_base->source_info;
  if (s == nullptr) return unqualified_buffer;
  // Otherwise the name is read from the source text at the definition's position. The file must
  // still be the one the table was made from, or the text at that offset will be something else.
  // The file is opened anew on each call.
  int fd = open(lti_source_file_name(s), O_RDONLY);
  if (fd < 0) return unqualified_buffer;
  char text[200];
  ssize_t n = -1;
  uint32_t pos = xref_def_position(d);
  // Positions count from 1 and file offsets from 0, hence the subtraction. A position of 0 leaves
  // n at -1, and the name stays empty.
  if (pos >= 1 && lseek(fd, static_cast<off_t>(pos - 1), SEEK_SET) >= 0) n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return unqualified_buffer;
  size_t len = 0;
  // Operator names are quoted and keep both quotes: the text "+" followed by a blank gives a
  // length of 3. If no closing quote comes within the bytes read, all of them are taken.
  if (text[0] == '"') {
    len = 1;
    while (len < static_cast<size_t>(n) && text[len] != '"') ++len;
    if (len < static_cast<size_t>(n)) ++len;  // the closing quote
  } else {
    // The test against 128 keeps the name to ASCII even where the locale counts higher bytes as
    // letters.
    while (len < static_cast<size_t>(n) &&
           (std::isalnum(static_cast<unsigned char>(text[len])) || text[len] == '_') &&
           static_cast<unsigned char>(text[len]) < 128)
      ++len;
  }
  // At most 199 bytes were read, so `len` leaves room for the terminator in the 200-byte buffer.
  // Longer names are cut there.
  std::memcpy(unqualified_buffer, text, len);
  unqualified_buffer[len] = '\0';
  return unqualified_buffer;
}

namespace {
// Builds the dotted name from the outside in. The recursion first climbs to the outermost parent,
// which clears the buffer, and the parts are appended on the way back: for C in B in A it writes
// A, then .B, then .C.
void qualified(xref_def_t d, int depth) {
  xref_def_t p = xref_get_parent(d);
  // A definition that is its own parent counts as outermost. The depth limit ends longer parent
  // cycles and drops the outer parts of a name nested deeper than that.
  if (def_null(p) || xref_def_equal(p, d) || depth > 64) {
    qualified_buffer[0] = '\0';
  } else {
    qualified(p, depth + 1);
    append_bounded(qualified_buffer, sizeof qualified_buffer, ".");
  }
  // The simple name is fetched only after the recursion has returned, because the parents' names
  // pass through the same static buffer.
  append_bounded(qualified_buffer, sizeof qualified_buffer, xref_get_unqualified_name(d));
}
}  // namespace

const char *xref_get_name(xref_def_t d) {
  qualified_buffer[0] = '\0';
  if (xref_def_record(d) == nullptr) return qualified_buffer;
  qualified(d, 0);
  return qualified_buffer;
}

// ---------------------------------------------------------------------------
// Units
// ---------------------------------------------------------------------------

unit_info_struct *xref_def_unit_info(xref_def_t d) {
  source_info_struct *s = xref_def_source_info(d);
  if (s == nullptr) {
    external_err(false, "No info file xref_def_unit_info");
    return nullptr;
  }
  int count = 0;
  unit_info_struct *first = nullptr;
  unit_info_list_struct *it;
  start_unit_info_iter_over(&it, lti_source_unit_info_list(s));
  while (unit_info_struct *u = get_next_unit_info(&it)) {
    if (first == nullptr) first = u;
    ++count;
  }
  // With a single unit its class and name need no check, and with none this returns null. Only a
  // file with several units needs the lookup by name below.
  if (count <= 1) return first;
  // The copy detaches the name from the static buffer, so a name query made during the lookups
  // cannot change it.
  std::string name = xref_get_name(d);
  const int body_first[] = {BODY_CLASS, ANY_CLASS, SUBUNIT_CLASS};
  const int decl_first[] = {DECL_CLASS, BODY_CLASS, ANY_CLASS, SUBUNIT_CLASS};
  // The class order settles which unit is meant when declaration and body share a name. A body
  // kind never tries DECL_CLASS, while other kinds try it first and fall back to the body.
  if (xref_def_is_body_kind(d)) {
    for (int c : body_first)
      if (unit_info_struct *u = lti_source_unit_info_of_class(name.c_str(), s, c)) return u;
  } else {
    for (int c : decl_first)
      if (unit_info_struct *u = lti_source_unit_info_of_class(name.c_str(), s, c)) return u;
  }
  return nullptr;
}

// Despite the name this gives the definition instantiated, not a truth value. It looks at the
// entry right after the definition's position: if that is an NYI_REF to a subprogram, the
// subprogram is returned, otherwise DEF_NULL.
xref_def_t xref_def_is_instantiation(xref_def_t d) {
  if (xref_def_record(d) == nullptr) return DEF_NULL;
  xref_info_struct *t = d.def_base;
  uint32_t pos = xref_def_position(d);
  xref_ref_t r = xref_table_find_reference(t, pos);
  xref_ref_t cand = REF_NULL;
  // The lookup gives the entry at or before the definition, so the candidate is its successor. A
  // definition ahead of all references takes entry 1 instead.
  if (!ref_null(r))
    cand = xref_next_ref(r);
  else if (t->num_refs >= 1 && pos < xref_ref_position({t, 1}))
    cand = {t, 1};
  if (ref_null(cand) || xref_ref_kind(cand) != NYI_REF) return DEF_NULL;
  xref_def_t g = xref_get_definition(cand);
  return xref_def_is_subp(g) ? g : DEF_NULL;
}

xref_def_t xref_find_enclosing_comp_unit(xref_def_t d) {
  if (xref_def_record(d) == nullptr) return DEF_NULL;
  xref_info_struct *t = d.def_base;
  // The search begins before `d`, so a compilation unit does not find itself. The index is
  // unsigned, and for definition 1 the loop starts at 0 and is skipped. Only if nothing precedes
  // `d` is the rest of the table tried.
  for (uint32_t i = d.def_index - 1u; i >= 1; --i)
    if (xref_def_is_comp_unit({t, static_cast<uint16_t>(i)})) return {t, static_cast<uint16_t>(i)};
  for (uint32_t i = d.def_index + 1u; i <= t->num_defs; ++i)
    if (xref_def_is_comp_unit({t, static_cast<uint16_t>(i)})) return {t, static_cast<uint16_t>(i)};
  return DEF_NULL;
}

xref_def_t xref_find_enclosing_program_unit(xref_ref_t r) {
  xref_def_t result = xref_get_definition(r);
  // An end-of-unit entry links to the unit it closes, so the first one after `r` names the result.
  // If none follows, the definition `r` refers to is returned.
  for (xref_ref_t n = xref_next_ref(r); !ref_null(n); n = xref_next_ref(n))
    if (xref_ref_is_end_of_unit(n)) return xref_get_definition(n);
  return result;
}

// Finds the entry of source_info's external symbol table that stands for `object`. Such an entry
// holds a file number and a definition index, so the object's file is first turned into its number
// in the dependency list, then the table is searched for the pair.
xref_extern_t xref_is_imported(source_info_struct *source_info, xref_def_t object) {
  if (source_info == nullptr || xref_def_record(object) == nullptr) return EXT_NULL;
  if (!xref_read_file(lti_source_lib_info(source_info), lti_source_name(source_info), source_info)) return EXT_NULL;
  xref_info_struct *t = lti_source_xref(source_info);
  source_info_struct *os = xref_def_source_info(object);
  if (t == nullptr || os == nullptr) return EXT_NULL;
  char object_path[HOST_MAX_PATH];
  full_path_name(lti_lib_path(lti_source_lib_info(os)), lti_source_name(os), object_path);
  int number = -1, i = 0;
  alt_source_info_struct *it;
  start_alt_source_info_iter_over(&it, lti_source_srcdep_list(source_info));
  while (alt_source_info_struct *rec = get_next_alt_source_info(&it)) {
    // The number is the place in the dependency list, counted from 1, so it must advance before
    // any record is passed over. If the second of three records has no name, the third is still
    // number 3.
    ++i;
    if (i > XREF_MAX_EXT_FILES) break;
    const char *name = lti_alt_source_name(rec);
    // Comparing the bare file names first avoids building a full path for records that cannot
    // match. Files of the same name in different directories are told apart by the path comparison
    // below.
    if (name == nullptr || !same_filename(extract_file_name(name), extract_file_name(lti_source_name(os)))) continue;
    source_info_struct *rs = lti_alt_source_info(rec);
    if (rs == nullptr) continue;
    char path[HOST_MAX_PATH];
    full_path_name(lti_lib_path(lti_source_lib_info(rs)), name, path);
    if (std::strcmp(path, object_path) == 0 || same_filename(path, object_path)) {
      number = i;
      break;
    }
  }
  if (number < 0) return EXT_NULL;
  // In this table ref_loc holds the index of the definition within its own file, not a position,
  // which is why it is compared with def_index.
  for (uint32_t e = 1; e <= t->num_ext_syms_ref && t->external_symbol_table != nullptr; ++e)
    if (t->external_symbol_table[e].ext_src_file == number && t->external_symbol_table[e].ref_loc == object.def_index)
      return {t, static_cast<uint16_t>(e)};
  return EXT_NULL;
}

// ---------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------

xref_ref_list_ptr xref_list_local_references(xref_def_t d, xref_ref_class_enum ref_class, int kind) {
  if (xref_def_record(d) == nullptr) return nullptr;
  xref_info_struct *t = d.def_base;
  xref_ref_list_ptr list = nullptr;
  for (uint32_t i = 1; i <= t->num_refs; ++i) {
    xref_ref_t r = {t, i};
    // Local links are positive, so references to external symbols cannot match here.
    if (t->symbol_ref_table[i].def_ptr != static_cast<int16_t>(d.def_index)) continue;
    // End-of-unit entries carry a link to the definition too, but they are not uses of it.
    if (xref_ref_is_end_of_unit(r) || xref_ref_is_data_flow_marker(r)) continue;
    bool keep = false;
    switch (ref_class) {
      // ANY_REF_KIND selects exactly the kind given in `kind`, and ALL_REF_KINDS is the one
      // without a filter. The other classes ignore `kind`.
      case ANY_REF_KIND: keep = xref_ref_kind(r) == kind; break;
      case ONLY_ASSIGNEES: keep = xref_ref_is_assignable(r); break;
      case NO_ASSIGNEES: keep = !xref_ref_is_assignable(r); break;
      case ALL_REF_KINDS: keep = true; break;
    }
    if (keep) list = xref_ref_list_add(list, t, i);
  }
  // Null stands for an empty list as well as for an invalid definition.
  return list;
}

xref_ref_list_ptr xref_list_ext_references(xref_extern_t e) {
  if (xref_ext_record(e) == nullptr) return nullptr;
  xref_info_struct *t = e.extern_base;
  xref_ref_list_ptr list = nullptr;
  for (uint32_t i = 1; i <= t->num_refs; ++i)
    if (t->symbol_ref_table[i].def_ptr == -static_cast<int>(e.extern_index)) list = xref_ref_list_add(list, t, i);
  return list;
}

xref_ref_list_ptr xref_list_ref_constructs(lib_info_struct *lib, const char *file, int kind) {
  std::fprintf(stderr, "start getting list ref constructs \n");
  if (!xref_read_file(lib, file, nullptr)) return nullptr;
  std::fprintf(stderr, "xref file in memory \n");
  source_info_struct *s = lti_path_source_info(file, lib);
  xref_info_struct *t = s == nullptr ? nullptr : lti_source_xref(s);
  if (t == nullptr) return nullptr;
  std::fprintf(stderr, "got the xref info \n");
  xref_ref_list_ptr list = nullptr;
  // Kinds are compared directly with no filter for markers, so asking for a marker kind lists the
  // markers.
  for (uint32_t i = 1; i <= t->num_refs; ++i)
    if (t->symbol_ref_table[i].ref_kind == kind) list = xref_ref_list_add(list, t, i);
  return list;
}

xref_def_list_ptr xref_list_def_constructs(lib_info_struct *lib, const char *file, int kind) {
  xref_info_struct *t = table_of(lib, file);
  if (t == nullptr) return nullptr;
  xref_def_list_ptr list = nullptr;
  for (uint32_t i = 1; i <= t->num_defs; ++i)
    if (t->symbol_def_table[i].def_kind == kind) list = xref_def_list_add(list, t, static_cast<uint16_t>(i));
  return list;
}

xref_ref_list_ptr xref_list_refs_in_subprogram(xref_def_t d) {
  if (xref_def_record(d) == nullptr) return nullptr;
  // Finds the body whose references are wanted. The completion of `d` comes first, then one
  // further completion of that, unless it leads back to `d`. A body without a completion stands
  // for itself, and what remains must be an instantiation, for which the body of the generic
  // subprogram is used.
  xref_def_t body = xref_get_completion(d);
  if (!def_null(body)) {
    xref_def_t second = xref_get_completion(body);
    if (!def_null(second) && !xref_def_equal(second, d)) body = second;
  } else if (xref_def_is_body_kind(d)) {
    body = d;
  } else {
    xref_def_t g = xref_def_is_instantiation(d);
    if (def_null(g) || xref_def_equal(g, d)) return nullptr;
    xref_def_t gb = xref_get_completion(g);
    if (def_null(gb) || !xref_def_is_body_kind(gb)) return nullptr;
    body = gb;
  }
  xref_info_struct *t = body.def_base;
  // The walk starts at the first reference after the body's position. `walker` is the next
  // definition after the body, and both indices then advance together in position order, as in a
  // merge.
  xref_ref_t start = xref_table_find_reference(t, xref_def_position(body));
  uint32_t i = ref_null(start) ? 1 : start.ref_index + 1;
  uint32_t walker = body.def_index + 1u;
  xref_ref_list_ptr list = nullptr;
  if (t != d.def_base) vverb("Completion is in a different file");
  while (i <= t->num_refs) {
    xref_refs_struct &r = t->symbol_ref_table[i];
    // The matching end marker is identified by its link as well as its kind, so the end of a
    // nested subprogram does not stop the walk.
    if (r.ref_kind == END_OF_SUBPROGRAM_REF && r.def_ptr == static_cast<int16_t>(body.def_index)) break;
    // While no further definition lies before the reference, it belongs to the body itself and is
    // listed, whatever its kind.
    if (walker > t->num_defs || r.ref_loc <= t->symbol_def_table[walker].def_loc) {
      list = xref_ref_list_add(list, t, i);
      ++i;
      continue;
    }
    // Passes over the definitions that lie before this reference. `r` stays bound to the entry
    // where the step began, so the bound does not move when `i` jumps ahead.
    while (walker <= t->num_defs && t->symbol_def_table[walker].def_loc < r.ref_loc) {
      xref_def_t nd = {t, static_cast<uint16_t>(walker)};
      // A nested body or package has references of its own, so `i` jumps to its end marker. With
      // `i` at 10 and the end marker of the nested unit at 14, entries 10 to 13 are left out.
      // Without a marker `i` stays put and a message is issued.
      if (xref_def_is_body_kind(nd) || xref_def_kind(nd) == PKG_DEF) {
        uint32_t j = i;
        while (j <= t->num_refs && !(xref_ref_is_end_of_unit({t, j}) &&
                                     t->symbol_ref_table[j].def_ptr == static_cast<int16_t>(walker)))
          ++j;
        if (j <= t->num_refs)
          i = j;
        else
          vverb("No corresponding END for %s def %u(%u), ref %u(%u)\n ", xref_def_file_name(nd), walker,
                t->symbol_def_table[walker].def_loc, i, r.ref_loc);
      }
      ++walker;
    }
    if (i <= t->num_refs) list = xref_ref_list_add(list, t, i);
    ++i;
  }
  return list;
}

// ---------------------------------------------------------------------------
// Data flow
// ---------------------------------------------------------------------------

xref_ref_list_ptr xref_list_refs_of_rhs_assign(xref_ref_t r) {
  if (xref_ref_kind(r) != ASSIGNEE_REF) {
    std::fprintf(stderr, "assign is not a an assignee_ ref! %ld kind-- %d\n", static_cast<long>(r.ref_index),
                 xref_ref_kind(r));
    return nullptr;
  }
  // An assignment is laid out as begin of assignee, assignee, begin of assign, right-hand side,
  // end of assign. From the assignee the walk goes forward to the begin of assign, and the
  // references after that are collected.
  xref_ref_t n = xref_next_ref(r);
  while (!ref_null(n) && !xref_ref_is_begin_of_assign(n)) n = xref_next_ref(n);
  if (ref_null(n)) return nullptr;
  xref_ref_list_ptr list = nullptr;
  for (n = xref_next_ref(n); !ref_null(n); n = xref_next_ref(n)) {
    // The end test sits inside the marker test, so it works only as long as END_OF_ASSIGN_REF
    // belongs to the data-flow markers. Other markers within the expression are passed over.
    if (xref_ref_is_data_flow_marker(n)) {
      if (xref_ref_is_end_of_assign(n)) break;
      continue;
    }
    if (xref_ref_def_ptr(n) == 0) continue;
    list = xref_ref_list_add(list, n.ref_base, n.ref_index);
    if (brs_opts.brso_vverb) {
      std::fprintf(stderr, "rhs ref for assign is %.200s \n", xref_get_unqualified_name(xref_get_definition(n)));
      std::fflush(stderr);
    }
  }
  return list;
}

xref_ref_list_ptr xref_assignees_for_ref_in_rhs_assign(xref_ref_t r) {
  // The first pass only checks that `r` is on a right-hand side: going back, a begin of assign
  // must come first. Meeting a begin of assignee, an end of assign or an end of unit before it
  // means `r` lies elsewhere.
  xref_ref_t p = xref_prev_ref(r);
  for (; !ref_null(p); p = xref_prev_ref(p)) {
    if (xref_ref_is_begin_of_assign(p)) break;
    if (xref_ref_is_begin_of_assignee(p) || xref_ref_is_end_of_assign(p) || xref_ref_is_end_of_unit(p)) return nullptr;
  }
  if (ref_null(p)) return nullptr;
  xref_ref_list_ptr list = nullptr;
  // The second pass goes back to the begin of assignee and gathers the assigned references on the
  // way. It can restart from `r` because the first pass has shown that no earlier assignment ends
  // in between.
  for (p = xref_prev_ref(r); !ref_null(p); p = xref_prev_ref(p)) {
    if (xref_ref_is_begin_of_assignee(p)) break;
    if (xref_ref_is_assigned(p)) {
      vverb("found assignee %ld as part of lhs \n", static_cast<long>(p.ref_index));
      list = xref_ref_list_add(list, p.ref_base, p.ref_index);
    }
  }
  return list;
}

namespace {
// Walks back from `r` (exclusive) to the BEGIN_OF_PARAMS that opens the
// list `r` lies in, skipping nested lists; null at the start.
xref_ref_t open_of_list(xref_ref_t r) {
  // `depth` counts lists closed but not yet opened on the way back. For f(g(a), r) the walk from
  // `r` meets the end of g's list, raising it to 1, then its begin, lowering it to 0, and the next
  // begin is the one for f.
  int depth = 0;
  for (xref_ref_t p = xref_prev_ref(r); !ref_null(p); p = xref_prev_ref(p)) {
    if (xref_ref_is_end_of_params(p)) {
      ++depth;
    } else if (xref_ref_is_begin_of_params(p)) {
      if (depth == 0) return p;
      --depth;
    }
  }
  return REF_NULL;
}
}  // namespace

xref_ref_t xref_skip_nested_subp_refs(xref_ref_t r) {
  if (!xref_ref_is_end_of_params(r)) return REF_NULL;
  // The walk excludes `r` itself, so its own end marker is not counted and the begin returned is
  // the one that matches it.
  return open_of_list(r);
}

xref_ref_t xref_ref_for_subp_call(xref_ref_t r) {
  xref_ref_t open = open_of_list(r);
  if (ref_null(open)) return REF_NULL;
  // The call reference stands directly before the begin of its parameter list. Anything else there
  // means the list has no subprogram call to report.
  xref_ref_t call = xref_prev_ref(open);
  return xref_ref_is_subp_call(call) ? call : REF_NULL;
}

xref_def_t xref_def_for_actual_param(xref_ref_t r) {
  int n = 1;
  for (xref_ref_t x = xref_next_ref(r); !ref_null(x); x = xref_next_ref(x))
    if (xref_ref_is_end_of_one_param(x)) {
      // On an END_OF_ONE_PARAM entry def_ptr holds the number of the parameter and not a
      // definition link. If no such entry follows, the number stays 1.
      n = xref_ref_def_ptr(x);
      break;
    }
  xref_ref_t call = xref_ref_for_subp_call(r);
  if (ref_null(call)) {
    vverb("no subprogram ref for ref at file %s at %d \n", xref_ref_file_name(r), static_cast<int>(xref_ref_position(r)));
    return DEF_NULL;
  }
  xref_def_t body = xref_get_completion(xref_get_definition(call));
  if (def_null(body)) {
    vverb("no subprogram completion for def at file %s at %d \n", xref_ref_file_name(r),
          static_cast<int>(xref_ref_position(r)));
    return DEF_NULL;
  }
  // A further completion is taken when there is one, so that the formals are counted from the
  // final body.
  xref_def_t sub = xref_get_completion(body);
  if (!def_null(sub)) body = sub;
  if (n < 1) return DEF_NULL;
  // The formals are taken to follow their body directly in the definition table: for a body at
  // index 20, the second parameter is definition 22. The check below keeps the index inside the
  // table.
  uint32_t index = body.def_index + static_cast<uint32_t>(n);
  if (index > body.def_base->num_defs) return DEF_NULL;
  vverb("corresponding parm def is %d\n", static_cast<int>(index));
  return {body.def_base, static_cast<uint16_t>(index)};
}

bool xref_ref_prefix_is_assigned(xref_ref_t r) {
  // Only the entry right after the prefix is examined. At the end of the table that is null, whose
  // kind of -1 gives false.
  return xref_ref_is_prefix_ref(r) && xref_ref_is_assignable(xref_next_ref(r));
}

bool xref_def_is_field_of_record(xref_def_t d) {
  // A null parent has kind -1, so a variable outside any record gives false.
  return xref_def_is_variable_related(d) && xref_def_is_record_type(xref_get_parent(d));
}
bool xref_ref_is_field_of_record(xref_ref_t r) { return xref_def_is_field_of_record(xref_get_definition(r)); }
bool xref_ref_is_array_variable(xref_ref_t r) { return xref_def_kind(xref_get_definition(r)) == ARRAY_VARIABLE_DEF; }

xref_ref_t xref_prefix_ref_of_ref(xref_ref_t r) {
  if (ref_null(r) || xref_ref_kind(r) == REP_COMPONENT_REF) return REF_NULL;
  if (!xref_ref_is_field_of_record(r)) return REF_NULL;
  // The nearest prefix before the reference is taken, with no account of nesting.
  for (xref_ref_t p = xref_prev_ref(r); !ref_null(p); p = xref_prev_ref(p))
    if (xref_ref_is_prefix_ref(p)) return p;
  return REF_NULL;
}

// Forward counterpart of open_of_list: from a prefix reference it finds the matching end marker,
// counting nested prefixes. `r` itself is not counted.
xref_ref_t scan_to_end_prefix(xref_ref_t r) {
  int depth = 0;
  for (xref_ref_t n = xref_next_ref(r); !ref_null(n); n = xref_next_ref(n)) {
    if (xref_ref_is_prefix_ref(n)) {
      ++depth;
    } else if (xref_ref_is_end_prefix_ref(n)) {
      if (depth == 0) return n;
      --depth;
    }
  }
  return REF_NULL;
}

// The result is either a record field or the end marker of the current prefix, so the caller has
// to tell them apart. Null means the table ran out.
xref_ref_t scan_to_next_record_field_ref(xref_ref_t r) {
  for (xref_ref_t n = xref_next_ref(r); !ref_null(n); n = xref_next_ref(n)) {
    if (xref_ref_is_end_prefix_ref(n)) return n;
    if (xref_ref_is_prefix_ref(n)) {
      n = scan_to_end_prefix(n);
      if (ref_null(n)) return REF_NULL;
      // `n` rests on the nested end marker now, and the loop's own step moves past it, so it is
      // not mistaken for the end of the outer prefix.
      continue;
    }
    if (xref_ref_is_field_of_record(n)) return n;
  }
  return REF_NULL;
}

xref_full_defs_ptr xref_full_defs_of_prefix_ref(xref_ref_t prefix_ref) {
  if (!xref_ref_is_prefix_ref(prefix_ref)) return nullptr;
  xref_full_defs_ptr chain = xref_add_def_to_full_defs(nullptr, xref_get_definition(prefix_ref), false);
  xref_ref_t n = xref_next_ref(prefix_ref);
  while (!ref_null(n) && !xref_ref_is_end_prefix_ref(n)) {
    if (xref_ref_is_prefix_ref(n)) {
      n = scan_to_end_prefix(n);
      if (ref_null(n)) break;
      // Stepping past the nested end marker is essential, since leaving `n` on it would end the
      // outer loop too early.
      n = xref_next_ref(n);
      continue;
    }
    xref_def_t d = xref_get_definition(n);
    chain = xref_add_def_to_full_defs(chain, d, false);
    if (xref_def_kind(d) == ARRAY_VARIABLE_DEF) {
      // The entries up to the next field are index expressions. If there is no further field, this
      // gives the end marker, and the loop condition stops there.
      n = scan_to_next_record_field_ref(n);
      continue;
    }
    n = xref_next_ref(n);
  }
  return chain;
}

const char *xref_full_name_of_xref_full_defs(xref_full_defs_ptr full_defs) {
  full_name_buffer[0] = '\0';
  xref_full_defs_iterator it;
  start_xref_full_defs_iter_over(&it, full_defs);
  bool first = true;
  while (xref_keep_def_node_struct *l = get_next_xref_full_defs(&it)) {
    // Only the first definition gets its full qualified name, since the fields after it would
    // repeat their record type's path. A chain of R in package P, then B and C, gives P.R.B.C.
    if (first) {
      append_bounded(full_name_buffer, sizeof full_name_buffer, xref_get_name(l->def));
      first = false;
    } else {
      append_bounded(full_name_buffer, sizeof full_name_buffer, ".");
      append_bounded(full_name_buffer, sizeof full_name_buffer, xref_get_unqualified_name(l->def));
    }
  }
  return full_name_buffer;
}

xref_def_t xref_prefix_def_of_xref_full_defs(xref_full_defs_ptr full_defs) { return xref_prefix_of_full_defs(full_defs); }

namespace {
// Resolves a definition to the type beneath it. A completion is the answer at once. Otherwise the
// type is read from the references after the definition, and access and array types are resolved
// again until another type is reached.
xref_def_t underlying(xref_def_t d, int depth) {
  if (xref_def_record(d) == nullptr || depth > 64) return DEF_NULL;
  xref_def_t c = xref_get_completion(d);
  if (!def_null(c)) return c;
  xref_info_struct *t = d.def_base;
  uint32_t pos = xref_def_position(d);
  xref_ref_t r = xref_table_find_reference(t, pos);
  // Starts at the first reference after the definition, by the same rule as
  // xref_def_is_instantiation.
  if (!ref_null(r))
    r = xref_next_ref(r);
  else if (t->num_refs >= 1 && pos < xref_ref_position({t, 1}))
    r = {t, 1};
  bool array = xref_def_is_array_type(d);
  for (; !ref_null(r); r = xref_next_ref(r)) {
    int k = xref_ref_kind(r);
    // For an array the references to its index types come first, so only the component reference
    // will do. In other cases subprogram and package references are skipped, as they merely
    // qualify the type name.
    if (array ? k == COMPONENT_OF_ARRAY_TYPE_REF : (k != SUBP_REF && k != PKG_REF)) break;
  }
  if (ref_null(r)) return DEF_NULL;
  xref_def_t T = xref_get_definition(r);
  if (def_null(T)) return DEF_NULL;
  // A link may land on a completion marker, which is not a type itself, so the definition it leads
  // to is used.
  if (xref_def_kind(T) == COMPLETION_DEF) {
    T = xref_get_completion(T);
    if (def_null(T)) return DEF_NULL;
  }
  if (xref_def_is_access_type(T) || xref_def_is_array_type(T)) {
    // A type that refers to itself has no underlying type. Longer cycles are ended by the depth
    // limit.
    if (xref_def_equal(T, d)) return DEF_NULL;
    return underlying(T, depth + 1);
  }
  // A type with a separate completion is replaced by it, so the caller gets the full definition.
  xref_def_t full = xref_get_completion(T);
  return def_null(full) ? T : full;
}
}  // namespace

xref_def_t xref_underlying_def_of_def(xref_def_t d) { return underlying(d, 0); }

xref_def_t xref_get_prev_type(xref_ref_t r) {
  if (xref_ref_record(r) == nullptr) return DEF_NULL;
  // No kind is tested: this is the nearest definition at or before the reference, completion
  // markers aside, whether or not it is a type.
  return xref_table_find_definition(r.ref_base, xref_ref_position(r));
}

xref_def_t xref_get_prev_array_type(xref_ref_t r) {
  xref_def_t d = xref_get_prev_type(r);
  // Earlier definitions are tried one by one, so the result is the closest preceding array type,
  // or null if the file has none before the reference.
  for (; !def_null(d); d = xref_prev_def(d))
    if (xref_def_is_array_type(d)) return d;
  return DEF_NULL;
}
