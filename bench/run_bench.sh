#!/usr/bin/env bash
# Speed benchmark: one job run by bramblectl (as the service runs it) against find, and find with
# a small perl mover, on the same generated tree. Prints the median seconds of each side and their
# ratio per case, then the peak memory of a report run over all files at a few tree sizes.
#
# Not part of the test suite: it takes minutes and its numbers depend on the machine.
set -euo pipefail
export LC_ALL=C

usage() {
  cat <<'EOF'
usage: bench/run_bench.sh [options]
  -n, --files N      files in the timed tree (default 200000)
  -r, --rounds R     timed rounds per case and side, interleaved (default 5)
  --change-rounds R  rounds of the cases that change the tree, c and d (default: as --rounds)
  --change-files N   files in the tree of cases c and d (default: as --files); the engine
                     rewrites its statistics for every file it deletes or moves, which is slow
  --seed S           seed of the generated trees (default 1)
  --place DIR        where the temporary trees go (default /tmp); needs room for three copies
  --build-dir DIR    release build folder (default build-bench-release in the repository)
  --skip-800k        no memory run at 800000 files
  --no-memory        no memory runs at all
EOF
}

files=200000
rounds=5
change_rounds=
change_files=
seed=1
place=/tmp
skip_big=0
memory=1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
build=$repo/build-bench-release

while (($#)); do
  case $1 in
    -n | --files) files=$2; shift 2 ;;
    -r | --rounds) rounds=$2; shift 2 ;;
    --change-rounds) change_rounds=$2; shift 2 ;;
    --change-files) change_files=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --place) place=$2; shift 2 ;;
    --build-dir) build=$2; shift 2 ;;
    --skip-800k) skip_big=1; shift ;;
    --no-memory) memory=0; shift ;;
    -h | --help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done

die() {
  printf '\nrun_bench: FAILED: %s\n' "$*" >&2
  exit 1
}
note() { printf '%s\n' "$*" >&2; }

change_files=${change_files:-$files}
for count in "$files" "$change_files"; do
  [[ $count =~ ^[0-9]+$ && $count -gt 0 ]] || die "bad file count: $count"
done
change_rounds=${change_rounds:-$rounds}
for count in "$rounds" "$change_rounds"; do
  [[ $count =~ ^[0-9]+$ && $count -gt 0 ]] || die "bad round count: $count"
done
((rounds >= 5 && change_rounds >= 5)) || note "note: fewer than 5 rounds, medians are rough"
[[ -n ${EPOCHREALTIME:-} ]] || die "bash 5 or newer is needed (EPOCHREALTIME)"

