# Sourced by the Windows tests: named checks that go on after a failure and a closing count.
passed=0
failed=0
# check WHAT COMMAND...: counts the command's success; names WHAT when it fails.
check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $what" >&2
  fi
}
not() { ! "$@"; }
# within SECONDS COMMAND...: the command succeeds before the deadline.
within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
# The closing line and the status: NAME: N passed, N failed.
finish() {
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
