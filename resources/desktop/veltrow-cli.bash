# bash completion for veltrow-cli
_veltrow_cli() {
  local cur prev command i
  COMPREPLY=()
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  command=""
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -*) ;;
      *) command=${COMP_WORDS[i]}; break ;;
    esac
  done
  if [ -z "$command" ]; then
    COMPREPLY=($(compgen -W "monitor summarize report --help" -- "$cur"))
    return
  fi
  case $command in
    monitor)
      case $prev in
        --sessions-dir) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --duration|--assign|--weak-signal) return ;;
      esac
      if [[ $cur == --simulate=* ]]; then
        COMPREPLY=($(compgen -f -X '!*.json' -- "${cur#--simulate=}"))
        COMPREPLY=("${COMPREPLY[@]/#/--simulate=}")
        return
      fi
      COMPREPLY=($(compgen -W "--simulate --simulate= --virtual-time --duration --sessions-dir
                               --assign --quiet --no-notify --weak-signal --help" -- "$cur"))
      ;;
    summarize)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--json --help" -- "$cur"))
      else
        COMPREPLY=($(compgen -f -X '!*.csv' -- "$cur"))
      fi
      ;;
    report)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--json --help" -- "$cur"))
      else
        COMPREPLY=($(compgen -f -X '!*.json' -- "$cur"))
      fi
      ;;
  esac
}
complete -o filenames -F _veltrow_cli veltrow-cli
