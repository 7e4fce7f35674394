/*
 * The pSOS personality: the pSOS system calls on the Ombrel layer.
 *
 * Each call is a function named X_ and the pSOS name; the macros below let
 * an application use the pSOS names.  Every call returns a pSOS error code
 * (EOK on success) and passes results through out-parameters.  Object ids
 * are the layer handles.  pSOS priorities count 0 (lowest) to 255
 * (highest): the layer priority is 255 minus the pSOS priority.
 */
#ifndef PSOS_H
#define PSOS_H

#include "ombrel.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t ULONG;

#define PS_PRIORITY_SHIFT 255
#define OS_FIXEDQ_ELEMENT_SZ 16 /* four 32-bit words */

/* t_start modes. */
#define T_NOPREEMPT 0x1
#define T_TSLICE    0x2
#define T_NOASR     0x4
/* t_create flags. */
#define T_FPU       0x2
/* Queue flags. */
#define Q_NOWAIT    0x1
#define Q_PRIOR     0x2
#define Q_LIMIT     0x4
#define Q_GLOBAL    0x1
/* Semaphore and event flags. */
#define SM_NOWAIT   0x1
#define EV_NOWAIT   0x1
#define EV_ANY      0x2
#define EV_ALL      0

/* Error codes. */
#define EOK           0x00
#define ERR_TIMEOUT   0x01
#define ERR_UNIMPL    0x02
#define ERR_SSFN      0x03
#define ERR_NODENO    0x04
#define ERR_OBJDEL    0x05
#define ERR_OBJID     0x06
#define ERR_OBJTYPE   0x07
#define ERR_OBJTFULL  0x08
#define ERR_OBJNF     0x09
#define ERR_RSTFS     0x0D
#define ERR_NOTCB     0x0E
#define ERR_NOSTK     0x0F
#define ERR_TINYSTK   0x10
#define ERR_PRIOR     0x11
#define ERR_ACTIVE    0x12
#define ERR_NACTIVE   0x13
#define ERR_SUSP      0x14
#define ERR_NOTSUSP   0x15
#define ERR_SETPRI    0x16
#define ERR_REGNUM    0x17
#define ERR_DELFS     0x18
#define ERR_DELLC     0x19
#define ERR_DELNS     0x1A
#define ERR_RNADDR    0x1B
#define ERR_UNITSIZE  0x1C
#define ERR_TINYUNIT  0x1D
#define ERR_TINYRN    0x1E
#define ERR_SEGINUSE  0x1F
#define ERR_ZERO      0x20
#define ERR_TOOBIG    0x21
#define ERR_NOSEG     0x22
#define ERR_NOTINRN   0x23
#define ERR_SEGADDR   0x24
#define ERR_SEGFREE   0x25
#define ERR_RNKILLD   0x26
#define ERR_TATRNDEL  0x27
#define ERR_PTADDR    0x28
#define ERR_BUFSIZE   0x29
#define ERR_TINYPT    0x2A
#define ERR_BUFINUSE  0x2B
#define ERR_NOBUF     0x2C
#define ERR_BUFADDR   0x2D
#define ERR_BUFFREE   0x2F
#define ERR_KISIZE    0x30
#define ERR_MSGSIZ    0x31
#define ERR_BUFSIZ    0x32
#define ERR_NOQCB     0x33
#define ERR_NOMGB     0x34
#define ERR_QFULL     0x35
#define ERR_QKILLD    0x36
#define ERR_NOMSG     0x37
#define ERR_TATQDEL   0x38
#define ERR_MATQDEL   0x39
#define ERR_VARQ      0x3A
#define ERR_NOTVARQ   0x3B
#define ERR_NOEVS     0x3C
#define ERR_NOTINASR  0x3E
#define ERR_NOASR     0x3F
#define ERR_NOSCB     0x41
#define ERR_NOSEM     0x42
#define ERR_SKILLD    0x43
#define ERR_TATSDEL   0x44
#define ERR_NOTIMERS  0x4B
#define ERR_BADTMID   0x4C
#define ERR_TMNOTSET  0x4D
#define ERR_TOOLATE   0x4E
#define ERR_ILLRSC    0x53
#define ERR_NOAGNT    0x54
#define ERR_AGTBLKD   0x55
#define ERR_PALIGN    0x5A
#define ERR_LALIGN    0x5B
#define ERR_UNMAPPED  0x5C
#define ERR_SUPER     0x5D
#define ERR_TOOMUCH   0x5E
#define ERR_MAPPED    0x5F
#define ERR_NOSECT    0x60
#define ERR_ZEROMAP   0x61
#define ERR_TOOLONG   0x62
#define ERR_SWITCH    0x63
#define ERR_STALEID   0x65
#define ERR_NDKLD     0x66
#define ERR_MASTER    0x67
#define ERR_IODN      0x101
#define ERR_NODR      0x102
#define ERR_IOOP      0x103

