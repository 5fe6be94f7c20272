#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench) and runs every one of them,
# then prints one table: each figure, its goal below it and whether it holds.
#
#   scripts/bench.sh
#
# BENCH_JOBS sets the build's jobs (all cores unless set); VANTOR_IDLE_SECONDS
# the seconds the game idles on the main menu for each CPU share (10 unless
# set). The pictures are drawn by Mesa's llvmpipe under SDL's offscreen
# driver unless SDL_VIDEODRIVER names another. Each benchmark's output lies
# in build-bench/bench/ (<name>.log, and <name>.json with every counter), the
# table in build-bench/bench/table.txt.
#
# The times vary with the host and its load; the counts (draws, vertices,
# shadow renders, uploads, fragments) do not, and each frame time is also
# given as a multiple of the floor: an empty frame of the same size cleared
# and presented by the same device, measured after every frame of the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
out="$build/bench"
jobs="${BENCH_JOBS:-$(nproc)}"

"$root/scripts/deps.sh"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOR_TESTS=ON "${launcher[@]}" >/dev/null
targets=(match_benchmark character_benchmark player_benchmark camera_benchmark court_benchmark
  app_movie_benchmark app_match_benchmark app_frame_benchmark app_menu_benchmark)
# The build's output goes to a log of its own, shown only when it fails.
echo "bench.sh: building the benchmarks in $build (its output: $build/bench-build.log)"
if ! cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$build/bench-build.log" 2>&1; then
  cat "$build/bench-build.log" >&2
  echo "bench.sh: the build failed" >&2
  exit 1
fi

rm -rf "$out"
mkdir -p "$out"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"

# run <name> <program> [VARIABLE=value...]: one benchmark program, its
# figures into <name>.json.
run() {
  local name="$1" program="$2"
  shift 2
  echo "Running $name ($(basename "$program"))..."
  if ! env "$@" "$program" --benchmark_out="$out/$name.json" --benchmark_out_format=json >"$out/$name.log" 2>&1; then
    echo "  $name failed: see $out/$name.log"
  fi
}
run match "$build/tests/match/match_benchmark"
run character "$build/tests/character/character_benchmark"
run player "$build/tests/player/player_benchmark"
run camera "$build/tests/camera/camera_benchmark"
run court "$build/tests/court/court_benchmark"
run movie "$build/tests/app/app_movie_benchmark"
run start "$build/tests/app/app_match_benchmark"
run frame "$build/tests/app/app_frame_benchmark"
run menu "$build/tests/app/app_menu_benchmark"
run menu_one_thread "$build/tests/app/app_menu_benchmark" LP_NUM_THREADS=0

