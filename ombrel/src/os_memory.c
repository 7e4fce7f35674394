/*
 * Memory: dynamic pools of any block size over a private heap of fixed
 * capacity, partition pools of one block size that can grow, the deletion
 * of tiered pools, the circular lists and the byte copy and fill.
 */
#include "os_private.h"

/* Event bit through which freed memory reaches waiting allocators. OS_Deallocate_Memory sets it
   after the charge is taken off, and a waiter in OS_Allocate_Memory consumes it, so one setting
   wakes one waiter, which sets the bit again if the space is still too small for it. */
#define POOL_WAKEUP 0x1u

/* ---- Dynamic pools ---- */

static INT_OS_VARIABLE_MEMORY *pool_at(OS_VARIABLE_MEMORY id) {
  if (!INT_OS_Configured() || id >= H_CFG->max_dynamic_mem_pools) return NULL;
  return &L_CFG->System_DM_PCB[id];
}

UNSIGNED OS_Create_Memory_Pool(OS_VARIABLE_MEMORY *pool, const CHAR *name, UNSIGNED pool_size,
                               UNSIGNED min_allocation, OPTION options) {
  if (INT_OS_Name_Too_Long(name)) {
    INT_OS_Debug_Print(
        "OS_DEBUG: OS_Create_Memory_Pool - The name should not be longer than %i characters \n",
        OS_NAME_LENGTH);
    return OS_ERR_NAME_LENGTH;
  }
  if (pool == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Create_Memory_Pool - pool pointer is null");
    return OS_ERR_POOL;
  }
  /* The last test keeps pool_size + INT_OS_MEM_OVERHEAD, computed below, from wrapping in 32 bits. */
  if (min_allocation < OS_MIN_MEM_FROM_POOL || min_allocation > pool_size ||
      pool_size > 0xFFFFFFFFu - INT_OS_MEM_OVERHEAD) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Create_Memory_Pool - requested minimum allocation size is "
                      "either smaller than OS_MIN_MEM_FROM_POOL or greater than the pool size");
    return OS_ERR_SIZE;
  }
  if (!INT_OS_Configured()) return OS_ERR_SYSTEM_NOT_INITIALIZED;
  /* The lock covers just the claim of a slot. Once inuse is 1 other creators pass the slot by, so
     the slower setup can run without the lock. */
  int held = list_lock(H_CFG->OS_Pool_List_Protect);
  INT_OS_VARIABLE_MEMORY *p = NULL;
  UNSIGNED i;
  for (i = 0; i < H_CFG->max_dynamic_mem_pools; i++) {
    if (!L_CFG->System_DM_PCB[i].inuse) {
      p = &L_CFG->System_DM_PCB[i];
      memset(p, 0, sizeof *p);
      p->inuse = 1;
      break;
    }
  }
  list_unlock(H_CFG->OS_Pool_List_Protect, held);
  if (p == NULL) {
    INT_OS_Debug_Puts(
        "OS_DEBUG: OS_Create_Memory_Pool - not enough memory pool control blocks available ");
    return OS_ERR_RESOURCE;
  }
  INT_OS_Set_Owner(p->resource_prefix, &p->owner, options);
  INT_OS_Set_Name(p->name, name, "DMEM%i", i);
  p->min_allocation = min_allocation;
  /* The extra overhead pays for one block header, so a single allocation of the full requested
     size still passes the accounting: 1000 bytes are charged 1000 plus the overhead, which equals
     the limit. */
  p->pool_size = pool_size + INT_OS_MEM_OVERHEAD;
  UNSIGNED st = OS_Create_Event_Group(&p->event, p->name, options & INT_OS_INTERNAL_OBJECT);
  if (st != OS_SUCCESS) {
    p->inuse = 0;
    return INT_OS_Fatal("OS_Create_Memory_Pool", "os_create_memory_pool", "OS_ERR_RESOURCE",
                        "Unable to create the internal event group", OS_ERR_RESOURCE, (STATUS)st);
  }
  /* Initial size and limit are the same, which fixes the capacity of the heap. */
  p->pool_handle = host_heap_create(p->pool_size, p->pool_size);
  if (p->pool_handle == NULL) {
    /* Undoes the earlier steps; clearing inuse comes last because it offers the slot to other
       creators. */
    OS_Delete_Event_Group(p->event);
    p->inuse = 0;
    return INT_OS_Fatal("OS_Create_Memory_Pool", "os_create_memory_pool", "OS_ERR_RESOURCE",
                        "Unable to create internal heap.", OS_ERR_RESOURCE, host_last_error());
  }
  p->total_alloc = 0;
  p->memory_list = NULL;
  /* Set after the event group and heap exist, so calls that test dm_id refuse the pool while it is
     being built. */
  p->dm_id = OS_DYNAMIC_ID;
  *pool = i;
  return OS_SUCCESS;
}

