/*
 * The console device driver of ombrel_demo: routines that report what is
 * asked of them, and InitConsoleDevice, which installs the driver, adds
 * the device "/tyCo/1" and opens it.  The demo itself does not use it.
 */
#include "ombrel.h"

#include <stdio.h>

#define CONSOLE_NAME "/tyCo/1"

int InitConsoleDevice(void);

static OS_DEV_HDR console_device;

static int console_create(OS_DEV_HDR *device, const char *name, int mode) {
  (void)device, (void)name, (void)mode;
  OS_printf("\n\r Creating Console Device\n\r");
  return 0;
}

static int console_remove(OS_DEV_HDR *device, const char *name) {
  (void)device, (void)name;
  OS_printf("\n\r Removing Console Device\n\r");
  return 0;
}

static int console_open(OS_DEV_HDR *device, const char *name, int flags, int mode) {
  (void)device, (void)name, (void)flags, (void)mode;
  OS_printf("\n\rOpening Console Device\n\r");
  return 0;
}

static int console_close(int value) {
  (void)value;
  OS_printf("\n\rClosing Console Device\n\r");
  return 0;
}

static int console_read(int value, char *buffer, int length) {
  (void)value, (void)buffer, (void)length;
  OS_printf("\n\rReading Console Device\n\r");
  return 0;
}

static int console_write(int value, const char *buffer, int length) {
  (void)value;
  if (buffer == NULL || length <= 0) return 0;
  printf("%.*s", length, buffer);
  return length;
}

static int console_ioctl(int value, int function, int argument) {
  (void)value, (void)function, (void)argument;
  OS_printf("\n\rI/O Control Console Device\n\r");
  return 0;
}

int InitConsoleDevice(void) {
  int driver = OS_Driver_Install(console_create, console_remove, console_open, console_close,
                                 console_read, console_write, console_ioctl);
  if (driver < 0) return -1;
  if (OS_Device_Add(&console_device, CONSOLE_NAME, driver) != 0) return -1;
  return OS_open(CONSOLE_NAME, OS_RDWR, 0);
}
