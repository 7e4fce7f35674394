/*
 * The pSOS demo application: the root task feeds a variable and a fixed
 * queue and waits for its periodic timer; task 0 consumes the messages;
 * both share a text under a semaphore and signal task 1, which prints the
 * status of the system.
 */
#include <stdio.h>
#include <string.h>

#include "application.h"

/* Two producers of status, psos_root and task_0, wake a printer, task_1, through events. psos_root
   creates every object, then sends one message to each queue per timer period; task_0 waits for
   that pair. Each of the two then takes the semaphore, writes its own digits to shared_text,
   signals task_1 and pauses before it releases the semaphore. The counters are plain shared
   variables that task_1 reads without taking the semaphore. */
#define TASK_PRIORITY 60
#define TASK_STACK 16384
#define TIMER_PERIOD 100 /* ticks */
#define ALL_EVENTS 0xFFFFFFFFu
#define EVENT_FROM_TASK_0 1
#define EVENT_FROM_ROOT 2

static ULONG q_var, q_fix, s_sem, tid_0, tid_1;
static char shared_text[10] = "000000000";
/* Volatile because one task writes these counters and another prints them. events_sent has two
   writers, and both increment it while they hold the semaphore. */
static volatile ULONG task_time, timer_count, fix_received, var_received, events_sent,
    events_received;

/* Print a failed step; returns the code. */
static ULONG check(ULONG code, const char *step) {
  /* The code is handed back unchanged, so callers can test it in the same expression that reports
     it. */
  if (code != EOK) {
    printf("ERROR: %s CODE %ui", step, (unsigned)code);
    fflush(stdout);
  }
  return code;
}

/* ---- The demonstration serial driver ---- */

static void serial_done(IOPARMS *parms, const char *line) {
  printf("%s", line);
  fflush(stdout);
  /* A request without a parameter block is accepted and only prints its line. */
  if (parms != NULL) {
    parms->err = 0;
    parms->status = 0;
    parms->used = 1;
  }
}
void serial_init(IOPARMS *parms) { serial_done(parms, "\n\rInitializing Serial Device"); }
void serial_open(IOPARMS *parms) { serial_done(parms, "\n\rOpening Serial Device"); }
void serial_close(IOPARMS *parms) { serial_done(parms, "\n\rClosing Serial Device"); }
void serial_read(IOPARMS *parms) { serial_done(parms, "\nReading Serial Device"); }
/* Unlike the other routines, this one prints nothing and leaves the parameter block as it was. */
void serial_write(IOPARMS *parms) { (void)parms; }
void serial_ioctl(IOPARMS *parms) { serial_done(parms, "\n\rI/O Control Serial Device"); }

/* ---- Task 1: the status block ---- */

static void task_1(ULONG a0, ULONG a1, ULONG a2, ULONG a3) {
  (void)a0, (void)a1, (void)a2, (void)a3;
  printf("\r\nTask 1 Started\r\n");
  fflush(stdout);
  for (;;) {
    ULONG got = 0;
    /* With EV_ANY either bit ends the wait. Events are bits and not a queue: if the same bit is
       sent twice before this call, task_1 wakes once, so the received total can fall behind the
       sent total. */
    if (check(ev_receive(EVENT_FROM_TASK_0 | EVENT_FROM_ROOT, EV_ANY, 0, &got),
              "Task 1 Event receive Failed") != EOK) {
      /* The pause keeps a lasting failure from turning the loop into a busy one; the other tasks
         do the same. */
      tm_wkafter(TIMER_PERIOD);
      continue;
    }
    events_received++;
    printf("\r\n****************************************\r\n");
    printf("      pSOS Interface for\r\n");
    printf("      %s\r\n", OS_Release_Information());
    printf("****************************************\r\n");
    printf("System Variable Status:  \r\n");
    printf("Task time (0)         :   %8u\r\n", (unsigned)task_time);
    printf("Periodic Timer Count  :   %8u\r\n", (unsigned)timer_count);
    printf("Sem Protected Data    :   %s\r\n", shared_text);
    printf("Total Fixed QMsgs Rcvd:   %8u\r\n", (unsigned)fix_received);
    printf("Total Var QMsgs Rcvd  :   %8u\r\n", (unsigned)var_received);
    printf("Total Events Sent     :   %8u\r\n", (unsigned)events_sent);
    printf("Total Events Rcvd     :   %8u\r\n", (unsigned)events_received);
    fflush(stdout);
  }
}

/* ---- Task 0: the consumer ---- */