UNSIGNED OS_Delete_Memory_Pool(OS_VARIABLE_MEMORY pool) {
  INT_OS_VARIABLE_MEMORY *p = pool_at(pool);
  if (p == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Delete_Memory_Pool - pool id is out of range");
    return OS_ERR_POOL;
  }
  /* Ownership is tested before dm_id, so a slot that is not a live pool is first judged by its
     owner field. */
  if (p->owner != INT_OS_Current_Process()) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Delete_Memory_Pool - this process does not own this pool");
    return OS_ERR_SCOPE;
  }
  if (p->dm_id != OS_DYNAMIC_ID) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Delete_Memory_Pool - pool pointer is invalid");
    return OS_ERR_POOL;
  }
  int held = list_lock(H_CFG->OS_Pool_List_Protect);
  UNSIGNED st = OS_Delete_Event_Group(p->event);
  /* OS_ERR_GROUP does not stop the deletion. Any other failure leaves the heap and the control
     block as they were. */
  if (st != OS_SUCCESS && st != OS_ERR_GROUP) {
    list_unlock(H_CFG->OS_Pool_List_Protect, held);
    return INT_OS_Fatal("OS_Delete_Memory_Pool", "os_delete_memory_pool", "OS_ERR_RESOURCE",
                        "Unable to delete the internal event group", OS_ERR_RESOURCE, (STATUS)st);
  }
  if (host_heap_destroy(p->pool_handle) != 0) {
    list_unlock(H_CFG->OS_Pool_List_Protect, held);
    return INT_OS_Fatal("OS_Delete_Memory_Pool", "os_delete_memory_pool", "Unexpected Error",
                        "Unable to delete the heap with HeapDestroy", OS_ERR_POOL, 0);
  }
  p->dm_id = 0;
  p->owner = 0;
  /* Zeroing the block also clears inuse, which frees the slot for OS_Create_Memory_Pool; it
     happens under the lock that the search for a slot takes. */
  memset(p, 0, sizeof *p);
  list_unlock(H_CFG->OS_Pool_List_Protect, held);
  return OS_SUCCESS;
}

/* Tells whether a charge still fits the pool's accounting. The sum is made in 64 bits so that a
   large charge cannot wrap and seem to fit. With 900 in use and a limit of 1000, a charge of 100
   fits and 101 does not. Callers hold the pool list lock, so the answer stays true until they act
   on it. */
static int charge_fits(INT_OS_VARIABLE_MEMORY *p, uint64_t charge) {
  return (uint64_t)__atomic_load_n(&p->total_alloc, __ATOMIC_SEQ_CST) + charge <= p->pool_size;
}

/* Allocates a block of at least min_allocation bytes, waiting for space if suspend allows it.
   Space is judged by total_alloc first and by the heap second, and the returned pointer lies
   INT_OS_MEM_OVERHEAD bytes behind a header that OS_Deallocate_Memory reads back. */
