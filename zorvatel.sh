#!/usr/bin/env bash
# Sets up a Debian 12 machine for Zorvatel, builds it, and then starts it
# ("start"), runs the whole test suite ("test"), or makes its Debian package
# ("package").
set -euo pipefail
cd "$(dirname "$0")"

usage() {
    echo "usage: $0 start|test|package" >&2
    exit 2
}
[ $# -eq 1 ] || usage
case "$1" in start|test|package) ;; *) usage ;; esac

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
    qt6-tools-dev qt6-documentation-tools
    libsqlite3-dev libicu-dev libcups2-dev libglib2.0-dev
    fonts-liberation2 fonts-dejavu-core
    # Liberation Sans Narrow, for a long instruction where the design's
    # narrower classic face left room that Liberation Sans does not.
    fonts-liberation
    clang-format
    # The tests print through a CUPS server of their own and read the pages.
    cups-daemon cups-client poppler-utils
    # The desktop files: icons rendered from SVG, the Debian package and its checks.
    librsvg2-bin dpkg-dev file desktop-file-utils appstream lintian
    # Fuzzing (clang's libFuzzer) and the monkey run's display server.
    clang libclang-rt-14-dev xvfb xauth
    # Windows under a window manager, and the program under a Wayland
    # compositor through XWayland, read with the X tools.
    openbox weston xwayland x11-utils
    # An office's shared notes: the client library, and a server of its own
    # for each test that needs one.
    libpq-dev postgresql openssl
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "$1" = test ]; then
    # The sources keep to .clang-format.
    find src tests bench data \( -name '*.cpp' -o -name '*.h' \) -print0 |
        xargs -0 clang-format --dry-run --Werror
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZORVATEL_WERROR=ON
cmake --build build --parallel "$(nproc)"

if [ "$1" = start ]; then
    exec build/bin/zorvatel
fi
if [ "$1" = package ]; then
    (cd build && cpack -G DEB)
    ls build/zorvatel_*.deb
    exit 0
fi
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure)
echo "== main suite: passed; $(cat build/monkey-summary.txt)"

# The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer:
# any report fails its test. The monkey runs longer here. (The package is
# made from the main build only.)
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVATEL_WERROR=ON -DZORVATEL_SANITIZE=ON \
    -DZORVATEL_BENCH=OFF
cmake --build build-asan --parallel "$(nproc)"
(cd build-asan && QT_QPA_PLATFORM=offscreen ZORVATEL_MONKEY_SECONDS="${ZORVATEL_MONKEY_SECONDS:-180}" \
    LSAN_OPTIONS="suppressions=$PWD/../tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -E '^tst_package$')
echo "== sanitizer suite (ASan, UBSan): passed; $(cat build-asan/monkey-summary.txt)"

# Fuzzing, each target for a bounded time (ZORVATEL_FUZZ_SECONDS, 60 by
# default) from the seeds in tests/fuzz/corpus; what it finds stays in
# build-fuzz/.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVATEL_FUZZ=ON \
    -DZORVATEL_TESTS=OFF -DZORVATEL_BENCH=OFF
cmake --build build-fuzz --parallel "$(nproc)" --target zorvatel_fuzzers
for target in recordset csv telnumber search helpfilter; do
    corpus="build-fuzz/corpus/$target"
    mkdir -p "$corpus"
    log="build-fuzz/fuzz_$target.log"
    if ! build-fuzz/bin/"fuzz_$target" -max_total_time="${ZORVATEL_FUZZ_SECONDS:-60}" -timeout=20 \
        -artifact_prefix="build-fuzz/$target-" "$corpus" "tests/fuzz/corpus/$target" > "$log" 2>&1; then
        tail -n 40 "$log"
        echo "== fuzz $target: FAILED (the input is in build-fuzz/)"
        exit 1
    fi
    echo "== fuzz $target: $(grep -o 'Done [0-9]* runs' "$log" | grep -o '[0-9]*') executions, no failure"
done