/* The device-driver table. */
#define PS_MAX_DEVICES 16

typedef struct IOPARMS_STRUCT {
  ULONG used;
  ULONG tid;
  ULONG in_dev;
  ULONG status;
  void *in_iopb;
  void *io_data_area;
  ULONG err;
  ULONG out_retval;
} IOPARMS;

typedef void (*PS_DRIVER_ROUTINE)(IOPARMS *parms);

typedef struct DEV_DRIVER_STRUCT {
  PS_DRIVER_ROUTINE dev_init;
  PS_DRIVER_ROUTINE dev_open;
  PS_DRIVER_ROUTINE dev_close;
  PS_DRIVER_ROUTINE dev_read;
  PS_DRIVER_ROUTINE dev_write;
  PS_DRIVER_ROUTINE dev_ioctl;
  ULONG empty1;
  ULONG empty2;
} DEV_DRIVER;

extern DEV_DRIVER DevDriverTable[PS_MAX_DEVICES];

/* A task's entry: the four start arguments. */
typedef void (*PS_TASK_ENTRY)(ULONG a0, ULONG a1, ULONG a2, ULONG a3);

/* Start-up: creates and starts the root task "ROOT" (pSOS priority 254). */
ULONG ps_Initialize(ULONG root_stack_size, ULONG *root_tid, PS_TASK_ENTRY root_entry);
void X_InstallDriver(ULONG device, PS_DRIVER_ROUTINE init, PS_DRIVER_ROUTINE open,
                     PS_DRIVER_ROUTINE close, PS_DRIVER_ROUTINE read, PS_DRIVER_ROUTINE write,
                     PS_DRIVER_ROUTINE ioctl, ULONG param1, ULONG param2);

/* Tasks. */
ULONG X_t_create(const char name[4], ULONG priority, ULONG sstack, ULONG ustack, ULONG flags,
                 ULONG *tid);
ULONG X_t_start(ULONG tid, ULONG mode, PS_TASK_ENTRY entry, const ULONG args[4]);

/* Events. */
ULONG X_ev_send(ULONG tid, ULONG events);
ULONG X_ev_receive(ULONG events, ULONG flags, ULONG timeout, ULONG *events_received);

/* Fixed-length queues (four-word messages). */
ULONG X_q_create(const char name[4], ULONG count, ULONG flags, ULONG *qid);
ULONG X_q_send(ULONG qid, const ULONG msg[4]);
ULONG X_q_receive(ULONG qid, ULONG flags, ULONG timeout, ULONG msg[4]);

/* Variable-length queues. */
ULONG X_q_vcreate(const char name[4], ULONG flags, ULONG maxnum, ULONG maxlen, ULONG *qid);
ULONG X_q_vsend(ULONG qid, const void *msg, ULONG length);
ULONG X_q_vreceive(ULONG qid, ULONG flags, ULONG timeout, void *buffer, ULONG buffer_length,
                   ULONG *message_length);

/* Counting semaphores. */
ULONG X_sm_create(const char name[4], ULONG count, ULONG flags, ULONG *smid);
ULONG X_sm_p(ULONG smid, ULONG flags, ULONG timeout);
ULONG X_sm_v(ULONG smid);

/* Timing. */
ULONG X_tm_wkafter(ULONG ticks);
ULONG X_tm_evevery(ULONG ticks, ULONG events, ULONG *tmid);

/* Internal entry points. */
void int_ps_wrapper(UNSIGNED argument);
void ExecuteIntTimer(UNSIGNED timer);
UNSIGNED INT_Set_Task_Time_Slice(OS_TASK task, UNSIGNED slice);

/* The pSOS names. */
#define InstallDriver X_InstallDriver
#define t_create      X_t_create
#define t_start       X_t_start
#define ev_send       X_ev_send
#define ev_receive    X_ev_receive
#define q_create      X_q_create
#define q_send        X_q_send
#define q_receive     X_q_receive
#define q_vcreate     X_q_vcreate
#define q_vsend       X_q_vsend
#define q_vreceive    X_q_vreceive
#define sm_create     X_sm_create
#define sm_p          X_sm_p
#define sm_v          X_sm_v
#define tm_wkafter    X_tm_wkafter
#define tm_evevery    X_tm_evevery

#ifdef __cplusplus
}
#endif

#endif /* PSOS_H */
