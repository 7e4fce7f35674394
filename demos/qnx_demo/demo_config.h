/* Host configuration of qnx_demo. */
#ifndef DEMO_CONFIG_H
#define DEMO_CONFIG_H

#define HOST_APP_NAME "QNXDEMO"
#define HOST_HEAP_SIZE 102400000

#endif
