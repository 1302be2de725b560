#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quillow needs.
# Packages already present are skipped; runs as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang-format
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6svg6 qt6-qpa-plugins
  libcdio-dev libcdio-paranoia-dev libcdio-utils
  libcue-dev  # tells why a cue sheet cannot be used (its data files)
  libmp3lame-dev libvorbis-dev libogg-dev libsndfile1-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  portaudio19-dev
  libgtest-dev libgmock-dev libcddb2-dev
  ffmpeg
  pandoc librsvg2-bin  # the manual pages and the rendered icon sizes
  desktop-file-utils appstream man-db file zsh  # the install test validates and renders them
  mpg123  # the playlist tests read the M3U and PLS files with its playlist parser
  fonts-noto-cjk
  xvfb xauth
  lame vorbis-tools time  # command-line encoders the encoder benchmark compares with
  cd-paranoia  # the rip benchmark's reference ripper (reads disc images through libcdio)
  libtag1-dev  # tags of every output format
  libuchardet-dev  # guesses the code page of CDDB entries that are not UTF-8
  python3-mutagen eyed3  # the tag tests read files back with other tag libraries
  libcurl4-openssl-dev libssl-dev zlib1g-dev  # HTTP client, rip log checksum, copy CRC
  qt6-tools-dev qt6-l10n-tools  # lupdate and lrelease: the message catalogues
  libflac-dev flac  # FLAC encoder; the tests decode and list with flac and metaflac
  wavpack  # the disc image tests make WavPack data files with it
  sox  # the tests of checking existing rips make them with sox (and flac, lame)
  libwavpack-dev  # decodes WavPack data files of disc images
  libopusenc-dev libopus-dev opus-tools  # Opus encoder; the tests decode with opusdec
  libebur128-dev  # ReplayGain
  libdiscid-dev nlohmann-json3-dev  # MusicBrainz disc id and its JSON answers
  clang libclang-rt-dev  # `make fuzz`: the fuzz targets are built with clang's libFuzzer
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
