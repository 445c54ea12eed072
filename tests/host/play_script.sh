#!/bin/sh
# Runs the host on a fresh, empty writable folder and prints what it printed. Fails when the host
# fails, or when its output lacks EXPECTED (a fixed text; empty for none).
#
# usage: play_script.sh WRITABLE_DIR EXPECTED HOST [HOST_ARGUMENTS...]
set -u
writable=$1
expected=$2
shift 2

rm -rf "$writable" && mkdir -p "$writable" || exit 1
output=$("$@" --writable "$writable" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
    echo "the host ended with exit status $status"
    exit 1
fi
if [ -n "$expected" ] && ! printf '%s\n' "$output" | grep -q -F -- "$expected"; then
    echo "the output lacks: $expected"
    exit 1
fi
