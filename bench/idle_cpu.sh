#!/usr/bin/env bash
# Idle cost of a program at its first prompt: CPU time while it waits for a
# key (the goal is effectively zero), and the bytes of terminal output and
# the write(2) calls per key press (write calls need strace). Runs the program
# in a private tmux server at 80 x 25 on the simulated programmer in a
# scratch directory.
#
#   bench/idle_cpu.sh [-n] [-p PROGRAM] [-s SECONDS] [-l "KEY ..."] [-k "KEY KEY ..."]
#
# PROGRAM defaults to build/bin/freqburn. It starts with a PROM.CFG, so that
# freqburn skips its port question and calibration (-n: without one). KEYS
# are tmux key names sent one by one after the idle measurement; LEAD keys
# are sent before them and not counted. The defaults suit freqburn: LEAD "v"
# (the band), KEYS "C C C C" (the channel count, four times), so that every
# counted key redraws the screen. A key that leaves the screen as it was is
# reported: its figure would be the cost of doing nothing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program="$root/build/bin/freqburn"
seconds=3
keys="C C C C"
lead="v"
config=1
while getopts "np:s:l:k:h" opt; do
  case $opt in
    n) config=0 ;;
    p) program=$OPTARG ;;
    s) seconds=$OPTARG ;;
    l) lead=$OPTARG ;;
    k) keys=$OPTARG ;;
    *) sed -n '2,18p' "$0"; exit 2 ;;
  esac
done
[[ $program == /* ]] || program="$PWD/$program"
if [[ ! -x $program ]]; then
  echo "idle_cpu: $program is not built" >&2
  exit 2
fi
command -v tmux >/dev/null || { echo "idle_cpu: tmux is missing" >&2; exit 2; }

work=$(mktemp -d /tmp/promburn-bench-XXXXXX)
sock="promburn-bench-$$"
conf="$work/tmux.conf"
printf 'set -g status off\nset -g default-terminal tmux-256color\nset -g history-limit 0\n' >"$conf"
t() { tmux -L "$sock" -f "$conf" "$@"; }
cleanup() { t kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
if ((config)); then
  printf 'This file holds the delay parameters for the prom programmer\r\nso that a 2 millisecond programming pulse results\r\n 0\r\n378\r\n' >"$work/PROM.CFG"
fi

t new-session -d -x 80 -y 25 -c "$work" \
  "exec env PROMBURN_PORT=sim:$work/programmer.sim LANG=${LANG:-C.UTF-8} '$program'"
pid=$(t display-message -p '#{pane_pid}')

# CPU time of pid in clock ticks (user + system), from /proc/PID/stat.
ticks() {
  local stat rest
  stat=$(cat "/proc/$1/stat")
  rest=${stat##*) }
  set -- $rest
  echo $(( ${12} + ${13} ))
}
hz=$(getconf CLK_TCK)

# The first prompt: the screen has something on it and stops changing.
previous="" stable=0
for _ in $(seq 100); do
  sleep 0.1
  screen=$(t capture-pane -p)
  if [[ -n ${screen//[[:space:]]/} && $screen == "$previous" ]]; then
    stable=$((stable + 1))
    ((stable >= 5)) && break
  else
    stable=0
  fi
  previous=$screen
done
if [[ ! -d /proc/$pid ]]; then
  echo "idle_cpu: $program ended before its first prompt" >&2
  exit 1
fi

start=$(ticks "$pid")
sleep "$seconds"
end=$(ticks "$pid")
idle=$((end - start))

for k in $lead; do
  t send-keys "$k"
  sleep 0.3
done

log="$work/output.log"
writes_log="$work/writes.log"
tracer=""
if command -v strace >/dev/null; then
  strace -qq -p "$pid" -e trace=write -e signal=none -o "$writes_log" 2>/dev/null &
  tracer=$!
  sleep 0.3
fi
t pipe-pane -o "cat >> '$log'"
sleep 0.2
count=0 unchanged=0
before=$(t capture-pane -p)
for k in $keys; do
  t send-keys "$k"
  count=$((count + 1))
  sleep 0.2
  after=$(t capture-pane -p)
  [[ $after == "$before" ]] && unchanged=$((unchanged + 1))
  before=$after
done
sleep 0.3
t pipe-pane
bytes=$(stat -c %s "$log" 2>/dev/null || echo 0)
writes=""
if [[ -n $tracer ]]; then
  kill "$tracer" 2>/dev/null || true
  wait "$tracer" 2>/dev/null || true
  writes=$(grep -c "^write(1," "$writes_log" 2>/dev/null || true)
fi

echo "program:  $program"
echo "startup:  $(awk -v t="$start" -v hz="$hz" 'BEGIN { printf "%.3f", t / hz }') s CPU to the first prompt"
echo "idle:     $(awk -v t="$idle" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.3f s CPU in %s s (%.2f %%)", t / hz, s, 100 * t / hz / s }')"
if ((count > 0)); then
  echo "output:   $bytes bytes for $count key presses ($((bytes / count)) bytes per key)"
  if [[ -n $writes ]]; then
    echo "writes:   $writes write(2) calls for $count key presses ($(awk -v w="$writes" -v n="$count" 'BEGIN { printf "%.1f", w / n }') per key)"
  fi
  if ((unchanged > 0)); then
    echo "idle_cpu: $unchanged of $count keys left the screen as it was; choose keys that change it (-k)" >&2
  fi
fi