work=$(mktemp -d "$place/bramble-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP

# --- release build in its own folder -----------------------------------------------------------
configure=(-DCMAKE_BUILD_TYPE=Release -DBRAMBLE_SANITIZE=OFF -DBRAMBLE_WERROR=OFF
  -DBRAMBLE_BUILD_TESTS=OFF -DBRAMBLE_BUILD_BENCH=OFF)
if [[ ! -f $build/CMakeCache.txt ]] && command -v ninja >/dev/null; then
  configure+=(-G Ninja)
fi
if command -v ccache >/dev/null; then
  configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
note "building bramblectl (release) in $build"
if ! { cmake -S "$repo" -B "$build" "${configure[@]}" &&
  cmake --build "$build" -j2 --target bramblectl; } >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log" >&2
  die "build failed"
fi
ctl=$build/src/bramblectl
[[ -x $ctl ]] || die "no $ctl after the build"

# --- the engine's private settings: logs and statistics written as the programs write them ------
engine=$work/engine
mkdir -m 700 "$engine" "$engine/runtime" "$engine/logs" "$engine/stats"
settings=$engine/settings.ini
(
  umask 077
  printf '%s\n' "KeepData=$engine/jobs.dat" "LogPath=$engine/logs/" \
    "StatisticPath=$engine/stats/" "LoggingMode=0" "MaxLogSize=0" >"$settings"
)
export XDG_RUNTIME_DIR=$engine/runtime BRAMBLE_SETTINGS=$settings

# One job list per case, job 1 in each.
make_job() {
  local name=$1 folder=$2
  shift 2
  "$ctl" --settings "$settings" --jobs "$engine/$name.dat" add "$folder" DoIt=afReport \
    KeepDate=7 FileDate=ftLastWriteTime IncludeSubFolders=1 "$@" >/dev/null ||
    die "cannot make job $name"
}

# --- timing -------------------------------------------------------------------------------------
# Microseconds from bash's own clock; the fraction of EPOCHREALTIME always has six digits.
now_us() { printf '%s' "${EPOCHREALTIME/[.,]/}"; }
last_us=0
time_it() {
  local start end
  start=$(now_us)
  "$@"
  end=$(now_us)
  last_us=$((end - start))
}
seconds() { awk -v us="$1" 'BEGIN { printf "%.3f", us / 1e6 }'; }
median_us() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
  if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

engine_run() { # JOBLIST OUT
  if ! "$ctl" --settings "$settings" --jobs "$1" run 1 >"$2" 2>"$work/engine.err"; then
    tail -n 20 "$work/engine.err" >&2
    die "bramblectl run failed ($1)"
  fi
}
# Each engine run starts with empty log and statistics folders, so that no round appends to a
# bigger log than the one before it.
fresh_engine_logs() { rm -rf "$engine/logs" "$engine/stats" && mkdir "$engine/logs" "$engine/stats"; }

# A tree that a run changes is copied anew before each run of either side (not timed).
fresh_copy() { # -> $work/tree, $work/dest
  rm -rf "$work/tree" "$work/dest"
  cp -a "$change_master" "$work/tree"
  mkdir "$work/dest"
  sync
}

# Paths of the "Report" records (action in field 3, path in field 4), sorted.
reported_paths() { awk -F '\t' '$3 == "Report" { print $4 }' "$1" | sort; }
same_set() { # LABEL ENGINE_SORTED PEER_SORTED
  if ! cmp -s "$2" "$3"; then
    note "!!!!!!!! $1: the engine and find disagree !!!!!!!!"
    note "only in the engine: $(comm -23 "$2" "$3" | wc -l), only in find: $(comm -13 "$2" "$3" | wc -l)"
    comm -3 "$2" "$3" | head -n 10 >&2
    die "$1: the engine's files differ from find's"
  fi
}

# --- the tree -----------------------------------------------------------------------------------
master=$work/master
note "making a tree of $files files (seed $seed)"
python3 "$here/make_tree.py" "$master" "$files" --seed "$seed"
old_count=$(find "$master" -type f -mtime +7 | wc -l)
note "$old_count of them are older than 7 days"
# The tree that cases c and d copy before each run.
change_master=$master
change_old_count=$old_count
if ((change_files != files)); then
  change_master=$work/change-master
  note "making a tree of $change_files files for cases c and d"
  python3 "$here/make_tree.py" "$change_master" "$change_files" --seed "$seed"
  change_old_count=$(find "$change_master" -type f -mtime +7 | wc -l)
fi

make_job a "$master" 'IncludeFileList=*.log'
make_job b "$master"
make_job c "$work/tree" DoIt=afDelete
make_job d "$work/tree" DoIt=afMove "Destination=$work/dest" KeepSubfoldersStructure=1
make_job e "$master" 'IncludeFileList=*.log,*.txt,*.csv,*.dat' 'IgnoredFileList=*0.log,*5.txt,*7.csv'

peer_a() { find "$master" -type f -mtime +7 -regex '.*\.log' >"$work/peer.out"; }
peer_b() { find "$master" -type f -mtime +7 >"$work/peer.out"; }
peer_c() { find "$work/tree" -type f -mtime +7 -delete; }
peer_d() { find "$work/tree" -type f -mtime +7 -print0 | perl "$here/move_tree.pl" "$work/tree" "$work/dest"; }
peer_e() {
  find "$master" -regextype posix-extended -type f -mtime +7 -regex '.*\.(log|txt|csv|dat)' \
    ! -regex '.*(0\.log|5\.txt|7\.csv)' >"$work/peer.out"
}

# Cheap checks of what a run did, outside the timed part.
check_report() { # CASE
  reported_paths "$work/engine.out" >"$work/engine.sorted"
  sort "$work/peer.out" >"$work/peer.sorted"
  [[ -s $work/peer.sorted ]] || die "case $1: find listed nothing"
  same_set "case $1" "$work/engine.sorted" "$work/peer.sorted"
}
# The engine leaves its folder mark (desktop.ini) in the work folder of a job that changes files:
# that file is not counted.
check_changed() { # CASE SIDE
  local left moved
  left=$(find "$work/tree" -type f ! -name desktop.ini | wc -l)
  moved=$(find "$work/dest" -type f ! -name desktop.ini | wc -l)
  local kept=$((change_files - change_old_count))
  ((left == kept)) || die "case $1 ($2): $left files left, expected $kept"
  if [[ $1 == d ]]; then
    ((moved == change_old_count)) || die "case d ($2): $moved files moved, expected $change_old_count"
  fi
}

declare -A label=(
  [a]="a. report *.log, keep 7 days"
  [b]="b. report all files, keep 7 days"
  [c]="c. delete the old files"
  [d]="d. move the old files, subfolders kept"
  [e]="e. report, 4 includes + 3 ignores"
)
declare -A engine_median peer_median

run_case() { # CASE
  local case=$1 round changes=0 count=$rounds
  local -a engine_us=() peer_us=()
  [[ $case == [cd] ]] && changes=1 count=$change_rounds
  note "case ${label[$case]}"
  if ((!changes)); then
    # Warm the cache with one untimed run of each side; check the engine against find then.
    fresh_engine_logs
    engine_run "$engine/$case.dat" "$work/engine.out"
    "peer_$case"
    check_report "$case"
  fi
  for ((round = 1; round <= count; round++)); do
    ((changes)) && fresh_copy
    fresh_engine_logs
    time_it engine_run "$engine/$case.dat" "$work/engine.out"
    engine_us+=("$last_us")
    ((changes && round == 1)) && check_changed "$case" engine
    ((changes)) && fresh_copy
    time_it "peer_$case"
    peer_us+=("$last_us")
    ((changes && round == 1)) && check_changed "$case" peer
    note "  round $round: engine $(seconds "${engine_us[-1]}") s, peer $(seconds "${peer_us[-1]}") s"
  done
  engine_median[$case]=$(median_us "${engine_us[@]}")
  peer_median[$case]=$(median_us "${peer_us[@]}")
  if ((changes)); then rm -rf "$work/tree" "$work/dest"; fi
}

for case in a b c d e; do run_case "$case"; done

# --- peak memory of the report-all run ----------------------------------------------------------
# Max RSS in KiB of one command: through /usr/bin/time where it exists, else by reading the
# high-water mark of the process from /proc while it runs (close, not exact, for a short run).
peak_kib() { # OUT COMMAND...
  local out=$1
  shift
  if [[ -x /usr/bin/time ]]; then
    /usr/bin/time -f %M -o "$work/rss" "$@" >"$out" 2>/dev/null || die "memory run failed: $*"
    tail -n 1 "$work/rss"
    return
  fi
  "$@" >"$out" 2>/dev/null &
  local pid=$! peak=0 hwm
  while kill -0 "$pid" 2>/dev/null; do
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [[ -n $hwm && $hwm -gt $peak ]] && peak=$hwm
    sleep 0.02
  done
  wait "$pid" || die "memory run failed: $*"
  printf '%s\n' "$peak"
}

declare -a memory_rows=()
memory_run() { # FILES
  local n=$1 tree=$master owned=0 engine_kib find_kib
  if ((n != files)); then
    tree=$work/memory-tree
    owned=1
    rm -rf "$tree"
    note "making a tree of $n files for the memory run"
    python3 "$here/make_tree.py" "$tree" "$n" --seed "$seed"
  fi
  rm -f "$engine/memory.dat"
  make_job memory "$tree"
  fresh_engine_logs
  engine_run "$engine/memory.dat" /dev/null # warm the cache
  fresh_engine_logs
  engine_kib=$(peak_kib /dev/null "$ctl" --settings "$settings" --jobs "$engine/memory.dat" run 1)
  find_kib=$(peak_kib /dev/null find "$tree" -type f -mtime +7)
  memory_rows+=("| $n | $((engine_kib / 1024)) | $((find_kib / 1024)) |")
  note "  $n files: engine $((engine_kib / 1024)) MiB, find $((find_kib / 1024)) MiB"
  ((owned)) && rm -rf "$tree"
  return 0
}

big_note=""
if ((memory)); then
  note "peak memory of the report-all run"
  rm -rf "$work/tree" "$work/dest"
  for n in 50000 200000; do memory_run "$n"; done
  if ((skip_big)); then
    big_note="800000 files: skipped (--skip-800k)"
  else
    rm -rf "$master" "$change_master" # make room
    free_kib=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
    if ((free_kib < 3 * 1024 * 1024)); then
      big_note="800000 files: skipped, only $((free_kib / 1024)) MiB free under $place"
    else
      memory_run 800000
    fi
  fi
fi

# --- results ------------------------------------------------------------------------------------
printf '\n%d files, %d old; %d rounds; median seconds (bash clock), warm cache\n' \
  "$files" "$old_count" "$rounds"
printf 'cases c and d: %d files, %d old; %d rounds\n\n' "$change_files" "$change_old_count" \
  "$change_rounds"
printf '| case | engine s | peer s | engine/peer |\n| --- | ---: | ---: | ---: |\n'
for case in a b c d e; do
  printf '| %s | %s | %s | %s |\n' "${label[$case]}" "$(seconds "${engine_median[$case]}")" \
    "$(seconds "${peer_median[$case]}")" \
    "$(awk -v e="${engine_median[$case]}" -v p="${peer_median[$case]}" \
      'BEGIN { if (p > 0) printf "%.2f", e / p; else print "-" }')"
done
if ((memory)); then
  printf '\npeak memory (max RSS) of the report run over all files, old files 50%%\n\n'
  printf '| files | engine MiB | find MiB |\n| ---: | ---: | ---: |\n'
  printf '%s\n' "${memory_rows[@]}"
  [[ -n $big_note ]] && printf '\n%s\n' "$big_note"
fi
