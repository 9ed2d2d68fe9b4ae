#!/usr/bin/env bash
# The bash completions of tallo-report and tallo, as bash runs them on a
# command line, in a folder of the test's own:
#
#   completions.sh COMPLETIONS_FOLDER TALLO_REPORT [TALLO]
#
# checks the words offered for each line of the table below, and that the
# options offered are exactly those the program's --help names. Without
# TALLO only tallo-report's lines are checked. Prints each line that fails
# and exits 1 when any did.
set -uo pipefail

if (($# < 2)); then
  echo "usage: completions.sh COMPLETIONS_FOLDER TALLO_REPORT [TALLO]" >&2
  exit 2
fi
completions=$(realpath "$1")
tallo_report=$(realpath "$2")
tallo=${3:+$(realpath "$3")}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir -p game/SAVES sub
touch game/darkland.lst game/SAVES/DKSAVE1.SAV game/SAVES/dksave12.sav game/SAVES/notes.txt \
  report.pdf map.svg pic.png notes.txt

# shellcheck source=../res/bash-completion/tallo
. "$completions/tallo"

# The words offered for the line: its last word is the one completed (after
# a trailing blank, an empty one), split at "=" as bash splits it. Sorted,
# one line.
offered() {
  local line=$1 word
  local -a words=()
  read -r -a words <<<"$line"
  [[ $line == *" " ]] && words+=("")
  COMP_WORDS=()
  for word in "${words[@]}"; do
    if [[ $word == --*=* ]]; then
      COMP_WORDS+=("${word%%=*}" = )
      [[ -n ${word#*=} ]] && COMP_WORDS+=("${word#*=}")
    else
      COMP_WORDS+=("$word")
    fi
  done
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMPREPLY=()
  case ${COMP_WORDS[0]} in
    tallo-report) _tallo_report ;;
    tallo) _tallo ;;
  esac
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort -u | paste -sd ' ' -
}

# name | command line | the words offered | the working directory, when not the test's
rows=(
  "OptionsByTheirStart|tallo-report --s|--save --since --sort --summary"
  "SortOrders|tallo-report --sort |deadline nearest save"
  "SortOrderAfterEquals|tallo-report --sort=d|deadline"
  "SortOrdersAfterEqualsAlone|tallo-report --sort=|deadline nearest save"
  "FirstKind|tallo-report --kind r|raubritter return"
  "KindsAfterAComma|tallo-report --kind return,|return,deliver return,raubritter"
  "NoKindLeft|tallo-report --kind return,deliver,raubritter,|"
  "SuffixesOfTheFolderNamed|tallo-report game --save |1 12"
  "SuffixesOfTheSaveFolderNamed|tallo-report game/SAVES --save |1 12"
  "SuffixesBesideTheSaveNamed|tallo-report game/SAVES/dksave12.sav --save |1 12"
  "SuffixesToCompareWith|tallo-report game --since |1 12"
  "SuffixesPastASuffixCompared|tallo-report --since 1 game --save |1 12"
  "SuffixesPastOtherValues|tallo-report --sort deadline --kind=return game --save 1|1 12"
  "SuffixesOfTheWorkingDirectory|tallo-report --save |"
  "NoWordForANumber|tallo-report --lines-per-page |"
  "FoldersAndSaves|tallo-report game/SAVES/|game/SAVES/DKSAVE1.SAV game/SAVES/dksave12.sav"
  "FoldersByTheirStart|tallo-report --list g|game"
  "SuffixesInTheSaveFolder|tallo-report --save |1 12|game/SAVES"
  "SuffixesOfTheSaveFolderAsDot|tallo-report . --save |1 12|game/SAVES"
)
if [[ -n $tallo ]]; then
  rows+=(
    "WindowOptionsByTheirStart|tallo --p|--paper --pdf --print --print-wait"
    "PrintWaits|tallo --print --print-wait |0 10 300 3600 60"
    "Papers|tallo --pdf out.pdf --paper |A4 Letter"
    "PdfFiles|tallo --pdf |game report.pdf sub"
    "MapFiles|tallo --map=|game map.svg pic.png sub"
    "WindowSuffixes|tallo --map m.svg game --save |1 12"
    "WindowFolders|tallo g|game"
  )
fi

# Every option the program's --help names, and none else, is offered for "--".
options_of_help() {
  "$@" --help 2>/dev/null | grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u | paste -sd ' ' -
}
rows+=("EveryOptionOfTalloReport|tallo-report --|$(options_of_help "$tallo_report")")
if [[ -n $tallo ]]; then
  rows+=("EveryOptionOfTallo|tallo --|$(QT_QPA_PLATFORM=offscreen options_of_help "$tallo")")
fi

failed=0
for row in "${rows[@]}"; do
  IFS='|' read -r name line expected directory <<<"$row"
  got=$(cd "${directory:-.}" && offered "$line")
  if [[ $got != "$expected" ]]; then
    echo "$name: '$line' offers '$got', not '$expected'" >&2
    failed=1
  fi
done
if ((failed == 0)); then
  echo "completions.sh: ${#rows[@]} lines completed as expected"
fi
exit "$failed"
