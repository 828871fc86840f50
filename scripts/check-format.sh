#!/usr/bin/env bash
# Checks the C++ sources against .clang-format (clang-format 14).
#   scripts/check-format.sh                  every tracked .cpp and .h under the source folders
#   scripts/check-format.sh --changed [BASE] only those changed since BASE (default HEAD), uncommitted
#                                            changes included
#   scripts/check-format.sh --fix [...]      reformat those files in place instead of checking
# Exit status 0 when every file is formatted, 1 otherwise (the differences are printed).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
folders=(platform src paklib properties imaging animation media app game titles devtools tools tests bench fuzz)
clang_format=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
if [ -z "$clang_format" ]; then
  echo "check-format: clang-format is not installed (apt-get install clang-format-14)" >&2
  exit 1
fi

fix=0
changed=""
while [ $# -gt 0 ]; do
  case "$1" in
    --fix) fix=1 ;;
    --changed) changed=${2:-HEAD}; [ $# -gt 1 ] && shift ;;
    *) echo "usage: $0 [--fix] [--changed [BASE]]" >&2; exit 2 ;;
  esac
  shift
done

existing=()
for f in "${folders[@]}"; do [ -d "$f" ] && existing+=("$f"); done
if [ -n "$changed" ]; then
  mapfile -t files < <({ git diff --name-only --diff-filter=ACMR "$changed" -- "${existing[@]}"
                          git ls-files --others --exclude-standard -- "${existing[@]}"; } | sort -u | grep -E '\.(cpp|h)$' || true)
else
  mapfile -t files < <(git ls-files -- "${existing[@]}" | grep -E '\.(cpp|h)$')
fi
[ ${#files[@]} -eq 0 ] && exit 0

if [ "$fix" = 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$clang_format" -i
  exit 0
fi
# --dry-run --Werror names every line that would change and fails.
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$clang_format" --dry-run --Werror; then
  echo "check-format: the files above differ from .clang-format; scripts/check-format.sh --fix reformats them" >&2
  exit 1
fi
