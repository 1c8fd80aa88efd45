# Tabulo's entry points. Every target installs what is missing first.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
# Window mode under the sanitizers (ON or OFF).
ASAN_GUI ?= OFF
FUZZ_DIR ?= build-fuzz
JOBS ?= 2
CMAKE_FLAGS ?=
# Seconds each fuzz target runs under `make fuzz`.
FUZZ_SECONDS ?= 60
ifeq ($(CI),true)
CMAKE_FLAGS += -DTABULO_WERROR=ON
endif

.PHONY: deps configure build test test-faults test-asan fuzz-deps fuzz-build fuzz gui demo bench screenshots clean \
	install uninstall package

deps:
	@sh scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j$(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS)

# The fault sweep in full: every read, write, truncate, sync, lock and open
# of each session in tests/faults fails in turn, and the power fails at every
# sync and write (`make test` runs a sample of them). TABULO_FAULTS_SEED=<seed>
# repeats a run's sample and torn writes.
test-faults: build
	@TABULO_FAULTS=full $(BUILD_DIR)/tests/test_faults

# The tests once more, built with AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer. The first report ends the program that made it
# and fails the run. Reports are also written under the build folder, so that
# one from a child process (the executable a test starts) fails the run even
# where the test does not look at that process's exit status. Leaks inside
# third-party libraries are suppressed by name in scripts/lsan.supp; ours
# are not. Warnings are not errors here: the plain build holds them, and
# GCC warns falsely inside the standard library under the instrumentation.
# Window mode is left out: the window layer only wraps Qt, whose
# own allocations LeakSanitizer cannot tell from ours.
SAN_REPORTS = $(abspath $(ASAN_DIR))/sanitizer-reports
test-asan: export ASAN_OPTIONS = halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:log_path=$(SAN_REPORTS)/asan
test-asan: export UBSAN_OPTIONS = halt_on_error=1:print_stacktrace=1:log_path=$(SAN_REPORTS)/ubsan
test-asan: export LSAN_OPTIONS = suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0
test-asan: deps
	@cmake -S . -B $(ASAN_DIR) -G Ninja $(CMAKE_FLAGS) -DTABULO_WERROR=OFF -DTABULO_SANITIZE=ON \
	  -DTABULO_BUILD_GUI=$(ASAN_GUI) -DTABULO_BUILD_BENCH=OFF \
	  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" >/dev/null
	@rm -rf $(SAN_REPORTS) && mkdir -p $(SAN_REPORTS)
	@cmake --build $(ASAN_DIR) -j$(JOBS) && cd $(ASAN_DIR) && ctest --output-on-failure -j$(JOBS); \
	  status=$$?; \
	  if [ -n "$$(ls -A $(SAN_REPORTS))" ]; then \
	    cat $(SAN_REPORTS)/*; echo "test-asan: sanitizer reports above (in $(SAN_REPORTS))"; exit 1; \
	  fi; \
	  exit $$status

# Fuzzing: libFuzzer targets under fuzz/, built with clang in their own
# folder, each run for FUZZ_SECONDS seconds from its seed corpus (new inputs
# go to $(FUZZ_DIR)/corpus, the committed seeds stay as they are). A crash
# leaves its input in $(FUZZ_DIR)/artifacts and fails the run.
fuzz-deps:
	@sh scripts/install-deps.sh fuzz

fuzz-build: fuzz-deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DTABULO_FUZZ=ON \
	  -DTABULO_BUILD_TESTS=OFF -DTABULO_BUILD_BENCH=OFF -DTABULO_BUILD_GUI=OFF \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_DIR) -j$(JOBS) --target fuzz_targets

fuzz: fuzz-build
	@sh fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

gui: build
	@$(BUILD_DIR)/src/tabulo

# Installs the program, its help pages, menu entry, icons, MIME types and
# manual page under PREFIX (DESTDIR=... stages them elsewhere);
# "make uninstall" removes what the last install wrote.
PREFIX ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix $(PREFIX)

uninstall:
	@DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(abspath $(BUILD_DIR))/install_manifest.txt \
	  -P cmake/Uninstall.cmake

# The Debian package $(BUILD_DIR)/tabulo_<version>_<arch>.deb
# (install it with: apt install ./$(BUILD_DIR)/tabulo_*.deb).
package: build
	@cd $(BUILD_DIR) && cpack -G DEB

# Builds, then copies a sample database with the four session kinds; see
# scripts/demo.sh for the folders it uses (all under $(BUILD_DIR)/demo).
demo: build
	@sh scripts/demo.sh $(BUILD_DIR)/src/tabulo

# Conversion benchmark against the sqlite3 shell and Python's sqlite3 module
# (not part of test or CI). BENCH_SCALE=0.1 for a quick run at a tenth of the
# rows; BENCH_ARGS="--cases 1,2 --variants pre" to pick cases. Generated
# sources are kept in BENCH_DATA for later runs. BENCH_TABULO_B=path/to/tabulo
# measures a second program beside this one (tabulo-b-1000, tabulo-b-bulk).
# Then the cost of an incremental copy of 1,000 new rows beside a full copy.
BENCH_SCALE ?= 1
BENCH_REPEATS ?= 3
BENCH_DATA ?= $(BUILD_DIR)/bench-data
BENCH_TABULO_B ?=
BENCH_ARGS ?=
bench: configure
	@cmake --build $(BUILD_DIR) -j$(JOBS) --target tabulo bench_encrypt_copy
	@cmake --build $(BUILD_DIR) -j$(JOBS) --target bench_wizard_run >/dev/null 2>&1 || \
	  echo "bench_wizard_run not built (no window build): case 11 is skipped"
	@python3 bench/convert/convert_bench.py --tabulo $(BUILD_DIR)/src/tabulo \
	  --encrypt $(BUILD_DIR)/bench/bench_encrypt_copy --scale $(BENCH_SCALE) \
	  $$(test -x $(BUILD_DIR)/bench/bench_wizard_run && echo --wizard-run $(BUILD_DIR)/bench/bench_wizard_run) \
	  --repeats $(BENCH_REPEATS) --data $(BENCH_DATA) \
	  $(if $(BENCH_TABULO_B),--tabulo-b $(BENCH_TABULO_B)) $(BENCH_ARGS)
	@python3 bench/convert/incremental_bench.py --tabulo $(BUILD_DIR)/src/tabulo \
	  --scale $(BENCH_SCALE) --repeats $(BENCH_REPEATS) --data $(BENCH_DATA)
	@python3 bench/plan/plan_bench.py --tabulo $(BUILD_DIR)/src/tabulo \
	  --rows $$(python3 -c "print(max(10000, int(1000000 * $(BENCH_SCALE))))") \
	  --repeats $(BENCH_REPEATS) --data $(BENCH_DATA)

# Every window and dialog of window mode as PNG files in $(BUILD_DIR)/screenshots
# (and at 200% scaling in its folder "200").
screenshots: build
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tabulo_screenshots $(BUILD_DIR)/screenshots
	@QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 $(BUILD_DIR)/tabulo_screenshots $(BUILD_DIR)/screenshots/200

clean:
	@rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
