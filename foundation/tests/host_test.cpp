// Tests of the host layer: time-stamp comparison, path names, file
// operations, child processes, start-up state, restarting and host memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "diag.h"
#include "heap.h"
#include "host.h"
#include "host_tmpdir.h"
#include "status.h"
#include "util.h"

namespace {

// Exercises the host layer through its real effects: files in temporary directories, child
// processes started from the testbin folder, and the global directory and memory-buffer variables.
// Process tests go through run, which builds an argument vector and hands it to runprocess.
// Start-up and restart tests go through run_probe, which also controls the OSTREL variable and
// collects both output streams of the probe. The directory variables and the memory buffer are
// shared by the whole test process, so a test that changes directories restores them, and the
// memory test works with differences from a starting count.
const std::string testbin = OSTREL_TESTBIN_DIR;
const std::string child = testbin + "/host_child";

// A null-terminated argument vector that owns its strings.
struct Argv {
  std::vector<std::string> words;
  // Points into the strings of words, so words must not change after construction, and copying an
  // Argv would leave the copy pointing at the original's strings.
  std::vector<char *> ptrs;
  Argv(std::initializer_list<std::string> w) : words(w) {
    // Takes the addresses from the member words, not from w, whose strings are const and gone once
    // the caller's full expression ends.
    for (auto &s : words) ptrs.push_back(s.data());
    ptrs.push_back(nullptr);
  }
  char **get() { return ptrs.data(); }
};

// A null in or out asks for no redirection of that stream; mode matters only for out, "w" to
// truncate and "a" to append.
int run(std::initializer_list<std::string> words, const char *in = nullptr, const char *out = nullptr,
        const char *mode = "w", bool verbose = false) {
  // A named local keeps the strings alive until runprocess has returned.
  Argv argv(words);
  return runprocess(argv.get(), in, out, mode, verbose);
}

// Saves and restores the global installation directories around a test.
struct SavedBinDir {
  // Copied when the object is constructed, so declare it before the test touches _bin_dir. The
  // other directory variables are not covered.
  std::string bin = _bin_dir;
  // Runs on early return as well, so a failing ASSERT_ still leaves the directory restored for
  // later tests.
  ~SavedBinDir() { std::strcpy(_bin_dir, bin.c_str()); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Time stamps
// ---------------------------------------------------------------------------

TEST(HostCompareTimes, HalfHourShiftsWithinTwoSecondsUpToADayAreEqual) {
  // A positive result means left is newer. Near one half hour, 1798 to 1802 count as equal while
  // 1797 and 1803 do not. The day is a hard limit: 86400 is equal, but 86401 is not, although it
  // lies within two seconds of it, and neither is 88200, an exact 49 half hours.
  struct Case {
    int64_t difference;
    int expected;  // left = 1000000 + difference against right = 1000000
  } cases[] = {
      {0, 0},      {2, 0},     {3, 1},      {-3, -1},    {1800, 0},   {1799, 0}, {1798, 0},
      {1797, 1},   {1802, 0},  {1803, 1},   {3600, 0},   {3603, 1},   {-3600, 0}, {86400, 0},
      {86401, 1},  {88200, 1}, {90000, 1},  {-90000, -1}, {100, 1},
  };
  // The base is not a multiple of 1800, so the equal cases depend on the difference alone, and it
  // is large enough to keep left positive at -90000.
  for (const Case &c : cases)
    EXPECT_EQ(compare_times(1000000 + c.difference, 1000000), c.expected) << "difference " << c.difference;
}

// ---------------------------------------------------------------------------
// Path names
// ---------------------------------------------------------------------------

TEST(HostPaths, ExtractFileNameAndPath) {
  // The directory loses its trailing slash, doubled slashes and "." parts, but the root stays "/".
  // A path ending in a slash has an empty name and is all directory.
  struct Case {
    const char *path, *name, *dir;
  } cases[] = {
      {"a/b/c.ada", "c.ada", "a/b"}, {"c.ada", "c.ada", ""},     {"a//b.ada", "b.ada", "a"},
      {"x/./b.ada", "b.ada", "x"},    {"./b.ada", "b.ada", ""},   {"/b.ada", "b.ada", "/"},
      {"/usr/lib/", "", "/usr/lib"},  {"a/b/", "", "a/b"},
  };
  char buffer[HOST_MAX_PATH];
  for (const Case &c : cases) {
    EXPECT_STREQ(extract_file_name(c.path), c.name) << c.path;
    EXPECT_STREQ(extract_file_path(c.path, buffer), c.dir) << c.path;
  }
}

TEST(HostPaths, FullPathName) {
  // Exactly one slash joins the parts, whether or not dir ends in one. A null or empty dir gives
  // the bare name, and an absolute name overrides dir.
  struct Case {
    const char *dir, *name, *expected;
  } cases[] = {
      {"lib", "a.ada", "lib/a.ada"}, {"lib/", "a.ada", "lib/a.ada"}, {"", "a.ada", "a.ada"},
      {nullptr, "a.ada", "a.ada"},   {"lib", "/abs/a.ada", "/abs/a.ada"}, {"/", "a.ada", "/a.ada"},
  };
  char buffer[HOST_MAX_PATH];
  for (const Case &c : cases) EXPECT_STREQ(full_path_name(c.dir, c.name, buffer), c.expected);
}

TEST(HostPathsDeathTest, OverlongResultIsAFatalErrorNotATruncation) {
  // The directory alone has as many characters as the buffer has bytes, leaving no room even for
  // the terminating null.
  std::string dir(HOST_MAX_PATH, 'd');
  char buffer[HOST_MAX_PATH];
  // The call runs in a child process, so its exit does not end the test program.
  EXPECT_EXIT(full_path_name(dir.c_str(), "a.ada", buffer), testing::ExitedWithCode(255), "Path name too long");
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

TEST(HostFiles, ExistsDirectoryAndModificationTime) {
  HostTmpDir tmp;
  std::string f = tmp / "f.ada";
  host_write_file(f, "x");
  EXPECT_TRUE(file_exists(f.c_str()));
  EXPECT_FALSE(file_exists((tmp / "missing").c_str()));
  EXPECT_TRUE(is_directory(tmp.path().c_str()));
  EXPECT_FALSE(is_directory(f.c_str()));
  EXPECT_FALSE(is_directory((tmp / "missing").c_str()));
  // A missing file yields time 0, not a negative error value.
  EXPECT_EQ(file_last_mod_time((tmp / "missing").c_str()), 0);
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  // The margin allows for time passing between the write and the clock reading.
  EXPECT_LE(std::llabs(file_last_mod_time(f.c_str()) - now), 5);
}

TEST(HostFiles, RemoveFileReportsFailureOnlyWhenVerbose) {
  HostTmpDir tmp;
  std::string f = tmp / "f.o";
  host_write_file(f, "x");
  testing::internal::CaptureStderr();
  // Removes the file and announces it. The third call announces again and then fails, because the
  // announcement comes before the attempt.
  remove_file(f.c_str(), true);
  remove_file(f.c_str(), false);  // already gone: silent
  remove_file(f.c_str(), true);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(file_exists(f.c_str()));
  // The exact comparison also proves the middle call silent: two announcements and one error are
  // all that may appear.
  EXPECT_EQ(err, "removing '" + f + "'\nremoving '" + f + "'\nError: Cannot unlink '" + f + "'\n");
}

TEST(HostFiles, MoveFileReplacesTargetAndSkipsSameName) {
  HostTmpDir tmp;
  std::string from = tmp / "new.lib", to = tmp / "ADA.LIB";
  host_write_file(from, "new");
  host_write_file(to, "old");
  testing::internal::CaptureStderr();
  move_file(from.c_str(), to.c_str(), true);
  // Names the target with an extra "/./", so the no-op is found only if the names are not compared
  // as plain text.
  std::string same = tmp.path() + "/./ADA.LIB";
  move_file(to.c_str(), same.c_str(), true);
  // Verbose is off, yet the error is still expected below, unlike with remove_file, where a quiet
  // failure prints nothing.
  move_file((tmp / "missing").c_str(), to.c_str(), false);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(host_read_file(to), "new");  // a failed move leaves the target alone
  EXPECT_FALSE(file_exists(from.c_str()));
  EXPECT_NE(err.find("moving '" + from + "' to '" + to + "'\n"), std::string::npos) << err;
  EXPECT_NE(err.find("move_file('" + to + "', '" + same + "') is no-op\n"), std::string::npos) << err;
  EXPECT_NE(err.find("Error: Error moving '" + tmp.path() + "/missing' to '" + to + "'\n"), std::string::npos) << err;
}

TEST(HostFiles, FilesAreSameComparesDeviceAndInode) {
  HostTmpDir tmp;
  std::string a = tmp / "a.ada", b = tmp / "b.ada", link = tmp / "link.ada";
  host_write_file(a, "a");
  host_write_file(b, "b");
  // A hard link is a second name for the same inode. The next check is meaningless without it,
  // hence ASSERT_.
  ASSERT_EQ(::link(a.c_str(), link.c_str()), 0);
  EXPECT_TRUE(files_are_same(a.c_str(), link.c_str()));
  // Climbs to the parent and comes back through the directory's own name, giving a different text
  // for the same file.
  EXPECT_TRUE(files_are_same(a.c_str(), (tmp.path() + "/../" + std::filesystem::path(tmp.path()).filename().string() + "/a.ada").c_str()));
  EXPECT_FALSE(files_are_same(a.c_str(), b.c_str()));
  EXPECT_FALSE(files_are_same(a.c_str(), (tmp / "missing").c_str()));

  // Two file systems whose roots carry the same inode number.
  struct stat p, s;
  // The last check has force only if both roots share an inode number on different devices;
  // otherwise the rest of the test is skipped.
  if (stat("/proc", &p) != 0 || stat("/sys", &s) != 0 || p.st_ino != s.st_ino || p.st_dev == s.st_dev)
    GTEST_SKIP() << "no two mounts with equal root inodes";
  // Comparing inode numbers alone would call these two the same.
  EXPECT_FALSE(files_are_same("/proc", "/sys"));
}

// The test creates none of these files, so the answer has to come from the names alone, unlike
// files_are_same.
TEST(HostFiles, SameFilenameComparesNormalisedNames) {
  EXPECT_TRUE(same_filename("a/./b.ada", "a/b.ada"));
  EXPECT_TRUE(same_filename("./b.ada", "b.ada"));
  EXPECT_TRUE(same_filename("a/x/../b.ada", "a/b.ada"));
  EXPECT_FALSE(same_filename("A.ada", "a.ada"));  // names stay case-sensitive
  EXPECT_FALSE(same_filename("a/b.ada", "b.ada"));
}

// ---------------------------------------------------------------------------
// Child processes
// ---------------------------------------------------------------------------

TEST(HostRunprocess, ReturnsTheChildsExitByteSigned) {
  EXPECT_EQ(run({child, "exit", "0"}), 0);
  EXPECT_EQ(run({child, "exit", "4"}), STATUS_WARN);
  EXPECT_EQ(run({child, "exit", "32"}), STATUS_FAIL_LINK);
  // Byte 255 is read as signed, 255 - 256 = -1, while 4 and 32 come through unchanged.
  EXPECT_EQ(run({child, "exit", "255"}), STATUS_FAIL);
}

TEST(HostRunprocess, RedirectsInputAndOutputTruncatingOrAppending) {
  HostTmpDir tmp;
  std::string in = tmp / "in.txt", out = tmp / "out.txt";
  host_write_file(in, "line one\nline two\n");
  // These 29 bytes outlast the 18 written next, so without truncation an 11-byte tail would
  // remain.
  host_write_file(out, "old contents that are longer\n");
  EXPECT_EQ(run({child, "cat"}, in.c_str(), out.c_str(), "w"), 0);
  EXPECT_EQ(host_read_file(out), "line one\nline two\n");
  EXPECT_EQ(run({child, "echo", "more"}, nullptr, out.c_str(), "a"), 0);
  EXPECT_EQ(host_read_file(out), "line one\nline two\nmore\n");
  // A missing output file is created.
  std::string fresh = tmp / "fresh.txt";
  EXPECT_EQ(run({child, "echo", "x"}, nullptr, fresh.c_str(), "w"), 0);
  EXPECT_EQ(host_read_file(fresh), "x\n");
}

TEST(HostRunprocess, StdoutAndStderrNamesStandForTheCallersStreams) {
  HostTmpDir tmp(true);
  // The capture redirects the file descriptor itself, so output from a child that inherits it is
  // caught too.
  testing::internal::CaptureStdout();
  EXPECT_EQ(run({child, "echo", "to-out"}, nullptr, stdout_name, "w"), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "to-out\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(run({child, "echo", "to-err"}, nullptr, stderr_name, "w"), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "to-err\n");
  // Relative names look in the working directory: a file there would mean the special name had
  // been opened as an ordinary path.
  EXPECT_FALSE(file_exists("stdout"));
  EXPECT_FALSE(file_exists("stderr"));
}

TEST(HostRunprocess, ChildKilledBySignalIsReported) {
  testing::internal::CaptureStderr();
  // Signal 9 cannot be caught or ignored, so host_child never reaches its return of 99.
  int rc = run({child, "signal", "9"});
  std::string err = testing::internal::GetCapturedStderr();
  // The same value as for exit byte 255, so only the message on standard error tells the two
  // apart.
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(err, child + ": internal error caused program to abort with signal 9\n");
}

TEST(HostRunprocess, SetupFailuresEndTheChildWith255) {
  HostTmpDir tmp;
  std::string missing = tmp / "missing.txt";
  testing::internal::CaptureStderr();
  // Three separate failures: an input file that is missing, an output directory that is missing,
  // and a program that is missing. All give -1, so the messages checked below identify the cause.
  int rc_in = run({child, "cat"}, missing.c_str(), nullptr);
  int rc_out = run({child, "echo"}, nullptr, (tmp / "no/such/dir/out").c_str(), "w");
  int rc_exec = run({tmp / "no-program"});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc_in, -1);
  EXPECT_EQ(rc_out, -1);
  EXPECT_EQ(rc_exec, -1);
  EXPECT_NE(err.find("Can't open " + missing + ": No such file or directory\n"), std::string::npos) << err;
  EXPECT_NE(err.find("Can't open " + tmp.path() + "/no/such/dir/out: "), std::string::npos) << err;
  EXPECT_NE(err.find("Can't execute " + tmp.path() + "/no-program: "), std::string::npos) << err;
}

TEST(HostRunprocess, BareProgramNameResolvesInBinDirectoryOnly) {
  // Must come before the first strcpy into _bin_dir, since it saves the value it finds.
  SavedBinDir saved;
  HostTmpDir tmp(true);
  // A program of that name in the working directory is never run.
  std::filesystem::copy_file(child, tmp / "host_child");
  // This directory is never created, so the lookup has to fail there.
  std::strcpy(_bin_dir, (tmp / "emptybin").c_str());
  testing::internal::CaptureStderr();
  // A result of 3 would mean the copy in the working directory had run.
  EXPECT_EQ(run({"host_child", "exit", "3"}), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Can't execute host_child: No such file or directory"), std::string::npos) << err;
  std::strcpy(_bin_dir, testbin.c_str());
  EXPECT_EQ(run({"host_child", "exit", "3"}), 3);
}

TEST(HostRunprocess, VerboseEchoesTheCommandLine) {
  HostTmpDir tmp;
  std::string in = tmp / "in", out = tmp / "out";
  // Empty input lets cat finish at once.
  host_write_file(in, "");
  testing::internal::CaptureStderr();
  run({child, "cat"}, in.c_str(), out.c_str(), "a", true);
  run({child, "exit", "0"}, nullptr, out.c_str(), "w", true);
  std::string err = testing::internal::GetCapturedStderr();
  // Mode "a" is echoed as ">>" and "w" as ">", an absent input adds no "<", and a blank precedes
  // each newline.
  EXPECT_EQ(err, child + " cat < " + in + " >> " + out + " \n" + child + " exit 0 > " + out + " \n");
}

TEST(HostFixupArgv, KeepsTheLastStringOrAddsTheDefaultProgram) {
  SavedBinDir saved;
  std::strcpy(_bin_dir, "/opt/ostrel/bin");

  string_list_struct *named = stl_new(2);
  // The option word comes first and the program last; fixup_argv drops the former and keeps the
  // latter.
  stl_add(named, "-xL");
  stl_add(named, "/usr/local/bin/mylister");
  fixup_argv(named, "lister");
  // The count includes the closing null entry: one program plus the null makes 2. ASSERT_ guards
  // the indexing that follows.
  ASSERT_EQ(named->num_strings, 2);
  EXPECT_STREQ(named->strings[0], "/usr/local/bin/mylister");
  EXPECT_EQ(named->strings[1], nullptr);
  stl_dispose(named);

  string_list_struct *empty = stl_new(0);
  // With no string to keep, the default is used, and a bare name gets _bin_dir in front.
  fixup_argv(empty, "lister");
  ASSERT_EQ(empty->num_strings, 2);
  EXPECT_STREQ(empty->strings[0], "/opt/ostrel/bin/lister");
  EXPECT_EQ(empty->strings[1], nullptr);
  stl_dispose(empty);

  string_list_struct *absolute = stl_new(0);
  // An absolute default is taken as it stands, without _bin_dir.
  fixup_argv(absolute, "/usr/bin/gcc");
  EXPECT_STREQ(absolute->strings[0], "/usr/bin/gcc");
  stl_dispose(absolute);
}

// ---------------------------------------------------------------------------
// Start-up state and restarting (through the probe program)
// ---------------------------------------------------------------------------

namespace {

// Runs the probe at `program` with `mode`; returns its exit byte, standard
// output and standard error.
struct ProbeResult {
  // Signed, as runprocess returns it: 7 stays 7, but an exit byte of 255 arrives as -1.
  int rc;
  std::string out, err;
};

// A null ostrel runs the probe with the variable unset, not empty.
ProbeResult run_probe(const std::string &program, const char *mode, const char *ostrel) {
  HostTmpDir tmp;
  // Copied into a string because setenv and unsetenv may invalidate the pointer that getenv
  // returned.
  std::string saved = getenv("OSTREL") ? getenv("OSTREL") : "";
  // Kept apart from saved, which is empty both for an unset variable and for one set to nothing.
  bool had = getenv("OSTREL") != nullptr;
  if (ostrel)
    setenv("OSTREL", ostrel, 1);
  else
    unsetenv("OSTREL");
  std::string out = tmp / "out";
  testing::internal::CaptureStderr();
  int rc = run({program, mode}, nullptr, out.c_str(), "w");
  // Braced initialisers are evaluated left to right, and the child has already ended, so its
  // output file is complete. The capture ends here too, before the next probe can start one.
  ProbeResult r{rc, host_read_file(out), testing::internal::GetCapturedStderr()};
  if (had)
    setenv("OSTREL", saved.c_str(), 1);
  else
    unsetenv("OSTREL");
  return r;
}

}  // namespace

TEST(HostInitState, RootFromTheEnvironment) {
  ProbeResult r = run_probe(testbin + "/host_probe", "root", "/opt/ostrel");
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "root=/opt/ostrel\nbin=/opt/ostrel/bin\nlib=/opt/ostrel/lib\n");
  // The probe turns information messages on, so empty standard error shows that the fallback to
  // the executable's location was not taken.
  EXPECT_EQ(r.err, "");
}

TEST(HostInitState, RootFromTheExecutableWithoutItsBinDirectory) {
  HostTmpDir tmp;
  std::filesystem::create_directories(tmp / "X/bin");
  std::filesystem::create_directories(tmp / "X/tools");
  // The root is derived from where the executable lies, so the probe is copied into both layouts
  // instead of being run from testbin.
  std::filesystem::copy_file(testbin + "/host_probe", tmp / "X/bin/host_probe");
  std::filesystem::copy_file(testbin + "/host_probe", tmp / "X/tools/host_probe");

  std::string x = tmp / "X";
  ProbeResult in_bin = run_probe(tmp / "X/bin/host_probe", "root", nullptr);
  EXPECT_EQ(in_bin.rc, 0);
  // The directory holding the program is named bin, so it is dropped: X/bin/host_probe gives root
  // X.
  EXPECT_EQ(in_bin.out, "root=" + x + "\nbin=" + x + "/bin\nlib=" + x + "/lib\n");
  EXPECT_EQ(in_bin.err, "Warning: OSTREL environment variable not set, using default based on executable:\n"
                        "    " + x + "/bin/host_probe\n");

  ProbeResult in_tools = run_probe(tmp / "X/tools/host_probe", "root", nullptr);
  // A directory with another name stays: X/tools/host_probe gives root X/tools, and bin and lib
  // are appended without having to exist.
  EXPECT_EQ(in_tools.out, "root=" + x + "/tools\nbin=" + x + "/tools/bin\nlib=" + x + "/tools/lib\n");
}

TEST(HostRebootProgram, ReexecutesTheRunningProgram) {
  ProbeResult r = run_probe(testbin + "/host_probe", "reboot", "/opt/ostrel");
  // Only the rebooted mode of the probe returns 7; a return from reboot_program would have ended
  // it with 1.
  EXPECT_EQ(r.rc, 7);
  // Standard output is a file here and so fully buffered; the first line survives only if it is
  // flushed before the program image is replaced.
  EXPECT_EQ(r.out, "before restart\nrebooted\n");
}

TEST(HostRebootProgram, FailedRestartEndsWith255) {
  ProbeResult r = run_probe(testbin + "/host_probe", "reboot-fail", "/opt/ostrel");
  // The probe overwrites full_exec_name with a path that does not exist, and its exit byte 255 is
  // read back as -1.
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.err, "Attempted to restart tool, but failed; exiting...\n");
}

TEST(HostNewRootDir, LastDirectoryOfTheOptionBecomesTheRoot) {
  // Saved by hand because new_root_dir changes all three, and SavedBinDir covers just one.
  std::string bin = _bin_dir, lib = _lib_dir, root = root_dir;
  string_list_struct *dirs = stl_new(2);
  // The option word itself comes first and must not be taken for the directory.
  stl_add(dirs, "-xd");
  stl_add(dirs, "/srv/ostrel");
  new_root_dir(dirs);
  EXPECT_STREQ(root_dir, "/srv/ostrel");
  EXPECT_STREQ(_bin_dir, "/srv/ostrel/bin");
  EXPECT_STREQ(_lib_dir, "/srv/ostrel/lib");
  stl_dispose(dirs);
  // EXPECT_ checks continue after a failure, so this restoring is always reached; an ASSERT_ above
  // could return before it.
  std::strcpy(_root_dir, root.c_str());
  std::strcpy(_bin_dir, bin.c_str());
  std::strcpy(_lib_dir, lib.c_str());
}

TEST(HostExitProcessDeathTest, StatusIsTheExitCodeAsItIs) {
  // The system keeps only the low byte of an exit status, so a status of -1 is seen as 255.
  EXPECT_EXIT(exit_process(STATUS_FAIL), testing::ExitedWithCode(255), "");
  EXPECT_EXIT(exit_process(STATUS_ERROR), testing::ExitedWithCode(5), "");
  EXPECT_EXIT(exit_process(STATUS_ABORT), testing::ExitedWithCode(11), "");
}

// ---------------------------------------------------------------------------
// Clock and memory
// ---------------------------------------------------------------------------

TEST(HostGetTime, WallClockInSecondsAndNonNegativeProcessTimes) {
  time_struct t;
  get_time(&t);
  // std::time gives whole seconds, so a fraction and a tick between the two readings must be
  // tolerated.
  EXPECT_NEAR(t.wall, static_cast<double>(std::time(nullptr)), 2.0);
  EXPECT_GE(t.cpu, 0.0);
  EXPECT_GE(t.sys, 0.0);
  // Child times may be exactly zero when no child has used measurable time.
  EXPECT_GE(t.child_cpu, 0.0);
  EXPECT_GE(t.child_sys, 0.0);
}

TEST(HostMemory, AlignedChunksFromBuffersOf64Pages) {
  // Use up the current buffer, so that the next chunk starts a fresh one.
  while (mem_buffer == nullptr || mem_current_chunk < mem_nchunks) host_get_memory(HOST_PAGE_SIZE);
  // Read after the buffer is used up, so the sums below count from the start of a fresh buffer.
  int32_t blocks = blocks_allocated;
  // A request of 100 bytes takes a whole page, and the counter rises by the full buffer at once,
  // not by the page handed out.
  char *first = static_cast<char *>(host_get_memory(100));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % HOST_PAGE_SIZE, 0u);
  EXPECT_EQ(blocks_allocated, blocks + mem_nchunks);
  char *second = static_cast<char *>(host_get_memory(HOST_PAGE_SIZE));
  EXPECT_EQ(second, first + HOST_PAGE_SIZE);
  // A whole number of pages that fits is cut from the buffer.
  char *pages = static_cast<char *>(host_get_memory(3 * HOST_PAGE_SIZE));
  // Pages 0 and 1 are taken, so this request gets pages 2 to 4 and the counter stays put.
  EXPECT_EQ(pages, first + 2 * HOST_PAGE_SIZE);
  EXPECT_EQ(blocks_allocated, blocks + mem_nchunks);
  // Any other larger request gets a block of its own, pages rounded up.
  char *own = static_cast<char *>(host_get_memory(HOST_PAGE_SIZE + 1));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(own) % HOST_PAGE_SIZE, 0u);
  // One byte over a page rounds up to 2 pages, added to the count without using up the buffer.
  EXPECT_EQ(blocks_allocated, blocks + mem_nchunks + 2);
  // Touches the last byte asked for, which lies on the second page.
  own[HOST_PAGE_SIZE] = 1;
  // A page multiple that no longer fits in the buffer gets its own block too.
  host_get_memory(mem_nchunks * HOST_PAGE_SIZE);
  // Five pages are in use (1 + 1 + 3), so a request for a full buffer's worth cannot fit. It adds
  // mem_nchunks pages, and the buffer goes on at page 5.
  EXPECT_EQ(blocks_allocated, blocks + 2 * mem_nchunks + 2);
  // The buffer's remaining chunks come in order; then a new buffer.
  for (int i = 5; i < mem_nchunks; i++)
    EXPECT_EQ(host_get_memory(8), first + static_cast<size_t>(i) * HOST_PAGE_SIZE);
  // The loop took the last chunk, so this request opens a new buffer. With 64 pages to a buffer
  // the total growth is 3 * 64 + 2 = 194.
  host_get_memory(8);
  EXPECT_EQ(blocks_allocated, blocks + 3 * mem_nchunks + 2);

  testing::internal::CaptureStderr();
  host_print_blocks_allocated();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "blocks: " + std::to_string(blocks_allocated) + "x4096 ");
}

TEST(HostMemory, DynamicMemoryEndAndHostName) {
  EXPECT_NE(dynamic_memory_end(), nullptr);
  // The expected name is a fixed text, the same on whatever machine the test runs.
  EXPECT_STREQ(host_name_string(), "Sun");
}
