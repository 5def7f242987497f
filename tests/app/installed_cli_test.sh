#!/bin/sh
# veltrow-cli as built and as installed: it links no Qt (nor any other shared library), and it
# finds the live part for `monitor` beside itself in the build tree and in libexec/ once
# installed.  Usage: installed_cli_test.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/veltrow-prefix-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
export HOME="$prefix/home" XDG_DATA_HOME="$prefix/data" XDG_CONFIG_HOME="$prefix/config"

cmake --install "$build" --prefix "$prefix/p" >/dev/null
for cli in "$build/src/app/cli/veltrow-cli" "$prefix/p/bin/veltrow-cli"; do
  if ldd "$cli" 2>&1 | grep -i 'qt'; then
    echo "$cli loads Qt" >&2
    exit 1
  fi
  rm -rf "$prefix/s"
  "$cli" monitor --simulate --virtual-time --duration 6 --quiet --sessions-dir "$prefix/s"
  set -- "$prefix"/s/*.csv
  [ -f "$1" ] || { echo "$cli monitor wrote no session" >&2; exit 1; }
  "$cli" summarize "$1" | grep -q '^Frames: 3$' || { echo "$cli summarize failed" >&2; exit 1; }
done
echo "veltrow-cli runs without Qt from the build tree and from $prefix/p"
