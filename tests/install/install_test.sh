#!/usr/bin/env bash
# Checks of what Quenvara installs for a desktop, one check per call:
#   install_test.sh desktop  <build dir>   the launcher passes desktop-file-validate
#   install_test.sh metainfo <build dir>   the AppStream file passes appstreamcli validate
#   install_test.sh layout   <build dir>   a plain install into a staging folder has the files a
#                                          desktop and a distribution look for and the engines'
#                                          development files, and the launcher's command starts
#   install_test.sh package  <build dir>   cpack -G DEB makes two packages: quenvara with the
#                                          program's files and the dependencies that pull Qt
#                                          and the fonts, quenvara-dev with the development
#                                          files and no dependencies; leaves both in
#                                          <build dir>/install-check/
#   install_test.sh lintian  <build dir>   lintian finds no error and no warning in either package
#   install_test.sh manual   <build dir>   the manual page passes mandoc's and groff's checks
#                                          and carries the version and the release date
#   install_test.sh release  <build dir>   a build made as ./run makes it (the release presets,
#                                          only the targets they build) installs with
#                                          cmake --install into a prefix of the user's own,
#                                          one with a space in its name, as into ~/.local
set -euo pipefail
mode=$1
build=$(realpath "$2")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
app_id=net.quenvara.Quenvara
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache_value CMAKE_PROJECT_VERSION)

source "$source_dir/tools/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The value of Key in the [Desktop Entry] group of a desktop file.
desktop_key() {
    awk -F= -v key="$2" '/^\[/ { group = $0 } group == "[Desktop Entry]" && $1 == key { print substr($0, length(key) + 2); exit }' "$1"
}
# The pixel size of a PNG file, "WxH", read from its header.
png_size() {
    local bytes
    read -ra bytes <<<"$(od -An -tu1 -j16 -N8 "$1")"
    echo "$(( (bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3] ))x$(( (bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7] ))"
}

# The installed package that holds a file, found by its path as the dynamic
# linker gives it or by the path it links to, with or without the /usr prefix
# (on a merged /usr, dpkg may know either).
package_of() {
    local path form candidates owner
    candidates=("$1" "$(realpath "$1")")
    for path in "${candidates[@]}"; do
        for form in "$path" "/usr${path#/usr}" "${path#/usr}"; do
            owner=$(dpkg-query -S "$form" 2>/dev/null | sed -n '1s/[:,].*//p') || true
            [ -z "$owner" ] || { echo "$owner"; return 0; }
        done
    done
    return 1
}

# The program's files, which every install must hold, relative to the prefix.
icon_sizes=(16 32 48 64 128 256)
expected=(bin/quenvara
          "share/applications/$app_id.desktop"
          share/doc/quenvara/changelog.gz
          share/doc/quenvara/copyright
          share/man/man1/quenvara.1.gz
          "share/metainfo/$app_id.metainfo.xml"
          "share/icons/hicolor/scalable/apps/$app_id.svg")
for size in "${icon_sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
expected_sorted=$(printf '%s\n' "${expected[@]}" | sort)
# The engines' development files: headers, static libraries, the CMake
# package with one export per engine (its targets, and their locations in the
# build's configuration), a pkg-config file per engine and one for all three,
# and the documents of the package that holds them: its copyright and
# changelog, each engine's README and the examples.
libdir=$(cache_value CMAKE_INSTALL_LIBDIR)
config=$(cache_value CMAKE_BUILD_TYPE | tr '[:upper:]' '[:lower:]')
development=(include/quenvara/Primes.hpp include/quenvara/ComboSet.hpp include/quenvara/IntPartition.hpp
             include/quenvara/Selections.hpp include/quenvara/SelectionSteps.hpp
             include/quenvara/Version.hpp
             "$libdir/cmake/Quenvara/QuenvaraConfig.cmake" "$libdir/cmake/Quenvara/QuenvaraConfigVersion.cmake"
             share/doc/quenvara-dev/changelog.gz share/doc/quenvara-dev/copyright
             "$libdir/pkgconfig/quenvara.pc")
for example in README.md CMakeLists.txt primes_below.cpp word_orderings.cpp number_partitions.cpp; do
    development+=("share/doc/quenvara-dev/examples/$example")
done
for engine in primes selection partitions; do
    development+=("$libdir/libquenvara-$engine.a" "$libdir/cmake/Quenvara/Quenvara-$engine-targets.cmake"
                  "$libdir/cmake/Quenvara/Quenvara-$engine-targets-$config.cmake"
                  "$libdir/pkgconfig/quenvara-$engine.pc" "share/doc/quenvara-dev/README.$engine.md")
