/*
 * RTLinux personality of Ombrel: the RTLinux thread interface on top of
 * the POSIX personality.
 *
 * Every call is named X_rtl_ and the RTLinux name and returns an error
 * number (0 on success); macros at the end map the RTLinux names onto
 * them (define OMBREL_PX_NO_NAME_MAP for the X_rtl_ names only).  Start
 * the POSIX personality (OS_Posix_Init) and then this one
 * (OS_Rtlinux_Init).
 */
#ifndef OMBREL_RTLINUX_H
#define OMBREL_RTLINUX_H

#include "ombrel_posix.h"
#include "ombrel_int.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Presents RTLinux-style attributes and scheduling parameters over the POSIX personality, whose
   thread ids, policy values and error numbers it reuses. A caller prepares an rtl_pthread_attr_t,
   through the attribute calls or by assigning its fields, and X_rtl_pthread_create translates it
   into the POSIX form. OS_Rtlinux_Init sets the clock pointers, so they are read after that call.
   The macros at the end first drop the existing mappings of the shared names, so that a name such
   as pthread_create then means the RTLinux call. */
#define RTL_SCHED_OTHER   PX_SCHED_OTHER
#define RTL_SCHED_FIFO    PX_SCHED_FIFO
#define RTL_SCHED_RR      PX_SCHED_RR
#define RTL_SCHED_DEFAULT RTL_SCHED_FIFO
#define RTL_PTHREAD_DEFAULT_PRIORITY 128
/* Follows the layer's minimum: with a minimum of 16384 bytes this gives 163840. */
#define RTL_PTHREAD_DEFAULT_STACK (10u * OS_MIN_STACK_SIZE)
#define RTL_PTHREAD_INITIAL_STATE 32

#define RTL_EINVAL    PX_EINVAL
#define RTL_ESRCH     PX_ESRCH
#define RTL_EAGAIN    PX_EAGAIN
#define RTL_EDEADLK   PX_EDEADLK
#define RTL_ENOTSUP   PX_ENOTSUP
#define RTL_ETIMEDOUT PX_ETIMEDOUT

struct rtl_sched_param {
  int sched_priority;
  /* The scheduling calls neither read nor write this field, so a caller's value survives
     X_rtl_pthread_getschedparam. */
  int cpufreq;
};
typedef struct rtl_sched_param rtl_sched_param;

typedef struct rtl_pthread_attr_struct {
  UNSIGNED stack_size;
  void *stack_addr;
  rtl_sched_param schedpar;
  int sched_policy;
  int cpu;
  int use_fp;
  int initial_state;
  int detachstate;
  int use_mmu;
  int cpureserve;
  /* The extra byte holds the terminator; X_rtl_pthread_create copies this array by the size of the
     POSIX attribute's name, so the two lengths must stay in step. */
  CHAR name[OS_NAME_LENGTH + 1];
  int partition;
} rtl_pthread_attr_t;

/* A clock record of the layer's shared clock area. */
typedef INT_OS_SHARED_CLOCK rtl_clock;
/* Null until OS_Rtlinux_Init finds a shared clock area with room for two records, so test it
   before use. */
extern rtl_clock *RTL_CLOCK_REALTIME;
extern rtl_clock *RTL_CLOCK_PPS;
#define RTL_CLOCK_MONOTONIC RTL_CLOCK_REALTIME

UNSIGNED OS_Rtlinux_Init(void);

int X_rtl_pthread_attr_init(rtl_pthread_attr_t *attr);
int X_rtl_pthread_attr_destroy(rtl_pthread_attr_t *attr);
int X_rtl_pthread_attr_setstacksize(rtl_pthread_attr_t *attr, size_t size);
int X_rtl_pthread_attr_getstacksize(const rtl_pthread_attr_t *attr, size_t *size);
int X_rtl_pthread_attr_setstackaddr(rtl_pthread_attr_t *attr, void *addr);
int X_rtl_pthread_attr_getstackaddr(const rtl_pthread_attr_t *attr, void **addr);
int X_rtl_pthread_create(px_pthread_t *thread, const rtl_pthread_attr_t *attr,
                         void *(*start_routine)(void *), void *arg);
int X_rtl_pthread_join(px_pthread_t thread, void **value);
int X_rtl_pthread_getschedparam(px_pthread_t thread, int *policy, struct rtl_sched_param *param);
int X_rtl_pthread_setschedparam(px_pthread_t thread, int policy,
                                const struct rtl_sched_param *param);
int X_rtl_sched_get_priority_min(int policy);

#ifdef __cplusplus
}
#endif

#ifndef OMBREL_PX_NO_NAME_MAP
#undef pthread_attr_t
#undef pthread_create
#undef pthread_join
#undef pthread_getschedparam
#undef pthread_setschedparam
#undef sched_get_priority_min
#undef SCHED_OTHER
#undef SCHED_FIFO
#undef SCHED_RR
#define pthread_attr_t            rtl_pthread_attr_t
/* Being an object-like macro, this also turns "struct sched_param" into "struct rtl_sched_param";
   code that needs the POSIX structure must define OMBREL_PX_NO_NAME_MAP first. */
#define sched_param               rtl_sched_param
#define pthread_attr_init         X_rtl_pthread_attr_init
#define pthread_attr_destroy      X_rtl_pthread_attr_destroy
#define pthread_attr_setstacksize X_rtl_pthread_attr_setstacksize
#define pthread_attr_getstacksize X_rtl_pthread_attr_getstacksize
#define pthread_attr_setstackaddr X_rtl_pthread_attr_setstackaddr
#define pthread_attr_getstackaddr X_rtl_pthread_attr_getstackaddr
#define pthread_create            X_rtl_pthread_create
#define pthread_join              X_rtl_pthread_join
#define pthread_getschedparam     X_rtl_pthread_getschedparam
#define pthread_setschedparam     X_rtl_pthread_setschedparam
#define sched_get_priority_min    X_rtl_sched_get_priority_min
#define SCHED_OTHER               RTL_SCHED_OTHER
#define SCHED_FIFO                RTL_SCHED_FIFO
#define SCHED_RR                  RTL_SCHED_RR
#endif

#endif /* OMBREL_RTLINUX_H */
