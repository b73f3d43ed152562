// One complete rewrite of a saved game in memory: the whole run of the
// program (start-up draws, catalogue, every section read, passed and
// written, the rename) on files held in memory, so that only the program's
// own work is timed, not the file system's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "run/driver.h"
#include "sample/generate.h"

namespace korvane {
namespace {

using Bytes = std::vector<std::byte>;

// A console that shows nothing and never waits.
class SilentConsole final : public Console {
public:
    void print(std::string_view) override {}
    void report(std::string_view, std::string_view) override {}
    void wait() override {}
};

// The files of one run, reused from run to run: the inputs are read in
// place and the output goes into a buffer whose room is kept, so a run costs
// no allocation of the disk's own.
class BenchDisk final : public Disk {
public:
    BenchDisk(const Bytes& game, const Bytes& catalogue) : game_(game), catalogue_(catalogue) {
        output_.reserve(game.size());
    }

    // Puts the files back as they were before a run.
    void reset() {
        output_.clear();
        committed_ = false;
    }
    const Bytes& output() const { return output_; }
    bool committed() const { return committed_; }

    Result<Handle> open_read(std::string_view name) override {
        if (name == "species.new") return open(&catalogue_);
        if (name == "save5.gam") return open(&game_);
        return DiskError{ENOENT};
    }
    Result<Handle> create_new(std::string_view) override {
        output_.clear();
        return writing;
    }
    Result<FileStatus> status(Handle h) override {
        FileStatus status;
        status.size = file(h).size();
        status.identity.file = static_cast<std::uint64_t>(h);
        return status;
    }
    Result<FileStatus> status_of(std::string_view) override { return DiskError{ENOENT}; }
    Result<> read(Handle h, std::span<std::byte> dst) override {
        const Bytes& data = file(h);
        std::size_t& at = position_[h];
        const std::size_t n = std::min(dst.size(), data.size() - std::min(at, data.size()));
        std::memcpy(dst.data(), data.data() + at, n);
        at += n;
        if (n < dst.size()) return DiskError{0};  // the file ended
        return done;
    }
    Result<> write(Handle, std::span<const std::byte> src) override {
        output_.insert(output_.end(), src.begin(), src.end());
        return done;
    }
    Result<> flush(Handle) override { return done; }
    Result<> sync(Handle) override { return done; }
    Result<> copy_owner(Handle, const FileStatus&) override { return done; }
    Result<> copy_mode(Handle, const FileStatus&) override { return done; }
    Result<> close(Handle) override { return done; }
    Result<> rename(std::string_view, std::string_view) override { return commit(); }
    Result<> rename_new(std::string_view, std::string_view) override { return commit(); }
    Result<> sync_directory() override { return done; }
    Result<> remove(std::string_view) override { return done; }
    Result<std::vector<std::string>> list() override { return std::vector<std::string>{"species.new", "save5.gam"}; }
    std::string process_tag() const override { return "1"; }

private:
    static constexpr Handle writing = 0;
    Handle open(const Bytes* file) {
        const Handle h = file == &catalogue_ ? 1 : 2;
        position_[h] = 0;
        return h;
    }
    Result<> commit() {
        committed_ = true;
        return done;
    }
    const Bytes& file(Handle h) const { return h == 1 ? catalogue_ : h == 2 ? game_ : output_; }

    const Bytes& game_;
    const Bytes& catalogue_;
    Bytes output_;
    std::map<Handle, std::size_t> position_;
    bool committed_ = false;
};

// The letters of a run: none (features drawn at random), every feature off,
// and every feature that does more work switched on.
const std::vector<std::vector<std::string>> letters = {{}, {"l"}, {"zaho"}};

void rewrite(benchmark::State& state) {
    const Bytes game = to_bytes(make_sample_game(1));
    const Bytes catalogue = to_bytes(make_sample_catalogue(1));
    const auto& args = letters[static_cast<std::size_t>(state.range(0))];
    BenchDisk disk(game, catalogue);
    SilentConsole console;
    std::int64_t clock = 0;
    for (auto _ : state) {
        disk.reset();
        Environment env{console, disk, [&clock] { return clock; }};
        const int status = run(args, env);
        if (status != exit_complete || !disk.committed() || disk.output().size() != game.size())
            state.SkipWithError("the run did not complete");
        benchmark::DoNotOptimize(disk.output().data());
        ++clock;  // a new seed each time, as from run to run
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(game.size()));
    state.SetLabel(args.empty() ? "no letters" : args[0]);
}
BENCHMARK(rewrite)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// For scale: copying the same 208,000 bytes in memory in one piece.
void copy_in_memory(benchmark::State& state) {
    const Bytes game = to_bytes(make_sample_game(1));
    Bytes copy(game.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), game.data(), game.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(game.size()));
}
BENCHMARK(copy_in_memory)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvane

BENCHMARK_MAIN();
