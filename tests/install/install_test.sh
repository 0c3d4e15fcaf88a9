#!/usr/bin/env bash
# Installs the build under a prefix outside the checkout and runs the programs from there: the
# server finds its word data, assets and hash worker, the bot reaches it, the word tool answers
# and the client draws a screen from the installed assets. Then the desktop entry, the AppStream
# metainfo and the systemd unit are checked by their validators where those are installed.
# install_test.sh BUILD_DIR
set -euo pipefail

build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tazmerin-install-XXXXXX")
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "install test: $*" >&2
  exit 1
}

# Under a prefix other than /usr, everything goes below the prefix (the service's options too).
prefix="$work/opt/tazmerin"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }
if [ -n "$(find "$work" -mindepth 1 -maxdepth 1 ! -name opt ! -name install.log)" ]; then
  fail "cmake --install wrote outside the prefix: $(ls "$work")"
fi
for file in bin/tazmerin bin/tazmerin-server bin/tazmerin-bot bin/tazmerin-words libexec/tazmerin/tazmerin-hash-worker \
  share/tazmerin/assets/localization/Localization.csv share/tazmerin/words/en.words \
  share/applications/org.tazmerin.Tazmerin.desktop share/metainfo/org.tazmerin.Tazmerin.metainfo.xml \
  share/icons/hicolor/48x48/apps/org.tazmerin.Tazmerin.png share/icons/hicolor/512x512/apps/org.tazmerin.Tazmerin.png \
  lib/systemd/system/tazmerin-server.service share/man/man6/tazmerin.6 share/man/man6/tazmerin-server.6 \
  share/man/man6/tazmerin-bot.6 share/man/man1/tazmerin-words.1; do
  [ -e "$prefix/$file" ] || fail "$file was not installed under $prefix"
done
# Nothing installed names the build tree or the checkout.
if grep -rlF "$(cd "$build" && pwd)" "$prefix/share" "$prefix/lib" >/dev/null 2>&1; then
  fail "installed files name the build tree: $(grep -rlF "$(cd "$build" && pwd)" "$prefix/share" "$prefix/lib")"
fi

# The server, with its data in a folder of its own.
mkdir -m 700 "$work/data"
"$prefix/bin/tazmerin-server" --port 0 --http-port 0 --db "$work/data/accounts.db" \
  >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
for _ in $(seq 1 300); do
  grep -q '^listening' "$work/server.out" && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.err" >&2; fail "the installed server did not start"; }
  sleep 0.1
done
grep -q '^listening' "$work/server.out" || { cat "$work/server.err" >&2; fail "the installed server did not listen"; }
grep -qF "word data loaded from $prefix/share/tazmerin/words" "$work/server.err" ||
  { cat "$work/server.err" >&2; fail "the server did not read the installed word data"; }
grep -qF "$prefix/libexec/tazmerin/tazmerin-hash-worker" "$work/server.err" ||
  { cat "$work/server.err" >&2; fail "the server did not start the installed hash worker"; }
udp=$(sed -n 's/^listening udp=\([0-9]*\) http=.*/\1/p' "$work/server.out")
key=$(sed -n 's/^server-key \([0-9a-f]*\)$/\1/p' "$work/server.out")
probe=$("$prefix/bin/tazmerin-bot" --server "127.0.0.1:$udp" --server-key "$key" probe) ||
  fail "the installed bot could not probe the installed server: $probe"
[[ "$probe" =~ ^id\ [0-9]+$ ]] || fail "the bot's probe printed '$probe'"
kill "$server_pid"
wait "$server_pid" || fail "the server did not stop cleanly"
server_pid=

checked=$("$prefix/bin/tazmerin-words" check en HOUSE) || fail "tazmerin-words check failed: $checked"
[ -n "$checked" ] || fail "tazmerin-words check printed nothing"

# The client draws a dialog from the installed assets (fonts, texts, pictures).
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share" XDG_STATE_HOME="$work/state" XDG_CACHE_HOME="$work/cache"
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$prefix/bin/tazmerin" --allow-offscreen --showcase menu-settings \
  --screenshot "$work/shot.png" --after 0.3 >"$work/client.out" 2>"$work/client.err" ||
  { cat "$work/client.err" >&2; fail "the installed client failed"; }
[ -s "$work/shot.png" ] || fail "the installed client wrote no screenshot"
if grep -q "not found\|cannot be read" "$work/client.err"; then
  cat "$work/client.err" >&2
  fail "the installed client missed some of its assets"
fi

# The validators, where installed.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.tazmerin.Tazmerin.desktop" || fail "desktop-file-validate"
else
  echo "install test: desktop-file-validate not installed, not run"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.tazmerin.Tazmerin.metainfo.xml" || fail "appstreamcli validate"
else
  echo "install test: appstreamcli not installed, not run"
fi
if command -v systemd-analyze >/dev/null; then
  MANPATH="$prefix/share/man" systemd-analyze verify "$prefix/lib/systemd/system/tazmerin-server.service" ||
    fail "systemd-analyze verify"
else
  echo "install test: systemd-analyze not installed, not run"
fi
echo "install test: installed under $prefix and ran from there"