UNSIGNED OS_Allocate_Memory(OS_VARIABLE_MEMORY pool, void **memory, UNSIGNED size,
                            UNSIGNED suspend) {
  if (memory == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Allocate_Memory - return pointer is null");
    return OS_ERR_PTR;
  }
  *memory = NULL;
  INT_OS_VARIABLE_MEMORY *p = pool_at(pool);
  if (p == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Allocate_Memory - pool id is out of range");
    return OS_ERR_POOL;
  }
  if (p->dm_id != OS_DYNAMIC_ID) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Allocate_Memory - pool pointer is invalid");
    return OS_ERR_POOL;
  }
  if (size > p->pool_size) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Allocate_Memory - requested size exceeds the pool size");
    return OS_ERR_SIZE;
  }
  /* Small requests, including 0, are raised to the pool minimum: with a minimum of 64, a request
     for 10 is served and charged as 64 plus the overhead. */
  UNSIGNED data = size > p->min_allocation ? size : p->min_allocation;
  uint64_t charge = (uint64_t)data + INT_OS_MEM_OVERHEAD;
  int held = list_lock(H_CFG->OS_Pool_List_Protect);
  if (!charge_fits(p, charge)) {
    if (suspend == OS_NO_SUSPEND) {
      list_unlock(H_CFG->OS_Pool_List_Protect, held);
      return OS_ERR_NO_MEMORY;
    }
    /* The start is taken once, so the timeout covers the whole wait and is not renewed by each
       wake-up. */
    UNSIGNED start = OS_Get_Clock_Ticks();
    for (;;) {
      /* Each round starts with the lock held and gives it up before waiting, since
         OS_Deallocate_Memory needs it to free space. Both breaks leave the loop with the lock
         held, as the code after it expects. */
      list_unlock(H_CFG->OS_Pool_List_Protect, held);
      UNSIGNED wait = OS_SUSPEND;
      if (suspend != OS_SUSPEND) {
        /* Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
           gives 0x20 ticks. With suspend 50 and 30 ticks passed, the next wait gets 20. */
        UNSIGNED passed = OS_Get_Clock_Ticks() - start;
        if (passed >= suspend) return OS_ERR_TIMEOUT;
        wait = suspend - passed;
      }
      UNSIGNED got = 0;
      UNSIGNED st = OS_Get_Events(p->event, POOL_WAKEUP, OS_AND_CONSUME, &got, wait);
      if (st == OS_ERR_TIMEOUT || st == OS_ERR_NO_EVENT) return OS_ERR_TIMEOUT;
      if (st == OS_ERR_SIGNAL_INTERRUPT) return st;
      if (st != OS_SUCCESS)
        return INT_OS_Fatal("OS_Allocate_Memory", "os_allocate_memory", "OS_ERR_RESOURCE",
                            "Unhandled error getting internal event", OS_ERR_RESOURCE, (STATUS)st);
      held = list_lock(H_CFG->OS_Pool_List_Protect);
      /* The pool may have been deleted while the lock was released, so its id is checked again
         before the accounting is used. */
      if (p->dm_id != OS_DYNAMIC_ID) {
        list_unlock(H_CFG->OS_Pool_List_Protect, held);
        return OS_ERR_POOL_DELETED;
      }
      if (charge_fits(p, charge)) break;
      /* Pass the wake-up on to another waiter. */
      st = OS_Set_Events(p->event, POOL_WAKEUP, OS_OR);
      if (st != OS_SUCCESS) {
        list_unlock(H_CFG->OS_Pool_List_Protect, held);
        return INT_OS_Fatal("OS_Allocate_Memory", "os_allocate_memory",
                            suspend == OS_SUSPEND ? "OS_ERR_NO_MEMORY" : "OS_ERR_GROUP",
                            "Unhandled error setting internal event",
                            suspend == OS_SUSPEND ? OS_ERR_NO_MEMORY : OS_ERR_GROUP, (STATUS)st);
      }
      list_unlock(H_CFG->OS_Pool_List_Protect, held);
      /* Without this pause the task could go straight back to OS_Get_Events and consume the bit it
         has just set for another waiter. */
      OS_Sleep_Task(1);
      held = list_lock(H_CFG->OS_Pool_List_Protect);
      if (charge_fits(p, charge)) break;
    }
  }
  INT_OS_DYNAMIC_HDR *h = (INT_OS_DYNAMIC_HDR *)host_heap_alloc(p->pool_handle, (size_t)charge);
  /* The accounting can allow a block that the heap cannot place in one piece. Nothing has been
     charged yet, so there is nothing to undo. */
  if (h == NULL) {
    list_unlock(H_CFG->OS_Pool_List_Protect, held);
    INT_OS_Debug_Puts("OS_DEBUG: OS_Allocate_Memory - out of system memory");
    return OS_ERR_NO_MEMORY;
  }
  /* Heap, total and list change under one hold of the lock, so other tasks that take it see them
     agree. */
  __atomic_add_fetch(&p->total_alloc, (uint32_t)charge, __ATOMIC_SEQ_CST);
  OS_Add_To_List(&p->memory_list, &h->node);
  /* Stores the raised size, not the requested one, because OS_Deallocate_Memory works out the
     charge to return from this field. */
  h->size = data;
  h->reserved = 0;
  /* The way back from a bare memory pointer to its pool; freeing takes no pool id. */
  h->pool = p;
  list_unlock(H_CFG->OS_Pool_List_Protect, held);
  *memory = (unsigned char *)h + INT_OS_MEM_OVERHEAD;
  return OS_SUCCESS;
}

