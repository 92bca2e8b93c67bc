# The 56-byte ladder example, converted by a qx2qx1.exe as a user runs it
# under Wine ($wine): the map loses its drop field, and the log is the whole
# expected one. Sourced by the Windows test scripts; takes the program and a
# scratch folder.
convert_ladder_example() {
  local exe=$1 work=$2
  printf '\x00\x00\x00\x14\x02\x00\x00\x8b\xff\xff\xff\xff' > "$work/example.map"
  head -c 44 /dev/zero >> "$work/example.map"
  (cd "$work" && timeout 60 "$wine" "$exe" -o out example.map | tr -d '\r' > log.txt)
  { printf '\x00\x00\x00\x13\x02\x00\x00\x8b\xff\xff\xff\xff'; head -c 40 /dev/zero; } > "$work/expected.map"
  cmp "$work/expected.map" "$work/out/example.map"
  local rule
  rule=$(printf -- '-%.0s' $(seq 86))
  cat > "$work/expected.txt" <<LOG
Starting conversion file(s).

File opened to conversion: "example.map"
Map bit before conversion: 20
Map format: QX2.
Map bit changed to QX1 format: 19
Searching for ladders...
position = 48
Map converted to QX1 format successfully.
File saved to: out\\example.map


$rule   DONE   $rule
LOG
  diff "$work/expected.txt" "$work/log.txt"
}
