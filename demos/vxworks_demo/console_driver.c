/*
 * A console device driver for the demo: its routines report what they are
 * asked to do.  InitConsoleDevice installs it as "/tyCo/1" and opens it;
 * the remove routine takes the device out of the I/O system again.
 */
#include <stdio.h>

#include "application.h"

/* Installs a driver whose routines mostly print a line, and opens a device on it. Setup runs in a
   fixed order: the driver table yields a driver number, the device is added under that number, and
   the open goes through the device name. The header is static because the I/O system keeps using
   it after InitConsoleDevice returns. */
static OS_DEV_HDR console_device;

static int console_create(void) {
  printf("\n\r Creating Console Device\n\r");
  return 0;
}

static int console_remove(OS_DEV_HDR *device) {
  if (device == NULL) {
    printf("\n\r Removing Console Device Invalid Pointer");
    return ERROR;
  }
  if (iosDevDelete(device) == 0) {
    printf("\n\r Removing Console Device");
    return OK;
  }
  /* The task's error number tells a device that is already gone from one that was not valid; both
     return ERROR. */
  if (errnoOfTaskGet(0) == S_iosLib_DEVICE_NOT_FOUND)
    printf("\n\r Removing Console Device no Longer Exists");
  else
    printf("\n\r Removing Console Invalid Device");
  return ERROR;
}

static int console_open(OS_DEV_HDR *device, const CHAR *path, int flags, int mode) {
  (void)device, (void)path, (void)flags, (void)mode;
  printf("\n\rOpening Console Device\n\r");
  return 0;
}

static int console_close(int fd) {
  (void)fd;
  printf("\n\rClosing Console Device\n\r");
  return 0;
}

static int console_read(int fd, CHAR *buffer, int length) {
  (void)fd, (void)buffer, (void)length;
  printf("\n\rReading Console Device\n\r");
  return 0;
}

static int console_write(int fd, const CHAR *buffer, int length) {
  (void)fd;
  if (buffer == NULL || length <= 0) return 0;
  /* The precision bounds the output by length, so the buffer needs no terminating null. */
  printf("%.*s", length, buffer);
  return length;
}

static int console_ioctl(int fd, int function, int argument) {
  (void)fd, (void)function, (void)argument;
  printf("\n\rI/O Control Console Device\n\r");
  return 0;
}

int InitConsoleDevice(void) {
  int driver = iosDrvInstall((OS_FUNCPTR)console_create, (OS_FUNCPTR)console_remove,
                             (OS_FUNCPTR)console_open, (OS_FUNCPTR)console_close,
                             (OS_FUNCPTR)console_read, (OS_FUNCPTR)console_write,
                             (OS_FUNCPTR)console_ioctl);
  if (driver < 0) return ERROR;
  if (iosDevAdd(&console_device, "/tyCo/1", driver) != 0) return ERROR;
  /* The caller gets the result of the open, or ERROR when an earlier step failed. */
  return OS_open("/tyCo/1", OS_RDWR, 0);
}
