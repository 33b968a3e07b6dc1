# bench_lib.sh - for the benchmark scripts (*/bench/*.sh), sourced: times
# a command of ours beside a peer's with hyperfine (Debian's package, which
# scripts/setup.sh installs).

# Stops the script when hyperfine is missing, saying how to get it.
need_hyperfine()
{
    command -v hyperfine >/dev/null 2>&1 && return 0
    echo "hyperfine is not installed (scripts/setup.sh installs it)"
    exit 1
}

# time_beside RUNS OURS PEER [hyperfine option ...]
# Runs the commands OURS and PEER as whole processes, through sh (hyperfine
# takes the shell's own start off) unless -N is given: one warm-up run
# each, then RUNS timed runs each. Prints hyperfine's figures and each
# command's median, minimum and maximum wall-clock time, and sets ratio to
# OURS' median over PEER's. A --prepare given twice runs before each run of
# OURS and of PEER in turn.
time_beside()
{
    bench_runs=$1 bench_ours=$2 bench_peer=$3
    shift 3
    figures=$(mktemp)
    if ! hyperfine --style basic --warmup 1 --runs "$bench_runs" --export-csv "$figures" "$@" \
        --command-name ours "$bench_ours" --command-name peer "$bench_peer"; then
        rm -f "$figures"
        return 1
    fi
    awk -F, 'NR > 1 {printf "%s: median %.1f ms (min %.1f ms, max %.1f ms; user %.1f ms, system %.1f ms on average)\n",
                      $1, 1000 * $4, 1000 * $7, 1000 * $8, 1000 * $5, 1000 * $6}' "$figures"
    ratio=$(awk -F, '$1 == "ours" {a = $4} $1 == "peer" {b = $4} END {if (a > 0 && b > 0) printf "%.2f", a / b}' \
        "$figures")
    rm -f "$figures"
}

# over RATIO BUDGET: true when the ratio is missing or above the budget.
over()
{
    awk -v r="$1" -v b="$2" 'BEGIN {exit !(r == "" || r > b)}'
}