/* Frees a block from its address alone: it steps back to the header, checks the pool pointer found
   there, unlinks and frees the block, returns the charge and then signals waiters. memory must be
   the exact pointer that OS_Allocate_Memory returned. */
UNSIGNED OS_Deallocate_Memory(void *memory) {
  if (memory == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Deallocate_Memory - memory pointer is null");
    return OS_ERR_PTR;
  }
  if (!INT_OS_Configured()) return OS_ERR_PTR;
  int held = list_lock(H_CFG->OS_Pool_List_Protect);
  INT_OS_DYNAMIC_HDR *h = (INT_OS_DYNAMIC_HDR *)((unsigned char *)memory - INT_OS_MEM_OVERHEAD);
  INT_OS_VARIABLE_MEMORY *p = h->pool;
  const char *problem = NULL;
  if (p == NULL) {
    problem = "OS_DEBUG: OS_Deallocate_Memory - unable to determine the pool pointer";
  } else {
    uintptr_t first = (uintptr_t)L_CFG->System_DM_PCB;
    uintptr_t at = (uintptr_t)p;
    /* The pointer must fall exactly on an entry of the pool table before dm_id is read through it.
       With entries of 200 bytes, offset 400 is entry 2, while offset 450 is refused by the
       remainder test. */
    if (at < first || (at - first) % sizeof(INT_OS_VARIABLE_MEMORY) != 0 ||
        (at - first) / sizeof(INT_OS_VARIABLE_MEMORY) >= H_CFG->max_dynamic_mem_pools)
      problem = "OS_DEBUG: OS_Deallocate_Memory - unable to validate the pool pointer";
    else if (p->dm_id != OS_DYNAMIC_ID)
      problem = "OS_DEBUG: OS_Deallocate_Memory - pool pointer is invalid";
  }
  if (problem) {
    list_unlock(H_CFG->OS_Pool_List_Protect, held);
    INT_OS_Debug_Puts(problem);
    return OS_ERR_PTR;
  }
  /* Size and list links lie inside the block, so they are used before the heap takes it back. */
  UNSIGNED size = h->size;
  OS_Remove_From_List(&p->memory_list, &h->node);
  h->pool = NULL;
  if (host_heap_free(p->pool_handle, h) != 0) {
    list_unlock(H_CFG->OS_Pool_List_Protect, held);
    INT_OS_Debug_Print("OS_Deallocate_Memory: memory pool free failed %u\n",
                       (unsigned)host_last_error());
    return INT_OS_Fatal("OS_Deallocate_Memory", "os_deallocate_memory", "HEAP_FREE_FAIL",
                        "Unable to deallocate memory", OS_ERR_PTR, 0);
  }
  /* Must mirror the charge made in OS_Allocate_Memory, or total_alloc drifts away from what is
     really in use. */
  uint32_t charge = size + INT_OS_MEM_OVERHEAD;
  __atomic_sub_fetch(&p->total_alloc, charge, __ATOMIC_SEQ_CST);
  /* The event id is copied under the lock because the control block may be cleared once the lock
     is released. The event is set after the unlock, since a woken waiter takes this same lock. */
  OS_EVENT_GROUP ev = p->event;
  list_unlock(H_CFG->OS_Pool_List_Protect, held);
  if (OS_Set_Events(ev, POOL_WAKEUP, OS_OR) != OS_SUCCESS)
    return INT_OS_Fatal("OS_Deallocate_Memory", "os_deallocate_memory", "OS_ERR_NO_EVENT",
                        "Unable to set an internal event", OS_ERR_NO_EVENT, 0);
  return OS_SUCCESS;
}

