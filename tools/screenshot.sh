#!/usr/bin/env bash
# Makes the README's screenshots from the real program: builds it, runs it
# under Xvfb through both questions and a listing, and saves the window and
# its message boxes as PNG files in docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
ensure_packages "${TEST_PACKAGES[@]}"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENVARA_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target quenvara
mkdir -p docs
tests/e2e/window_e2e.sh build/release/app/quenvara "$PWD/docs"
ls docs/*.png
