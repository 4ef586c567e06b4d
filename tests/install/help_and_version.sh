#!/usr/bin/env bash
# --help and --version of the three programs answer with status 0, without a display, and create
# nothing (once `tolvane --help` made a data folder named --help); a wrong option is refused (it needs
# the display a start needs) with a status other than 0, creating nothing either.
#   help_and_version.sh <binary folder>
set -euo pipefail
source "$(dirname "$0")/reach_logon.sh"
bin=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/caller"
clean_places
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export HOME=$scratch/home
cd "$scratch/caller"
for program in tolvane quillon sorvik; do
  "$bin/$program" --help >"$scratch/out" || { echo "$program --help ended with $?" >&2; exit 1; }
  grep -q "^Usage: " "$scratch/out" || { echo "$program --help printed no usage" >&2; exit 1; }
  "$bin/$program" --version >"$scratch/out" || { echo "$program --version ended with $?" >&2; exit 1; }
  grep -qE "^[A-Z][a-z]+ [0-9]+\.[0-9]+" "$scratch/out" || { echo "$program --version printed no version" >&2; exit 1; }
done
if QT_QPA_PLATFORM=offscreen "$bin/tolvane" --no-such-option 2>"$scratch/err"; then
  echo "an unknown option was taken" >&2
  exit 1
fi
grep -q "no-such-option" "$scratch/err" || { echo "the refusal does not name the option" >&2; exit 1; }
made=$(find "$scratch/home" "$scratch/caller" -mindepth 1)
[ -z "$made" ] || { echo "created: $made" >&2; exit 1; }
echo "help and version answered; nothing created"
