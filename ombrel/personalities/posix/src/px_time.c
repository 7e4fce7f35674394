/*
 * Sleeping, the clock and the personality's tick conversions.
 *
 * Sleeps count the layer's ticks of OS_TIME_RESOLUTION (10) milliseconds,
 * 100 per second.  The layer's clock counter advances once per
 * millisecond, so the clock converts it with 1000 counts per second.
 */
#include "ombrel_posix_int.h"

/* One tick is 10,000,000 ns at 100 ticks per second; both conversions below scale the nanosecond
   part by it. */
#define PX_NS_PER_TICK (1000000000u / PX_TICKS_PER_SEC)
#define PX_MAX_SLEEP_TICKS 0xFFFFFFFEu

unsigned int PX_sleep(unsigned int seconds) {
  UNSIGNED saved = INT_PX_Enter_Cancel_Point();
  /* Widened first, because seconds * 1000 leaves 32 bits above 4,294,967 seconds. Three seconds
     give 300 ticks; counts above PX_MAX_SLEEP_TICKS are cut to it. */
  uint64_t ticks = (uint64_t)seconds * 1000u / OS_TIME_RESOLUTION;
  UNSIGNED r = OS_Sleep_Task(ticks > PX_MAX_SLEEP_TICKS ? PX_MAX_SLEEP_TICKS : (UNSIGNED)ticks);
  INT_PX_Leave_Cancel_Point(saved, r != 0);
  return 0;
}

int PX_usleep(unsigned int microseconds) {
  if (microseconds > 1000000u) {
    INT_PX_Set_Errno(PX_EINVAL);
    return -1;
  }
  /* The division drops part ticks: 300000 gives 30 ticks, while anything below 10000 gives a sleep
     of 0. */
  OS_Sleep_Task(microseconds / (1000u * OS_TIME_RESOLUTION));
  return 0;
}

int PX_clock_gettime(int clock_id, struct timespec *tp) {
  if (clock_id != PX_CLOCK_REALTIME) return PX_ENOTSUP;
  if (tp == NULL) return 0;
  /* A single reading feeds both fields, so they cannot disagree across a second boundary. A count
     of 2345 becomes 2 s and 345,000,000 ns. */
  UNSIGNED ms = OS_Get_Clock_Ticks();
  tp->tv_sec = (time_t)(ms / 1000u);
  tp->tv_nsec = (long)(ms % 1000u) * 1000000L;
  return 0;
}

UNSIGNED INT_PX_Ticks_To_Time(UNSIGNED ticks, UNSIGNED *seconds, UNSIGNED *nanoseconds) {
  if (seconds == NULL || nanoseconds == NULL) {
    if (System_Config != NULL)
      INT_OS_Debug_Print("OS_DEBUG: INT_PX_Ticks_To_Time - invalid ticks parameter \n ");
    return OS_ERR_PTR;
  }
  *seconds = ticks / PX_TICKS_PER_SEC;
  *nanoseconds = (ticks % PX_TICKS_PER_SEC) * PX_NS_PER_TICK;
  return OS_SUCCESS;
}

UNSIGNED INT_PX_Time_To_Ticks(const struct timespec *time, UNSIGNED *ticks) {
  if (time == NULL || ticks == NULL) {
    if (System_Config != NULL)
      INT_OS_Debug_Print("OS_DEBUG: INT_PX_Time_To_Ticks - invalid ticks parameter \n ");
    return OS_ERR_PTR;
  }
  /* Part ticks are dropped, so 9,999,999 ns adds nothing, and {2, 500000000} gives 200 + 50 = 250.
     The 64-bit sum lets large times saturate instead of wrapping. */
  uint64_t t = (uint64_t)time->tv_sec * PX_TICKS_PER_SEC + (uint64_t)time->tv_nsec / PX_NS_PER_TICK;
  *ticks = t > 0xFFFFFFFFu ? 0xFFFFFFFFu : (UNSIGNED)t;
  return OS_SUCCESS;
}
