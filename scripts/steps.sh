# Sourced by the scripts: `step NAME command...` runs the command and prints how long it took (also
# when it fails), so that a slow step shows in the log.
step() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "== $name took $((SECONDS - start)) s$( ((status == 0)) || echo ", exit $status")"
  return $status
}
