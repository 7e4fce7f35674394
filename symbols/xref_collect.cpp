// Cross-reference collection: definitions, completions, references,
// data-flow markers and pending label references of the source being
// analysed, recorded in its xref_info_struct on the cross-reference heap.
#include "xref.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "diag.h"
#include "lci.h"
#include "sym_internal.h"

// Records where entities are defined and used while a source is analysed, as linked lists hung on
// the current source's xref_info_struct. Calls fetch the table through xref_builder_table, which
// binds the list-end cursors to it, and then append through xref_new_def or xref_append_ref. A
// definition's number is its 1-based place in the list and is stored in the symbol, so later
// references can link to it; symbols of other sources get negative links through a separate list.
// Labels used before they have a number wait in a pending list. The push and pop pairs set this
// state aside while another unit is read, and xref_release_after_write empties the tables,
// releases the heap and resets the cursors.
heap_struct *xref_heap_ptr = nullptr;
xref_changed_kind xref_is_target_of_assignment = NO_CHANGE;

// ---------------------------------------------------------------------------
// Builder state (reset by xref_build_initialize)
// ---------------------------------------------------------------------------

// The table the cursors below belong to; when the current source's table
// is another one (a needed unit read inside this compilation), the cursors
// are rebound to that table's list ends.
static xref_info_struct *build_table = nullptr;
// Each cursor points at the last record of its list, so appending needs no walk; null means that
// the list is still empty.
static xref_defs_list_struct *build_defs_iter = nullptr;
static xref_refs_list_struct *build_refs_iter = nullptr;
static xref_ext_syms_list_struct *build_ext_syms_iter = nullptr;
static xref_label_list_struct *xref_label_list = nullptr;
static xref_stack_struct *xref_stack_top = nullptr;
static xref_table_stack_struct *xref_table_stack_top = nullptr;
// True only while xref_build_def walks the parameters of a subprogram. It lets formal parameters
// through and stops a subprogram met during that walk from starting a walk of its own.
static bool subp_seen = false;
// Definitions asked for in build_table, those past the limit included.
static int build_defs_requested = 0;

// Every table that received records since the heap was marked: they all
// lose their lists when the heap is released.
struct xref_touched_table {
  xref_info_struct *table;
  // Kept apart from num_defs, which stops at XREF_MAX_DEFS, so that the full count survives when
  // the cursors move to another table and come back.
  int defs_requested;
};
static std::vector<xref_touched_table> xref_touched_tables;
// Depended-on file records that carry an external-symbol list.
static std::vector<alt_source_info_struct *> xref_ext_sym_owners;
static mark_struct xref_heap_mark;
// Guards the single mark: a second mark taken after records exist would leave the earlier ones
// behind on release.
static bool xref_heap_marked = false;

void xref_initialize_heap() {
  if (xref_heap_ptr == nullptr) xref_heap_ptr = mr_new_heap();
}

// Both save stacks are emptied as well, so a pop that follows finds nothing and returns at once.
// The heap, its mark and the touched tables are left alone; xref_release_after_write deals with
// those.
void xref_build_initialize() {
  build_table = nullptr;
  build_defs_iter = nullptr;
  build_refs_iter = nullptr;
  build_ext_syms_iter = nullptr;
  xref_label_list = nullptr;
  xref_stack_top = nullptr;
  xref_table_stack_top = nullptr;
  subp_seen = false;
  build_defs_requested = 0;
  xref_is_target_of_assignment = NO_CHANGE;
}

template <typename T>
static T *xref_new_record() {
  // The heap is created on first use, so a record can be requested before anyone has called
  // xref_initialize_heap.
  xref_initialize_heap();
  static const T zero{};
  T *record = static_cast<T *>(mr_alloc(xref_heap_ptr, sizeof(T)));
  // The record is cleared by copying a zero value, so new links, counts and names start out null
  // or 0 whatever mr_alloc returns. T has to be a plain struct, since no constructor or destructor
  // runs on heap records.
  std::memcpy(static_cast<void *>(record), &zero, sizeof(T));
  return record;
}

xref_info_struct *new_xref_info() { return xref_new_record<xref_info_struct>(); }

