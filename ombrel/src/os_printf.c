/*
 * The layer's formatted output: a small formatting engine that hands every
 * character to a sink, the standard output sink and the buffer sink.
 * Output of one call by a task is not interleaved with other tasks' output,
 * also across processes (the system mutex "SYS_MUTEX").
 */
#include "os_private.h"

#include <stdarg.h>

UNSIGNED OS_Write_Char_To_Serial(CHAR c) {
  putchar((unsigned char)c);
  return 0;
}

UNSIGNED OS_Send_Character_To_Device(CHAR c) { return OS_Write_Char_To_Serial(c); }

/* The limit, counter and argument are ignored and the status is always 0, so device output is
   never cut short by this sink. */
static UNSIGNED device_sink(CHAR c, void *argument, INT limit, INT *counter) {
  (void)argument;
  (void)limit;
  (void)counter;
  OS_Send_Character_To_Device(c);
  return 0;
}

/* The argument is the address of the caller's write position, which moves forward one character
   per call while the text stays terminated. A limit of -1 turns counting off. */
UNSIGNED INT_OS_sprintf_Each_Char(CHAR c, void *argument, INT limit, INT *counter) {
  CHAR **position = (CHAR **)argument;
  if (limit != -1 && counter != NULL) {
    (*counter)++;
    /* The limit includes the terminator. With a limit of 4, three characters are stored and the
       fourth call brings the counter to 4 and is refused, so the text and its terminator fill
       exactly 4 bytes. */
    if (*counter >= limit) return OS_ERR_SIZE;
  }
  **position = c;
  (*position)++;
  **position = '\0';
  return 0;
}

/* A zero or negative count writes nothing and returns 0. Callers rely on this when they pass a
   width minus a length that may already exceed the width. */
UNSIGNED INT_OS_Rep_Char(CHAR c, int count, INT_OS_SINK sink, void *argument, INT limit,
                         INT *counter) {
  UNSIGNED st = 0;
  for (int i = 0; i < count; i++) {
    st = sink(c, argument, limit, counter);
    if (st != 0) return st;
  }
  return st;
}

UNSIGNED INT_OS_Do_Integer_Print(UINT64 value, int is_negative, int base, int width, int zero_pad,
                                 int upper, INT_OS_SINK sink, void *argument, INT limit,
                                 INT *counter) {
  CHAR digits[32];
  int n = 0;
  UINT64 v = value;
  /* Digits come out lowest first and are sent backwards at the end. Testing after the first pass
     makes a value of 0 print as one digit. */
  do {
    int d = (int)(v % (UINT64)base);
    digits[n++] = (CHAR)(d < 10 ? '0' + d : (upper ? 'A' : 'a') + d - 10);
    v /= (UINT64)base;
  } while (v != 0 && n < (int)sizeof digits);
  /* From here on width is the padding still owed, and it may be negative. */
  width -= n;
  UNSIGNED st = 0;
  /* The sign goes before zeros but after spaces. For -42 in width 5, two digits leave 3, the sign
     leaves 2, and the result is "-0042" with zeros or "  -42" with spaces. */
  if (zero_pad) {
    if (is_negative) {
      if ((st = sink('-', argument, limit, counter)) != 0) return st;
      width--;
    }
    if ((st = INT_OS_Rep_Char('0', width, sink, argument, limit, counter)) != 0) return st;
  } else if (is_negative) {
    width--;
    if ((st = INT_OS_Rep_Char(' ', width, sink, argument, limit, counter)) != 0) return st;
    if ((st = sink('-', argument, limit, counter)) != 0) return st;
  } else {
    if ((st = INT_OS_Rep_Char(' ', width, sink, argument, limit, counter)) != 0) return st;
  }
  while (n > 0)
    if ((st = sink(digits[--n], argument, limit, counter)) != 0) return st;
  return st;
}

enum { IN_TEXT, AFTER_PERCENT, IN_SPEC };

