// qxref's command line and order of work.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "diag.h"
#include "filekind.h"
#include "heap.h"
#include "host.h"
#include "lf.h"
#include "msgrec.h"
#include "options.h"
#include "search.h"
#include "status.h"
#include "xref_html.h"
#include "qxref.h"

// Carries one run from the switches to the exit code. The text path prints the numbered source,
// gets a table, runs process_info, numbers the external files and prints the names. The HTML path
// builds a tree from the source and the library's table, then writes it as a page and an outline.
// The steps pass data through the globals below, so xref_table and the external names must be set
// before the printing steps. Once the source is open, each exit goes through finish.
const char *xr_source_file_name = nullptr;
const char *short_source_file_name = nullptr;
int source_file = -1;
FILE *xref_file = nullptr;
const char *xref_file_name = nullptr;
FILE *listing_file = nullptr;
bool use_line_col = false;
bool standalone = false;
xref_info_struct *xref_table = nullptr;
char *ext_file_names[256] = {};
bool ext_file_referenced[256] = {};
int ext_file_number[256] = {};
int num_ext_file_names = 0;

namespace {

constexpr int QXREF_FAIL = 255;

// Closes whatever the run has opened so far, so it can be called from any stage after the source
// is open. Standard output is flushed but left open. The heap goes last; file names copied into
// it, such as the one given to -lf, must not be used afterwards.
void finish(heap_struct *heap) {
  if (source_file >= 0) close(source_file);
  source_file = -1;
  if (xref_file != nullptr) std::fclose(xref_file);
  xref_file = nullptr;
  if (listing_file != nullptr && listing_file != stdout) std::fclose(listing_file);
  std::fflush(stdout);
  mr_return_heap(heap);
}

// Looks the source up by its short name first, then by the path as given. If neither is known, the
// count is 0 and the listing prints blank names for its external files. The flags are cleared
// here, so this must run before qxref_main marks the referenced files.
void read_ext_names(lib_info_struct *lib) {
  source_info_struct *s = lti_lib_source_info(short_source_file_name, lib);
  if (s == nullptr) s = lti_lib_source_info(xr_source_file_name, lib);
  num_ext_file_names = s != nullptr ? get_ext_file_names(s, ext_file_names) : 0;
  for (int i = 0; i < 256; ++i) ext_file_referenced[i] = false;
}

// The library's table of the source, read with its names and needed units.
bool read_library_table(lib_info_struct *lib) {
  lti_set_current_lib(lib);
  // A library that is already current is kept; this fills in only an empty setting.
  if (brs_current_lib == nullptr) brs_current_lib = lib;
  if (!brs_info_files_read(lib)) brs_setup_info_files(lib);
  if (!xref_read_file(lib, xr_source_file_name, nullptr)) {
    external_err(false, "qxref: Unable to open xref file for %s", xr_source_file_name);
    return false;
  }
  source_info_struct *s = lti_path_source_info(xr_source_file_name, lib);
  // A source without an entry and an entry without a table end the same way, with the message used
  // for a failed read. On false the caller still has to call finish.
  xref_table = s != nullptr ? lti_source_xref(s) : nullptr;
  if (xref_table == nullptr) {
    external_err(false, "qxref: Unable to open xref file for %s", xr_source_file_name);
    return false;
  }
  return true;
}

}  // namespace

