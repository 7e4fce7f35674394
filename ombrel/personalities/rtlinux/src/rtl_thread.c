/*
 * RTLinux threads: the RTLinux attribute record and scheduling parameters
 * translated into those of the POSIX personality, whose threads these are.
 */
#include "ombrel_posix_int.h"
#include "ombrel_rtlinux.h"

#include <string.h>

/* Converts RTLinux attributes and scheduling parameters and hands the work to the PX_ calls, where
   the thread state lives. The attribute calls edit the caller's record alone; its values reach a
   thread when X_rtl_pthread_create copies them into a px_pthread_attr_t. Separately,
   OS_Rtlinux_Init points the two clock variables at the first two shared clock records. */
rtl_clock *RTL_CLOCK_REALTIME;
rtl_clock *RTL_CLOCK_PPS;

UNSIGNED OS_Rtlinux_Init(void) {
  UINT64 counter = OS_Read_Hr_Clock();
  UINT64 frequency = OS_Get_Hr_Clock_Freq();
  /* Cleared first, so that the early return below leaves null pointers rather than those of an
     earlier start. */
  RTL_CLOCK_REALTIME = RTL_CLOCK_PPS = NULL;
  /* A missing clock area is not an error; with max_shared_clock at 1 both pointers stay null,
     because the records are taken as a pair. */
  if (System_Config == NULL || Local_System_Config->shared_clock == NULL ||
      System_Config->max_shared_clock < 2)
    return OS_SUCCESS;
  RTL_CLOCK_REALTIME = &Local_System_Config->shared_clock[0];
  RTL_CLOCK_PPS = &Local_System_Config->shared_clock[1];
  rtl_clock *clocks[2] = {RTL_CLOCK_REALTIME, RTL_CLOCK_PPS};
  for (int i = 0; i < 2; i++) {
    clocks[i]->tick_rate = (UNSIGNED)frequency;
    /* The counter was read once before the loop, so both clocks start from the same count. */
    clocks[i]->tick_count = (UNSIGNED)counter;
    clocks[i]->time = 0;
  }
  return OS_SUCCESS;
}

int X_rtl_sched_get_priority_min(int policy) {
  (void)policy;
  return PX_sched_get_priority_min();
}

int X_rtl_pthread_attr_init(rtl_pthread_attr_t *attr) {
  if (attr == NULL) return RTL_EINVAL;
  /* Gives an empty name and zero for the fields not set below. */
  memset(attr, 0, sizeof *attr);
  attr->stack_addr = NULL;
  attr->stack_size = RTL_PTHREAD_DEFAULT_STACK;
  attr->schedpar.sched_priority = X_rtl_sched_get_priority_min(RTL_SCHED_DEFAULT);
  attr->sched_policy = RTL_SCHED_DEFAULT;
  attr->initial_state = RTL_PTHREAD_INITIAL_STATE;
  return 0;
}

int X_rtl_pthread_attr_destroy(rtl_pthread_attr_t *attr) {
  if (attr == NULL) return RTL_EINVAL;
  memset(attr, 0, sizeof *attr);
  return 0;
}

int X_rtl_pthread_attr_setstacksize(rtl_pthread_attr_t *attr, size_t size) {
  /* Sizes above 32 bits, such as 0x100000000, are refused before the cast, and a refused call
     keeps the old size. */
  if (attr == NULL || size == 0 || size > 0xFFFFFFFFu) return RTL_EINVAL;
  attr->stack_size = (UNSIGNED)size;
  return 0;
}

int X_rtl_pthread_attr_getstacksize(const rtl_pthread_attr_t *attr, size_t *size) {
  if (attr == NULL || size == NULL) return RTL_EINVAL;
  *size = attr->stack_size;
  return 0;
}

int X_rtl_pthread_attr_setstackaddr(rtl_pthread_attr_t *attr, void *addr) {
  if (attr == NULL || addr == NULL) return RTL_EINVAL;
  attr->stack_addr = addr;
  return 0;
}

int X_rtl_pthread_attr_getstackaddr(const rtl_pthread_attr_t *attr, void **addr) {
  if (attr == NULL || addr == NULL) return RTL_EINVAL;
  *addr = attr->stack_addr;
  return 0;
}

int X_rtl_pthread_create(px_pthread_t *thread, const rtl_pthread_attr_t *attr,
                         void *(*start_routine)(void *), void *arg) {
  if (thread == NULL || start_routine == NULL) return RTL_EINVAL;
  /* Without attributes the POSIX defaults apply, including its own default stack size. */
  if (attr == NULL) return PX_pthread_create(thread, NULL, start_routine, arg);
  /* Checked before the cast to UNSIGNED, which would turn -1 into a very large priority. */
  if (attr->schedpar.sched_priority < 0) return RTL_EINVAL;
  px_pthread_attr_t px;
  memset(&px, 0, sizeof px);
  px.attr_id = PX_PTHREAD_ATTR_ID;
  px.detachstate = (UNSIGNED)attr->detachstate;
  px.policy = (UNSIGNED)attr->sched_policy;
  px.priority = (UNSIGNED)attr->schedpar.sched_priority;
  px.stacksize = attr->stack_size;
  px.stackaddr = attr->stack_addr;
  /* Makes the policy and priority above count; otherwise the thread could take its creator's. */
  px.inheritsched = PX_PTHREAD_EXPLICIT_SCHED;
  memcpy(px.name, attr->name, sizeof px.name);
  /* Ends the name even if the caller filled the whole array. */
  px.name[OS_NAME_LENGTH] = '\0';
  return PX_pthread_create(thread, &px, start_routine, arg);
}

int X_rtl_pthread_join(px_pthread_t thread, void **value) { return PX_pthread_join(thread, value); }

int X_rtl_pthread_getschedparam(px_pthread_t thread, int *policy, struct rtl_sched_param *param) {
  if (param == NULL) return RTL_EINVAL;
  struct sched_param px;
  int e = PX_pthread_getschedparam(thread, policy, &px);
  /* The caller's record is written on success only. */
  if (e == 0) param->sched_priority = px.sched_priority;
  return e;
}

int X_rtl_pthread_setschedparam(px_pthread_t thread, int policy,
                                const struct rtl_sched_param *param) {
  if (param == NULL) return RTL_EINVAL;
  struct sched_param px;
  px.sched_priority = param->sched_priority;
  return PX_pthread_setschedparam(thread, policy, &px);
}
