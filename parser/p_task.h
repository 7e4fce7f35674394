// Task and entry declarations and bodies, and the tasking statements. The
// task declarations, the task body and the statements that the statement
// parser dispatches to are declared in parser.h.
#pragma once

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