void xref_mark_heap() {
  xref_initialize_heap();
  // Only the first call after a release takes the mark. xref_touch calls this before a record is
  // added, so the records appended afterwards lie above the mark.
  if (xref_heap_marked) return;
  mr_mark(xref_heap_ptr, &xref_heap_mark);
  xref_heap_marked = true;
}

static source_info_struct *xref_current_source() { return current_src_info; }

xref_info_struct *xref_current_table() {
  source_info_struct *source = xref_current_source();
  return source != nullptr ? lti_source_xref(source) : nullptr;
}

xref_ext_syms_list_struct *xref_source_ext_syms(source_info_struct *source) {
  // The external-symbol list hangs on the first depended-on file record, not on the table. A
  // source without depended-on files therefore has nowhere to keep one.
  if (source == nullptr || source->depend_on_files_head == nullptr) return nullptr;
  return source->depend_on_files_head->xref_ext_syms;
}

template <typename T>
static T *xref_list_tail(T *list) {
  while (list != nullptr && list->next != nullptr) list = list->next;
  return list;
}

// The table records go to, with the cursors bound to it; null without a
// current source.
static xref_info_struct *xref_builder_table() {
  xref_info_struct *table = xref_current_table();
  if (table == nullptr) return nullptr;
  // The lists are walked to their ends only when the table changes; further calls for the same
  // table reuse the cursors.
  if (table != build_table) {
    build_table = table;
    build_defs_iter = xref_list_tail(table->symbol_defs);
    build_refs_iter = xref_list_tail(table->symbol_refs);
    // The count is in the table but the list is on the file record. After push_xref_table a fresh
    // table has count 0 while the record may still carry the outer table's list, so a count of 0
    // means the list must not be extended.
    build_ext_syms_iter = table->num_ext_syms_ref != 0 ? xref_list_tail(xref_source_ext_syms(xref_current_source())) : nullptr;
    build_defs_requested = table->num_defs;
    // num_defs is only a starting value. If 40000 definitions were asked for, num_defs is 32767
    // and the touched entry still holds 40000.
    for (const xref_touched_table &t : xref_touched_tables)
      if (t.table == table) build_defs_requested = t.defs_requested;
  }
  return table;
}

static xref_touched_table *xref_touch(xref_info_struct *table) {
  // Marking comes first, because callers allocate their record right after this call and it must
  // fall inside the part of the heap that is released.
  xref_mark_heap();
  for (xref_touched_table &t : xref_touched_tables)
    if (t.table == table) return &t;
  xref_touched_tables.push_back({table, table->num_defs});
  // The pointer refers into a vector and lasts only until the next table is added, so use it at
  // once and do not store it.
  return &xref_touched_tables.back();
}

int xref_definitions_requested() {
  xref_info_struct *table = xref_builder_table();
  return table != nullptr ? build_defs_requested : 0;
}

xref_refs_struct *xref_last_ref() {
  // Going through xref_builder_table first rebinds the cursor, so the answer belongs to the
  // current source and not to the one read before it.
  if (xref_builder_table() == nullptr || build_refs_iter == nullptr) return nullptr;
  return &build_refs_iter->ref;
}

// After the source's file is written: every record on the heap goes, and
// with it every list that pointed there.
void xref_release_after_write(source_info_struct *source) {
  // The tables are cleared before the heap is released, so no count or list head is left pointing
  // at released records. Only the owner link is carried over.
  for (xref_touched_table &t : xref_touched_tables) {
    source_info_struct *owner = t.table->source_info;
    std::memset(static_cast<void *>(t.table), 0, sizeof *t.table);
    t.table->source_info = owner;
  }
  xref_touched_tables.clear();
  // The external-symbol lists hang on file records outside the tables, so clearing the tables does
  // not reach them; their heads are reset through this separate list.
  for (alt_source_info_struct *dep : xref_ext_sym_owners) dep->xref_ext_syms = nullptr;
  xref_ext_sym_owners.clear();
  if (source != nullptr && source->depend_on_files_head != nullptr) source->depend_on_files_head->xref_ext_syms = nullptr;
  if (xref_heap_marked) mr_release(xref_heap_ptr, &xref_heap_mark);
  xref_heap_marked = false;
  xref_build_initialize();
}

// ---------------------------------------------------------------------------
// Positions and links
// ---------------------------------------------------------------------------

