// Formatted output, drivers, devices and the file table.
#include "ombrel_fixture.h"

#include <cstring>

namespace {

// Each row runs one conversion against its exact text. Widths count the sign, so "%05d" with -42
// gives "-0042". A '-' flag is not supported: "%-" is dropped as an unknown conversion and the
// rest is copied as text, so "%-3x" gives "3x". A precision is read but has no effect, so "%.2d"
// with 5 gives "5".
TEST(Format, Conversions) {
  CHAR buf[128];
  struct {
    const char *format;
    int arg;
    const char *expected;
  } rows[] = {
      {"%5d", 42, "   42"},  {"%05d", -42, "-0042"}, {"%x", 255, "ff"},   {"%X", 255, "FF"},
      {"%o", 8, "10"},       {"%u", -1, "4294967295"}, {"%d", -7, "-7"},  {"%4d", -7, "  -7"},
      {"%ld", 12, "12"},     {"%3c", 'A', "  A"},     {"%c", 'z', "z"},   {"%-3x", 5, "3x"},
      {"a%%b", 0, "a%b"},    {"[%q]", 0, "[]"},       {"%.2d", 5, "5"},   {"%i", 0, "0"},
      {"%08X", 0xBEEF, "0000BEEF"},
  };
  for (auto &r : rows) {
    // The '#' fill makes a missing terminator show, as the comparison would run on into the
    // filler.
    memset(buf, '#', sizeof buf);
    OS_sprintf(buf, r.format, r.arg);
    EXPECT_STREQ(buf, r.expected) << r.format;
  }
  // A width pads but does not cut, so "abcd" stays whole under "%3s". "%-" again yields nothing
  // and leaves the "s" as text, so the argument "y" is not used.
  OS_sprintf(buf, "%3s|%s|%-s", "abcd", "x", "y");
  EXPECT_STREQ(buf, "abcd|x|s");
  OS_sprintf(buf, "%5s", "ab");
  EXPECT_STREQ(buf, "   ab");
  // An unknown conversion consumes no argument.
  OS_sprintf(buf, "%q%d", 9);
  EXPECT_STREQ(buf, "9");
  EXPECT_EQ(OS_sprintf(nullptr, "x"), 0u);
  strcpy(buf, "keep");
  OS_sprintf(buf, nullptr);
  EXPECT_STREQ(buf, "keep");

  // A limited buffer sink stops before storing past its limit.
  CHAR small[8] = "";
  // With a limit of 2 there is room for one character and its terminator: 'a' is stored, 'b' is
  // refused with OS_ERR_SIZE and the text stays "a".
  CHAR *pos = small;
  INT counter = 0;
  EXPECT_EQ(INT_OS_sprintf_Each_Char('a', &pos, 2, &counter), 0u);
  EXPECT_EQ(INT_OS_sprintf_Each_Char('b', &pos, 2, &counter), OS_ERR_SIZE);
  EXPECT_STREQ(small, "a");
}

TEST(Format, PrintfWritesTheStandardOutput) {
  StdoutCapture cap;
  OS_printf("T%d:%s\n", 7, "ok");
  OS_printf(nullptr);
  EXPECT_EQ(cap.take(), "T7:ok\n");
}

using Devices = OmbrelTest;

// Holds the flags of the latest successful open, so the test can see that OS_open hands them to
// the driver unchanged.
int opened_flags;
// The 7 returned here is what the test later expects in the value field of the file table entry.
int open_ok(OS_DEV_HDR *, const CHAR *, int flags, int) {
  opened_flags = flags;
  return 7;
}
int open_fails(OS_DEV_HDR *, const CHAR *, int, int) { return -1; }

// The step through void (*)() is the form that GCC's function cast warning accepts between unlike
// signatures.
OS_FUNCPTR fn(int (*f)(OS_DEV_HDR *, const CHAR *, int, int)) {
  return reinterpret_cast<OS_FUNCPTR>(reinterpret_cast<void (*)()>(f));
}

TEST_F(Devices, DriversDevicesAndFiles) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  int drv = OS_Driver_Install(nullptr, nullptr, fn(open_ok), nullptr, nullptr, nullptr, nullptr);
  ASSERT_GE(drv, 0);
  int bad = OS_Driver_Install(nullptr, nullptr, fn(open_fails), nullptr, nullptr, nullptr, nullptr);
  ASSERT_GT(bad, drv);

