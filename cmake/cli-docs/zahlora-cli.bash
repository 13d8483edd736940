# bash completion for zahlora-cli
_zahlora_cli()
{
    local cur prev commands
    COMPREPLY=()
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev="${COMP_WORDS[COMP_CWORD-1]}"
    commands="info import-csv export-csv stats settings evaluate generate parameters basket fill-script backtest replay filter-cost update rebuild enter delete verify home"
    case "$prev" in
        --home) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --today) return ;;
    esac
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case "${COMP_WORDS[i]}" in
            --home|--today) ((i++)) ;;
            -*) ;;
            *) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        esac
    done
    COMPREPLY=($(compgen -W "$commands --home --today --help --version" -- "$cur"))
}
complete -F _zahlora_cli zahlora-cli
