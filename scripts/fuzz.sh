#!/usr/bin/env bash
# Builds the libFuzzer targets of the data readers with clang (AddressSanitizer
# and UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for the given
# time, seeded from the sample data (files taken out of the archives with
# paklist) and from what the game's writers make (fuzz_seeds), keeping what
# each finds new in build-fuzz/corpus/<target>/.
# Prints a table: runs, executions a second, coverage (libFuzzer's cov and
# ft at the end) and findings (kept in build-fuzz/findings/<target>/, the
# run's output in build-fuzz/logs/<target>.log).
#
#   scripts/fuzz.sh [seconds] [target...]     seconds default 60; all targets
#
# Environment: FUZZ_CORES, the targets run at once (default: every core);
# FUZZ_DATA, a data folder holding "DATAPC.PAK" and "VOZA" (default: the
# checkout's build-test/data or build/data, else the data is made here).
# Exit status 1 when any target had a finding or failed to run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
cores="${FUZZ_CORES:-$(nproc)}"
build="$root/build-fuzz"

if ! [[ "$seconds" =~ ^[0-9]+$ && "$cores" =~ ^[0-9]+$ ]] || ((seconds < 1 || cores < 1)); then
    echo "usage: scripts/fuzz.sh [seconds] [target...] (FUZZ_CORES=<n>)" >&2
    exit 2
fi

export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$cores}"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DVANTOR_FUZZ=ON -DVANTOR_SANITIZE=ON \
    -DVANTOR_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target vantor_fuzz paklist pakbuild