static void write_digits(const char *digits) {
  /* Nine digits and the terminator fill the ten bytes of shared_text exactly. */
  memcpy(shared_text, digits, 9);
  shared_text[9] = '\0';
}

static void task_0(ULONG a0, ULONG a1, ULONG a2, ULONG a3) {
  (void)a0, (void)a1, (void)a2, (void)a3;
  printf("\r\nTask 0 Started\r\n");
  fflush(stdout);
  for (;;) {
    /* Two bytes match the maximum message length given to q_vcreate. */
    unsigned char var[2];
    ULONG len = 0, fix[4];
    if (check(q_vreceive(q_var, 0, 0, var, sizeof var, &len), "Task 0 Var Queue receive Failed") !=
        EOK) {
      tm_wkafter(TIMER_PERIOD);
      continue;
    }
    var_received++;
    /* The root sends the variable message first and the fixed one second, and they are taken here
       in that order. */
    if (check(q_receive(q_fix, 0, 0, fix), "Task 0 Fix Queue receive Failed") != EOK) {
      tm_wkafter(TIMER_PERIOD);
      continue;
    }
    fix_received++;
    printf("Fix Message recieved : %u,%u,%u,%u\r\n", (unsigned)fix[0], (unsigned)fix[1],
           (unsigned)fix[2], (unsigned)fix[3]);
    if (check(sm_p(s_sem, 0, 0), "Task 0 Semaphore receive Failed") != EOK) {
      tm_wkafter(TIMER_PERIOD);
      continue;
    }
    write_digits("123456789");
    task_time++;
    events_sent++;
    /* Signalled while the semaphore is still held: the 10 ticks that follow give task_1 time to
       print these digits before the root can replace them. */
    check(ev_send(tid_1, EVENT_FROM_TASK_0), "Task 0 Event send Failed");
    tm_wkafter(10);
    check(sm_v(s_sem), "Task 0 Semaphore release Failed");
  }
}

/* ---- The root task ---- */

void psos_root(ULONG a0, ULONG a1, ULONG a2, ULONG a3) {
  (void)a0, (void)a1, (void)a2, (void)a3;
  ULONG timer = 0;
  /* The chain stops at the first failure, and the root then idles for good. Both tasks are created
     before either is started, because task_0 needs tid_1 for its events. */
  if (check(q_vcreate("qVAR", 0, 10, 2, &q_var), "qVAR Create Failed") != EOK ||
      check(q_create("qFIX", 10, Q_LIMIT, &q_fix), "qFIX Create Failed") != EOK ||
      check(sm_create("sSEM", 1, 0, &s_sem), "sSEM Create Failed") != EOK ||
      check(tm_evevery(TIMER_PERIOD, ALL_EVENTS, &timer), "Periodic Timer Create Failed") != EOK ||
      check(t_create("tsk0", TASK_PRIORITY, TASK_STACK, 0, 0, &tid_0), "Task 0 Create Failed") !=
          EOK ||
      check(t_create("tsk1", TASK_PRIORITY, TASK_STACK, 0, 0, &tid_1), "Task 1 Create Failed") !=
          EOK ||
      check(t_start(tid_0, 0, task_0, NULL), "Task 0 Start Failed") != EOK ||
      check(t_start(tid_1, 0, task_1, NULL), "Task 1 Start Failed") != EOK)
    for (;;) tm_wkafter(TIMER_PERIOD);
  for (ULONG n = 0;; n++) {
    unsigned char var[2] = {0xAA, 0xAA};
    /* Four consecutive numbers: pass n = 5 sends 5, 6, 7, 8. */
    ULONG fix[4] = {n, n + 1, n + 2, n + 3}, got = 0;
    check(q_vsend(q_var, var, sizeof var), "qVAR Send Failed");
    check(q_send(q_fix, fix), "qFIX Send Failed");
    /* EV_ALL asks for all 32 bits at once, which the periodic timer delivers together because it
       was created with the same mask. */
    if (check(ev_receive(ALL_EVENTS, EV_ALL, 0, &got), "Waiting on Timer EVT Failed") != EOK) {
      tm_wkafter(TIMER_PERIOD);
      /* The next pass sends a new pair of messages even though this wait failed. */
      continue;
    }
    timer_count++;
    if (check(sm_p(s_sem, 0, 0), "Root Semaphore receive Failed") != EOK) continue;
    write_digits("987654321");
    events_sent++;
    check(ev_send(tid_1, EVENT_FROM_ROOT), "Root Event send Failed");
    tm_wkafter(10);
    check(sm_v(s_sem), "Root Semaphore release Failed");
  }
}
