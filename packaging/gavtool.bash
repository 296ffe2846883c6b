# bash completion for gavtool: its commands, each command's options and their
# words, and file names for everything else.
_gavtool() {
  local cur="${COMP_WORDS[COMP_CWORD]}"
  local previous="${COMP_WORDS[COMP_CWORD-1]}"
  local command="${COMP_WORDS[1]}"
  local options words=""

  if [ "$COMP_CWORD" -eq 1 ]; then
    mapfile -t COMPREPLY < <(compgen -W "import export print preview thumbnail keys --help --version" -- "$cur")
    return
  fi

  case "$command" in
    import) options="--area --keep-aspect --background --dither --help" ;;
    export) options="--view --square-dots --format --help" ;;
    print) options="--mode --output -o --help" ;;
    preview) options="--dpi --format --quiet --help" ;;
    thumbnail) options="--size -s --help" ;;
    keys) options="--window --help" ;;
    *) return ;;
  esac

  case "$previous" in
    --area) words="shown all" ;;
    --dither) words="floyd-steinberg none" ;;
    --background) words="0 1 2 3 4 5 6 7" ;;
    --view) words="picture full window:" ;;
    --format) words="png pgm" ;;
    --mode) words="1 2 3" ;;
    --dpi) words="72 90 120 216 360" ;;
    --size | -s) words="128 256 512 1024" ;;
    --output | -o) ;;
    *)
      if [[ "$cur" == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
      fi
      ;;
  esac
  if [ -n "$words" ]; then
    mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
    [ "$previous" = "--view" ] && compopt -o nospace 2>/dev/null
    return
  fi
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -F _gavtool gavtool
