#!/usr/bin/env bash
# scripts/run with a relative data folder opens it in the folder it was called from, not in the checkout.
#   run_relative_folder.sh <source folder> <build folder>
set -euo pipefail
source "$(dirname "$0")/reach_logon.sh"
source_dir=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/caller" "$scratch/home" "$scratch/etc"
clean_places
export HOME=$scratch/home TOLVANE_ETC_DIR=$scratch/etc TOLVANE_BUILD_DIR=$build
cd "$scratch/caller"
reach_logon "$scratch/log" "$scratch/caller/books" "$source_dir/scripts/run" books
[ -f "$scratch/caller/books/tolvane.sqlite" ] || { echo "no books in $scratch/caller/books" >&2; exit 1; }
[ ! -e "$source_dir/books" ] || { echo "a folder books was made in the checkout" >&2; exit 1; }
echo "scripts/run books opened $scratch/caller/books"