static uint32_t xref_loc(source_position position) {
  // A table holds either line/column values or character positions, depending on this option. Both
  // are compared as plain unsigned numbers, and a character position that is not positive becomes
  // 0.
  if (cdrv_opts.use_xr_line_col) return position.srcpos_line_col;
  return position.srcpos_char_pos > 0 ? static_cast<uint32_t>(position.srcpos_char_pos) : 0;
}

// Names are copied to the heap only when one of these options asks for them; otherwise def_name
// stays null.
static bool xref_names_saved() { return cdrv_opts.save_xrn_info || cdrv_opts.use_xr_line_col; }

// Whether the symbol's designator belongs to no compilation unit (package
// Standard's entities and compiler-made ones).
static bool xref_sym_in_no_comp_unit(sym_ref sym) {
  designator_ptr d = sym.sym_ref_sym->sym_designator;
  if (d == nullptr) return true;
  comp_unit_ptr unit = mr_comp_unit(d);
  return unit == nullptr || unit == standard_cu;
}

// The 1-based number of the symbol's source among the current source's
// depended-on files, or 0.
static int xref_ext_file_number(sym_ref sym) {
  source_info_struct *current = xref_current_source();
  if (current == nullptr) return 0;
  comp_unit_ptr unit = mr_comp_unit(sym.sym_ref_sym);
  if (unit == nullptr || unit->unit_info == nullptr) return 0;
  source_info_struct *source = lti_unit_source(unit->unit_info);
  if (source == nullptr) return 0;
  const char *name = lti_source_name(source);
  int number = 0;
  for (alt_source_info_struct *dep = current->depend_on_files_head; dep != nullptr; dep = dep->next_source) {
    number++;
    // The number counts list places from 1, so the third depended-on file gives 3. The name
    // comparison below catches a file record that does not point at the same source_info_struct.
    if (dep->source_info == source) return number;
    if (name != nullptr && dep->source_name != nullptr && std::strcmp(dep->source_name, name) == 0) return number;
  }
  return 0;
}

// The external-symbol number of a symbol of another source file, adding
// the entry on first use; 0 when it cannot be named.
static int xref_find_or_add_ext_sym(sym_ref sym) {
  xref_info_struct *table = xref_builder_table();
  source_info_struct *current = xref_current_source();
  if (table == nullptr || current == nullptr || current->depend_on_files_head == nullptr) return 0;
  int file = xref_ext_file_number(sym);
  if (file == 0) return 0;
  // This is the number the symbol received as a definition in its own source. It is stored in
  // ref_loc, so for external symbols that field holds a definition number and not a position.
  int index = sym.sym_ref_sym->sym_xref_index;
  // A subprogram without a number of its own may borrow that of its corresponding equality
  // operator, if there is one. If the index is still 0 there is nothing to point to, and no entry
  // is made.
  if (index == 0 && sym_kind(sym) == SYM_KIND_SUBP) {
    subp_sym_ref equal = subp_corresponding_equal(sym_to_subp_sym(sym));
    if (equal.sym_ref_sym != nullptr) index = subp_sym_to_sym(equal).sym_ref_sym->sym_xref_index;
  }
  if (index == 0) return 0;
  int position = 0;
  if (table->num_ext_syms_ref != 0) {
    // An entry's number is its place in the list, so the search counts as it goes. A pair already
    // present as the second entry returns 2 and nothing is added; entries must never be reordered
    // or removed.
    for (xref_ext_syms_list_struct *e = xref_source_ext_syms(current); e != nullptr; e = e->next) {
      position++;
      if (e->ext.ext_src_file == file && e->ext.ref_loc == index) return position;
    }
  }
  // The negated number has to fit a signed 16-bit link. When the list is full, new symbols get 0,
  // while those already listed are still found by the search above.
  if (table->num_ext_syms_ref >= XREF_MAX_EXT_SYMS) return 0;
  xref_touch(table);
  auto *entry = xref_new_record<xref_ext_syms_list_struct>();
  entry->ext.ext_src_file = static_cast<uint16_t>(file);
  entry->ext.ref_loc = static_cast<uint16_t>(index);
  // The first entry for this table replaces whatever head the file record carries. The record is
  // noted as an owner so that its head can be reset on release.
  if (table->num_ext_syms_ref == 0 || build_ext_syms_iter == nullptr) {
    current->depend_on_files_head->xref_ext_syms = entry;
    xref_ext_sym_owners.push_back(current->depend_on_files_head);
  } else
    build_ext_syms_iter->next = entry;
  build_ext_syms_iter = entry;
  table->num_ext_syms_ref++;
  return table->num_ext_syms_ref;
}

