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
# Times the commands OURS and PEER as whole processes with hyperfine,
# through sh (hyperfine takes the shell's own start off) unless -N is
# given: a warm-up round, then RUNS rounds of one run of each in turn, so
# that a shared machine whose speed drifts slows both alike. Prints each
# command's median, minimum and maximum wall-clock time and its mean user
# and system time, and sets ratio to the median of the rounds' ratios of
# OURS' time to PEER's. A --prepare given twice runs before each run of
# OURS and of PEER in turn.
time_beside()
{
    bench_runs=$1 bench_ours=$2 bench_peer=$3
    shift 3
    figures=$(mktemp)
    rounds=$(mktemp)
    said=$(mktemp)
    round=0
    while [ "$round" -le "$bench_runs" ]; do
        # What hyperfine says is shown when it fails: its warnings (an
        # exit code ignored as asked) would come with every round.
        if ! hyperfine --style none --runs 1 --export-csv "$figures" "$@" \
            --command-name ours "$bench_ours" --command-name peer "$bench_peer" 2>"$said"; then
            cat "$said"
            rm -f "$figures" "$rounds" "$said"
            return 1
        fi
        # Each round: ours' wall-clock, user and system seconds, then the peer's.
        [ "$round" -eq 0 ] || awk -F, '$1 == "ours" {a = $4 " " $5 " " $6} $1 == "peer" {b = $4 " " $5 " " $6}
                                     END {print a, b}' "$figures" >>"$rounds"
        round=$((round + 1))
    done
    summary=$(awk '
        function median(v, n,    i, j, t) {
            for (i = 2; i <= n; i++)
                for (j = i; j > 1 && v[j - 1] > v[j]; j--) {
                    t = v[j]; v[j] = v[j - 1]; v[j - 1] = t
                }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        function show(name, v, usr, sys) {
            printf "%s: median %.1f ms (min %.1f ms, max %.1f ms; user %.1f ms, system %.1f ms on average)\n",
                   name, 1000 * median(v, n), 1000 * v[1], 1000 * v[n], 1000 * usr / n, 1000 * sys / n
        }
        {n++; ours[n] = $1; ou += $2; os += $3; peer[n] = $4; pu += $5; ps += $6; r[n] = $4 > 0 ? $1 / $4 : 0}
        END {
            show("ours", ours, ou, os)
            show("peer", peer, pu, ps)
            printf "ratio %.2f\n", median(r, n)
        }' "$rounds")
    rm -f "$figures" "$rounds" "$said"
    echo "$summary" | grep -v '^ratio '
    ratio=$(echo "$summary" | sed -n 's/^ratio //p')
}

# over RATIO BUDGET: true when the ratio is missing or above the budget.
over()
{
    awk -v r="$1" -v b="$2" 'BEGIN {exit !(r == "" || r > b)}'
}
