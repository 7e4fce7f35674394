/*
 * POSIX personality of Ombrel: POSIX threads, semaphores, message queues,
 * clock and signals on top of the layer.
 *
 * Every function is named PX_ and the POSIX name.  At the end of this
 * header macros map the POSIX names (pthread_create, sem_wait, mq_open,
 * sleep, SIGINT ...) onto them, so that an application written against
 * POSIX calls the personality.  The host's own headers for those names are
 * included first, so that their declarations are read before the mapping
 * and a later include of them changes nothing.  Define
 * OMBREL_PX_NO_NAME_MAP before including this header to get the PX_ names
 * only (the host's POSIX names then keep their host meaning).
 *
 * Priorities are the layer's: 0 is the highest, 255 the lowest.  Signal
 * values are one-bit masks; the bit number indexes a thread's signal
 * vector.
 */
#ifndef OMBREL_POSIX_H
#define OMBREL_POSIX_H

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>
#include <pthread.h>
#include <semaphore.h>
#include <mqueue.h>

#include "ombrel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Priorities, policies, sizes ---- */
#define PX_PTHREAD_DEFAULT_PRIORITY 128
#define PX_PTHREAD_DEFAULT_STACK    (4u * OS_MIN_STACK_SIZE)
/* The SCHED_ names are not mapped at the end of this header, so an application passes the host's
   values. These numbers agree with Linux, where the three policies are 0, 1 and 2 as well. */
#define PX_SCHED_OTHER              0
#define PX_SCHED_FIFO               1
#define PX_SCHED_RR                 2
#define PX_RR_TIMESLICE             10
/* The mapping puts this in place of the host's SEM_VALUE_MAX, which is far larger on Linux, so an
   application that checks against the name sees 1000. */
#define PX_SEM_VALUE_MAX            1000
#define PX_MQ_DEFAULT_MAXMSG        10
#define PX_MQ_DEFAULT_MSGSIZE       10

#define PX_PTHREAD_CREATE_JOINABLE  0
#define PX_PTHREAD_CREATE_DETACHED  1
/* The reverse of glibc, where inherit is 0 and explicit is 1. A value compiled against the host's
   names would therefore select the opposite setting. */
#define PX_PTHREAD_EXPLICIT_SCHED   0
#define PX_PTHREAD_INHERIT_SCHED    1
#define PX_PTHREAD_CANCEL_ENABLE    0
#define PX_PTHREAD_CANCEL_DISABLE   1
#define PX_PTHREAD_CANCEL_DEFERRED  0
#define PX_PTHREAD_CANCEL_ASYNCHRONOUS 1
/* The cast through intptr_t widens -1 to the size of a pointer. A thread that itself returns this
   value cannot be told from a cancelled one by its result. */
#define PX_PTHREAD_CANCELED         ((void *)(intptr_t)-1)

/* ---- Object tags ---- */
#define PX_PTHREAD_ATTR_ID          0x50415454u /* PATT */
#define PX_MQD_T_ID                 0x4d514454u /* MQDT */
#define PX_POSIX_SEMAPHORE_ID       0x5053454Du /* PSEM */
#define PX_PTHREAD_COND_ID          0x434F4E44u /* COND */
#define PX_PTHREAD_COND_ATTR_ID     0x43415454u /* CATT */
#define PX_PTHREAD_KEY_ID           0x504B4559u /* PKEY */

/* ---- Event bits of a thread's internal groups ---- */
#define PX_PTHREAD_CANCEL           0x10u
#define PX_PTHREAD_CHILD_INIT       0x100u
#define PX_SIGNAL_PAUSE             0x100000u
#define PX_PTHREAD_PARENT_JOIN      0x10000u
#define PX_PTHREAD_JOIN             0x1u
#define PX_PTHREAD_JOIN_ACK         0x1000u
/* The same value as PX_PTHREAD_CHILD_INIT, so the two must stay in different event groups; in one
   group a waiter could not tell them apart. */
#define PX_PTHREAD_COND_READY       0x100u

/* ---- Error numbers (the host's numbering) ---- */
#define PX_ENOENT    2
/* These numbers have no entries in the mapping below: an application compares results with the
   host's own EINTR or ETIMEDOUT. Each must therefore equal the host's number, as 110 does for
   ETIMEDOUT on Linux. */
#define PX_ESRCH     3
#define PX_EINTR     4
#define PX_EBADF     9
#define PX_EAGAIN    11
#define PX_EACCES    13
#define PX_EBUSY     16
#define PX_EINVAL    22
#define PX_ENOSPC    28
#define PX_EDEADLK   35
#define PX_ENOTSUP   95
#define PX_ETIMEDOUT 110