// The link to a symbol's definition: its number, the negated number of an
// external symbol, or 0.
static int16_t xref_link_to(sym_ref sym) {
  if (is_null_sym_ref(sym)) return 0;
  // An augmented symbol stands for a library unit made visible in this
  // compilation; the unit's own symbol has the definition.
  for (int steps = 0; sym.sym_ref_sym->sym_unaugmented_sym != nullptr && steps < 64; steps++)
    sym.sym_ref_sym = sym.sym_ref_sym->sym_unaugmented_sym;
  if (xref_sym_in_no_comp_unit(sym)) return 0;
  // The sign tells the two number spaces apart: the 12th definition of this source gives 12, the
  // second external symbol gives -2. A symbol that cannot be named gives 0, which negation leaves
  // unchanged.
  if (sym_is_external_to_source_file(sym)) return static_cast<int16_t>(-xref_find_or_add_ext_sym(sym));
  return static_cast<int16_t>(sym.sym_ref_sym->sym_xref_index);
}

// ---------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------

static bool xref_generic_has_current_instance(sym_ref sym) {
  return is_generic_sym_kind(sym_kind(sym)) && sym.sym_ref_sym->sym_current_instance != nullptr;
}

bool xref_def_should_be_built(sym_ref sym) {
  if (is_null_sym_ref(sym)) return false;
  switch (sym_kind(sym)) {
    case SYM_KIND_GENERIC_PKG:
    case SYM_KIND_GENERIC_SUBP:
      // The parser defines generic declarations (and renamings) itself.
      return xref_generic_has_current_instance(sym) && sym_is_body(sym);
    case SYM_KIND_OBJ: {
      obj_sym_ref obj = sym_to_obj_sym(sym);
      return !(obj_sym_kind(obj) == OBJ_KIND_COMPONENT && component_is_inherited(obj));
    }
    case SYM_KIND_STMT_LABEL:
    case SYM_KIND_BLOCK_STMT:
    case SYM_KIND_LOOP_STMT:
    case SYM_KIND_PRAGMA:
      return false;
    default:
      return true;
  }
}

static xref_def_kind_enum xref_def_kind_of(sym_ref sym) {
  switch (sym_kind(sym)) {
    case SYM_KIND_PKG: {
      pkg_sym_ref pkg = sym_to_pkg_sym(sym);
      bool body = pkg_is_body(pkg);
      // Library-level units are told apart from nested ones before the body flag picks between the
      // two kinds of each pair.
      if (pkg_is_comp_unit(pkg)) return body ? LIB_PKG_BODY_DEF : LIB_PKG_DEF;
      return body ? PKG_BODY_DEF : PKG_DEF;
    }
    case SYM_KIND_GENERIC_PKG:
      return PKG_RENAME_DEF;
    case SYM_KIND_SUBP: {
      subp_sym_ref subp = sym_to_subp_sym(sym);
      bool body = subp_is_body(subp);
      if (subp_comp_unit(subp) != nullptr) return body ? LIB_SUBP_BODY_DEF : LIB_SUBP_DEF;
      if (body) return SUBP_BODY_DEF;
      // Enumeration literals are subprogram symbols here. They get a kind of their own only with
      // extended information; otherwise they count as SUBP_DEF.
      if (subp_kind(subp) == SUBP_KIND_ENUMERAL && fdrv_opts.gen_ext_xref_info) return ENUM_LIT_DEF;
      return SUBP_DEF;
    }
    case SYM_KIND_GENERIC_SUBP:
      return SUBP_RENAME_DEF;
    case SYM_KIND_SUBTYPE:
      return SUBTYPE_DEF;
    case SYM_KIND_OBJ:
      return obj_sym_kind(sym_to_obj_sym(sym)) == OBJ_KIND_FORMAL_PARAM ? PARAMETER_DEF : VARIABLE_DEF;
    case SYM_KIND_EXCEPTION:
      return fdrv_opts.gen_ext_xref_info ? EXCEPTION_VARIABLE_DEF : NYI_DEF;
    case SYM_KIND_STMT_LABEL:
    case SYM_KIND_BLOCK_STMT:
    case SYM_KIND_LOOP_STMT:
      return LABEL_DEF;
    default:
      return NYI_DEF;
  }
}

