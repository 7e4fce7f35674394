/*
 * POSIX signals of the personality.
 *
 * A signal is one bit of a 32-bit mask; bit k travels as layer signal
 * 32 + k and selects entry k of the receiving thread's signal vector.  The
 * layer runs the dispatcher in the receiving thread, at its blocking
 * points and signal checks.
 */
#include "ombrel_posix_int.h"

const px_sigaction PX_Abterm_Signal = {INT_PX_Abterm_Signal_Handler, {0, 0}, 0, NULL};
const px_sigaction PX_Term_Signal = {INT_PX_Term_Signal_Handler, {0, 0}, 0, NULL};
const px_sigaction PX_Cont_Signal = {INT_PX_Cont_Signal_Handler, {0, 0}, 0, NULL};
const px_sigaction PX_Stop_Signal = {INT_PX_Stop_Signal_Handler, {0, 0}, 0, NULL};
const px_sigaction PX_Ignore_Signal = {NULL, {0, 0}, 0, NULL};

enum { ABTERM, TERM, CONT, STOP, IGNORE };

/* Default action of each signal bit 0 to 30. */
static const unsigned char default_action[PX_MAXSIGNALS] = {
    ABTERM, /* SIGABRT */   TERM,   /* SIGALRM */ ABTERM, /* SIGBUS */   IGNORE, /* SIGCHLD */
    CONT,   /* SIGCONT */   ABTERM, /* SIGFPE */  TERM,   /* SIGHUP */   ABTERM, /* SIGILL */
    TERM,   /* SIGINT */    TERM,   /* SIGKILL */ TERM,   /* SIGPIPE */  ABTERM, /* SIGQUIT */
    ABTERM, /* SIGSEGV */   STOP,   /* SIGSTOP */ TERM,   /* SIGTERM */  STOP,   /* SIGTSTP */
    STOP,   /* SIGTTIN */   STOP,   /* SIGTTOU */ TERM,   /* SIGUSR1 */  TERM,   /* SIGUSR2 */
    TERM,   /* SIGPOLL */   TERM,   /* SIGPROF */ ABTERM, /* SIGSYS */   ABTERM, /* SIGTRAP */
    IGNORE, /* SIGURG */    TERM,   /* SIGVTALRM */ ABTERM, /* SIGXCPU */ ABTERM, /* SIGXFSZ */
    IGNORE, IGNORE, IGNORE};

static const px_sigaction *default_record(int bit) {
  switch (default_action[bit]) {
  case ABTERM: return &PX_Abterm_Signal;
  case TERM: return &PX_Term_Signal;
  case CONT: return &PX_Cont_Signal;
  case STOP: return &PX_Stop_Signal;
  default: return &PX_Ignore_Signal;
  }
}

static void to_vector(INT_OS_SIGACTION *entry, const px_sigaction *act) {
  entry->handler = (INT_OS_FUNCPTR)act->px_sa_handler;
  entry->mask = act->sa_mask.signo;
  entry->flags = act->sa_flags;
  entry->ext_handler = (INT_OS_FUNCPTR)act->px_sa_sigaction;
}

static void from_vector(px_sigaction *act, const INT_OS_SIGACTION *entry) {
  act->px_sa_handler = (px_sa_handler_t)entry->handler;
  act->sa_mask.signo = entry->mask;
  act->sa_mask.sigset_id = 0;
  act->sa_flags = entry->flags;
  act->px_sa_sigaction = (px_sa_sigaction_t)entry->ext_handler;
}

void INT_PX_Setup_Default_Signal_Handler(OS_TASK task, UNSIGNED mask) {
  INT_OS_TASK *t = INT_PX_Tcb(task);
  if (t == NULL) return;
  for (int k = 0; k < PX_MAXSIGNALS; k++)
    if (mask & (1u << k)) to_vector(&t->sigvector[k], default_record(k));
}

