/*
 * Host configuration of an OS demo: one macro per start-up parameter.  The
 * demo's own demo_config.h sets the application name and the values that
 * differ from the layer's defaults; every other value is -1, which asks
 * the layer for its default.  Task pooling is off unless a demo turns it
 * on.
 */
#ifndef OS_HOST_CONFIG_H
#define OS_HOST_CONFIG_H

#include "demo_config.h"

#ifndef HOST_APP_NAME
#error "demo_config.h must define HOST_APP_NAME"
#endif
#ifndef HOST_APP_PATH
#define HOST_APP_PATH "/root"
#endif
#ifndef HOST_HEAP_SIZE
#define HOST_HEAP_SIZE 1024000
#endif
#ifndef HOST_TASK_POOLING
#define HOST_TASK_POOLING 0
#endif
#ifndef HOST_TASK_POOL_TIMESLICE
#define HOST_TASK_POOL_TIMESLICE -1
#endif
#ifndef HOST_TASK_POOL_TIMEOUT
#define HOST_TASK_POOL_TIMEOUT -1
#endif
#ifndef HOST_ROOT_PROCESS_PREEMPT
#define HOST_ROOT_PROCESS_PREEMPT -1
#endif
#ifndef HOST_ROOT_PROCESS_PRIORITY
#define HOST_ROOT_PROCESS_PRIORITY -1
#endif
#ifndef HOST_ROOT_PROCESS_STACK_SIZE
#define HOST_ROOT_PROCESS_STACK_SIZE -1
#endif
#ifndef HOST_DEFAULT_TIMESLICE
#define HOST_DEFAULT_TIMESLICE -1
#endif
#ifndef HOST_AFFINITY_MASK
#define HOST_AFFINITY_MASK -1
#endif
#ifndef HOST_MAX_PROCESSES
#define HOST_MAX_PROCESSES -1
#endif
#ifndef HOST_MAX_TASKS
#define HOST_MAX_TASKS -1
#endif
#ifndef HOST_MAX_PIPES
#define HOST_MAX_PIPES -1
#endif
#ifndef HOST_MAX_QUEUES
#define HOST_MAX_QUEUES -1
#endif
#ifndef HOST_MAX_MUTEXES
#define HOST_MAX_MUTEXES -1
#endif
#ifndef HOST_MAX_SEMAPHORES
#define HOST_MAX_SEMAPHORES -1
#endif
#ifndef HOST_MAX_DYNAMIC_MEM_POOLS
#define HOST_MAX_DYNAMIC_MEM_POOLS -1
#endif
#ifndef HOST_MAX_PARTITION_MEM_POOLS
#define HOST_MAX_PARTITION_MEM_POOLS -1
#endif
#ifndef HOST_MAX_TIERED_MEM_POOLS
#define HOST_MAX_TIERED_MEM_POOLS -1
#endif
#ifndef HOST_MAX_TIERED_SHARED_MEM_POOLS
#define HOST_MAX_TIERED_SHARED_MEM_POOLS -1
#endif
#ifndef HOST_MAX_EVENT_GROUPS
#define HOST_MAX_EVENT_GROUPS -1
#endif
#ifndef HOST_MAX_TIMERS
#define HOST_MAX_TIMERS -1
#endif
#ifndef HOST_MAX_PROTECTION_STRUCTS
#define HOST_MAX_PROTECTION_STRUCTS -1
#endif
#ifndef HOST_MAX_HANDLES
#define HOST_MAX_HANDLES -1
#endif
#ifndef HOST_MAX_SHARED_CLOCK
#define HOST_MAX_SHARED_CLOCK -1
#endif
#ifndef HOST_USER_SHARED_REGION1_SIZE
#define HOST_USER_SHARED_REGION1_SIZE -1
#endif
#ifndef HOST_DEBUG_INFO
#define HOST_DEBUG_INFO -1
#endif

#endif