/* ---- Signals: one bit each ---- */
#define PX_SIGABRT   0x1u
#define PX_SIGALRM   0x2u
#define PX_SIGBUS    0x4u
#define PX_SIGCHLD   0x8u
#define PX_SIGCONT   0x10u
#define PX_SIGFPE    0x20u
#define PX_SIGHUP    0x40u
#define PX_SIGILL    0x80u
/* A mask, not the host's signal number: on Linux SIGINT is 2, which here is PX_SIGALRM. With bit
   number 8 it travels as layer signal 40. */
#define PX_SIGINT    0x100u
#define PX_SIGKILL   0x200u
#define PX_SIGPIPE   0x400u
#define PX_SIGQUIT   0x800u
#define PX_SIGSEGV   0x1000u
#define PX_SIGSTOP   0x2000u
#define PX_SIGTERM   0x4000u
#define PX_SIGTSTP   0x8000u
#define PX_SIGTTIN   0x10000u
#define PX_SIGTTOU   0x20000u
#define PX_SIGUSR1   0x40000u
#define PX_SIGUSR2   0x80000u
#define PX_SIGPOLL   0x100000u
#define PX_SIGPROF   0x200000u
#define PX_SIGSYS    0x400000u
#define PX_SIGTRAP   0x800000u
#define PX_SIGURG    0x1000000u
#define PX_SIGVTALRM 0x2000000u
#define PX_SIGXCPU   0x4000000u
/* Bit 27, the last of the named signals; the real-time range starts at the next bit. */
#define PX_SIGXFSZ   0x8000000u
/* A bit number, unlike the masks above: bit 28 corresponds to the mask 0x10000000. */
#define PX_SIGRTMIN  28
#define PX_SIGRTMAX  31
#define PX_MAXSIGNALS 31
/* A POSIX signal with bit number k travels as layer signal 32 + k. */
#define PX_LAYER_SIGNAL_SHIFT 32
/* Bits 0 to 30, which makes the 31 signals of PX_MAXSIGNALS. Bit 31 stays out because the internal
   header uses 0x80000000 to wake a thread for cancellation. */
#define PX_ALL_SIGNALS_MASK 0x7FFFFFFFu

/* ---- Clock ---- */
#define PX_CLOCK_REALTIME           0
#define PX_CLOCK_MONOTONIC          1
#define PX_CLOCK_PROCESS_CPUTIME_ID 2
/* The personality's ticks: 10 milliseconds, 100 per second. */
#define PX_TICKS_PER_SEC            (1000 / OS_TIME_RESOLUTION)

/* ---- Records ---- */
typedef UNSIGNED px_pthread_t;

typedef struct px_pthread_attr_struct {
  UNSIGNED attr_id;
  UNSIGNED detachstate;
  UNSIGNED inheritsched;
  UNSIGNED policy;
  UNSIGNED priority;
  UNSIGNED stacksize;
  void *stackaddr;
  UNSIGNED guardsize;
  UNSIGNED contentionscope;
  /* One character more than the longest name, for the terminating zero. */
  CHAR name[OS_NAME_LENGTH + 1];
} px_pthread_attr_t;

/* One open message-queue descriptor. */
typedef struct px_mqd_t_struct {
  /* As the first member it has the same address as the record, so a list node can be cast back to
     its descriptor. A record must stay where it is while it is linked. */
  OS_LINK_NODE node;
  /* The id of the layer's queue, which is an object apart from this record. The non-blocking flag
     and the access mode belong to the descriptor, not to the queue. */
  OS_QUEUE mqueue;
  UNSIGNED mqd_id;
  UNSIGNED mq_nonblock;
  UNSIGNED access;
  UNSIGNED mq_perm;
} px_mqd_t;
/* A descriptor as the application holds it: the record's address, or -1
 * for a failed open. */
typedef intptr_t px_mqdes_t;
/* The descriptor is an integer type, so the usual POSIX comparison with (mqd_t)-1 compiles
   unchanged. */
#define PX_MQD_INVALID ((px_mqdes_t)-1)

/* Applications write "struct mq_attr", and the mapping replaces only the tag, so the members must
   keep their POSIX names. */
struct px_mq_attr {
  SIGNED mq_flags;
  SIGNED mq_maxmsg;
  SIGNED mq_msgsize;
  SIGNED mq_curmsgs;
};

/* The application owns this storage, and the layer's semaphore is reached through the id inside
   it. Because the list node is embedded, the object must not be moved or overwritten while linked. */
typedef struct px_sem_struct {
  OS_LINK_NODE node;
  OS_SEMAPHORE semaphore;
  UNSIGNED sem_id;
  UNSIGNED named;
} px_sem_t;

