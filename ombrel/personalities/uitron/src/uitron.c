/*
 * uITRON service calls on the Ombrel layer.
 *
 * Tasks are layer tasks, semaphores layer semaphores, data queues layer
 * queues of 9-byte messages whose first four bytes carry the data word, and
 * message buffers layer pipes.  Every wait is the layer's; the personality
 * keeps no locks.  An id is claimed atomically before its object is created,
 * so two tasks creating objects at the same time never bind one id twice.
 * The calls that use an object first take a pending suspension or deletion
 * of the calling task, also when they fail before reaching the layer.
 */
#include <string.h>

#include "ombrel_int.h"
#include "uitron.h"

UNSIGNED tsk_id[TMAX_TCB + 1];
UNSIGNED sem_id[TMAX_SEM + 1];
UNSIGNED dtq_id[TMAX_DTQ + 1];
UNSIGNED mbf_id[TMAX_MBF + 1];

/* The maximum message size of each message buffer. */
static UINT mbf_maxmsz[TMAX_MBF + 1];

/* An id table entry whose object is being created. */
#define UX_CLAIMED 0xFFFFFFFFu

/* Data-queue messages: one data word in a 9-byte element. */
#define UX_DTQ_ELEMENT 9u

static int ux_claim(UNSIGNED *slot) {
  UNSIGNED expected = 0;
  return __atomic_compare_exchange_n(slot, &expected, UX_CLAIMED, 0, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE);
}

static void ux_bind(UNSIGNED *slot, UNSIGNED value) {
  __atomic_store_n(slot, value, __ATOMIC_RELEASE);
}

/* The bound value of an entry; 0 when free or still being created. */
static UNSIGNED ux_lookup(const UNSIGNED *slot) {
  UNSIGNED v = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
  return v == UX_CLAIMED ? 0 : v;
}

static int ux_bad_id(ID id, int max) { return id < 1 || id > max; }

/* A layer failure that uITRON has no code for.  When the application's
 * error handler returns, the call reports a system error. */
static ER ux_fatal(const CHAR *function, const CHAR *file, const CHAR *code, const CHAR *text,
                   UNSIGNED status) {
  OS_Fatal_Error(function, file, code, text, (STATUS)status, 0);
  return E_SYS;
}

/* Whether the layer object behind a bound id is gone (deleted with its
 * process, or by the layer's clean-up). */
static int ux_sem_gone(UNSIGNED h) {
  return !INT_OS_Configured() || h >= System_Config->max_semaphores ||
         Local_System_Config->System_Semaphores[h].sm_id != OS_SEMAPHORE_ID;
}

static int ux_queue_gone(UNSIGNED h) {
  return !INT_OS_Configured() || h > System_Config->max_queues ||
         Local_System_Config->System_Queues[h].qu_id != OS_QUEUE_ID;
}

static int ux_pipe_gone(UNSIGNED h) {
  return !INT_OS_Configured() || h >= System_Config->max_pipes ||
         Local_System_Config->System_Pipes[h].pi_id != OS_PIPE_ID;
}

/* The result of a failed wait or transfer: the object was deleted while
 * the task waited, it no longer exists, or the layer failed. */
static ER ux_wait_failure(UNSIGNED status, int gone, const CHAR *function, const CHAR *file,
                          const CHAR *text) {
  if (status == OS_ERR_DELETED) return E_DLT;
  if (status == OS_ERR_SIGNAL_INTERRUPT) return E_RLWAI;
  if (gone) return E_NOEXS;
  return ux_fatal(function, file, "", text, status);
}

/* ---- Tasks ---- */

static ER ux_check_ctsk(const T_CTSK *pk) {
  if (pk == NULL) return E_PAR;
  if (pk->itskpri < TMIN_TPRI || pk->itskpri > TMAX_TPRI) return E_PAR;
  if (pk->stk != NULL && pk->stksz == 0) return E_PAR;
  return E_OK;
}

static ER ux_check_ctsk_limits(const T_CTSK *pk) {
  if (pk->stksz < UX_MIN_STACK_SIZE || pk->stksz > UX_MAX_STACK_SIZE) return E_NOMEM;
  if (pk->tskatr != TA_HLNG && pk->tskatr != TA_ACT) return E_PAR;
  return E_OK;
}

