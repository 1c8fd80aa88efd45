# Tabulo's entry points. Every target installs what is missing first.
BUILD_DIR ?= build
JOBS ?= 2
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DTABULO_WERROR=ON
endif

.PHONY: deps configure build test gui demo bench screenshots clean

deps:
	@sh scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j$(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS)

gui: build
	@$(BUILD_DIR)/src/tabulo

# Builds, then copies a sample database with the four session kinds; see
# scripts/demo.sh for the folders it uses (all under $(BUILD_DIR)/demo).
demo: build
	@sh scripts/demo.sh $(BUILD_DIR)/src/tabulo

# Conversion benchmark against the sqlite3 shell and Python's sqlite3 module
# (not part of test or CI). BENCH_SCALE=0.1 for a quick run at a tenth of the
# rows; BENCH_ARGS="--cases 1,2 --variants pre" to pick cases.
BENCH_SCALE ?= 1
BENCH_REPEATS ?= 3
BENCH_ARGS ?=
bench: configure
	@cmake --build $(BUILD_DIR) -j$(JOBS) --target tabulo bench_encrypt_copy
	@python3 bench/convert/convert_bench.py --tabulo $(BUILD_DIR)/src/tabulo \
	  --encrypt $(BUILD_DIR)/bench/bench_encrypt_copy --scale $(BENCH_SCALE) \
	  --repeats $(BENCH_REPEATS) $(BENCH_ARGS)

# Every window and dialog of window mode as PNG files in $(BUILD_DIR)/screenshots
# (and at 200% scaling in its folder "200").
screenshots: build
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tabulo_screenshots $(BUILD_DIR)/screenshots
	@QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 $(BUILD_DIR)/tabulo_screenshots $(BUILD_DIR)/screenshots/200

clean:
	@rm -rf $(BUILD_DIR)
