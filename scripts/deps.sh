#!/usr/bin/env bash
# Makes sure the build tools and libraries are on the machine. As root it installs
# what is missing with apt-get; otherwise it names the missing packages and fails.
# Usage: deps.sh            what `make run`, `make test` and `make test-sanitize` need
#                           (g++ brings the sanitizer libraries)
#        deps.sh --clang    and clang for the clang build (`make test-clang`) and
#                           the fuzz targets (`make fuzz`, whose libFuzzer comes
#                           with libclang-rt-14-dev on Debian 12)
#        deps.sh --package  and lintian, which checks the package (`make package-check`)
#        deps.sh --format   and clang-format, which lays out the sources (`make format-check`)
set -eu
want=(g++ cmake make libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev tmux dash bash)
for arg in "$@"; do
  case "$arg" in
    --clang) want+=(clang libclang-rt-14-dev) ;;
    --package) want+=(lintian) ;;
    --format) want+=(clang-format) ;;
    *) echo "deps.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done
need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in "${want[@]}"; do
  have_pkg "$p" || need+=("$p")
done
[ ${#need[@]} -eq 0 ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "installing: ${need[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
else
  echo "missing packages: ${need[*]}" >&2
  echo "install them with: sudo apt-get install ${need[*]}" >&2
  exit 1
fi
