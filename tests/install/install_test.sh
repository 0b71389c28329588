#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds a C and a C++ program
# against the installed copy twice: through pkg-config and through find_package.
set -euo pipefail
build=$1
consumer=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

libdir=$(dirname "$(find "$prefix" -name 'libtarn6.so' | head -n 1)")
readelf -d "$libdir/libtarn6.so" | grep -q 'SONAME.*libtarn6.so.1'
libs=tarn6
if [ -e "$libdir/libfell.so" ]; then
  readelf -d "$libdir/libfell.so" | grep -q 'SONAME.*libfell.so.1'
  libs="tarn6 fell"
fi

# pkg-config
export PKG_CONFIG_PATH=$libdir/pkgconfig
cc -std=c99 -Wall -Werror "$consumer/hello.c" $(pkg-config --cflags --libs tarn6) \
  -Wl,-rpath,"$libdir" -o "$work/hello_c"
"$work/hello_c"
c++ -std=c++20 -Wall -Werror "$consumer/hello.cpp" $(pkg-config --cflags --libs tarn6) \
  -Wl,-rpath,"$libdir" -o "$work/hello_cpp"
"$work/hello_cpp"
for lib in $libs; do pkg-config --exists "$lib"; done

# find_package
cmake -S "$consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_RPATH="$libdir" >/dev/null
cmake --build "$work/consumer" >/dev/null
"$work/consumer/hello_c"
"$work/consumer/hello_cpp"
if [ -e "$work/consumer/hello_fell" ]; then "$work/consumer/hello_fell"; fi
echo "install test passed"
