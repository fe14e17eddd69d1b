#!/usr/bin/env bash
# The real program on the headless device: every screen size, the ways a
# start fails and their exit codes, and a second copy while the first runs.
set -u
korvane=$1
data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

png_size() {  # width x height from the PNG header
  local b
  b=($(od -An -tu1 -j16 -N8 "$1"))
  echo "$(( (b[0]<<24) + (b[1]<<16) + (b[2]<<8) + b[3] ))x$(( (b[4]<<24) + (b[5]<<16) + (b[6]<<8) + b[7] ))"
}

printf 'wait 1000\ncapture frame.png\nwait 4000\n' > "$work/capture.txt"
for size in 240x320 320x240 480x640 640x480; do
  out="$work/$size"
  mkdir -p "$out"
  "$korvane" --headless --data "$data" --screen "$size" --seconds 5 --script "$work/capture.txt" --capture-dir "$out" >"$out/log" 2>&1
  code=$?
  check "$size runs 5 virtual seconds and exits 0" "[ $code = 0 ]"
  check "$size writes a frame of the device size" "[ -f '$out/frame.png' ] && [ \"\$(png_size '$out/frame.png')\" = $size ]"
done

# An unsupported screen ends the program at start, before any frame, and
# says why.
mkdir -p "$work/480x480"
"$korvane" --headless --data "$data" --screen 480x480 --seconds 5 --script "$work/capture.txt" --capture-dir "$work/480x480" >"$work/480x480/log" 2>&1
code=$?
check "480x480 exits 1 with one line naming the size" "[ $code = 1 ] && [ \$(wc -l < '$work/480x480/log') = 1 ] && grep -q '480x480 screen is not supported' '$work/480x480/log'"
check "480x480 presents no frame" "[ ! -f '$work/480x480/frame.png' ]"

# A frame that cannot be written fails the run, which still ends normally.
touch "$work/notafolder"
"$korvane" --headless --data "$data" --seconds 5 --script "$work/capture.txt" --capture-dir "$work/notafolder" >"$work/capture.log" 2>&1
code=$?
check "an unwritable capture exits 1 with one line" "[ $code = 1 ] && [ \$(wc -l < '$work/capture.log') = 1 ] && grep -q 'cannot write the frame' '$work/capture.log'"

# No window: the desktop backend on SDL's dummy driver refuses a window
# larger than it can make.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$korvane" --data "$data" --config "$work/desktop" --screen 4096x4096 --scale 16 --seconds 1 >"$work/nowindow.log" 2>&1
code=$?
check "no window exits 1 with one line" "[ $code = 1 ] && [ \$(wc -l < '$work/nowindow.log') = 1 ] && grep -q 'cannot open a window' '$work/nowindow.log'"

# No display at all: the desktop backend says so, and it is a run that
# could not open its window, not a bad option.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$korvane" --data "$data" --config "$work/nodisplay" --seconds 1 >"$work/nodisplay.log" 2>&1
code=$?
check "no display exits 1 with one line" "[ $code = 1 ] && [ \$(wc -l < '$work/nodisplay.log') = 1 ] && grep -q 'no display found' '$work/nodisplay.log'"

# Archives that are no regular files read as missing instead of blocking
# the start.
mkdir -p "$work/fifo"
mkfifo "$work/fifo/lang.dat" "$work/fifo/main.dat"
timeout 60 "$korvane" --headless --data "$work/fifo" --seconds 1 >"$work/fifo.log" 2>&1
code=$?
check "FIFOs named lang.dat and main.dat do not hang the start" "[ $code = 0 ]"

# A second copy asks the first to raise its window and ends.
mkdir -p "$work/config"
printf 'wait-raise 20000\nwait 100\n' > "$work/first.txt"
"$korvane" --headless --data "$data" --config "$work/config" --script "$work/first.txt" >"$work/first.log" 2>&1 &
first=$!
for _ in $(seq 100); do [ -S "$work/config/instance/korvane.sock" ] && break; sleep 0.1; done
"$korvane" --headless --data "$data" --config "$work/config" --seconds 1 >"$work/second.log" 2>&1
code=$?
check "a second copy exits 0" "[ $code = 0 ]"
wait $first
code=$?
check "the first copy was asked to raise and exits 0" "[ $code = 0 ] && grep -q 'raise requested' '$work/first.log'"

# Bad host options end the run with exit 2 and one line.
"$korvane" --headless --screen big >"$work/bad.log" 2>&1
code=$?
check "a bad --screen exits 2" "[ $code = 2 ] && [ \$(wc -l < '$work/bad.log') = 1 ]"
printf 'wait 10\njump 3 4\n' > "$work/bad.txt"
"$korvane" --headless --data "$data" --script "$work/bad.txt" >"$work/badscript.log" 2>&1
code=$?
check "a bad script line exits 2 naming the line" "[ $code = 2 ] && grep -q ':2' '$work/badscript.log'"
"$korvane" --headless --data "$data" --script "$work/missing.txt" >"$work/missing.log" 2>&1
code=$?
check "a missing script exits 2" "[ $code = 2 ]"
"$korvane" --headless --data "$data" --script "$work" >"$work/folder.log" 2>&1
code=$?
check "a folder as script exits 2 with one line" "[ $code = 2 ] && [ \$(wc -l < '$work/folder.log') = 1 ]"

exit $fail