// A new definition record at `loc`, or null when the position is out of
// order or the table is full (the request is still counted).
static xref_defs_list_struct *xref_new_def(xref_info_struct *table, uint32_t loc) {
  // Definitions must arrive in ascending position. After one at 40, another at 40 is accepted, but
  // 39 or 0 is refused and not counted. The first definition has nothing to be compared with and
  // is taken at any position.
  if (build_defs_iter != nullptr) {
    uint32_t last = build_defs_iter->def.def_loc;
    if (loc == 0 || loc < last) {
      if (switch_emit_trace)
        warning_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "Out-of-order xref definition: srcpos %ld after %ld",
                    static_cast<long>(loc), static_cast<long>(last));
      return nullptr;
    }
  }
  // Counted before the limit test: request 32768 raises this count but returns null, and num_defs
  // stays at 32767.
  build_defs_requested++;
  // Touching the table also marks the heap, so this has to stay ahead of the allocation below.
  xref_touch(table)->defs_requested = build_defs_requested;
  if (table->num_defs >= XREF_MAX_DEFS) return nullptr;
  auto *record = xref_new_record<xref_defs_list_struct>();
  record->def.def_loc = loc;
  if (build_defs_iter == nullptr)
    table->symbol_defs = record;
  else
    build_defs_iter->next = record;
  build_defs_iter = record;
  // The new record's number is num_defs after this step, which is what xref_build_def stores in
  // the symbol.
  table->num_defs++;
  return record;
}

// Pending references to a label get its number as soon as it has one.
static void xref_resolve_pending_label(sym_struct *label, uint16_t number) {
  for (xref_label_list_struct **p = &xref_label_list; *p != nullptr;) {
    // The table is compared as well as the label, because a definition number means something only
    // within the table that issued it. After an entry is unlinked, p already addresses its
    // successor and must not advance.
    if ((*p)->label_sym.sym_ref_sym == label && (*p)->label_table == build_table) {
      (*p)->label_ref->def_ptr = static_cast<int16_t>(number);
      *p = (*p)->next;
    } else {
      p = &(*p)->next;
    }
  }
}

void xref_build_def(sym_ref sym) {
  if (is_null_sym_ref(sym) || sym.sym_ref_sym->sym_unaugmented_sym != nullptr) return;
  // A formal parameter is recorded only from the parameter walk at the end of this method, so it
  // follows its subprogram directly. A separate call for it does nothing.
  if (sym_kind(sym) == SYM_KIND_OBJ && obj_sym_kind(sym_to_obj_sym(sym)) == OBJ_KIND_FORMAL_PARAM && !subp_seen) return;
  // For a generic with a current instance, the instance supplies the designator, scope and kind,
  // while both symbols end up with the same number.
  sym_ref defined = sym;
  if (xref_generic_has_current_instance(sym)) defined = sym_current_instance(sym);
  designator_ptr designator = defined.sym_ref_sym->sym_designator;
  if (designator == nullptr) return;
  xref_info_struct *table = xref_builder_table();
  if (table == nullptr) return;

  xref_defs_list_struct *record = xref_new_def(table, xref_loc(designator_source_position(designator)));
  // A refused definition leaves the symbol's number as it was. If that is 0, references to the
  // symbol carry 0 too.
  if (record == nullptr) return;
  if (xref_names_saved()) record->def.def_name = mr_strdup(xref_heap_ptr, designator_chars(designator));

  sym_ref owner = region_containing_sym(sym_containing_region(defined));
  // The enclosing generic is replaced by its current instance in the same way, so the parent link
  // uses the symbol whose definition was recorded. Without an owner the link is 0.
  if (!is_null_sym_ref(owner) && xref_generic_has_current_instance(owner)) owner = sym_current_instance(owner);
  record->def.def_parent = xref_link_to(owner);

  // xref_new_def has just counted this record, so the count is its number: the 12th definition
  // gets 12.
  uint16_t number = table->num_defs;
  defined.sym_ref_sym->sym_xref_index = number;
  if (defined.sym_ref_sym != sym.sym_ref_sym) sym.sym_ref_sym->sym_xref_index = number;
  record->def.def_kind = static_cast<int8_t>(xref_def_kind_of(defined));
  // References made before the label had a number are patched now, since they were recorded with
  // link 0.
  if (sym_kind(defined) == SYM_KIND_STMT_LABEL) xref_resolve_pending_label(defined.sym_ref_sym, number);

  if (sym_kind(defined) == SYM_KIND_SUBP && !subp_is_instance(sym_to_subp_sym(defined)) && !subp_seen) {
    profile_ref profile = subp_profile(sym_to_subp_sym(defined));
    if (profile.profile_ref_profile == nullptr) return;
    region_ref params = profile_parameter_region_with_improve(profile);
    if (is_null_region_ref(params)) return;
    // Set around the recursive calls and cleared afterwards. The early returns above come before
    // this line, so none of them can leave it set.
    subp_seen = true;
    region_decls_iterator it;
    start_region_decls_iterator(&it, params);
    sym_ref decl;
    while (get_next_decl_in_region(&it, &decl)) xref_build_def(decl);
    subp_seen = false;
  }
}

