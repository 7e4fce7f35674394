// Stand-ins for the layers the lexer's test programs do not link.
#pragma once

struct label_data_struct;

extern bool support_in_recursive_call;
bool lci_in_recursive_call();
void print_declared_label_list(label_data_struct *list);