typedef struct px_pthread_condattr_struct {
  UNSIGNED cur_clock;
  UNSIGNED pshared;
  UNSIGNED cond_id;
} px_pthread_condattr_t;

typedef struct px_pthread_cond_struct {
  OS_EVENT_GROUP cond_event;
  /* Held by value, so the condition variable does not depend on the lifetime of an attribute
     object in the application. */
  px_pthread_condattr_t attr;
  UNSIGNED cond_id;
  UNSIGNED taken;
  UNSIGNED suspended;
  OS_MUTEX mutex;
} px_pthread_cond_t;

/* A thread-specific data key (see PX_pthread_key_create). */
struct px_key_struct;
/* A pointer to a record that only the internal header defines: an application can store and pass a
   key but cannot look inside. On Linux the host's key is an unsigned integer, so code that does
   arithmetic on keys will not carry over. */
typedef struct px_key_struct *px_pthread_key_t;

/* Being a struct, a set can be assigned whole but not combined with the | operator. */
typedef struct px_sigset_struct {
  UNSIGNED signo;
  UNSIGNED sigset_id;
} px_sigset_t;

/* Both members share the same storage, so sender and receiver must agree on which one is in use. */
union px_sigval {
  int sival_int;
  void *sival_ptr;
};

typedef struct px_siginfo_struct {
  int si_signo;
  int si_code;
  int si_errno;
  /* The prefixed members are those whose POSIX names are macros in glibc. The internal header
     leaves the mapping out and so keeps the host's macros active; without the prefix they would
     rewrite these declarations. si_signo, si_code and si_errno are ordinary members there and need
     none. */
  int px_si_pid;
  int px_si_uid;
  void *px_si_addr;
  int px_si_status;
  long px_si_band;
  union px_sigval px_si_value;
} px_siginfo_t;

typedef void (*px_sa_handler_t)(int signal);
typedef void (*px_sa_sigaction_t)(int signal, px_siginfo_t *info, void *context);

/* The tag shares the name of the function PX_sigaction, so that one
 * mapped name serves "struct sigaction" and "sigaction(...)". */
struct PX_sigaction {
  px_sa_handler_t px_sa_handler;
  px_sigset_t sa_mask;
  int sa_flags;
  /* A member of its own, whereas on Linux the host keeps both handlers in one union. Setting one
     here leaves the other unchanged, so an application should clear the whole structure first. */
  px_sa_sigaction_t px_sa_sigaction;
};
/* The typedef needs a different spelling because PX_sigaction without "struct" already names the
   function. */
typedef struct PX_sigaction px_sigaction;

/* ---- Start-up ---- */
UNSIGNED OS_Posix_Init(void);
void OS_Signal_Handler_Init(void);

/* ---- Threads ---- */
int PX_pthread_create(px_pthread_t *thread, const px_pthread_attr_t *attr,
                      void *(*start_routine)(void *), void *arg);
/* The attribute lets the compiler drop whatever follows a call, so an implementation must not
   return on any path. */
void PX_pthread_exit(void *value) __attribute__((noreturn));
int PX_pthread_join(px_pthread_t thread, void **value);
px_pthread_t PX_pthread_self(void);
int PX_pthread_cancel(px_pthread_t thread);
void PX_pthread_testcancel(void);
int PX_pthread_setcanceltype(int type, int *oldtype);
/* Functions, where the host has macros that open and close a block. The compiler therefore does
   not enforce pairing: each push adds a handler to the thread's list, whose head is the one pushed
   last, and the caller must keep pushes and pops balanced. */
void PX_pthread_cleanup_push(void (*routine)(void *), void *arg);
void PX_pthread_cleanup_pop(int execute);
/* sched_param is the host's structure, but the priority in it follows the layer's scale: 10 is
   more urgent than 20, the opposite of POSIX. */
int PX_pthread_getschedparam(px_pthread_t thread, int *policy, struct sched_param *param);
int PX_pthread_setschedparam(px_pthread_t thread, int policy, const struct sched_param *param);
int PX_sched_get_priority_min(void);

/* ---- Thread-specific data ---- */
int PX_pthread_key_create(px_pthread_key_t *key, void (*destructor)(void *));
int PX_pthread_key_delete(px_pthread_key_t key);
int PX_pthread_setspecific(px_pthread_key_t key, const void *value);
void *PX_pthread_getspecific(px_pthread_key_t key);

/* ---- Condition variables ---- */
int PX_pthread_condattr_init(px_pthread_condattr_t *attr);
int PX_pthread_cond_init(px_pthread_cond_t *cond, const px_pthread_condattr_t *attr);
int PX_pthread_cond_destroy(px_pthread_cond_t *cond);

