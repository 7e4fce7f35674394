/* The application of qnx_demo. */
#ifndef APPLICATION_H
#define APPLICATION_H

/* The root thread: atomic operations and a child thread, for ever. */
void *Root_Thread(void *argument);

#endif
