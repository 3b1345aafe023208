# make run   installs what is missing, builds and starts Kalmoria
# make test  installs what is missing, builds and runs every test
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: deps configure build run test bench clean

deps:
	@scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD)/app/kalmoria

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)

# make install PREFIX=/usr/local   builds, then installs the program, its menu entry and icons
PREFIX ?= /usr/local
.PHONY: install
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# make deb   builds, then makes the Debian package $(BUILD)/kalmoria_<version>_<arch>.deb
.PHONY: deb
deb: build
	@cd $(BUILD) && cpack -G DEB

# make test-asan   builds everything with AddressSanitizer and UBSan in build-asan, runs every test
# make fuzz        runs each fuzz target FUZZ_SECONDS (default 60), growing tests/fuzz/corpus/
ASAN_BUILD   ?= build-asan
FUZZ_SECONDS ?= 60
SANITIZE     := -O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
.PHONY: test-asan fuzz
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALMORIA_BUILD_BENCH=OFF \
	    -DCMAKE_CXX_FLAGS="$(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)" >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && \
	    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1 \
	    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    ctest --output-on-failure -j $(JOBS)

fuzz:
	@scripts/fuzz.sh $(FUZZ_SECONDS)