void xref_build_completion(sym_ref declaration, source_position position) {
  xref_info_struct *table = xref_builder_table();
  if (table == nullptr) return;
  xref_defs_list_struct *record = xref_new_def(table, xref_loc(position));
  if (record == nullptr) return;
  record->def.def_kind = static_cast<int8_t>(COMPLETION_DEF);
  // A completion uses up a definition number, but that number is not stored in the declaration's
  // symbol, so later references still link to the declaration. The parent field names the
  // declaration being completed, not an enclosing scope.
  record->def.def_parent = xref_link_to(declaration);
  if (xref_names_saved() && !is_null_sym_ref(declaration) && declaration.sym_ref_sym->sym_designator != nullptr)
    record->def.def_name = mr_strdup(xref_heap_ptr, designator_chars(declaration.sym_ref_sym->sym_designator));
}

void xref_set_source_length(source_position last_position) {
  xref_info_struct *table = xref_current_table();
  if (table == nullptr) return;
  uint32_t loc = xref_loc(last_position);
  // source_length is signed, so values above 0x7FFFFFFF are held at that maximum instead of
  // turning negative.
  table->source_length = loc > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(loc);
}

// ---------------------------------------------------------------------------
// References
// ---------------------------------------------------------------------------

static xref_refs_list_struct *xref_append_ref(xref_info_struct *table, int16_t def_ptr, uint32_t loc,
                                              xref_ref_kind_enum kind) {
  // This marks the heap if needed and registers the table for clearing, so it must come before the
  // allocation.
  xref_touch(table);
  auto *record = xref_new_record<xref_refs_list_struct>();
  record->ref.def_ptr = def_ptr;
  record->ref.ref_loc = loc;
  record->ref.ref_kind = static_cast<int8_t>(kind);
  if (build_refs_iter == nullptr)
    table->symbol_refs = record;
  else
    build_refs_iter->next = record;
  build_refs_iter = record;
  table->num_refs++;
  return record;
}

