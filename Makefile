# The two commands of the project. Both install what is missing, configure and build.
#   make run    the stand-in host flies the sample panel; the log and a PNG of every display
#               land in build/release/out
#   make test   the sanitized debug build and every test
FRAMES ?= 600
JOBS ?= $(shell nproc)

.PHONY: run test deps bench clean

deps:
	@scripts/install-deps

test: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	build/release/simhost --root build/release/hostroot --frames $(FRAMES) --out build/release/out

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	for b in build/release/bench/bench_*; do $$b; done

clean:
	rm -rf build