done
development_sorted=$(printf '%s\n' "${development[@]}" | sort)

# The newest release in the changelog, read by dpkg's own parser: its version
# and its date as YYYY-MM-DD.
changelog=$source_dir/packaging/changelog
release_version=$(dpkg-parsechangelog -l "$changelog" -SVersion)
release_date=$(date -d "$(dpkg-parsechangelog -l "$changelog" -SDate | awk '{ print $2, $3, $4 }')" +%F)
[ "$release_version" = "$version" ] || fail "the changelog's newest entry is $release_version, the build's version $version"

# What a desktop does with an installed tree under Root (the prefix's parent
# being /): the launcher's icon and command are found, the AppStream file names
# the launcher, the PNGs have the sizes their folders claim.
check_tree() {
    local prefix=$1 desktop="$1/share/applications/$app_id.desktop"
    desktop-file-validate "$desktop" || fail "the installed launcher is not valid"
    local icon exec
    icon=$(desktop_key "$desktop" Icon)
    exec=$(desktop_key "$desktop" Exec)
    [ "$icon" = "$app_id" ] || fail "Icon=$icon is not the application id"
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon named $icon"
    [ -x "$prefix/bin/${exec%% *}" ] || fail "Exec=$exec is not an installed program"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
        "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo does not name the launcher"
    for size in "${icon_sizes[@]}"; do
        local got
        got=$(png_size "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
        [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
    done
    check_documents "$prefix/share/doc/quenvara"
}

# The package's documents: the changelog as in the tree, and a machine-readable
# copyright file whose licence paragraph holds LICENSE's text in full.
check_documents() {
    zcat "$1/changelog.gz" | cmp -s - "$changelog" || fail "changelog.gz is not the tree's changelog"
    local copyright=$1/copyright
    head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file is not in the machine-readable format"
    grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")" "$copyright" ||
        fail "the copyright file does not carry LICENSE's notice"
    # The body of the stand-alone "License: Expat" paragraph, unfolded.
    local body
    body=$(awk 'previous == "" && /^License: Expat$/ { inside = 1; next }
                { previous = $0 }
                inside && /^ / { line = substr($0, 2); print (line == "." ? "" : line); next }
                inside { exit }' "$copyright")
    [ "$body" = "$(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE")" ] ||
        fail "the copyright file's licence text differs from LICENSE"
}

case $mode in
desktop)
    desktop-file-validate "$source_dir/packaging/$app_id.desktop"
    grep -qxE 'Categories=(Education;Math;|Game;LogicGame;)' "$source_dir/packaging/$app_id.desktop" ||
        fail "the launcher is not in the Education;Math; or Game;LogicGame; category"
    # Qt sends the startup notification's end when the window shows.
    [ "$(desktop_key "$source_dir/packaging/$app_id.desktop" StartupNotify)" = true ] ||
        fail "the launcher does not ask for startup notification"
    ;;
metainfo)
    metainfo="$build/packaging/$app_id.metainfo.xml"
    # The developer is named in the <developer> element that AppStream 1.0
    # brought in place of <developer_name>. Validators older than 1.0 (Debian
    # 12's) report that element as an unknown tag, an info that --strict fails
    # on; for them that one report is let through and any other still fails.
    status=0
    report=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) || status=$?
    echo "$report"
    if [ "$status" -ne 0 ]; then
        appstream=$(appstreamcli --version | sed -n 's/^AppStream version: *\([0-9]*\)\..*/\1/p')
        others=$(grep -E '^[EWI]: ' <<<"$report" | grep -vE '^I: [^ ]+: unknown-tag developer$' || true)
        { [ "${appstream:-0}" -lt 1 ] && [ -z "$others" ]; } || fail "appstreamcli validate failed"
    fi
    # <developer id="..."><name>...</name></developer>, whatever the validator knows.
    tr -d '\n' <"$metainfo" | grep -qE '<developer id="[a-z0-9]+(\.[a-z0-9]+)+"> *<name>[^<]+</name> *</developer>' ||
        fail "no <developer> with an id and a name"
    ! grep -q '<developer_name>' "$metainfo" || fail "the deprecated <developer_name> is still there"
    grep -q "<release version=\"$version\"" "$metainfo" || fail "no release entry for version $version"
    grep -q "<id>$app_id</id>" "$metainfo" || fail "the component id is not $app_id"
    grep -q "<release version=\"$version\" date=\"$release_date\">" "$metainfo" ||
        fail "the release of $version is not dated $release_date as in the changelog"
    grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the project licence is not MIT"
    # Software centres fetch screenshots over https only.
    images=$(sed -n 's:.*<image>\(.*\)</image>.*:\1:p' "$metainfo")
    [ -n "$images" ] || fail "no screenshot"
    ! grep -v '^https://' <<<"$images" || fail "a screenshot is not an https address"
    ;;
