/* The application of rtlinux_demo. */
#ifndef APPLICATION_H
#define APPLICATION_H

/* The root thread: ten passes of a child thread, then the end. */
void *root_thread(void *argument);

#endif
