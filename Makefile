# The two commands of the README, and a few more for developers.
#   make run     build everything and start the program
#   make test    build everything and run every test
#   make bench   build and run the benchmarks (Release)
#   make fuzz    build the fuzz targets with clang and run each (FUZZ_SECONDS)
#   make package build the Debian package in BUILD_DIR
#   make web     build the page, WEB_DIR/zerval.html, with emscripten
# Each build is configured from a preset in CMakePresets.json: PRESET (default:
# "default") for the build behind run, test and package, "bench" for the
# benchmarks. WERROR=ON or OFF overrides the preset's choice.
PRESET ?= default
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
FUZZ_DIR ?= build-fuzz
WEB_DIR ?= build-web
FUZZ_SECONDS ?= 60
WERROR ?=
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test bench fuzz package web clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake --preset $(PRESET) -B $(BUILD_DIR) $(if $(WERROR),-DZERVAL_WERROR=$(WERROR)) \
	    $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/ui/zerval

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j $(JOBS)

bench: deps
	cmake --preset bench -B $(BENCH_DIR)
	cmake --build $(BENCH_DIR) -j $(JOBS)
	$(BENCH_DIR)/bench/zerval-bench
	$(BENCH_DIR)/bench/zerval-jsonl-bench
	@if [ -f $(WEB_DIR)/zerval.html ]; then \
	    bench/web-bench $(WEB_DIR) $(BENCH_DIR)/cli/zerval-calc; \
	else echo "bench: $(WEB_DIR)/zerval.html is not built (make web): the page is not timed"; fi

fuzz:
	@scripts/install-deps --ci
	scripts/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

package: build
	cd $(BUILD_DIR) && cpack -G DEB

web:
	@scripts/install-deps --ci
	scripts/build-web $(WEB_DIR) $(or $(WERROR),OFF)

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(FUZZ_DIR) $(WEB_DIR)
