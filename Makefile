# The two commands of README.md: `make run` and `make test`; and the extra
# builds that CI runs (`make ci-builds`). Warnings are errors in all of them.
BUILD ?= build
JOBS  ?= $(shell nproc)
DEMO  ?= demo

SANITIZE_BUILD ?= build-sanitize
RELEASE_BUILD  ?= build-release
CLANG_BUILD    ?= build-clang
FUZZ_BUILD     ?= build-fuzz

# make fuzz runs each fuzz target for FUZZ_SECONDS; CI (make fuzz-ci) runs each
# on its saved corpus and then for FUZZ_CI_SECONDS more.
FUZZ_SECONDS    ?= 60
FUZZ_CI_SECONDS ?= 5
FUZZ_TARGETS = settings_file_fuzz window_file_fuzz key_decoder_fuzz menu_description_fuzz \
               translation_fuzz data_files_fuzz typed_text_fuzz system_menu_files_fuzz list_files_fuzz \
               menu_export_fuzz

CMAKE_OPTIONS = -DQV_WERROR=ON
PROGRAMS = qv qvl qvmenu qv_data
CTEST = ctest --output-on-failure -j $(JOBS)

.PHONY: all deps deps-clang configure build programs test run bench package package-check format format-check clean \
        test-sanitize test-release test-clang ci-builds fuzz-build fuzz fuzz-ci

all: build

deps:
	@./scripts/deps.sh

deps-clang:
	@./scripts/deps.sh --clang

$(BUILD)/CMakeCache.txt:
	@$(MAKE) --no-print-directory deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_OPTIONS)

configure: $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The programs and the supplied files in build/data, without the tests.
programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

test: build
	cd $(BUILD) && $(CTEST)

# Prepares a demo data directory once, then starts the launcher on it.
run: programs
	@if [ ! -f $(DEMO)/QV.USR ]; then \
	  $(BUILD)/qvl --init $(DEMO) --demo --generate-password && \
	  printf 'Note the password, then press Enter to start the menus. ' && read reply; \
	fi
	$(BUILD)/qvl -d $(DEMO)

# build/quorvantellis_VERSION_ARCH.deb: the programs, the supplied files and the
# man pages as cmake --install puts them under /usr (CPack, needs dpkg-deb).
package: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS) qv_man qv_debian_docs
	rm -f $(BUILD)/quorvantellis_*.deb
	cd $(BUILD) && cpack -G DEB

# The package as a distribution checks it: lintian, failing on any error or
# warning (CI runs it; scripts/deps.sh --package brings lintian).
package-check: package
	@./scripts/deps.sh --package
	lintian --fail-on error,warning $(BUILD)/quorvantellis_*.deb
	@echo "lintian: no error and no warning"

bench: build
	@for b in $(BUILD)/bench/qv_bench_*; do [ -x "$$b" ] && "$$b"; done

# Debug with AddressSanitizer and UndefinedBehaviorSanitizer: the whole suite.
$(SANITIZE_BUILD)/CMakeCache.txt:
	@$(MAKE) --no-print-directory deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=address,undefined \
	  -DQV_BENCHMARKS=OFF $(CMAKE_OPTIONS)

test-sanitize: $(SANITIZE_BUILD)/CMakeCache.txt
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(CTEST)

# Release with GCC: everything is built, the unit suite runs.
$(RELEASE_BUILD)/CMakeCache.txt:
	@$(MAKE) --no-print-directory deps
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ $(CMAKE_OPTIONS)

test-release: $(RELEASE_BUILD)/CMakeCache.txt
	cmake --build $(RELEASE_BUILD) -j $(JOBS)
	cd $(RELEASE_BUILD) && $(CTEST) -L unit

# Release with clang: everything is built, the unit suite runs.
$(CLANG_BUILD)/CMakeCache.txt:
	@$(MAKE) --no-print-directory deps deps-clang
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_OPTIONS)

test-clang: $(CLANG_BUILD)/CMakeCache.txt
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && $(CTEST) -L unit

ci-builds: test-sanitize test-release test-clang

# The libFuzzer targets of tests/fuzz, with AddressSanitizer and UBSan.
$(FUZZ_BUILD)/CMakeCache.txt:
	@$(MAKE) --no-print-directory deps deps-clang
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DQV_FUZZ=ON \
	  -DQV_SANITIZE=address,undefined -DBUILD_TESTING=OFF -DQV_BENCHMARKS=OFF $(CMAKE_OPTIONS)

fuzz-build: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)

# Runs each target for SECONDS on its seeds (tests/fuzz/corpus/NAME) and on
# what it learnt before (CORPUS/NAME); an input that crashes, hangs for 10 s or
# trips a sanitizer goes to $(FUZZ_BUILD)/findings. Every target runs; the
# status tells whether any of them found something.
define run-fuzz-targets
	@mkdir -p $(FUZZ_BUILD)/findings; status=0; \
	for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(2)/$$t; \
	  echo "=== $$t: $(1) s"; \
	  $(FUZZ_BUILD)/fuzz/$$t -max_total_time=$(1) -timeout=10 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/findings/$$t- $(2)/$$t tests/fuzz/corpus/$$t 2>&1 | \
	    grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|==[0-9]+==|SUMMARY|artifact_prefix|Test unit written)' ; \
	  [ $${PIPESTATUS[0]} -eq 0 ] || { echo "=== $$t found something: see $(FUZZ_BUILD)/findings"; status=1; }; \
	done; exit $$status
endef

fuzz: SHELL := /bin/bash
fuzz: fuzz-build
	$(call run-fuzz-targets,$(FUZZ_SECONDS),$(FUZZ_BUILD)/corpus)

# A corpus of its own each time, so that CI runs the saved seeds and a short
# search from them, the same on every machine.
fuzz-ci: SHELL := /bin/bash
fuzz-ci: fuzz-build
	@rm -rf $(FUZZ_BUILD)/ci-corpus
	$(call run-fuzz-targets,$(FUZZ_CI_SECONDS),$(FUZZ_BUILD)/ci-corpus)

# The layout of .clang-format over every C++ source: `make format` applies it,
# `make format-check` (in CI) fails on any file that differs.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h')

format:
	@./scripts/deps.sh --format
	clang-format -i $(FORMAT_FILES)

format-check:
	@./scripts/deps.sh --format
	@clang-format --dry-run --Werror $(FORMAT_FILES)
	@echo "clang-format: every source as .clang-format lays it out"

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(RELEASE_BUILD) $(CLANG_BUILD) $(FUZZ_BUILD)
