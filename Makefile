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
#   make windows-test  the Windows builds: VEK_Skarn.dll for 32-bit Windows (checked: a 32-bit
#               PE with the two exports and only system imports), and the module, simhost.exe
#               and the platform tests for 64-bit Windows, run under Wine's 64-bit loader; the
#               sample pilot script is flown by both simhost.exe and the Linux release build, and
#               their logs and pictures are compared side by side in build/windows-test
#               (WINDOWS_SCRIPT=flight.script WINDOWS_FRAMES=5450 flies the whole flight)
#   make fuzz   the fuzz preset's targets, each for FUZZ_SECONDS (default 60) seconds, several
#               at a time; what they find lands in build/fuzz/findings and is reported
#               (tests/fuzz/README.md)
FRAMES ?= 600
JOBS ?= $(shell nproc)
BENCH_ARGS ?=
FUZZ_SECONDS ?= 60
WINDOWS_SCRIPT ?= pilot.script
WINDOWS_FRAMES ?= 600
# Wine keeps its own Windows folder in the build tree, quiet about what it does not implement.
WINE := env WINEPREFIX=$(CURDIR)/build/wineprefix WINEDEBUG=-all /usr/lib/wine/wine64

# Without a sound device (no ALSA card, no sound server) the sound library is told to use its
# silent driver, so that a headless run prints no errors of the sound library.
SOUND_DEVICE := $(wildcard /dev/snd/pcm* $(XDG_RUNTIME_DIR)/pulse/native $(XDG_RUNTIME_DIR)/pipewire-0)
ifeq ($(SOUND_DEVICE)$(ALSOFT_DRIVERS),)
export ALSOFT_DRIVERS := null
endif

.PHONY: run flight test test-deep deps bench clean quenloft fuzz windows-test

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

windows-test: deps
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS) --target VEK_Skarn
	scripts/check-windows-dll build/windows/module/VEK_Skarn.dll
	cmake --preset windows-x64
	cmake --build --preset windows-x64 -j $(JOBS) --target VEK_Skarn simhost test_platform_windows
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target simhost
	cd build/windows-x64 && $(WINE) ./test_platform_windows.exe --gtest_filter=-Gfx*
	-cd build/windows-x64 && $(WINE) ./test_platform_windows.exe --gtest_filter=Gfx* > ../windows-test-gfx.txt 2>&1; \
	  grep -E '^\[  (PASSED|FAILED)' ../windows-test-gfx.txt
	rm -rf build/windows-test
	build/release/simhost --root build/release/hostroot --script build/release/hostroot/panel/$(WINDOWS_SCRIPT) \
	  --frames $(WINDOWS_FRAMES) --out build/windows-test/linux
	cd build/windows-x64 && $(WINE) ./simhost.exe --root hostroot --script hostroot/panel/$(WINDOWS_SCRIPT) \
	  --frames $(WINDOWS_FRAMES) --out ../windows-test/windows
	scripts/windows-compare build/release/hostroot/Meridane/Varkel/VEK_Skarn.log \
	  build/windows-x64/hostroot/Meridane/Varkel/VEK_Skarn.log build/windows-test/linux build/windows-test/windows \
	  build/windows-test/side-by-side

clean:
	rm -rf build
