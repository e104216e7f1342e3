# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: run test test-arm64 deps deps-test release debug fuzz deb

# The Debian packages, by tier (scripts/install-deps): the program alone
# needs the run tier, anything with the tests the test tier too.
deps:
	sh scripts/install-deps run
deps-test:
	sh scripts/install-deps run test

release: deps-test
	cmake --preset release -DBUILD_TESTING=ON
	cmake --build --preset release -j $(JOBS)

debug: deps-test
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

# The entry fuzzer built with clang, and a short run of it from the seed
# corpus, with a fixed seed. Units it finds go to build/fuzz/found, a failing
# input to build/fuzz/crash-*; a finding fails the target.
FUZZ_RUNS ?= 20000
fuzz: deps-test
	cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERIDOX_FUZZ=ON \
	  -DMERIDOX_DESKTOP_HOST=OFF -DMERIDOX_TERMINAL_HOST=OFF -DBUILD_TESTING=OFF
	cmake --build build/fuzz -j $(JOBS) --target entry-fuzzer
	rm -rf build/fuzz/found && mkdir -p build/fuzz/found
	@echo "Fuzzing the entry reader: $(FUZZ_RUNS) runs (the whole log in build/fuzz/log)"
	@./build/fuzz/entry-fuzzer -runs=$(FUZZ_RUNS) -seed=1 -dict=fuzz/entry.dict -artifact_prefix=build/fuzz/ \
	  build/fuzz/found fuzz/corpus >build/fuzz/log 2>&1; Status=$$?; \
	  grep -E '^(INFO: seed corpus|#[0-9]+[[:space:]]+(INITED|DONE)|Done )' build/fuzz/log; \
	  if [ $$Status -ne 0 ]; then tail -n 60 build/fuzz/log; fi; exit $$Status

# The Debian package of the release build: build/release/meridox_VERSION_amd64.deb.
deb: release
	cd build/release && cpack -G DEB

# Only the program itself: no tests, no tools it does not need. A build
# folder it makes has no tests (they need the test tier); `make release`
# turns them on, and a folder that has them keeps them.
run: deps
	if [ -f build/release/CMakeCache.txt ]; then cmake --preset release; else cmake --preset release -DBUILD_TESTING=OFF; fi
	cmake --build --preset release -j $(JOBS) --target meridox
	./build/release/meridox $(ARGS)

# The fuzz run comes first, so that the test runner's summary closes the output.
test: release debug
	$(MAKE) fuzz
	ctest --preset release
	ctest --preset debug

# The arm64 build, cross-compiled with Debian's aarch64 toolchain, and its
# tests under qemu-aarch64 (the desktop host left out), with the
# comparison of its screens and values against the release build's.
test-arm64: release
	sh scripts/install-deps run test arm64
	cmake --preset arm64
	cmake --build --preset arm64 -j $(JOBS)
	ctest --preset arm64
