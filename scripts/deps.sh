#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Ledra need,
# when any of them is missing. Sourced or run by ./run and ./test.
set -euo pipefail

LEDRA_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools qt6-charts-dev
  qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  libsqlite3-dev libssl-dev libjpeg-dev libzip-dev openssl zip
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-arphic-uming fonts-wqy-microhei tango-icon-theme
  xvfb xauth xdg-utils
  python3 python3-xlrd python3-bs4 unicode-data
  zbar-tools zint libreoffice-calc-nogui
  hledger poppler-utils
  iproute2
  postgresql libpq-dev
)

missing=()
for p in "${LEDRA_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y "${missing[@]}"
fi
