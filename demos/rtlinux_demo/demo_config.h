/* Host configuration of rtlinux_demo. */
#ifndef DEMO_CONFIG_H
#define DEMO_CONFIG_H

#define HOST_APP_NAME "RTLINUXDEMO"
#define HOST_HEAP_SIZE 1024000

#endif
