/*
 * posix_demo: three threads share a semaphore, then a sender and a
 * receiver pass ten messages through a message queue; for ever.
 */
#include "ombrel_posix.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "application.h"

/* Alternates between two tests in an endless loop. For each test px_main creates the shared
   object, starts the threads that use it and joins them before it destroys the object. The
   semaphore and the queue descriptor are file-level variables that px_main sets before it starts
   the threads that read them. If sem_init or mq_open fails, px_main returns and the loop ends. */
#define MQ_NAME_1 "/msg1"
#define MSG_SIZE 128
#define MSG_COUNT 10
#define SEM_THREADS 3

static sem_t semaphore;
static mqd_t mq_1;

static const char *const msg_table[30] = {
    "msg test 1",  "msg test 2",  "msg test 3",  "msg test 4",  "msg test 5",  "msg test 6",
    "msg test 7",  "msg test 8",  "msg test 9",  "msg test 10", "msg test 11", "msg test 12",
    "msg test 13", "msg test 14", "msg test 15", "msg test 16", "msg test 17", "msg test 18",
    "msg test 19", "msg test 20", "msg test 21", "msg test 22", "msg test 23", "msg test 24",
    "msg test 25", "msg test 26", "msg test 27", "msg test 28", "msg test 29", "msg test 30"};

/* Each row is MSG_SIZE bytes because mq_receive needs a buffer at least as large as the queue's
   message size. The loop fills rows 0 to 9, and the next pass overwrites them. */
static char receive_table[20][MSG_SIZE];

static void *semaphore_thread_entry(void *argument) {
  int id = (int)(intptr_t)argument;
  printf("entering semaphore_thread_entry %i\r\n", id);
  for (int i = 0; i < 10; i++) {
    /* The semaphore starts at 1, so one thread at a time gets past this wait. Three threads with
       ten turns of 0.2 s each take at least about 6 s. */
    sem_wait(&semaphore);
    printf("task %i has the semaphore\r\n", id);
    usleep(200000);
    printf("task %i is releasing the semaphore\r\n", id);
    sem_post(&semaphore);
  }
  printf("exiting semaphore_thread_entry %i\r\n", id);
  return NULL;
}

static void *send_entry(void *argument) {
  int id = (int)(intptr_t)argument;
  printf("entering send_entry %i\r\n", id);
  for (int i = 0; i < MSG_COUNT; i++) {
    char message[MSG_SIZE];
    usleep(100000);
    /* All 128 bytes are sent, so the buffer is cleared first; strncpy then leaves at least the
       last byte zero. */
    memset(message, 0, sizeof message);
    strncpy(message, msg_table[i], sizeof message - 1);
    /* The index doubles as the priority. If messages 0 and 1 are both queued, mq_receive takes
       "msg test 2" first, so the receiving order can differ from the sending order. */
    if (mq_send(mq_1, message, MSG_SIZE, (unsigned)i) != 0) {
      printf("mq_send doesn't return success \r");
      pthread_exit((void *)1);
    }
    printf("[%d] send '%s' in thread send_entry %i. \r\n", i, message, id);
  }
  printf("exiting send_entry %i\r\n", id);
  pthread_exit((void *)0);
}

static void *receive_entry(void *argument) {
  (void)argument;
  printf("entering receive_entry\r");
  for (int i = 0; i < MSG_COUNT; i++) {
    usleep(100000);
    if (mq_receive(mq_1, receive_table[i], MSG_SIZE, NULL) < 0) {
      printf("mq_receive doesn't return success \r");
      pthread_exit((void *)1);
    }
    receive_table[i][MSG_SIZE - 1] = '\0';
    printf("[%d] receive '%s' in thread receive. \r\n", i, receive_table[i]);
  }
  printf("exiting receive_entry\r");
  pthread_exit((void *)0);
}

void *px_main(void *argument) {
  (void)argument;
  for (;;) {
    printf("\n\n\n\n++++ Semaphore Test ++++\n\n\n\n");
    if (sem_init(&semaphore, 1, 1) != 0) {
      printf("sem_init didn't return success ");
      return NULL;
    }
    pthread_t threads[SEM_THREADS];
    /* The index travels inside the pointer value itself, so no variable has to outlive the loop. */
    for (int i = 0; i < SEM_THREADS; i++)
      pthread_create(&threads[i], NULL, semaphore_thread_entry, (void *)(intptr_t)i);
    for (int i = 0; i < SEM_THREADS; i++) pthread_join(threads[i], NULL);
    sem_destroy(&semaphore);

    printf("\n\n\n\n++++ Message Test ++++\n\n\n\n");
    sleep(1);
    /* The queue holds MSG_COUNT messages, so the sender can finish its run even if nothing has
       been received yet. */
    struct mq_attr attributes = {0, MSG_COUNT, MSG_SIZE, 0};
    mq_1 = mq_open(MQ_NAME_1, O_CREAT | O_RDWR, 0777, &attributes);
    if (mq_1 == (mqd_t)-1) {
      printf("mq_open doesn't return success ");
      return NULL;
    }
    pthread_t sender, receiver;
    pthread_create(&sender, NULL, send_entry, (void *)(intptr_t)0);
    pthread_create(&receiver, NULL, receive_entry, NULL);
    pthread_join(sender, NULL);
    pthread_join(receiver, NULL);
    mq_close(mq_1);
    /* Removing the name lets the next pass create a fresh queue. */
    mq_unlink(MQ_NAME_1);
  }
}
