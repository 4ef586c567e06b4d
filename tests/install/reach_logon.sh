# Sourced by the tests that start the program as a user would: runs it offscreen until it shows the logon
# window on the data folder expected, then ends it. Its start-up steps are read from its log
# (QT_LOGGING_RULES "tolvane.start.info"), which names the folder the logon window opened on.
#   reach_logon <log file> <expected data folder> <command...>
reach_logon() {
  local log=$1 expected=$2
  shift 2
  QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="tolvane.start.info=true" "$@" >"$log" 2>&1 &
  local pid=$! waited=0
  while ! grep -q "logon window on the data folder" "$log"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the program ended before its logon window:" >&2
      cat "$log" >&2
      return 1
    fi
    if ((waited >= 600)); then
      echo "no logon window after a minute:" >&2
      cat "$log" >&2
      kill "$pid"
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  if ! grep -qxF "tolvane.start: logon window on the data folder $expected" "$log"; then
    echo "the logon window opened on another folder than $expected:" >&2
    cat "$log" >&2
    return 1
  fi
}

# An environment without the places a test or the caller may have set: the program finds its own.
clean_places() {
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME TOLVANE_PROGRAM_DIR TOLVANE_INI TOLVANE_DBENGINE_INI
}
