# help_options QX2QX1: the options `QX2QX1 --help` lists, one a line: the
# lines of its Options section that start with an option, each form apart
# ("-o,--output-dir DIR" gives "-o" and "--output-dir").
help_options() {
    "$1" --help | sed -n '/^Options:$/,/^$/p' | grep -E '^ +-' |
        sed -E 's/^ +//; s/ .*//' | tr ',' '\n'
}
