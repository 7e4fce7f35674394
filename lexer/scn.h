// What the token manager needs of the structural scanner.
#pragma once

#include <cstdint>

// Where an item is being scanned.
enum prog_unit_context_enum : int32_t {
  PROG_UNIT_AS_LIB_UNIT = 0,   // the unit of a compilation unit
  PROG_UNIT_AS_SUBUNIT = 1,    // the unit after separate (parent)
  PROG_UNIT_IN_PKG_SPEC = 2,
  PROG_UNIT_IN_PROT_SPEC = 3,
  PROG_UNIT_IN_PROT_BODY = 4,
  PROG_UNIT_IN_DECL_PART = 5
};

// 0 while the parser scans ahead; raised for whole-file scans and by each
// handled sequence of statements while it is scanned.
extern uint32_t nesting_level;

// Scans one item in scanning mode and consumes at least one token.
void scn_parse_item(prog_unit_context_enum prog_unit_ctx, const char *subunit_parent_name,
                    bool limited_view);
