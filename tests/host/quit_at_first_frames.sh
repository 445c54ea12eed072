#!/bin/sh
# Starts the host again and again and quits it at each of the first frames: the boot's preload
# thread may then still be running while the application and the process end. Each start gets a
# fresh, empty writable folder, with the bundled pack and with an empty asset folder (a boot that
# finds nothing is the quickest). Starts run a few at a time, so that the threads' timing varies.
# A start that fails, hangs or prints a sanitizer report fails the test.
#
# usage: quit_at_first_frames.sh HOST WORK_DIR [LAST_FRAME] [ROUNDS] [AT_ONCE]
set -u
host=$1
work=$2
last_frame=${3:-8}
rounds=${4:-3}
at_once=${5:-4}
run_seconds=30  # a start and a quit take well under a second; more is a hang

rm -rf "$work"
mkdir -p "$work/empty-assets" || exit 1

# One start: `start NAME FRAMES ASSETS` leaves NAME.log and NAME.status in the work folder.
start() {
    dir="$work/$1"
    if ! mkdir "$dir" "$dir/writable"; then
        echo 1 > "$dir.status"
        return
    fi
    printf 'frames %d\nquit\n' "$2" > "$dir/quit.script"
    if [ "$3" = empty ]; then set -- --assets "$work/empty-assets"; else set --; fi
    timeout "$run_seconds" "$host" --fast --writable "$dir/writable" --script "$dir/quit.script" "$@" \
        > "$dir.log" 2>&1
    echo $? > "$dir.status"
}

# Checks the finished starts, then removes them.
check() {
    for status_file in "$work"/*.status; do
        [ -e "$status_file" ] || continue
        name=${status_file%.status}
        status=$(cat "$status_file")
        if [ "$status" -ne 0 ] || grep -q -E "Sanitizer|runtime error" "$name.log"; then
            echo "${name##*/}: exit status $status"
            cat "$name.log"
            exit 1
        fi
        rm -rf "$name" "$name.log" "$status_file"
    done
}

runs=0
round=1
while [ "$round" -le "$rounds" ]; do
    frame=0
    while [ "$frame" -le "$last_frame" ]; do
        for assets in pack empty; do
            start "round$round-frame$frame-$assets" "$frame" "$assets" &
            runs=$((runs + 1))
            if [ $((runs % at_once)) -eq 0 ]; then
                wait
                check
            fi
        done
        frame=$((frame + 1))
    done
    round=$((round + 1))
done
wait
check
echo "$runs starts quit cleanly"
