# bash completion for orvanel-dat. The commands, each command's options and
# the table and format names are asked of the tool itself, so that they are
# always those of the installed version.

_orvanel_dat_commands() {
  orvanel-dat --help 2>/dev/null | sed -n 's/^       orvanel-dat \([a-z-]*\) .*/\1/p'
}

_orvanel_dat_kinds() {
  orvanel-dat --help 2>/dev/null | sed -n '/^NAME (--kind/,$ s/^       \([^ ]*\)$/\1/p'
}

# The long options in the usage of one command.
_orvanel_dat_options() {
  orvanel-dat help "$1" 2>/dev/null | head -n 1 | grep -o -- '--[a-z-]*' | sort -u
}

# The names --format takes, from the usage of the command.
_orvanel_dat_formats() {
  orvanel-dat help "$1" 2>/dev/null | head -n 1 | sed -n 's/.*--format \([a-z|]*\).*/\1/p' | tr '|' ' '
}

_orvanel_dat() {
  local cur prev command i
  COMPREPLY=()
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  command=
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --kind | --format | --report | --translation | --into | --separator | --lang | --language) ((i++)) ;;
      -*) ;;
      *) command=${COMP_WORDS[i]}; break ;;
    esac
  done

  case $prev in
    --kind)
      COMPREPLY=($(compgen -W "$(_orvanel_dat_kinds)" -- "$cur"))
      return ;;
    --format)
      COMPREPLY=($(compgen -W "$(_orvanel_dat_formats "$command")" -- "$cur"))
      return ;;
    --separator)
      # ';' in quotes, so that the shell does not end the command there.
      [[ , == "$cur"* ]] && COMPREPLY+=(,)
      [[ "';'" == "$cur"* ]] && COMPREPLY+=("';'")
      return ;;
    --lang)
      COMPREPLY=($(compgen -W "ru en" -- "$cur"))
      return ;;
  esac

  # Every command takes --lang.
  if [[ -z $command ]]; then
    COMPREPLY=($(compgen -W "$(_orvanel_dat_commands) --help --version --lang" -- "$cur"))
  elif [[ $command == help ]]; then
    COMPREPLY=($(compgen -W "$(_orvanel_dat_commands)" -- "$cur"))
  elif [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_orvanel_dat_options "$command") --help --lang" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
    compopt -o filenames 2>/dev/null
  fi
}

complete -F _orvanel_dat orvanel-dat
