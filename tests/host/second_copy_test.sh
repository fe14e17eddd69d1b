# A second copy started while the first runs exits 0 at once, and the first
# is asked to come to the front.
set -u
korvane=$1
data=$3
work=$(mktemp -d)
trap 'kill "$first" 2>/dev/null; rm -rf "$work"' EXIT

printf 'wait-raise 20000\nwait 100\nclose\n' > "$work/script.txt"
"$korvane" --headless --data "$data" --config "$work/config" --script "$work/script.txt" \
    > "$work/first.out" 2> "$work/first.err" &
first=$!

# The socket appears once the first copy holds the lock.
for _ in $(seq 1 400); do
    [ -S "$work/config/instance/korvane.sock" ] && break
    sleep 0.025
done
[ -S "$work/config/instance/korvane.sock" ] || { echo "the first copy never listened"; cat "$work/first.err"; exit 1; }

"$korvane" --headless --data "$data" --config "$work/config" --seconds 30 > "$work/second.out" 2>&1
second=$?
wait "$first"
firstCode=$?

fail=0
[ "$second" -eq 0 ] || { echo "second copy exited $second"; cat "$work/second.out"; fail=1; }
[ "$firstCode" -eq 0 ] || { echo "first copy exited $firstCode"; cat "$work/first.err"; fail=1; }
grep -qx 'korvane: raise requested' "$work/first.out" || { echo "first copy was not asked to raise"; fail=1; }
[ "$(grep -c . "$work/first.out")" -eq 1 ] || { echo "unexpected output:"; cat "$work/first.out"; fail=1; }
[ ! -e "$work/config/instance/korvane.sock" ] || { echo "the socket was left behind"; fail=1; }

# With nobody listening any more, a new copy runs as the first.
printf 'wait-raise 50\n' > "$work/alone.txt"
"$korvane" --headless --data "$data" --config "$work/config" --script "$work/alone.txt" > /dev/null 2> "$work/alone.err"
alone=$?
[ "$alone" -eq 3 ] || { echo "a lone wait-raise exited $alone, not 3"; fail=1; }
grep -q 'no raise request came within 50 ms' "$work/alone.err" || { echo "no message for the missing raise"; fail=1; }
exit "$fail"
