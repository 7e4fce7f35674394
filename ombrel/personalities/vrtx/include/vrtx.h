/*
 * The VRTX personality: the VRTX system calls on the Ombrel layer.
 *
 * Every call ends with a pointer to the caller's error word and stores a
 * VRTX error code there (RET_OK on success).  Task, queue and partition
 * ids are VRTX numbers mapped onto layer handles; semaphores, mutexes and
 * event-flag groups are named by the layer handle itself.  The application
 * calls vrtx_init once, before it creates its first VRTX task.
 */
#ifndef VRTX_H
#define VRTX_H

#include "ombrel.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef VRTX_ERRORS_H
#define VRTX_ERRORS_H
#define RET_OK  0x00
#define ER_TID  0x01 /* bad task id */
#define ER_TCB  0x02 /* no task control block */
#define ER_MEM  0x03 /* no memory */
#define ER_NMB  0x04 /* not a memory block */
#define ER_MIU  0x05 /* mailbox in use */
#define ER_ZMW  0x06
#define ER_BUF  0x07
#define ER_WTC  0x08
#define ER_ISC  0x09
#define ER_TMO  0x0A /* time-out */
#define ER_NMP  0x0B /* no message present */
#define ER_QID  0x0C /* bad queue id */
#define ER_QFL  0x0D /* queue full */
#define ER_PID  0x0E /* bad partition id */
#define ER_INI  0x0F /* initialisation failed */
#define ER_NCP  0x10
#define ER_ICP  0x11
#define ER_IIP  0x12 /* invalid input parameter */
#define ER_CVT  0x20
#define ER_COM  0x21
#define ER_OPC  0x22
#define ER_NOCB 0x30 /* no control block */
#define ER_ID   0x31 /* bad object id */
#define ER_PND  0x32 /* tasks pending */
#define ER_DEL  0x33 /* object deleted */
#define ER_OVF  0x34 /* overflow */
#endif

/* Table sizes and id ranges. */
#define CFMAXTID     100 /* task ids 1 to 100 */
#define CFUTSKCT     50  /* 1 to 50 are chosen by the caller */
#define CFMAXQID     100 /* queue ids 0 to 99 */
#define CFQUECOUNT   50  /* 0 to 49 are chosen by the caller */
#define CFMAXPID     100 /* partition ids 0 to 99 */
#define CFPARTCOUNT  50  /* 0 to 49 are chosen by the caller */
#define VRTX_MAILBOXES 32

#define VRTX_MIN_STACK_SIZE 32768u

/* Pend orders of semaphores and mutexes. */
#define VRTX_PEND_ORDER_PRIORITY 0
#define VRTX_PEND_ORDER_FIFO     1
#define VRTX_PEND_ORDER_INHERIT  2

/* Task modes of sc_tecreate. */
#define TCMSUPER   0x0001
#define TCMSUSPEND 0x0002
#define TCMLOCK    0x0004
#define TCMNOFP    0x0008
#define TCMNOSLICE 0x0010
#define TCMINTRDIS 0x0020
#define TCMDEBUG   0x0040
#define TCMCOPYREG 0x0080
#define TCMINHDEB  0x0100

/* The word sc_gversion returns. */
#define VRTX_VERSION_WORD 0x0503

/* A VRTX task's entry; it receives the task's parameter block (NULL for
 * tasks made by sc_tcreate). */
typedef void (*VRTX_TASK_ENTRY)(void *parameter);

/* A mailbox: a pointer-sized word owned by the application, full while it
 * holds a non-null message. */
typedef char *VRTX_MAILBOX;

/* Per-mailbox record: the bound mailbox address and its event bit. */
typedef struct INT_VRTX_MAILBOX_STRUCT {
  VRTX_MAILBOX *mb_envelope_addr;
  UNSIGNED mb_bit_flag;
} INT_VRTX_MAILBOX;

/* Tables of the personality, cleared by vrtx_init.  A queue or partition
 * entry holds its layer handle plus one, VRTX_ID_RETIRED once the object was
 * deleted (the id is never handed out again), 0 while free. */
