# The two set-up commands: `make demo` and `make check`.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
DEMO_DIR ?= $(CURDIR)/demo
# More cache settings for both builds, e.g. CMAKE_FLAGS=-DPROMBURN_WERROR=ON.
CMAKE_FLAGS ?=

.PHONY: build demo check check-asan format-check clean

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# freqburn on the simulated programmer, in a scratch directory.
# A blank frequency PROM sits in the simulated socket on the first run.
demo: build
	mkdir -p $(DEMO_DIR)
	test -f $(DEMO_DIR)/programmer.sim || $(BUILD)/bin/promsim $(DEMO_DIR)/programmer.sim new freq
	cd $(DEMO_DIR) && PROMBURN_PORT=sim:$(DEMO_DIR)/programmer.sim $(CURDIR)/$(BUILD)/bin/freqburn

# Every test: once as built, once under AddressSanitizer and UBSan.
check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) check-asan

check-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPROMBURN_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# Every C++ file as .clang-format lays it out; lists the files that differ.
format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
