// The parser's public interface.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

// Error recovery: token-match repair, skipping routines, displayed messages.
#include "p_error_recovery.h"

// Where a pragma stands (the pragma parser tells IL generation).
enum pragma_location_enum : int32_t {
  pragma_after_semicolon = 0,
  pragma_in_case_alternative = 1,
  pragma_in_declaration = 2,
  pragma_in_handler = 3,
  pragma_in_statement = 4,
  pragma_in_variant = 5
};

// Resets the state of every front-end folder that lives across a source
// file (symbols, types, expressions, IL generation), so that the next file
// and a restarted compiler start clean.
void fe_reset_source_state();
