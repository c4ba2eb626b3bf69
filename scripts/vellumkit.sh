#!/usr/bin/env bash
# Sets up a Debian machine for Vellumkit, builds it, then runs the program or its tests.
#   scripts/vellumkit.sh run    build and start the program
#   scripts/vellumkit.sh test   build and run every test
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELLUMKIT_BUILD_DIR:-$here/build}"

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev libgtest-dev libchm-dev libpugixml-dev fp-utils
  libreoffice-calc libreoffice-writer libreoffice-base-drivers libreoffice-dev
  fonts-noto-cjk
)
# The tests read documents back as PDF text, and compare with the engine's own mail
# merge, which needs Base to store its data source.
test_packages=(poppler-utils libreoffice-base)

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

build_all() {
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)"
}

case "${1:-}" in
  run)
    install_missing "${packages[@]}"
    build_all
    exec "$build/bin/vellumkit"
    ;;
  test)
    install_missing "${packages[@]}" "${test_packages[@]}"
    build_all
    cd "$build"
    ctest --output-on-failure -j 2
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
