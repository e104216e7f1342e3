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

# The fuzz targets of fuzz/targets, built by the fuzz preset (clang, ASan,
# UBSan), each run from its seed corpus in turn: FUZZ_RUNS inputs each with
# the fixed seed FUZZ_SEED, or FUZZ_SECONDS seconds each for a long campaign.
# Units a target finds go to build/fuzz/found/TARGET, a failing input to
# build/fuzz/TARGET-crash-*, its whole log to build/fuzz/TARGET.log; a finding
# fails the target.
FUZZ_RUNS ?= 20000
FUZZ_SEED ?= 1
FUZZ_SECONDS ?=
# A brief run stops at FUZZ_RUNS inputs or FUZZ_BRIEF_SECONDS, whichever comes
# first (a whole --calc batch an input is slow); FUZZ_SECONDS= runs that long.
FUZZ_BRIEF_SECONDS ?= 30
FuzzLength = $(if $(FUZZ_SECONDS),-max_total_time=$(FUZZ_SECONDS),-runs=$(FUZZ_RUNS) -max_total_time=$(FUZZ_BRIEF_SECONDS))
fuzz: deps-test
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@grep '^[a-z]' fuzz/targets | while read -r Target Source Corpus Dictionary Libraries; do \
	  Found=build/fuzz/found/$$Target Log=build/fuzz/$$Target.log Dict=; \
	  [ "$$Dictionary" = - ] || Dict=-dict=fuzz/$$Dictionary; \
	  rm -rf $$Found && mkdir -p $$Found || exit 1; \
	  echo "Fuzzing with $$Target: $(FuzzLength) (the whole log in $$Log)"; \
	  ./build/fuzz/$$Target $(FuzzLength) -seed=$(FUZZ_SEED) $$Dict -artifact_prefix=build/fuzz/$$Target- \
	    $$Found fuzz/$$Corpus >$$Log 2>&1; Status=$$?; \
	  grep -E '^(INFO: seed corpus|#[0-9]+[[:space:]]+(INITED|DONE)|Done )' $$Log; \
	  if [ $$Status -ne 0 ]; then tail -n 60 $$Log; exit $$Status; fi; \
	done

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
