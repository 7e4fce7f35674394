/*
 * The uITRON demo application: tasks 0 and 1 take turns on a semaphore to
 * send a data word and a message, which task 2 receives before it gives the
 * semaphore back.
 */
#include <stdio.h>

#include "uitron_demo.h"

#define DEMO_SEM 10
#define DEMO_MBF 20
#define DEMO_DTQ 30
#define DEMO_MSG_MAX 72

/* The first four bytes of a message as one number, in their order. */
static unsigned leading_word(const char *msg) {
  return ((unsigned)(unsigned char)msg[0] << 24) | ((unsigned)(unsigned char)msg[1] << 16) |
         ((unsigned)(unsigned char)msg[2] << 8) | (unsigned)(unsigned char)msg[3];
}

static void sender(int number, VP_INT word, char *msg) {
  for (unsigned iterations = 1;; iterations++) {
    if (wai_sem(DEMO_SEM) != E_OK) {
      dly_tsk(10);
      continue;
    }
    if (snd_dtq(DEMO_DTQ, word) == E_OK) printf("Value sent to Queue: %X\r\n", (unsigned)word);
    if (snd_mbf(DEMO_MBF, msg, 9) == E_OK)
      printf("Value sent to Message Buffer: %X\r\n", leading_word(msg));
    printf("Task %d Iterations: %u\r\n", number, iterations);
    dly_tsk(10);
  }
}

static void task_0(VP_INT exinf) {
  (void)exinf;
  static char msg[9] = {'A', 'A', 'B', 'B', 'C', 'C', 'D', 'D', 0};
  sender(0, 0x12345678u, msg);
}

static void task_1(VP_INT exinf) {
  (void)exinf;
  static char msg[9] = {'D', 'D', 'C', 'C', 'B', 'B', 'A', 'A', 0};
  sender(1, 0x87654321u, msg);
}

static void task_2(VP_INT exinf) {
  (void)exinf;
  for (int iterations = 1;; iterations++) {
    VP_INT word = 0;
    if (rcv_dtq(DEMO_DTQ, &word) == E_OK) printf("Value read from Queue: %X\r\n", (unsigned)word);
    char msg[DEMO_MSG_MAX + 1];
    ER_UINT size = rcv_mbf(DEMO_MBF, msg);
    if (size >= 0) {
      msg[size] = 0;
      printf("Value read from Message Buffer: %s\r\n", msg);
    }
    printf("Task 2 Iterations: %d\r\n", iterations);
    sig_sem(DEMO_SEM);
    dly_tsk(10);
  }
}

static int created(ER er, const char *what) {
  if (er == E_OK) return 1;
  printf("\n %s creation failed: %d\n", what, (int)er);
  return 0;
}

void uitron_root_task(VP_INT exinf) {
  (void)exinf;
  /* isemcnt 0 and maxsem 1: the semaphore can be taken once. */
  T_CSEM sem = {TA_TFIFO, 0, 1};
  T_CMBF mbf = {TA_TFIFO, DEMO_MSG_MAX, 0, NULL};
  T_CDTQ dtq = {TA_TFIFO, 8, NULL};
  int ok = created(cre_sem(DEMO_SEM, &sem), "Semaphore") &&
           created(cre_mbf(DEMO_MBF, &mbf), "Message buffer") &&
           created(cre_dtq(DEMO_DTQ, &dtq), "Data queue");
  if (ok) {
    FP entries[3] = {task_0, task_1, task_2};
    ID ids[3] = {60, 70, 80};
    for (int i = 0; i < 3 && ok; i++) {
      T_CTSK task = {TA_ACT, (VP_INT)i, entries[i], 200, 16384, NULL};
      ok = created(cre_tsk(ids[i], &task), "Task");
    }
  }
  /* Wait for the end of the application. */
  for (;;) dly_tsk(1000);
}