/* Takes memory from the system pool without waiting for space. Each failure becomes NULL, so the
   status code is lost. */
void *OS_malloc(UNSIGNED size) {
  void *p = NULL;
  if (OS_Allocate_Memory(OS_System_Memory, &p, size, OS_NO_SUSPEND) != OS_SUCCESS) return NULL;
  return p;
}

/* ---- Partition pools ---- */

static INT_OS_FIXED_MEMORY *partition_block(OS_FIXED_MEMORY id) {
  if (!INT_OS_Configured() || id >= H_CFG->max_partition_mem_pools) return NULL;
  INT_OS_FIXED_MEMORY *p = &L_CFG->System_PM_PCB[id];
  return p->pm_id == OS_PARTITION_ID ? p : NULL;
}

/* Sets up a counting semaphore for the free partitions and a heap to take them from. The
   partitions are not carved out in advance: each one is a heap allocation made when it is asked
   for. */
UNSIGNED OS_Create_Partition_Pool(OS_FIXED_MEMORY *pool, const CHAR *name, UNSIGNED partitions,
                                  UNSIGNED partition_size, OPTION options) {
  INT_OS_Native_Signal_Handler();
  if (INT_OS_Name_Too_Long(name)) {
    INT_OS_Debug_Print(
        "OS_DEBUG: OS_Create_Partition_Pool - The name should not be longer than %i characters \n",
        OS_NAME_LENGTH);
    return OS_ERR_NAME_LENGTH;
  }
  if (partition_size == 0) return OS_ERR_SIZE;
  if (pool == NULL || partitions == 0) return OS_ERR_PARTITION;
  /* Computed in 64 bits so that the limit test sees the real size: 65536 partitions of 65536 bytes
     would be 0 in 32 bits before the overhead is added. */
  uint64_t total = (uint64_t)partitions * ((uint64_t)partition_size + INT_OS_PARTITION_OVERHEAD);
  if (total > 0xFFFFFFFFu) return OS_ERR_SIZE;
  if (!INT_OS_Configured()) return OS_ERR_SYSTEM_NOT_INITIALIZED;
  int held = list_lock(H_CFG->OS_Partition_List_Protect);
  INT_OS_FIXED_MEMORY *p = NULL;
  UNSIGNED i;
  for (i = 0; i < H_CFG->max_partition_mem_pools; i++) {
    if (!L_CFG->System_PM_PCB[i].inuse) {
      p = &L_CFG->System_PM_PCB[i];
      memset(p, 0, sizeof *p);
      p->inuse = 1;
      break;
    }
  }
  list_unlock(H_CFG->OS_Partition_List_Protect, held);
  if (p == NULL)
    return INT_OS_Fatal("OS_Create_Partition_Pool", "os_create_partition_pool", "OS_ERR_RESOURCE",
                        "No partition pool control blocks available", OS_ERR_RESOURCE, 0);
  INT_OS_Set_Owner(p->resource_prefix, &p->owner, options);
  INT_OS_Set_Name(p->name, name, "PMEM%i", i);
  p->partition_size = partition_size;
  p->num_partitions = partitions;
  p->pool_size = (UNSIGNED)total;
  p->auto_grow = options & OS_AUTO_GROW_POOL_ON;
  /* The count starts at the number of partitions, so a successful take is the right to one block. */
  UNSIGNED st = OS_Create_Semaphore(&p->part_count, p->name, partitions,
                                    options & INT_OS_INTERNAL_OBJECT);
  if (st != OS_SUCCESS) {
    p->inuse = 0;
    return INT_OS_Fatal("OS_Create_Partition_Pool", "os_create_partition_pool", "OS_ERR_RESOURCE",
                        "Unable to create internal semaphore.", st, (STATUS)st);
  }
  /* The second argument is 0, where a dynamic pool repeats its size, because auto-growth hands out
     more blocks than pool_size was computed for. */
  p->pool_handle = host_heap_create(p->pool_size, 0);
  if (p->pool_handle == NULL) {
    OS_Delete_Semaphore(p->part_count);
    p->inuse = 0;
    return INT_OS_Fatal("OS_Create_Partition_Pool", "os_create_partition_pool", "OS_ERR_RESOURCE",
                        "Unable to create internal heap.", OS_ERR_RESOURCE, host_last_error());
  }
  /* Written last, since partition_block refuses the pool until the id is there. */
  p->pm_id = OS_PARTITION_ID;
  *pool = i;
  return OS_SUCCESS;
}

