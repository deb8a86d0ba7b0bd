# Entry points. Each one installs missing Debian packages first (scripts/deps.sh), so a fresh
# Debian 12 machine needs nothing done by hand.
JOBS ?= $(shell nproc)
# Extra options for the game started by `make play`, e.g. make play ARGS="--data-dir /tmp/lf".
ARGS ?=

.PHONY: play test verify-content test-asan build-debug build-release build-asan bench fuzz soak perf-report format deps clean

deps:
	@bash scripts/deps.sh

# cmake --preset NAME configures build/NAME; the build is parallel.
define build_preset
	@cmake --preset $(1) >/dev/null
	@cmake --build --preset $(1) -j $(JOBS)
endef

build-debug: deps
	$(call build_preset,debug)
build-release: deps
	$(call build_preset,release)
build-asan: deps
	$(call build_preset,asan)
build-fuzz: deps
	$(call build_preset,fuzz)

play: build-release
	@bash scripts/play.sh build/release $(ARGS)

# Every test, then the proof that every stage of content/ is solvable (its recorded solution clears it,
# so do 7 of 10 plays with the touch points moved, and it does not clear by itself), both in one build
# that keeps the assertions and runs under AddressSanitizer and UndefinedBehaviorSanitizer (the asan
# preset): the tests run once, with every check on. Each part says how long it took.
test: build-asan
	@t=$$(date +%s) && ctest --preset asan -j $(JOBS) && echo "test: the tests took $$(( $$(date +%s) - t )) s"
	@t=$$(date +%s) && build/asan/linefuse --headless --verify-content content/ && \
	  echo "test: the content proof took $$(( $$(date +%s) - t )) s"

# The same tree as make test (kept as a name of its own for scripts that call it).
test-asan: test

verify-content: build-debug
	@build/debug/linefuse --headless --verify-content content/ $(ARGS)

bench: build-release
	@build/release/linefuse_bench $(BENCH_ARGS)

fuzz: build-fuzz
	@bash scripts/fuzz.sh build/fuzz $(FUZZ_SECONDS)

# The long soak under the sanitizers (30 minutes unless SOAK_SECONDS says otherwise).
SOAK_SECONDS ?= 1800
soak: build-asan
	@bash scripts/soak.sh build/asan $(SOAK_SECONDS)

# Regenerates docs/performance.md from the benchmarks, start-up and a scripted play session.
perf-report: deps
	@bash scripts/perf-report.sh build/perf

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