/* ---- Semaphores ---- */
int PX_sem_init(px_sem_t *sem, int pshared, unsigned int value);
int PX_sem_destroy(px_sem_t *sem);
int PX_sem_post(px_sem_t *sem);
int PX_sem_wait(px_sem_t *sem);

/* ---- Message queues ---- */
px_mqdes_t PX_mq_open(const char *name, int oflag, ...);
int PX_mq_close(px_mqdes_t mqdes);
int PX_mq_unlink(const char *name);
int PX_mq_send(px_mqdes_t mqdes, const char *msg, size_t len, unsigned int prio);
ssize_t PX_mq_receive(px_mqdes_t mqdes, char *msg, size_t len, unsigned int *prio);

/* ---- Clock and sleeping ---- */
unsigned int PX_sleep(unsigned int seconds);
int PX_usleep(unsigned int microseconds);
int PX_clock_gettime(int clock_id, struct timespec *tp);

/* ---- Signals ---- */
int PX_sigaction(int sig, const struct PX_sigaction *act, struct PX_sigaction *oact);
int PX_pthread_kill(px_pthread_t thread, int sig);

#ifdef __cplusplus
}
#endif

/* ---- The POSIX names ---- */
#ifndef OMBREL_PX_NO_NAME_MAP

#undef pthread_cleanup_push
#undef pthread_cleanup_pop
#undef sa_handler
#undef sa_sigaction
#undef si_pid
#undef si_uid
#undef si_addr
#undef si_status
#undef si_band
#undef si_value
#undef SEM_VALUE_MAX
#undef PTHREAD_CREATE_JOINABLE
#undef PTHREAD_CREATE_DETACHED
#undef PTHREAD_EXPLICIT_SCHED
#undef PTHREAD_INHERIT_SCHED
#undef PTHREAD_CANCEL_ENABLE
#undef PTHREAD_CANCEL_DISABLE
#undef PTHREAD_CANCEL_DEFERRED
#undef PTHREAD_CANCEL_ASYNCHRONOUS
#undef PTHREAD_CANCELED
#undef CLOCK_REALTIME
#undef CLOCK_MONOTONIC
#undef CLOCK_PROCESS_CPUTIME_ID

/* Plain text replacement, so it reaches every later use of the name, including members and
   variables of the application. Files that share such a declaration must agree on whether the
   mapping is active. */
#define pthread_t               px_pthread_t
#define pthread_attr_t          px_pthread_attr_t
#define pthread_cond_t          px_pthread_cond_t
#define pthread_condattr_t      px_pthread_condattr_t
#define pthread_key_t           px_pthread_key_t
#define sem_t                   px_sem_t
/* Maps to the handle px_mqdes_t, not to the record px_mqd_t, whose name looks closer. */
#define mqd_t                   px_mqdes_t
#define mq_attr                 px_mq_attr
#define sigset_t                px_sigset_t
#define siginfo_t               px_siginfo_t
#define sigaction               PX_sigaction
/* The host's macro of this name was removed above; this one leads act.sa_handler to the member
   px_sa_handler. */
#define sa_handler              px_sa_handler
#define sa_sigaction            px_sa_sigaction
#define si_pid                  px_si_pid
#define si_uid                  px_si_uid
#define si_addr                 px_si_addr
#define si_status               px_si_status
#define si_band                 px_si_band
#define si_value                px_si_value

#define pthread_create          PX_pthread_create
#define pthread_exit            PX_pthread_exit
#define pthread_join            PX_pthread_join
#define pthread_self            PX_pthread_self
#define pthread_cancel          PX_pthread_cancel
#define pthread_testcancel      PX_pthread_testcancel
#define pthread_setcanceltype   PX_pthread_setcanceltype
#define pthread_cleanup_push    PX_pthread_cleanup_push
#define pthread_cleanup_pop     PX_pthread_cleanup_pop
#define pthread_getschedparam   PX_pthread_getschedparam
#define pthread_setschedparam   PX_pthread_setschedparam
/* The only mapping that takes an argument, because the function has none. The policy is dropped
   without being evaluated, so side effects in it are lost, and the name without parentheses is not
   replaced. */
