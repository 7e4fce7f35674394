/*
 * Internals of the POSIX personality, shared by its source files and by
 * the personalities built on it.
 */
#ifndef OMBREL_POSIX_INT_H
#define OMBREL_POSIX_INT_H

#define OMBREL_PX_NO_NAME_MAP
#include "ombrel_posix.h"
#include "ombrel_int.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Creation options of the internal event groups. */
#define PX_GROUP_SHARED 1

/* Layer signal options of a POSIX thread's registration: enable, wake on
 * signal, reserved bits. */
#define PX_SIGNAL_REGISTER_FLAGS (OS_ENABLE_SIGNAL | OS_WAKE_ON_SIGNAL | INT_OS_REGISTER_RESERVED)
#define PX_LAYER_SIGNAL_SET (0xFFFFFFFFull << PX_LAYER_SIGNAL_SHIFT)
/* The highest layer signal (no POSIX signal) wakes a thread to act on a
 * cancellation request. */
#define PX_CANCEL_WAKE_SIGNAL 0x80000000u

/* A pending clean-up handler of a thread (head of its list = last pushed). */
typedef struct px_cleanup_struct {
  OS_LINK_NODE node;
  void (*routine)(void *);
  void *arg;
} px_cleanup_t;

/* A thread's value of one key. */
typedef struct px_key_value_struct {
  OS_LINK_NODE node;
  OS_TASK task;
  void *value;
  void (*destructor)(void *);
} px_key_value_t;

/* A key of the process: its values, one per thread that has one. */
struct px_key_struct {
  OS_LINK_NODE node;
  UNSIGNED key_id;
  void (*destructor)(void *);
  OS_LINK_NODE *values;
};

/* The control block of a live task, or NULL. */
INT_OS_TASK *INT_PX_Tcb(OS_TASK task);
/* The calling task's block and id (0 when the caller is not a task). */
INT_OS_TASK *INT_PX_Current(OS_TASK *id);
/* The block of a thread of this personality (also one that is ending). */
INT_OS_TASK *INT_PX_Thread(OS_TASK task);
/* The calling process's record. */
INT_OS_PROCESS *INT_PX_Process(void);

/* Set the calling thread's errno (its task-specific error). */
void INT_PX_Set_Errno(int value);

/* Cancellation points: test for a pending request, then run with
 * asynchronous cancellation until the matching leave, which acts on a
 * request that ended the point's wait (interrupted is non-zero). */
UNSIGNED INT_PX_Enter_Cancel_Point(void);
void INT_PX_Leave_Cancel_Point(UNSIGNED saved_type, int interrupted);
/* Wait for all of the bits without limit; signal deliveries do not end
 * the wait. */
UNSIGNED INT_PX_Wait_Events(OS_EVENT_GROUP group, UNSIGNED bits, OPTION operation);

/* Adopt the calling layer task as a POSIX thread. */
UNSIGNED INT_OS_Config_Posix_Task(void);
void INT_PX_Task_Wrapper(UNSIGNED creator);
void INT_PX_pthread_exit(int task, void *value);

/* Thread-specific data at thread start and end. */
void INT_PX_Add_Key_Values(OS_TASK task, const CHAR *function, const CHAR *file,
                           const CHAR *fail_text, const CHAR *no_block_text);
void INT_PX_Run_Key_Destructors(OS_TASK task);
/* The key-list protection, or none before the personality has started. */
int INT_PX_Lock_Keys(void);
void INT_PX_Unlock_Keys(int taken);

/* Signals. */
void INT_PX_Setup_Default_Signal_Handler(OS_TASK task, UNSIGNED mask);
void INT_PX_Signal_Handler(UINT64 signals);
void INT_PX_Abterm_Signal_Handler(int signal);
void INT_PX_Term_Signal_Handler(int signal);
void INT_PX_Stop_Signal_Handler(int signal);
void INT_PX_Cont_Signal_Handler(int signal);
extern const px_sigaction PX_Abterm_Signal;
extern const px_sigaction PX_Term_Signal;
extern const px_sigaction PX_Cont_Signal;
extern const px_sigaction PX_Stop_Signal;
extern const px_sigaction PX_Ignore_Signal;

/* Time conversions in the personality's ticks (100 per second). */
UNSIGNED INT_PX_Ticks_To_Time(UNSIGNED ticks, UNSIGNED *seconds, UNSIGNED *nanoseconds);
UNSIGNED INT_PX_Time_To_Ticks(const struct timespec *time, UNSIGNED *ticks);

/* Create a system protection structure once per system, under the
 * system protection; *slot keeps it in the configuration header. */
UNSIGNED INT_PX_Create_System_Protection(OS_PROTECTION *slot);

#ifdef __cplusplus
}
#endif

#endif /* OMBREL_POSIX_INT_H */
