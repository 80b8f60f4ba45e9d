#!/usr/bin/env bash
# End-to-end test of what the real program does to the system around it: runs
# it under Xvfb, with a session bus and the accessibility bus as on a desktop,
# through both questions, a listing and a click on the credit strip while
# strace records its system calls, and fails if it wrote any file
# outside the system libraries' own caches and runtime folders, or started any
# program other than the browser opener.
#   syscalls_e2e.sh <path to quenvara>
#
# "Wrote a file" is any successful call that creates, changes or removes a
# file system entry: an open for writing, creating or truncating, creat,
# mkdir, rmdir, unlink, rename, link, symlink, mknod, truncate, and changes of
# mode, owner or times. "Started a program" is a successful execve.
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
accessible=1
source "$here/session.sh"
# An X server of its own, on a display number it picks; the test finds the
# controls over the accessibility bus, inside a session bus of its own, as on
# a desktop.
start_desktop

# Folders of the program's own, so that whatever it writes lands in a known
# place: a home, the XDG folders inside it, an empty working folder.
mkdir -p "$work"/{home,cache,config,data,runtime,cwd,bin,trace}
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime

# The browser opener: Qt looks for xdg-open on the PATH first and then at
# $BROWSER; both lead to this stub, so no real browser starts.
opener=$work/bin/xdg-open
printf '#!/bin/sh\nexit 0\n' >"$opener"
chmod +x "$opener"
export PATH="$work/bin:$PATH" BROWSER=$opener

# LeakSanitizer stops the process with ptrace to look for leaks at exit,
# which cannot work under strace; window_e2e checks the leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

calls=open,openat,openat2,creat,mkdir,mkdirat,rmdir,unlink,unlinkat,rename,renameat,renameat2
calls+=,link,linkat,symlink,symlinkat,mknod,mknodat,truncate,chmod,fchmodat,chown,lchown,fchownat
calls+=,utime,utimes,utimensat,futimesat,execve,execveat
(cd "$work/cwd" && exec strace -f -ff -qq -y -s 4096 --seccomp-bpf -e trace="$calls" \
     -o "$work/trace/pid" "$program") >"$work/out.log" 2>&1 &
app=$!

find_main_window 60
answer_both_questions_and_list

# The credit strip runs along the bottom of the window.
click_on LINK "prime numbers"
opened() { grep -qs "^execve(\"$opener\", \[\"$opener\", \"https://" "$work"/trace/pid.*; }
wait_for 60 "the browser opener started by a click on the credit strip" opened

close_and_expect_clean_exit "$app" "$work/out.log"

# What the system libraries may write, each for a reason of its own:
allowed=(
    # Output that is thrown away.
    "/dev/null"
    # fontconfig's per-user cache of the font folders' contents, written when
    # the system's cache is missing or older than a font folder.
    "$XDG_CACHE_HOME/fontconfig/"
    # Mesa (loaded by Qt's X11 plugin for its OpenGL support) keeps compiled
    # shaders in a per-user cache.
    "$XDG_CACHE_HOME/mesa_shader_cache/"
    # The per-session runtime folder of the XDG base directories, where
    # libraries keep sockets and locks for the life of the session.
    "$XDG_RUNTIME_DIR/"
    # Shared memory segments, which Qt's X11 plugin uses to hand window images
    # to the X server (MIT-SHM).
    "/dev/shm/"
)

# Prints one line per offending call in the trace files given, "write <path>
# (<call>)" or "exec <path>", sorted. A path relative to a folder descriptor is joined to the folder strace shows
# for it (-y); one relative to the working folder to $work/cwd.
offences() {
    awk -v cwd="$work/cwd" -v program="$program" -v opener="$opener" -v allowed="$(printf '%s\n' "${allowed[@]}")" '
        BEGIN { n = split(allowed, allow, "\n") }
        # An entry ending in "/" allows the folder and everything inside it; any
        # other entry allows that path alone.
        function ok(path,   i, folder) {
            for (i = 1; i <= n; i++) {
                if (allow[i] == "") continue
                if (path == allow[i]) return 1
                if (substr(allow[i], length(allow[i])) != "/") continue
                folder = substr(allow[i], 1, length(allow[i]) - 1)
                if (path == folder || index(path, allow[i]) == 1) return 1
            }
            return 0
        }
        # The quoted strings of the call, with the folder before each when there is one.
        function paths(line, out,   k, rest, pre, s, dir) {
            k = 0; rest = line
            while (match(rest, /"([^"\\]|\\.)*"/)) {
                pre = substr(rest, 1, RSTART - 1)
                s = substr(rest, RSTART + 1, RLENGTH - 2)
                rest = substr(rest, RSTART + RLENGTH)
                dir = cwd
                if (match(pre, /<[^<>]*>, $/)) dir = substr(pre, RSTART + 1, RLENGTH - 4)
                if (substr(s, 1, 1) != "/") s = dir "/" s
                out[++k] = s
            }
            return k
        }
        {
            # Failed calls changed nothing; resumed lines belong to the line before.
            if ($0 ~ /= -1 /) next
            call = $0; sub(/\(.*/, "", call)
            if (call == "execve" || call == "execveat") {
                k = paths($0, p)
                if (p[1] != program && p[1] != opener) print "exec " p[1]
                next
            }
            if (call ~ /^open/) {
                if ($0 !~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND/) next
                k = paths($0, p); k = 1
            } else if (call ~ /^(rename|link|symlink)/) {
                k = paths($0, p)
                # symlink(target, name): only the name is written.
                if (call ~ /^symlink/) { p[1] = p[k]; k = 1 }
            } else {
                k = paths($0, p); if (k > 1) k = 1
            }
            for (i = 1; i <= k; i++)
                if (!ok(p[i])) print "write " p[i] " (" call ")"
        }
    ' "$@" | sort -u
}

# The analysis itself must see what it is meant to see: a made-up trace with
# four offences among allowed and harmless calls.
cat >"$work/canary" <<CANARY
openat(AT_FDCWD</somewhere>, "notes.txt", O_WRONLY|O_CREAT|O_TRUNC, 0666) = 3</somewhere/notes.txt>
openat(AT_FDCWD, "/dev/null", O_WRONLY) = 3</dev/null>
openat(AT_FDCWD, "/etc/passwd", O_RDONLY|O_CLOEXEC) = 3</etc/passwd>
openat(AT_FDCWD, "$XDG_CACHE_HOME/fontconfig/x-le64.cache-8", O_RDWR|O_CREAT, 0666) = 4</cache>
mkdir("$HOME/.config", 0700) = -1 EEXIST (File exists)
unlinkat(5</var/tmp>, "old", 0) = 0
rename("$XDG_CACHE_HOME/fontconfig/a", "/tmp/b") = 0
execve("/bin/sh", ["sh", "-c", "true"], 0x7ffd /* 3 vars */) = 0
execve("$opener", ["$opener", "https://example.org"], 0x7ffd /* 3 vars */) = 0
CANARY
expected="exec /bin/sh
write /somewhere/notes.txt (openat)
write /tmp/b (rename)
write /var/tmp/old (unlinkat)"
[ "$(offences "$work/canary")" = "$expected" ] ||
    fail "the trace analysis misreads a made-up trace: $(offences "$work/canary")"

offences "$work"/trace/pid.* >"$work/offences"
if [ -s "$work/offences" ]; then
    echo "The program touched the system beyond what is allowed:" >&2
    cat "$work/offences" >&2
    fail "unexpected writes or programs"
fi
echo "system calls end-to-end: passed ($(cat "$work"/trace/pid.* | wc -l) calls traced)"
