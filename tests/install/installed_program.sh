#!/usr/bin/env bash
# The program as installed: the build installed into a scratch DESTDIR under /usr, the tree made
# read-only, tolvane run offscreen with a scratch HOME. It must reach its logon window on
# ~/.local/share/Tolvane/Data and write nothing under the prefix.
#   installed_program.sh <build folder>
set -euo pipefail
source "$(dirname "$0")/reach_logon.sh"
build=$1
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
root=$scratch/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
chmod -R a-w "$root"
# Root writes past the permissions: the listing (sizes, times, modes) tells whether anything was written.
listing() { find "$root" -printf '%p %s %T@ %m\n' | sort; }
before=$(listing)

home=$scratch/home
mkdir -p "$home" "$scratch/etc"
clean_places
export HOME=$home TOLVANE_ETC_DIR=$scratch/etc   # no system settings but the installed program's own
cd "$home"
reach_logon "$scratch/log" "$home/.local/share/Tolvane/Data" "$root/usr/bin/tolvane"

[ -f "$home/.local/share/Tolvane/Data/tolvane.sqlite" ] || { echo "no books in the user's data folder" >&2; exit 1; }
if [ "$(listing)" != "$before" ]; then
  echo "the program wrote under the prefix:" >&2
  diff <(echo "$before") <(listing) >&2 || true
  exit 1
fi
echo "the installed program reached its logon window on $home/.local/share/Tolvane/Data and wrote nothing under the prefix"
