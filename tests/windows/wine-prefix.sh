#!/usr/bin/env bash
# Makes (the first time) and starts the Wine prefix that the Windows build's tests run in,
# BUILD_DIR/wine-prefix, and keeps its wineserver running. Everything Wine starts here is cut
# off from the caller's pipes: a wineserver or service that ctest started would hold them open,
# and ctest would wait for it until its timeout.
set -euo pipefail
BUILD="$(cd "${1:?usage: wine-prefix.sh BUILD_DIR}" && pwd)"
export WINEPREFIX="$BUILD/wine-prefix" WINEDEBUG=-all
# The tests need neither .NET nor the HTML engine; their installers would only ask for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# A server that already runs for this prefix (an earlier test run) is kept: -p then fails.
wineserver -p </dev/null >/dev/null 2>&1 || true
if ! wine wineboot --init </dev/null >/dev/null 2>&1; then
    echo "wine-prefix.sh: Wine could not start in $WINEPREFIX" >&2
    exit 1
fi
# Windows open on Wine's virtual desktop: without a window manager (Xvfb) each window would
# wait about two seconds to show, without a caption. It holds the main dialog at 144 dpi too.
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1200x900 /f \
    </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
# Wine reads the DPI from here when each program starts: 96, which run-at-dpi.sh changes for
# one test program (a run of it that was killed would leave its own behind).
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f \
    </dev/null >/dev/null 2>&1
