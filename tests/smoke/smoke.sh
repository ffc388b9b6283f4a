#!/usr/bin/env bash
# Smoke test of the built program on the real X11 platform: start it under a
# virtual display, find the main window by its caption, take a picture that
# must not be blank, close it as a user would (Alt+F4, the shortcut of
# "Выход"; the drawing is unchanged, so nothing is asked) and expect exit code 0.
# With a PROJECT (one with a student's names) the program is started with it,
# as a double click starts it, and must show the registration dialog that
# opening such a project brings; its OK is pressed before going on.
#   smoke.sh PROGRAM SCREEN-GRAB WORK-DIR [PROJECT]
set -uo pipefail

program="$1"
grab="$2"
work="$3"
project="${4:-}"
caption="Quorvex: физическое проектирование сети"

if [ -z "${QVX_SMOKE_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" env QVX_SMOKE_DISPLAY=1 "$0" "$@"
fi

export QT_QPA_PLATFORM=xcb
# A sanitized build checks leaks at exit; those of system libraries are not ours.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$work"
# Recovery files of the run stay in the work folder, never the user's own.
export XDG_STATE_HOME="$work/state"
if [ -n "$project" ]; then
  "$program" "$project" >"$work/program.log" 2>&1 &
else
  "$program" >"$work/program.log" 2>&1 &
fi
pid=$!

fail() {
  echo "smoke: $*"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "--- program output:"
  cat "$work/program.log"
  exit 1
}

window=""
for _ in $(seq 1 150); do
  window="$(xdotool search --onlyvisible --name "$caption" 2>/dev/null | head -n 1)"
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
  sleep 0.2
done
[ -n "$window" ] || fail "no window captioned \"$caption\""
echo "smoke: window $window"

if [ -n "$project" ]; then
  dialog=""
  for _ in $(seq 1 150); do
    dialog="$(xdotool search --onlyvisible --name "Quorvex: регистрация" 2>/dev/null | head -n 1)"
    [ -n "$dialog" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before it opened $project"
    sleep 0.2
  done
  [ -n "$dialog" ] || fail "opening $project brought no registration dialog"
  echo "smoke: $project opened, registration dialog $dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers Return
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name "Quorvex: регистрация" >/dev/null 2>&1 || break
    sleep 0.2
  done
  if xdotool search --onlyvisible --name "Quorvex: регистрация" >/dev/null 2>&1; then
    fail "the registration dialog did not close on Return"
  fi
fi

# The picture must show a drawn window; the first paint may take a moment.
shown=""
for _ in $(seq 1 20); do
  sleep 0.5
  if "$grab" "$window" "$work/main-window.png"; then
    shown=1
    break
  fi
done
[ -n "$shown" ] || fail "the window's picture stayed blank"

# The opening screen may still be up: the window closes at any time.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4

for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  fail "the program did not end after Alt+F4"
fi
wait "$pid"
code=$?
[ "$code" -eq 0 ] || fail "the program ended with exit code $code"
echo "smoke: clean exit"
