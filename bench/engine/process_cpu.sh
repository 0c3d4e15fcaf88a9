#!/usr/bin/env bash
# The client's CPU while it shows one screen under Xvfb: the whole process (every thread), read
# from /proc/PID/stat before and after a measured span, as a percentage of one core. Each case runs
# in its own virtual display, one after another, so that they do not share a server.
#
#   bench/engine/process_cpu.sh [--build DIR] [--client FILE] [--seconds N] [--settle N] [--rounds N] [CASE...]
#
# A case is a showcase name (`loader`, `message`, ...), `intro` (the game against no server: the
# Intro scene's loader spins while it tries to connect), `menu` (the game signed in to a local
# reference server: the still main menu) or `match` (signed in likewise, the player creates a
# Word Fuse room and starts it alone with the server's bots; measured from 15 s after the
# settling time, well into the match, while the player lets the bots play). Default cases:
# loader message intro menu.
# --client measures another build of the client (one kept from before a change) with this build's
# server. Extra client flags can be given in TAZMERIN_CLIENT_FLAGS (say `--window 1600x900`).
# Each case's median over the rounds is printed, and with `menu` among the cases, every other case
# as a multiple of the still menu's CPU.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/release
client=
seconds=20
settle=3
rounds=1
cases=()
while (($#)); do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --client) client=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) cases+=("$1"); shift ;;
  esac
done
((${#cases[@]})) || cases=(loader message intro menu)

client=${client:-$build/src/app/tazmerin}
server="$build/src/server/tazmerin-server"
[[ -x $client ]] || { echo "process_cpu: no client at $client (build the release preset)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=
cleanup() {
  if [[ -n $server_pid ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A reference server on free ports, for the signed-in menu; prints "UDP HTTP". Call it without a
# subshell, so that `server_pid` stays set for the cleanup.
start_server() {
  [[ -x $server ]] || { echo "process_cpu: no server at $server" >&2; exit 1; }
  "$server" --port 0 --http-port 0 --db "$work/accounts.db" >"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do
    if grep -q '^listening' "$work/server.log"; then
      sed -n 's/^listening udp=\([0-9]*\) http=\([0-9]*\).*/\1 \2/p' "$work/server.log" | head -1
      return
    fi
    sleep 0.1
  done
  echo "process_cpu: the server did not start; its log:" >&2
  cat "$work/server.log" >&2
  exit 1
}

# Runs inside xvfb-run: starts the client, lets it settle, and prints its CPU over the span.
measure='
  "$@" >"$LOG" 2>&1 &
  pid=$!
  ticks() { awk "{ print \$14 + \$15 }" /proc/$pid/stat; }
  sleep "$SETTLE"
  kill -0 $pid 2>/dev/null || { echo "the client stopped early; its log:" >&2; cat "$LOG" >&2; exit 1; }
  before=$(ticks)
  sleep "$SECONDS_SPAN"
  after=$(ticks)
  kill $pid
  wait $pid 2>/dev/null || true
  echo $((after - before))
'

run_case() {
  local name=$1 round=$2 home="$work/home-$1"
  local -a args
  case "$name" in
    intro) args=(--server 127.0.0.1:9 --check-url http://127.0.0.1:9/ --config-url http://127.0.0.1:9/config.json) ;;
    menu | match)
      read -r udp http <"$work/ports"
      args=(--server "127.0.0.1:$udp" --check-url "http://127.0.0.1:$http/" --config-url "http://127.0.0.1:$http/config.json")
      ;;
    *) args=(--showcase "$name") ;;
  esac
  # shellcheck disable=SC2206
  args+=(${TAZMERIN_CLIENT_FLAGS:-})
  if [[ ! -d $home ]]; then
    mkdir -p "$home/config" "$home/data"
    # The first start registers a guest account; later starts sign in to it and show the menu.
    if [[ $name == menu || $name == match ]]; then
      printf 'wait 3\nclick RegisterButton\nwait 3\nquit 0\n' >"$work/register.txt"
      XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" ALSOFT_DRIVERS=null \
        xvfb-run -a -s "-screen 0 1280x720x24" "$client" "${args[@]}" --script "$work/register.txt" >"$work/register.log" 2>&1
    fi
  fi
  local delta case_settle=$settle
  if [[ $name == match ]]; then
    # Into a room of the typed game, started with the bots (the question's answer), then on.
    printf 'wait 3\nclick CreateLobbyButton\nwait 1.5\nclick SelectModeButton\nwait 3\nclick StartGameButton\nwait 1.5\nclick YesButton\n' \
      >"$work/match.txt"
    args+=(--script "$work/match.txt")
    case_settle=$((settle + 15))
  fi
  delta=$(XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" ALSOFT_DRIVERS=null \
    LOG="$work/client-$name-$round.log" SETTLE=$case_settle SECONDS_SPAN=$seconds \
    xvfb-run -a -s "-screen 0 1280x720x24" bash -c "$measure" measure "$client" "${args[@]}")
  awk -v d="$delta" -v hz="$(getconf CLK_TCK)" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / hz / s }'
}

# The server's own start is not part of a case: start it before any measurement.
for name in "${cases[@]}"; do
  if [[ ($name == menu || $name == match) && -z $server_pid ]]; then
    start_server >"$work/ports" # in this shell, so that it keeps the server's pid
  fi
done

# The median of a case's rounds.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A medians
printf '%-12s' case
for ((r = 1; r <= rounds; ++r)); do printf ' %9s' "cpu%#$r"; done
printf ' %9s\n' median
for name in "${cases[@]}"; do
  printf '%-12s' "$name"
  values=()
  for ((r = 1; r <= rounds; ++r)); do
    values+=("$(run_case "$name" "$r")")
    printf ' %9s' "${values[-1]}"
  done
  medians[$name]=$(median "${values[@]}")
  printf ' %9s\n' "${medians[$name]}"
done
# Every case against the still menu of the same run (a screen with only decorative motion should
# stay within 5 times it).
if [[ -n ${medians[menu]:-} ]]; then
  for name in "${cases[@]}"; do
    [[ $name == menu ]] && continue
    awk -v n="$name" -v c="${medians[$name]}" -v m="${medians[menu]}" \
      'BEGIN { if (m > 0) printf "%-12s %6.1fx the still menu (%s%% against %s%%)\n", n, c / m, c, m }'
  done
fi
