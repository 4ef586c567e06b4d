#!/usr/bin/env bash
# The start-up benchmark's stop (bench/start_up.cpp): with TOLVANE_CANCEL_LOGON_WHEN_SHOWN set, the
# program reaches its logon window, cancels it as the Cancel button does and ends by itself with
# status 0; the books it made stay.
#   cancel_at_logon.sh <binary folder>
set -euo pipefail
source "$(dirname "$0")/reach_logon.sh"
bin=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/etc"
clean_places
export HOME=$scratch/home TOLVANE_ETC_DIR=$scratch/etc
cd "$scratch/home"
for start in first again; do
  status=0
  QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="tolvane.start.info=true" TOLVANE_CANCEL_LOGON_WHEN_SHOWN=1 \
    timeout 60 "$bin/tolvane" >"$scratch/log" 2>&1 || status=$?
  if ((status != 0)); then
    echo "the $start start ended with $status:" >&2
    cat "$scratch/log" >&2
    exit 1
  fi
  grep -q "logon window on the data folder" "$scratch/log" || { echo "the $start start showed no logon window" >&2; exit 1; }
done
[ -f "$scratch/home/.local/share/Tolvane/Data/tolvane.sqlite" ] || { echo "no books" >&2; exit 1; }
echo "the logon window was reached and cancelled; the program ended by itself"
