#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer tree and runs every test
# there, builds the same with clang and runs the fuzz targets' replays there,
# then builds a plain Debug tree, without the precompiled header, and runs
# every test once more without the sanitizers, whose timing can hide a
# fault. Each tree runs even when one before failed; the exit code is
# non-zero when any failed to build or had a failing test.
#
# LOOMDRAW_FULL_UNWIND=1 unwinds every allocation fully, for reading a leak
# report whose stacks stop inside a library built without frame pointers; it
# makes the sanitizer tree several times slower.
set -uo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh || exit 1

export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
unwind=""
[ "${LOOMDRAW_FULL_UNWIND:-0}" = 1 ] && unwind=":fast_unwind_on_malloc=0"
export ASAN_OPTIONS="detect_leaks=1$unwind"
# use_tls=0: the leak checker of this compiler crashes reading the thread
# storage of libraries loaded at run time (the image plugins) on newer C
# libraries; heap blocks reachable from the thread storage of our own code
# would show up as leaks instead of being missed.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0:use_tls=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Builds and tests one tree: test_tree NAME CMAKE-OPTIONS... -- CTEST-ARGUMENTS...
test_tree() {
    local tree="build/$1"
    shift
    local options=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    cmake -S . -B "$tree" "${options[@]}" > /dev/null \
        && cmake --build "$tree" -j"$(nproc)" \
        && (cd "$tree" && ctest --output-on-failure -j"$(nproc)" "$@")
}

# Line tables are all a failing test's stack needs, and lld links the many
# test programs in a fraction of the time: together they halve the build.
# A shared core is linked once, not into each of the test programs: a tenth
# of the disk (1 GB against 9 GB for the sanitizer tree) and of the link time.
fast_build=(-DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld
            -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld -DLOOMDRAW_SHARED_CORE=ON)
status=0
test_tree test -DCMAKE_BUILD_TYPE=Debug -DLOOMDRAW_SANITIZE=ON -DLOOMDRAW_WERROR=ON "${fast_build[@]}" -- "$@" \
    || { status=1; echo "test.sh: the sanitizer tree failed" >&2; }
# Debian's clang builds every program, test, benchmark and the gallery too,
# without a warning, and the fuzz targets, which only it can build. Its tree
# runs what only a second compiler shows (the tests labelled clang): each
# libFuzzer target over its seeds and saved findings, and whether the
# address sanitizer sees what it must under this compiler as well. Its core
# stays static: a core shared under clang's sanitizers crashes the loader.
test_tree clang -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug -DLOOMDRAW_SANITIZE=ON \
    -DLOOMDRAW_WERROR=ON -DLOOMDRAW_FUZZ=ON "${fast_build[@]}" -DLOOMDRAW_SHARED_CORE=OFF -- -L clang "$@" \
    || { status=1; echo "test.sh: the clang tree failed" >&2; }
# The plain tree has nothing of the sanitizers to read.
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
# The sanitizer tree has compiled the benchmarks and the gallery already.
# Without the precompiled header here, a file that uses a header it does not
# include fails to build instead of building only thanks to it.
test_tree plain -DCMAKE_BUILD_TYPE=Debug -DLOOMDRAW_WERROR=ON -DLOOMDRAW_BENCH=OFF -DLOOMDRAW_GALLERY=OFF \
    -DLOOMDRAW_PCH=OFF "${fast_build[@]}" -- "$@" \
    || { status=1; echo "test.sh: the plain tree failed" >&2; }
exit "$status"