/* Creates the task for a claimed id and binds it. */
static ER ux_create_task(ID id, const T_CTSK *pk, int automatic) {
  const CHAR *function = automatic ? "UX_acre_tsk" : "UX_cre_tsk";
  const CHAR *file = automatic ? "acre_tsk" : "cre_tsk";
  OPTION options = OS_NO_START;
  if (Local_System_Config->task_pool_enabled) options |= OS_POOLED_TASK_NOWAIT;
  OS_TASK task = 0;
  UNSIGNED st = OS_Create_Task(&task, "ITN_TSK", pk->task, pk->exinf, pk->stksz,
                               (OPTION)pk->itskpri, 0, options);
  if (st != OS_SUCCESS) {
    ux_bind(&tsk_id[id], 0);
    return E_OBJ;
  }
  ux_bind(&tsk_id[id], task);
  INT_OS_TASK *tcb = &Local_System_Config->System_TCB[task];

  OS_SEMAPHORE sem = 0;
  st = OS_Create_Semaphore(&sem, "ITRON", 0, OS_SCOPE_PROCESS);
  if (st != OS_SUCCESS) return ux_fatal(function, file, "", "Create task error", st);
  tcb->semaphore_sleep = sem;
  st = OS_Create_Semaphore(&sem, "ITRON", 0, OS_SCOPE_PROCESS);
  if (st != OS_SUCCESS)
    return ux_fatal(function, file, "", automatic ? "Create semaphore error" : "Create task error",
                    st);
  tcb->semaphore_suspend = sem;

  if (pk->tskatr & TA_ACT) {
    st = OS_Resume_Task(task);
    if (st != OS_SUCCESS)
      return automatic ? ux_fatal(function, file, "", "resume task error", st)
                       : ux_fatal(function, file, "OS_Resume_Task", "Create task error", st);
  }
  return E_OK;
}

ER UX_cre_tsk(ID tskid, const T_CTSK *pk_ctsk) {
  ER er = ux_check_ctsk(pk_ctsk);
  if (er != E_OK) return er;
  if (ux_bad_id(tskid, TMAX_TCB)) return E_ID;
  er = ux_check_ctsk_limits(pk_ctsk);
  if (er != E_OK) return er;
  if (!ux_claim(&tsk_id[tskid])) return E_OBJ;
  return ux_create_task(tskid, pk_ctsk, 0);
}

ER_ID UX_acre_tsk(const T_CTSK *pk_ctsk) {
  ER er = ux_check_ctsk(pk_ctsk);
  if (er != E_OK) return er;
  er = ux_check_ctsk_limits(pk_ctsk);
  if (er != E_OK) return er;
  for (ID id = 1; id <= TMAX_TCB; id++) {
    if (!ux_claim(&tsk_id[id])) continue;
    er = ux_create_task(id, pk_ctsk, 1);
    return er == E_OK ? id : er;
  }
  return E_NOID;
}

ER UX_dly_tsk(RELTIM dlytim) {
  OS_Sleep_Task(dlytim);
  return E_OK;
}

/* ---- Semaphores ---- */

ER UX_cre_sem(ID semid, const T_CSEM *pk_csem) {
  if (pk_csem == NULL) return E_PAR;
  if (ux_bad_id(semid, TMAX_SEM)) return E_ID;
  if (pk_csem->isemcnt > pk_csem->maxsem) return E_PAR;
  if ((pk_csem->sematr & TA_TPRI) && (pk_csem->sematr & ~(ATR)TA_TPRI)) return E_RSATR;
  if (!ux_claim(&sem_id[semid])) return E_OBJ;
  OS_SEMAPHORE sem = 0;
  UNSIGNED st = OS_Create_Semaphore(&sem, "ITN_SEM", pk_csem->maxsem - pk_csem->isemcnt,
                                    OS_SCOPE_PROCESS);
  if (st != OS_SUCCESS) {
    ux_bind(&sem_id[semid], 0);
    return ux_fatal("UX_cre_sem", "cre_sem", "", "Create semaphore error", st);
  }
  ux_bind(&sem_id[semid], sem + 1);
  return E_OK;
}

ER UX_wai_sem(ID semid) {
  INT_OS_Native_Signal_Handler();
  if (ux_bad_id(semid, TMAX_SEM)) return E_ID;
  UNSIGNED v = ux_lookup(&sem_id[semid]);
  if (v == 0) return E_NOEXS;
  UNSIGNED st = OS_Take_Semaphore(v - 1, OS_SUSPEND);
  if (st == OS_SUCCESS) return E_OK;
  return ux_wait_failure(st, ux_sem_gone(v - 1), "UX_wai_sem", "wai_sem", "Take semaphore error ");
}