UNSIGNED OS_Allocate_Partition(OS_FIXED_MEMORY pool, void **memory, UNSIGNED suspend) {
  INT_OS_Native_Signal_Handler();
  INT_OS_FIXED_MEMORY *p = partition_block(pool);
  if (p == NULL) return OS_ERR_PARTITION;
  if (memory == NULL) return OS_ERR_PTR;
  *memory = NULL;
  UNSIGNED st = OS_Take_Semaphore(p->part_count, suspend);
  /* A deleted semaphore means that the pool is going away, so the heap is not touched any more. */
  if (st == OS_ERR_DELETED) return st;
  if (st == OS_ERR_TIMEOUT || st == OS_ERR_NO_SEMAPHORE) {
    if (p->auto_grow != OS_AUTO_GROW_POOL_ON)
      return st == OS_ERR_TIMEOUT ? OS_ERR_TIMEOUT : OS_ERR_NO_PARTITION;
    /* Growth starts when the wait allowed by suspend has brought no partition. Pools under 100
       partitions grow by 10, others by a tenth: 250 gives 25. num_partitions is not updated, so
       the step stays the same each time. */
    UNSIGNED grow = p->num_partitions < 100 ? 10u : p->num_partitions / 10u;
    /* Starts at 1 because the caller uses one of the new partitions without having taken the
       semaphore: a growth of 10 gives 9 and keeps 1. */
    for (UNSIGNED k = 1; k < grow; k++) OS_Give_Semaphore(p->part_count);
  } else if (st != OS_SUCCESS) {
    return OS_ERR_PARTITION;
  }
  INT_OS_PARTITION_HDR *h = (INT_OS_PARTITION_HDR *)host_heap_alloc(
      p->pool_handle, (size_t)p->partition_size + INT_OS_PARTITION_OVERHEAD);
  if (h == NULL) {
    /* Returns the count for the partition that could not be delivered. */
    OS_Give_Semaphore(p->part_count);
    return OS_ERR_NO_PARTITION;
  }
  h->reserved = NULL;
  h->pool = p;
  *memory = (unsigned char *)h + INT_OS_PARTITION_OVERHEAD;
  return OS_SUCCESS;
}