// Returns 0 or QXREF_FAIL. argv[1] is taken as the source whatever it looks like, so switches are
// read from argv[2] on.
int qxref_main(int argc, char **argv) {
  heap_struct *heap = mr_new_heap();
  listing_file = stdout;
  if (argc < 2 || argv[1] == nullptr || argv[1][0] == '\0') {
    external_err(false, "qxref: No source file given (usage: qxref source [-lf file] [-lfd] [-html] [-stahtml] [-xlc])");
    mr_return_heap(heap);
    return QXREF_FAIL;
  }
  xr_source_file_name = argv[1];
  short_source_file_name = extract_file_name(xr_source_file_name);

  bool bad = false, html = false, lfd = false;
  const char *lf_name = nullptr;
  // The loop goes on after a bad switch, so one run reports all of them before it gives up.
  for (int i = 2; i < argc; ++i) {
    const char *a = argv[i];
    if (a[0] != '-') {
      external_err(false, "qxref: Expected switch; got %s", a);
      bad = true;
    } else if (std::strcmp(a + 1, "lf") == 0) {
      if (i + 1 >= argc) {
        external_err(false, "qxref: Filename must follow -lf switch.");
        bad = true;
      } else {
        // The next argument is taken as the name even if it starts with a dash. Clearing lfd lets
        // the later switch win: "-lfd -lf a" writes to a, while "-lf a -lfd" uses the derived
        // name.
        lf_name = mr_strdup(heap, argv[++i]);
        lfd = false;
      }
    } else if (std::strcmp(a + 1, "lfd") == 0) {
      lfd = true;
    } else if (std::strcmp(a + 1, "html") == 0) {
      html = true;
    } else if (std::strcmp(a + 1, "stahtml") == 0) {
      html = true;
      standalone = true;
      use_line_col = true;
    } else if (std::strcmp(a + 1, "xlc") == 0) {
      use_line_col = true;
    } else {
      external_err(false, "qxref: Unrecognized switch: -%s", a + 1);
      bad = true;
    }
  }
  if (bad) {
    mr_return_heap(heap);
    return QXREF_FAIL;
  }

  source_file = open(xr_source_file_name, O_RDONLY);
  if (source_file < 0) {
    external_err(false, "qxref: Unable to open source file: %s", xr_source_file_name);
    mr_return_heap(heap);
    return QXREF_FAIL;
  }
  start_msg_recording("qxref");
  cdrv_init_opt_defaults(&cdrv_opts);
  // This has to follow the call that sets the defaults, which would otherwise overwrite both
  // options.
  if (use_line_col) {
    cdrv_opts.use_xr_line_col = 1;
    cdrv_opts.use_xrn_info = 1;
  }

  lib_info_struct *lib = lti_open_library(lti_current_directory());
  lti_set_current_lib(lib);
  const char *listing_name = lf_name;
  if (lfd) listing_name = derivative_string_filename(short_source_file_name, lib, Qxref, heap);

  xref_file_name = derivative_string_filename(short_source_file_name, lib, Xref, heap);
  // Only the character-offset text listing reads from this stream, but the other modes also stop
  // here if the file cannot be opened.
  xref_file = std::fopen(xref_file_name, "rb");
  if (xref_file == nullptr) {
    external_err(false, "qxref: Unable to open xref file for reading: %s", xref_file_name);
    finish(heap);
    return QXREF_FAIL;
  }
  if (listing_name != nullptr) {
    FILE *f = std::fopen(listing_name, "w");
    if (f == nullptr) {
      external_err(false, "qxref: Unable to open qxreflisting file for writing: %s", listing_name);
      finish(heap);
      return QXREF_FAIL;
    }
    if (html)
      std::fclose(f);  // named by -lf or -lfd: created, left empty
    else
      listing_file = f;
  }

  if (!html) {
    list_src_file();
    std::fputs("\n\n", listing_file);
    // Static storage keeps the table valid for as long as the global xref_table points to it.
    static xref_info_struct direct_table;
    if (use_line_col) {
      if (!read_library_table(lib)) {
        finish(heap);
        return QXREF_FAIL;
      }
    } else {
      xref_table = &direct_table;
      // The last argument asks for absolute positions. They carry no line numbers, which is why
      // the line positions are loaded below in this branch and not in the line/column one.
      if (!xref_read_arrays(xref_file, xref_table, true)) {
        finish(heap);
        return QXREF_FAIL;
      }
      xref_link_local_completions(xref_table);
      get_src_line_positions();
      reset_src_line_walk();
    }
    read_ext_names(lib);
    process_info();
    for (uint32_t i = 1; i <= xref_table->num_ext_syms_ref; ++i) {
      // Entries count from 1. The test below keeps a larger file number from indexing past the
      // 256-element arrays.
      int f = xref_table->external_symbol_table[i].ext_src_file;
      if (f <= 255) ext_file_referenced[f] = true;
    }
    int shown = 0;
    // Referenced files get consecutive numbers in index order: if only 3 and 7 are referenced,
    // they become 1 and 2, and the rest stay 0. Index 0 is left out.
    for (int j = 1; j < 256; ++j) ext_file_number[j] = ext_file_referenced[j] ? ++shown : 0;
    print_xref_listing();
    std::fputc('\n', listing_file);
    // A referenced file with no known name still gets its line, with the name blank, so the
    // numbering has no gaps.
    for (int j = 1; j < 256; ++j)
      if (ext_file_referenced[j])
        std::fprintf(listing_file, "    File #%d %s\n", ext_file_number[j],
                     j <= num_ext_file_names && ext_file_names[j] != nullptr ? ext_file_names[j] : "");
    finish(heap);
    return 0;
  }

  const char *page_name = derivative_string_filename(short_source_file_name, lib, Qxref_HTML, heap);
  const char *outline_name = derivative_string_filename(short_source_file_name, lib, Qxref_HTML_Outline, heap);
  FILE *page = std::fopen(page_name, "w");
  if (page == nullptr) {
    external_err(false, "qxref: Unable to open qxreflisting file for writing: %s", page_name);
    finish(heap);
    return QXREF_FAIL;
  }
  // From here finish closes the page through listing_file. The outline and the input stream are
  // locals, so each exit below must close those that are open.
  listing_file = page;
  FILE *outline = std::fopen(outline_name, "w");
  if (outline == nullptr) {
    external_err(false, "qxref: Unable to open qxreflisting file for writing: %s", outline_name);
    finish(heap);
    return QXREF_FAIL;
  }
  FILE *in = std::fopen(xr_source_file_name, "r");
  if (in == nullptr) {
    external_err(false, "qxref: Unable to open source file: %s", xr_source_file_name);
    std::fclose(outline);
    finish(heap);
    return QXREF_FAIL;
  }
  // HTML takes its table from the library whether or not line/column mode was asked for.
  if (!read_library_table(lib)) {
    std::fclose(in);
    std::fclose(outline);
    finish(heap);
    return QXREF_FAIL;
  }
  read_ext_names(lib);
  xr_tree_ptr tree = build_tree(in, xref_table);
  std::fclose(in);
  get_src_line_positions();
  reset_src_line_walk();
  print_xr_tree(tree, page, xr_source_file_name, xref_table, lib, ext_file_names, num_ext_file_names);
  print_xr_outline(tree, outline, xr_source_file_name, xref_table);
  std::fclose(outline);
  finish(heap);
  return 0;
}