layout)
    # A plain install, with no component named, installs the program and the
    # development files.
    cmake --install "$build" --prefix "$work/usr" >/dev/null
    got=$(cd "$work/usr" && find . -type f -o -type l | sed 's:^\./::' | sort)
    all_sorted=$(printf '%s\n' "$expected_sorted" "$development_sorted" | sort)
    [ "$got" = "$all_sorted" ] || fail "installed files differ: $(diff <(echo "$all_sorted") <(echo "$got") || true)"
    check_tree "$work/usr"
    check_documents "$work/usr/share/doc/quenvara-dev"
    # The launcher's command starts the window and keeps running until closed.
    exec_line=$(desktop_key "$work/usr/share/applications/$app_id.desktop" Exec)
    status=0
    QT_QPA_PLATFORM=offscreen timeout 5 "$work/usr/bin/${exec_line%% *}" >"$work/out.log" 2>&1 || status=$?
    [ "$status" -eq 124 ] || { cat "$work/out.log" >&2; fail "the program ended with status $status instead of running"; }
    ;;
release)
    # The release build as ./run makes it, in a folder of the test's own: the
    # configure preset, and only the targets of the build preset of the same
    # name, read from CMakePresets.json.
    cmake --preset release -S "$source_dir" -B "$work/release" >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log" >&2; fail "the release build did not configure"; }
    mapfile -t targets < <(/usr/bin/python3 -c '
import json, sys
presets = json.load(open(sys.argv[1]))["buildPresets"]
print("\n".join(next(p for p in presets if p["name"] == "release").get("targets", ["all"])))' \
        "$source_dir/CMakePresets.json")
    cmake --build "$work/release" -j "$(( $(nproc) > 8 ? 8 : $(nproc) ))" --target "${targets[@]}" >"$work/build.log" 2>&1 ||
        { tail -n 30 "$work/build.log" >&2; fail "the release build failed"; }
    prefix="$work/home of a user/.local"
    cmake --install "$work/release" --prefix "$prefix" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; fail "cmake --install from the release build failed"; }
    got=$(cd "$prefix" && find . -type f -o -type l | sed 's:^\./::' | sort)
    # The development files of that build: its type's, in its library folder.
    release_libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$work/release/CMakeCache.txt")
    release_development=${development_sorted//-$config.cmake/-release.cmake}
    release_development=${release_development//$libdir\//$release_libdir/}
    all_sorted=$(printf '%s\n' "$expected_sorted" "$release_development" | sort)
    [ "$got" = "$all_sorted" ] || fail "installed files differ: $(diff <(echo "$all_sorted") <(echo "$got") || true)"
    check_tree "$prefix"
    zcat "$prefix/share/man/man1/quenvara.1.gz" | grep -q '^\.TH' || fail "the installed manual page is not a manual page"
    ;;
package)
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; fail "cpack failed"; }
    arch=$(dpkg --print-architecture)
    made=$(find "$work/out" -maxdepth 1 -name '*.deb' -printf '%f\n' | sort)
    [ "$made" = "$(printf '%s\n' "quenvara-dev_${version}_${arch}.deb" "quenvara_${version}_${arch}.deb" | sort)" ] ||
        fail "cpack made $(tr '\n' ' ' <<<"$made")instead of quenvara and quenvara-dev"
    deb=$work/out/quenvara_${version}_${arch}.deb
    dev=$work/out/quenvara-dev_${version}_${arch}.deb
    # The regular files of a package under /usr, relative to it, sorted.
    packaged_files() { dpkg-deb -c "$1" | awk '$1 ~ /^-/ { sub(/^\.\/usr\//, "", $6); print $6 }' | sort; }
    # field <package> <name> <expected value>
    field() {
        local got
        got=$(dpkg-deb -f "$1" "$2")
        [ "$got" = "$3" ] || fail "$(basename "$1"): $2 is '$got', not '$3'"
    }
    for package in "$deb" "$dev"; do
        field "$package" Version "$version"
        field "$package" Architecture "$arch"
    done
    field "$deb" Package quenvara
    field "$deb" Section math
    # The credit strip's page opens through xdg-open; the window opens natively
    # in a Wayland session through Qt's Wayland platform.
    field "$deb" Recommends "xdg-utils, qt6-wayland"
    field "$dev" Package quenvara-dev
    field "$dev" Section libdevel
    # Static libraries and headers that use the C++ standard library alone:
    # nothing to depend on, and nothing recommended.
    for name in Depends Recommends Pre-Depends; do
        field "$dev" "$name" ""
    done
    # Each package has a summary of its own.
    summary() { dpkg-deb -f "$1" Description | head -n 1; }
    [ "$(summary "$deb")" != "$(summary "$dev")" ] || fail "both packages have the summary '$(summary "$deb")'"
    [ "$(packaged_files "$dev")" = "$development_sorted" ] ||
        fail "quenvara-dev's files differ: $(diff <(echo "$development_sorted") <(packaged_files "$dev") || true)"
    dpkg-deb -x "$dev" "$work/dev-root"
    check_documents "$work/dev-root/usr/share/doc/quenvara-dev"
    # The program's package: its regular files are exactly the install's, under /usr.
    listed=$(dpkg-deb -c "$deb")
    files=$(packaged_files "$deb")
    [ "$files" = "$expected_sorted" ] || fail "packaged files differ: $(diff <(echo "$expected_sorted") <(echo "$files") || true)"
    grep -E '^-rwxr-xr-x .* \./usr/bin/quenvara$' <<<"$listed" >/dev/null || fail "the program is not executable in the package"
    dpkg-deb -x "$deb" "$work/root"
    check_tree "$work/root/usr"
    # The dependencies come from dpkg-shlibdeps and are named differently by
    # each release (libqt6core6 on Debian 12, libqt6core6t64 on 13), so they
    # are checked for what they do: the program links Qt 6 Core, Gui and
    # Widgets, and every library it links comes from a package in Depends;
    # one of Depends holds the Liberation fonts that the window is laid out
    # with.
    depends=$(dpkg-deb -f "$deb" Depends)
    depend_names=$(sed 's/ *([^)]*)//g; s/ *[,|] */\n/g' <<<"$depends")
    program=$work/root/usr/bin/quenvara
    sonames=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
    for lib in libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6; do
        grep -qxF "$lib" <<<"$sonames" || fail "the program does not link $lib: ${sonames//$'\n'/ }"
    done
    owners=
    for lib in $sonames; do
        path=$(ldd "$program" | awk -v lib="$lib" '$1 == lib { print $3 }')
        [ -n "$path" ] || fail "$lib is not found on this machine"
        owner=$(package_of "$path") || fail "no installed package holds $path"
        grep -qxF "$owner" <<<"$depend_names" || fail "Depends lacks $owner, the package of $lib: $depends"
        owners+=" $owner "
    done
    # Nothing else is in Depends: no other package of this project, nothing
    # that only the development files would need.
    fonts=no
    for name in $depend_names; do
        if dpkg-query -L "$name" 2>/dev/null | grep -q '/LiberationSans-Regular\.ttf$'; then
            fonts=yes
        elif [[ $owners != *" $name "* ]]; then
            fail "Depends names $name, which holds no library the program links: $depends"
        fi
    done
    [ "$fonts" = yes ] || fail "no package in Depends holds the Liberation fonts: $depends"
    rm -rf "$build/install-check"
    mkdir -p "$build/install-check"
    cp "$deb" "$dev" "$build/install-check/"
    ;;
