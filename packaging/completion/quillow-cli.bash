# bash completion for quillow-cli: its commands, each command's options, encoder ids and files.

_quillow_cli() {
    local cur prev
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}

    local commands="drives toc lookup servers playlist play encoders rip verify-log"
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "$commands --help" -- "$cur"))
        return
    fi

    case $prev in
        -d | --device)
            COMPREPLY=($(compgen -f -- "$cur") $(compgen -W "$(ls /dev/sr* 2>/dev/null)" -- "$cur"))
            return ;;
        -e | --encoder)
            COMPREPLY=($(compgen -W "mp3 wma wav ogg flac opus" -- "$cur"))
            return ;;
        -o | --output)
            if [[ ${COMP_WORDS[1]} == playlist ]]; then
                COMPREPLY=($(compgen -f -- "$cur"))
            else
                COMPREPLY=($(compgen -d -- "$cur"))
            fi
            return ;;
        -t | --tracks | --track | --name-format | --offset | --threads | --release)
            return ;;
    esac

    local options
    case ${COMP_WORDS[1]} in
        toc) options="-d --device --json" ;;
        lookup) options="-d --device --remote --musicbrainz --first-match --release --json" ;;
        servers) options="--json" ;;
        playlist) options="-d --device -o --output" ;;
        play) options="-d --device -t --track" ;;
        rip) options="-d --device -t --tracks -e --encoder -o --output --name-format
                      --anti-crackle --on-the-fly --overwrite --test-and-copy --image --cue
                      --deemphasis --offset --threads --json" ;;
        verify-log)
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        *) options="" ;;
    esac
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
}

complete -F _quillow_cli quillow-cli
