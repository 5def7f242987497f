# bash completion for veltrow-cli

# Files named like the pattern $1 and the folders on the way to them, or any file without $1.
# One name a line: session files have spaces in their names.
_veltrow_cli_files() {
  local IFS=$'\n'
  if [ -n "$1" ]; then
    COMPREPLY=($(compgen -f -X "!$1" -- "$cur") $(compgen -d -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}

_veltrow_cli_folders() {
  local IFS=$'\n'
  COMPREPLY=($(compgen -d -- "$cur"))
}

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
    COMPREPLY=($(compgen -W "monitor summarize report session-report venue --help" -- "$cur"))
    return
  fi
  # The broker's files, for monitor and venue alike.
  case $prev in
    --mqtt-ca|--mqtt-cert|--mqtt-key|--mqtt-password-file)
      _veltrow_cli_files; return ;;
    --mqtt|--panel|--duration) return ;;
  esac
  case $command in
    monitor)
      case $prev in
        --sessions-dir) _veltrow_cli_folders; return ;;
        --assign|--weak-signal) return ;;
      esac
      if [[ $cur == --simulate=* ]]; then
        COMPREPLY=($(compgen -f -X '!*.json' -- "${cur#--simulate=}"))
        COMPREPLY=("${COMPREPLY[@]/#/--simulate=}")
        return
      fi
      COMPREPLY=($(compgen -W "--simulate --simulate= --virtual-time --duration --sessions-dir
                               --assign --quiet --no-notify --weak-signal --mqtt --panel
                               --mqtt-ca --mqtt-cert --mqtt-key --mqtt-password-file
                               --help" -- "$cur"))
      ;;
    summarize)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--json --help" -- "$cur"))
      else
        _veltrow_cli_files '*.csv'
      fi
      ;;
    report)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--json --help" -- "$cur"))
      else
        _veltrow_cli_files '*.json'
      fi
      ;;
    session-report)
      if [[ $prev == -o || $prev == --output ]]; then
        _veltrow_cli_files '*.pdf'
      elif [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "-o --output --help" -- "$cur"))
      else
        _veltrow_cli_files '*.csv'
      fi
      ;;
    venue)
      case $prev in
        --record) _veltrow_cli_files '*.csv'; return ;;
        --max-panels|--max-message-bytes) return ;;
      esac
      COMPREPLY=($(compgen -W "--mqtt --json --duration --record --max-panels
                               --max-message-bytes --mqtt-ca --mqtt-cert --mqtt-key
                               --mqtt-password-file --help" -- "$cur"))
      ;;
  esac
}
complete -o filenames -F _veltrow_cli veltrow-cli
