# Thin wrapper over CMake presets: `make run` plays the game, `make test` builds and runs every test.
PRESET ?= release
BUILD_DIR := build/$(PRESET)
RUN_ARGS ?=
# `make fuzz`: seconds per fuzz target, and how many run at once.
FUZZ_SECONDS ?= 300
FUZZ_JOBS ?= 1

.PHONY: all deps configure build test run bench clean fuzz-build fuzz web-deps web serve-web web-test

all: build

deps:
	./scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

# The fuzz targets run a few seconds each on their corpora, so inputs that once crashed stay tried.
test: build fuzz-build
	ctest --preset $(PRESET) -j2
	ctest --preset fuzz -j2

# libFuzzer needs clang: its own preset and build folder (build/fuzz), beside the GCC ones.
fuzz-build: deps
	cmake --preset fuzz
	cmake --build --preset fuzz

fuzz: fuzz-build
	./scripts/fuzz -t $(FUZZ_SECONDS) -j $(FUZZ_JOBS) build/fuzz

run: build
	./scripts/run $(BUILD_DIR)/src/forcerun $(RUN_ARGS)

bench: build
	for b in $(BUILD_DIR)/bench/*_bench; do $$b; done

# The browser build, to build/web/src/forcerun.html (.js, .wasm, .data): emscripten, with SDL2,
# Bullet and FreeType rebuilt for WebAssembly from Debian's source packages into a cache outside
# the checkout (scripts/build-web-deps; a no-op once the cache is complete).
WEB_JOBS ?= 6
web-deps web: export NODE_PATH := /usr/share/nodejs

web-deps: deps
	./scripts/install-web-deps
	./scripts/build-web-deps -j $(WEB_JOBS)

web: web-deps
	cmake --preset web
	cmake --build --preset web -j $(WEB_JOBS)

# The browser build, served on this machine only (`make web` builds it).
WEB_PORT ?= 8080
serve-web: web
	node tests/web/serve.mjs build/web/src $(WEB_PORT)

# Headless Chromium plays the browser build; puppeteer-core comes from tests/web's lockfile.
web-test: web
	cd tests/web && npm ci --prefer-offline --no-audit --no-fund
	node tests/web/web-test.mjs

clean:
	rm -rf build
