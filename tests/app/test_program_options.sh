#!/usr/bin/env bash
# Every program of the console follows the same command-line conventions:
# --help and --version print on stdout with exit status 0 and nothing on
# stderr; an unknown option is refused with one line on stderr naming it and
# exit status 2. Then nuo-ctimanager's service options: settings from
# --config under the command line's, and an AMI secret file that others may
# read refused.
# Usage: test_program_options.sh BIN_DIR
set -euo pipefail
BIN=$(realpath "$1")
T=$(mktemp -d "${TMPDIR:-/tmp}/nuo-options.XXXXXX")
trap 'rm -rf "$T"' EXIT
export QT_QPA_PLATFORM=offscreen NUOCONSOLE_USER_DIR=$T/user NUOCONSOLE_APP_DIR=$T/app
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

PROGRAMS=(nuoconsole nuoconsole-config nuo-ctimanager nuo-sipua nuoconsole-cti-replay
  nuoconsole-dial nuoconsole-bench nuoconsole-window-bench nuo-sipua-bench nuo-screen-grab)
VERSION=$(sed -n 's/^project(NuoConsole VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")

# run PROGRAM ARGS...: sets rc, out, err
run() {
  rc=0
  timeout 60 "$BIN/$1" "${@:2}" >"$T/out" 2>"$T/err" </dev/null || rc=$?
  out=$(cat "$T/out")
  err=$(cat "$T/err")
}

# option | exit status | what stdout has | what stderr has
for program in "${PROGRAMS[@]}"; do
  [ -x "$BIN/$program" ] || { fail "$program is not built in $BIN"; continue; }
  run "$program" --help
  [ "$rc" = 0 ] || fail "$program --help: exit status $rc"
  grep -q "^Usage: $program " <<<"$out" || fail "$program --help: no usage line naming it: $(head -n 2 <<<"$out")"
  grep -q -- "--version" <<<"$out" || fail "$program --help does not list --version"
  [ -z "$err" ] || fail "$program --help wrote on stderr: $err"

  run "$program" --help-all
  [ "$rc" = 0 ] && grep -q "^Usage: $program " <<<"$out" || fail "$program --help-all: exit status $rc: $out"

  run "$program" --version
  [ "$rc" = 0 ] || fail "$program --version: exit status $rc"
  [ "$out" = "$program $VERSION" ] || fail "$program --version printed '$out', not '$program $VERSION'"
  [ -z "$err" ] || fail "$program --version wrote on stderr: $err"

  run "$program" --frobnicate
  [ "$rc" = 2 ] || fail "$program --frobnicate: exit status $rc, not 2"
  [ -z "$out" ] || fail "$program --frobnicate wrote on stdout: $out"
  [ "$(wc -l <"$T/err")" = 1 ] || fail "$program --frobnicate: not one line on stderr: $err"
  grep -q "^$program: .*frobnicate" <<<"$err" || fail "$program --frobnicate: the reason does not name it: $err"
done

# nuo-ctimanager reads its settings from --config; the command line wins.
printf 'park 701 2001\n' >"$T/scenario"
printf '# a comment\nscript=%s\nlisten = 127.0.0.1\nport=1\n' "$T/scenario" >"$T/ctimanager.conf"
"$BIN/nuo-ctimanager" --config "$T/ctimanager.conf" --port 0 >"$T/out" 2>"$T/err" &
server=$!
for _ in $(seq 1 100); do grep -q "^listening on" "$T/out" && break; sleep 0.1; done
kill "$server" 2>/dev/null || true
wait "$server" 2>/dev/null || true
grep -q "^listening on 127.0.0.1:[1-9][0-9]*$" "$T/out" && ! grep -q ":1$" "$T/out" ||
  fail "nuo-ctimanager --config with --port 0: $(cat "$T/out" "$T/err")"

# case | configuration file line | the refusal
CONFIG_CASES=(
  "secret-in-config|ami-secret=s3cret|ami-secret cannot be set here"
  "not-name-value|just words|2: not a NAME=VALUE line"
  "unknown-name|colour=red|Unknown option 'colour'"
)
for row in "${CONFIG_CASES[@]}"; do
  IFS='|' read -r name line reason <<<"$row"
  printf 'listen=127.0.0.1\n%s\n' "$line" >"$T/bad.conf"
  run nuo-ctimanager --config "$T/bad.conf"
  [ "$rc" = 2 ] && grep -qF "$reason" <<<"$err" || fail "config $name: rc $rc, said: $err"
done

# The AMI secret file: only its owner may read it.
echo s3cret >"$T/secret"
chmod 644 "$T/secret"
run nuo-ctimanager --ami 127.0.0.1:9 --ami-user nuo --ami-secret-file "$T/secret" --port 0
[ "$rc" = 2 ] && grep -qF "is readable by other users (mode 644)" <<<"$err" ||
  fail "a secret file readable by others was not refused: rc $rc, said: $err"
grep -q s3cret <<<"$out$err" && fail "the secret was printed"

[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
echo "PASS: ${#PROGRAMS[@]} programs answer --help, --version and refuse an unknown option; nuo-ctimanager's --config and secret file"
