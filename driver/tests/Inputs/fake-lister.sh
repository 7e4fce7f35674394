#!/bin/sh
# Stands in for a lister: prints its arguments, which the driver sends to
# the listing file.
echo "listing of $*"
exit "${FAKE_LISTER_STATUS:-0}"
