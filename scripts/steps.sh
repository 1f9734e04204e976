# Sourced by the scripts: `step NAME command...` runs the command and prints how long it took, so
# that a slow step shows in the log.
step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "-- $name: $((SECONDS - start)) s"
}
