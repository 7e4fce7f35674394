/*
 * uITRON 4.0 service calls on the Ombrel layer.
 *
 * Each call is a UX_ function; the uITRON names map onto them.  Calls return
 * E_OK or a negative error code, the acre_ calls the assigned id.  Object ids
 * 1 to 100 belong to the application and are bound to layer objects through
 * one table per object kind.
 */
#ifndef UITRON_H
#define UITRON_H

#include <stdint.h>

#include "ombrel.h"
#include "itron_error.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Data types (INT and BOOL are the layer's 32-bit types). */
typedef int32_t ID;
typedef int32_t ER;
typedef int32_t ER_ID;
typedef int32_t ER_UINT;
typedef int32_t PRI;
typedef uint32_t ATR;
typedef uint32_t UINT;
typedef uint32_t SIZE;
typedef uint32_t RELTIM;
typedef int32_t TMO;
typedef void *VP;
/* The data word of tasks' extended information and of data queues. */
typedef UNSIGNED VP_INT;
/* A task's entry: it receives the task's extended information. */
typedef void (*FP)(VP_INT exinf);

/* Object limits: ids run from 1 to these totals. */
#define TMAX_TCB  100
#define TMAX_SEM  100
#define TMAX_DTQ  100
#define TMAX_MBF  100

/* Priorities: 1 is the most urgent. */
#define TMIN_TPRI 1
#define TMAX_TPRI 255

/* Attributes. */
#define TA_HLNG   0x00u
#define TA_ASM    0x01u
#define TA_ACT    0x02u
#define TA_TFIFO  0x00u
#define TA_TPRI   0x01u

/* Time-outs and the calling task. */
#define TMO_POL   0
#define TMO_FEVR  (-1)
#define TSK_SELF  0

/* Stack sizes that a task may ask for. */
#define UX_MIN_STACK_SIZE 16384u
#define UX_MAX_STACK_SIZE 0x4000000u

/* Creation records. */
typedef struct t_ctsk {
  ATR tskatr;
  VP_INT exinf;
  FP task;
  PRI itskpri;
  SIZE stksz;
  VP stk;
} T_CTSK;

typedef struct t_csem {
  ATR sematr;
  UINT isemcnt;
  UINT maxsem;
} T_CSEM;

typedef struct t_cdtq {
  ATR dtqatr;
  UINT dtqcnt;
  VP dtq;
} T_CDTQ;

typedef struct t_cmbf {
  ATR mbfatr;
  UINT maxmsz;
  SIZE mbfsz;
  VP mbf;
} T_CMBF;

/* Id tables, index 0 unused: tsk_id holds the layer task (0 when free);
 * sem_id, dtq_id and mbf_id hold the layer handle plus 1 (0 when free). */
extern UNSIGNED tsk_id[TMAX_TCB + 1];
extern UNSIGNED sem_id[TMAX_SEM + 1];
extern UNSIGNED dtq_id[TMAX_DTQ + 1];
extern UNSIGNED mbf_id[TMAX_MBF + 1];

/* Tasks. */
ER UX_cre_tsk(ID tskid, const T_CTSK *pk_ctsk);
ER_ID UX_acre_tsk(const T_CTSK *pk_ctsk);
ER UX_dly_tsk(RELTIM dlytim);

/* Semaphores. */
ER UX_cre_sem(ID semid, const T_CSEM *pk_csem);
ER UX_wai_sem(ID semid);
ER UX_sig_sem(ID semid);

/* Data queues: one data word per element. */
ER UX_cre_dtq(ID dtqid, const T_CDTQ *pk_cdtq);
ER UX_snd_dtq(ID dtqid, VP_INT data);
ER UX_rcv_dtq(ID dtqid, VP_INT *p_data);

/* Message buffers: messages of up to maxmsz bytes. */
ER UX_cre_mbf(ID mbfid, const T_CMBF *pk_cmbf);
ER UX_snd_mbf(ID mbfid, VP msg, UINT msgsz);
ER_UINT UX_rcv_mbf(ID mbfid, VP msg);

#define cre_tsk  UX_cre_tsk
#define acre_tsk UX_acre_tsk
#define dly_tsk  UX_dly_tsk
#define cre_sem  UX_cre_sem
#define wai_sem  UX_wai_sem
#define sig_sem  UX_sig_sem
#define cre_dtq  UX_cre_dtq
#define snd_dtq  UX_snd_dtq
#define rcv_dtq  UX_rcv_dtq
#define cre_mbf  UX_cre_mbf
#define snd_mbf  UX_snd_mbf
#define rcv_mbf  UX_rcv_mbf

#ifdef __cplusplus
}
#endif

#endif /* UITRON_H */
