# The two commands of README.md: `make run` and `make test`; and the extra
# builds that CI runs (`make ci-builds`). Warnings are errors in all of them.
BUILD ?= build
JOBS  ?= $(shell nproc)
DEMO  ?= demo

SANITIZE_BUILD ?= build-sanitize
RELEASE_BUILD  ?= build-release
CLANG_BUILD    ?= build-clang

CMAKE_OPTIONS = -DQV_WERROR=ON
PROGRAMS = qv qvl qvmenu qv_data
CTEST = ctest --output-on-failure -j $(JOBS)

.PHONY: all deps deps-clang configure build programs test run bench package clean \
        test-sanitize test-release test-clang ci-builds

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
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS) qv_man
	cd $(BUILD) && cpack -G DEB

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

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(RELEASE_BUILD) $(CLANG_BUILD)
