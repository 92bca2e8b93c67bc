#!/usr/bin/env bash
# The bash completion of qx2qx1, run as bash runs it: the script is sourced,
# COMP_WORDS and COMP_CWORD are set for a command line in a folder of maps,
# and COMPREPLY is compared with what should be offered. Then the options it
# offers are compared with those `qx2qx1 --help` lists.
#
# Usage: completion_test.sh COMPLETION_SCRIPT QX2QX1
set -u
script=$(realpath "$1")
program=$(realpath "$2")
here=$(dirname "$(realpath "$0")")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir -p maps/deep out "with space" folder.map
touch a.map B.MAP notes.txt map maps/c.map maps/d.txt "with space/e.map" -- -odd.map

# shellcheck source=/dev/null
source "$script" || exit 1
# shellcheck source=help_options.sh
source "$here/help_options.sh" || exit 1

failures=0

# complete WORD...: what the completion offers when the last WORD (may be
# empty) is being completed, sorted and joined by "|".
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _qx2qx1
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|'
}

# check LABEL EXPECTED WORD...
check() {
    local label=$1 expected=$2
    shift 2
    local actual
    actual=$(complete_words "$@")
    if [[ $actual != "$expected" ]]; then
        echo "FAIL $label: the command line ($*) offers [$actual], expected [$expected]"
        failures=$((failures + 1))
    fi
}

check "long option" "--keep-going" qx2qx1 --ke
check "options share a prefix" "--output-dir" qx2qx1 -o out --out
check "output directory" "folder.map|maps|out|with space" qx2qx1 -o ""
check "output directory by prefix" "maps" qx2qx1 --output-dir ma
check "output directory after = split off" "folder.map|maps|out|with space" qx2qx1 --output-dir =
check "output directory after =" "out" qx2qx1 --output-dir = o
check "maps and directories" "-odd.map|B.MAP|a.map|folder.map|maps|out|with space" qx2qx1 -o out ""
check "inside a directory" "maps/c.map|maps/deep" qx2qx1 -o out maps/
check "a name with a blank" "with space/e.map" qx2qx1 -k -o out "with space/"
check "a file after --" "-odd.map" qx2qx1 -o out -- -
check "nothing else" "" qx2qx1 -o out note
check "backup controls after = split off" "existing|never|nil|none|numbered|off|simple|t" qx2qx1 --backup =
check "backup control after =" "never|nil|none|numbered" qx2qx1 --backup = n
check "backup control in one word" "--backup=simple" qx2qx1 --backup=si
check "no files for a suffix" "" qx2qx1 -S ""
check "a map after a bare --backup" "a.map" qx2qx1 --backup -o out a.

# The options it offers are those --help lists, no more, no fewer.
offered=$(complete_words qx2qx1 -)
listed=$(help_options "$program" | LC_ALL=C sort | paste -sd '|')
if [[ -z $listed || $offered != "$listed" ]]; then
    echo "FAIL the completion offers [$offered], qx2qx1 --help lists [$listed]"
    failures=$((failures + 1))
fi

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
