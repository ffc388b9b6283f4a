# The two commands: `make run` and `make test`.
JOBS ?= $(shell nproc)
RELEASE := build/release
TEST := build/test
FUZZ := build/fuzz
FUZZ_SECONDS ?= 10

PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test deps check-format check-includes build-release build-test fuzz fuzz-build bench clean install deb

run: deps build-release
	tools/start-program $(RELEASE)/bin/quorvex

test: deps check-format build-test check-includes
	cd $(TEST) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j$(JOBS)
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SECONDS)

deps:
	tools/install-deps

# Every source as the project's .clang-format has it.
check-format:
	tools/check-format

# No #include of a folder that the including target may not use.
check-includes:
	tools/check-includes $(TEST)

build-release:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DQVX_TESTS=OFF -DQVX_BENCH=OFF
	cmake --build $(RELEASE) -j$(JOBS)

build-test:
	cmake -S . -B $(TEST) -DCMAKE_BUILD_TYPE=Debug -DQVX_SANITIZE=ON
	cmake --build $(TEST) -j$(JOBS)

fuzz-build:
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVX_FUZZ=ON
	cmake --build $(FUZZ) -j$(JOBS)

# Each fuzz target runs FUZZ_SECONDS from its seed corpus (make fuzz FUZZ_SECONDS=600 for a long run),
# once its sanitizer bookkeeping is shown not to grow run by run.
fuzz: fuzz-build
	tools/check-fuzz-memory $(FUZZ)/fuzz
	tools/run-fuzz $(FUZZ)/fuzz $(FUZZ_SECONDS)

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQVX_TESTS=OFF
	cmake --build build/bench -j$(JOBS)
	# Every program in the folder, not its sub-folders; the first that fails stops the run.
	set -e; for b in build/bench/bench/*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$b"; "$$b"; fi; \
	done

# make install [PREFIX=/usr] [DESTDIR=...]: the release build into PREFIX.
install: deps
	cmake -S . -B build/install -DCMAKE_BUILD_TYPE=Release -DQVX_TESTS=OFF -DQVX_BENCH=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build build/install -j$(JOBS)
	DESTDIR=$(DESTDIR) cmake --install build/install

# make deb: a Debian package of the release build (build/deb/quorvex_*.deb).
deb: deps
	cmake -S . -B build/deb -DCMAKE_BUILD_TYPE=Release -DQVX_TESTS=OFF -DQVX_BENCH=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build build/deb -j$(JOBS)
	cd build/deb && cpack --config CPackConfig.cmake
	@ls build/deb/*.deb

clean:
	rm -rf build
