// Task and entry declarations and bodies, and the tasking statements. The
// task declarations, the task body and the statements that the statement
// parser dispatches to are declared in parser.h.
#pragma once

#include "subtype_refs.h"
#include "sym_refs.h"

// {task_item} [PRIVATE {task_item}] END [identifier]
void prs_parse_task_definition(designator_ptr task_name);
// entry_declaration / representation clause / pragma
void prs_parse_task_item();
void prs_parse_entry_declaration();
void prs_parse_entry_body();

// True while the triggering alternative and the abortable part of an
// asynchronous select are parsed.
extern bool inside_asynchronous_select;
// Clears the tasking parser's state that lives across a source file.
void prs_tasking_reset_state();

// What tells a task body from a protected body when the declaration or the
// stub it completes is looked up: the word of the messages and the
// predicates of the subtype found.
struct sync_body_kind {
  const char *word;               // "task", "protected"
  const char *not_a_declaration;  // "is not a task declaration"
  const char *not_a_stub;         // "subunit is not a task body stub"
  bool (*has_ancestor)(subtype_ref subtype);
  bool (*is_body)(subtype_ref subtype);
  bool (*is_body_stub)(subtype_ref subtype);
};
extern const sync_body_kind task_body_kind;
extern const sync_body_kind protected_body_kind;
// The declaration a (non-subunit) task or protected body completes, or
// null after reporting why; `declaration` receives its symbol.
subtype_ref prs_find_body_declaration(const sync_body_kind &kind, sym_ref body_sym, designator_ptr name,
                                      sym_ref *declaration);
// The declaration a task or protected subunit completes through its stub;
// `stub` receives the stub when it is a body stub of that kind.
subtype_ref prs_find_body_stub(const sync_body_kind &kind, designator_ptr name, sym_ref *stub, sym_ref *declaration);