UNSIGNED OS_Deallocate_Partition(void *memory) {
  INT_OS_Native_Signal_Handler();
  if (memory == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Deallocate_Partition - partition_mem pointer is null");
    return OS_ERR_PTR;
  }
  if (!INT_OS_Configured()) return OS_ERR_PARTITION;
  INT_OS_PARTITION_HDR *h = (INT_OS_PARTITION_HDR *)((unsigned char *)memory - INT_OS_PARTITION_OVERHEAD);
  INT_OS_FIXED_MEMORY *p = h->pool;
  uintptr_t first = (uintptr_t)L_CFG->System_PM_PCB, at = (uintptr_t)p;
  /* As in OS_Deallocate_Memory, the pool pointer must match an entry of the table exactly before
     pm_id is read through it. */
  if (p == NULL || at < first || (at - first) % sizeof(INT_OS_FIXED_MEMORY) != 0 ||
      (at - first) / sizeof(INT_OS_FIXED_MEMORY) >= H_CFG->max_partition_mem_pools ||
      p->pm_id != OS_PARTITION_ID)
    return OS_ERR_PARTITION;
  h->pool = NULL;
  if (host_heap_free(p->pool_handle, h) != 0) return OS_ERR_PARTITION;
  host_heap_compact(p->pool_handle);
  /* The count goes up after the block is back in the heap, so a waiter woken by it can find the
     space. */
  OS_Give_Semaphore(p->part_count);
  return OS_SUCCESS;
}

UNSIGNED OS_Delete_Partition_Pool(OS_FIXED_MEMORY pool) {
  INT_OS_Native_Signal_Handler();
  INT_OS_FIXED_MEMORY *p = partition_block(pool);
  if (p == NULL) return OS_ERR_PARTITION;
  if (p->owner != INT_OS_Current_Process()) return OS_ERR_SCOPE;
  int held = list_lock(H_CFG->OS_Partition_List_Protect);
  /* Cleared first, so partition_block turns new callers away while the rest is taken down. */
  p->pm_id = 0;
  p->name[0] = '\0';
  p->partition_size = p->pool_size = p->num_partitions = 0;
  /* The semaphore goes before the heap: an allocator that gets OS_ERR_DELETED from its take leaves
     without using the heap. */
  OS_Delete_Semaphore(p->part_count);
  /* Blocks still handed out are not looked for, so callers must have finished with them by now. */
  host_heap_destroy(p->pool_handle);
  p->pool_handle = NULL;
  p->inuse = 0;
  list_unlock(H_CFG->OS_Partition_List_Protect, held);
  return OS_SUCCESS;
}

/* Deletes the partition pool behind each tier. The tiered list lock is held while
   OS_Delete_Partition_Pool takes the partition list lock, so code that needs both must take them
   in this order. */
UNSIGNED OS_Delete_Tiered_Memory_Pool(OS_TIERED_MEMORY pool) {
  INT_OS_Native_Signal_Handler();
  if (!INT_OS_Configured() || pool >= H_CFG->max_tiered_mem_pools) return OS_ERR_TIERED_POOL;
  INT_OS_TIERED_MEMORY *t = &L_CFG->System_TM_CB[pool];
  if (t->tm_id != OS_TIERED_ID) return OS_ERR_TIERED_POOL;
  if (t->owner != INT_OS_Current_Process()) return OS_ERR_SCOPE;
  int held = list_lock(H_CFG->OS_Tiered_List_Protect);
  t->tm_id = 0;
  t->name[0] = '\0';
  UNSIGNED st = OS_SUCCESS;
  /* The second bound keeps k inside the tier table even if pool_count is larger. A failed tier is
     reported and the loop goes on to the rest. */
  for (UNSIGNED k = 0; k < t->pool_count && k < OS_MAX_TIER_POOL_LEVELS; k++) {
    st = OS_Delete_Partition_Pool(t->part_ids[k]);
    if (st != OS_SUCCESS) INT_OS_Debug_Puts("Error while deleting one of the internal partition pools");
  }
  t->inuse = 0;
  list_unlock(H_CFG->OS_Tiered_List_Protect, held);
  return st;
}

