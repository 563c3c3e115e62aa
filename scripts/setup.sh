# shellcheck shell=bash
# What the top-level commands share. Source it; everything it prints goes to standard error.

root=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)

# install_packages GROUP...: installs those packages of the named groups of packages.txt that are missing.
install_packages() {
  local wanted missing sudo=()
  wanted=$(awk -v groups=" $* " '/^# group: / { on = index(groups, " " $3 " ") } on && /^[^#]/ { print $1 }' \
    "$root/packages.txt" | sort -u)
  missing=$(comm -23 <(echo "$wanted") \
    <(dpkg-query -W -f '${db:Status-Status} ${Package}\n' | awk '$1 == "installed" { print $2 }' | sort -u))
  [ -n "$missing" ] || return 0

  [ "$(id -u)" = 0 ] || sudo=(sudo)
  echo "Installing:" $missing
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing </dev/null
} >&2

# configure PRESET [CMAKE OPTION]...: warnings are errors when CI is set.
configure() {
  local preset=$1
  shift
  cmake -S "$root" --preset "$preset" --log-level=WARNING ${CI:+-DCMAKE_COMPILE_WARNING_AS_ERROR=ON} "$@"
} >&2

# build PRESET [TARGET]...
build() {
  (cd "$root" && cmake --build --preset "$1" ${2:+--target "${@:2}"})
} >&2

# run_tests PRESET [CTEST OPTION]...
run_tests() {
  local preset=$1
  shift
  (cd "$root" && ctest --preset "$preset" --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@")
}
