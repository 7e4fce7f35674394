/*
 * A console device driver for the demo: its routines report what they are
 * asked to do.  InitConsoleDevice installs it as "/tyCo/1" and opens it.
 */
#include <stdio.h>

#include "ombrel.h"
#include "uitron_demo.h"

/* Provides driver routines with no hardware behind them: each prints a line, except console_write,
   which prints the caller's data. InitConsoleDevice depends on its order: installing yields the
   driver number that adding the device needs, and the device must exist before it is opened by
   name. */
static int console_create(void) {
  printf("\n\r Creating Console Device\n\r");
  return 0;
}

static int console_remove(void) {
  printf("\n\r Removing Console Device\n\r");
  return 0;
}

static int console_open(OS_DEV_HDR *device, const CHAR *path, int flags, int mode) {
  (void)device;
  (void)path;
  (void)flags;
  (void)mode;
  printf("\n\rOpening Console Device\n\r");
  return 0;
}

static int console_close(int fd) {
  (void)fd;
  printf("\n\rClosing Console Device\n\r");
  return 0;
}

static int console_read(int fd, CHAR *buffer, int length) {
  (void)fd;
  (void)buffer;
  (void)length;
  printf("\n\rReading Console Device\n\r");
  return 0;
}

static int console_write(int fd, const CHAR *buffer, int length) {
  (void)fd;
  /* A missing buffer or a length of zero or less counts as nothing written. */
  if (buffer == NULL || length <= 0) return 0;
  /* The precision bounds the output, so the buffer needs no terminator. */
  printf("%.*s", length, buffer);
  return length;
}

static int console_ioctl(int fd, int function, int argument) {
  (void)fd;
  (void)function;
  (void)argument;
  printf("\n\rI/O Control Console Device\n\r");
  return 0;
}

static OS_DEV_HDR console_device;

int InitConsoleDevice(void) {
  int driver = OS_Driver_Install(console_create, console_remove, console_open, console_close,
                                 console_read, console_write, console_ioctl);
  /* A negative number means the installation failed, and no device is added. */
  if (driver < 0) return -1;
  if (OS_Device_Add(&console_device, "/tyCo/1", driver) != 0) return -1;
  return OS_open("/tyCo/1", OS_RDWR, 0);
}
