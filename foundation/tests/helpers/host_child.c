/* A child program for the process-runner tests.
     host_child exit N      exit with the byte N
     host_child cat         copy standard input to standard output
     host_child echo WORDS  print the words on standard output, one per line
     host_child signal N    kill itself with signal N */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv) {
  if (argc >= 3 && strcmp(argv[1], "exit") == 0) return atoi(argv[2]);
  if (argc >= 2 && strcmp(argv[1], "cat") == 0) {
    int c;
    while ((c = getchar()) != EOF) putchar(c);
    return 0;
  }
  if (argc >= 2 && strcmp(argv[1], "echo") == 0) {
    for (int i = 2; i < argc; i++) printf("%s\n", argv[i]);
    return 0;
  }
  if (argc >= 3 && strcmp(argv[1], "signal") == 0) {
    int sig = atoi(argv[2]);
    signal(sig, SIG_DFL);
    raise(sig);
    return 99;
  }
  fprintf(stderr, "host_child: bad arguments\n");
  return 98;
}
