#!/usr/bin/env bash
# Runs a window test program under Wine in the build's prefix (started by wine-prefix.sh) with
# the system DPI set to DPI for it alone, back to 96 when it ends: Wine reads the DPI when a
# program starts, and the window tests run one at a time. The program finds DPI in
# KWL_TEST_DPI, so it can tell when the setting did not take. A second prefix would cost its
# start, and its virtual desktop would end the first one's on the shared display.
#   run-at-dpi.sh PREFIX DPI PROGRAM [ARGUMENT...]
set -euo pipefail
export WINEPREFIX="${1:?usage: run-at-dpi.sh PREFIX DPI PROGRAM [ARGUMENT...]}" WINEDEBUG=-all
DPI="${2:?usage: run-at-dpi.sh PREFIX DPI PROGRAM [ARGUMENT...]}"
shift 2
set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        </dev/null >/dev/null 2>&1
}
trap 'set_dpi 96' EXIT
set_dpi "$DPI"
KWL_TEST_DPI="$DPI" wine "$@"
