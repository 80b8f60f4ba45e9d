#!/usr/bin/env bash
# Checks how tools/packages.sh chooses the clang runtime package, against
# stand-ins for dpkg-query, apt-cache and apt-get that play a release: what is
# installed, and what its package lists offer (seen only after apt-get update,
# as on a fresh root). Each case gives the apt-get runs expected.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
# dpkg-query -W -f=FORMAT NAME, from $STATE/installed ("name version" lines).
format=$2 name=$3
version=$(awk -v n="$name" '$1 == n { print $2 }' "$STATE/installed")
[ -n "$version" ] || { echo "dpkg-query: no packages found matching $name" >&2; exit 1; }
case $format in
*Status*) printf 'install ok installed' ;;
*) printf '%s' "$version" ;;
esac
EOF
cat >"$work/bin/apt-cache" <<'EOF'
#!/bin/sh
# apt-cache policy NAME, from $STATE/offered once apt-get update has run.
[ -f "$STATE/updated" ] || exit 0
version=$(awk -v n="$2" '$1 == n { print $2 }' "$STATE/offered")
[ -n "$version" ] || exit 0
printf '%s:\n  Installed: (none)\n  Candidate: %s\n  Version table:\n' "$2" "$version"
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
# Records each run; update makes the lists visible.
echo "$*" >>"$STATE/apt.log"
[ "$1" != update ] || touch "$STATE/updated"
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin"/*

source "$source_dir/tools/packages.sh"
runtime=
for entry in "${TEST_PACKAGES[@]}"; do
    [[ $entry != *libclang-rt* ]] || runtime=$entry
done
[ -n "$runtime" ] || fail "no clang runtime entry in TEST_PACKAGES"

# name | installed | offered | expected apt-get runs, ';' between runs
cases=(
    "Debian 13, fresh|                                   |clang 1:19.0-63 libclang-rt-dev 1:19.0-63 libclang-rt-19-dev 1:19.1.7-3|update -qq;install -y -qq --no-install-recommends clang libclang-rt-dev"
    "no unversioned runtime|                             |clang 1:14.0-55 libclang-rt-14-dev 1:14.0.6-12|update -qq;install -y -qq --no-install-recommends clang libclang-rt-14-dev"
    "installed clang decides the version|clang 1:19.0-63|clang 1:20.0-1 libclang-rt-19-dev 1:19.1.7-3 libclang-rt-20-dev 1:20.1-1|update -qq;install -y -qq --no-install-recommends libclang-rt-19-dev"
    "versioned runtime installed|clang 1:14.0-55 libclang-rt-14-dev 1:14.0.6-12|clang 1:14.0-55 libclang-rt-dev 1:14.0-55|"
    "unversioned runtime installed|clang 1:19.0-63 libclang-rt-dev 1:19.0-63|clang 1:19.0-63 libclang-rt-dev 1:19.0-63|"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name installed offered expected <<<"$case"
    export STATE=$work/$RANDOM$RANDOM
    mkdir "$STATE"
    xargs -n 2 <<<"$installed" >"$STATE/installed"
    xargs -n 2 <<<"$offered" >"$STATE/offered"
    touch "$STATE/apt.log"
    PATH=$work/bin:$PATH ensure_packages clang "$runtime" >/dev/null || fail "$name: ensure_packages failed"
    got=$(paste -sd ';' "$STATE/apt.log")
    [ "$got" = "$expected" ] || fail "$name: apt-get runs '$got', expected '$expected'"
done

# Nothing offered: a clear message and no install.
export STATE=$work/none
mkdir "$STATE"
: >"$STATE/installed"
echo "clang 1:19.0-63" >"$STATE/offered"
touch "$STATE/apt.log"
status=0
message=$(PATH=$work/bin:$PATH ensure_packages clang "$runtime" 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "ensure_packages succeeded with no runtime offered"
grep -q "None of these Debian packages can be installed" <<<"$message" || fail "no clear message: $message"
! grep -q '^install' "$STATE/apt.log" || fail "installed something with no runtime offered"
echo "package selection: passed"
