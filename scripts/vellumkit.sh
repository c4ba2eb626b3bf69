#!/usr/bin/env bash
# Sets up a Debian machine for Vellumkit, builds it, then runs the program or its tests.
#   scripts/vellumkit.sh run    build and start the program
#   scripts/vellumkit.sh test   build and run every test
#   scripts/vellumkit.sh bench [flags]   build and run the benchmark (see bench/bench.cpp)
#   scripts/vellumkit.sh package   build the Debian package (build/vellumkit_<version>_<arch>.deb)
#   scripts/vellumkit.sh sanitize  build the tests that need no office with the address and
#                                  undefined-behaviour sanitizers (build-asan/), and run them
#   scripts/vellumkit.sh format    check that every C++ file is as clang-format writes it
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELLUMKIT_BUILD_DIR:-$here/build}"

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev libgtest-dev libchm-dev libpugixml-dev libpoppler-cpp-dev libfontconfig-dev libcups2-dev libqpdf-dev zlib1g-dev fp-utils
  libreoffice-calc libreoffice-writer libreoffice-base-drivers libreoffice-dev
  fonts-noto-cjk fonts-noto-cjk-extra fonts-arphic-gkai00mp fonts-arphic-ukai fonts-arphic-gbsn00lp
  fonts-arphic-uming fonts-wqy-microhei fonts-liberation2 qt6-translations-l10n
)
# The tests read documents back as PDF text, and compare with the engine's own mail
# merge, which needs Base to store its data source.
# The package is checked as Debian checks its own: lintian, appstreamcli, man.
# The printing tests start a CUPS service of their own (cupsd, and lpadmin to add its queues).
test_packages=(poppler-utils libreoffice-base desktop-file-utils lintian appstream man-db clang-format debhelper dpkg-dev
  cups-daemon cups-client)
# The benchmark times the straightforward implementation too, a python-uno script.
bench_packages=(libreoffice-base python3-uno)
# The menu entry is checked as it is packaged, and by the tests.
package_packages=(desktop-file-utils debhelper dpkg-dev)

install_missing() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Warnings stop the tests' build; a teacher's build with a newer compiler only shows them.
configure() { cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMKIT_WERROR="${werror:-OFF}" >/dev/null; }

build_all() {
  werror=ON configure
  cmake --build "$build" -j "$(nproc)"
}

# The test programs that need no office, run again under the sanitizers.
office_free_tests=(text_test flatmerge_test mergequeue_test watchdog_test)

program_targets=(vellumkit vellumkit-batch vellumkit_libreoffice help_file sample_roster sample_template)

# The program and what it needs beside it: its office module, the help and the samples.
build_program() {
  configure
  cmake --build "$build" -j "$(nproc)" --target "${program_targets[@]}" "$@"
}

# The Debian package, built by dpkg-buildpackage from a copy of the sources in the
# folder given (the parent of the copy gets the .deb); prints the .deb's path.
build_package() {
  local folder="$1" source="$1/vellumkit-$(sed -n '1s/.*(\(.*\)).*/\1/p' "$here/debian/changelog")"
  rm -rf "$folder"
  mkdir -p "$source"
  tar -C "$here" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$source" -xf -
  (cd "$source" && dpkg-buildpackage -b -us -uc >"$folder/build.log" 2>&1) ||
    { tail -n 40 "$folder/build.log" >&2; return 1; }
  ls "$folder"/vellumkit_*.deb
}

case "${1:-}" in
  run)
    install_missing "${packages[@]}"
    build_program
    exec "$build/bin/vellumkit"
    ;;
  test)
    install_missing "${packages[@]}" "${test_packages[@]}"
    build_all
    cd "$build"
    ctest --output-on-failure -j 2
    ;;
  sanitize)
    install_missing "${packages[@]}" "${test_packages[@]}"
    asan="${VELLUMKIT_SANITIZE_BUILD_DIR:-$here/build-asan}"
    cmake -S "$here" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMKIT_WERROR=ON \
      -DVELLUMKIT_SANITIZE=address,undefined >/dev/null
    cmake --build "$asan" -j "$(nproc)" --target "${office_free_tests[@]}"
    cd "$asan"
    # The office's own libraries are not built with the sanitizers; nothing here loads them.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest --output-on-failure -R "^($(IFS='|'; echo "${office_free_tests[*]}"))\$"
    ;;
  format)
    install_missing clang-format
    cd "$here"
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
    echo "clang-format: every C++ file is formatted"
    ;;
  bench)
    shift
    install_missing "${packages[@]}" "${bench_packages[@]}"
    configure
    cmake --build "$build" -j "$(nproc)" --target vellumkit_bench
    exec "$build/bin/vellumkit_bench" "$@"
    ;;
  package)
    install_missing "${packages[@]}" "${package_packages[@]}"
    build_package "${2:-$build/debian-build}"
    ;;
  *)
    echo "usage: $0 run|test|sanitize|format|bench [flags]|package [folder]" >&2
    exit 2
    ;;
esac