  OS_DEV_HDR tty, twin, broken, other;
  ASSERT_EQ(OS_Device_Add(&tty, "/tyCo/1", drv), 0);
  // Failures return -1 and leave the reason in the task's error value. It is read right after the
  // call, because a later failure replaces it.
  EXPECT_EQ(OS_Device_Add(&twin, "/tyCo/1", drv), -1);
  EXPECT_EQ(OS_Task_Specific_Error_Get(0), S_iosLib_DUPLICATE_DEVICE_NAME);
  EXPECT_EQ(OS_Device_Add(nullptr, "/x", drv), -1);
  EXPECT_EQ(OS_Task_Specific_Error_Get(0), S_ioLib_DEVICE_ERROR);
  EXPECT_EQ(OS_Device_Add(&other, "/x", 99), -1);
  EXPECT_EQ(OS_Task_Specific_Error_Get(0), S_ioLib_NO_DEVICE_NAME_IN_PATH);
  ASSERT_EQ(OS_Device_Add(&broken, "/bad", bad), 0);

  const CHAR *rest = nullptr;
  // The match is by prefix: "/tyCo/1" is the device and rest is left pointing at the remaining
  // "/x". The result is the caller's own header, not a copy of it.
  EXPECT_EQ(OS_Device_Find("/tyCo/1/x", &rest), &tty);
  EXPECT_STREQ(rest, "/x");
  EXPECT_EQ(OS_Device_Find("/nowhere", &rest), nullptr);
  EXPECT_EQ(OS_Task_Specific_Error_Get(0), S_iosLib_DEVICE_NOT_FOUND);

  EXPECT_EQ(OS_open("/nowhere/f", OS_RDONLY, 0), -1);
  EXPECT_EQ(OS_Task_Specific_Error_Get(0), S_ioLib_NO_DEVICE_NAME_IN_PATH);
  EXPECT_EQ(OS_open(nullptr, OS_RDONLY, 0), -1);
  EXPECT_EQ(OS_Task_Specific_Error_Get(0), S_ioLib_NO_FILENAME);
  EXPECT_EQ(OS_open("/bad/f", OS_RDONLY, 0), -1);
  // The first descriptor must be 0, which also proves that the three failed opens above, including
  // the one refused by the driver, left no table entry taken.
  for (int i = 0; i < NUM_FILES; i++) {
    int fd = OS_open("/tyCo/1", OS_RDWR, 0);
    ASSERT_EQ(fd, i);
    EXPECT_EQ(os_fdTable[fd].value, 7);
  }
  EXPECT_EQ(opened_flags, OS_RDWR);
  // With NUM_FILES entries in use the table is full, and the open fails even though device and
  // driver are fine.
  EXPECT_EQ(OS_open("/tyCo/1", OS_RDWR, 0), -1);
  EXPECT_EQ(OS_Task_Specific_Error_Get(0), S_iosLib_TOO_MANY_OPEN_FILES);

  ASSERT_EQ(OS_Device_Delete(&broken), 0);
  EXPECT_EQ(OS_Device_Delete(&broken), -1);
  EXPECT_EQ(OS_Task_Specific_Error_Get(0), S_iosLib_DEVICE_NOT_FOUND);
  EXPECT_EQ(OS_Device_Delete(nullptr), -1);
  EXPECT_EQ(OS_Activate_Driver_Task(nullptr), OS_ERR_DRIVER_TASK);

  // Driver numbers are handed out in order. Counting from 2 relies on the two installs above
  // having taken 0 and 1; the install after the loop then finds the table full.
  for (int i = 2; i < NUM_DRIVERS; i++)
    ASSERT_EQ(OS_Driver_Install(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), i);
  EXPECT_EQ(OS_Driver_Install(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
}

TEST_F(Devices, DebugLinesNameTheOperation) {
  // The switch has to be set before Start, which passes info to the initialisation.
  info.debug_info = 1;
  ASSERT_EQ(Start(), OS_SUCCESS);
  // Capturing begins after Start, so debug lines of the start-up are not part of the text. The
  // checks search for a substring, which lets other lines stand around the expected ones.
  StdoutCapture cap;
  OS_SEMAPHORE s;
  EXPECT_EQ(OS_Create_Semaphore(&s, "ABCDEFGHIJ", 0, 0), OS_ERR_NAME_LENGTH);
  UNSIGNED c;
  EXPECT_EQ(OS_Get_Semaphore_Count(999, &c), OS_ERR_SEMAPHORE);
  std::string out = cap.take();
  EXPECT_NE(out.find("OS_DEBUG: OS_Create_Semaphore - The name should not be longer than 8 "
                     "characters \n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("OS_DEBUG: OS_Get_Semaphore_Count - invalid semaphore id\n"),
            std::string::npos)
      << out;
}

}  // namespace
