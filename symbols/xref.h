// Cross-reference collection and the per-source cross-reference file.
//
// While a source is analysed, every definition (a declared entity, or the
// completion of an earlier declaration) and every reference (a use of a
// name, with its kind) is recorded in the source's xref_info_struct, in
// lists on the cross-reference heap. After the front end the references
// are sorted, the page table of the short form is computed and the binary
// file (kind Xref) and, in the line/column form, the names file (kind
// Xref_names) are written. The cross-reference lister reads both; the
// record layouts below are the ones it uses.
//
// Binary file, all integers little-endian, no padding:
//   line/column form only: the marker -1 (32 bits)
//   source_length s32, num_pages u16, num_defs u16, num_ext_syms_ref u16,
//   num_refs u32
//   num_pages - 1 page entries {no_of_prev_defs u16, no_of_prev_refs u16}
//   definitions {def_parent s16, position u16 | u32, def_kind u8}
//   external symbols {ext_src_file u16, ref_loc u16}
//   references {def_ptr s16, position u16 | u32, ref_kind u8}
//
// Definition numbers are signed 16-bit links in the file: definitions past
// XREF_MAX_DEFS get no number (references to them carry 0) and are not
// written; the file then carries a warning once.
#pragma once

#include <cstdint>
#include <cstdio>

#include "symbols.h"

enum xref_def_kind_enum : uint8_t {
  NYI_DEF = 0,
  SUBP_DEF = 1,
  SUBP_BODY_DEF = 2,
  LIB_SUBP_DEF = 3,
  LIB_SUBP_BODY_DEF = 4,
  TYPE_DEF = 5,
  SUBTYPE_DEF = 6,
  DERIVED_TYPE_DEF = 7,
  VARIABLE_DEF = 8,
  TASK_DEF = 9,
  PKG_DEF = 10,
  PKG_BODY_DEF = 11,
  LIB_PKG_DEF = 12,
  LIB_PKG_BODY_DEF = 13,
  PARAMETER_DEF = 14,
  COMPLETION_DEF = 15,
  ACCESS_TYPE_DEF = 16,
  LABEL_DEF = 17,
  SUBP_SUBUNIT_DEF = 18,
  PKG_SUBUNIT_DEF = 19,
  TASK_SUBUNIT_DEF = 20,
  PROT_SUBUNIT_DEF = 21,
  PROTECTED_DEF = 22,
  TASK_BODY_DEF = 23,
  PROTECTED_BODY_DEF = 24,
  PKG_RENAME_DEF = 25,
  ENUM_LIT_DEF = 26,
  ARRAY_TYPE_DEF = 27,
  RECORD_TYPE_DEF = 28,
  SUBP_RENAME_DEF = 29,
  ARRAY_VARIABLE_DEF = 30,
  RENAME_VARIABLE_DEF = 31,
  RECORD_VARIABLE_DEF = 32,
  EXCEPTION_VARIABLE_DEF = 33,
  RENAME_EXCEPT_VARIABLE_DEF = 34,
  CONSTANT_DEF = 35,
  ACCESS_VARIABLE_DEF = 36,
  ALL_DEF = 37
};

// What the name being analysed undergoes (set by expression analysis).
enum xref_changed_kind { ASSIGN_CHANGE = 0, IN_CHANGE = 1, OUT_CHANGE = 2, IN_OUT_CHANGE = 3, NO_CHANGE = 4 };
extern xref_changed_kind xref_is_target_of_assignment;

// The largest definition (and external-symbol) number a signed 16-bit link
// can name.
constexpr int XREF_MAX_DEFS = 32767;
constexpr int XREF_MAX_EXT_SYMS = 32767;
constexpr uint32_t XREF_PAGE_SIZE = 65536;
constexpr int32_t XREF_LONG_FORM_MARKER = -1;

// Records, as the lister also lays them out in memory (the file is written
// field by field, never from these structs).
struct xref_page_boundry_struct {
  xref_page_boundry_struct *next_page_boundry;
  uint16_t no_of_prev_defs;
  uint16_t no_of_prev_refs;
};

struct xref_defs_struct {
  int16_t def_parent;
  uint32_t def_loc;
  int8_t def_kind;
  uint8_t def_hash_val;
  const char *def_name;
  int16_t def_completion;
};

struct xref_ext_syms_struct {
  uint16_t ext_src_file;
  uint16_t ref_loc;
};

struct xref_refs_struct {
  int16_t def_ptr;
  uint32_t ref_loc;
  int8_t ref_kind;
};

struct xref_defs_list_struct {
  xref_defs_list_struct *next;
  xref_defs_struct def;
};
struct xref_refs_list_struct {
  xref_refs_list_struct *next;
  xref_refs_struct ref;
};
struct xref_ext_syms_list_struct {
  xref_ext_syms_list_struct *next;
  xref_ext_syms_struct ext;
};
struct xref_label_list_struct {
  xref_label_list_struct *next;
  sym_ref label_sym;
  xref_refs_struct *label_ref;
  xref_info_struct *label_table;  // the table of the reference
};

// Saved builder state around a needed unit read inside another compilation.
struct xref_stack_struct {
  xref_stack_struct *next;
  xref_refs_list_struct *build_refs_iter;
  xref_defs_list_struct *build_defs_iter;
  xref_ext_syms_list_struct *saved_ext_syms;
  xref_label_list_struct *label_list;
  xref_label_list_struct *label_list_start;
  xref_info_struct *saved_build_table;
};
struct xref_table_stack_struct {
  xref_table_stack_struct *next;
  xref_info_struct *saved_xref_info;
  source_info_struct *saved_source;
  alt_source_info_struct *saved_dep_head;
  xref_ext_syms_list_struct *saved_ext_syms;
};

extern heap_struct *xref_heap_ptr;

// ---------------------------------------------------------------------------
// Collection
// ---------------------------------------------------------------------------

void xref_initialize_heap();
void xref_build_initialize();
void xref_set_source_length(source_position last_position);
// xref_def_should_be_built, xref_build_def and xref_build_completion are
// declared with the symbol kinds (sym_kinds.h); xref_build_possibly_extern_ref
// with the reference kinds (symbols.h).
void xref_build_data_flow_ref(int parameter_number, source_position position, xref_ref_kind_enum kind);
void xref_build_label_info();
void push_xref_info();
void pop_xref_info();
void push_xref_table();
void pop_xref_table();
bool xref_ref_should_precede(void *a, void *b);

// The table definitions and references go to now (the current source's),
// or null when there is none.
xref_info_struct *xref_current_table();
// The number of definitions asked for in the current source, beyond the
// limit included.
int xref_definitions_requested();
// The reference recorded last in the current table (the one a caller may
// reclassify), or null when there is none.
xref_refs_struct *xref_last_ref();

// ---------------------------------------------------------------------------
// The file
// ---------------------------------------------------------------------------

void xref_build_xref_info();
void xref_write_file(source_info_struct *source);
void xref_write_xrn_file(source_info_struct *source);
void xref_write_empty_file(source_info_struct *source);
void xref_mark_heap();
xref_info_struct *new_xref_info();
void xref_def_list_to_array(xref_info_struct *info);
void xref_ext_sym_list_to_array(xref_info_struct *info, source_info_struct *source);
void xref_ref_list_to_array(xref_info_struct *info);

// Internal: shared by the two modules.
xref_ext_syms_list_struct *xref_source_ext_syms(source_info_struct *source);
void xref_release_after_write(source_info_struct *source);