/* The bit number of a signal that is exactly one bit 0 to 30, or -1. */
static int signal_bit(int sig) {
  UNSIGNED s = (UNSIGNED)sig;
  if (s == 0 || (s & (s - 1)) != 0 || s > (1u << (PX_MAXSIGNALS - 1))) return -1;
  return __builtin_ctz(s);
}

void INT_PX_Signal_Handler(UINT64 signals) {
  UNSIGNED low = (UNSIGNED)signals, high = (UNSIGNED)(signals >> PX_LAYER_SIGNAL_SHIFT);
  if (low != 0) {
    INT_OS_Debug_Print("Received an unexpected signal: %u\n", (unsigned)low);
    return;
  }
  if (high == 0) return;
  int k = __builtin_ctz(high);
  INT_OS_TASK *t = INT_PX_Current(NULL);
  if (t == NULL || k >= PX_MAXSIGNALS) return;
  int mask = (int)(1u << k);
  INT_OS_SIGACTION entry = t->sigvector[k];
  if (entry.handler) {
    ((px_sa_handler_t)entry.handler)(mask);
  } else if (entry.ext_handler) {
    px_siginfo_t info = {0};
    info.si_signo = mask;
    ((px_sa_sigaction_t)entry.ext_handler)(mask, &info, NULL);
  }
  if (t->paused == 1) {
    t->paused = 0;
    OS_Set_Events(t->int_evnt, PX_SIGNAL_PAUSE, OS_OR);
  }
}

void INT_PX_Abterm_Signal_Handler(int signal) {
  (void)signal;
  PX_pthread_cancel(PX_pthread_self());
}

void INT_PX_Term_Signal_Handler(int signal) {
  (void)signal;
  UNSIGNED pid = 0;
  if (OS_Get_Current_Process_Id(&pid) == OS_SUCCESS) OS_Delete_Process(pid, OS_APP_FREE_EXIT);
}

/* Every other task of the calling process, in table order. */
static void for_other_tasks(UNSIGNED (*action)(OS_TASK)) {
  OS_TASK me = 0;
  INT_PX_Current(&me);
  UNSIGNED pid = 0;
  if (OS_Get_Current_Process_Id(&pid) != OS_SUCCESS) return;
  for (OS_TASK i = 1; i <= System_Config->max_tasks; i++) {
    INT_OS_TASK *t = INT_PX_Tcb(i);
    if (t && i != me && t->owner == pid) action(i);
  }
}

void INT_PX_Stop_Signal_Handler(int signal) {
  (void)signal;
  INT_OS_PROCESS *proc = INT_PX_Process();
  if (proc == NULL || proc->suspended == 1) return;
  for_other_tasks(OS_Suspend_Task);
  proc->suspended = 1;
  OS_Suspend_Task(PX_pthread_self());
}

void INT_PX_Cont_Signal_Handler(int signal) {
  (void)signal;
  INT_OS_PROCESS *proc = INT_PX_Process();
  if (proc == NULL || proc->suspended != 1) return;
  for_other_tasks(OS_Resume_Task);
  proc->suspended = 0;
}

int PX_sigaction(int sig, const struct PX_sigaction *act, struct PX_sigaction *oact) {
  int k = signal_bit(sig);
  INT_OS_TASK *t = INT_PX_Current(NULL);
  if (k < 0 || t == NULL || (act && (sig == (int)PX_SIGKILL || sig == (int)PX_SIGSTOP))) {
    INT_PX_Set_Errno(PX_EINVAL);
    return -1;
  }
  if (oact) from_vector(oact, &t->sigvector[k]);
  if (act) to_vector(&t->sigvector[k], act);
  return 0;
}

int PX_pthread_kill(px_pthread_t thread, int sig) {
  if (INT_PX_Tcb(thread) == NULL) return PX_ESRCH;
  if (sig == 0) return 0;
  if (signal_bit(sig) < 0) return PX_EINVAL;
  return OS_Send_Task_Signal(thread, 0, (UNSIGNED)sig) == OS_SUCCESS ? 0 : PX_ESRCH;
}
