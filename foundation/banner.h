// Usage text, banner and host line shared by every tool.
#pragma once

struct version_struct {
  const char *clone_name;  // the compiler's name in identification lines
  const char *version;     // printed in the banner and recorded per source
};
extern const version_struct driver_version;

// "Usage: <tool> <synopsis>" on standard output, then the help file of the
// installation root, leaving out its comment lines (those beginning "/*").
// A help file that cannot be read is a fatal external error.
void print_usage(const char *tool, const char *synopsis, const char *help_name);

// The product banner on standard error; `no_release` leaves the release
// text out.
void _print_copyright(const char *tool, int no_release);

// The banner line with the host name, on standard error.
void print_host(const char *tool);
