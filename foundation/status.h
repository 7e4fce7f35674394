// Exit statuses shared by every tool of the system.
#pragma once

enum exit_status {
  STATUS_FAIL = -1,      // 255 as a byte: errors found, or a fatal external error
  STATUS_OK = 0,
  STATUS_QUIT = 1,       // usage printed, nothing to do
  STATUS_WARN = 4,       // warnings only
  STATUS_ERROR = 5,      // errors (a back end's status)
  STATUS_FATAL = 6,
  STATUS_ABORT = 11,     // a fatal internal error in the front end
  STATUS_FAIL_LINK = 32  // a failed link
};
