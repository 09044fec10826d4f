# Sourced by the install tests: a scratch folder that goes at exit, and fail.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
