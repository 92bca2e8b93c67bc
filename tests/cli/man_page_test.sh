#!/usr/bin/env bash
# The man page of qx2qx1: groff formats it without a single warning, and its
# OPTIONS section names every option `qx2qx1 --help` lists.
#
# Usage: man_page_test.sh MAN_PAGE QX2QX1 GROFF
set -u
page=$1
program=$2
groff=$3
# shellcheck source=help_options.sh
source "$(dirname "$0")/help_options.sh" || exit 1

failures=0

warnings=$("$groff" -man -ww -z "$page" 2>&1)
if [[ -n $warnings ]]; then
    echo "FAIL groff warns about $page:"
    echo "$warnings"
    failures=$((failures + 1))
fi

# The tags of the OPTIONS section (the line after each .TP), "\-" read as "-".
tags=$(sed -n '/^\.SH OPTIONS$/,/^\.SH /p' "$page" | sed -n '/^\.TP/{n;p}' | sed 's/\\-/-/g')
listed=$(help_options "$program")
if [[ -z $listed ]]; then
    echo "FAIL qx2qx1 --help lists no options"
    failures=$((failures + 1))
fi
for option in $listed; do
    if ! grep -qE -- "(^|[^-a-z])$option([^-a-z]|$)" <<<"$tags"; then
        echo "FAIL no entry of the OPTIONS section of $page is for $option"
        failures=$((failures + 1))
    fi
done

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
