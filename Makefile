# Tabulo's entry points. Every target installs what is missing first.
BUILD_DIR ?= build
JOBS ?= 2
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DTABULO_WERROR=ON
endif

.PHONY: deps configure build test gui demo clean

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

clean:
	@rm -rf $(BUILD_DIR)
