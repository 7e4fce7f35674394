/* The application of posix_demo. */
#ifndef APPLICATION_H
#define APPLICATION_H

/* The main thread: the semaphore test and the message test, for ever. */
void *px_main(void *argument);

#endif
