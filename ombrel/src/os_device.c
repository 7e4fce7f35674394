/*
 * The small I/O system of a process: the driver table, the device list and
 * the file table.  Errors are reported as -1 with an error value stored as
 * the calling task's task-specific error.
 */
#include "os_private.h"

#include <errno.h>
#include <stdlib.h>

/* Maps paths to devices and devices to driver routines, and hands out file descriptors for opened
   files. INT_OS_Create_Device_Tables must run first; then a driver is installed, its number is
   given to a device, and OS_open finds the device by path, calls the driver's open routine and
   records the result under a descriptor. Driver numbers and descriptors are plain indexes into
   their tables. The driver table, device list and file table each have their own lock, reached
   through H_CFG. */
OS_DRV_ENTRY *os_drvTable;
int os_maxDrivers;
OS_FD_ENTRY *os_fdTable;
int os_maxFiles;
OS_LINK_NODE *os_iosDvList;
CHAR *os_defDeviceAndPath;
OS_SEMAPHORE os_defDeviceSem;

/* Storage behind os_defDeviceAndPath. While it is empty, no device with a non-empty name can match
   it as a default. */
static CHAR default_device[OS_APP_PATH_LOCATION_LENGTH + 1];

/* Sets errno as well as the task-specific error, so callers can read either. */
static void set_error(int value) {
  OS_Task_Specific_Error_Set(0, value);
  errno = value;
}

/* Zeroed entries count as free, so the new tables need no further set-up. Existing tables must be
   cleared first, since their pointers are overwritten. */
UNSIGNED INT_OS_Create_Device_Tables(void) {
  os_drvTable = (OS_DRV_ENTRY *)calloc(NUM_DRIVERS, sizeof *os_drvTable);
  os_fdTable = (OS_FD_ENTRY *)calloc(NUM_FILES, sizeof *os_fdTable);
  if (os_drvTable == NULL || os_fdTable == NULL) {
    /* One allocation may have succeeded. Clearing frees whichever exists, because free accepts a
       null pointer. */
    INT_OS_Clear_Device_Tables();
    return OS_ERR_NO_MEMORY;
  }
  os_maxDrivers = NUM_DRIVERS;
  os_maxFiles = NUM_FILES;
  os_iosDvList = NULL;
  default_device[0] = '\0';
  os_defDeviceAndPath = default_device;
  return OS_SUCCESS;
}

/* Setting the limits to 0 along with the pointers makes later driver number checks fail and table
   scans end at once. */
void INT_OS_Clear_Device_Tables(void) {
  free(os_drvTable);
  free(os_fdTable);
  os_drvTable = NULL;
  os_fdTable = NULL;
  os_iosDvList = NULL;
  os_maxDrivers = 0;
  os_maxFiles = 0;
  os_defDeviceAndPath = NULL;
}

/* Returns 0 for a valid number and -1 otherwise, so it must not be read as a truth value. It
   checks the range, not whether a driver occupies the slot. */
int INT_OS_IsDrvNumberValid(int driver) {
  if (os_drvTable != NULL && driver >= 0 && driver < os_maxDrivers) return 0;
  set_error(S_ioLib_NO_DEVICE_NAME_IN_PATH);
  return -1;
}

/* Takes the first free slot and returns its index, which is the driver number OS_Device_Add
   expects, or -1 when none is free. */
int OS_Driver_Install(OS_FUNCPTR create, OS_FUNCPTR remove, OS_FUNCPTR open, OS_FUNCPTR close,
                      OS_FUNCPTR read, OS_FUNCPTR write, OS_FUNCPTR ioctl) {
  if (os_drvTable == NULL || !INT_OS_Configured()) {
    set_error(S_memLib_NOT_ENOUGH_MEMORY);
    return -1;
  }
  /* Searching and claiming happen under one lock, so two tasks cannot pick the same slot. */
  int held = list_lock(H_CFG->os_drvTable_Protect);
  int found = -1;
  for (int i = 0; i < os_maxDrivers; i++) {
    OS_DRV_ENTRY *d = &os_drvTable[i];
    if (d->de_inuse) continue;
    d->de_create = create;
    d->de_delete = remove;
    d->de_open = open;
    d->de_close = close;
    d->de_read = read;
    d->de_write = write;
    d->de_ioctl = ioctl;
    d->de_inuse = 1;
    found = i;
    break;
  }
  list_unlock(H_CFG->os_drvTable_Protect, held);
  return found;
}

