#!/bin/sh
# Stands in for the C compiler: logs its arguments, writes the object of
# the generated file given as its first argument, and exits with the
# status in FAKE_CC_STATUS (0 by default).
echo "fake-cc $*" >> "${FAKE_CC_LOG:-/dev/null}"
base=$(basename "$1" .c)
echo "object of $1" > "$base.o"
exit "${FAKE_CC_STATUS:-0}"
