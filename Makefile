# The two commands of the project. Both install what is missing, configure and build.
#   make run    the stand-in host flies the sample panel; the log and a PNG of every display
#               land in build/release/out
#   make test   the sanitized debug build and every test
#   make quenloft  the configuration program's window on a copy of the sample files in
#               build/release/quenloft (files saved there are kept between runs)
#   make bench  the release build's benchmarks; BENCH_ARGS=--benchmark_min_time=0.01 runs each
#               one briefly (CI does, to see that every benchmark still runs)
FRAMES ?= 600
JOBS ?= $(shell nproc)
BENCH_ARGS ?=

# Without a sound device (no ALSA card, no sound server) the sound library is told to use its
# silent driver, so that a headless run prints no errors of the sound library.
SOUND_DEVICE := $(wildcard /dev/snd/pcm* $(XDG_RUNTIME_DIR)/pulse/native $(XDG_RUNTIME_DIR)/pipewire-0)
ifeq ($(SOUND_DEVICE)$(ALSOFT_DRIVERS),)
export ALSOFT_DRIVERS := null
endif

.PHONY: run test deps bench clean quenloft

deps:
	@scripts/install-deps

test: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	build/release/simhost --root build/release/hostroot --script build/release/hostroot/panel/pilot.script \
	  --frames $(FRAMES) --out build/release/out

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

clean:
	rm -rf build
