/*
 * Start of the QNX personality and the atomic operations.
 *
 * Every atomic operation of every task and process runs under the one
 * system-wide protection structure os_atomic_protect; the update itself is
 * an atomic instruction as well, so that threads that are no tasks (which
 * cannot hold a protection structure) are safe too.
 */
#include "ombrel_qnx_int.h"

UNSIGNED OS_Qnx_Init(void) {
  if (System_Config == NULL) return OS_ERR_SYSTEM_NOT_INITIALIZED;
  UNSIGNED st = INT_PX_Create_System_Protection(&System_Config->os_atomic_protect);
  if (st == OS_SUCCESS) st = INT_PX_Create_System_Protection(&System_Config->os_channel_protect);
  return st;
}

enum atomic_op { ADD, SUB, SET, CLR, TOGGLE };

static unsigned atomic_apply(volatile unsigned *loc, unsigned value, enum atomic_op op) {
  OS_PROTECTION p = System_Config ? System_Config->os_atomic_protect : 0;
  int held = p != 0 && OS_Aquire_Protection(p) == OS_SUCCESS;
  unsigned old = 0;
  switch (op) {
  case ADD: old = __atomic_fetch_add(loc, value, __ATOMIC_SEQ_CST); break;
  case SUB: old = __atomic_fetch_sub(loc, value, __ATOMIC_SEQ_CST); break;
  case SET: old = __atomic_fetch_or(loc, value, __ATOMIC_SEQ_CST); break;
  case CLR: old = __atomic_fetch_and(loc, ~value, __ATOMIC_SEQ_CST); break;
  case TOGGLE: old = __atomic_fetch_xor(loc, value, __ATOMIC_SEQ_CST); break;
  }
  if (held) OS_Release_Protection(p);
  return old;
}

void X_atomic_add(volatile unsigned *loc, unsigned value) { atomic_apply(loc, value, ADD); }
void X_atomic_sub(volatile unsigned *loc, unsigned value) { atomic_apply(loc, value, SUB); }
void X_atomic_set(volatile unsigned *loc, unsigned value) { atomic_apply(loc, value, SET); }
void X_atomic_clr(volatile unsigned *loc, unsigned value) { atomic_apply(loc, value, CLR); }
void X_atomic_toggle(volatile unsigned *loc, unsigned value) { atomic_apply(loc, value, TOGGLE); }
unsigned X_atomic_add_value(volatile unsigned *loc, unsigned value) { return atomic_apply(loc, value, ADD); }
unsigned X_atomic_sub_value(volatile unsigned *loc, unsigned value) { return atomic_apply(loc, value, SUB); }
unsigned X_atomic_set_value(volatile unsigned *loc, unsigned value) { return atomic_apply(loc, value, SET); }
unsigned X_atomic_clr_value(volatile unsigned *loc, unsigned value) { return atomic_apply(loc, value, CLR); }
unsigned X_atomic_toggle_value(volatile unsigned *loc, unsigned value) {
  return atomic_apply(loc, value, TOGGLE);
}
