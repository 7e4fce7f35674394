/* Host configuration of the VRTX demo: the layer's defaults throughout. */
#ifndef DEMO_CONFIG_H
#define DEMO_CONFIG_H

#define HOST_APP_NAME "VRTXDEMO"
#define HOST_HEAP_SIZE 1024000

#endif
