/*
 * The start-up skeleton of the OS demos and the hooks each demo supplies.
 */
#ifndef OS_MAIN_H
#define OS_MAIN_H

#include "ombrel.h"

/* Starts the layer with the demo's host configuration, runs the demo's
 * hook and parks the calling thread until the application ends. */
void OS_Main(void);

/* The demo's hook, called once the layer is up: starts the personality
 * and the first task. */
void OS_Library_Init(void);

#endif