lintian)
    debs=("$build"/install-check/quenvara_*.deb "$build"/install-check/quenvara-dev_*.deb)
    for deb in "${debs[@]}"; do
        [ -f "$deb" ] || fail "no $(basename "$deb") in $build/install-check (the package check makes them)"
    done
    # Info tags and overridden tags are shown but do not fail.
    status=0
    lintian --fail-on error,warning --info --show-overrides "${debs[@]}" >"$work/lintian.log" 2>&1 || status=$?
    grep -v 'running with root privileges' "$work/lintian.log" || true
    [ "$status" -eq 0 ] || fail "lintian reports an error or a warning (status $status)"
    ;;
manual)
    page=$build/packaging/quenvara.1.gz
    lint=$(mandoc -T lint -W style "$page" 2>&1) || fail "mandoc: $lint"
    [ -z "$lint" ] || fail "mandoc: $lint"
    lint=$(zcat "$page" | groff -man -ww -z 2>&1) || fail "groff: $lint"
    [ -z "$lint" ] || fail "groff: $lint"
    # The heading: name, section, release date, source and version.
    th=$(zcat "$page" | grep '^\.TH ')
    [ "$th" = ".TH QUENVARA 1 $release_date \"Quenvara $version\" \"User Commands\"" ] ||
        fail "the manual page's heading is $th"
    ;;
*)
    fail "unknown check $mode"
    ;;
esac
echo "install $mode: passed"
