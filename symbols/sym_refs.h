// Reference types of the symbol layer that other front-end folders hold by
// value. Every reference is a (context, record) pair passed by value; the
// records themselves are only forward-declared here. symbols.h is the
// layer's public header and includes this file first.
#pragma once

#include <cstdint>

struct context_struct;
struct sym_struct;
struct pkg_sym_struct;
struct subp_sym_struct;
struct generic_sym_struct;
struct obj_sym_struct;
struct exception_sym_struct;
struct stmt_sym_struct;
struct subtype_sym_struct;
struct region_struct;
struct profile_struct;
struct designator_struct;
struct comp_unit_struct;

typedef context_struct *context_ptr;
typedef sym_struct *sym_ptr;
typedef designator_struct *designator_ptr;
typedef comp_unit_struct *comp_unit_ptr;

struct sym_ref {
  context_struct *sym_ref_context;
  sym_struct *sym_ref_sym;
};
constexpr sym_ref NULL_SYM_REF = {nullptr, nullptr};

#define OSTREL_TYPED_SYM_REF(name, record, null_name) \
  struct name {                                       \
    context_struct *sym_ref_context;                  \
    record *sym_ref_sym;                              \
  };                                                  \
  constexpr name null_name = {nullptr, nullptr};

OSTREL_TYPED_SYM_REF(pkg_sym_ref, pkg_sym_struct, NULL_PKG_SYM_REF)
OSTREL_TYPED_SYM_REF(subp_sym_ref, subp_sym_struct, NULL_SUBP_SYM_REF)
OSTREL_TYPED_SYM_REF(generic_sym_ref, generic_sym_struct, NULL_GENERIC_SYM_REF)
OSTREL_TYPED_SYM_REF(obj_sym_ref, obj_sym_struct, NULL_OBJ_SYM_REF)
OSTREL_TYPED_SYM_REF(exception_sym_ref, exception_sym_struct, NULL_EXCEPTION_SYM_REF)
OSTREL_TYPED_SYM_REF(stmt_sym_ref, stmt_sym_struct, NULL_STMT_SYM_REF)
OSTREL_TYPED_SYM_REF(subtype_sym_ref, subtype_sym_struct, NULL_SUBTYPE_SYM_REF)
#undef OSTREL_TYPED_SYM_REF

// One part of a declarative region, seen through a context.
struct region_ref {
  context_struct *region_ref_context;
  region_struct *region_ref_region;
};
constexpr region_ref NULL_REGION_REF = {nullptr, nullptr};

// A subprogram profile, seen through a context.
struct profile_ref {
  context_struct *profile_ref_context;
  profile_struct *profile_ref_profile;
};
constexpr profile_ref NULL_PROFILE_REF = {nullptr, nullptr};

// Calling conventions of subprograms and entities; held by value by the
// expression and type layers too.
enum calling_convention_kind : uint8_t {
  NO_CALLING_CONVENTION = 0,
  CONVENTION_ADA = 1,
  CONVENTION_INTRINSIC = 2,
  CONVENTION_PROTECTED_LOCAL_SUBP = 3,
  CONVENTION_PROTECTED_SUBP = 4,
  CONVENTION_PROTECTED_BARRIER = 5,
  CONVENTION_PROTECTED_ENTRY = 6,
  CONVENTION_TASK_ENTRY = 7,
  CONVENTION_TASK_BODY = 8,
  CONVENTION_ASSEMBLER = 9,
  CONVENTION_C = 10,
  CONVENTION_C_PASS_BY_COPY = 11,
  CONVENTION_C_WITH_ARRAY_LEN = 12,
  CONVENTION_FORTRAN = 13,
  CONVENTION_COBOL = 14,
  CONVENTION_CPP = 15,
  CONVENTION_STDCALL = 16,
  CONVENTION_FASTCALL = 17,
  CONVENTION_CDECL = 18,
  CONVENTION_THISCALL = 19,
  CONVENTION_DLL = 20,
  CONVENTION_DLL_STDCALL = 21,
  CONVENTION_DLL_FASTCALL = 22,
  CONVENTION_DLL_CDECL = 23,
  CONVENTION_DLL_THISCALL = 24,
  CONVENTION_WIN32 = 25,
  CONVENTION_INLINE_ASM = 26,
  CONVENTION_INLINE_ASM_VOLATILE = 27,
  CONVENTION_PROGRAM_MEMORY = 28
};
constexpr calling_convention_kind FIRST_FOREIGN_LANG_CONVENTION = CONVENTION_ASSEMBLER;
constexpr calling_convention_kind LAST_LANG_DEFINED_CONVENTION = CONVENTION_COBOL;