#define sched_get_priority_min(policy) PX_sched_get_priority_min()
#define pthread_key_create      PX_pthread_key_create
#define pthread_key_delete      PX_pthread_key_delete
#define pthread_setspecific     PX_pthread_setspecific
#define pthread_getspecific     PX_pthread_getspecific
#define pthread_condattr_init   PX_pthread_condattr_init
#define pthread_cond_init       PX_pthread_cond_init
#define pthread_cond_destroy    PX_pthread_cond_destroy
#define pthread_kill            PX_pthread_kill
#define sem_init                PX_sem_init
#define sem_destroy             PX_sem_destroy
#define sem_post                PX_sem_post
#define sem_wait                PX_sem_wait
#define mq_open                 PX_mq_open
#define mq_close                PX_mq_close
#define mq_unlink               PX_mq_unlink
#define mq_send                 PX_mq_send
#define mq_receive              PX_mq_receive
/* A member or method called sleep is renamed as well, as with any other name in this list. */
#define sleep                   PX_sleep
#define usleep                  PX_usleep
#define clock_gettime           PX_clock_gettime

#define SEM_VALUE_MAX           PX_SEM_VALUE_MAX
#define PTHREAD_CREATE_JOINABLE PX_PTHREAD_CREATE_JOINABLE
#define PTHREAD_CREATE_DETACHED PX_PTHREAD_CREATE_DETACHED
#define PTHREAD_EXPLICIT_SCHED  PX_PTHREAD_EXPLICIT_SCHED
/* Takes effect only because the host's definition was removed first; the value differs from
   glibc's, and redefining a macro with another value draws a diagnostic. */
#define PTHREAD_INHERIT_SCHED   PX_PTHREAD_INHERIT_SCHED
#define PTHREAD_CANCEL_ENABLE   PX_PTHREAD_CANCEL_ENABLE
#define PTHREAD_CANCEL_DISABLE  PX_PTHREAD_CANCEL_DISABLE
#define PTHREAD_CANCEL_DEFERRED PX_PTHREAD_CANCEL_DEFERRED
#define PTHREAD_CANCEL_ASYNCHRONOUS PX_PTHREAD_CANCEL_ASYNCHRONOUS
#define PTHREAD_CANCELED        PX_PTHREAD_CANCELED
#define CLOCK_REALTIME          PX_CLOCK_REALTIME
#define CLOCK_MONOTONIC         PX_CLOCK_MONOTONIC
#define CLOCK_PROCESS_CPUTIME_ID PX_CLOCK_PROCESS_CPUTIME_ID

#undef SIGABRT
#undef SIGALRM
#undef SIGBUS
#undef SIGCHLD
#undef SIGCONT
#undef SIGFPE
#undef SIGHUP
#undef SIGILL
#undef SIGINT
#undef SIGKILL
#undef SIGPIPE
#undef SIGQUIT
#undef SIGSEGV
#undef SIGSTOP
#undef SIGTERM
#undef SIGTSTP
#undef SIGTTIN
#undef SIGTTOU
#undef SIGUSR1
#undef SIGUSR2
#undef SIGPOLL
#undef SIGPROF
#undef SIGSYS
#undef SIGTRAP
#undef SIGURG
#undef SIGVTALRM
#undef SIGXCPU
#undef SIGXFSZ
/* From here on the signal names are masks. They can be joined with |, as in SIGINT | SIGTERM
   giving 0x4100, but must not serve as shift counts or array indexes: 1 << SIGINT would shift by
   256. */
#define SIGABRT   PX_SIGABRT
#define SIGALRM   PX_SIGALRM
#define SIGBUS    PX_SIGBUS
#define SIGCHLD   PX_SIGCHLD
#define SIGCONT   PX_SIGCONT
#define SIGFPE    PX_SIGFPE
#define SIGHUP    PX_SIGHUP
#define SIGILL    PX_SIGILL
#define SIGINT    PX_SIGINT
#define SIGKILL   PX_SIGKILL
#define SIGPIPE   PX_SIGPIPE
#define SIGQUIT   PX_SIGQUIT
#define SIGSEGV   PX_SIGSEGV
#define SIGSTOP   PX_SIGSTOP
#define SIGTERM   PX_SIGTERM
#define SIGTSTP   PX_SIGTSTP
#define SIGTTIN   PX_SIGTTIN
#define SIGTTOU   PX_SIGTTOU
#define SIGUSR1   PX_SIGUSR1
#define SIGUSR2   PX_SIGUSR2
#define SIGPOLL   PX_SIGPOLL
#define SIGPROF   PX_SIGPROF
#define SIGSYS    PX_SIGSYS
#define SIGTRAP   PX_SIGTRAP
#define SIGURG    PX_SIGURG
#define SIGVTALRM PX_SIGVTALRM
#define SIGXCPU   PX_SIGXCPU
#define SIGXFSZ   PX_SIGXFSZ

#endif /* OMBREL_PX_NO_NAME_MAP */

#endif /* OMBREL_POSIX_H */
