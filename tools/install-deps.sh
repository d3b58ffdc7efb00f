#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing.
set -euo pipefail
packages=(g++ clang-14 libclang-rt-14-dev cmake make lld zlib1g-dev qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libcurl4-openssl-dev libbenchmark-dev qtbase5-private-dev libxtst-dev libxau-dev fonts-dejavu-core fonts-comic-neue fonts-wqy-microhei xvfb x11-xserver-utils python3 poppler-utils
          dbus openbox xdotool fcitx5 fcitx5-chinese-addons fcitx5-frontend-qt5)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