ER UX_sig_sem(ID semid) {
  INT_OS_Native_Signal_Handler();
  if (ux_bad_id(semid, TMAX_SEM)) return E_ID;
  UNSIGNED v = ux_lookup(&sem_id[semid]);
  if (v == 0) return E_NOEXS;
  UNSIGNED st = OS_Give_Semaphore(v - 1);
  if (st == OS_SUCCESS) return E_OK;
  return ux_wait_failure(st, ux_sem_gone(v - 1), "UX_sig_sem", "sig_sem", "Take semaphore error ");
}

/* ---- Data queues ---- */

ER UX_cre_dtq(ID dtqid, const T_CDTQ *pk_cdtq) {
  if (ux_bad_id(dtqid, TMAX_DTQ)) return E_ID;
  if (pk_cdtq == NULL) return E_PAR;
  if (pk_cdtq->dtqatr > 1) return E_RSATR;
  if (!ux_claim(&dtq_id[dtqid])) return E_OBJ;
  OS_QUEUE queue = 0;
  UNSIGNED st = OS_Create_Queue(&queue, "ITN_DTQ", pk_cdtq->dtqcnt, UX_DTQ_ELEMENT,
                                OS_SCOPE_PROCESS);
  if (st != OS_SUCCESS) {
    ux_bind(&dtq_id[dtqid], 0);
    return ux_fatal("UX_cre_dtq", "cre_dtq", "", "Error in creating data queue", st);
  }
  ux_bind(&dtq_id[dtqid], queue + 1);
  return E_OK;
}

ER UX_snd_dtq(ID dtqid, VP_INT data) {
  INT_OS_Native_Signal_Handler();
  if (ux_bad_id(dtqid, TMAX_DTQ)) return E_ID;
  UNSIGNED v = ux_lookup(&dtq_id[dtqid]);
  if (v == 0) return E_NOEXS;
  void *buffer = NULL;
  UNSIGNED st = OS_Allocate_Memory(OS_System_Memory, &buffer,
                                   OS_QUEUE_MSG_HDRSIZE + UX_DTQ_ELEMENT, OS_NO_SUSPEND);
  if (st != OS_SUCCESS) {
    INT_OS_Debug_Print("\nNo memory available. Unable to send msg in UX_snd_dtq: %d", (int)st);
    return E_NOMEM;
  }
  unsigned char *bytes = buffer;
  memset(bytes, 0, OS_QUEUE_MSG_HDRSIZE + UX_DTQ_ELEMENT);
  memcpy(bytes + OS_QUEUE_MSG_HDRSIZE, &data, sizeof data);
  st = OS_Send_To_Queue(v - 1, buffer, UX_DTQ_ELEMENT, OS_SUSPEND);
  OS_Deallocate_Memory(buffer);
  if (st == OS_SUCCESS) return E_OK;
  return ux_wait_failure(st, ux_queue_gone(v - 1), "Send Data Queue", "UX_snd_dtq",
                         "Send to queue error ");
}

ER UX_rcv_dtq(ID dtqid, VP_INT *p_data) {
  INT_OS_Native_Signal_Handler();
  if (ux_bad_id(dtqid, TMAX_DTQ)) return E_ID;
  UNSIGNED v = ux_lookup(&dtq_id[dtqid]);
  if (v == 0) return E_NOEXS;
  if (p_data == NULL) return E_PAR;
  void *buffer = NULL;
  UNSIGNED st = OS_Allocate_Memory(OS_System_Memory, &buffer,
                                   OS_QUEUE_MSG_HDRSIZE + UX_DTQ_ELEMENT, OS_NO_SUSPEND);
  if (st != OS_SUCCESS) {
    INT_OS_Debug_Print("\nNo memory available. Unable to receive msg in UX_rcv_dtq: %d",
                       (int)st);
    return E_NOMEM;
  }
  UNSIGNED size = 0;
  st = OS_Receive_From_Queue(v - 1, buffer, UX_DTQ_ELEMENT, &size, OS_SUSPEND);
  if (st == OS_SUCCESS)
    memcpy(p_data, (unsigned char *)buffer + OS_QUEUE_MSG_HDRSIZE, sizeof *p_data);
  OS_Deallocate_Memory(buffer);
  if (st == OS_SUCCESS) return E_OK;
  return ux_wait_failure(st, ux_queue_gone(v - 1), "UX_rcv_dtq", "rcv_dtq",
                         "Unable  Receive from queue error");
}

