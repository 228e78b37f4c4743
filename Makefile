# Thin wrapper over CMake presets: `make run` plays the game, `make test` builds and runs every test.
PRESET ?= release
BUILD_DIR := build/$(PRESET)
RUN_ARGS ?=

.PHONY: all deps configure build test run bench clean

all: build

deps:
	./scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

test: build
	ctest --preset $(PRESET) -j2

run: build
	./scripts/run $(BUILD_DIR)/src/forcerun $(RUN_ARGS)

bench: build
	for b in $(BUILD_DIR)/bench/*_bench; do $$b; done

clean:
	rm -rf build
