# The two commands of the project. Both install what is missing, configure and build.
#   make run    the stand-in host flies the sample panel; the log and a PNG of every display
#               land in build/release/out
#   make test   the sanitized debug build and every test
#   make quenloft  the configuration program's window on a copy of the sample files in
#               build/release/quenloft (files saved there are kept between runs)
FRAMES ?= 600
JOBS ?= $(shell nproc)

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
	for b in build/release/bench/bench_*; do $$b; done

clean:
	rm -rf build
