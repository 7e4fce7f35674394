/*
 * VRTX personality: partitions of fixed-size blocks on layer partition
 * pools.
 */
#include "vrtx_private.h"

/* Gives VRTX partition calls their effect on the layer's pools of fixed-size blocks. A call on an
   existing partition turns its pid into a table entry, the entry into a pool handle and the handle
   into a control block, and reports ER_PID if a step fails. Creation makes the pool first and then
   binds its handle to an id; deletion removes the pool first and then retires the entry under the
   personality's lock. Results reach the caller through errp, which may be NULL. */
static INT_OS_FIXED_MEMORY *partition_block(OS_FIXED_MEMORY pool) {
  if (!INT_OS_Configured() || pool >= System_Config->max_partition_mem_pools) return NULL;
  INT_OS_FIXED_MEMORY *p = &Local_System_Config->System_PM_PCB[pool];
  return p->pm_id == OS_PARTITION_ID ? p : NULL;
}

/* The layer pool of a live VRTX partition id. */
static INT_OS_FIXED_MEMORY *partition_of(int pid, OS_FIXED_MEMORY *pool) {
  if (pid < 0 || pid >= CFMAXPID) return NULL;
  UNSIGNED entry = vrtx2osa_partition_id[pid];
  if (!vrtx_entry_live(entry)) return NULL;
  *pool = vrtx_entry_handle(entry);
  return partition_block(*pool);
}

/* A failed count read gives 0, so the blocks then count as in use and sc_pdelete with opt 0
   refuses. The cap keeps the subtraction in sc_pinquiry from wrapping below zero. */
static UNSIGNED free_blocks(INT_OS_FIXED_MEMORY *p) {
  UNSIGNED count = 0;
  if (OS_Get_Semaphore_Count(p->part_count, &count) != OS_SUCCESS) return 0;
  return count > p->num_partitions ? p->num_partitions : count;
}

int sc_pcreate(int pid, char *paddr, UNSIGNED psize, UNSIGNED bsize, int *errp) {
  if ((pid != -1 && (pid < 0 || pid >= CFPARTCOUNT)) || bsize == 0 || psize < bsize) {
    SET_ERR(errp, ER_IIP);
    return -1;
  }
  /* A retired entry also counts as bound, so the id of a deleted partition cannot be chosen again. */
  if (pid != -1 && vrtx_entry_bound(vrtx2osa_partition_id[pid])) {
    SET_ERR(errp, ER_PID);
    return -1;
  }
  if (paddr != NULL && INT_OS_Debug())
    OS_Fatal_Error("sc_pcreate", "sc_pcreate", "OS_ERR_FATAL",
                   "The parameter paddr is expected to be NULL as the partition memory will be "
                   "allocated by Ombrel\n",
                   OS_ERR_FATAL, 0);
  CHAR name[INT_OS_NAME_SIZE];
  snprintf(name, sizeof name, "VR_P%d", 0);
  OS_FIXED_MEMORY pool = 0;
  /* The division drops the remainder: psize 1000 with bsize 300 gives 3 blocks, and 100 bytes go
     unused. */
  UNSIGNED st = OS_Create_Partition_Pool(&pool, name, psize / bsize, bsize, 0);
  if (st != OS_SUCCESS) {
    if (st != OS_ERR_RESOURCE)
      OS_Fatal_Error("sc_pcreate", "sc_pcreate", "", "unhandled error creating osa partition",
                     (STATUS)st, 0);
    SET_ERR(errp, ER_MEM);
    return -1;
  }
  /* Another task may bind the id after the check above, so a refusal here must delete the new
     pool, which no id names. */
  int id = vrtx_bind_id(vrtx2osa_partition_id, CFMAXPID, CFPARTCOUNT, pid, pool);
  if (id < 0) {
    OS_Delete_Partition_Pool(pool);
    SET_ERR(errp, pid == -1 ? ER_MEM : ER_PID);
    return -1;
  }
  SET_ERR(errp, RET_OK);
  return id;
}

void sc_pdelete(int pid, int opt, int *errp) {
  OS_FIXED_MEMORY pool = 0;
  INT_OS_FIXED_MEMORY *p = partition_of(pid, &pool);
  if (p == NULL) {
    SET_ERR(errp, ER_PID);
    return;
  }
  /* A nonzero opt skips this test and deletes the pool even with blocks still handed out. */
  if (opt == 0 && free_blocks(p) < p->num_partitions) {
    SET_ERR(errp, ER_PND);
    return;
  }
  if (OS_Delete_Partition_Pool(pool) != OS_SUCCESS) {
    SET_ERR(errp, ER_PID);
    return;
  }
  /* The id stays taken but no longer names the layer pool. */
  VRTX_LOCK lock;
  vrtx_lock(&lock);
  vrtx2osa_partition_id[pid] = VRTX_ID_RETIRED;
  vrtx_unlock(&lock);
  SET_ERR(errp, RET_OK);
}

UNSIGNED *sc_pinquiry(UNSIGNED info[3], int pid, int *errp) {
  OS_FIXED_MEMORY pool = 0;
  INT_OS_FIXED_MEMORY *p = partition_of(pid, &pool);
  if (p == NULL) {
    SET_ERR(errp, ER_PID);
    return NULL;
  }
  UNSIGNED free_count = free_blocks(p);
  if (info != NULL) {
    /* With 10 blocks of which 3 are free, info receives 7, 3 and the block size. */
    info[0] = p->num_partitions - free_count;
    info[1] = free_count;
    info[2] = p->partition_size;
  }
  SET_ERR(errp, RET_OK);
  return info;
}

char *sc_gblock(int pid, int *errp) {
  OS_FIXED_MEMORY pool = 0;
  void *block = NULL;
  if (partition_of(pid, &pool) == NULL) {
    SET_ERR(errp, ER_PID);
    return NULL;
  }
  UNSIGNED st = OS_Allocate_Partition(pool, &block, OS_NO_SUSPEND);
  if (st != OS_SUCCESS) {
    SET_ERR(errp, st == OS_ERR_NO_PARTITION ? ER_MEM : ER_PID);
    return NULL;
  }
  SET_ERR(errp, RET_OK);
  return (char *)block;
}

/* A block is returned only to the partition it came from. */
void sc_rblock(int pid, char *block, int *errp) {
  OS_FIXED_MEMORY pool = 0;
  INT_OS_FIXED_MEMORY *p = partition_of(pid, &pool);
  if (p == NULL) {
    SET_ERR(errp, ER_PID);
    return;
  }
  if (block == NULL) {
    SET_ERR(errp, ER_NMB);
    return;
  }
  /* The header just ahead of the block names its pool, so block must be an address that a
     partition handed out. */
  const INT_OS_PARTITION_HDR *h =
      (const INT_OS_PARTITION_HDR *)(void *)(block - INT_OS_PARTITION_OVERHEAD);
  if (h->pool != p) {
    SET_ERR(errp, ER_NMB);
    return;
  }
  UNSIGNED st = OS_Deallocate_Partition(block);
  if (st == OS_SUCCESS) SET_ERR(errp, RET_OK);
  else SET_ERR(errp, st == OS_ERR_PARTITION ? ER_PID : ER_NMB);
}
