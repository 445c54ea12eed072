# Sourced by the host tests that play a script on a writable folder of their own: the caller sets
# host (the host executable), scripts (the scripts folder) and work (its folder, emptied here).

rm -rf "$work" && mkdir -p "$work" || exit 1

# seed_settings FILE [TYPE KEY VALUE]...: a stored-settings file holding these entries
# (TYPE b for a bool, i for an int).
seed_settings() {
  file="$1"; shift
  { echo 'tilecore-settings 1'; n=0
    while [ $# -ge 3 ]; do printf '%s\t%s\t%s\n' "$1" "$2" "$3"; shift 3; n=$((n + 1)); done
    printf 'end\t%s\n' "$n"; } > "$file"
}

# The hub's one-time guides and popups already passed, so a visit of the hub opens none of them.
quiet_hub="b first-levelchest 1 b first-starchest 1 b first-tup 1 b first-hard_model 1 b petguide 1 b Frist_Task 1"
# The day's daily reward already claimed at the tests' clock.
quiet_day="b frist_daily 1 i Daily_Get_Times 1767225600"

# The screen's size in pixels (`--frame`) when the caller sets frame; the host's default otherwise.
frame_option=${frame:+--frame $frame}

# play SCRIPT [WRITABLE]: plays SCRIPT at the tests' clock on WRITABLE (default "$work") into
# "$work/out.txt", and shows what it printed.
play() {
  "$host" --fast $frame_option --writable "${2:-$work}" --clock 1767225600 --script "$1" > "$work/out.txt" || exit 1
  cat "$work/out.txt"
}
# section FROM [TO]: what the script printed from the stop echoed "-- FROM" to the one echoed
# "-- TO", or to its end.
section() {
  if [ $# -ge 2 ]; then sed -n "/-- $1/,/-- $2/p" "$work/out.txt"; else sed -n "/-- $1/,\$p" "$work/out.txt"; fi
}
