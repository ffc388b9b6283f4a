#!/usr/bin/env bash
# tools/run-fuzz keeps what a target finds in a folder of its own beside the
# targets and says where, instead of leaving it in the folder it was started from.
# usage: check-run-fuzz.sh SOURCE_DIR WORK_DIR
set -uo pipefail
src=$1
work=$2
rm -rf "$work"
mkdir -p "$work/fuzz/fuzz" "$work/started-here"
fail=0

# Stands in for a libFuzzer target that finds a crash: like libFuzzer, it writes
# the input to -artifact_prefix, which is the current folder when not given.
target=$work/fuzz/fuzz/fake_fuzz
cat >"$target" <<'TARGET'
#!/usr/bin/env bash
prefix=./
for a in "$@"; do
  case $a in -artifact_prefix=*) prefix=${a#-artifact_prefix=} ;; esac
done
printf 'boom' >"${prefix}crash-0123"
echo "artifact_prefix='$prefix'; Test unit written to ${prefix}crash-0123"
echo "==1== ERROR: libFuzzer: deadly signal"
exit 1
TARGET
chmod +x "$target"

out=$(cd "$work/started-here" && "$src/tools/run-fuzz" "$work/fuzz/fuzz" 1 2>&1)
status=$?
found=$work/fuzz/artifacts/fake_fuzz
check() {  # what, condition...
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; fail=1; fi
}
check "a finding fails the run" test "$status" -ne 0
check "nothing is left in the folder the run started from" test -z "$(ls -A "$work/started-here")"
check "the input is kept beside the targets" test "$(cat "$found/crash-0123" 2>/dev/null)" = boom
check "the log is kept with it" grep -q "deadly signal" "$found/fake_fuzz.log"
check "the run names the input's path" grep -qF "run-fuzz: the input is $found/crash-0123" <<<"$out"
if [ $fail -ne 0 ]; then
  echo "$out"
fi
exit $fail