/* ---- Message buffers ---- */

ER UX_cre_mbf(ID mbfid, const T_CMBF *pk_cmbf) {
  if (ux_bad_id(mbfid, TMAX_MBF)) return E_ID;
  if (pk_cmbf == NULL || pk_cmbf->maxmsz == 0) return E_PAR;
  /* The size of a message must fit the received-size result. */
  if (pk_cmbf->maxmsz > (UINT)INT32_MAX - INT_OS_PIPE_OVERHEAD) return E_PAR;
  if (!ux_claim(&mbf_id[mbfid])) return E_OBJ;
  /* The pipe holds a message of the maximum size with its header. */
  OS_PIPE pipe = 0;
  UNSIGNED st = OS_Create_Pipe(&pipe, "ITN_MBF", pk_cmbf->maxmsz + INT_OS_PIPE_OVERHEAD,
                               OS_SCOPE_PROCESS);
  if (st != OS_SUCCESS) {
    ux_bind(&mbf_id[mbfid], 0);
    return E_OBJ;
  }
  mbf_maxmsz[mbfid] = pk_cmbf->maxmsz;
  ux_bind(&mbf_id[mbfid], pipe + 1);
  return E_OK;
}

ER UX_snd_mbf(ID mbfid, VP msg, UINT msgsz) {
  INT_OS_Native_Signal_Handler();
  if (ux_bad_id(mbfid, TMAX_MBF)) return E_ID;
  UNSIGNED v = ux_lookup(&mbf_id[mbfid]);
  if (v == 0) return E_NOEXS;
  if ((msg == NULL && msgsz != 0) || msgsz > mbf_maxmsz[mbfid]) return E_PAR;
  OS_PIPE pipe = v - 1;
  if (!ux_pipe_gone(pipe)) Local_System_Config->System_Pipes[pipe].msg_size = msgsz;
  void *buffer = NULL;
  UNSIGNED st = OS_Allocate_Memory(OS_System_Memory, &buffer, msgsz + INT_OS_PIPE_OVERHEAD,
                                   OS_NO_SUSPEND);
  if (st != OS_SUCCESS) {
    INT_OS_Debug_Print("\nNo memory available. Unable to send msg in UX_snd_dtq: %d", (int)st);
    return E_NOMEM;
  }
  if (msgsz != 0) memcpy((unsigned char *)buffer + INT_OS_PIPE_OVERHEAD, msg, msgsz);
  st = OS_Send_To_Pipe(pipe, buffer, msgsz, OS_SUSPEND);
  OS_Deallocate_Memory(buffer);
  if (st == OS_SUCCESS) return E_OK;
  if (st == OS_ERR_TIMEOUT) return E_TMOUT;
  return ux_wait_failure(st, ux_pipe_gone(pipe), "UX_snd_mbf", "snd_mbf", "Send to pipe error ");
}

ER_UINT UX_rcv_mbf(ID mbfid, VP msg) {
  INT_OS_Native_Signal_Handler();
  if (ux_bad_id(mbfid, TMAX_MBF)) return E_ID;
  UNSIGNED v = ux_lookup(&mbf_id[mbfid]);
  if (v == 0) return E_NOEXS;
  if (msg == NULL) return E_PAR;
  OS_PIPE pipe = v - 1;
  UINT limit = mbf_maxmsz[mbfid];
  void *buffer = NULL;
  UNSIGNED st = OS_Allocate_Memory(OS_System_Memory, &buffer, limit + INT_OS_PIPE_OVERHEAD,
                                   OS_NO_SUSPEND);
  if (st != OS_SUCCESS) {
    INT_OS_Debug_Print("\nNo memory available. Unable to receive msg in UX_rcv_mbf %d", (int)st);
    return E_NOMEM;
  }
  UNSIGNED size = 0;
  st = OS_Receive_From_Pipe(pipe, buffer, limit, &size, OS_SUSPEND);
  if (st == OS_SUCCESS && size <= limit)
    memcpy(msg, (unsigned char *)buffer + INT_OS_PIPE_OVERHEAD, size);
  OS_Deallocate_Memory(buffer);
  if (st == OS_SUCCESS) return (ER_UINT)size;
  return ux_wait_failure(st, ux_pipe_gone(pipe), "UX_rcv_mbf", "rcv_mbf", "Error Opening Pipe");
}
