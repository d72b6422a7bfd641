# Shared by ./play and ./check, which source it from the root of the checkout.

fail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# Installs whatever packages.txt lists and this machine lacks.
install_packages() {
  command -v dpkg-query >/dev/null ||
    fail "this is not Debian: install the equivalents of packages.txt, then build with CMake."
  local package missing=() as_root=()
  for package in $(grep -v '^#' packages.txt); do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'ok installed' ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0

  echo "Installing ${missing[*]}"
  ((EUID == 0)) || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq &&
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
    fail "could not install packages: as root, run 'apt-get install ${missing[*]}'."
}

# build PRESET [TARGET...]
build() {
  local preset=$1
  shift
  [[ -f build/$preset/build.ninja ]] || cmake --preset "$preset" --log-level=WARNING >/dev/null ||
    fail "CMake could not configure '$preset': mend the error above, or delete build/$preset."
  # The players' build compiles sources a few to a file (cmake/targets.cmake).
  local batched=
  if [[ $preset == release ]]; then
    batched=" If it is a redefinition in a file of build/release/batches/, two sources compiled"
    batched+=" together define one file-local name: list the later in cmake/unity.cmake."
  fi
  cmake --build --preset "$preset" ${1:+--target "$@"} ||
    fail "the '$preset' build failed: mend the first error above.$batched"
}
