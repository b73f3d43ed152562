# bash completion for korvane-tools: subcommands, their options, and files or
# directories where an option or argument names one.

# The options of each subcommand, as its --help lists them.
_korvane_tools_options() {
    case $1 in
        show) echo "--json" ;;
        diff) echo "--species --json -v --verbose --summary --letters --clock --seed" ;;
        map) echo "-o --output --species --before --seed --letters" ;;
        "species unpack") echo "-o --output" ;;
        "species pack") echo "-o --output" ;;
        catalogue) echo "-o --output --force" ;;
        sample) echo "--seed -o --output --force" ;;
        roll) echo "--clock --seed --code -C --output --log" ;;
        rolls) echo "-C --where --sort --limit --json --csv" ;;
    esac
}

_korvane_tools() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local command= i word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
            -*) ;;
            *)
                if [ -z "$command" ]; then
                    command=$word
                elif [ "$command" = species ]; then
                    command="species $word"
                    break
                fi
                ;;
        esac
    done
    case $prev in
        -C) mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
        -o | --output | --species | --before | --log)
            if [ "$command" = catalogue ] || [ "$command" = sample ]; then
                mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            else
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            fi
            return
            ;;
        --clock | --seed | --code | --letters | --where | --sort | --limit) return ;;
    esac
    case $command in
        "")
            mapfile -t COMPREPLY < <(compgen -W "show diff map species catalogue sample roll rolls --help --version" \
                -- "$cur")
            ;;
        species) mapfile -t COMPREPLY < <(compgen -W "unpack pack --help" -- "$cur") ;;
        *)
            if [[ $cur == -* ]]; then
                mapfile -t COMPREPLY < <(compgen -W "$(_korvane_tools_options "$command") --help" -- "$cur")
            elif [ "$command" != roll ] && [ "$command" != rolls ]; then
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            fi
            ;;
    esac
}
complete -F _korvane_tools -o filenames korvane-tools
