# The two commands of README.md: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
DEMO  ?= demo

.PHONY: all deps configure build test run bench clean

all: build

deps:
	@./scripts/deps.sh

$(BUILD)/CMakeCache.txt:
	@$(MAKE) --no-print-directory deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Prepares a demo data directory once, then starts the launcher on it.
run: build
	@if [ ! -f $(DEMO)/QV.USR ]; then \
	  $(BUILD)/qvl --init $(DEMO) --demo --generate-password && \
	  printf 'Note the password, then press Enter to start the menus. ' && read reply; \
	fi
	$(BUILD)/qvl -d $(DEMO)

bench: build
	@for b in $(BUILD)/bench/qv_bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD)
