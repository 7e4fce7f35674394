/*
 * Prints a tool's usage text, with help read from a file under root_dir, and its version banners.
 * Usage goes to stdout and banners to stderr, with stdout flushed first so that the two streams
 * appear in order.
 */
#include "banner.h"

#include <cstdio>
#include <cstring>

#include "config.h"
#include "diag.h"
#include "host.h"

const version_struct driver_version = {"qcomp", "4.041"};

void print_usage(const char *tool, const char *synopsis, const char *help_name) {
  printf("Usage: %s %s\n", tool, synopsis);
  char path[HOST_MAX_PATH];
  full_path_name(root_dir, help_name, path);
  FILE *help = fopen(path, "r");
  if (!help) {
    // Puts the usage line out before the error is reported.
    fflush(stdout);
    external_err(true, "unable to read help file %s", path);
  }
  // Pieces of at most 89 characters, as read by line: a piece that begins
  // a comment is left out.
  char piece[90];
  while (fgets(piece, sizeof piece, help)) {
    if (strncmp(piece, "/*", 2) == 0) continue;
    fputs(piece, stdout);
  }
  fclose(help);
  fflush(stdout);
}

void _print_copyright(const char *tool, int no_release) {
  fflush(stdout);
  // The release number is shown only if it is non-null, not empty and not suppressed by the
  // caller.
  if (release_number && release_number[0] && !no_release)
    fprintf(stderr, "%s:  %s %s (%s)\n    %s\n", product_name, tool, driver_version.version,
            release_number, copyright_notice);
  else
    fprintf(stderr, "%s:  %s %s\n    %s\n", product_name, tool, driver_version.version,
            copyright_notice);
}

void print_host(const char *tool) {
  fflush(stdout);
  fprintf(stderr, "%s:  %s %s (%s) %s\n", product_name, tool, driver_version.version,
          release_number ? release_number : "", host_name_string());
}
