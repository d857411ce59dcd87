# Sourced by the build scripts. kova_generator <build folder> prints the
# cmake option that picks Ninja, which starts a build's many small steps
# with less work than make does, unless the folder was configured before
# with another generator (cmake refuses to change it) or Ninja is missing.
kova_generator() {
    local cache="$1/CMakeCache.txt"
    command -v ninja > /dev/null || return 0
    if [ -f "$cache" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$cache"; then
        return 0
    fi
    echo "-GNinja"
}
