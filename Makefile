# The two commands of the README, and a few more for developers.
#   make run     build everything and start the program
#   make test    build everything and run every test
#   make bench   build and run the benchmarks (Release)
#   make fuzz    build the fuzz targets with clang and run each (FUZZ_SECONDS)
#   make package build the Debian package in BUILD_DIR
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
WERROR ?= OFF
CMAKE_FLAGS ?=
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test bench fuzz package clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DZERVAL_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/zerval

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	    -DZERVAL_BUILD_BENCH=ON -DZERVAL_BUILD_TESTS=OFF -DZERVAL_BUILD_UI=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS)
	$(BENCH_DIR)/bench/zerval-bench
	$(BENCH_DIR)/bench/zerval-jsonl-bench

fuzz:
	@scripts/install-deps --ci
	scripts/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

package: build
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(FUZZ_DIR)