void xref_build_possibly_extern_ref(sym_ref sym, source_position position, xref_ref_kind_enum kind) {
  xref_info_struct *table = xref_builder_table();
  if (table == nullptr) return;
  int16_t link = 0;
  // Names without a symbol or outside any compilation unit are still recorded, with link 0, so
  // their position and kind are kept.
  if (!is_null_sym_ref(sym) && !xref_sym_in_no_comp_unit(sym)) {
    sym_ref target = sym;
    if (sym.sym_ref_sym->sym_current_instance != nullptr && sym_kind(sym) != SYM_KIND_SUBTYPE)
      target = sym_current_instance(sym);
    link = xref_link_to(target);
  }
  uint32_t loc = xref_loc(position);
  // Only the reference recorded last is compared. The same position seen again after a different
  // one gives a second record.
  if (build_refs_iter != nullptr && build_refs_iter->ref.ref_loc == loc) {
    if (switch_emit_trace)
      warning_msg(nullptr, position, nullptr, "Duplicate xref reference: srcpos %ld after %ld", static_cast<long>(loc),
                  static_cast<long>(loc));
    return;
  }
  xref_ref_kind_enum recorded = kind;
  // Only an unclassified reference takes its kind from the assignment context; a kind given by the
  // caller is kept. With extended information each change has its own kind, otherwise everything
  // but IN_CHANGE becomes ASSIGNEE_REF.
  if (kind == NYI_REF && xref_is_target_of_assignment != NO_CHANGE) {
    if (!fdrv_opts.gen_ext_xref_info) {
      // An actual of an in parameter is read, not assigned.
      if (xref_is_target_of_assignment != IN_CHANGE) recorded = ASSIGNEE_REF;
    } else {
      switch (xref_is_target_of_assignment) {
        case ASSIGN_CHANGE: recorded = ASSIGNEE_REF; break;
        case IN_CHANGE: recorded = IN_REF; break;
        case OUT_CHANGE: recorded = OUT_REF; break;
        case IN_OUT_CHANGE: recorded = IN_OUT_REF; break;
        default: break;
      }
    }
  }
  xref_refs_list_struct *record = xref_append_ref(table, link, loc, recorded);
  // A label can be used before it is defined. The reference is already stored, and the pending
  // entry points into its record, which is never moved, so the link can be filled in later.
  if (!is_null_sym_ref(sym) && sym_kind(sym) == SYM_KIND_STMT_LABEL && sym.sym_ref_sym->sym_xref_index == 0) {
    auto *pending = xref_new_record<xref_label_list_struct>();
    pending->label_sym = sym;
    pending->label_ref = &record->ref;
    pending->label_table = table;
    pending->next = xref_label_list;
    xref_label_list = pending;
  }
}

void xref_build_data_flow_ref(int parameter_number, source_position position, xref_ref_kind_enum kind) {
  // Markers exist only with extended information. They share the list with ordinary references,
  // but their def_ptr holds the parameter number and not a definition link.
  if (!fdrv_opts.gen_ext_xref_info) return;
  xref_info_struct *table = xref_builder_table();
  if (table == nullptr) return;
  uint32_t last = build_refs_iter != nullptr ? build_refs_iter->ref.ref_loc : 0;
  switch (kind) {
    case END_OF_ASSIGN_REF:
    case BEGIN_OF_ASSIGN_REF:
    case END_OF_PARAMS:
    case END_OF_ONE_PARAM:
    case BEGIN_OF_PARAMS:
    case BEGIN_OF_ASSIGNEE_REF:
    case ALL_REF:
    case END_OF_PREFIX_REF:
      break;
    default:
      warning_msg(nullptr, position, nullptr, "Duplicate xref reference after %ld", static_cast<long>(last));
      warning_msg(nullptr, position, nullptr, "Trying to build data flow marker with kind %d", static_cast<int>(kind));
      return;
  }
  uint32_t loc = xref_loc(position);
  // A marker without a position takes that of the preceding record, for example 120 after a
  // reference at 120, so that sorting by position does not carry it to the front.
  if (loc == 0) loc = last;
  xref_append_ref(table, static_cast<int16_t>(parameter_number), loc, kind);
}

void xref_build_label_info() {
  // Only entries of the current table: a label of a source whose analysis
  // was abandoned may be gone.
  xref_info_struct *table = xref_builder_table();
  for (xref_label_list_struct **p = &xref_label_list; *p != nullptr;) {
    if ((*p)->label_table != table) {
      p = &(*p)->next;
      continue;
    }
    // Picks up labels that got their number after being referenced. Those still without one stay
    // in the list, and their references keep link 0.
    uint16_t number = (*p)->label_sym.sym_ref_sym->sym_xref_index;
    if (number != 0) {
      (*p)->label_ref->def_ptr = static_cast<int16_t>(number);
      *p = (*p)->next;
    } else {
      p = &(*p)->next;
    }
  }
}

bool xref_ref_should_precede(void *a, void *b) {
  // Strictly less, so neither of two references at the same position is said to precede the other.
  // Both arguments must be xref_refs_list_struct records, not the inner ref.
  return static_cast<xref_refs_list_struct *>(a)->ref.ref_loc < static_cast<xref_refs_list_struct *>(b)->ref.ref_loc;
}

// ---------------------------------------------------------------------------
// Needed units read inside another compilation
// ---------------------------------------------------------------------------