all_targets=$(sed -n 's/^vantor_add_fuzzer(\([a-z0-9_]*\) .*/\1/p' "$root/tests/fuzz/CMakeLists.txt")
targets=("$@")
if ((${#targets[@]} == 0)); then
    read -r -a targets <<<"$(echo $all_targets)"
fi
for target in "${targets[@]}"; do
    if ! grep -qx "$target" <<<"$all_targets"; then
        echo "fuzz.sh: no target $target (targets: $(echo $all_targets))" >&2
        exit 2
    fi
done

# ---- The sample data -------------------------------------------------------

data="${FUZZ_DATA:-}"
if [[ -z "$data" ]]; then
    for candidate in "$root/build-test/data" "$root/build/data"; do
        if [[ -f "$candidate/DATAPC.PAK" ]]; then
            data="$candidate"
            break
        fi
    done
fi
if [[ -z "$data" ]]; then
    echo "fuzz.sh: making the sample data in $build/data"
    cmake --build "$build" --target vantor_data
    data="$build/data"
fi
[[ -f "$data/DATAPC.PAK" ]] || { echo "fuzz.sh: no DATAPC.PAK in $data" >&2; exit 1; }

paklist="$build/tools/pak/paklist"
pakbuild="$build/tools/pak/pakbuild"

# extract <archive> <path regex> <folder> <largest size> <most files> [prefix byte]
# Copies up to <most files> entries whose path matches (case-blind) and whose
# size is at most <largest size>, spread over the matches, into <folder>;
# with a prefix byte (octal, as printf takes it), each copy starts with it.
extract() {
    local archive="$1" pattern="$2" folder="$3" largest="$4" most="$5" prefix="${6:-}"
    mkdir -p "$folder"
    local listing
    # The pattern goes through the environment: -v would take its
    # backslashes as escapes.
    listing=$("$paklist" "$archive" | PATTERN="$pattern" awk -v max="$largest" \
        'BEGIN { p = toupper(ENVIRON["PATTERN"]) } { path = $0; sub(/^ *[0-9]+ +[0-9]+ /, "", path) }
         toupper(path) ~ p && $1 <= max && $1 > 0 { print $1, $2, path }')
    local count step=1 i=0
    count=$(grep -c . <<<"$listing" || true)
    ((count == 0)) && return 0
    ((count > most)) && step=$(((count + most - 1) / most))
    while read -r size offset path; do
        if ((i++ % step == 0)); then
            local out="$folder/$(tr '\\/ ' '___' <<<"$path")"
            {
                [[ -n "$prefix" ]] && printf "\\$prefix"
                dd if="$archive" iflag=skip_bytes,count_bytes skip="$offset" count="$size" bs=65536 status=none
            } >"$out"
        fi
    done <<<"$listing"
}

# payloads <folder> <prefix byte> <files...>: each file without its first
# chunk header, behind the prefix byte.
payloads() {
    local folder="$1" prefix="$2"
    shift 2
    mkdir -p "$folder"
    for file in "$@"; do
        [[ -f "$file" ]] || continue
        { printf "\\$prefix"; tail -c +13 "$file"; } >"$folder/$(basename "$file")"
    done
}

seeds="$build/seeds"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
make_seeds() {
    local target="$1" out="$seeds/$1"
    rm -rf "$out"
    mkdir -p "$out"
    local pak="$data/DATAPC.PAK" sfx="$data/VOZA/AUDIO_SFX.PAK"
    case "$target" in
    pak_file_fuzz)
        extract "$pak" '\.SPL$' "$scratch/pak/one" 2048 4
        extract "$pak" '\.INF$' "$scratch/pak/two/CHARS" 8192 3
        extract "$pak" '\.SPL$' "$scratch/pak/two/ARENAS/SPL" 2048 3
        "$pakbuild" "$out/flat.pak" "$scratch/pak/one" >/dev/null
        "$pakbuild" "$out/tree.pak" "$scratch/pak/two" >/dev/null
        ;;
    inf_file_fuzz) extract "$pak" '\.INF$' "$out" 65536 60 ;;
    image_codecs_fuzz | image_file_fuzz) extract "$pak" '\.(PNG|BMP|TIF)$' "$out" 32768 150 ;;
    asset_streams_fuzz)
        extract "$pak" '\.(BSP|ANM|SPL)$' "$scratch/streams" 65536 60
        payloads "$out" 000 "$scratch"/streams/*.BSP
        payloads "$out" 001 "$scratch"/streams/*.ANM
        payloads "$out" 002 "$scratch"/streams/*.SPL
        ;;
    char_file_fuzz) extract "$pak" '\.CHR$' "$out" 262144 4 ;;
    menu_script_fuzz) extract "$pak" '\.SCR$' "$out" 65536 20 ;;
    wave_fuzz | wave_file_fuzz) [[ -f "$sfx" ]] && extract "$sfx" '\.WAV$' "$out" 65536 30 ;;
    settings_fuzz) [[ -f "$data/settings.cfg" ]] && cp "$data/settings.cfg" "$out/" ;;
    game_save_fuzz) find "$data/Saves" -maxdepth 1 -type f -size -64k -exec cp {} "$out/" \; 2>/dev/null ;;
    movie_fuzz)
        for movie in "$data"/VOZA/*.mpg; do
            [[ -f "$movie" ]] && head -c 65536 "$movie" >"$out/$(basename "$movie")"
        done
        ;;
    court_script_fuzz)
        extract "$pak" '^ARENAS\\[^\\.]*\\COURT\.INF$' "$out" 65536 15 000
        extract "$pak" '^ARENAS\\[^\\]*\.DBL\\COURT\.INF$' "$out" 65536 15 001
        ;;
    camera_script_fuzz) extract "$pak" 'CAMERA\.INF$' "$out" 65536 15 ;;
    player_sequences_fuzz)
        extract "$pak" '^CHARS\\(PLSEQ|SHOTS)\.INF$' "$scratch/plseq" 262144 2
        if [[ -f "$scratch/plseq/CHARS_PLSEQ.INF" && -f "$scratch/plseq/CHARS_SHOTS.INF" ]]; then
            { cat "$scratch/plseq/CHARS_PLSEQ.INF"; printf '\0'; cat "$scratch/plseq/CHARS_SHOTS.INF"; } >"$out/both"
        fi
        ;;
    score_ani_fuzz) extract "$pak" '\.ANI$' "$out" 65536 20 ;;
    tex_dictionary_fuzz) extract "$pak" '\.TXD$' "$out" 1048576 4 ;;
    model_file_fuzz)
        extract "$pak" '\.DFF$' "$out" 65536 80
        extract "$pak" '^CHARS\\.*\.DFF$' "$out" 65536 4
        ;;
    roster_fuzz) extract "$pak" 'PLAYERS\.INF$' "$out" 262144 2 ;;
    sample_list_fuzz) [[ -f "$data/VOZA/filelist.txt" ]] && cp "$data/VOZA/filelist.txt" "$out/" ;;
    command_line_fuzz)
        printf -- '-scripts\0SCRIPTS\0-nofrontend\0traceverbositylevel=2' >"$out/options"
        printf -- '-log\0second.log\0-framelock\00030\0-splash\0-buildtd\0-usefrontend' >"$out/more"
        ;;
    esac
    if [[ -d "$scratch/made/$target" ]]; then
        cp "$scratch/made/$target"/* "$out/" 2>/dev/null || true
    fi
    return 0
}

# ---- The runs --------------------------------------------------------------

mkdir -p "$build/corpus" "$build/findings" "$build/logs" "$seeds"
memory="$(mktemp -d "${FUZZ_TMPDIR:-/dev/shm}/vantor-fuzz.XXXXXX" 2>/dev/null || mktemp -d)"
trap 'rm -rf "$scratch" "$memory"' EXIT

# The longest input a target is given where a longer one only costs time:
# the script readers go word by word, so a kilobyte of words reaches every
# path a whole script does, and a movie's first 4 KB hold its headers and
# first pictures (longer seeds are cut). Empty: libFuzzer's own choice.
max_len() {
    case "$1" in
    court_script_fuzz | menu_script_fuzz | roster_fuzz) echo 1024 ;;
    movie_fuzz) echo 4096 ;;
    esac
}

run_one() {
    local target="$1"
    local corpus="$build/corpus/$target" findings="$build/findings/$target"
    local length
    length=$(max_len "$target")
    mkdir -p "$corpus" "$findings" "$memory/$target"
    touch "$build/logs/$target.start"
    local status=0
    TMPDIR="$memory/$target" ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$build/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=30 \
        -rss_limit_mb=4096 ${length:+-max_len=$length} -artifact_prefix="$findings/" "$corpus" "$seeds/$target" \
        >"$build/logs/$target.log" 2>&1 || status=$?
    echo "$status" >"$build/logs/$target.status"
}

echo "fuzz.sh: seeding from $data"
"$build/tests/fuzz/fuzz_seeds" "$scratch/made"
for target in "${targets[@]}"; do
    make_seeds "$target"
done
echo "fuzz.sh: ${#targets[@]} targets, ${seconds} s each, $cores at once"
running=0
for target in "${targets[@]}"; do
    if ((running >= cores)); then
        wait -n || true
        running=$((running - 1))
    fi
    run_one "$target" &
    running=$((running + 1))
done
wait || true

# ---- The table -------------------------------------------------------------

failed=0
printf '%-24s %12s %9s %7s %8s  %s\n' target runs exec/s cov ft findings
for target in "${targets[@]}"; do
    log="$build/logs/$target.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    last=$(grep -E '^#[0-9]+.*cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
    cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
    [[ -z "$runs" ]] && runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$last")
    new=$(find "$build/findings/$target" -type f -newer "$build/logs/$target.start" | wc -l)
    status=$(cat "$build/logs/$target.status" 2>/dev/null || echo '?')
    findings="$new"
    if [[ "$status" != 0 ]]; then
        findings="$new (exit $status: $(grep -m1 -oE 'ERROR: [A-Za-z]+: [^ ]+( [a-z-]+)?|ERROR: libFuzzer: [a-z-]+' "$log" || echo 'see log'))"
        failed=1
    elif ((new > 0)); then
        failed=1
    fi
    printf '%-24s %12s %9s %7s %8s  %s\n' "$target" "${runs:--}" "${speed:--}" "${cov:--}" "${ft:--}" "$findings"
done
exit "$failed"