#define VRTX_ID_RETIRED 0xFFFFFFFFu
extern UNSIGNED vrtx2osa_task_id[CFMAXTID + 1];
extern UNSIGNED vrtx2osa_queue_id[CFMAXQID];
extern UNSIGNED vrtx2osa_partition_id[CFMAXPID];
extern INT_VRTX_MAILBOX vrtx_mb[VRTX_MAILBOXES];
extern OS_EVENT_GROUP mailbox_event_group;

/* Start-up and version. */
void vrtx_init(int *errp);
int sc_gversion(int *errp);

/* Tasks (task id 0 names the caller where allowed). */
int sc_tcreate(VRTX_TASK_ENTRY task, int tid, int pri, int *errp);
int sc_tecreate(VRTX_TASK_ENTRY task, int tid, int pri, int mode, UNSIGNED ustacksz,
                UNSIGNED sstacksz, char *paddr, UNSIGNED psize, int *errp);
void sc_tdelete(int tid, int opt, int *errp);
void sc_tsuspend(int tid, int opt, int *errp);
void sc_tresume(int tid, int opt, int *errp);
void sc_tpriority(int tid, int pri, int *errp);
/* info[0] the layer task handle, info[1] its priority, info[2] status 0;
 * returns the task's layer control block. */
void *sc_tinquiry(int info[3], int tid, int *errp);

/* Mailboxes. */
void sc_post(VRTX_MAILBOX *mbox, char *msg, int *errp);
char *sc_pend(VRTX_MAILBOX *mbox, UNSIGNED timeout, int *errp);
char *sc_accept(VRTX_MAILBOX *mbox, int *errp);

/* Queues of pointer-sized messages. */
int sc_qcreate(int qid, int qsize, int *errp);
int sc_qecreate(int qid, int qsize, int opt, int *errp);
void sc_qdelete(int qid, int opt, int *errp);
void sc_qpost(int qid, char *msg, int *errp);
void sc_qjam(int qid, char *msg, int *errp);
char *sc_qpend(int qid, UNSIGNED timeout, int *errp);
char *sc_qaccept(int qid, int *errp);
char *sc_qinquiry(int qid, int *count, int *errp);

/* Counting semaphores. */
int sc_screate(UNSIGNED count, int opt, int *errp);
void sc_sdelete(int semid, int opt, int *errp);
void sc_spend(int semid, UNSIGNED timeout, int *errp);
void sc_saccept(int semid, int *errp);
void sc_spost(int semid, int *errp);
UNSIGNED sc_sinquiry(int semid, int *errp);

/* Mutexes. */
int sc_mcreate(UNSIGNED opt, int *errp);
void sc_mdelete(int mid, int opt, int *errp);
void sc_mpend(int mid, UNSIGNED timeout, int *errp);
void sc_maccept(int mid, int *errp);
void sc_mpost(int mid, int *errp);
int sc_minquiry(int mid, int *errp);

/* Event-flag groups of 32 flags. */
int sc_fcreate(int *errp);
void sc_fdelete(int fid, int opt, int *errp);
int sc_fpend(int fid, UNSIGNED timeout, int mask, int opt, int *errp);
void sc_fpost(int fid, int mask, int *errp);
int sc_fclear(int fid, int mask, int *errp);
int sc_finquiry(int fid, int *errp);

/* Partitions of fixed-size blocks.  info[0] blocks in use, info[1] blocks
 * free, info[2] the block size. */
int sc_pcreate(int pid, char *paddr, UNSIGNED psize, UNSIGNED bsize, int *errp);
void sc_pdelete(int pid, int opt, int *errp);
UNSIGNED *sc_pinquiry(UNSIGNED info[3], int pid, int *errp);
char *sc_gblock(int pid, int *errp);
void sc_rblock(int pid, char *block, int *errp);

/* Take the best waiter (highest priority, earliest among equals) off the
 * pend list of a priority-ordered mutex or semaphore block; the task is 0
 * when nobody waits. */
void INT_Get_HighPriority_Task_Pending_On_Mutex(void *mutex_block, OS_TASK *task);
void INT_Get_HighPriority_Task_Pending_On_Semaphore(void *semaphore_block, OS_TASK *task);

#ifdef __cplusplus
}
#endif

#endif /* VRTX_H */
