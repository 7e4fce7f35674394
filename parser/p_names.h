// Names of particular kinds: the grammar procedures for the places where
// only a name of one kind is admitted (a package, a generic unit, an
// exception, a subtype mark, a label, a loop, a task, an entry to requeue
// on, a callable entity of a given profile, a library unit, the local name
// of a representation item, the name in a program unit pragma, a name that
// statically denotes an entity, a statement identifier, a discriminant),
// and the statement that is either an assignment or a procedure or entry
// call.
//
// Each procedure parses its name with the name parser, resolves it for its
// kind, checks the rules that go with it, records the cross-reference and
// returns the entity. After an error the result is a null reference or a
// plastic tree, and the caller goes on with it.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

// prs_parse_package_name (use clauses, package renamings; null when the
// name does not denote exactly one package) is declared in parser.h.
// A generic unit name (instantiations, formal packages, generic renamings).
generic_sym_ref prs_parse_generic_name();
// An exception name (raise statements, handlers, exception renamings).
exception_sym_ref prs_parse_exception_name();

// A subtype mark with no constraint after it; an incomplete type is
// rejected unless `incomplete_type_legal`. The plastic subtype after an
// error.
subtype_ref prs_parse_subtype_mark_only(bool incomplete_type_legal);
// A subtype mark where a constraint may be written by mistake: the
// constraint is parsed, reported and dropped; the result is the mark.
subtype_ref prs_parse_subtype_mark(bool incomplete_type_legal);

// The renamed object of an object renaming, resolved to `expected_type`.
tree_ref prs_parse_name_of_type(subtype_ref expected_type);
// The task of an abort statement.
tree_ref prs_parse_task_name();
// The entry of a requeue statement.
tree_ref prs_parse_entry_name();
// The label of a goto statement; null after an error.
stmt_sym_ref prs_parse_label_name();
// The loop of an exit statement; null after an error.
stmt_sym_ref prs_parse_loop_name();
// A callable entity of the expected profile (subprogram renamings, formal
// subprograms, address clauses); a plastic tree after an error.
tree_ref prs_parse_callable_entity_name(profile_ref expected_profile);
// The protected procedure of pragmas Attach_Handler and Interrupt_Handler.
tree_ref prs_parse_handler_name();

// The interpretations of a name that must statically denote an entity
// (pragmas Suppress, Unsuppress, Inspection_Point, Unchecked_Union), each
// replaced by the renamed entity when it names a renaming.
tree_list_ref prs_parse_name_statically_denotes_entity();
// Not supported: reports so and drops the name; always null.
obj_sym_ref prs_parse_name_statically_denotes_object();

// A library unit name (pragmas Elaborate, Elaborate_All and the library
// unit pragmas); null after an error.
sym_ref prs_parse_library_unit_name();
// The local name of a representation clause or representation pragma.
tree_list_ref prs_parse_representation_item_name(bool is_component_clause, bool is_pragma);
// The name in a program unit pragma (Inline, No_Return, import and export
// of packages).
tree_list_ref prs_parse_program_unit_pragma_name(bool is_library_unit);

// The discriminant of a variant part (one identifier, always consumed).
obj_sym_ref prs_parse_discrim_direct_name();
// The identifier of a label or a named statement (always consumed).
stmt_sym_ref prs_parse_statement_identifier();

// A simple statement that starts with a name: an assignment, or a
// procedure call, entry call or code statement. `must_be_entry_call` for
// the entry call of a select alternative.
tree_ref prs_parse_assign_or_call(bool must_be_entry_call);
// The rules on calls of protected operations (9.5(9), 9.5.1(21)), applied
// to the name of a call or of a requeue.
void prs_check_protected_operation_name(tree_ref prot_op_name);
