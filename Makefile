# The two commands of the project. Both install what is missing, configure and build.
#   make run    the stand-in host flies the sample panel; the log and a PNG of every display
#               land in build/release/out
#   make flight the stand-in host flies the whole flight script (data/host/panel/flight.script,
#               Heathrow to Stansted); the pictures of each checkpoint land in sub-folders of
#               build/release/out/flight
#   make test   the sanitized debug build and every test but the long flights, then the release
#               build and the long flights (ctest --preset release)
#   make test-deep  the sanitized tests with every allocation unwound in full and the leak checker
#               told only of the font libraries' own caches (about twice as long)
#   make quenloft  the configuration program's window on a copy of the sample files in
#               build/release/quenloft (files saved there are kept between runs)
#   make bench  the release build's benchmarks; BENCH_ARGS=--benchmark_min_time=0.01 runs each
#               one briefly (CI does, to see that every benchmark still runs)
#   make fuzz   the fuzz preset's targets, each for FUZZ_SECONDS (default 60) seconds, several
#               at a time; what they find lands in build/fuzz/findings and is reported
#               (tests/fuzz/README.md)
FRAMES ?= 600
JOBS ?= $(shell nproc)
BENCH_ARGS ?=
FUZZ_SECONDS ?= 60

# Without a sound device (no ALSA card, no sound server) the sound library is told to use its
# silent driver, so that a headless run prints no errors of the sound library.
SOUND_DEVICE := $(wildcard /dev/snd/pcm* $(XDG_RUNTIME_DIR)/pulse/native $(XDG_RUNTIME_DIR)/pipewire-0)
ifeq ($(SOUND_DEVICE)$(ALSOFT_DRIVERS),)
export ALSOFT_DRIVERS := null
endif

.PHONY: run flight test test-deep deps bench clean quenloft fuzz

deps:
	@scripts/install-deps

test: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

test-deep: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)
	ASAN_OPTIONS=fast_unwind_on_malloc=0:malloc_context_size=50 SKARN_DEEP_LEAK_CHECK=1 ctest --preset debug -j $(JOBS)

run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	build/release/simhost --root build/release/hostroot --script build/release/hostroot/panel/pilot.script \
	  --frames $(FRAMES) --out build/release/out

flight: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	build/release/simhost --root build/release/hostroot --script build/release/hostroot/panel/flight.script \
	  --frames 5450 --out build/release/out/flight

quenloft: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target Quenloft
	mkdir -p build/release/quenloft
	cp -rn data/quenloft/. build/release/quenloft/
	build/release/config/ui/Quenloft --dir build/release/quenloft

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	set -e; for b in build/release/bench/bench_*; do echo "== $$b"; $$b $(BENCH_ARGS); done

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) tests/fuzz/run.sh fuzz

clean:
	rm -rf build
