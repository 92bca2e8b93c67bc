# Bash completion for qx2qx1: its options, directories for the output
# directory, and map files (with the directories that may hold them) for FILE.
# Plain bash: it needs nothing from the bash-completion package.

# The options `qx2qx1 --help` lists; a test keeps the two in step.
_qx2qx1_options='-h --help --version -o --output-dir --check -k --keep-going -b --backup -S --suffix --trash -q --quiet'

# The words --backup=CONTROL takes.
_qx2qx1_backup_controls='none off numbered t existing nil simple never'

# Appends what `compgen ARGS...` offers to COMPREPLY, one name a line, so
# that names with blanks stay whole.
_qx2qx1_offer() {
    local name
    while IFS= read -r name; do
        COMPREPLY+=("$name")
    done < <(compgen "$@")
}

_qx2qx1_directories() {
    compopt -o filenames 2>/dev/null
    _qx2qx1_offer -d -- "$1"
}

# Names ending in ".map" in any case, and directories to descend into.
_qx2qx1_maps() {
    local name
    compopt -o filenames 2>/dev/null
    _qx2qx1_offer -d -- "$1"
    while IFS= read -r name; do
        [[ -d $name ]] || COMPREPLY+=("$name")
    done < <(compgen -f -X '!*.[Mm][Aa][Pp]' -- "$1")
}

_qx2qx1() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()

    # After "--" every word is a FILE, even one that starts with "-".
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            _qx2qx1_maps "$cur"
            return
        fi
    done

    # "--output-dir=DIR": bash splits the word at "=" when COMP_WORDBREAKS
    # holds it, as it does by default, and keeps it whole when not.
    if [[ $cur == = && $prev == --output-dir ]]; then
        _qx2qx1_directories ""
        return
    fi
    if [[ $prev == = && COMP_CWORD -ge 2 && ${COMP_WORDS[COMP_CWORD-2]} == --output-dir ]]; then
        _qx2qx1_directories "$cur"
        return
    fi
    # "--backup=CONTROL", split at "=" or whole, as above.
    if [[ $cur == = && $prev == --backup ]]; then
        _qx2qx1_offer -W "$_qx2qx1_backup_controls" -- ""
        return
    fi
    if [[ $prev == = && COMP_CWORD -ge 2 && ${COMP_WORDS[COMP_CWORD-2]} == --backup ]]; then
        _qx2qx1_offer -W "$_qx2qx1_backup_controls" -- "$cur"
        return
    fi
    if [[ $cur == --backup=* ]]; then
        local control
        while IFS= read -r control; do
            COMPREPLY+=("--backup=$control")
        done < <(compgen -W "$_qx2qx1_backup_controls" -- "${cur#--backup=}")
        return
    fi
    if [[ $cur == --output-dir=* ]]; then
        local name
        while IFS= read -r name; do
            COMPREPLY+=("--output-dir=$name")
        done < <(compgen -d -- "${cur#--output-dir=}")
        return
    fi

    case $prev in
    -o | --output-dir)
        _qx2qx1_directories "$cur"
        return
        ;;
    -S | --suffix)
        # Any text; nothing to offer.
        return
        ;;
    esac

    if [[ $cur == -* ]]; then
        _qx2qx1_offer -W "$_qx2qx1_options" -- "$cur"
        return
    fi
    _qx2qx1_maps "$cur"
}

complete -F _qx2qx1 qx2qx1
