// The binary cross-reference file of a source and its text names file:
// record layouts, kind codes and the little-endian field coding shared by
// the compiler's writer and the lister's reader.
//
// File layout, all integers little-endian, no padding:
//   long (line/column) form only: a 32-bit marker, -1
//   source_length                 signed 32
//   num_pages, num_defs, num_ext_syms_ref   unsigned 16 each
//   num_refs                      unsigned 32
//   num_pages - 1 page boundaries {no_of_prev_defs, no_of_prev_refs: u16}
//   num_defs definitions  {def_parent: s16, position: u16 | u32, def_kind: s8}
//   num_ext_syms_ref externals {ext_src_file: u16, ref_loc: u16}
//   num_refs references   {def_ptr: s16, position: u16 | u32, ref_kind: s8}
// Positions are u16 page offsets in the short form and packed line/column
// words (line in bits 10..30, column in bits 0..9) in the long form. An
// empty file stands for a source without cross-reference information.
//
// Names file (long form): one "%ld:%s\n" line (line, simple name) per
// definition that is not a completion marker, in definition order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "xref_info.h"

enum xref_def_kind_enum {
  NYI_DEF = 0, SUBP_DEF = 1, SUBP_BODY_DEF = 2, LIB_SUBP_DEF = 3, LIB_SUBP_BODY_DEF = 4,
  TYPE_DEF = 5, SUBTYPE_DEF = 6, DERIVED_TYPE_DEF = 7, VARIABLE_DEF = 8, TASK_DEF = 9,
  PKG_DEF = 10, PKG_BODY_DEF = 11, LIB_PKG_DEF = 12, LIB_PKG_BODY_DEF = 13, PARAMETER_DEF = 14,
  COMPLETION_DEF = 15, ACCESS_TYPE_DEF = 16, LABEL_DEF = 17, SUBP_SUBUNIT_DEF = 18,
  PKG_SUBUNIT_DEF = 19, TASK_SUBUNIT_DEF = 20, PROT_SUBUNIT_DEF = 21, PROTECTED_DEF = 22,
  TASK_BODY_DEF = 23, PROTECTED_BODY_DEF = 24, PKG_RENAME_DEF = 25, ENUM_LIT_DEF = 26,
  ARRAY_TYPE_DEF = 27, RECORD_TYPE_DEF = 28, SUBP_RENAME_DEF = 29, ARRAY_VARIABLE_DEF = 30,
  RENAME_VARIABLE_DEF = 31, RECORD_VARIABLE_DEF = 32, EXCEPTION_VARIABLE_DEF = 33,
  RENAME_EXCEPT_VARIABLE_DEF = 34, CONSTANT_DEF = 35, ACCESS_VARIABLE_DEF = 36, ALL_DEF = 37,
};
constexpr int XREF_LAST_DEF_KIND = ALL_DEF;

enum xref_ref_kind_enum {
  NYI_REF = 0, PARENT_OF_SUBTYPE_REF = 1, PARENT_OF_DERIVED_TYPE_REF = 2, SUBP_CALL_REF = 3,
  TYPE_FOR_VARIABLE_REF = 4, END_OF_SUBPROGRAM_REF = 5, END_OF_PACKAGE_REF = 6, ERROR_REF = 7,
  PARENT_OF_ACCESS_TYPE_REF = 8, END_OF_TASK_REF = 9, END_OF_PROTECTED_REF = 10, SUBP_REF = 11,
  ASSIGNEE_REF = 12, END_OF_ASSIGN_REF = 13, IN_REF = 14, IN_OUT_REF = 15, OUT_REF = 16,
  REP_SPEC_REF = 17, REP_ADDRESS_REF = 18, REP_COMPONENT_REF = 19, BEGIN_OF_ASSIGN_REF = 20,
  END_OF_PARAMS = 21, END_OF_ONE_PARAM = 22, BEGIN_OF_PARAMS = 23, BEGIN_OF_ASSIGNEE_REF = 24,
  COMPONENT_OF_ARRAY_TYPE_REF = 25, ALL_REF = 26, PREFIX_REF = 27, LOOP_REF = 28, LABEL_REF = 29,
  HANDLE_EXCEPT_REF = 30, RAISE_EXCEPT_REF = 31, PKG_REF = 32, END_OF_PREFIX_REF = 33,
};
constexpr int XREF_LAST_REF_KIND = END_OF_PREFIX_REF;

// A link: > 0 a definition of the same table, 0 none, -m external symbol m
// (or, past the externals, an element of external_completions).
typedef int16_t xref_def_link_t;

// External files a table can name: SRCDEP numbers 1 to 255.
constexpr int XREF_MAX_EXT_FILES = 255;

// The line/column form's marker.
constexpr int32_t XREF_LONG_FORM_MARKER = -1;

// Byte sizes of the coded fields and records.
constexpr size_t XREF_HEADER_BYTES = 4 + 2 + 2 + 2 + 4;  // after the marker
constexpr size_t XREF_PAGE_BYTES = 4;
constexpr size_t XREF_EXT_BYTES = 4;
constexpr size_t xref_def_bytes(bool long_form) { return 2 + (long_form ? 4 : 2) + 1; }
constexpr size_t xref_ref_bytes(bool long_form) { return 2 + (long_form ? 4 : 2) + 1; }

struct xref_page_boundry_struct {
  xref_page_boundry_struct *next_page_boundry;
  uint16_t no_of_prev_defs;
  uint16_t no_of_prev_refs;
};

struct xref_defs_struct {
  xref_def_link_t def_parent;
  uint32_t def_loc;
  int8_t def_kind;
  uint8_t def_hash_val;
  const char *def_name;  // from the names file, null when none
  xref_def_link_t def_completion;
};

struct xref_ext_syms_struct {
  uint16_t ext_src_file;
  uint16_t ref_loc;
};

struct xref_refs_struct {
  xref_def_link_t def_ptr;
  uint32_t ref_loc;
  int8_t ref_kind;
};

struct xref_comps_struct {
  xref_comps_struct *next_completion;
  source_info_struct *comp_source;
  uint16_t comp_index;
};

// Line and column of a packed position.
constexpr uint32_t xref_pos_line(uint32_t pos) { return (pos >> 10) & 0x1FFFFFu; }
constexpr uint32_t xref_pos_column(uint32_t pos) { return pos & 0x3FFu; }
constexpr uint32_t xref_pos_make(uint32_t line, uint32_t column) {
  return ((line & 0x1FFFFFu) << 10) | (column & 0x3FFu);
}

// Field coding. Each reader returns false at the end of the file.
inline bool xref_read_u8(FILE *f, uint8_t *v) {
  int c = std::fgetc(f);
  if (c == EOF) return false;
  *v = static_cast<uint8_t>(c);
  return true;
}
inline bool xref_read_u16(FILE *f, uint16_t *v) {
  unsigned char b[2];
  if (std::fread(b, 1, 2, f) != 2) return false;
  *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}
inline bool xref_read_u32(FILE *f, uint32_t *v) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  *v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
       (static_cast<uint32_t>(b[3]) << 24);
  return true;
}
inline bool xref_write_u8(FILE *f, uint8_t v) { return std::fputc(v, f) != EOF; }
inline bool xref_write_u16(FILE *f, uint16_t v) {
  unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  return std::fwrite(b, 1, 2, f) == 2;
}
inline bool xref_write_u32(FILE *f, uint32_t v) {
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  return std::fwrite(b, 1, 4, f) == 4;
}
