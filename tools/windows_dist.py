#!/usr/bin/env python3
"""The Windows artefacts' data, for tools/windows.sh and the installer's tests.

  windows_dist.py check-program <quenvara.exe> <version>
      What Windows reads from the program: a GUI program (no console window)
      with its icon, its manifest (Common Controls 6, per-monitor DPI
      awareness) and its version information.
  windows_dist.py installer <stage> <version> <setup.exe> [--work <folder>]
      The installer of the program's folder <stage> (as `cmake --install
      --component Windows` makes it), made with packaging/windows/quenvara.nsi
      and Debian's makensis, then checked: no elevation asked for, DPI aware.
      The lists the script includes are written to <folder> (default: beside
      <setup.exe>).

The installer records the files it installed in the install folder
(installed-files.txt, one path a line, each folder after its files with a
trailing backslash, deepest first); a later installer removes the recorded
files it no longer ships, and the uninstaller removes the recorded files and
nothing else.
"""

import argparse
import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TRIPLET = "x86_64-w64-mingw32"
SCRIPT = ROOT / "packaging" / "windows" / "quenvara.nsi"
RECORD = "installed-files.txt"


def fail(message):
    print(f"tools/windows_dist.py: {message}", file=sys.stderr)
    sys.exit(1)


def run(command):
    result = subprocess.run(command, capture_output=True, text=True, errors="replace")
    if result.returncode != 0:
        fail(f"{command[0]} failed:\n{result.stdout}{result.stderr}")
    return result.stdout


# --- The program's resources ------------------------------------------------


def check_program(exe, version):
    headers = run([f"{TRIPLET}-objdump", "-p", str(exe)])
    if not re.search(r"^Subsystem.*\(Windows GUI\)", headers, re.M):
        fail(f"{exe} is not a GUI program")
    resources = run([f"{TRIPLET}-windres", "-i", str(exe), "-O", "rc"])
    expected = {
        "an icon": r"/\* RT_GROUP_ICON \*/",
        "a manifest": r"/\* RT_MANIFEST \*/",
        "version information": r"VERSIONINFO",
        "the product's name": r'VALUE "ProductName", "Quenvara"',
        f"the version {version}": rf'VALUE "ProductVersion", "{re.escape(version)}"',
        "the copyright": r'VALUE "LegalCopyright", "Copyright .* MIT License\."',
    }
    for what, pattern in expected.items():
        if not re.search(pattern, resources):
            fail(f"{exe} lacks {what} in its resources")
    manifest = manifest_of(exe)
    for text in ('name="Microsoft.Windows.Common-Controls" version="6.0.0.0"', ">PerMonitorV2, PerMonitor<"):
        if text not in manifest:
            fail(f"the manifest of {exe} lacks {text}")


def manifest_of(exe):
    """The manifest's text, as the executable holds it."""
    data = Path(exe).read_bytes()
    start = data.find(b"<assembly")
    end = data.find(b"</assembly>", start)
    if start < 0 or end < 0:
        fail(f"{exe} holds no manifest")
    return data[start : end + len(b"</assembly>")].decode("utf-8", "replace")


def check_installer(setup):
    """The installer starts without elevation (it asks for it only to install
    for all users) and is DPI aware, so that Windows does not stretch it."""
    manifest = manifest_of(setup)
    if 'level="asInvoker"' not in manifest:
        fail(f"{setup} asks for elevation at its start")
    if not re.search(r"<dpiAware[^>]*>true<", manifest):
        fail(f"{setup} does not declare DPI awareness")


# --- The installer's file lists ---------------------------------------------


def shipped(stage):
    """The stage's files, then its folders deepest first, as Windows paths
    relative to it (folders with a trailing backslash)."""
    files, folders = [], []
    for folder, subfolders, names in os.walk(stage):
        subfolders.sort()
        relative = Path(folder).relative_to(stage)
        if relative.parts:
            folders.append(relative)
        files += [relative / name for name in sorted(names)]
    for path in files + folders:
        if not str(path).isascii() or '"' in str(path) or "$" in str(path):
            fail(f"{path}: the installer's lists hold plain ASCII names only")
    windows = lambda path: str(path).replace("/", "\\")
    folders.sort(key=lambda path: (-len(path.parts), str(path)))
    return [windows(p) for p in files], [windows(p) + "\\" for p in folders]


def nsis_lists(stage, files, folders):
    """files.nsh: the macros and the function the installer's script uses."""
    lines = [f"; Made by tools/windows_dist.py from {stage}", "", "!macro QuenvaraInstallFiles"]
    current = None
    for path in files:
        folder = path.rpartition("\\")[0]
        if folder != current:
            lines.append(f'  SetOutPath "$INSTDIR{chr(92) + folder if folder else ""}"')
            current = folder
        lines.append(f'  File "{stage}/{path.replace(chr(92), "/")}"')
    lines += ['  SetOutPath "$INSTDIR"', "!macroend", ""]
    # Calls a function with $R3 set to each path the installer ships.
    lines.append("!macro QuenvaraForEachShipped FUNCTION")
    for path in files + folders:
        lines += [f'  StrCpy $R3 "{path}"', "  Call ${FUNCTION}"]
    lines += ["!macroend", ""]
    # Whether the path $R3 is one this installer ships: $R8 1 if so.
    lines += ["Function IsShipped", '  StrCpy $R8 ""']
    lines += [f'  StrCmp $R3 "{path}" shipped' for path in files + folders]
    lines += ["  Return", "  shipped:", "  StrCpy $R8 1", "FunctionEnd", ""]
    return "\n".join(lines)


def folder_size_kb(stage):
    return sum((path.stat().st_size + 1023) // 1024 for path in Path(stage).rglob("*") if path.is_file())


def make_installer(stage, version, setup, work):
    stage, setup = Path(stage).resolve(), Path(setup).resolve()
    work = Path(work).resolve() if work else setup.parent / "nsis"
    if not (stage / "quenvara.exe").is_file():
        fail(f"{stage} holds no quenvara.exe")
    work.mkdir(parents=True, exist_ok=True)
    files, folders = shipped(stage)
    (work / "files.nsh").write_text(nsis_lists(stage, files, folders) + "\n")
    (work / RECORD).write_bytes("".join(f"{path}\r\n" for path in files + folders).encode("ascii"))
    copyright_line = next(
        (line for line in (ROOT / "LICENSE").read_text().splitlines() if line.startswith("Copyright ")), ""
    )
    log = work / "makensis.log"
    command = [
        "makensis", "-V2", "-INPUTCHARSET", "UTF8",
        f"-DVERSION={version}", f"-DSTAGE={stage}", f"-DFILES={work}", f"-DOUTFILE={setup}",
        f"-DCOPYRIGHT={copyright_line}", f"-DSIZE_KB={folder_size_kb(stage)}", str(SCRIPT),
    ]  # fmt: skip
    result = subprocess.run(command, capture_output=True, text=True, errors="replace")
    log.write_text(result.stdout + result.stderr)
    if result.returncode != 0:
        fail(f"makensis did not make the installer:\n{result.stdout}{result.stderr}")
    check_installer(setup)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    program = commands.add_parser("check-program")
    program.add_argument("exe")
    program.add_argument("version")
    installer = commands.add_parser("installer")
    installer.add_argument("stage")
    installer.add_argument("version")
    installer.add_argument("setup")
    installer.add_argument("--work")
    arguments = parser.parse_args()
    if arguments.command == "check-program":
        check_program(arguments.exe, arguments.version)
    else:
        make_installer(arguments.stage, arguments.version, arguments.setup, arguments.work)


if __name__ == "__main__":
    main()
