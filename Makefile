# Two entry points for a fresh machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps configure bench clean

deps:
	@sh tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# build and run record quillon-sysinfo in the machine's registry, where the
# about box's System Info looks; a refused record only leaves it unavailable.
build: configure
	@cmake --build $(BUILD) -j $(JOBS)
	@./$(BUILD)/quillon-sysinfo --register || true

# Only what it runs: the program, its editor and its tools.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target quillon-apps
	@./$(BUILD)/quillon-sysinfo --register || true
	./$(BUILD)/quillon

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf $(BUILD)