void push_xref_info() {
  auto *saved = static_cast<xref_stack_struct *>(mr_alloc(mr_the_current_heap, sizeof(xref_stack_struct)));
  std::memset(static_cast<void *>(saved), 0, sizeof *saved);
  saved->build_refs_iter = build_refs_iter;
  saved->build_defs_iter = build_defs_iter;
  saved->saved_ext_syms = build_ext_syms_iter;
  saved->label_list = xref_label_list;
  saved->label_list_start = xref_label_list;
  saved->saved_build_table = build_table;
  saved->next = xref_stack_top;
  xref_stack_top = saved;
  // The inner unit starts with no pending labels, so its definitions and sweeps cannot touch the
  // outer unit's entries.
  xref_label_list = nullptr;
  // Rebound on the next record.
  build_table = nullptr;
}

void pop_xref_info() {
  // Frames come off in reverse order of the pushes, and an extra pop does nothing.
  if (xref_stack_top == nullptr) return;
  xref_stack_struct *saved = xref_stack_top;
  xref_stack_top = saved->next;
  build_refs_iter = saved->build_refs_iter;
  build_defs_iter = saved->build_defs_iter;
  build_ext_syms_iter = saved->saved_ext_syms;
  // This replaces the inner unit's pending list, so any of its labels that can be resolved must be
  // settled by xref_build_label_info before the pop.
  xref_label_list = saved->label_list;
  build_table = saved->saved_build_table;
  build_defs_requested = build_table != nullptr ? build_table->num_defs : 0;
}

void push_xref_table() {
  source_info_struct *source = xref_current_source();
  auto *saved = static_cast<xref_table_stack_struct *>(mr_alloc(mr_the_current_heap, sizeof(xref_table_stack_struct)));
  std::memset(static_cast<void *>(saved), 0, sizeof *saved);
  saved->saved_source = source;
  saved->saved_xref_info = source != nullptr ? lti_source_xref(source) : nullptr;
  saved->saved_dep_head = source != nullptr ? source->depend_on_files_head : nullptr;
  saved->saved_ext_syms = xref_source_ext_syms(source);
  // A frame is pushed even when the source has no table, so each pop still matches its push.
  saved->next = xref_table_stack_top;
  xref_table_stack_top = saved;
  if (saved->saved_xref_info != nullptr) {
    // Outside the cross-reference heap: the table may outlive a release
    // when the needed unit's analysis is abandoned.
    auto *fresh = static_cast<xref_info_struct *>(std::calloc(1, sizeof(xref_info_struct)));
    // If the allocation fails, the saved table stays installed. The pop then finds the same table
    // on both sides and frees nothing.
    if (fresh == nullptr) return;
    fresh->source_info = source;
    lti_set_source_xref(fresh, source);
  }
}

void pop_xref_table() {
  if (xref_table_stack_top == nullptr) return;
  xref_table_stack_struct *saved = xref_table_stack_top;
  xref_table_stack_top = saved->next;
  if (saved->saved_source != nullptr && saved->saved_xref_info != nullptr) {
    // Read before the saved table is put back, as this is the last link to the temporary one.
    xref_info_struct *fresh = lti_source_xref(saved->saved_source);
    lti_set_source_xref(saved->saved_xref_info, saved->saved_source);
    // The list head is restored only if the source still starts with the same file record;
    // otherwise the saved list would be attached to a different dependency list.
    if (saved->saved_dep_head != nullptr && saved->saved_dep_head == saved->saved_source->depend_on_files_head)
      saved->saved_dep_head->xref_ext_syms = saved->saved_ext_syms;
    // The fresh table is dropped; its records go with the heap.
    if (fresh != nullptr && fresh != saved->saved_xref_info) {
      // The entry has to go before the table is freed, because xref_release_after_write writes to
      // every table listed here.
      for (auto it = xref_touched_tables.begin(); it != xref_touched_tables.end(); ++it) {
        if (it->table == fresh) {
          xref_touched_tables.erase(it);
          break;
        }
      }
      // A stale pointer could equal the address of a table allocated later, and the cursors would
      // then be taken as bound to it.
      if (build_table == fresh) build_table = nullptr;
      std::free(fresh);
    }
  }
  // The table now in place may differ from the one the cursors belong to. Clearing build_table
  // makes the next record look up the list ends again.
  if (build_table != nullptr && build_table != xref_current_table()) build_table = nullptr;
}
