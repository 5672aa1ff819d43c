#!/usr/bin/env bash
# Installs, on Debian 12, whatever the build, the client and the tests need and the machine lacks.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build pkg-config ccache git clang python3 openssl
  # tests and benchmarks (unzip: the reference of the update's unpacking benchmark)
  libgtest-dev libgmock-dev googletest libbenchmark-dev unzip
  # engine, scripting and platform libraries
  libluajit-5.1-dev libtolua++5.1-dev libcurl4-openssl-dev libssl-dev zlib1g-dev
  libminizip-dev libtinyxml2-dev libjsoncpp-dev libwebp-dev libsdl2-dev
  libfreetype-dev libpng-dev libjpeg62-turbo-dev libtiff-dev libopenal-dev libplist-dev
  libsndfile1-dev libogg-dev libvorbis-dev libfontconfig-dev libharfbuzz-dev
  libicu-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libgbm1 uthash-dev
  # fonts the text renderer resolves to (Lohit Devanagari: the tests' Indic script)
  fonts-dejavu-core fonts-wqy-microhei fonts-lohit-deva
  # scripts written without spaces (Thai, Lao, Khmer, Myanmar) and Tibetan
  fonts-noto-core
  # Unicode's own conformance files of the text tests
  unicode-data
  # the shaped text's references: HarfBuzz's own tools, Pillow with raqm
  libharfbuzz-bin python3-pil libraqm0
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
