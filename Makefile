# Thin wrapper over CMake presets: `make run` plays the game, `make test` builds and runs every test.
# Each target's line ends in "## what it does": `make help` lists them from there.
PRESET ?= release
BUILD_DIR := build/$(PRESET)
RUN_ARGS ?=
# `make fuzz`: seconds per fuzz target, and how many run at once.
FUZZ_SECONDS ?= 300
FUZZ_JOBS ?= 1

.PHONY: help all deps configure build test run bench clean fuzz-build fuzz web-deps web serve-web web-test

all: build ## the same as build

help: ## list the targets, a line each
	@sed -n 's/^\([a-z-]*\):.*## \(.*\)/\1\t\2/p' $(firstword $(MAKEFILE_LIST)) | expand -t 12
	@echo "settings: PRESET=release|debug|asan|package, RUN_ARGS, FUZZ_SECONDS, FUZZ_JOBS, WEB_JOBS, WEB_PORT"

deps: ## install the Debian packages the build needs (through sudo when not root)
	./scripts/install-deps

configure: deps ## configure build/PRESET from the CMake preset PRESET (release unless set)
	cmake --preset $(PRESET)

build: configure ## build the game, its tools, tests and benchmarks in build/PRESET
	cmake --build --preset $(PRESET)

# The fuzz targets run a few seconds each on their corpora, so inputs that once crashed stay tried.
test: build fuzz-build ## build everything, then run every test and a short fuzz of each target
	ctest --preset $(PRESET) -j2
	ctest --preset fuzz -j2

# libFuzzer needs clang: its own preset and build folder (build/fuzz), beside the GCC ones.
fuzz-build: deps ## build the libFuzzer targets with clang in build/fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz

fuzz: fuzz-build ## fuzz each target FUZZ_SECONDS (300), FUZZ_JOBS (1) at once
	./scripts/fuzz -t $(FUZZ_SECONDS) -j $(FUZZ_JOBS) build/fuzz

run: build ## play in a window (RUN_ARGS: its options); with no display, an autoplayed round and its pictures
	./scripts/run $(BUILD_DIR)/src/forcerun $(RUN_ARGS)

bench: build ## run every benchmark of build/PRESET/bench
	for b in $(BUILD_DIR)/bench/*_bench; do $$b; done

# The browser build, to build/web/src/forcerun.html (.js, .wasm, .data): emscripten, with SDL2,
# Bullet and FreeType rebuilt for WebAssembly from Debian's source packages into a cache outside
# the checkout (scripts/build-web-deps; a no-op once the cache is complete).
WEB_JOBS ?= 6
web-deps web: export NODE_PATH := /usr/share/nodejs

web-deps: deps ## install emscripten and Chromium, rebuild the browser's libraries
	./scripts/install-web-deps
	./scripts/build-web-deps -j $(WEB_JOBS)

web: web-deps ## the browser build, to build/web/src/forcerun.html
	cmake --preset web
	cmake --build --preset web -j $(WEB_JOBS)

# The browser build, served on this machine only (`make web` builds it).
WEB_PORT ?= 8080
serve-web: web ## build, then serve it at http://localhost:8080/forcerun.html (WEB_PORT)
	node tests/web/serve.mjs build/web/src $(WEB_PORT)

# Headless Chromium plays the browser build; puppeteer-core comes from tests/web's lockfile.
web-test: web ## build, then play the browser build in headless Chromium
	cd tests/web && npm ci --prefer-offline --no-audit --no-fund
	node tests/web/web-test.mjs

clean: ## remove build/, every preset's build
	rm -rf build
