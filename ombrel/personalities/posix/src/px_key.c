/*
 * Thread-specific data.  The keys of a process form the list key_list of
 * its process record; each key holds one value record per thread that
 * has a value.  Key and value lists change under the key-list protection;
 * destructors run after it is released.
 */
#include "ombrel_posix_int.h"

/* Keeps one value record per key and thread and finds it by walking the circular list of the key.
   A new thread gets empty records for the keys that exist, and PX_pthread_setspecific adds a
   record where one is missing. At thread exit the records of the task are first unlinked from
   their keys and then destroyed without the lock. Keys and records are cast to and from their list
   nodes, so the node must stay their first member. */
static OS_LINK_NODE *key_list(INT_OS_PROCESS *proc) { return (OS_LINK_NODE *)proc->key_list; }

static int valid_key(px_pthread_key_t key) { return key != NULL && key->key_id == PX_PTHREAD_KEY_ID; }

static px_key_value_t *find_value(px_pthread_key_t key, OS_TASK task) {
  /* The list is circular, so the walk ends on returning to the head; an empty list has to be
     caught before the loop. */
  OS_LINK_NODE *head = key->values, *n = head;
  if (n == NULL) return NULL;
  do {
    px_key_value_t *v = (px_key_value_t *)n;
    if (v->task == task) return v;
    n = n->cs_next;
  } while (n != head);
  return NULL;
}

void INT_PX_Add_Key_Values(OS_TASK task, const CHAR *function, const CHAR *file,
                           const CHAR *fail_text, const CHAR *no_block_text) {
  INT_OS_PROCESS *proc = INT_PX_Process();
  if (proc == NULL) return;
  int held = INT_PX_Lock_Keys();
  OS_LINK_NODE *head = key_list(proc), *n = head;
  if (n != NULL) {
    do {
      px_pthread_key_t key = (px_pthread_key_t)n;
      void *block = NULL;
      /* The allocation may wait for memory while the key lock is held. If it fails, keys already
         visited keep their new record and the others go without one until the thread sets a value. */
      UNSIGNED st = OS_Allocate_Memory(OS_System_Memory, &block, sizeof(px_key_value_t), OS_SUSPEND);
      if (st != OS_SUCCESS || block == NULL) {
        INT_PX_Unlock_Keys(held);
        OS_Fatal_Error(function, file, "ENOTSUP", st != OS_SUCCESS ? fail_text : no_block_text,
                       PX_ENOTSUP, (STATUS)st);
        return;
      }
      px_key_value_t *v = (px_key_value_t *)block;
      v->task = task;
      v->value = NULL;
      v->destructor = NULL;
      OS_Add_To_List(&key->values, &v->node);
      n = n->cs_next;
    } while (n != head);
  }
  INT_PX_Unlock_Keys(held);
}

void INT_PX_Run_Key_Destructors(OS_TASK task) {
  INT_OS_PROCESS *proc = INT_PX_Process();
  if (proc == NULL) return;
  OS_LINK_NODE *mine = NULL;
  int held = INT_PX_Lock_Keys();
  OS_LINK_NODE *head = key_list(proc), *n = head;
  if (n != NULL) {
    do {
      px_pthread_key_t key = (px_pthread_key_t)n;
      px_key_value_t *v;
      /* Moving the records to a private list lets the destructors run after the lock is released,
         so they may themselves call the key functions. */
      while ((v = find_value(key, task)) != NULL) {
        OS_Remove_From_List(&key->values, &v->node);
        OS_Add_To_List(&mine, &v->node);
      }
      n = n->cs_next;
    } while (n != head);
  }
  INT_PX_Unlock_Keys(held);
  while (mine != NULL) {
    px_key_value_t *v = (px_key_value_t *)mine;
    OS_Remove_From_List(&mine, &v->node);
    /* A destructor runs only for a value that is not NULL; the record is freed either way. */
    if (v->destructor && v->value) v->destructor(v->value);
    if (OS_Deallocate_Memory(v) != OS_SUCCESS)
      OS_Fatal_Error("INT_PX_pthread_exit", "int_px_pthread", "ENOTSUP", "unable to deallocate key",
                     PX_ENOTSUP, 0);
  }
}

int PX_pthread_key_create(px_pthread_key_t *key, void (*destructor)(void *)) {
  INT_OS_PROCESS *proc = INT_PX_Process();
  if (key == NULL || proc == NULL) return PX_EINVAL;
  void *block = NULL;
  if (OS_Allocate_Memory(OS_System_Memory, &block, sizeof(struct px_key_struct), OS_NO_SUSPEND) !=
          OS_SUCCESS ||
      block == NULL)
    return PX_EAGAIN;
  px_pthread_key_t k = (px_pthread_key_t)block;
  k->destructor = destructor;
  k->values = NULL;
  k->key_id = PX_PTHREAD_KEY_ID;
  int held = INT_PX_Lock_Keys();
  /* The list calls may change the head, so they work on a local copy that is written back to the
     process record before the lock is released. */
  OS_LINK_NODE *list = key_list(proc);
  OS_Add_To_List(&list, &k->node);
  proc->key_list = list;
  INT_PX_Unlock_Keys(held);
  *key = k;
  return 0;
}

int PX_pthread_key_delete(px_pthread_key_t key) {
  INT_OS_PROCESS *proc = INT_PX_Process();
  if (!valid_key(key) || proc == NULL) return PX_EINVAL;
  int held = INT_PX_Lock_Keys();
  /* Clearing the id makes later calls with this key fail valid_key while its values are being
     taken down. */
  key->key_id = 0;
  OS_LINK_NODE *list = key_list(proc);
  OS_Remove_From_List(&list, &key->node);
  proc->key_list = list;
  /* Removal advances key->values until it is NULL. The destructors are not called here, so what
     the values point to remains the application's to release. */
  while (key->values != NULL) {
    OS_LINK_NODE *v = key->values;
    OS_Remove_From_List(&key->values, v);
    OS_Deallocate_Memory(v);
  }
  INT_PX_Unlock_Keys(held);
  OS_Deallocate_Memory(key);
  return 0;
}

int PX_pthread_setspecific(px_pthread_key_t key, const void *value) {
  OS_TASK me = 0;
  if (!valid_key(key) || INT_PX_Current(&me) == NULL) return PX_EINVAL;
  int held = INT_PX_Lock_Keys();
  px_key_value_t *v = find_value(key, me);
  if (v == NULL) {
    void *block = NULL;
    if (OS_Allocate_Memory(OS_System_Memory, &block, sizeof(px_key_value_t), OS_NO_SUSPEND) !=
            OS_SUCCESS ||
        block == NULL) {
      INT_PX_Unlock_Keys(held);
      return PX_EAGAIN;
    }
    v = (px_key_value_t *)block;
    v->task = me;
    OS_Add_To_List(&key->values, &v->node);
  }
  v->value = (void *)(uintptr_t)value;
  /* The destructor is copied into the record, which lets thread exit run it without going back to
     the key. Storing NULL clears it as well. */
  v->destructor = value ? key->destructor : NULL;
  INT_PX_Unlock_Keys(held);
  return 0;
}

/* NULL can mean an invalid key, no record for this thread or a stored NULL; the caller cannot tell
   these apart. */
void *PX_pthread_getspecific(px_pthread_key_t key) {
  OS_TASK me = 0;
  if (!valid_key(key) || INT_PX_Current(&me) == NULL) return NULL;
  int held = INT_PX_Lock_Keys();
  px_key_value_t *v = find_value(key, me);
  void *value = v ? v->value : NULL;
  INT_PX_Unlock_Keys(held);
  return value;
}