/* The list is circular, so the walk ends on returning to the head rather than at a null link. The
   caller must hold the device list lock. The cast relies on the node being at the start of the
   device header. */
static OS_DEV_HDR *find_named(const CHAR *name) {
  OS_LINK_NODE *head = os_iosDvList, *n = head;
  if (n == NULL) return NULL;
  do {
    OS_DEV_HDR *d = (OS_DEV_HDR *)n;
    if (d->name && strcmp(d->name, name) == 0) return d;
    n = n->cs_next;
  } while (n != head);
  return NULL;
}

/* The result comes from OS_malloc and must be released with OS_Deallocate_Memory. Lengths that do
   not fit in 32 bits are refused, so the cast cannot shorten the request. */
static CHAR *copy_text(const CHAR *text) {
  size_t n = strlen(text) + 1;
  if (n > 0xFFFFFFFFu) return NULL;
  CHAR *c = (CHAR *)OS_malloc((UNSIGNED)n);
  if (c) memcpy(c, text, n);
  return c;
}

/* The header itself is linked into the list, not a copy, so the caller must keep it alive until
   OS_Device_Delete has removed it. */
int OS_Device_Add(OS_DEV_HDR *device, const CHAR *name, int driver) {
  if (device == NULL || name == NULL) {
    set_error(S_ioLib_DEVICE_ERROR);
    return -1;
  }
  if (INT_OS_IsDrvNumberValid(driver) != 0) return -1;
  int held = list_lock(H_CFG->os_iodDvList_Protect);
  /* The duplicate test and the insertion share one locked section; otherwise two tasks could add
     the same name. */
  if (find_named(name) != NULL) {
    list_unlock(H_CFG->os_iodDvList_Protect, held);
    set_error(S_iosLib_DUPLICATE_DEVICE_NAME);
    return -1;
  }
  /* Discards whatever the caller had put in the header. This has to come before the name, driver
     number and links are filled in. */
  memset(device, 0, sizeof *device);
  device->name = copy_text(name);
  if (device->name == NULL) {
    list_unlock(H_CFG->os_iodDvList_Protect, held);
    set_error(S_memLib_NOT_ENOUGH_MEMORY);
    return -1;
  }
  device->drvNum = (int16_t)driver;
  OS_Add_To_List(&os_iosDvList, &device->node);
  list_unlock(H_CFG->os_iodDvList_Protect, held);
  return 0;
}

int OS_Device_Delete(OS_DEV_HDR *device) {
  if (device == NULL) {
    set_error(S_iosLib_DEVICE_NOT_FOUND);
    return -1;
  }
  if (INT_OS_IsDrvNumberValid(device->drvNum) != 0) {
    /* Replaces the error value that the number check has just stored. */
    set_error(S_ioLib_DEVICE_ERROR);
    return -1;
  }
  int held = list_lock(H_CFG->os_iodDvList_Protect);
  OS_LINK_NODE *head = os_iosDvList, *n = head;
  int found = 0;
  if (n) {
    do {
      /* Compares addresses, not names, so a header that was not added is reported as not found and
         is left unchanged. */
      if (n == &device->node) {
        found = 1;
        break;
      }
      n = n->cs_next;
    } while (n != head);
  }
  if (found) {
    /* Unlinking and freeing the name stay under the lock because searches read the names of listed
       devices. The header's storage remains the caller's. */
    OS_Remove_From_List(&os_iosDvList, &device->node);
    if (device->name) OS_Deallocate_Memory(device->name);
    device->name = NULL;
  }
  list_unlock(H_CFG->os_iodDvList_Protect, held);
  if (!found) {
    set_error(S_iosLib_DEVICE_NOT_FOUND);
    return -1;
  }
  return 0;
}

/* List order decides, not the longest match: with "/d" ahead of "/d1", the path "/d1/x" selects
   "/d". The caller must hold the device list lock. */
static OS_DEV_HDR *first_prefix_of(const CHAR *text) {
  OS_LINK_NODE *head = os_iosDvList, *n = head;
  if (n == NULL || text == NULL) return NULL;
  do {
    OS_DEV_HDR *d = (OS_DEV_HDR *)n;
    if (d->name && strncmp(d->name, text, strlen(d->name)) == 0) return d;
    n = n->cs_next;
  } while (n != head);
  return NULL;
}

