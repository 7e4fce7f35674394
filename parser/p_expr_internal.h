// Services of the expression layer shared by its own source files.
#pragma once

#include "parser.h"

// Sets the start (unless `keep_start` and one is set) and the end (the
// current token) of the spans of the interpretations, when spans are kept.
void prs_set_span(tree_list_ref list, source_position start, bool keep_start);
