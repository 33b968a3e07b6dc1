# Sourced by bench.sh inside Xvfb: five starts of each editor on MAP12.
time_start() {
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  ms=$("$build/bin/vosk_damage_watch" "$start" 1500 30 || echo fail)
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
  echo "$ms"
}
median5() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
home=$(mktemp -d)
e=""; v=""
for i in 1 2 3 4 5; do
  e="$e $(time_start eureka --home "$home" -iwad "$IWAD" -file "$work/map12.wad" -warp MAP12)"
  v="$v $(time_start env HOME="$home" "$build/bin/Voskmar" "$work/map12.wad")"
done
echo "Eureka : $e ms; median $(median5 $e) ms"
echo "Voskmar: $v ms; median $(median5 $v) ms"
rm -rf "$home"