# Every figure as "<run> <benchmark> <key> <value>" lines: the benchmarks'
# JSON puts one key on a line.
for file in "$out"/*.json; do
  awk -v run="$(basename "$file" .json)" '
    /"benchmarks":/ { inside = 1 }
    !inside { next }
    /"name":/ { name = $0; sub(/^[^:]*: *"/, "", name); sub(/",?$/, "", name) }
    /^ *"[a-z_0-9]+": *-?[0-9.]+(e[-+]?[0-9]+)?,?$/ {
      key = $1; gsub(/[":]/, "", key); value = $2; sub(/,$/, "", value)
      print run, name, key, value
    }
    /"(label|time_unit)":/ {
      key = $1; gsub(/[":]/, "", key); text = $0; sub(/^[^:]*: *"/, "", text); sub(/",?$/, "", text)
      gsub(/ /, "_", text); print run, name, key, text
    }
    /"error_message":/ { print run, name, "error", "yes" }
  ' "$file"
done >"$out/figures.txt"

load_after="$(cut -d' ' -f1-3 /proc/loadavg)"
renderer="$(grep -h -m1 "GL device:" "$out/frame.log" 2>/dev/null | sed 's/^GL device: //' || true)"

# The table: lines of <run>|<benchmark name's start>|<key>|<text>[|<goal>|
# <bound>]; a goal holds when the figure is at most its bound.
awk -v load_before="$load_before" -v load_after="$load_after" -v renderer="$renderer" \
  -v cores="$(nproc)" '
  FILENAME != "-" { figure[$1 "|" $2 "|" $3] = $4; names[$1 "|" $2] = 1; next }
  function find(run, prefix, key,    k, n) {
    for (k in names) {
      split(k, n, "|")
      if (n[1] == run && index(n[2], prefix) == 1 && (k "|" key) in figure) return figure[k "|" key]
    }
    return ""
  }
  /^#/ || NF == 0 { next }
  $1 == "section" { printf "\n%s\n", $2; next }
  {
    run = $1; prefix = $2; key = $3; text = $4
    value = find(run, prefix, key)
    if (value == "") shown = "not available"
    else if (key == "label") { shown = value; gsub(/_/, " ", shown) }
    else shown = sprintf("%.4g", value)
    if (key == "real_time" && value != "") shown = shown " " find(run, prefix, "time_unit")
    printf "  %-58s %s\n", text, shown
    if (NF >= 6) {
      bound = $6; goal = $5
      if (value == "") holds = "cannot tell"
      else holds = (value + 0 <= bound + 0) ? "holds" : "does not hold"
      printf "    goal: %-52s %s\n", goal, holds
    }
  }
  BEGIN {
    printf "Benchmarks of Vantor Velloria (scripts/bench.sh)\n"
    printf "Machine: %s cores, load average %s before the runs, %s after\n", cores, load_before, load_after
    printf "Drawing: %s\n", renderer
  }
' FS=' ' "$out/figures.txt" FS='|' - <<'TABLE' | tee "$out/table.txt"
section|A doubles match frame at 1280 x 720, New York (app_frame_benchmark, 1200 frames)
frame|BM_MatchFrame|draws|draws a frame|at most 150|150
frame|BM_MatchFrame|vertices|vertices sent a frame|at most 30 thousand|30000
frame|BM_MatchFrame|fragments_per_pixel|fragments shaded a frame, per pixel of the screen|at most 2.5|2.5
frame|BM_MatchFrame|label|how fragments were counted
frame|BM_MatchFrame|fragments|fragments a frame
frame|BM_MatchFrame|shadow_renders|shadow renders a frame
frame|BM_MatchFrame|uploads|texture uploads a frame
frame|BM_MatchFrame|mean_floors|mean frame time, in floors|at most 3 floors|3
frame|BM_MatchFrame|p95_floors|95th percentile frame time, in floors|at most 4 floors|4
frame|BM_MatchFrame|mean_ms|mean frame time (ms)
frame|BM_MatchFrame|p95_ms|95th percentile frame time (ms)
frame|BM_MatchFrame|floor_ms|floor: an empty frame cleared and presented (ms)
frame|BM_MatchFrame|game_cpu_ms|CPU of the game thread a frame (ms)|at most 9.75 ms, half of 19.5 ms|9.75
frame|BM_MatchFrame|cpu_ms|CPU of the whole process a frame (ms)
frame|BM_MatchFrame|replay_frames|frames of replays and cut-scenes
section|Memory
frame|BM_MatchFrame|peak_rss_mb|peak resident memory of that match (MB)|at most 150 MB|150
section|The main menu at 640 x 448 (app_menu_benchmark)
menu|BM_MenuFrame|draws|draws a frame
menu|BM_MenuFrame|vertices|vertices sent a frame
menu|BM_MenuFrame|fragments_per_pixel|fragments a frame, per pixel of the screen
menu|BM_MenuFrame|uploads|texture uploads a frame
menu|BM_MenuFrame|mean_floors|mean frame time, in floors
menu|BM_MenuFrame|mean_ms|mean frame time (ms)
menu|BM_MenuFrame|floor_ms|floor (ms)
menu|BM_MenuFrame|game_cpu_ms|CPU of the game thread a frame (ms)
menu|BM_MenuFrame|cpu_ms|CPU of the whole process a frame (ms)
menu|BM_MenuIdle|cpu_percent|idle on the main menu: CPU of the process (% of a core)|at most 60|60
menu|BM_MenuIdle|main_thread_percent|of which the main thread (% of a core)
menu|BM_MenuIdle|frames_per_second|frames a second
menu_one_thread|BM_MenuIdle|cpu_percent|the same with LP_NUM_THREADS=0 (% of a core)|at most 25|25
menu_one_thread|BM_MenuIdle|frames_per_second|frames a second
section|The arena, the characters, the match (times in the unit each benchmark gives)
court|BM_HeaviestArenaBroadcastFrame|real_time|heaviest arena's broadcast frame, 1280 x 720
court|BM_HeaviestArenaStartFrame|real_time|heaviest arena's start frame, 1280 x 720
court|BM_HeaviestArenaLoadAndDestroy|real_time|heaviest arena's load and teardown
court|BM_Frame|real_time|test arena's frame
court|BM_PropsFrame|real_time|props arena's frame
character|BM_ShadowUpdate/1|real_time|one character's shadow update
character|BM_ShadowUpdate/4|real_time|four characters' shadow updates
character|BM_ProcessCourtOfCharacters|real_time|thirteen characters' frame step
start|BM_StartAndDestroyGame/0|real_time|a match's start and teardown, singles
start|BM_StartAndDestroyGame/1|real_time|a match's start and teardown, doubles
movie|BM_MoviePicture|real_time|a movie picture decoded and drawn
camera|BM_StartScreenEffect/640/448|real_time|a screen effect's start at 640 x 448
camera|BM_StartScreenEffect/1920/1080|real_time|a screen effect's start at 1920 x 1080
match|BM_HeadlessMatch|real_time|a whole headless computer match
match|BM_BallLaunch|real_time|a ball's launch and flight
player|BM_FindPerfectShot|real_time|a computer player's shot search
TABLE
