// The parser's public interface.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

// Error recovery: token-match repair, skipping routines, displayed messages.
#include "p_error_recovery.h"

// Where a pragma stands; the parser passes it to the pragma dispatcher.
enum pragma_location_enum : int32_t {
  pragma_unknown_location = 0,
  pragma_after_semicolon = 1,      // generic formal parts
  pragma_in_case_alternative = 2,
  pragma_in_clause = 3,
  pragma_in_context = 4,           // context clauses of a compilation unit
  pragma_in_declaration = 5,       // declarative items, protected and task items, record components
  pragma_in_handler = 6,
  pragma_in_program_unit = 7,
  pragma_in_statement = 8,
  pragma_in_variant = 9,           // component lists and variant parts
  pragma_as_compilation_unit = 10, // between compilation units
  pragma_as_first_compilation_unit = 11  // ahead of the first unit: configuration pragmas
};

// Resets the state of every front-end folder that lives across a source
// file (symbols, types, expressions, IL generation), so that the next file
// and a restarted compiler start clean.
void fe_reset_source_state();

// ===========================================================================
// Compilations and compilation units, context clauses, program unit names,
// package declarations and package bodies
// ===========================================================================

// Parses the current source from the current token to its end.
void prs_parse_compilation();
// The proper body after separate (...).
void prs_parse_proper_body();
void prs_parse_with_clause(bool limited_with, bool private_with);
void prs_parse_use_clause();
// Null when the name is missing.
designator_ptr prs_parse_defining_program_unit_name();
designator_ptr prs_parse_defining_designator();
// Current token: the identifier after end. TRUE when the name matches.
bool prs_parse_end_program_unit_name(sym_ref sym);
void prs_parse_package_declaration();
void prs_parse_package_specification_completion(pkg_sym_ref pkg);
void prs_parse_package_body();
// Resets the compilation-unit parser's state that lives across a source
// file (the pending Ada_Child permission).
void prs_comp_unit_reset_state();
// Set by pragma Ada_Child: the next unit may be a direct child of Ada.
extern bool Ada_child;

// ===========================================================================
// The grammar procedures the compilation-unit, package and declarative-part
// parsers dispatch to; each is defined by the module of its construct.
// ===========================================================================

void prs_parse_pragma(pragma_location_enum location);
// `level` 1: the basic declarative items of a package specification.
void prs_parse_basic_declarative_item(int level);
void prs_parse_declarative_part();
void prs_parse_handled_sequence_of_statements();
void prs_parse_subprogram_declaration();
void prs_parse_subprogram_body();
void prs_parse_subprogram_renaming_declaration();
void prs_parse_generic_subprogram_instantiation();
void prs_parse_generic_declaration();
void prs_parse_generic_renaming_declaration();
void prs_parse_task_body();
void prs_parse_protected_body();
// Null when no package is named.
pkg_sym_ref prs_parse_package_name();
// Task and protected declarations and representation clauses, which the
// declarative-part dispatcher calls.
void prs_parse_task_type_declaration();
void prs_parse_single_task_declaration();
void prs_parse_protected_type_declaration();
void prs_parse_single_protected_declaration();
void prs_parse_representation_clause();
// The compound statements, exception handlers and tasking statements that
// the statement parser dispatches to.
void prs_parse_if_statement();
void prs_parse_case_statement();
void prs_parse_loop_statement(stmt_sym_ref loop_name);
void prs_parse_for_statement(stmt_sym_ref loop_name);
void prs_parse_while_statement(stmt_sym_ref loop_name);
void prs_parse_block_statement(stmt_sym_ref block_name);
// Through the handlers, leaving the end of the enclosing construct current.
void prs_parse_exception_handler_s();
void prs_parse_accept_statement();
void prs_parse_select_statement();
void prs_parse_select_error();
// Returns the delay expression (null here); the caller emits.
tree_ref prs_parse_delay_statement();
void prs_parse_abort_statement();
void prs_parse_requeue_statement();

// ===========================================================================
// The parser's modules: expressions and names, names of particular kinds and
// calls, discrete choices, declarative parts, object declarations,
// constraints, type declarations and definitions.
// ===========================================================================
#include "p_expr.h"
#include "p_names.h"
#include "p_choice.h"
#include "p_decl_part.h"
#include "p_obj_decl.h"
#include "p_constraint.h"
#include "p_type_decl.h"
#include "p_record_array.h"
#include "p_subp_decl.h"
#include "p_stmts.h"
#include "p_compound.h"
#include "p_subp_body.h"
#include "p_pragmas.h"
#include "p_rep_clause.h"
#include "p_protected.h"
#include "p_task.h"
#include "p_generic.h"
#include "p_subp_rename.h"
