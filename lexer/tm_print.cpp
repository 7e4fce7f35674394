// Debugging dump of the token manager's queues.
#include <cstdio>

#include "lex.h"
#include "tm.h"

// Prints the tokens held by the top scan state without advancing: the two slots in normal mode, or
// in scanning mode the queue from the parser's position onward, followed by both lookahead tokens.
void print_token_queue() {
  scanstate_struct *ss = scan_state_stack_top;
  if (ss->ss_current_token_manager == tm_normal) {
    int current = ss->ss_normal_token_count & 1;
    int other = (ss->ss_normal_token_count + 1) & 1;
    printf("Normal queue:");
    printf("    This token:");
    print_token(&ss->ss_normal_tokens[current], 8);
    printf("\n    Other token:");
    print_token(&ss->ss_normal_tokens[other], 8);
    printf("\n    Token count: current == %d, other == %d\n", current, other);
    return;
  }
  printf("Scanning queue:");
  // The walk stops before the scan lookahead, which is printed below with its own label. If the
  // top is already that token, the loop prints nothing.
  for (token_struct *t = ss->ss_top_scanned_token; t && t != ss->ss_scan_lookahead;
       t = t->tok_forwarding_tok) {
    printf("\n%p%s", static_cast<void *>(t), t == ss->ss_top_scanned_token ? "(top)     " : "          ");
    print_token(t, 1);
  }
  printf("\n%p(scan)    ", static_cast<void *>(ss->ss_scan_lookahead));
  print_token(ss->ss_scan_lookahead, 1);
  printf("\n%p(collapse)", static_cast<void *>(ss->ss_collapse_lookahead));
  print_token(ss->ss_collapse_lookahead, 1);
  printf("\n");
}

void print_scan_statistics() {}