UNSIGNED INT_OS_Printf(const CHAR *format, INT_OS_SINK sink, void *argument, INT limit,
                       INT *counter, va_list arguments) {
  /* The system mutex is taken only when the caller is a task and the configuration exists;
     otherwise the text is written without it. A mutex abandoned by its holder still counts as
     taken and has to be released. */
  int locked = 0;
  if (INT_OS_Current_TCB() != NULL && System_Config != NULL) {
    uint32_t r = INT_OS_Wait(1, (void *const[]){&System_Config->mutex}, 0, OS_SUSPEND, 0);
    locked = r == HOST_WAIT_OBJECT_0 || r == HOST_WAIT_ABANDONED_0;
  }
  UNSIGNED st = 0;
  int state = IN_TEXT;
  int width = 0, precision = 0, dot = 0, zero = 0;
  /* A nonzero sink status ends the loop instead of returning, so the mutex release below is still
     reached. */
  for (const CHAR *f = format; *f && st == 0; f++) {
    CHAR c = *f;
    if (state == IN_TEXT) {
      if (c == '%') {
        state = AFTER_PERCENT;
        width = precision = dot = zero = 0;
      } else {
        st = sink(c, argument, limit, counter);
      }
      continue;
    }
    if (state == AFTER_PERCENT) {
      if (c == '%') {
        st = sink('%', argument, limit, counter);
        state = IN_TEXT;
        continue;
      }
      /* Only a zero directly after the percent sign selects zero padding; later zeros are width
         digits, as in "%010d". Any other character falls through and is handled as part of the
         specification in this same pass. */
      state = IN_SPEC;
      if (c == '0') {
        zero = 1;
        continue;
      }
    }
    /* in a specification */
    if (c == '.') {
      dot = 1;
    } else if (c >= '0' && c <= '9') {
      /* Precision digits are collected only to keep them out of the width; "%8.3d" prints like
         "%8d". */
      if (dot) precision = precision * 10 + (c - '0');
      else width = width * 10 + (c - '0');
    } else if (c == 'l') {
      /* every argument is 32 bits */
    } else {
      switch (c) {
      case 'd':
      case 'i': {
        int v = va_arg(arguments, int);
        /* Widening before the negation keeps the most negative int from overflowing: -2147483648
           gives the magnitude 2147483648. */
        UINT64 mag = v < 0 ? (UINT64)(-(int64_t)v) : (UINT64)v;
        st = INT_OS_Do_Integer_Print(mag, v < 0, 10, width, zero, 0, sink, argument, limit, counter);
        break;
      }
      case 'u':
        st = INT_OS_Do_Integer_Print(va_arg(arguments, unsigned int), 0, 10, width, zero, 0, sink,
                                     argument, limit, counter);
        break;
      case 'x':
      case 'X':
        st = INT_OS_Do_Integer_Print(va_arg(arguments, unsigned int), 0, 16, width, zero, c == 'X',
                                     sink, argument, limit, counter);
        break;
      case 'o':
        st = INT_OS_Do_Integer_Print(va_arg(arguments, unsigned int), 0, 8, width, zero, 0, sink,
                                     argument, limit, counter);
        break;
      case 'c': {
        CHAR ch = (CHAR)va_arg(arguments, int);
        st = INT_OS_Rep_Char(' ', width - 1, sink, argument, limit, counter);
        if (st == 0) st = sink(ch, argument, limit, counter);
        break;
      }
      case 's': {
        const CHAR *s = va_arg(arguments, const CHAR *);
        if (s == NULL) s = "(null)";
        st = INT_OS_Rep_Char(' ', width - (int)strlen(s), sink, argument, limit, counter);
        for (; st == 0 && *s; s++) st = sink(*s, argument, limit, counter);
        break;
      }
      /* An unknown conversion prints nothing and takes no argument from the list. */
      default:
        break;
      }
      state = IN_TEXT;
    }
  }
  (void)precision;
  if (locked) host_mutex_release(&System_Config->mutex);
  return st;
}

UNSIGNED OS_printf(const CHAR *format, ...) {
  if (format == NULL) return 0;
  va_list ap;
  va_start(ap, format);
  UNSIGNED st = INT_OS_Printf(format, device_sink, NULL, -1, NULL, ap);
  va_end(ap);
  return st;
}

UNSIGNED OS_sprintf(CHAR *buffer, const CHAR *format, ...) {
  if (buffer == NULL || format == NULL) return 0;
  /* Terminated up front, so a format that yields no characters leaves an empty string. */
  buffer[0] = '\0';
  CHAR *position = buffer;
  INT counter = 0;
  va_list ap;
  va_start(ap, format);
  /* With a limit of -1 nothing is cut off, so the caller's buffer must hold the whole text and its
     terminator. */
  UNSIGNED st = INT_OS_Printf(format, INT_OS_sprintf_Each_Char, &position, -1, &counter, ap);
  va_end(ap);
  return st;
}
