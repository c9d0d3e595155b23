# Sourced by tools/test.sh and tools/run.sh: run a step with its output in a log, and print only
# what a person needs (a step's one summary line, and everything about a failure).
# VELKORA_VERBOSE=1 prints every step's whole output as it comes.

verbose=${VELKORA_VERBOSE:-0}
log_dir=${log_dir:-build/logs}
mkdir -p "$log_dir"

# quietly NAME CMD...: runs CMD with its output in $log_dir/NAME.log; prints the log if it fails.
quietly() {
  local name=$1 log="$log_dir/$1.log"
  shift
  if [[ $verbose == 1 ]]; then
    "$@" 2>&1 | tee "$log"
    return "${PIPESTATUS[0]}"
  fi
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "$name failed (log: $log)" >&2
    return 1
  fi
}

# build NAME BUILD-DIR [CMAKE-BUILD-ARGS...]: builds, then prints ninja's last progress line.
build() {
  local name=$1 dir=$2
  shift 2
  quietly "$name" cmake --build "$dir" "$@" || return 1
  [[ $verbose == 1 ]] && return 0
  if grep -q '^ninja: no work to do' "$log_dir/$name.log"; then
    echo "$name: up to date"
  else
    echo "$name: $(grep -E '^\[[0-9]+/[0-9]+\]' "$log_dir/$name.log" | tail -n 1)"
  fi
}

# tier NAME CTEST-ARGS...: runs one ctest tier; prints its summary, and every failed test's
# output in full.
tier() {
  local name=$1 log="$log_dir/$1.log" rc=0
  shift
  if [[ $verbose == 1 ]]; then
    ctest --output-on-failure "$@" 2>&1 | tee "$log"
    return "${PIPESTATUS[0]}"
  fi
  ctest --output-on-failure "$@" >"$log" 2>&1 || rc=$?
  echo "== $name"
  # A failed test's status line and the output ctest prints after it, up to the next test.
  awk '/^ *Start +[0-9]+:|^ *[0-9]+\/[0-9]+ Test +#/ { show = 0 }
       /^ *[0-9]+\/[0-9]+ Test +#/ && !/ Passed / && !/Not Run|Skipped/ { show = 1 }
       show' "$log"
  # ctest's closing summary: the tally, the label times, and which tests failed or did not run.
  sed -n '/tests passed, /,$p' "$log"
  return "$rc"
}
