# SPDX-License-Identifier: Apache-2.0
# Two entry points for a fresh machine: `make run` and `make test`;
# `make test-sanitize` runs the suite once more under the sanitizers.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

SANITIZE_BUILD ?= build-sanitize

.PHONY: run test test-sanitize build deps configure package bench bench-server clean

deps:
	@sh tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# Building writes nothing outside the build tree: the about box finds
# quillon-sysinfo beside the program, with no registry record.
build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only what it runs: the program, its editor and its tools.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target quillon-apps
	./$(BUILD)/quillon

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The Debian package, $(BUILD)/quillon_<version>_<arch>.deb: the metainfo's
# screenshots are made first (under Xvfb), then cpack packs a stripped
# install into /usr. `apt-get install ./$(BUILD)/quillon_*.deb` installs it.
package: build
	cd $(BUILD) && ctest -R '^screenshots$$' --output-on-failure
	cd $(BUILD) && cpack -G DEB

# The whole suite again, built apart with AddressSanitizer and
# UndefinedBehaviorSanitizer; the first report ends the test it is in.
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
SANITIZE_ENV = ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g $(SANITIZE_FLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen \
		ctest --output-on-failure -j $(JOBS)

# Every benchmark but those that need a server; each prints medians of its
# runs. A benchmark that fails does not stop the others. The build keeps
# the benchmarks' generated sources beside them, in folders named alike.
BENCH_SERVER_ONLY = bench_server_latency
bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@status=0; for b in $(BUILD)/bench/bench_*; do \
		[ -f "$$b" ] && [ -x "$$b" ] || continue; \
		case " $(BENCH_SERVER_ONLY) " in *" $$(basename $$b) "*) continue ;; esac; \
		echo "== $$b"; $$b || status=1; \
	done; exit $$status

# The benchmarks that run against a server, on a throwaway PostgreSQL
# cluster of their own (the test harness's), stopped afterwards: the tree
# benchmarks with their server rows, and the link with a delay between
# program and server.
BENCH_PG_DIR ?= /tmp/quillon-bench-pg
BENCH_SERVER = bench_store_walk bench_refresh_folders bench_server_latency
bench-server: build
	cmake --build $(BUILD) --target $(BENCH_SERVER) -j $(JOBS)
	@sh tests/pgcluster/pgcluster.sh start $(BENCH_PG_DIR)
	@server="host=$(BENCH_PG_DIR)/socket dbname=quillon user=quillon"; status=0; \
	for b in $(BENCH_SERVER); do \
		echo "== $$b --server"; $(BUILD)/bench/$$b --server "$$server" || status=1; \
	done; sh tests/pgcluster/pgcluster.sh stop $(BENCH_PG_DIR); exit $$status

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
