#!/usr/bin/env bash
# Makes the README's screenshots from the real program: builds it, runs it
# under Xvfb through both questions and a listing, and saves the window and
# its message boxes as PNG files in docs/.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$quenvara_root"
ensure_packages "${TEST_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release
mkdir -p docs
tests/e2e/window_e2e.sh build/release/app/quenvara "$PWD/docs"
ls docs/*.png
