#!/bin/bash
# Installs the Debian 12 packages that building, running and testing need,
# skipping what is there already.
set -euo pipefail
packages=(
    build-essential cmake ninja-build clang-format
    qtbase5-dev qtdeclarative5-dev qtdeclarative5-dev-tools qtquickcontrols2-5-dev
    qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-layouts
    qml-module-qtquick-controls2 qml-module-qtquick-templates2 qml-module-qtquick-particles2
    qml-module-qtgraphicaleffects qml-module-qt-labs-platform qml-module-qttest
    qt5-image-formats-plugins libx11-dev libturbojpeg0-dev pkg-config
    xvfb xauth fonts-wqy-microhei iproute2 util-linux
    tftpd-hpa tftp-hpa atftp curl linux-perf
    clang lld libfuzzer-14-dev
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
