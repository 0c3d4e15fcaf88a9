#!/usr/bin/env bash
# The client's window carries the application's icon (_NET_WM_ICON), as the desktop shows it in
# the title bar and the task switcher: the client runs under a virtual display until the window
# manager's property appears, then is stopped. window_icon.sh CLIENT
set -euo pipefail
client=$1
if ! command -v xvfb-run >/dev/null || ! command -v xprop >/dev/null; then
  echo "SKIPPED: xvfb-run or xprop is not installed"
  exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tazmerin-icon-XXXXXX")
trap 'rm -rf "$work"' EXIT
cat >"$work/look.sh" <<'LOOK'
#!/usr/bin/env bash
client=$1 work=$2
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$client" --showcase menu-settings \
  --screenshot "$work/never.png" --after 60 >"$work/client.log" 2>&1 &
pid=$!
status=1
for _ in $(seq 1 300); do
  if xprop -name Tazmerin _NET_WM_ICON 2>/dev/null | grep -q "Icon (128 x 128)"; then
    status=0
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ "$status" -eq 0 ] || { echo "no 128x128 _NET_WM_ICON on the window"; cat "$work/client.log"; }
exit "$status"
LOOK
chmod +x "$work/look.sh"
xvfb-run -a -s "-screen 0 1280x720x24" "$work/look.sh" "$client" "$work"
