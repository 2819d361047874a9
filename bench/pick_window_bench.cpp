/*
 * Times PickWindow's key handling on lists of up to 65535 rows without a real terminal. KeyFeed
 * plays a fixed key sequence into the window and throws away all drawing. BenchRows builds each
 * row's text on demand from BenchDescriptionLine. The work per key should therefore be the
 * window's own.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include "bench/bench_files.h"
#include "screen/terminal_device.h"
#include "shell/pick_window.h"

namespace {

// A terminal in memory that feeds a fixed key sequence and keeps nothing.
class KeyFeed : public TerminalDevice {
public:
    explicit KeyFeed(std::vector<std::uint16_t> keys) : Keys(std::move(keys)) {}
    CellScreen& Screen() override { return Cells; }
    bool FullScreenAvailable() override { return true; }
    std::string NoFullScreenReason() override { return {}; }
    bool ColourDisplay() override { return true; }
    void Show() override {}
    void Bell() override {}
    void Delay(int) override {}
    void Suspend() override {}
    // Once the keys run out, every read returns Escape, so Process ends even if the sequence never
    // closes the window.
    std::uint16_t ReadKey() override { return Next < Keys.size() ? Keys[Next++] : Key::Escape; }
    bool KeyAvailable() override { return Next < Keys.size(); }
    MousePoint LastMousePoint() const override { return {}; }

private:
    CellScreen Cells{80, 25};
    std::vector<std::uint16_t> Keys;
    std::size_t Next = 0;
};

class BenchRows : public PickRowSource {
public:
    explicit BenchRows(std::size_t count) : Count(count) {}
    std::size_t RowCount() const override { return Count; }
    std::string RowText(std::size_t row, bool) const override {
        // row % 99999 + 1 keeps the file number from 1 to 99999, which always fits in five digits;
        // row 99999 wraps back to file 1.
        return " " + BenchDescriptionLine(static_cast<int>(row % 99999) + 1);
    }
    void SetMarked(std::size_t) override {}

private:
    std::size_t Count;
};

// 10,000 movement and marking keys over a list of range(0) rows, per key:
// the cost must not grow with the number of rows.
void BM_PickWindowKeys(benchmark::State& state) {
    constexpr std::size_t KeyCount = 10000;
    const std::array<std::uint16_t, 8> cycle{Key::Down, Key::Insert,   Key::PageDown, Key::Char('+'),
                                             Key::Up,   Key::PageDown, Key::Down,     Key::PageUp};
    std::vector<std::uint16_t> keys;
    for (std::size_t i = 0; i < KeyCount; ++i)
        keys.push_back(cycle[i % cycle.size()]);
    // This final Escape closes the window after the 10,000 measured keys.
    keys.push_back(Key::Escape);
    BenchRows rows(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A new feed is made each iteration because reading keys advances Next, and a used feed
        // would have no keys left.
        KeyFeed terminal(keys);
        PickWindow window(terminal, rows, 1, 3, 80, 25, PickWindowSettings{});
        window.Process();
        benchmark::DoNotOptimize(window.CurrentRow());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * KeyCount));
}
BENCHMARK(BM_PickWindowKeys)->Arg(6553)->Arg(65535)->Unit(benchmark::kMillisecond);

}  // namespace