/* With a device "/ram", the path "/ram/f" leaves "/f" as the remainder. If no device matches, the
   default device is tried and the remainder is the whole path. On failure the remainder is not
   written. */
OS_DEV_HDR *OS_Device_Find(const CHAR *path, const CHAR **remainder) {
  if (path == NULL || remainder == NULL || !INT_OS_Configured()) {
    set_error(S_iosLib_DEVICE_NOT_FOUND);
    return NULL;
  }
  int held = list_lock(H_CFG->os_iodDvList_Protect);
  OS_DEV_HDR *d = first_prefix_of(path);
  if (d) {
    *remainder = path + strlen(d->name);
  } else {
    d = first_prefix_of(os_defDeviceAndPath);
    if (d) *remainder = path;
  }
  list_unlock(H_CFG->os_iodDvList_Protect, held);
  if (d == NULL) set_error(S_iosLib_DEVICE_NOT_FOUND);
  return d;
}

/* Clears the slot and marks it in use before returning its index. The caller must hold the file
   table lock, as OS_open does. */
int INT_OS_Get_Empty_File_Desc(void) {
  for (int i = 0; os_fdTable != NULL && i < os_maxFiles; i++) {
    if (!os_fdTable[i].inuse) {
      memset(&os_fdTable[i], 0, sizeof os_fdTable[i]);
      os_fdTable[i].inuse = 1;
      return i;
    }
  }
  set_error(S_iosLib_TOO_MANY_OPEN_FILES);
  return -1;
}

/* Gives the generic driver pointer its real parameter list. An open routine must be defined with
   this signature, since calling it through a different type is undefined. */
typedef int (*OPEN_ROUTINE)(OS_DEV_HDR *device, const CHAR *path, int flags, int mode);

int OS_open(const CHAR *path, int flags, int mode) {
  if (path == NULL) {
    set_error(S_ioLib_NO_FILENAME);
    return -1;
  }
  const CHAR *rest = NULL;
  OS_DEV_HDR *dev = OS_Device_Find(path, &rest);
  if (dev == NULL) {
    set_error(S_ioLib_NO_DEVICE_NAME_IN_PATH);
    return -1;
  }
  int held = list_lock(H_CFG->os_fdTable_Protect);
  int fd = INT_OS_Get_Empty_File_Desc();
  if (fd < 0) {
    list_unlock(H_CFG->os_fdTable_Protect, held);
    return -1;
  }
  OS_FD_ENTRY *e = &os_fdTable[fd];
  /* This also clears the in-use mark set a moment ago, so the failure exits below leave the slot
     free. The lock keeps others from taking it meanwhile. */
  memset(e, 0, sizeof *e);
  e->pDevHdr = dev;
  e->name = copy_text(path);
  if (e->name == NULL) {
    list_unlock(H_CFG->os_fdTable_Protect, held);
    set_error(S_memLib_NOT_ENOUGH_MEMORY);
    return -1;
  }
  /* A number outside the table yields null instead of an address beyond the array. */
  OS_DRV_ENTRY *drv = (dev->drvNum >= 0 && dev->drvNum < os_maxDrivers) ? &os_drvTable[dev->drvNum]
                                                                        : NULL;
  if (drv == NULL || !drv->de_inuse || drv->de_open == NULL) {
    OS_Deallocate_Memory(e->name);
    e->name = NULL;
    list_unlock(H_CFG->os_fdTable_Protect, held);
    set_error(S_ioLib_DEVICE_ERROR);
    return -1;
  }
  /* Runs with the file table lock held, so a driver that waits here holds up other opens. The
     driver's result is kept in the entry, and -1 means it refused. */
  e->value = ((OPEN_ROUTINE)(void (*)(void))drv->de_open)(dev, path, flags, mode);
  if (e->value == -1) {
    OS_Deallocate_Memory(e->name);
    e->name = NULL;
    list_unlock(H_CFG->os_fdTable_Protect, held);
    return -1;
  }
  /* The slot becomes taken only now that the driver has accepted the file. */
  e->inuse = 1;
  list_unlock(H_CFG->os_fdTable_Protect, held);
  return fd;
}

/* Passes on the result of OS_Resume_Task for the task held in the device structure. */
UNSIGNED OS_Activate_Driver_Task(OS_DEVICE_TASK *device_task) {
  if (device_task == NULL) return OS_ERR_DRIVER_TASK;
  return OS_Resume_Task(device_task->dcb);
}
