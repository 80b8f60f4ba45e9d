#!/usr/bin/env bash
# Runs shellcheck over every shell script of the tree: files named *.sh and
# files whose first line starts them with sh or bash, outside build folders
# and git's own. Sourced files are followed (-x), found beside the script that
# sources them (.shellcheckrc). Fails on any finding; where a finding is wrong
# for a line, a directive before that line says why.
#   tests/scripts/shellcheck_test.sh <shellcheck program> <source folder>
set -euo pipefail
shellcheck=$1 root=$2
scripts=()
while IFS= read -r -d '' file; do
    if [[ $file == *.sh ]] || head -n 1 "$file" | grep -qE '^#!.*[/ ](ba)?sh( |$)'; then
        scripts+=("$file")
    fi
done < <(find "$root" \( -name build -o -name .git \) -prune -o -type f -print0 | sort -z)
[ ${#scripts[@]} -gt 0 ] || { echo "FAIL: no shell scripts found under $root" >&2; exit 1; }
echo "shellcheck -x over ${#scripts[@]} scripts"
cd "$root"
"$shellcheck" -x "${scripts[@]#"$root"/}"