/* ---- Lists ---- */

UNSIGNED OS_Initialize_List(OS_LINK_NODE **head) {
  if (head == NULL) return OS_ERR_PARAM;
  *head = NULL;
  return OS_SUCCESS;
}

/* Appends to a circular list. The head's cs_previous is the tail, so no walk is needed: adding C
   to A, B links B to C and C to A, and the head stays A. */
UNSIGNED OS_Add_To_List(OS_LINK_NODE **head, OS_LINK_NODE *node) {
  if (head == NULL || node == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Add_To_List - invalid parameters ");
    return OS_ERR_PTR;
  }
  if (*head == NULL) {
    /* A lone node points to itself both ways, which is how OS_Remove_From_List recognises the last
       one. */
    node->cs_previous = node->cs_next = node;
    *head = node;
  } else {
    OS_LINK_NODE *first = *head, *last = first->cs_previous;
    node->cs_next = first;
    node->cs_previous = last;
    last->cs_next = node;
    first->cs_previous = node;
  }
  return OS_SUCCESS;
}

/* Unlinks a node without checking that it belongs to this list, so the caller must know that it
   does. The node keeps its old links. */
UNSIGNED OS_Remove_From_List(OS_LINK_NODE **head, OS_LINK_NODE *node) {
  if (head == NULL || node == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Remove_From_List - invalid parameters ");
    return OS_ERR_PTR;
  }
  if (node->cs_previous == node) {
    if (*head == node) *head = NULL;
  } else {
    node->cs_previous->cs_next = node->cs_next;
    node->cs_next->cs_previous = node->cs_previous;
    /* Removing the head moves it to the next node, so the order of the others is kept. */
    if (*head == node) *head = node->cs_next;
  }
  return OS_SUCCESS;
}

/* ---- Copy and fill ---- */

void *OS_memcpy(void *destination, const void *source, UNSIGNED length) {
  if (destination == NULL) {
    if (INT_OS_Debug()) printf("\nIn OS_memcpy function, the destination pointer is NULL and not valid");
    OS_Fatal_Error("OS_memcpy", "OS_memcpy", "", "Error 1 during memcpy operation", 0, 0);
    return NULL;
  }
  if (source == NULL) {
    if (INT_OS_Debug()) printf("\nIn OS_memcpy function, the source pointer is NULL and not valid");
    OS_Fatal_Error("OS_memcpy", "OS_memcpy", "", "Error 2 during memcpy operation", 0, 0);
    return NULL;
  }
  unsigned char *d = (unsigned char *)destination;
  const unsigned char *s = (const unsigned char *)source;
  if (d == s) {
    if (INT_OS_Debug()) {
      printf("\n Undefined behaviour ");
      printf("\n Overlapping memory blocks, src and destination same ");
    }
    /* Nothing needs copying, but the result is the same as after a real copy: the address just
       past the destination, not its start as with the C memcpy. */
    return d + length;
  }
  /* Copies upwards one byte at a time. If the destination starts inside the source range, bytes
     are overwritten before they are read. */
  for (UNSIGNED i = 0; i < length; i++) d[i] = s[i];
  return d + length;
}

UNSIGNED OS_memset(void *buffer, INT value, UNSIGNED length) {
  if (buffer == NULL) {
    if (INT_OS_Debug()) printf("\nIn OS_memset function, Pointer is NULL ");
    return OS_Fatal_Error("OS_memset", "OS_memset", "", "Error during memset operation", 0, 0);
  }
  if (length == 0) {
    if (INT_OS_Debug()) printf("\nIn OS_memset function, length is not valid");
    return 0;
  }
  /* memset uses the low byte of value, so 0x1FF fills with 0xFF. */
  memset(buffer, value, length);
  return 0;
}
